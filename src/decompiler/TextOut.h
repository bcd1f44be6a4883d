// The text that the decompiler writes, grown in one string: the writer that
// the text and the tree emitters share.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text/LayoutRules.h"

namespace vst::decompiling {

// Room enough for hexText.
constexpr std::size_t kHexRoom = 2 + 16;

// The digits of lower-case hexadecimal.
constexpr char kHexDigits[] = "0123456789abcdef";

// Writes "0x" and the value in lower-case hexadecimal, at least `digits`
// (at most 16) digits, at `out`; gives the length.
inline std::size_t hexText(char* out, std::uint64_t value, int digits) {
    int count = 1;
    while (count < 16 && (value >> (4 * count)) != 0) ++count;
    if (count < digits) count = digits < 16 ? digits : 16;
    out[0] = '0';
    out[1] = 'x';
    for (int i = 0; i < count; ++i) out[2 + i] = kHexDigits[(value >> (4 * (count - 1 - i))) & 0xF];
    return 2 + static_cast<std::size_t>(count);
}

// The text being written, in the string that is handed out at the end. The
// string's size runs ahead of the text, so that each piece is copied in
// after one test for room; the destructor cuts the string to the text.
class TextOut {
public:
    // Appends to `text`, with room for about `expected` more characters.
    TextOut(std::string& text, std::size_t expected) : text_(text), used_(text.size()) {
        text_.resize(used_ + expected + kSlack);
    }
    ~TextOut() { text_.resize(used_); }
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    void put(char c) {
        *room(1) = c;
        ++used_;
    }
    void put(const char* piece, std::size_t length) {
        std::memcpy(room(length), piece, length);
        used_ += length;
    }
    void put(std::string_view piece) { put(piece.data(), piece.size()); }
    void put(const char* piece) { put(piece, std::strlen(piece)); }
    void put(const std::string& piece) { put(piece.data(), piece.size()); }
    // The length of the text so far, and a piece of it.
    std::size_t size() const { return used_; }
    std::string_view written(std::size_t begin, std::size_t end) const { return {text_.data() + begin, end - begin}; }
    // Lengthens the text by `count` characters, to be written through the
    // pointer to its beginning that is returned.
    char* grow(std::size_t count) {
        room(count);
        used_ += count;
        return &text_[0];
    }
    void spaces(std::size_t count) {
        std::memset(room(count), ' ', count);
        used_ += count;
    }
    // "0x" and the value in lower-case hexadecimal, at least `digits` digits.
    void hex(std::uint64_t value, int digits) { used_ += hexText(room(kHexRoom), value, digits); }
    void decimal(std::uint64_t value) {
        char* out = room(20);
        used_ = static_cast<std::size_t>(std::to_chars(out, out + 20, value).ptr - text_.data());
    }

private:
    static constexpr std::size_t kSlack = 64;
    char* room(std::size_t length) {
        if (text_.size() - used_ < length) text_.resize(std::max(2 * text_.size(), used_ + length + kSlack));
        return &text_[used_];
    }

    std::string& text_;
    std::size_t used_;  // the text is text_[0, used_)
};

// Two blanks per level of nesting, up to the layout's deepest indentation.
inline void indent(TextOut& out, int depth) {
    constexpr int kMax = static_cast<int>(layout::kMaxIndentDepth);
    out.spaces(2 * static_cast<std::size_t>(depth < kMax ? depth : kMax));
}

}  // namespace vst::decompiling
