// What the server knows about one version of one document: the text it
// was made from, its line index, the shape the parser read (elements,
// parameters, comments and their spans, DocumentShape.h), the vocabulary
// visible at each place (the built-ins and the modules loaded before it),
// and what the compiler said, with the diagnostics already in the
// protocol's form. An analysis never changes once made, so that the worker
// that makes it and the requests that read it share it without locks; every
// request about one version reads one analysis.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lsp/DocumentShape.h"
#include "lsp/Json.h"
#include "lsp/LineIndex.h"
#include "lsp/VocabularyCache.h"

namespace vst::lsp {

struct AnalysisInput {
    std::string uri;
    // The path the compiler names the text by; its directory is searched
    // for modules. The URI itself for a document that is no file.
    std::string sourceName;
    std::shared_ptr<const std::string> text;
    // The text's line index; none: the analysis makes its own.
    std::shared_ptr<const LineIndex> lines;
    std::vector<std::string> searchDirs;
    PositionEncoding encoding = PositionEncoding::Utf16;
    // Which edit of the document this is (the server's count, not the
    // client's version), so that a result for an older text is known.
    std::uint64_t generation = 0;
    std::int64_t version = 0;
    // Where the vocabularies of the modules come from; none: only the
    // built-ins are known.
    VocabularyCache* vocabularies = nullptr;
};

// A change of the text that mends what a diagnostic reports, in the
// protocol's terms.
struct QuickFix {
    std::size_t diagnostic = 0;  // index in diagnostics()
    Json range;
    std::string replacement;
};

class Analysis {
public:
    explicit Analysis(const AnalysisInput& input);

    std::uint64_t generation() const { return generation_; }
    std::int64_t version() const { return version_; }
    const std::string& text() const { return *text_; }
    const std::string& uri() const { return uri_; }
    const std::string& sourceName() const { return sourceName_; }
    const std::vector<std::string>& searchDirs() const { return searchDirs_; }
    PositionEncoding encoding() const { return encoding_; }
    const LineIndex& lines() const { return *lines_; }
    const DocumentShape& shape() const { return shape_; }
    // The protocol's Diagnostic objects, in the order the compiler found them.
    const Json& diagnostics() const { return diagnostics_; }
    const std::vector<QuickFix>& fixes() const { return fixes_; }
    // The module files the compilation read.
    const std::vector<std::string>& loadedFiles() const { return shape_.loadedFiles; }
    bool compiled() const { return shape_.ok; }

    // The vocabulary a text sees at the offset: the built-ins and the
    // modules that the !loadsyntax directives before it loaded.
    const VocabularyNode* vocabularyAt(std::size_t offset) const;

    // Between offsets and the protocol's positions and ranges.
    std::size_t offsetOf(Position position) const { return lines_->offsetOf(*text_, position, encoding_); }
    Json rangeJson(Span span) const;
    // Many spans at once (one walk over each line however many fall on it).
    std::vector<Json> rangesJson(const std::vector<Span>& spans) const;

private:
    std::uint64_t generation_;
    std::int64_t version_;
    std::shared_ptr<const std::string> text_;
    std::string uri_;
    std::string sourceName_;
    std::vector<std::string> searchDirs_;
    PositionEncoding encoding_;
    std::shared_ptr<const LineIndex> lines_;
    DocumentShape shape_;
    Json diagnostics_ = Json::array();
    std::vector<QuickFix> fixes_;
    // The vocabulary before any load of shape_.loads, and after each (one
    // for each; a load that failed, and those after it, add nothing).
    std::shared_ptr<const VocabularyNode> builtIns_;
    std::vector<std::shared_ptr<const VocabularyNode>> vocabularies_;
};

Json positionJson(Position position);

}  // namespace vst::lsp
