// The rules of the canonical layout that two writers share: the formatter,
// which lays out any text, and the decompiler, which writes its text in that
// layout from the start so that it need not be formatted afterwards. Kept in
// one place, so that a change to the layout reaches both: how wide a head
// may be, how deep indentation grows, how columns are counted, how the
// blanks of a composite value are set and which line end a text is given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vst::layout {

// Heads wider than this many columns break, one parameter a line.
constexpr std::uint32_t kDefaultWidth = 100;
// Indentation stops growing at this depth, so that deep nesting costs
// linear text.
constexpr std::uint32_t kMaxIndentDepth = 32;

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// `s` without blanks (and line ends) at either end.
std::string_view trimmed(std::string_view s);

// The columns of a text on one line: one per character (UTF-8
// continuation bytes take none).
std::uint32_t columnsOf(std::string_view s);

// The text from `column` on: the column after it, and in `widest` the
// widest line it makes (a line end starts again at 0).
std::uint32_t advance(std::uint32_t column, std::uint32_t& widest, std::string_view s);

// The columns of the widest line of a text: advance(0, widest, s).
std::uint32_t widestLine(std::string_view s);

// More lines of the text end with CR LF than with LF alone: its line ends
// are to be CR LF.
bool crLfIsMajority(std::string_view text);

// Appends the value text[begin, end) to `out` with its braces and commas,
// at the offsets `marks` (ascending; those outside the value are passed
// over), set as "{1, 2}": the blanks around each mark dropped, one blank
// behind each comma.
void appendMarkedValue(std::string& out, std::string_view text, std::uint32_t begin, std::uint32_t end,
                       const std::vector<std::uint32_t>& marks);

}  // namespace vst::layout
