// The JSON string literals declared in JsonString.h.
#include "text/JsonString.h"

#include <cstddef>
#include <cstdint>

namespace vst {

namespace {

// The length of the UTF-8 sequence at p (of `left` bytes), or 0 when the
// bytes there are not one: overlong forms, surrogates and values beyond
// U+10FFFF are refused, as a JSON reader would refuse them.
std::size_t utf8Length(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    std::size_t n;
    std::uint32_t min;
    std::uint32_t value;
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) n = 2, min = 0x80, value = b & 0x1F;
    else if ((b & 0xF0) == 0xE0) n = 3, min = 0x800, value = b & 0x0F;
    else if ((b & 0xF8) == 0xF0) n = 4, min = 0x10000, value = b & 0x07;
    else return 0;
    if (left < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = p[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else if (c >= 0x80) {
            const std::size_t n = utf8Length(p + i, size - i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is no character
                ++i;
                continue;
            }
            out.append(text.data() + i, n);
            i += n;
            continue;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
}

std::string jsonString(std::string_view text) {
    std::string out;
    appendJsonString(out, text);
    return out;
}

}  // namespace vst
