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
// one is reported. A parse listener, when there is one, hears of each piece
// read. The parser is compiled twice, for a compilation with a listener and
// for one without, so that without one the events cost nothing at all.

#include <algorithm>
#include <cstring>
#include <string>

#include "chunks/IWriteStream.h"
#include "classes/AliasClass.h"
#include "classes/StrClass.h"
#include "classes/ValueClass.h"
#include "vocabulary/ChunkDictionary.h"
#include "compiler/CompilerContext.h"
#include "text/NameCompare.h"
#include "text/NearestName.h"
#include "compiler/ParamIntro.h"
#include "syntax/VocabularyCheck.h"
#include "compiler/ParseListener.h"
#include "vocabulary/ModuleChunks.h"

namespace vst {

namespace {

// The listener of a parser that listens; none, known at compile time, for
// one that does not.
template <bool kListen>
ParseListener* listenerOf(CompilerContext& context) {
    return kListen ? context.options().listener : nullptr;
}

// The span [begin, end) of the context's text.
TextSpan spanOf(CompilerContext& context, const char* begin, const char* end) {
    return spanIn(context.parser().textOrigin, begin, end);
}

inline bool startsComment(const char* p) {
    // Each test stops at the NUL before the next character is read.
    return p[0] == '!' && p[1] == '-' && p[2] == '-';
}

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
template <bool kListen>
int readParams(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def,
               const char*& lastValue) {
    lastValue = nullptr;
    for (const ChunkParam* param = def.firstParam(); param; param = param->next.get()) {
        const char* intro = cursor.pos;
        if (!readParamIntro(context, cursor, def, *param, lastValue)) return ParseError;
        lastValue = cursor.pos;
        context.clearRefusal();
        const std::uint32_t written = kListen ? context.outputOffset() : 0;
        if (!param->valueClass || !param->valueClass->parse(cursor, context.output())) {
            reportRefusedValue(context, Msg::WrongParamFormat, lastValue,
                               {describeValue(lastValue), param->name,
                                param->valueClass ? param->valueClass->name() : "?"});
            return ParseError;
        }
        if (ParseListener* listener = listenerOf<kListen>(context)) {
            listenParam(context, intro, *param, lastValue, cursor.pos);
            listener->valueWritten(written, context.outputOffset() - written);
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
    context.vocabulary().forEachDefinition([&](const ChunkDef& def) { nearest.consider(def.name); });
    Note suggestion = nearestNameNote(nearest, name, length);
    // The names that vocab/module.vst gives: used before it is loaded, most
    // likely because it is not.
    for (std::uint16_t id = kModuleEnum; id <= kLastModuleChunk; ++id)
        if (const char* bundled = moduleChunkName(id); sameName(bundled, std::strlen(bundled), name, length))
            suggestion = Note{nullptr, std::string("'") + bundled +
                                           "' is a name of the bundled vocabulary: load it first, as in "
                                           "<!loadsyntax file=module.cvsb/> with -I naming the directory that "
                                           "holds it (vocab in the build directory)"};
    reportAt(context, name[0] == '!' ? Msg::UnknownDirective : Msg::UnknownChunk, name,
             {shownName(name, length)}, {std::move(suggestion)});
}

const ChunkParam* lastParam(const ChunkDef& def) {
    const ChunkParam* last = nullptr;
    for (const ChunkParam* p = def.firstParam(); p; p = p->next.get()) last = p;
    return last;
}

// chunkend -> '/' ws '>' | '>'    (after the parameters)
template <bool kListen>
int readChunkEnd(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def,
                 ElementRead& element) {
    const char* valueEnd = cursor.pos;
    cursor.skipWhitespace();
    if (cursor.testNext('/')) {
        const char* slash = cursor.pos - 1;
        cursor.skipWhitespace();
        if (!checkNext(context, cursor, '>', Msg::SlashNotTerminated, {def.name}, [&] {
                return std::vector<Note>{slash == valueEnd
                                             ? quoteNoteFor(lastParam(def), element.lastValue, valueEnd)
                                             : Note{nullptr, ""}};
            }))
            return ParseError;
        context.output().endChunk();
        if (ParseListener* listener = listenerOf<kListen>(context)) {
            listener->headEnded(spanOf(context, slash, cursor.pos), true);
            listener->elementClosed(spanOf(context, element.start, cursor.pos), def);
        }
        return ChunkDone;
    }
    if (cursor.testNext('>')) {
        element.opened = true;
        if (ParseListener* listener = listenerOf<kListen>(context))
            listener->headEnded(spanOf(context, cursor.pos - 1, cursor.pos), false);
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
              *after == '=' ? Note{nullptr, ""} : quoteNoteFor(lastParam(def), element.lastValue, valueEnd),
              // The next element began where this one's head should end.
              {element.start, cursor.peek() == '<'
                                  ? "the element begins here; a '/>' or '>' is missing before the next '<'"
                                  : ""},
              {nullptr, paramListNote(def)}});
    return ParseError;
}

// A comment ended at `end`, its first '>'. When no "--" stands before it
// and the rest of the line holds "-->", the '>' was most likely meant as
// part of the comment: the first error before that "-->" gets a note.
void noteEarlyCommentEnd(ParseState& parse, const char* end) {
    parse.earlyComment = {};
    if (end[-1] == '-' && end[-2] == '-') return;
    // A line is looked through once however many comments end on it: the
    // first "-->" behind an earlier '>' is the first behind this one too,
    // when this one stands before it.
    if (end >= parse.commentScanStop) {
        const char* p = end + 1;
        while (*p && *p != '\n' && *p != '\r' && !(p[0] == '-' && p[1] == '-' && p[2] == '>')) ++p;
        parse.commentScanStop = p;
    }
    if (*parse.commentScanStop != '-') return;
    parse.earlyComment = {end, parse.commentScanStop + 2};
}

// element -> '<' ws ( closetag | comment | directive | chunk )
// closetag -> '/' name ws '>'
// comment  -> '!--' {any but '>'} '>'
// chunk    -> name params ws chunkend
// Reads one element up to the end of its head: a whole chunk without
// children, a comment, a closing tag, a directive, or the head of a chunk
// with children, which is left open (element.opened is then true).
template <bool kListen>
int readElement(CompilerContext& context, SourceCursor& cursor, ElementRead& element) {
    element = ElementRead();
    cursor.skipWhitespace();
    if (cursor.atEnd()) return EndOfText;
    element.start = cursor.pos;
    if (!checkNext(context, cursor, '<', Msg::ChunkStartExpected, {}, [&] {
            // Right behind a '!' name that a module defined, which reads
            // nothing after it: its parameters stand here.
            const auto& bang = context.parser().lastBangChunk;
            const bool behind = bang.end && bang.end <= element.start &&
                                std::all_of(bang.end, element.start, [](char c) { return isWhitespace(c); });
            // Right behind the '>' that ended the innermost open head.
            const bool afterHead = !context.parser().openChunks.empty() &&
                                   context.parser().openChunks.back().headEnd + 1 == element.start;
            const OpenChunk* head = afterHead ? &context.parser().openChunks.back() : nullptr;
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
        if (ParseListener* listener = listenerOf<kListen>(context))
            listener->closingTag(spanOf(context, element.start, cursor.pos),
                                 spanOf(context, element.name, element.name + element.length));
        return CloseTag;
    }

    if (startsComment(cursor.pos)) {
        const char* end = std::strchr(cursor.pos, '>');
        if (!end) {
            reportAt(context, Msg::CommentNotTerminated, element.start, {});
            return ParseError;
        }
        if (ParseListener* listener = listenerOf<kListen>(context))
            listener->comment(spanOf(context, element.start, end + 1),
                              std::string_view(cursor.pos + 3, static_cast<std::size_t>(end - (cursor.pos + 3))));
        cursor.pos = end + 1;
        noteEarlyCommentEnd(context.parser(), end);
        return ChunkDone;
    }

    // The name is looked up as it is read; only an unknown one is scanned
    // again, for the report.
    element.name = cursor.pos;
    ChunkDef* def = context.vocabulary().lookupAt(element.name);
    if (!def) {
        element.length = cursor.scanName();
        reportUnknownChunk(context, element.name, element.length);
        return ParseError;
    }
    element.length = static_cast<std::uint32_t>(def->name.size());
    cursor.pos += element.length;
    ParseListener* listener = listenerOf<kListen>(context);
    if (listener)
        listener->elementOpened(spanOf(context, element.start, cursor.pos), spanOf(context, element.name, cursor.pos),
                                *def);
    if (element.name[0] == '!') {
        const int result = def->handleDirective(cursor, context);
        // A directive reads its parameters; a name that only a module gave
        // reads nothing (the default handler).
        if (result == ChunkDone && cursor.pos == element.name + element.length)
            context.parser().lastBangChunk = {element.name, element.length, cursor.pos};
        if (listener && result == ChunkDone) listener->elementClosed(spanOf(context, element.start, cursor.pos), *def);
        return result;
    }

    if (isModuleChunkId(def->id))
        context.parser().moduleChunks.push_back({context.outputOffset(), element.start});
    context.output().beginChunk(def->id);
    if (readParams<kListen>(context, cursor, *def, element.lastValue) == ParseError) return ParseError;
    return readChunkEnd<kListen>(context, cursor, *def, element);
}

// The text ended among the children of the open chunks. The chunk most
// likely meant to end with "/>" is the one that a closing tag of another
// name closed, if any; else the innermost.
void reportUnclosed(CompilerContext& context, const char* end) {
    const bool mismatch = context.parser().mismatchedCloseTag != nullptr;
    const OpenChunk& chunk = mismatch ? context.parser().mismatchedChunk : context.parser().openChunks.back();
    const std::string name = shownName(chunk.name, chunk.length);
    std::string closedBy;
    if (mismatch) {
        const char* tag = context.parser().mismatchedCloseTag;
        const char* tagEnd = std::strchr(tag, '>');
        const std::size_t length = tagEnd ? static_cast<std::size_t>(tagEnd + 1 - tag) : 2;
        closedBy = "the closing tag '" + shownName(tag, static_cast<std::uint32_t>(length)) +
                   "' here closed '" + name + "'";
    }
    reportAt(context, Msg::ChunkNotClosed, chunk.headEnd, {name},
             {{nullptr, "if '" + name + "' has no children, end it with '/>' instead of '>'"},
              {context.parser().mismatchedCloseTag, closedBy},
              {end, "the text ends here"}});
}

// A closing tag that names another chunk than the one it closes: the name is
// not read, so the chunks after it may land in a parent the author did not
// mean. A warning at the tag's name, an error under --strict (then false).
bool warnCloseTagName(CompilerContext& context, SourceCursor& cursor, const OpenChunk& chunk,
                      const ElementRead& tag) {
    const CompileOptions& options = context.options();
    if (!options.strict && !(options.warnings && options.sink)) return true;
    const std::string closed = shownName(chunk.name, chunk.length);
    std::string message = "the closing tag '</" + shownName(tag.name, tag.length) + ">' closes '" + closed +
                          "', not a chunk of that name";
    if (options.strict) message = formatMessage(messageText(Msg::StrictWarning).human, {message});
    Diagnostic d = context.diagnosticAt(options.strict ? Severity::Error : Severity::Warning, tag.name,
                                        std::move(message), tag.name + tag.length);
    d.code = "VST-W0010";
    context.addNote(d, chunk.name, "'" + closed + "', the chunk it closes, begins here");
    if (!options.strict) {
        context.report(std::move(d));
        return true;
    }
    cursor.pos = tag.name;  // the standard-output line names the tag's line
    context.reportError(messageText(Msg::CloseTagEndExpected).line, std::move(d));
    return false;
}

// Tells the listener that `chunk` ended at `end`, behind its closing tag.
// The chunk's '<' and definition are found again from its name, so that an
// open chunk's record holds nothing for listeners.
void listenClosed(CompilerContext& context, const OpenChunk& chunk, const char* end) {
    const char* start = chunk.name;
    while (start > context.parser().textStart && *start != '<') --start;
    if (const ChunkDef* def = context.vocabulary().lookupAt(chunk.name))
        context.options().listener->elementClosed(spanOf(context, start, end), *def);
}

// What CompilerContext::parseElements reads (see there), for a compilation
// with a listener or without.
template <bool kListen>
int readElements(CompilerContext& context, SourceCursor& source, const char* stop) {
    // openChunks holds the chunks whose closing tag has not been read yet,
    // outermost first; those opened before this call stay open when it
    // stops.
    ParseState& parse = context.parser();
    std::vector<OpenChunk>& openChunks = parse.openChunks;
    const char*& mismatchedCloseTag = parse.mismatchedCloseTag;
    const std::size_t maxChunkDepth = parse.maxChunkDepth;
    bool& topLevelBegun = parse.topLevelBegun;
    if (openChunks.empty()) mismatchedCloseTag = nullptr;
    topLevelBegun = false;
    for (;;) {
        if (stop) {
            const char* next = source.pos;
            while (isWhitespace(*next)) ++next;
            if (next >= stop) return *next ? ChunkDone : EndOfText;
        }
        ElementRead element;
        const int result = readElement<kListen>(context, source, element);
        if (result == ParseError) return ParseError;
        if (result == ChunkDone && element.name && element.name[0] == '!' &&
            sameName("!loadsyntax", 11, element.name, element.length))
            parse.loadsRead.push_back(element.start);
        if (element.opened) {
            if (openChunks.size() >= maxChunkDepth) {
                reportAt(context, Msg::NestedTooDeeply, element.start, {std::to_string(maxChunkDepth)});
                return ParseError;
            }
            openChunks.push_back(OpenChunk{element.name, element.length, source.pos - 1});
            continue;
        }
        if (openChunks.empty()) {
            if (result == CloseTag) {
                Diagnostic d = context.diagnosticAt(
                    Severity::Error, element.start,
                    formatMessage(messageText(Msg::CloseTagWithoutChunk).human,
                                  {"'</" + shownName(element.name, element.length) + ">'"}),
                    source.pos);
                d.code = messageText(Msg::CloseTagWithoutChunk).code;
                context.report(std::move(d));
            }
            if (!stop || result != ChunkDone) return result;  // the element itself, read completely
            // The next top-level element begins afresh.
            mismatchedCloseTag = nullptr;
            topLevelBegun = true;
            continue;
        }
        // A child of the innermost open chunk.
        if (result == EndOfText) {
            reportUnclosed(context, source.pos);
            return ParseError;
        }
        if (result == CloseTag) {
            const OpenChunk& chunk = openChunks.back();
            if (element.length > 0 && !sameName(chunk.name, chunk.length, element.name, element.length)) {
                if (!mismatchedCloseTag) {
                    mismatchedCloseTag = element.start;
                    parse.mismatchedChunk = chunk;
                }
                if (!warnCloseTagName(context, source, chunk, element)) return ParseError;
            }
            context.output().endChunk();
            if (listenerOf<kListen>(context)) listenClosed(context, chunk, source.pos);
            openChunks.pop_back();
            if (openChunks.empty()) {
                if (!stop) return ChunkDone;
                mismatchedCloseTag = nullptr;
                topLevelBegun = true;
            }
        }
        // Anything else: the next child follows.
    }
}

}  // namespace

int CompilerContext::parseChunk(SourceCursor& source) {
    parse_.openChunks.clear();
    return parseElements(source, nullptr);
}

int CompilerContext::parseElements(SourceCursor& source, const char* stop) {
    return options_.listener ? readElements<true>(*this, source, stop) : readElements<false>(*this, source, stop);
}

}  // namespace vst
