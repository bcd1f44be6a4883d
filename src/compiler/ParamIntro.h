// What the chunk parser and the directives share: reading what stands before
// a parameter's value, and reporting a failure with its diagnostic.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "classes/ChunkParam.h"
#include "compiler/Messages.h"
#include "text/SourceCursor.h"

namespace vst {

class ChunkDef;
class CompilerContext;
class NearestNames;

// param -> [name ws] '=' value: reads whitespace, then the parameter's name
// (ignoring ASCII case), whitespace and "=", or a bare "=". On success the
// cursor stands on the first character of the value; otherwise the problem
// has been reported ("not enough params", "invalid chunk param",
// " = expected", " chunk not finished") and the result is false.
// A blank behind the '=' and then the name of a parameter with its '='
// gets warning VST-W0011 (the value is empty, the name is read as it);
// under --strict that is the error reported, and the result false.
// `previousValue` is where the value before this one began (none for the
// first), so that a report can tell when that value looks cut off.
inline bool readParamIntro(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def,
                           const ChunkParam& param, const char* previousValue);
// What readParamIntro does out of line: reading a head other than the plain
// "ws [name ws] '='" with a value behind it again, and reporting what is
// wrong; and, with the cursor behind a '=' that a blank follows, the
// warning VST-W0011 (false when it is an error).
bool readParamIntroReporting(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def,
                             const ChunkParam& param, const char* previousValue);
bool warnValueTakenFromName(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def,
                            const ChunkParam& param);

// Tells the parse listener of the parameter whose text began at `intro`
// (before its name, if any) and whose value its class read from
// [valueStart, valueEnd).
void listenParam(CompilerContext& context, const char* intro, const ChunkParam& param, const char* valueStart,
                 const char* valueEnd);

// Reports `msg`: its standard-output line at the cursor, and its diagnostic,
// built from the pattern and `args`, at `at` with the given notes added
// (empty ones left out).
struct Note {
    const char* at;  // none: a note without a place
    std::string text;
    // The fix the note proposes, if any: [fixAt, fixEnd) becomes
    // `replacement`.
    const char* fixAt = nullptr;
    const char* fixEnd = nullptr;
    std::string replacement{};
};
void reportAt(CompilerContext& context, Msg msg, const char* at,
              std::initializer_list<std::string_view> args, std::vector<Note> notes = {});

// checknext: steps over `ch` when it stands at the cursor; otherwise reports
// `msg` there, with `args` and then what stands there instead as the
// pattern's arguments, and the notes that makeNotes() gives (it is called
// only then).
bool checkNext(CompilerContext& context, SourceCursor& cursor, char ch, Msg msg,
               std::initializer_list<std::string_view> args = {});
template <class MakeNotes>
bool checkNext(CompilerContext& context, SourceCursor& cursor, char ch, Msg msg,
               std::initializer_list<std::string_view> args, MakeNotes&& makeNotes);

// Reports that the value at `valueStart` was refused: the standard-output
// line of `msg`, and the reason the value's class gave, or else the
// diagnostic built from `msg` and `args`.
void reportRefusedValue(CompilerContext& context, Msg msg, const char* valueStart,
                        std::initializer_list<std::string_view> args);

// "chunk 'CPARAM'", or "directive '!loadsyntax'".
std::string defName(const ChunkDef& def);
// The note listing what `def` takes: "chunk 'CHUNK_SYNTAX' takes: Id
// (ushort), Name (str)" (the first dozen parameters).
std::string paramListNote(const ChunkDef& def);
// The note to quote the value [start, end) of `param` that seems cut off,
// with its fix; empty when its class takes no quoted text or the value does
// not look cut.
Note quoteNoteFor(const ChunkParam* param, const char* start, const char* end);
// The same for a value whose class takes quoted text.
Note quoteNote(const char* start, const char* end);
// The note "did you mean ...?" for the name [name, name + length), with the
// fix when there is one nearest name; empty without candidates.
Note nearestNameNote(const NearestNames& nearest, const char* name, std::uint32_t length);

// The report of a failed checkNext, out of line.
void reportExpected(CompilerContext& context, const char* at, Msg msg,
                    std::initializer_list<std::string_view> args, std::vector<Note> notes);

template <class MakeNotes>
bool checkNext(CompilerContext& context, SourceCursor& cursor, char ch, Msg msg,
               std::initializer_list<std::string_view> args, MakeNotes&& makeNotes) {
    if (cursor.testNext(ch)) return true;
    reportExpected(context, cursor.pos, msg, args, makeNotes());
    return false;
}

// param -> [name ws] '=' value    (up to the value)
inline bool readParamIntro(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def,
                           const ChunkParam& param, const char* previousValue) {
    // The plain head is read here without anything a report would need;
    // every other one is read again by readParamIntroReporting.
    const char* p = cursor.pos;
    while (isWhitespace(*p)) ++p;
    if (*p != '=') {
        if (!nameStandsAt(param.name, p)) return readParamIntroReporting(context, cursor, def, param, previousValue);
        p += param.name.size();
        while (isWhitespace(*p)) ++p;
        if (*p != '=') return readParamIntroReporting(context, cursor, def, param, previousValue);
    }
    if (p[1] == '\0') return readParamIntroReporting(context, cursor, def, param, previousValue);
    cursor.pos = p + 1;
    // Only a value that begins with a blank can have been left empty.
    return !isWhitespace(p[1]) || warnValueTakenFromName(context, cursor, def, param);
}

}  // namespace vst
