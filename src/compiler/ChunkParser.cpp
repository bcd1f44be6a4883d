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
#include "text/TextSkip.h"
#include "vocabulary/ModuleChunks.h"

// The paths taken only on an error stay out of the reading loop, so that it
// keeps its registers for the text.
#if defined(__GNUC__)
#define VST_COLD __attribute__((cold, noinline))
#elif defined(_MSC_VER)
#define VST_COLD __declspec(noinline)
#else
#define VST_COLD
#endif

namespace vst {

namespace {

// The listener of a parser that listens; none, known at compile time, for
// one that does not. Nothing is told of what stands among the children of a
// chunk whose head failed.
template <bool kListen>
ParseListener* listenerOf(CompilerContext& context) {
    return kListen && !context.parser().quiet() ? context.options().listener : nullptr;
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
    // How far it was read when it failed (set only then): what the parser
    // resumes from after the error.
    enum class Kind : std::uint8_t {
        None,       // nothing yet
        Text,       // something other than '<' where an element is due
        Closing,    // a closing tag
        Comment,    // a comment
        Unknown,    // a name that the vocabulary does not know
        Directive,  // a name beginning with '!' that it knows
        Chunk       // a chunk, begun in the output
    };
    Kind kind = Kind::None;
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
VST_COLD void reportUnknownChunk(CompilerContext& context, const char* name, std::uint32_t length) {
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

// The head of `def`'s chunk goes on where it should have ended, at `valueEnd`
// behind its last value: more values than the chunk takes.
VST_COLD void reportTooManyParams(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def,
                         const ElementRead& element, const char* valueEnd) {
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
    reportTooManyParams(context, cursor, def, element, valueEnd);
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

// The notes of "chunk start expected" at `start`: what the text there most
// likely is.
VST_COLD std::vector<Note> elementStartNotes(CompilerContext& context, const char* start) {
    // Right behind a '!' name that a module defined, which reads nothing
    // after it: its parameters stand here.
    const auto& bang = context.parser().lastBangChunk;
    const bool behind =
        bang.end && bang.end <= start && std::all_of(bang.end, start, [](char c) { return isWhitespace(c); });
    // Right behind the '>' that ended the innermost open head.
    const bool afterHead = !context.parser().openChunks.empty() &&
                           context.parser().openChunks.back().headEnd + 1 == start;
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
}

// closetag -> '/' name ws '>'    (after '<' ws '/')
// A closing tag closes the innermost open chunk whatever it names.
template <bool kListen>
int readCloseTag(CompilerContext& context, SourceCursor& cursor, ElementRead& element) {
    element.name = cursor.pos;
    element.length = cursor.scanName();
    cursor.skipWhitespace();
    if (!checkNext(context, cursor, '>', Msg::CloseTagEndExpected)) {
        element.kind = ElementRead::Kind::Closing;
        return ParseError;
    }
    if (ParseListener* listener = listenerOf<kListen>(context))
        listener->closingTag(spanOf(context, element.start, cursor.pos),
                             spanOf(context, element.name, element.name + element.length));
    return CloseTag;
}

// comment -> '!--' {any but '>'} '>'    (after '<' ws)
template <bool kListen>
int readComment(CompilerContext& context, SourceCursor& cursor, ElementRead& element) {
    const char* end = std::strchr(cursor.pos, '>');
    if (!end) {
        element.kind = ElementRead::Kind::Comment;
        reportAt(context, Msg::CommentNotTerminated, element.start, {});
        return ParseError;
    }
    noteEarlyCommentEnd(context.parser(), end);
    if (ParseListener* listener = listenerOf<kListen>(context))
        listener->comment(spanOf(context, element.start, end + 1),
                          std::string_view(cursor.pos + 3, static_cast<std::size_t>(end - (cursor.pos + 3))));
    cursor.pos = end + 1;
    return ChunkDone;
}

// directive -> '!' name {what the directive reads}    (after the name)
template <bool kListen>
int readDirective(CompilerContext& context, SourceCursor& cursor, ChunkDef& def, ElementRead& element) {
    const int result = def.handleDirective(cursor, context);
    if (result == ParseError) element.kind = ElementRead::Kind::Directive;
    // A directive reads its parameters; a name that only a module gave
    // reads nothing (the default handler).
    if (result == ChunkDone && cursor.pos == element.name + element.length)
        context.parser().lastBangChunk = {element.name, element.length, cursor.pos};
    if (ParseListener* listener = listenerOf<kListen>(context); listener && result == ChunkDone)
        listener->elementClosed(spanOf(context, element.start, cursor.pos), def);
    return result;
}

// chunk -> name params ws chunkend    (after the name)
template <bool kListen>
int readChunk(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def, ElementRead& element) {
    if (isModuleChunkId(def.id))
        context.parser().moduleChunks.push_back({context.outputOffset(), element.start});
    context.output().beginChunk(def.id);
    if (readParams<kListen>(context, cursor, def, element.lastValue) == ParseError ||
        readChunkEnd<kListen>(context, cursor, def, element) == ParseError) {
        element.kind = ElementRead::Kind::Chunk;  // begun in the output
        return ParseError;
    }
    return ChunkDone;
}

// named -> directive | chunk    (after '<' ws)
// The name is looked up as it is read; only an unknown one is scanned
// again, for the report.
template <bool kListen>
int readNamed(CompilerContext& context, SourceCursor& cursor, ElementRead& element) {
    element.name = cursor.pos;
    ChunkDef* def = context.vocabulary().lookupAt(element.name);
    if (!def) {
        element.kind = ElementRead::Kind::Unknown;
        element.length = cursor.scanName();
        reportUnknownChunk(context, element.name, element.length);
        return ParseError;
    }
    element.length = static_cast<std::uint32_t>(def->name.size());
    cursor.pos += element.length;
    if (ParseListener* listener = listenerOf<kListen>(context))
        listener->elementOpened(spanOf(context, element.start, cursor.pos), spanOf(context, element.name, cursor.pos),
                                *def);
    if (element.name[0] == '!') return readDirective<kListen>(context, cursor, *def, element);
    return readChunk<kListen>(context, cursor, *def, element);
}

// element -> '<' ws ( closetag | comment | named )
// Reads one element up to the end of its head: a whole chunk without
// children, a comment, a closing tag, a directive, or the head of a chunk
// with children, which is left open (element.opened is then true).
template <bool kListen>
int readElement(CompilerContext& context, SourceCursor& cursor, ElementRead& element) {
    element = ElementRead();
    cursor.skipWhitespace();
    if (cursor.atEnd()) return EndOfText;
    element.start = cursor.pos;
    if (!checkNext(context, cursor, '<', Msg::ChunkStartExpected, {},
                   [&] { return elementStartNotes(context, element.start); })) {
        element.kind = ElementRead::Kind::Text;
        return ParseError;
    }
    cursor.skipWhitespace();
    if (cursor.atEnd()) {
        reportAt(context, Msg::TextEndsAfterLess, element.start, {});
        return ParseError;
    }
    if (cursor.testNext('/')) return readCloseTag<kListen>(context, cursor, element);
    if (startsComment(cursor.pos)) return readComment<kListen>(context, cursor, element);
    return readNamed<kListen>(context, cursor, element);
}

// The text ended among the children of the open chunks. The chunk most
// likely meant to end with "/>" is the one that a closing tag of another
// name closed, if any; else the innermost.
VST_COLD void reportUnclosed(CompilerContext& context, const char* end) {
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
VST_COLD bool warnCloseTagName(CompilerContext& context, const OpenChunk& chunk, const ElementRead& tag) {
    // The standard-output line under --strict names the tag's line; the
    // names are shown only when the warning is made.
    return context.warnOrFail(
        "VST-W0010", tag.name, tag.name + tag.length, messageText(Msg::CloseTagEndExpected).line, tag.name,
        [&] {
            return "the closing tag '</" + shownName(tag.name, tag.length) + ">' closes '" +
                   shownName(chunk.name, chunk.length) + "', not a chunk of that name";
        },
        [&](Diagnostic& d) {
            context.addNote(d, chunk.name,
                            "'" + shownName(chunk.name, chunk.length) + "', the chunk it closes, begins here");
        });
}

// Tells the listener that `chunk` ended at `end`, behind its closing tag.
// The chunk's '<' and definition are found again from its name, so that an
// open chunk's record holds nothing for listeners.
const char* chunkStart(CompilerContext& context, const OpenChunk& chunk) {
    const char* start = chunk.name;
    while (start > context.parser().textStart && *start != '<') --start;
    return start;
}

void listenClosed(CompilerContext& context, const OpenChunk& chunk, const char* end) {
    if (const ChunkDef* def = context.vocabulary().lookupAt(chunk.name))
        context.options().listener->elementClosed(spanOf(context, chunkStart(context, chunk), end), *def);
}

// Ends the innermost open chunk in the output and forgets it; leaving a
// chunk whose head failed ends the quiet of its children when it was the
// outermost such chunk.
void popChunk(ParseState& parse, IWriteStream& output) {
    output.endChunk();
    const bool failed = parse.openChunks.back().failed;
    parse.openChunks.pop_back();
    if (failed && parse.openChunks.size() == parse.quietFrom) parse.quietFrom = ParseState::kNotQuiet;
}

// The head of `element`, which failed, most likely opened a chunk (whose
// head ended at `headEnd`): its children follow, read quietly. False when
// that nests too deeply.
bool openFailed(ParseState& parse, const ElementRead& element, const char* headEnd) {
    if (parse.openChunks.size() >= parse.maxChunkDepth) return false;
    if (parse.quietFrom == ParseState::kNotQuiet) parse.quietFrom = parse.openChunks.size();
    parse.openChunks.push_back(OpenChunk{element.name, element.length, true, headEnd});
    return true;
}

// Among the children of a chunk whose head failed, a closing tag that names
// the chunk around it closes that one too: the failed head most likely meant
// no children.
void closeFailedAround(ParseState& parse, IWriteStream& output, const ElementRead& tag) {
    std::vector<OpenChunk>& open = parse.openChunks;
    while (open.back().failed && open.size() > 1 && tag.length > 0 &&
           !sameName(open.back().name, open.back().length, tag.name, tag.length) &&
           sameName(open[open.size() - 2].name, open[open.size() - 2].length, tag.name, tag.length))
        popChunk(parse, output);
}

// The closing tag `tag` closes the innermost open chunk. False when --strict
// refuses the name it gives (reported) and there is no recovery.
template <bool kListen>
bool closeChunk(CompilerContext& context, SourceCursor& source, const ElementRead& tag) {
    ParseState& parse = context.parser();
    if (parse.openChunks.back().failed) closeFailedAround(parse, context.output(), tag);
    const OpenChunk& chunk = parse.openChunks.back();
    if (!chunk.failed && tag.length > 0 && !sameName(chunk.name, chunk.length, tag.name, tag.length)) {
        if (!parse.mismatchedCloseTag) {
            parse.mismatchedCloseTag = tag.start;
            parse.mismatchedChunk = chunk;
        }
        if (!warnCloseTagName(context, chunk, tag)) {
            if (!parse.recover) return false;
            parse.resumed = true;
        }
    }
    if (chunk.failed) {
        popChunk(parse, context.output());
        return true;
    }
    context.output().endChunk();
    if (listenerOf<kListen>(context)) listenClosed(context, chunk, source.pos);
    parse.openChunks.pop_back();
    return true;
}

// Text stood from `start` to `end` where an element was due. Right behind
// the '>' of the innermost open head it most likely belongs to that head (a
// value holding '>' that was not quoted): when it ends in "/>", the chunk
// ends there; otherwise its children are read quietly.
void resumeAfterText(ParseState& parse, IWriteStream& output, const char* start, const char* end) {
    if (parse.openChunks.empty() || parse.openChunks.back().headEnd + 1 != start) return;
    const char* last = end;
    while (last > start && isWhitespace(last[-1])) --last;
    if (last - start >= 2 && last[-1] == '>' && last[-2] == '/') {
        popChunk(parse, output);
        return;
    }
    parse.openChunks.back().failed = true;
    if (parse.quietFrom == ParseState::kNotQuiet) parse.quietFrom = parse.openChunks.size() - 1;
}

// Where reading goes on behind the head of `element`, a chunk or directive
// that failed in its head or whose name is unknown: the head is stepped over
// as the structural pass reads one. A chunk whose head ends in '>' or never
// ends most likely has children: it is opened, and its children read
// quietly. Null when the text ends inside the head.
const char* resumeAfterHead(CompilerContext& context, const ElementRead& element) {
    const bool directive = element.name[0] == '!';  // directives have no children
    const char* p = element.name + element.length;
    const HeadEnd end = skipHead(p, directive);
    if (end == HeadEnd::Unsure) {
        if (*p == '\0') return nullptr;
        p = skipToElement(p);
        if (!p) return nullptr;
    }
    if (end == HeadEnd::Complete || directive) {
        if (element.kind == ElementRead::Kind::Chunk) context.output().endChunk();
        return p;
    }
    // An unknown name gets a chunk in the output as well, so that every
    // chunk closed was opened; nothing is kept of the output after an error.
    if (element.kind == ElementRead::Kind::Unknown) context.output().beginChunk(0);
    if (!openFailed(context.parser(), element, p - 1)) return nullptr;
    return p;
}

// Where reading goes on after `element` failed (reported): the cursor at the
// next element that can be trusted, the chunk opened if the failed head
// most likely opened one; nothing in its children is reported. False when
// nothing after the error can be trusted: recovery is off, the text ended
// there, a quote or brace never closes, or a module did not load (the
// vocabulary after it is unknown).
VST_COLD bool resumeAfter(CompilerContext& context, SourceCursor& cursor, const ElementRead& element) {
    using Kind = ElementRead::Kind;
    ParseState& parse = context.parser();
    if (!parse.recover || cursor.atEnd()) return false;
    const char* at = nullptr;
    switch (element.kind) {
        case Kind::None:
        case Kind::Comment:
            return false;
        case Kind::Text:
            at = skipToElement(cursor.pos);
            if (at) resumeAfterText(parse, context.output(), element.start, at);
            break;
        case Kind::Closing:
            // It was meant to close the innermost chunk, and does.
            if (!parse.openChunks.empty()) popChunk(parse, context.output());
            at = skipToElement(cursor.pos);
            break;
        case Kind::Directive:
            if (sameName("!loadsyntax", 11, element.name, element.length)) return false;
            [[fallthrough]];
        case Kind::Unknown:
        case Kind::Chunk:
            at = resumeAfterHead(context, element);
            break;
    }
    if (!at) return false;
    cursor.pos = at;
    parse.resumed = true;
    return true;
}

// resumeAfter, and then the listener told of the element whose events the
// error ended: the failed element itself, or for text right behind the
// innermost head, that chunk.
template <bool kListen>
bool resumeTold(CompilerContext& context, SourceCursor& source, const ElementRead& element) {
    using Kind = ElementRead::Kind;
    ParseListener* listener = listenerOf<kListen>(context);  // as the element was read
    const std::vector<OpenChunk>& open = context.parser().openChunks;
    const char* failed = nullptr;
    if (element.kind == Kind::Chunk || element.kind == Kind::Directive)
        failed = element.start;
    else if (listener && element.kind == Kind::Text && !open.empty() && open.back().headEnd + 1 == element.start)
        failed = chunkStart(context, open.back());
    if (!resumeAfter(context, source, element)) return false;
    if (listener && failed) listener->elementFailed(spanOf(context, failed, source.pos));
    return true;
}

// The result of reading that stops with `result`: a failure once any element
// failed.
int settled(const ParseState& parse, int result) { return parse.resumed ? ParseError : result; }

// A closing tag with no open chunk: reported without a standard-output line.
VST_COLD void reportStrayCloseTag(CompilerContext& context, const SourceCursor& source, const ElementRead& tag) {
    Diagnostic d = context.diagnosticAt(Severity::Error, tag.start,
                                        formatMessage(messageText(Msg::CloseTagWithoutChunk).human,
                                                      {"'</" + shownName(tag.name, tag.length) + ">'"}),
                                        source.pos);
    d.code = messageText(Msg::CloseTagWithoutChunk).code;
    context.report(std::move(d));
}

// What CompilerContext::parseElements reads (see there), for a compilation
// with a listener or without. With recovery, reading goes on after an error
// to the end of the text, and the result is ParseError.
template <bool kListen>
int readElements(CompilerContext& context, SourceCursor& source, const char* stop) {
    // openChunks holds the chunks whose closing tag has not been read yet,
    // outermost first; those opened before this call stay open when it
    // stops.
    ParseState& parse = context.parser();
    if (parse.openChunks.empty()) parse.mismatchedCloseTag = nullptr;
    parse.topLevelBegun = false;
    for (;;) {
        if (stop) {
            const char* next = source.pos;
            while (isWhitespace(*next)) ++next;
            if (next >= stop) return settled(parse, *next ? ChunkDone : EndOfText);
        }
        ElementRead element;
        const int result = readElement<kListen>(context, source, element);
        if (result == ParseError) {
            if (!resumeTold<kListen>(context, source, element)) return ParseError;
            continue;
        }
        if (result == ChunkDone && element.name && element.name[0] == '!' &&
            sameName("!loadsyntax", 11, element.name, element.length))
            parse.loadsRead.push_back(element.start);
        if (element.opened) {
            if (parse.openChunks.size() >= parse.maxChunkDepth) {
                reportAt(context, Msg::NestedTooDeeply, element.start, {std::to_string(parse.maxChunkDepth)});
                return ParseError;
            }
            parse.openChunks.push_back(OpenChunk{element.name, element.length, false, source.pos - 1});
            continue;
        }
        if (parse.openChunks.empty()) {
            if (result == CloseTag) {
                reportStrayCloseTag(context, source, element);
                if (!parse.recover) return CloseTag;
                parse.resumed = true;
                continue;
            }
            if (result == EndOfText) return settled(parse, EndOfText);
            if (!stop && !parse.resumed) return ChunkDone;  // the element itself, read completely
            // The next top-level element begins afresh.
            parse.mismatchedCloseTag = nullptr;
            parse.topLevelBegun = true;
            continue;
        }
        // A child of the innermost open chunk.
        if (result == EndOfText) {
            reportUnclosed(context, source.pos);
            return ParseError;
        }
        if (result != CloseTag) continue;  // the next child follows
        if (!closeChunk<kListen>(context, source, element)) return ParseError;
        if (parse.openChunks.empty()) {
            if (!stop && !parse.resumed) return ChunkDone;
            parse.mismatchedCloseTag = nullptr;
            parse.topLevelBegun = true;
        }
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
