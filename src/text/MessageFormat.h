// How messages are put together: a pattern filled with its arguments, and
// the pieces of source text that a message quotes (a token, a value, what
// stands at a place), cut so that a message stays short. Shared by the value
// classes, the module loader and the parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "text/SourceCursor.h"

namespace vst {

// The pattern with each "{}" replaced by the next of the `count` arguments;
// surplus "{}" stay as they are.
inline std::string formatMessage(const char* pattern, const std::string_view* args, std::size_t count) {
    std::string out;
    std::size_t next = 0;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '{' && p[1] == '}' && next < count) {
            out.append(args[next].data(), args[next].size());
            ++next;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

inline std::string formatMessage(const char* pattern, std::initializer_list<std::string_view> args) {
    return formatMessage(pattern, args.begin(), args.size());
}

// How many characters of a token a message quotes.
constexpr std::size_t kQuotedTokenLength = 40;

// Where a text at `start` is cut for a message: after kQuotedTokenLength
// bytes, moved back to the start of a character of several UTF-8 bytes so
// that no character is split.
inline const char* quotedCut(const char* start) {
    const char* cut = start + kQuotedTokenLength;
    while (cut > start && (static_cast<unsigned char>(*cut) & 0xC0) == 0x80) --cut;
    return cut;
}

// The text [start, end) in quotes, cut after kQuotedTokenLength characters.
inline std::string quoteText(const char* start, const char* end) {
    const bool cut = static_cast<std::size_t>(end - start) > kQuotedTokenLength;
    return "'" + std::string(start, cut ? quotedCut(start) : end) + (cut ? "...'" : "'");
}

// What stands at `at`, for the "found ..." of a message: the end of the
// text or of the line, a quoted character, or the quoted token there.
inline std::string describeFound(const char* at) {
    if (*at == '\0') return "the end of the text";
    if (*at == '\n' || *at == '\r') return "the end of the line";
    if (at[0] == '/' && at[1] == '>') return "'/>'";
    if (isDelimiter(*at) || *at == '<' || *at == '"') return std::string("'") + *at + "'";
    const char* end = at;
    while (!isDelimiter(*end) && static_cast<std::size_t>(end - at) < kQuotedTokenLength) ++end;
    if (isDelimiter(*end)) return "'" + std::string(at, end) + "'";
    return "'" + std::string(at, quotedCut(at)) + "...'";
}

// The value text at `at` as a message quotes it: a quoted value up to its
// closing quote, a bare one up to the first delimiter, "(empty)" for none.
inline std::string describeValue(const char* at) {
    while (isWhitespace(*at)) ++at;
    const char* end = at;
    if (*at == '"') {
        for (++end; *end && *end != '"' && *end != '\n'; ++end) {
        }
        if (*end == '"') ++end;
    } else {
        while (!isDelimiter(*end)) ++end;
    }
    if (end == at) return "(empty)";
    const bool cut = static_cast<std::size_t>(end - at) > kQuotedTokenLength;
    if (cut) end = quotedCut(at);
    return "'" + std::string(at, end) + (cut ? "...'" : "'");
}

// A bare value ends at a '/' or a blank; when the text goes on right after
// it, the writer most likely meant one value. The note telling to quote it,
// with the value as it was probably meant, and the fix: [start, end)
// replaced by `replacement`. The note is empty when the value [start, end)
// does not look cut off that way.
struct QuoteHint {
    std::string note;
    const char* end = nullptr;
    std::string replacement;
};

inline QuoteHint quoteHintOf(const char* start, const char* end) {
    QuoteHint hint;
    if (!start || !end || *start == '"') return hint;
    const char* meant = end;
    if (*end == '/') {
        if (end[1] == '>' || isWhitespace(end[1]) || end[1] == '\0') return hint;
        while (*meant && !isWhitespace(*meant) && *meant != '>') ++meant;
        if (meant[-1] == '/') --meant;
    } else if (*end == ' ' || *end == '\t') {
        while (*meant == ' ' || *meant == '\t') ++meant;
        if (isDelimiter(*meant)) return hint;
        while (!isDelimiter(*meant)) ++meant;
    } else {
        return hint;
    }
    hint.end = meant;
    if (*start == '\'' && meant - start >= 2 && meant[-1] == '\'') {
        hint.replacement = "\"" + std::string(start + 1, meant - 1) + "\"";
        hint.note = "values are quoted with double quotes, not single ones: " + hint.replacement;
    } else {
        hint.replacement = "\"" + std::string(start, meant) + "\"";
        hint.note = "a value that holds '/' or a blank must be written in double quotes: " + hint.replacement;
    }
    return hint;
}

inline std::string quoteHint(const char* start, const char* end) { return quoteHintOf(start, end).note; }

// A name as a message shows it: cut after kQuotedTokenLength characters.
inline std::string shownName(const char* name, std::uint32_t length) {
    if (length <= kQuotedTokenLength) return std::string(name, length);
    return std::string(name, quotedCut(name)) + "...";
}

}  // namespace vst
