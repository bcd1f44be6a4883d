// Every message that the parser and the directives report, in one table:
// the exact text of the standard-output line ("error:at line:<n>:" and this
// text), and the plain-English pattern of the diagnostic given to the sink,
// in which each "{}" is replaced by the next argument (formatMessage).
#pragma once

#include <cstddef>

#include "text/MessageFormat.h"

namespace vst {

// Gives each message a number that is also its row in kMessages, so one enumerator picks the
// standard-output line, the pattern and the code together. The reporters in ParamIntro.cpp fill
// the pattern through formatMessage and hand the line and the finished diagnostic to
// CompilerContext::reportError. Enumerators may share a line and still differ in code:
// UnknownChunk, UnknownDirective and ChunkNameExpected all print "unknown chunk". Count stays
// last, since its value is the number of rows.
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

// A null line means that the table has no fixed text: reportNotFound, for one, builds its line
// from the file name and takes only the pattern and code from here. Blanks at either end of a line
// are part of the text.
struct MessageText {
    const char* line;   // the standard-output text, kept exactly as scripts see it
    const char* human;  // the diagnostic's pattern
    const char* code;   // its stable code (text/DiagnosticCodes.h); none: the code comes with it
};

// Rows stand in the order of Msg, because lookup is by position alone. Placeholders are filled in
// order too, and reportExpected appends what it found as the last argument. defName brings its own
// quotes, so its placeholder has none: ParamOutOfOrder with Id, chunk 'CPARAM' and Name gives
// "parameter 'Id' of chunk 'CPARAM' comes after 'Name'".
inline constexpr MessageText kMessages[] = {
    {"chunk start expected", "expected '<' to start an element, found {}", "VST-E0001"},
    {"chunk isnt correctly finished", "the text ends right after '<'", "VST-E0002"},
    {" chunk end expected ", "expected '>' to end the closing tag, found {}", "VST-E0003"},
    {"comment isnt terminated", "comment is not closed: there is no '>' after it", "VST-E0004"},
    {"unknown chunk", "unknown chunk '{}'", "VST-E0005"},
    {"unknown chunk", "unknown directive '{}'", "VST-E0006"},
    {"unknown chunk", "expected a chunk name after '<', found {}", "VST-E0007"},
    {"not enough params", "{} lacks parameter '{}': found {}", "VST-E0008"},
    {"invalid chunk param", "expected parameter '{}' of {}, found {}", "VST-E0009"},
    {"invalid chunk param", "parameter '{}' of {} comes after '{}'", "VST-E0010"},
    {"invalid chunk param", "parameter '{}' of {} is given twice", "VST-E0011"},
    {" = expected", "expected '=' after parameter '{}', found {}", "VST-E0012"},
    {" chunk not finished", "the text ends where the value of parameter '{}' is due", "VST-E0013"},
    {" wrong param format ", "invalid value {} for parameter '{}' (class '{}')", "VST-E0014"},
    {" / found, but chunk isnt terminated", "expected '>' after '/' to end chunk '{}', found {}", "VST-E0015"},
    {" end of chunk expected ", "chunk '{}' is not closed: the text ends before its closing tag", "VST-E0016"},
    {" end of chunk expected ", "chunk '{}' takes {}; expected '/>' or '>' here, found {}", "VST-E0017"},
    {"chunks nested too deeply", "chunks nest more than {} levels deep", "VST-E0018"},
    {"output too large", "the output is larger than a chunk can hold (4 GiB)", "VST-E0019"},
    {nullptr, "closing tag {} has no open chunk to close", "VST-E0020"},
    {"NUL byte in source", "the source holds a NUL byte at byte offset {}; is this a binary file?", "VST-E0021"},
    {" wrong param format", "invalid file name {} for '!loadsyntax'", "VST-E0022"},
    {" / expected ", "expected '/>' to end '!loadsyntax', found {}", "VST-E0023"},
    {" > expected ", "expected '>' after '/' to end '!loadsyntax', found {}", "VST-E0024"},
    {nullptr, "cannot find syntax module '{}'", "VST-E0025"},
    {"cant read syntax file", "cannot read syntax module '{}'", "VST-E0026"},
    {"unexpected end of file", "the text ends inside '!raw'", "VST-E0027"},
    {"raw data expected", "expected a raw value such as <int>5, found {}", "VST-E0028"},
    {" > expected ", "expected '>' after '/' to end '!raw', found {}", "VST-E0029"},
    {nullptr, "{} (a warning, made an error by --strict)", nullptr},
};
// Catches a missing or surplus row, but not two rows swapped.
static_assert(sizeof(kMessages) / sizeof(kMessages[0]) == static_cast<std::size_t>(Msg::Count),
              "one text for every message");

// The index is not checked, so Count must not be passed: it is 30, one past the last row.
// UnknownChunk, for example, is 4 and gives the fifth row, VST-E0005.
inline const MessageText& messageText(Msg msg) { return kMessages[static_cast<unsigned>(msg)]; }

}  // namespace vst
