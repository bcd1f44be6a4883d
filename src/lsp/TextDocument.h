// The text of an open document as the client last sent it, with its line
// index, edited in place by the changes of didChange: a range in the
// negotiated encoding and the text that replaces it, or a whole new text.
// An analysis shares the text it was made from and its line index; an edit
// copies the text first, and makes a new index, only while one still holds
// them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lsp/LineIndex.h"

namespace vst::lsp {

struct TextRange {
    Position start;
    Position end;
};

class TextDocument {
public:
    TextDocument(std::string text, std::int64_t version)
        : text_(std::make_shared<std::string>(std::move(text))),
          lines_(std::make_shared<LineIndex>(*text_)),
          version_(version) {}

    const std::string& text() const { return *text_; }
    // The text, to be kept as it is now.
    std::shared_ptr<const std::string> sharedText() const { return text_; }
    const LineIndex& lines() const { return *lines_; }
    // The line index, to be kept as it is now.
    std::shared_ptr<const LineIndex> sharedLines() const { return lines_; }
    std::int64_t version() const { return version_; }
    void setVersion(std::int64_t version) { version_ = version; }

    // Replaces the range (clamped into the text; ends given in the wrong
    // order are put right) by `replacement`.
    void replace(const TextRange& range, const std::string& replacement, PositionEncoding encoding);
    void replaceAll(std::string text);

private:
    // Ours alone to edit while no one else holds it.
    std::string& editable();
    // Indexes the lines of the text as it is now.
    void reindex();

    std::shared_ptr<std::string> text_;
    std::shared_ptr<LineIndex> lines_;
    std::int64_t version_ = 0;
};

}  // namespace vst::lsp
