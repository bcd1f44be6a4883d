// The one position in the source text of a compilation, and the scanning
// rules that every reader of Vestra text shares.
#pragma once

#include <cstdint>
#include <string>

#include "text/NameCompare.h"

namespace vst {

class ClassRegistry;
class SourceCursor;

// What the value classes tell about the values they read: a value that they
// accept but change (a warning), and why they refuse one. The compiler
// context listens; a cursor without a listener tells nobody.
class ValueReporter {
public:
    virtual ~ValueReporter() = default;
    // False when nobody wants warnings, so their text need not be built.
    virtual bool warningsWanted() const = 0;
    // The value written at [at, end) was accepted but changed. False when
    // such values are refused instead (warnings as errors); the class then
    // fails the value. `code` is the warning's stable code.
    virtual bool warn(const char* code, const char* at, const char* end, std::string message) = 0;
    // Why the value at `at` is refused; the caller reports the refusal.
    virtual void refuse(const char* at, std::string message) = 0;
};

// Who hears of the braces and commas that composite values (structures,
// arrays) are read with: a parse listener. A cursor without one tells
// nobody.
class ValueMarks {
public:
    virtual ~ValueMarks() = default;
    // The '{', ',' or '}' at `at` was read.
    virtual void mark(const char* at) = 0;
};

namespace detail {
// 1 for NUL and the ten delimiters " =>\n\r\t/,{}".
struct DelimiterTable {
    bool is[256] = {};
    constexpr DelimiterTable() {
        const char set[] = " =>\n\r\t/,{}";
        for (char c : set) is[static_cast<unsigned char>(c)] = true;  // includes the NUL
    }
};
inline constexpr DelimiterTable kDelimiters{};
}  // namespace detail

// 1 if ch ends a name or a value token: NUL or one of " =>\n\r\t/,{}".
inline int isDelimiter(char ch) {
    return detail::kDelimiters.is[static_cast<unsigned char>(ch)] ? 1 : 0;
}

// The value of a hexadecimal digit (0-9, a-f, A-F), or -1 for any other
// character.
inline int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

namespace detail {
// A character of a text as a name's character is compared with it: its
// upper-case form, or for a delimiter 0x100, which no character equals. One
// lookup tells both whether the token goes on and whether it matches.
struct TokenCharTable {
    std::uint16_t of[256] = {};
    constexpr TokenCharTable() {
        for (int c = 0; c < 256; ++c) of[c] = kDelimiters.is[c] ? 0x100 : kUpperAscii.of[c];
    }
};
inline constexpr TokenCharTable kTokenChars{};
}  // namespace detail

// The text at `text` begins with a name token (up to the first delimiter)
// that is the whole of `name`, ignoring ASCII case: what scanning the token
// and comparing it with sameName finds, in one pass that stops at the first
// difference.
inline bool nameStandsAt(const std::string& name, const char* text) {
    for (char c : name)
        if (detail::kTokenChars.of[static_cast<unsigned char>(*text++)] != upperAscii(c)) return false;
    return isDelimiter(*text) != 0;
}

inline bool isWhitespace(char ch) {
    // Blank (32), tab (9), line feed (10) and carriage return (13) as bits
    // of one mask: one comparison and one test per character.
    constexpr std::uint64_t kBits = (std::uint64_t{1} << ' ') | (1u << '\t') | (1u << '\n') | (1u << '\r');
    const auto c = static_cast<unsigned char>(ch);
    return c <= ' ' && ((kBits >> c) & 1) != 0;
}

class SourceCursor {
public:
    SourceCursor() = default;
    explicit SourceCursor(const char* text) : pos(text) {}

    char peek() const { return *pos; }
    bool atEnd() const { return *pos == '\0'; }

    // Steps over `ch` when it stands at the cursor.
    bool testNext(char ch) {
        if (*pos != ch) return false;
        ++pos;
        return true;
    }

    // Advances over blanks, tabs, line feeds and carriage returns.
    void skipWhitespace() {
        while (isWhitespace(*pos)) ++pos;
    }

    // Advances to the first delimiter or the end of the text; returns the
    // number of characters passed over.
    std::uint32_t scanName() {
        const char* start = pos;
        while (!isDelimiter(*pos)) ++pos;
        return static_cast<std::uint32_t>(pos - start);
    }

    // The current character. The text is NUL-terminated and never read past
    // its first NUL.
    const char* pos = nullptr;
    // How many composite values (structures, arrays, raw values) are being
    // parsed around the current one; bounds their recursion.
    std::uint32_t valueDepth = 0;
    // Who hears of changed and refused values; none: nobody.
    ValueReporter* reporter = nullptr;
    // The classes that a value naming its class (a raw value) can name: the
    // vocabulary of the compilation; none: no class can be named.
    const ClassRegistry* classes = nullptr;
    // Who hears of the braces and commas of composite values; none: nobody.
    ValueMarks* marks = nullptr;
};

// Tells the cursor's listener of the brace or comma just stepped over.
inline void markValue(SourceCursor& cursor) {
    if (cursor.marks) cursor.marks->mark(cursor.pos - 1);
}

// Tells the cursor's listener that the value at [at, end) was changed (a
// warning with the stable `code`); makeMessage() builds the text only when
// someone listens. False: the class must refuse the value.
template <class MakeMessage>
bool warnValue(SourceCursor& cursor, const char* code, const char* at, const char* end,
               MakeMessage&& makeMessage) {
    ValueReporter* reporter = cursor.reporter;
    if (!reporter || !reporter->warningsWanted()) return true;
    return reporter->warn(code, at, end, makeMessage());
}

// Tells why the value at `at` is refused and gives the class's failure
// result, 0.
template <class MakeMessage>
int refuseValue(SourceCursor& cursor, const char* at, MakeMessage&& makeMessage) {
    if (cursor.reporter) cursor.reporter->refuse(at, makeMessage());
    return 0;
}

// How deeply composite values may nest inside one another.
constexpr std::uint32_t kMaxValueDepth = 1000;

// Counts one level of value nesting for as long as it lives; entered() is
// false beyond kMaxValueDepth, and the value then fails.
class ValueDepthGuard {
public:
    explicit ValueDepthGuard(SourceCursor& cursor) : cursor_(cursor) { ++cursor_.valueDepth; }
    ~ValueDepthGuard() { --cursor_.valueDepth; }
    ValueDepthGuard(const ValueDepthGuard&) = delete;
    ValueDepthGuard& operator=(const ValueDepthGuard&) = delete;
    bool entered() const { return cursor_.valueDepth <= kMaxValueDepth; }

private:
    SourceCursor& cursor_;
};

}  // namespace vst
