// The chunk parser: reads one element of Vestra text and writes it to the
// output stream as it goes. Each function reads one rule of the grammar,
// given in the comment above it; "ws" is any run of whitespace.
//
// Nesting is not handled by recursion. The chunks that are open are held by
// the output stream anyway, so the parser only keeps a record of each chunk
// it has opened itself (for diagnostics) and reads their children in a loop:
// nesting needs no more stack than a flat text. Nesting is bounded by
// maxChunkDepth.
//
// Messages come from the table in Messages.h; their text is built only when
// one is reported.

#include <algorithm>
#include <cstring>
#include <string>

#include "chunks/IWriteStream.h"
#include "classes/AliasClass.h"
#include "classes/StrClass.h"
#include "classes/ValueClass.h"
#include "compiler/ChunkDictionary.h"
#include "compiler/CompilerContext.h"
#include "compiler/NameCompare.h"
#include "compiler/NearestName.h"
#include "compiler/ParamIntro.h"

namespace vst {

namespace {

// The standard-output line of `msg` at the cursor, and `message` with its
// notes at `at` for the sink.
void reportMessage(CompilerContext& context, Msg msg, const char* at, std::string message,
                   const std::vector<Note>& notes) {
    Diagnostic d = context.diagnosticAt(Severity::Error, at, std::move(message));
    for (const Note& note : notes)
        if (!note.text.empty()) context.addNote(d, note.at, note.text);
    context.reportError(messageText(msg).line, std::move(d));
}

}  // namespace

void reportAt(CompilerContext& context, Msg msg, const char* at,
              std::initializer_list<std::string_view> args, std::vector<Note> notes) {
    reportMessage(context, msg, at, formatMessage(messageText(msg).human, args), notes);
}

void reportExpected(CompilerContext& context, const char* at, Msg msg,
                    std::initializer_list<std::string_view> args, std::vector<Note> notes) {
    const std::string found = describeFound(at);
    std::vector<std::string_view> all(args);
    all.push_back(found);
    reportMessage(context, msg, at, formatMessage(messageText(msg).human, all.data(), all.size()),
                  notes);
}

bool checkNext(CompilerContext& context, SourceCursor& cursor, char ch, Msg msg,
               std::initializer_list<std::string_view> args) {
    return checkNext(context, cursor, ch, msg, args, [] { return std::vector<Note>(); });
}

void reportRefusedValue(CompilerContext& context, Msg msg, const char* valueStart,
                        std::initializer_list<std::string_view> args) {
    Diagnostic reason;
    if (!context.takeRefusal(reason)) {
        const char* at = valueStart;
        while (isWhitespace(*at)) ++at;
        reason = context.diagnosticAt(Severity::Error, at, formatMessage(messageText(msg).human, args));
    }
    context.reportError(messageText(msg).line, std::move(reason));
}

namespace {

inline bool startsComment(const char* p) {
    // Each test stops at the NUL before the next character is read.
    return p[0] == '!' && p[1] == '-' && p[2] == '-';
}

// A name as a message shows it: cut after kQuotedTokenLength characters.
std::string shownName(const char* name, std::uint32_t length) {
    if (length <= kQuotedTokenLength) return std::string(name, length);
    return std::string(name, quotedCut(name)) + "...";
}

// "chunk 'CPARAM'", or "directive '!loadsyntax'".
std::string defName(const ChunkDef& def) {
    return (def.name[0] == '!' ? "directive '" : "chunk '") + def.name + "'";
}

// "chunk 'CHUNK_SYNTAX' takes: Id (ushort), Name (str)".
std::string paramListNote(const ChunkDef& def) {
    std::string text = defName(def) + " takes";
    const ChunkParam* param = def.firstParam();
    if (!param) return text + " no parameters";
    text += ":";
    constexpr int kListed = 12;
    int listed = 0;
    for (const char* separator = " "; param; param = param->next.get(), separator = ", ") {
        if (listed++ == kListed) return text + ", ...";
        text += separator + param->name;
        if (param->valueClass) text += std::string(" (") + param->valueClass->name() + ")";
    }
    return text;
}

// Whether quotes can make a text with a blank or a '/' one value of the
// class: only str takes them, under its own name or another. A number or a
// name cut off at a blank stays wrong quoted, so it gets no such note.
bool takesQuotedText(const ValueClass* valueClass) {
    return dynamic_cast<const StrClass*>(unaliased(valueClass)) != nullptr;
}

// The note to quote the value [start, end) of `param` that seems cut off.
std::string quoteHintFor(const ChunkParam* param, const char* start, const char* end) {
    return param && takesQuotedText(param->valueClass) ? quoteHint(start, end) : std::string();
}

// The name found where `expected` was due is wrong: tells whether it is a
// parameter out of order or given twice, or else the nearest names.
void reportWrongParam(CompilerContext& context, const ChunkDef& def, const ChunkParam& expected,
                      const char* name, std::uint32_t length, const char* previousValue,
                      const char* previousEnd) {
    bool before = true;  // the parameters walked so far come before `expected`
    for (const ChunkParam* p = def.firstParam(); p; p = p->next.get()) {
        if (p == &expected) {
            before = false;
            continue;
        }
        if (length == 0 || !sameName(p->name, name, length)) continue;
        if (before)
            reportAt(context, Msg::ParamTwice, name, {p->name, defName(def)}, {{nullptr, paramListNote(def)}});
        else
            reportAt(context, Msg::ParamOutOfOrder, name, {p->name, defName(def), expected.name},
                     {{nullptr, paramListNote(def)}});
        return;
    }

    const std::string found = describeFound(name);
    NearestNames nearest(std::string_view(name, length));
    for (const ChunkParam* p = def.firstParam(); p; p = p->next.get()) nearest.consider(p->name);
    std::string suggestion = nearest.question();

    // The value before may have been cut off at a '/' or a blank: then the
    // rest of it stands here. A name followed by '=' is a parameter, though.
    std::string hint;
    const char* after = name + length;
    while (isWhitespace(*after)) ++after;
    const ChunkParam* previous = nullptr;
    for (const ChunkParam* p = def.firstParam(); p && p != &expected; p = p->next.get()) previous = p;
    if (*after != '=') hint = quoteHintFor(previous, previousValue, previousEnd);
    reportAt(context, Msg::InvalidParam, name, {expected.name, defName(def), found},
             {{nullptr, suggestion}, {nullptr, hint}, {nullptr, paramListNote(def)}});
}

// readParamIntro for a head that is not the plain "ws [name ws] '='" with a
// value behind it: reads it again from the start and reports what is wrong.
bool readParamIntroReporting(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def,
                             const ChunkParam& param, const char* previousValue) {
    const char* previousEnd = cursor.pos;
    cursor.skipWhitespace();
    if (cursor.peek() == '>' || cursor.atEnd()) {
        reportAt(context, Msg::NotEnoughParams, cursor.pos,
                 {defName(def), param.name, describeFound(cursor.pos)}, {{nullptr, paramListNote(def)}});
        return false;
    }
    if (!cursor.testNext('=')) {
        const char* name = cursor.pos;
        // The name is matched as it is read, so a right name is passed over
        // once; only a wrong one is scanned again, for the report.
        if (!nameStandsAt(param.name, name)) {
            const std::uint32_t length = cursor.scanName();
            reportWrongParam(context, def, param, name, length, previousValue, previousEnd);
            return false;
        }
        cursor.pos = name + param.name.size();
        cursor.skipWhitespace();
        if (!checkNext(context, cursor, '=', Msg::EqualsExpected, {param.name})) return false;
    }
    if (cursor.atEnd()) {
        reportAt(context, Msg::ValueMissingAtEnd, cursor.pos, {param.name});
        return false;
    }
    return true;
}

}  // namespace

// param -> [name ws] '=' value    (up to the value)
bool readParamIntro(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def,
                    const ChunkParam& param, const char* previousValue) {
    // The plain head is read here without anything a report would need;
    // every other one is read again by readParamIntroReporting.
    const char* p = cursor.pos;
    while (isWhitespace(*p)) ++p;
    if (*p != '=') {
        if (!nameStandsAt(param.name, p))
            return readParamIntroReporting(context, cursor, def, param, previousValue);
        p += param.name.size();
        while (isWhitespace(*p)) ++p;
        if (*p != '=') return readParamIntroReporting(context, cursor, def, param, previousValue);
    }
    if (p[1] == '\0') return readParamIntroReporting(context, cursor, def, param, previousValue);
    cursor.pos = p + 1;
    return true;
}

namespace {

// What one element was, beyond its ParseResult.
struct ElementRead {
    bool opened = false;             // the head of a chunk with children
    const char* start = nullptr;     // the element's '<'
    const char* name = nullptr;      // the chunk's or closing tag's name
    std::uint32_t length = 0;
    const char* lastValue = nullptr;  // where the head's last value began
};

// params -> {ws param}, one per parameter of `def`, in its order; the chunk
// is already open.
int readParams(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def,
               const char*& lastValue) {
    lastValue = nullptr;
    for (const ChunkParam* param = def.firstParam(); param; param = param->next.get()) {
        if (!readParamIntro(context, cursor, def, *param, lastValue)) return ParseError;
        lastValue = cursor.pos;
        context.clearRefusal();
        if (!param->valueClass || !param->valueClass->parse(cursor, *context.output)) {
            reportRefusedValue(context, Msg::WrongParamFormat, lastValue,
                               {describeValue(lastValue), param->name,
                                param->valueClass ? param->valueClass->name() : "?"});
            return ParseError;
        }
    }
    return ChunkDone;
}

// An unknown name, with the nearest names the dictionary knows.
void reportUnknownChunk(CompilerContext& context, const char* name, std::uint32_t length) {
    if (length == 0) {
        reportAt(context, Msg::ChunkNameExpected, name, {describeFound(name)});
        return;
    }
    NearestNames nearest(std::string_view(name, length));
    for (const ChunkDef* bucket : context.dictionary->buckets)
        for (const ChunkDef* def = bucket; def; def = def->next) nearest.consider(def->name);
    std::string suggestion = nearest.question();
    // The names that vocab/module.vst gives: used before it is loaded, most
    // likely because it is not.
    static const char* const kBundledNames[] = {"CENUM",   "CENUMITEM", "CSTRUCT", "CMEMBER",
                                                "CINCLUDE", "CARRAY",    "CALIAS"};
    for (const char* bundled : kBundledNames)
        if (sameName(bundled, std::strlen(bundled), name, length))
            suggestion = std::string("'") + bundled +
                         "' is a name of the bundled vocabulary: load it first, as in <!loadsyntax "
                         "file=module.cvsb/> with -I naming the directory that holds it (vocab in the "
                         "build directory)";
    reportAt(context, name[0] == '!' ? Msg::UnknownDirective : Msg::UnknownChunk, name,
             {shownName(name, length)}, {{nullptr, suggestion}});
}

const ChunkParam* lastParam(const ChunkDef& def) {
    const ChunkParam* last = nullptr;
    for (const ChunkParam* p = def.firstParam(); p; p = p->next.get()) last = p;
    return last;
}

// chunkend -> '/' ws '>' | '>'    (after the parameters)
int readChunkEnd(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def,
                 ElementRead& element) {
    const char* valueEnd = cursor.pos;
    cursor.skipWhitespace();
    if (cursor.testNext('/')) {
        const char* slash = cursor.pos - 1;
        cursor.skipWhitespace();
        if (!checkNext(context, cursor, '>', Msg::SlashNotTerminated, {def.name}, [&] {
                return std::vector<Note>{
                    {nullptr, slash == valueEnd ? quoteHintFor(lastParam(def), element.lastValue, valueEnd) : ""}};
            }))
            return ParseError;
        context.output->endChunk();
        return ChunkDone;
    }
    if (cursor.testNext('>')) {
        element.opened = true;
        return ChunkDone;
    }
    std::uint32_t count = 0;
    for (const ChunkParam* p = def.firstParam(); p; p = p->next.get()) ++count;
    const char* after = cursor.pos;
    while (!isDelimiter(*after)) ++after;
    // A name followed by '=' that the chunk has: that parameter again.
    std::string again;
    const auto nameLength = static_cast<std::size_t>(after - cursor.pos);
    while (isWhitespace(*after)) ++after;
    if (*after == '=')
        for (const ChunkParam* p = def.firstParam(); p && again.empty(); p = p->next.get())
            if (sameName(p->name, cursor.pos, nameLength))
                again = "parameter '" + p->name + "' is given already: each parameter takes one value";
    reportAt(context, Msg::TooManyParams, cursor.pos,
             {def.name,
              count == 0 ? std::string("no parameters")
                         : std::to_string(count) + (count == 1 ? " parameter" : " parameters"),
              describeFound(cursor.pos)},
             {{nullptr, again},
              {nullptr, *after == '=' ? "" : quoteHintFor(lastParam(def), element.lastValue, valueEnd)},
              // The next element began where this one's head should end.
              {element.start, cursor.peek() == '<'
                                  ? "the element begins here; a '/>' or '>' is missing before the next '<'"
                                  : ""},
              {nullptr, paramListNote(def)}});
    return ParseError;
}

// element -> '<' ws ( closetag | comment | directive | chunk )
// closetag -> '/' name ws '>'
// comment  -> '!--' {any but '>'} '>'
// chunk    -> name params ws chunkend
// Reads one element up to the end of its head: a whole chunk without
// children, a comment, a closing tag, a directive, or the head of a chunk
// with children, which is left open (element.opened is then true).
int readElement(CompilerContext& context, SourceCursor& cursor, ElementRead& element) {
    element = ElementRead();
    cursor.skipWhitespace();
    if (cursor.atEnd()) return EndOfText;
    element.start = cursor.pos;
    if (!checkNext(context, cursor, '<', Msg::ChunkStartExpected, {}, [&] {
            // Right behind a '!' name that a module defined, which reads
            // nothing after it: its parameters stand here.
            const auto& bang = context.lastBangChunk;
            const bool behind = bang.end && bang.end <= element.start &&
                                std::all_of(bang.end, element.start, [](char c) { return isWhitespace(c); });
            // Right behind the '>' that ended the innermost open head.
            const bool afterHead = !context.openChunks.empty() &&
                                   context.openChunks.back().headEnd + 1 == element.start;
            const OpenChunk* head = afterHead ? &context.openChunks.back() : nullptr;
            return std::vector<Note>{
                {behind ? bang.name : nullptr,
                 behind ? "'" + shownName(bang.name, bang.length) +
                              "' is here a chunk that a loaded module defines: a name beginning with '!' that a "
                              "module defines reads nothing after it"
                        : ""},
                {head ? head->headEnd : nullptr,
                 head ? "this '>' ended the head of chunk '" + shownName(head->name, head->length) +
                            "', and a chunk holds no text between its tags; a value that holds '>' is written in "
                            "double quotes"
                      : ""}};
        }))
        return ParseError;
    cursor.skipWhitespace();
    if (cursor.atEnd()) {
        reportAt(context, Msg::TextEndsAfterLess, element.start, {});
        return ParseError;
    }

    if (cursor.testNext('/')) {
        // A closing tag closes the innermost open chunk whatever it names.
        element.name = cursor.pos;
        element.length = cursor.scanName();
        cursor.skipWhitespace();
        if (!checkNext(context, cursor, '>', Msg::CloseTagEndExpected)) return ParseError;
        return CloseTag;
    }

    if (startsComment(cursor.pos)) {
        const char* end = std::strchr(cursor.pos, '>');
        if (!end) {
            reportAt(context, Msg::CommentNotTerminated, element.start, {});
            return ParseError;
        }
        cursor.pos = end + 1;
        return ChunkDone;
    }

    // The name is looked up as it is read; only an unknown one is scanned
    // again, for the report.
    element.name = cursor.pos;
    ChunkDef* def = context.dictionary->lookupAt(element.name);
    if (!def) {
        element.length = cursor.scanName();
        reportUnknownChunk(context, element.name, element.length);
        return ParseError;
    }
    element.length = static_cast<std::uint32_t>(def->name.size());
    cursor.pos += element.length;
    if (element.name[0] == '!') {
        const int result = def->handleDirective(cursor, context);
        // A directive reads its parameters; a name that only a module gave
        // reads nothing (the default handler).
        if (result == ChunkDone && cursor.pos == element.name + element.length)
            context.lastBangChunk = {element.name, element.length, cursor.pos};
        return result;
    }

    context.output->beginChunk(def->id);
    if (readParams(context, cursor, *def, element.lastValue) == ParseError) return ParseError;
    return readChunkEnd(context, cursor, *def, element);
}

// The text ended among the children of the open chunks. The chunk most
// likely meant to end with "/>" is the one that a closing tag of another
// name closed, if any; else the innermost.
void reportUnclosed(CompilerContext& context, const char* end) {
    const bool mismatch = context.mismatchedCloseTag != nullptr;
    const OpenChunk& chunk = mismatch ? context.mismatchedChunk : context.openChunks.back();
    const std::string name = shownName(chunk.name, chunk.length);
    std::string closedBy;
    if (mismatch) {
        const char* tag = context.mismatchedCloseTag;
        const char* tagEnd = std::strchr(tag, '>');
        const std::size_t length = tagEnd ? static_cast<std::size_t>(tagEnd + 1 - tag) : 2;
        closedBy = "the closing tag '" + shownName(tag, static_cast<std::uint32_t>(length)) +
                   "' here closed '" + name + "'";
    }
    reportAt(context, Msg::ChunkNotClosed, chunk.headEnd, {name},
             {{nullptr, "if '" + name + "' has no children, end it with '/>' instead of '>'"},
              {context.mismatchedCloseTag, closedBy},
              {end, "the text ends here"}});
}

}  // namespace

int CompilerContext::parseChunk(SourceCursor& source) {
    // openChunks holds the chunks opened by this call whose closing tag has
    // not been read yet.
    openChunks.clear();
    mismatchedCloseTag = nullptr;
    for (;;) {
        ElementRead element;
        const int result = readElement(*this, source, element);
        if (result == ParseError) return ParseError;
        if (element.opened) {
            if (openChunks.size() >= maxChunkDepth) {
                reportAt(*this, Msg::NestedTooDeeply, element.start, {std::to_string(maxChunkDepth)});
                return ParseError;
            }
            openChunks.push_back(OpenChunk{element.name, element.length, source.pos - 1});
            continue;
        }
        if (openChunks.empty()) {
            if (result == CloseTag)
                report(diagnosticAt(Severity::Error, element.start,
                                    formatMessage(messageText(Msg::CloseTagWithoutChunk).human,
                                                  {"'</" + shownName(element.name, element.length) + ">'"})));
            return result;  // the element itself, read completely
        }
        // A child of the innermost open chunk.
        if (result == EndOfText) {
            reportUnclosed(*this, source.pos);
            return ParseError;
        }
        if (result == CloseTag) {
            const OpenChunk& chunk = openChunks.back();
            if (!mismatchedCloseTag && element.length > 0 &&
                !sameName(chunk.name, chunk.length, element.name, element.length)) {
                mismatchedCloseTag = element.start;
                mismatchedChunk = chunk;
            }
            output->endChunk();
            openChunks.pop_back();
            if (openChunks.empty()) return ChunkDone;
        }
        // Anything else: the next child follows.
    }
}

}  // namespace vst
