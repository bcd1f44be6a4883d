// The shared rules of the canonical layout (see LayoutRules.h).
#include "text/LayoutRules.h"

#include <algorithm>
#include <cstring>

namespace vst::layout {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::uint32_t columnsOf(std::string_view s) {
    std::size_t continuation = 0;
    for (char c : s) continuation += (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    return static_cast<std::uint32_t>(s.size() - continuation);
}

std::uint32_t advance(std::uint32_t column, std::uint32_t& widest, std::string_view s) {
    // Only the first line starts at the incoming column. From column 4, "ab\ncde" makes a line of
    // 6 columns, then one of 3, and 3 is returned.
    for (std::size_t lineEnd; (lineEnd = s.find('\n')) != std::string_view::npos;) {
        widest = std::max(widest, column + columnsOf(s.substr(0, lineEnd)));
        column = 0;
        s.remove_prefix(lineEnd + 1);
    }
    column += columnsOf(s);
    widest = std::max(widest, column);
    return column;
}

std::uint32_t widestLine(std::string_view s) {
    // Eight bytes at a time: without a line end or a byte of a UTF-8
    // sequence, every byte is a column.
    std::size_t at = 0;
    for (; at + 8 <= s.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + at, 8);
        const std::uint64_t lineEnds = word ^ 0x0A0A0A0A0A0A0A0Aull;
        // The XOR turned each line feed into a zero byte, and this expression is nonzero exactly
        // when the word holds a zero byte.
        const bool hasLineEnd = ((lineEnds - 0x0101010101010101ull) & ~lineEnds & 0x8080808080808080ull) != 0;
        if (hasLineEnd || (word & 0x8080808080808080ull) != 0) break;
    }
    // Takes up at the word that stopped the loop above, or at the last bytes, fewer than eight.
    // One line feed or non-ASCII byte sends the whole text through advance.
    for (; at < s.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(s[at]);
        if (c == '\n' || c >= 0x80) {
            std::uint32_t widest = 0;
            advance(0, widest, s);
            return widest;
        }
    }
    return static_cast<std::uint32_t>(s.size());
}

bool crLfIsMajority(std::string_view text) {
    if (text.find('\r') == std::string_view::npos) return false;
    std::size_t lf = 0, crlf = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))));
         ++p) {
        // The first test keeps p[-1] inside the text when it begins with a line feed.
        if (p > begin && p[-1] == '\r')
            ++crlf;
        else
            ++lf;
    }
    // A tie counts as LF, as does a text without line ends.
    return crlf > lf;
}

void appendMarkedValue(std::string& out, std::string_view text, std::uint32_t begin, std::uint32_t end,
                       const std::vector<std::uint32_t>& marks) {
    std::uint32_t at = begin;
    for (std::uint32_t mark : marks) {
        // Skipping marks below `at` also keeps the unsigned mark - at from wrapping.
        if (mark < at || mark >= end) continue;
        out += trimmed(text.substr(at, mark - at));
        const char c = text[mark];
        out += c;
        if (c == ',') out += ' ';
        at = mark + 1;
    }
    const std::string_view rest = text.substr(at, end - at);
    // `at` still equals `begin` only when no mark was taken, and such a value is copied with its
    // blanks. With marks at its brace and comma offsets, "{1 ,2 }" becomes "{1, 2}".
    out += at == begin ? rest : trimmed(rest);
}

}  // namespace vst::layout
