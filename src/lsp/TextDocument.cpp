// Edits of an open document's text, as declared in TextDocument.h.
#include "lsp/TextDocument.h"

#include <utility>

namespace vst::lsp {

std::string& TextDocument::editable() {
    // A count that another thread lowers meanwhile only costs a copy.
    if (text_.use_count() > 1) text_ = std::make_shared<std::string>(*text_);
    return *text_;
}

void TextDocument::replace(const TextRange& range, const std::string& replacement, PositionEncoding encoding) {
    std::size_t from = lines_->offsetOf(*text_, range.start, encoding);
    std::size_t to = lines_->offsetOf(*text_, range.end, encoding);
    if (to < from) std::swap(from, to);
    std::string& text = editable();
    text.replace(from, to - from, replacement);
    reindex();
}

void TextDocument::replaceAll(std::string text) {
    text_ = std::make_shared<std::string>(std::move(text));
    reindex();
}

void TextDocument::reindex() {
    if (lines_.use_count() > 1)
        lines_ = std::make_shared<LineIndex>(*text_);
    else
        lines_->rebuild(*text_);
}

}  // namespace vst::lsp
