// One compilation: its vocabulary, the run over the text, and how places
// and problems are reported.
#include "compiler/CompilerContext.h"

#include <algorithm>
#include <cstring>

#include "classes/ClassRegistry.h"
#include "compiler/LoadSyntaxDirective.h"
#include "compiler/Messages.h"
#include "compiler/ParseListener.h"
#include "compiler/RawDirective.h"
#include "objects/TBWriteStream.h"
#include "platform/Platform.h"

namespace vst {

namespace {

// Lines longer than this are not copied into a diagnostic for the caret.
constexpr std::size_t kMaxShownLine = 1000;

// The text of a standard-output message as a sentence: without the blanks
// around it.
std::string trimmed(const char* message) {
    if (!message) return std::string();
    const char* begin = message;
    while (*begin == ' ') ++begin;
    const char* end = begin + std::strlen(begin);
    while (end > begin && end[-1] == ' ') --end;
    return std::string(begin, end);
}

TBWriteStream* newStream() {
    auto* stream = new TBWriteStream();
    stream->AddRef();
    stream->setFlags(0);
    return stream;
}

// The room that the output of a text of `length` bytes starts with: texts
// seldom compile to more bytes than they have, so the block seldom grows
// (it is trimmed when it is handed out); a long text grows it as it goes.
std::uint32_t expectedOutput(std::size_t length) {
    constexpr std::size_t kMostExpected = std::size_t{1} << 20;
    const std::size_t expected = kChunkHeaderSize + length;
    return static_cast<std::uint32_t>(expected < kMostExpected ? expected : kMostExpected);
}

void releaseStream(IWriteStream*& stream) {
    if (stream) stream->Release();
    stream = nullptr;
}

}  // namespace

CompilerContext::CompilerContext() : CompilerContext(CompileOptions()) {}

CompilerContext::CompilerContext(CompileOptions options)
    : options_(std::move(options)), vocabulary_(options_.vocabulary) {
    if (!options_.vocabulary) addBuiltIns(vocabulary_);
    parse_.recover = options_.recover;
}

CompilerContext::~CompilerContext() {
    // The loader refers to the vocabulary, so it goes first.
    loader_.reset();
    releaseStream(output_);
    releaseStream(scratch_);
    platform::fixedFree(outputBuffer_);
    outputBuffer_ = nullptr;
}

void CompilerContext::addBuiltIns(VocabularyLayer& layer) {
    layer.addBuiltIns();
    // Every definition is complete before it is inserted.
    auto* loadSyntax = new LoadSyntaxDirective();
    loadSyntax->addParam(new ChunkParam("file", layer.findClass("str")));
    layer.addDefinition(loadSyntax);
    layer.addDefinition(new RawDirective());
}

IWriteStream& CompilerContext::scratch() {
    if (!scratch_) scratch_ = newStream();
    return *scratch_;
}

SyntaxModuleLoader& CompilerContext::loader() {
    if (!loader_) {
        loader_ = std::make_unique<SyntaxModuleLoader>(vocabulary_, options_.searchDirs);
        loader_->setSearchCurrentDirectory(options_.searchCurrentDirectory);
    }
    return *loader_;
}

const std::vector<std::string>& CompilerContext::loadedFiles() const {
    static const std::vector<std::string> kNone;
    return loader_ ? loader_->loadedFiles() : kNone;
}

std::uint8_t* CompilerContext::takeOutput() {
    std::uint8_t* block = outputBuffer_;
    outputBuffer_ = nullptr;
    return block;
}

bool CompilerContext::loadModule(const std::string& name, const ModuleLocation& where, const std::uint8_t* data,
                                 std::int32_t length) {
    SyntaxModuleLoader& modules = loader();
    modules.setSearchDirs(options_.searchDirs);
    return modules.loadModule(name, where, data, length, *this);
}

bool CompilerContext::loadModuleBytes(const std::uint8_t* data, std::int32_t length) {
    return loader().loadBytes(data, length, *this);
}

void CompilerContext::loadProblem(const std::string& line, Diagnostic diagnostic) {
    // The directive that loads the module ends just before the cursor.
    const SourceCursor& cursor = parse_.cursor;
    if (parse_.textStart && cursor.pos > parse_.textStart)
        addNote(diagnostic, cursor.pos - 1, "in the module loaded here");
    reportError(line.c_str(), std::move(diagnostic));
}

int CompilerContext::compile(const char* text, std::size_t length, const std::uint8_t** outStart,
                             std::uint32_t* outLength) {
    if (!text || output_) return 0;
    const void* nul = std::memchr(text, '\0', length);
    if (!nul) {
        expectedOutput_ = expectedOutput(length);
        return compile(text, outStart, outLength);
    }
    // A NUL byte would end the text early and drop the rest of it unread.
    const char* at = static_cast<const char*>(nul);
    parse_.textStart = text;
    parse_.textOrigin = text;
    locatedAt_ = nullptr;
    parse_.cursor.pos = at;
    Diagnostic d = diagnosticAt(Severity::Error, at,
                                formatMessage(messageText(Msg::NulByte).human,
                                              {std::to_string(at - text)}));
    d.sourceLine.clear();  // binary bytes make no line worth showing
    d.code = messageText(Msg::NulByte).code;
    reportError(messageText(Msg::NulByte).line, std::move(d));
    return 0;
}

bool CompilerContext::begin(const char* text, IWriteStream* stream) {
    // A context serves one compilation; a second call, or a missing text,
    // compiles nothing.
    if (!text || output_) return false;
    parse_.textOrigin = text;
    // A UTF-8 byte order mark is no part of the text.
    if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0) text += 3;
    parse_.textStart = text;
    locatedAt_ = nullptr;
    SourceCursor& cursor = parse_.cursor;
    cursor.pos = text;
    cursor.valueDepth = 0;
    cursor.reporter = this;
    cursor.classes = &vocabulary_.classes();
    cursor.marks = options_.listener ? this : nullptr;

    if (stream) {
        stream->AddRef();
        output_ = stream;
        // The offsets of the chunks written, for the vocabulary check, are
        // the writer's; a stream of another kind gives none.
        outputWriter_ = dynamic_cast<const ChunkWriter*>(output_);
    } else {
        TBWriteStream* own = newStream();
        if (expectedOutput_) own->expectTree(expectedOutput_);
        output_ = own;
        outputWriter_ = own;
    }
    output_->start(kRootChunkId);
    return true;
}

int CompilerContext::compile(const char* text, const std::uint8_t** outStart,
                             std::uint32_t* outLength) {
    if (!begin(text)) return 0;
    int result;
    do {
        result = parseChunk(parse_.cursor);
    } while (result == ChunkDone);
    // A ParseError has been reported where it was found; a closing tag with
    // no open chunk fails without a message.
    if (result != EndOfText) return 0;
    return finishOutput(outStart, outLength);
}

int CompilerContext::finishOutput(const std::uint8_t** outStart, std::uint32_t* outLength) {
    std::uint32_t length = 0;
    std::uint8_t* block = output_->finish(&length);
    if (!block || length < kChunkHeaderSize) {
        // Every chunk is closed here, so the stream refused the tree because
        // a chunk outgrew the 32-bit size field (or memory ran out).
        platform::fixedFree(block);
        Diagnostic d = diagnosticAt(Severity::Error, nullptr, messageText(Msg::OutputTooLarge).human);
        d.code = messageText(Msg::OutputTooLarge).code;
        reportError(messageText(Msg::OutputTooLarge).line, std::move(d));
        return 0;
    }
    if (outputWriter_ && !parse_.moduleChunks.empty() && !checkVocabulary(block + kChunkHeaderSize, length - kChunkHeaderSize)) {
        platform::fixedFree(block);
        return 0;
    }
    outputBuffer_ = block;
    if (outStart) *outStart = block + kChunkHeaderSize;
    if (outLength) *outLength = length - kChunkHeaderSize;
    return 1;
}

namespace {

// The characters that begin in [begin, end): the bytes that are not UTF-8
// continuation bytes.
std::uint32_t charactersBetween(const char* begin, const char* end) {
    std::uint32_t count = 0;
    for (const char* p = begin; p < end; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

void CompilerContext::seedPlace(const char* at, std::uint32_t line, const char* lineStart) {
    locatedAt_ = at;
    locatedLine_ = line;
    locatedLineStart_ = lineStart;
    locatedCharacter_ = charactersBetween(lineStart, at) + 1;
    lineStarts_.assign(1, lineStart);
    firstLocatedLine_ = line;
}

void CompilerContext::locate(const char* at, std::uint32_t& line, const char*& lineStart,
                             std::uint32_t& character) {
    // Reports come mostly in the order of the text, so each scan goes on
    // from the furthest place found: all of them together read the text once.
    // A place behind it is found among the line starts passed on the way.
    if (locatedAt_ && at < locatedAt_) {
        if (at >= lineStarts_.front()) {
            const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), at);
            const std::size_t index = static_cast<std::size_t>(next - lineStarts_.begin()) - 1;
            line = firstLocatedLine_ + static_cast<std::uint32_t>(index);
            lineStart = lineStarts_[index];
        } else {
            // Before where this compilation began to look (a range compiled
            // on its own thread starts part way): from the top.
            line = 1;
            lineStart = parse_.textStart;
            for (const char* p = parse_.textStart; p < at && *p; ++p)
                if (*p == '\n') {
                    ++line;
                    lineStart = p + 1;
                }
        }
        character = charactersBetween(lineStart, at) + 1;
        return;
    }
    const char* p = parse_.textStart;
    line = 1;
    lineStart = parse_.textStart;
    character = 1;
    if (locatedAt_) {
        p = locatedAt_;
        line = locatedLine_;
        lineStart = locatedLineStart_;
        character = locatedCharacter_;
    } else {
        lineStarts_.assign(1, parse_.textStart);
        firstLocatedLine_ = 1;
    }
    for (; p < at && *p; ++p) {
        if (*p == '\n') {
            ++line;
            lineStart = p + 1;
            lineStarts_.push_back(lineStart);
            character = 1;
        } else if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
            ++character;  // a byte that begins a character
        }
    }
    locatedAt_ = p;
    locatedLine_ = line;
    locatedLineStart_ = lineStart;
    locatedCharacter_ = character;
}

SourcePlace CompilerContext::placeAt(const char* at) {
    SourcePlace place;
    place.file = options_.sourceName;
    if (!parse_.textStart || !at || at < parse_.textStart) return place;
    const char* lineStart = nullptr;
    locate(at, place.line, lineStart, place.character);
    place.column = static_cast<std::uint32_t>(at - lineStart) + 1;
    return place;
}

SourcePlace CompilerContext::rangeAt(const char* at, const char* end) {
    SourcePlace place = placeAt(at);
    if (place.line == 0 || !end || end <= at) return place;
    SourcePlace last = placeAt(end);
    place.endLine = last.line;
    place.endColumn = last.column;
    place.endCharacter = last.character;
    return place;
}

namespace {

// The end of the token at `at`, for a diagnostic's range: a name or a bare
// value up to its delimiter, one character for a delimiter or a '<' or a
// quote, "/>" whole, nothing at a line end or the end of the text.
const char* tokenEnd(const char* at) {
    if (*at == '\0' || *at == '\n' || *at == '\r') return at;
    if (at[0] == '/' && at[1] == '>') return at + 2;
    if (isDelimiter(*at) || *at == '<' || *at == '"') return at + 1;
    const char* end = at;
    while (!isDelimiter(*end)) ++end;
    return end;
}

}  // namespace

Diagnostic CompilerContext::diagnosticAt(Severity severity, const char* at, std::string message,
                                         const char* end) {
    Diagnostic d;
    d.severity = severity;
    d.message = std::move(message);
    d.place = placeAt(at);
    d.sourceLine = lineText(at, d.place);
    if (d.place.line > 0) {
        const char* last = end && end > at ? end : tokenEnd(at);
        if (!end && last > at) {
            // A token stands on one line: its end is counted from its start.
            d.place.endLine = d.place.line;
            d.place.endColumn = d.place.column + static_cast<std::uint32_t>(last - at);
            d.place.endCharacter = d.place.character + charactersBetween(at, last);
        } else if (last > at) {
            d.place = rangeAt(at, last);
        }
    }
    return d;
}

std::string CompilerContext::lineText(const char* at, const SourcePlace& place) const {
    if (place.line == 0) return std::string();
    const char* lineStart = at - (place.column - 1);
    const char* end = lineStart;
    while (*end && *end != '\n' && static_cast<std::size_t>(end - lineStart) <= kMaxShownLine) ++end;
    if (static_cast<std::size_t>(end - lineStart) > kMaxShownLine) return std::string();
    if (end > lineStart && end[-1] == '\r') --end;
    return std::string(lineStart, end);
}

void CompilerContext::addNote(Diagnostic& diagnostic, const char* at, std::string message) {
    DiagnosticNote note;
    if (at) {
        note.place = placeAt(at);
        note.sourceLine = lineText(at, note.place);
    }
    note.message = std::move(message);
    diagnostic.notes.push_back(std::move(note));
}

void CompilerContext::report(Diagnostic diagnostic) { deliver(diagnostic); }

void CompilerContext::deliver(const Diagnostic& diagnostic) {
    // Among the children of a chunk whose head failed, what is found most
    // likely follows from that failure.
    if (parse_.quiet()) return;
    if (options_.sink) options_.sink->report(diagnostic);
    if (options_.listener) options_.listener->diagnostic(diagnostic);
}

bool CompilerContext::warn(const char* code, const char* at, const char* end, std::string message) {
    if (options_.strict) {
        // The warning keeps its code as the error it becomes.
        const bool first = !hasRefusal_;
        refuse(at, formatMessage(messageText(Msg::StrictWarning).human, {message}));
        if (first) refusal_.code = code;
        return false;
    }
    if (options_.warnings && options_.sink) report(warningAt(code, at, end, std::move(message)));
    return true;
}

Diagnostic CompilerContext::warningAt(const char* code, const char* at, const char* end, std::string message) {
    const bool strict = options_.strict;
    Diagnostic d = diagnosticAt(strict ? Severity::Error : Severity::Warning, at,
                                strict ? formatMessage(messageText(Msg::StrictWarning).human, {message})
                                       : std::move(message),
                                end);
    d.code = code;
    return d;
}

bool CompilerContext::settleWarning(Diagnostic diagnostic, const char* strictLine, const char* lineAt) {
    if (!options_.strict) {
        report(std::move(diagnostic));
        return true;
    }
    // The standard-output line names the line of `lineAt`.
    SourceCursor& cursor = parse_.cursor;
    const char* before = cursor.pos;
    if (lineAt) cursor.pos = lineAt;
    reportError(strictLine, std::move(diagnostic));
    cursor.pos = before;
    return false;
}

void CompilerContext::refuse(const char* at, std::string message) {
    // The innermost reason counts: a structure refuses a member's value
    // after the member's class has said why.
    if (hasRefusal_) return;
    refusal_ = diagnosticAt(Severity::Error, at, std::move(message));
    hasRefusal_ = true;
}

bool CompilerContext::takeRefusal(Diagnostic& reason) {
    if (!hasRefusal_) return false;
    reason = std::move(refusal_);
    hasRefusal_ = false;
    return true;
}

void CompilerContext::mark(const char* at) { options_.listener->valueMark(spanIn(parse_.textOrigin, at, at + 1)); }

void CompilerContext::reportError(const char* message) {
    Diagnostic d;
    d.message = trimmed(message);
    reportError(message, std::move(d));
}

void CompilerContext::reportError(const char* message, Diagnostic diagnostic) {
    parse_.errorFlag = 1;
    if (!options_.sink && !options_.listener) return;

    // 1 plus the line feeds from the start of the text up to and including
    // the character at the cursor; never past the text's NUL.
    std::uint32_t line = 1;
    const char* pos = parse_.cursor.pos;
    if (parse_.textStart && pos && pos >= parse_.textStart) {
        const char* lineStart = nullptr;
        std::uint32_t character = 0;
        locate(pos, line, lineStart, character);
        if (*pos == '\n') ++line;
    }
    // The standard-output line is the first error's; those found after
    // reading resumed have none.
    if (message && !parse_.resumed) diagnostic.outputLine = "error:at line:" + std::to_string(line) + ":" + message;

    if (diagnostic.place.empty()) {
        Diagnostic here = diagnosticAt(diagnostic.severity, pos, std::string());
        diagnostic.place = std::move(here.place);
        if (diagnostic.sourceLine.empty()) diagnostic.sourceLine = std::move(here.sourceLine);
    }
    // An error in what a comment's first '>' left outside it, on its line.
    const ParseState::EarlyComment& comment = parse_.earlyComment;
    if (comment.end && pos > comment.end && pos <= comment.meantEnd) {
        addNote(diagnostic, comment.end,
                "the comment ended here: a comment ends at its first '>', so write it without '>' inside");
        parse_.earlyComment = {};
    }
    deliver(diagnostic);
}

}  // namespace vst
