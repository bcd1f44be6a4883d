// What the server knows about one version of one document: the text it
// was made from, its line index, and what the compiler said about it, with
// the diagnostics already in the protocol's form. An analysis never
// changes once made, so that the worker that makes it and the requests that
// read it share it without locks. The features that need more of the
// compiler (the elements and their ranges from the parse listener, the
// vocabulary the text loads) add their findings here, so that every request
// about one version reads one analysis.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lsp/Json.h"
#include "lsp/LineIndex.h"

namespace vst::lsp {

struct AnalysisInput {
    std::string uri;
    // The path the compiler names the text by; its directory is searched
    // for modules. The URI itself for a document that is no file.
    std::string sourceName;
    std::shared_ptr<const std::string> text;
    std::vector<std::string> searchDirs;
    PositionEncoding encoding = PositionEncoding::Utf16;
    // Which edit of the document this is (the server's count, not the
    // client's version), so that a result for an older text is known.
    std::uint64_t generation = 0;
    std::int64_t version = 0;
};

class Analysis {
public:
    explicit Analysis(const AnalysisInput& input);

    std::uint64_t generation() const { return generation_; }
    std::int64_t version() const { return version_; }
    const std::string& text() const { return *text_; }
    const LineIndex& lines() const { return lines_; }
    // The protocol's Diagnostic objects, in the order the compiler found them.
    const Json& diagnostics() const { return diagnostics_; }
    // The module files the compilation read.
    const std::vector<std::string>& loadedFiles() const { return loadedFiles_; }
    bool compiled() const { return compiled_; }

private:
    std::uint64_t generation_;
    std::int64_t version_;
    std::shared_ptr<const std::string> text_;
    LineIndex lines_;
    Json diagnostics_ = Json::array();
    std::vector<std::string> loadedFiles_;
    bool compiled_ = false;
};

}  // namespace vst::lsp
