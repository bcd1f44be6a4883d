// Line starts and the conversion between byte offsets and positions in
// UTF-16 and UTF-8, against a plain character-by-character count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/LineIndex.h"

namespace {

using vst::lsp::LineIndex;
using vst::lsp::Position;
using vst::lsp::PositionEncoding;

TEST(LineIndex, EndsLinesAtLfCrLfAndLoneCr) {
    const std::string text = "a\nb\r\nc\rd\r";
    const LineIndex lines(text);
    ASSERT_EQ(lines.lineCount(), 5u);
    const std::vector<std::size_t> starts = {0, 2, 5, 7, 9};
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(lines.lineStart(i), starts[i]) << i;
    EXPECT_EQ(lines.lineEnd(text, 1), 3u);  // before the CR LF
    EXPECT_EQ(lines.lineEnd(text, 4), 9u);
}

// Every offset of a text with characters of one to four bytes and every
// kind of line end, converted alone and all at once, and back.
TEST(LineIndex, ConvertsEveryOffsetBothWays) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\r\n\xF0\x9F\x98\x80\rq\n\n\xE2\x82\xAC";
    const LineIndex lines(text);
    for (const PositionEncoding encoding : {PositionEncoding::Utf16, PositionEncoding::Utf8}) {
        std::vector<std::size_t> offsets;
        for (std::size_t i = 0; i <= text.size() + 2; ++i) offsets.push_back(i);
        const std::vector<Position> all = lines.positionsOf(text, offsets, encoding);
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            // The plain count: units of each whole character before the
            // offset on its line.
            const std::size_t at = std::min(i, text.size());
            const std::size_t line = lines.lineOf(at);
            const std::size_t end = lines.lineEnd(text, line);
            std::uint32_t units = 0;
            for (std::size_t j = lines.lineStart(line); j < std::min(at, end);) {
                const std::size_t bytes = vst::lsp::utf8Length(static_cast<unsigned char>(text[j]));
                if (j + bytes > at) break;
                units += encoding == PositionEncoding::Utf8 ? static_cast<std::uint32_t>(bytes) : (bytes == 4 ? 2 : 1);
                j += bytes;
            }
            EXPECT_EQ(all[i].line, line) << i;
            EXPECT_EQ(all[i].character, units) << i;
            const Position alone = lines.positionOf(text, offsets[i], encoding);
            EXPECT_EQ(alone.line, all[i].line);
            EXPECT_EQ(alone.character, all[i].character);
            // Back: the offset of the position is the character's start.
            const std::size_t back = lines.offsetOf(text, all[i], encoding);
            EXPECT_LE(back, std::min(at, end));
            EXPECT_EQ(lines.positionOf(text, back, encoding).character, units);
        }
    }
}

TEST(LineIndex, ClampsPositionsIntoTheText) {
    const std::string text = "ab\r\n\xF0\x9F\x98\x80x";
    const LineIndex lines(text);
    EXPECT_EQ(lines.offsetOf(text, {0, 99}, PositionEncoding::Utf16), 2u);
    EXPECT_EQ(lines.offsetOf(text, {7, 0}, PositionEncoding::Utf16), text.size());
    EXPECT_EQ(lines.offsetOf(text, {1, 1}, PositionEncoding::Utf16), 4u);  // inside the pair
    EXPECT_EQ(lines.offsetOf(text, {1, 2}, PositionEncoding::Utf16), 8u);
    EXPECT_EQ(lines.offsetOf(text, {1, 3}, PositionEncoding::Utf8), 4u);  // inside the bytes
}

TEST(CompilerLines, CountsLfOnlyAndClampsToTheLine) {
    const std::string text = "ab\rc\nde\n";
    const vst::lsp::CompilerLines lines(text);
    EXPECT_EQ(lines.offsetOf(1, 4), 3u);  // a lone CR does not end a compiler line
    EXPECT_EQ(lines.offsetOf(2, 1), 5u);
    EXPECT_EQ(lines.offsetOf(2, 50), 7u);
    EXPECT_EQ(lines.offsetOf(3, 1), 8u);
    EXPECT_EQ(lines.offsetOf(9, 1), text.size());
}

}  // namespace
