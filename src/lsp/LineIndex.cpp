// Line starts and position conversion, as declared in LineIndex.h.
#include "lsp/LineIndex.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace vst::lsp {

// Judges the lead byte alone, so a caller must cap the result at the end of its text. The result
// is never 0, which keeps the walks below moving forward.
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0xC0) return 1;  // ASCII, or a continuation byte out of place
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    return 1;
}

namespace {

// The units a character of `bytes` UTF-8 bytes takes in the encoding.
std::uint32_t unitsOf(std::size_t bytes, PositionEncoding encoding) {
    if (encoding == PositionEncoding::Utf8) return static_cast<std::uint32_t>(bytes);
    // A four-byte sequence stands for a code point above U+FFFF, which UTF-16 writes as a
    // surrogate pair; shorter ones take one unit.
    return bytes == 4 ? 2 : 1;
}

// The number of bytes of a character starting at `at` within [at, end).
std::size_t characterAt(std::string_view text, std::size_t at, std::size_t end) {
    // Needs `at` below `end`. The cap keeps a sequence cut short by the line's end from running
    // past it.
    return std::min(utf8Length(static_cast<unsigned char>(text[at])), end - at);
}

}  // namespace

// Leaves starts_ ascending and never empty, with 0 first. "a\r\nb\rc" gives 0, 3, 5; a text that
// ends in a line end gets one more, empty line.
void LineIndex::rebuild(std::string_view text) {
    starts_.clear();
    starts_.push_back(0);
    const char* const base = text.data();
    const std::size_t size = text.size();
    std::size_t at = 0;
    while (at < size) {
        // The next CR or LF; memchr for LF finds the common case quickly.
        const void* lf = std::memchr(base + at, '\n', size - at);
        const std::size_t lfAt = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - base) : size;
        // The search for CR stops at the LF already found, so whichever comes first ends the line.
        const void* cr = std::memchr(base + at, '\r', lfAt - at);
        if (cr) {
            const auto crAt = static_cast<std::size_t>(static_cast<const char*>(cr) - base);
            at = crAt + 1;
            // CR LF counts as one line end, not two.
            if (at < size && base[at] == '\n') ++at;
            starts_.push_back(at);
        } else if (lf) {
            at = lfAt + 1;
            starts_.push_back(at);
        } else {
            break;
        }
    }
}

// `line` must be below lineCount(). The last line has no line end to strip and stops at the end of
// the text.
std::size_t LineIndex::lineEnd(std::string_view text, std::size_t line) const {
    std::size_t end = line + 1 < starts_.size() ? starts_[line + 1] : text.size();
    if (end > starts_[line] && line + 1 < starts_.size()) {
        if (text[end - 1] == '\n') --end;
        if (end > starts_[line] && text[end - 1] == '\r') --end;
    }
    return end;
}

std::size_t LineIndex::lineOf(std::size_t offset) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

std::size_t LineIndex::offsetOf(std::string_view text, Position position, PositionEncoding encoding) const {
    if (position.line >= starts_.size()) return text.size();
    const std::size_t end = lineEnd(text, position.line);
    std::size_t at = starts_[position.line];
    std::uint32_t units = 0;
    while (at < end) {
        const std::size_t bytes = characterAt(text, at, end);
        const std::uint32_t width = unitsOf(bytes, encoding);
        // A character that would pass the wanted count is not entered. In UTF-16, character 2 of
        // "a", a four-byte character and "b" stops at byte 1, since 1 + 2 > 2.
        if (units + width > position.character) break;
        units += width;
        at += bytes;
    }
    return at;
}

Position LineIndex::positionOf(std::string_view text, std::size_t offset, PositionEncoding encoding) const {
    return positionsOf(text, {offset}, encoding).front();
}

std::vector<Position> LineIndex::positionsOf(std::string_view text, const std::vector<std::size_t>& offsets,
                                             PositionEncoding encoding) const {
    // Indices are sorted instead of the offsets, so each result can go back to its caller's place.
    std::vector<std::size_t> order(offsets.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
    std::vector<Position> positions(offsets.size());
    // The walk carries on from the last offset while it stays on its line.
    std::size_t line = static_cast<std::size_t>(-1);
    std::size_t at = 0;
    std::size_t end = 0;
    std::uint32_t units = 0;
    for (const std::size_t i : order) {
        const std::size_t offset = std::min(offsets[i], text.size());
        const std::size_t target = lineOf(offset);
        if (target != line) {
            line = target;
            at = starts_[line];
            end = lineEnd(text, line);
            units = 0;
        }
        // An offset between CR and LF is taken back to the line's end here.
        const std::size_t stop = std::min(offset, end);
        while (at < stop) {
            const std::size_t bytes = characterAt(text, at, end);
            if (at + bytes > stop) break;  // inside a character: the place before it
            units += unitsOf(bytes, encoding);
            at += bytes;
        }
        positions[i] = Position{static_cast<std::uint32_t>(line), units};
    }
    return positions;
}

// Keeps the size and the line starts but not the text.
CompilerLines::CompilerLines(std::string_view text) : size_(text.size()) {
    starts_.push_back(0);
    std::size_t at = 0;
    while (const void* lf = std::memchr(text.data() + at, '\n', text.size() - at)) {
        at = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1;
        starts_.push_back(at);
    }
}

std::size_t CompilerLines::offsetOf(std::uint32_t line, std::uint32_t column) const {
    if (line == 0) return 0;
    if (line > starts_.size()) return size_;
    const std::size_t start = starts_[line - 1];
    // The line's end: its LF, or the end of the text.
    const std::size_t end = line < starts_.size() ? starts_[line] - 1 : size_;
    const std::size_t at = start + (column > 1 ? column - 1 : 0);
    return at < end ? at : end;
}

}  // namespace vst::lsp
