// Where the lines of a document begin, and the conversion between byte
// offsets and the protocol's positions (line, and character counted in the
// negotiated encoding: UTF-16 code units, or UTF-8 bytes). Lines end at LF,
// CR LF or a lone CR, as the protocol counts them. A position beyond the end
// of its line or of the document is taken back to that end, and one inside
// a character to the character's start, so that no position a client sends
// can reach outside the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vst::lsp {

enum class PositionEncoding { Utf16, Utf8 };

struct Position {
    std::uint32_t line = 0;
    std::uint32_t character = 0;
};

class LineIndex {
public:
    LineIndex() { starts_.push_back(0); }
    explicit LineIndex(std::string_view text) { rebuild(text); }

    void rebuild(std::string_view text);

    std::size_t lineCount() const { return starts_.size(); }
    std::size_t lineStart(std::size_t line) const { return starts_[line]; }
    // The offset of the line's end: its line end, or the end of the text.
    std::size_t lineEnd(std::string_view text, std::size_t line) const;

    // The byte offset of a position, clamped into the text.
    std::size_t offsetOf(std::string_view text, Position position, PositionEncoding encoding) const;
    // The position of a byte offset (clamped into the text; an offset inside
    // a line end or a character stands for the place before it).
    Position positionOf(std::string_view text, std::size_t offset, PositionEncoding encoding) const;
    // The positions of many offsets at once, in one pass over each line
    // however many of them fall on it (the order of `offsets` is kept).
    std::vector<Position> positionsOf(std::string_view text, const std::vector<std::size_t>& offsets,
                                      PositionEncoding encoding) const;

    // The line holding the offset.
    std::size_t lineOf(std::size_t offset) const;

private:
    std::vector<std::size_t> starts_;
};

// The lines as the compiler counts them (at LF only), to find the byte
// offset of a place it reports: a line from 1, a column from 1 in bytes.
// A place beyond its line is taken back to the line's end.
class CompilerLines {
public:
    explicit CompilerLines(std::string_view text);
    std::size_t offsetOf(std::uint32_t line, std::uint32_t column) const;

private:
    std::size_t size_;
    std::vector<std::size_t> starts_;
};

// The length in bytes of the UTF-8 sequence that begins with `lead` (1 for a
// byte that begins none).
std::size_t utf8Length(unsigned char lead);

}  // namespace vst::lsp
