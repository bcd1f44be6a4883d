// Every message that the parser and the directives report, in one table:
// the exact text of the standard-output line ("error:at line:<n>:" and this
// text), and the plain-English pattern of the diagnostic given to the sink,
// in which each "{}" is replaced by the next argument.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "compiler/SourceCursor.h"

namespace vst {

enum class Msg : unsigned {
    ChunkStartExpected,
    TextEndsAfterLess,
    CloseTagEndExpected,
    CommentNotTerminated,
    UnknownChunk,
    UnknownDirective,
    ChunkNameExpected,
    NotEnoughParams,
    InvalidParam,
    ParamOutOfOrder,
    ParamTwice,
    EqualsExpected,
    ValueMissingAtEnd,
    WrongParamFormat,
    SlashNotTerminated,
    ChunkNotClosed,
    TooManyParams,
    NestedTooDeeply,
    OutputTooLarge,
    CloseTagWithoutChunk,
    NulByte,
    LoadWrongFormat,
    LoadSlashExpected,
    LoadGreaterExpected,
    LoadNotFound,
    LoadCannotRead,
    RawEndOfText,
    RawDataExpected,
    RawGreaterExpected,
    StrictWarning,
    Count
};

struct MessageText {
    const char* line;   // the standard-output text, kept exactly as scripts see it
    const char* human;  // the diagnostic's pattern
};

inline constexpr MessageText kMessages[] = {
    {"chunk start expected", "expected '<' to start an element, found {}"},
    {"chunk isnt correctly finished", "the text ends right after '<'"},
    {" chunk end expected ", "expected '>' to end the closing tag, found {}"},
    {"comment isnt terminated", "comment is not closed: there is no '>' after it"},
    {"unknown chunk", "unknown chunk '{}'"},
    {"unknown chunk", "unknown directive '{}'"},
    {"unknown chunk", "expected a chunk name after '<', found {}"},
    {"not enough params", "{} lacks parameter '{}': found {}"},
    {"invalid chunk param", "expected parameter '{}' of {}, found {}"},
    {"invalid chunk param", "parameter '{}' of {} comes after '{}'"},
    {"invalid chunk param", "parameter '{}' of {} is given twice"},
    {" = expected", "expected '=' after parameter '{}', found {}"},
    {" chunk not finished", "the text ends where the value of parameter '{}' is due"},
    {" wrong param format ", "invalid value {} for parameter '{}' (class '{}')"},
    {" / found, but chunk isnt terminated", "expected '>' after '/' to end chunk '{}', found {}"},
    {" end of chunk expected ", "chunk '{}' is not closed: the text ends before its closing tag"},
    {" end of chunk expected ", "chunk '{}' takes {}; expected '/>' or '>' here, found {}"},
    {"chunks nested too deeply", "chunks nest more than {} levels deep"},
    {"output too large", "the output is larger than a chunk can hold (4 GiB)"},
    {nullptr, "closing tag {} has no open chunk to close"},
    {"NUL byte in source", "the source holds a NUL byte at byte offset {}; is this a binary file?"},
    {" wrong param format", "invalid file name {} for '!loadsyntax'"},
    {" / expected ", "expected '/>' to end '!loadsyntax', found {}"},
    {" > expected ", "expected '>' after '/' to end '!loadsyntax', found {}"},
    {nullptr, "cannot find syntax module '{}'"},
    {"cant read syntax file", "cannot read syntax module '{}'"},
    {"unexpected end of file", "the text ends inside '!raw'"},
    {"raw data expected", "expected a raw value such as <int>5, found {}"},
    {" > expected ", "expected '>' after '/' to end '!raw', found {}"},
    {nullptr, "{} (a warning, made an error by --strict)"},
};
static_assert(sizeof(kMessages) / sizeof(kMessages[0]) == static_cast<std::size_t>(Msg::Count),
              "one text for every message");

inline const MessageText& messageText(Msg msg) { return kMessages[static_cast<unsigned>(msg)]; }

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
// it, the writer most likely meant one value. Gives the note telling to
// quote it, with the value as it was probably meant; empty when the value
// [start, end) does not look cut off that way.
inline std::string quoteHint(const char* start, const char* end) {
    if (!start || !end || *start == '"') return std::string();
    const char* meant = end;
    if (*end == '/') {
        if (end[1] == '>' || isWhitespace(end[1]) || end[1] == '\0') return std::string();
        while (*meant && !isWhitespace(*meant) && *meant != '>') ++meant;
        if (meant[-1] == '/') --meant;
    } else if (*end == ' ' || *end == '\t') {
        while (*meant == ' ' || *meant == '\t') ++meant;
        if (isDelimiter(*meant)) return std::string();
        while (!isDelimiter(*meant)) ++meant;
    } else {
        return std::string();
    }
    if (*start == '\'' && meant - start >= 2 && meant[-1] == '\'')
        return "values are quoted with double quotes, not single ones: \"" + std::string(start + 1, meant - 1) +
               "\"";
    return "a value that holds '/' or a blank must be written in double quotes: \"" +
           std::string(start, meant) + "\"";
}

}  // namespace vst
