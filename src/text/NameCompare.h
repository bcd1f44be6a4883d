// Names in Vestra (chunk, parameter and class names) are compared as whole
// names, ignoring the case of ASCII letters only, so that no locale changes
// what matches.
#pragma once

#include <cstddef>
#include <string>

namespace vst {

namespace detail {
// Every byte with a-z taken to A-Z: one load per character compared.
struct UpperAsciiTable {
    unsigned char of[256] = {};
    constexpr UpperAsciiTable() {
        for (int c = 0; c < 256; ++c)
            of[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    }
};
inline constexpr UpperAsciiTable kUpperAscii{};
}  // namespace detail

inline unsigned char upperAscii(char ch) {
    return detail::kUpperAscii.of[static_cast<unsigned char>(ch)];
}

// The `length` characters at `text` (which need not be terminated) are the
// whole of `name`.
inline bool sameName(const char* a, std::size_t aLength, const char* b, std::size_t bLength);
inline bool sameName(const std::string& name, const char* text, std::size_t length) {
    return sameName(name.data(), name.size(), text, length);
}

// Two names given by their characters and lengths are the same.
inline bool sameName(const char* a, std::size_t aLength, const char* b, std::size_t bLength) {
    if (aLength != bLength) return false;
    for (std::size_t i = 0; i < aLength; ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

// Two NUL-terminated names are the same.
inline bool sameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (upperAscii(*a) != upperAscii(*b)) return false;
        if (*a == '\0') return true;
    }
}

// The NUL-terminated text begins with the whole name. Stops at the first
// difference, so it never reads past the text's NUL.
inline bool beginsWithName(const char* text, const std::string& name) {
    for (char c : name)
        if (upperAscii(*text++) != upperAscii(c)) return false;
    return true;
}

}  // namespace vst
