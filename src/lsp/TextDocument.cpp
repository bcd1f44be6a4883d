// Edits of an open document's text, as declared in TextDocument.h.
#include "lsp/TextDocument.h"

#include <utility>

namespace vst::lsp {

void TextDocument::replace(const TextRange& range, const std::string& replacement, PositionEncoding encoding) {
    std::size_t from = lines_.offsetOf(text_, range.start, encoding);
    std::size_t to = lines_.offsetOf(text_, range.end, encoding);
    if (to < from) std::swap(from, to);
    text_.replace(from, to - from, replacement);
    lines_.rebuild(text_);
}

void TextDocument::replaceAll(std::string text) {
    text_ = std::move(text);
    lines_.rebuild(text_);
}

}  // namespace vst::lsp
