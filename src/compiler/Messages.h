// Every message that the parser and the directives report, in one table:
// the exact text of the standard-output line ("error:at line:<n>:" and this
// text), and the plain-English pattern of the diagnostic given to the sink,
// in which each "{}" is replaced by the next argument (formatMessage).
#pragma once

#include <cstddef>

#include "text/MessageFormat.h"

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

}  // namespace vst
