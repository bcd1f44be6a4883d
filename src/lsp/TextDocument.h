// The text of an open document as the client last sent it, with its line
// index, edited in place by the changes of didChange: a range in the
// negotiated encoding and the text that replaces it, or a whole new text.
#pragma once

#include <cstdint>
#include <string>

#include "lsp/LineIndex.h"

namespace vst::lsp {

struct TextRange {
    Position start;
    Position end;
};

class TextDocument {
public:
    TextDocument(std::string text, std::int64_t version) : text_(std::move(text)), lines_(text_), version_(version) {}

    const std::string& text() const { return text_; }
    const LineIndex& lines() const { return lines_; }
    std::int64_t version() const { return version_; }
    void setVersion(std::int64_t version) { version_ = version; }

    // Replaces the range (clamped into the text; ends given in the wrong
    // order are put right) by `replacement`.
    void replace(const TextRange& range, const std::string& replacement, PositionEncoding encoding);
    void replaceAll(std::string text);

private:
    std::string text_;
    LineIndex lines_;
    std::int64_t version_ = 0;
};

}  // namespace vst::lsp
