// The compiler object of one compilation: its options, its vocabulary (its
// own, or a layer over a shared one), the parser's state over the text, the
// output and scratch streams and the syntax module loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compiler/CompileOptions.h"
#include "syntax/SyntaxModuleLoader.h"
#include "text/SourceCursor.h"
#include "vocabulary/ParseResult.h"
#include "vocabulary/VocabularyLayer.h"

namespace vst {

class ChunkWriter;
class IWriteStream;

// How deeply chunks may nest in a source. A level costs the same at any
// depth; while open it holds the parser's record of it, the writer's offset
// of its header and at least 6 bytes of output, some 34 bytes in all, so the
// deepest nesting needs about 570 MiB. Beyond it the compilation stops with
// a diagnostic.
constexpr std::size_t kMaxChunkDepth = std::size_t{1} << 24;

// A chunk whose children are being read: its name as written and where its
// head ended (the '>'), for diagnostics about chunks left open.
struct OpenChunk {
    const char* name;
    std::uint32_t length;
    // Its head failed (and was reported): nothing among its children is.
    bool failed;
    const char* headEnd;
};

// What the parser keeps while it reads one text: where the text starts,
// the cursor, whether an error was reported, the chunks open around the
// cursor and what the reports about them need.
struct ParseState {
    const char* textStart = nullptr;
    // The text as the caller gave it, a byte order mark included: the
    // parse listener's offsets count from here.
    const char* textOrigin = nullptr;
    SourceCursor cursor;
    int errorFlag = 0;
    // After an error, reading goes on at the next element it can trust
    // (CompileOptions::recover), and `resumed` is set: what is reported
    // from then on has no standard-output line, and the text fails.
    bool recover = false;
    bool resumed = false;
    // While chunks whose head failed are open, the index in openChunks of
    // the outermost of them; nothing is reported or told to the listener
    // among their children.
    static constexpr std::size_t kNotQuiet = ~std::size_t{0};
    std::size_t quietFrom = kNotQuiet;
    bool quiet() const { return openChunks.size() > quietFrom; }
    // The chunks whose children are being read, outermost first.
    std::vector<OpenChunk> openChunks;
    // The nesting bound of this compilation (tests lower it).
    std::size_t maxChunkDepth = kMaxChunkDepth;
    // The first closing tag whose name differed from the chunk it closed,
    // and that chunk; none while every closing tag matched.
    const char* mismatchedCloseTag = nullptr;
    OpenChunk mismatchedChunk{};
    // The last name beginning with '!' that a module defined and that read
    // nothing after it, for the report of what follows it.
    struct OpenName {
        const char* name = nullptr;
        std::uint32_t length = 0;
        const char* end = nullptr;
    } lastBangChunk;
    // The last comment, if it ended at a '>' without "--" before it while
    // the rest of its line holds "-->": that '>' and the '>' of the "-->",
    // for a note on the first error reported between them.
    struct EarlyComment {
        const char* end = nullptr;
        const char* meantEnd = nullptr;
    } earlyComment;
    // Where the last look for a "-->" stopped: at one, or at the line end.
    const char* commentScanStop = nullptr;
    // Where each !loadsyntax that was read began, in text order.
    std::vector<const char*> loadsRead;
    // A new top-level element began since parseElements was called, which
    // forgot the mismatched closing tag of the one before.
    bool topLevelBegun = false;
    // The chunks that the loader takes (CHUNK_SYNTAX to CALIAS) written so
    // far, in order: the offset of each in the output and the element that
    // wrote it, for the vocabulary check. Empty for a text that writes none.
    struct ModuleChunkAt {
        std::uint32_t offset;
        const char* element;
    };
    std::vector<ModuleChunkAt> moduleChunks;
};

class CompilerContext : public ValueReporter, private LoadReporter, private ValueMarks {
public:
    CompilerContext();
    // options.vocabulary (none: a vocabulary of the context's own, built
    // in) is a vocabulary that the compilation reads and never changes; what
    // the text loads goes into a layer over it.
    explicit CompilerContext(CompileOptions options);
    ~CompilerContext() override;
    CompilerContext(const CompilerContext&) = delete;
    CompilerContext& operator=(const CompilerContext&) = delete;

    // The built-in vocabulary with the directives: what a compilation knows
    // before its text loads anything. Adds to `layer`.
    static void addBuiltIns(VocabularyLayer& layer);

    // Compiles the NUL-terminated text. On success (non-zero) *outStart and
    // *outLength give the top-level chunks, the root header left out; the
    // bytes stay valid as long as the context. A UTF-8 byte order mark at
    // the start is skipped.
    int compile(const char* text, const std::uint8_t** outStart, std::uint32_t* outLength);
    // Compiles the `length` bytes at `text` (text[length] must be NUL). A
    // NUL byte among them fails the compilation with a diagnostic.
    int compile(const char* text, std::size_t length, const std::uint8_t** outStart,
                std::uint32_t* outLength);
    // Reads one element at the cursor; see ParseResult.
    int parseChunk(SourceCursor& cursor);

    // What compiling a part of a text on a thread of its own needs
    // (parallel/): compile() is begin(), parseElements() up to the end and
    // finishOutput().
    // Sets the context up for the NUL-terminated text as compile() does
    // (the byte order mark skipped, the vocabulary built), the cursor at its
    // start, without reading it; `stream` (one reference taken) is the
    // output stream instead of a new one. False for a second call.
    bool begin(const char* text, IWriteStream* stream = nullptr);
    // Reads elements from the cursor, inside the chunks of openChunks,
    // until the next element would begin at or after `stop` (ChunkDone, the
    // cursor before the whitespace in front of it), the text ends
    // (EndOfText) or reading fails (ParseError; CloseTag for a closing tag
    // at the top level). A null stop: until one top-level element is read.
    int parseElements(SourceCursor& source, const char* stop);
    // Takes the output stream's tree as compile()'s result.
    int finishOutput(const std::uint8_t** outStart, std::uint32_t* outLength);
    // Places are counted on from `at`, which stands on line `line`, a line
    // that begins at `lineStart`.
    void seedPlace(const char* at, std::uint32_t line, const char* lineStart);
    // A failure: sets errorFlag and hands the sink the message as a
    // diagnostic at the cursor, with the standard-output line
    // "error:at line:<n>:<message>" (the line of the cursor).
    void reportError(const char* message);
    // The same line for `message` (none when it is null) goes with
    // `diagnostic`; an empty place becomes the cursor's.
    void reportError(const char* message, Diagnostic diagnostic);
    // Hands the diagnostic to the sink as it is (no standard-output line).
    void report(Diagnostic diagnostic);

    // Where `at` (a position in the text) stands: the source's name, line
    // and column. Costs a scan from the last place asked for, or from the
    // start of the text when `at` lies before it.
    SourcePlace placeAt(const char* at);
    // The place of the text [at, end): a range from `at` to `end`.
    SourcePlace rangeAt(const char* at, const char* end);
    // A diagnostic at `at`, with the text of its line for the caret; its
    // range is the token that stands there (one character for a delimiter,
    // nothing at a line end or the end of the text), or [at, end) when an
    // end is given.
    Diagnostic diagnosticAt(Severity severity, const char* at, std::string message, const char* end = nullptr);
    // Adds a note at `at` (none: a note about the whole diagnostic).
    void addNote(Diagnostic& diagnostic, const char* at, std::string message);

    // What the value classes tell (ValueReporter). A warning is wanted
    // when a sink would hear it, or when --strict makes it an error.
    bool warningsWanted() const final { return options_.strict || (options_.warnings && options_.sink); }
    bool warn(const char* code, const char* at, const char* end, std::string message) override;

    // A finding of the parser that is a warning, or under --strict an error.
    // While none is wanted (warningsWanted) nothing is built: that is the
    // one test on the path of a text without findings. Otherwise the
    // diagnostic of `code` at `at` (up to `end`, or the token there) says
    // makeMessage(), as the error it becomes under --strict, and carries
    // what addDetails(Diagnostic&) adds (notes, fixes). It is reported as a
    // warning (true) or, under --strict, as an error (false) whose
    // standard-output line is `strictLine` at the line of `lineAt` (none:
    // the cursor's).
    template <class MakeMessage, class AddDetails>
    bool warnOrFail(const char* code, const char* at, const char* end, const char* strictLine,
                    const char* lineAt, MakeMessage&& makeMessage, AddDetails&& addDetails) {
        if (!warningsWanted()) return true;
        Diagnostic d = warningAt(code, at, end, makeMessage());
        addDetails(d);
        return settleWarning(std::move(d), strictLine, lineAt);
    }
    void refuse(const char* at, std::string message) override;
    // Takes the reason a class gave for the value it refused last; false
    // when it gave none.
    bool takeRefusal(Diagnostic& reason);
    void clearRefusal() { hasRefusal_ = false; }

    // Loads a module for the text: into the compilation's own layer, its
    // problems reported at the cursor (the directive that loads it). True
    // when there was none.
    bool loadModule(const std::string& name, const ModuleLocation& where, const std::uint8_t* data,
                    std::int32_t length);
    // Walks module bytes from no file into the vocabulary, as loadModule.
    bool loadModuleBytes(const std::uint8_t* data, std::int32_t length);

    const CompileOptions& options() const { return options_; }
    // Where diagnostics go from now on (a test or a tool sets it).
    void setSink(DiagnosticSink* sink) { options_.sink = sink; }

    // The vocabulary as the text sees it: the compilation's layer over the
    // shared vocabulary, or the context's own.
    VocabularyLayer& vocabulary() { return vocabulary_; }
    const VocabularyLayer& vocabulary() const { return vocabulary_; }
    ParseState& parser() { return parse_; }
    const ParseState& parser() const { return parse_; }
    bool failed() const { return parse_.errorFlag != 0; }
    // The stream that the chunks are written to; valid once compile began.
    IWriteStream& output() { return *output_; }
    // How many bytes of output are written so far, the root header left
    // out: the offset of the next chunk begun.
    std::uint32_t outputOffset() const;
    // A stream for values read on the side (the file name of !loadsyntax);
    // made on first use.
    IWriteStream& scratch();
    // The loader of the text's modules, made on first use; it keeps the
    // bounds on the work of all of them.
    SyntaxModuleLoader& loader();
    // The module files that the text's modules came from (see
    // SyntaxModuleLoader::loadedFiles).
    const std::vector<std::string>& loadedFiles() const;
    // Checks `length` bytes of output (no root header) of a text that wrote
    // module chunks (parser().moduleChunks names them) as the loader will
    // take it, and reports each finding at the element that caused it:
    // warnings, errors under --strict (then false).
    bool checkVocabulary(const std::uint8_t* data, std::uint32_t length);
    // Hands over the output block (the root chunk); the caller frees it
    // with platform::fixedFree. None before a successful compile.
    std::uint8_t* takeOutput();

private:
    // The element that wrote the module chunk at `offset` of the output, or
    // the last one before it; none when there is none.
    const char* elementAt(std::int64_t offset) const;
    void loadProblem(const std::string& line, Diagnostic diagnostic) override;
    // The diagnostic of warnOrFail before its details, and its report.
    Diagnostic warningAt(const char* code, const char* at, const char* end, std::string message);
    bool settleWarning(Diagnostic diagnostic, const char* strictLine, const char* lineAt);
    // A brace or comma of a composite value, for the parse listener.
    void mark(const char* at) override;
    // Hands a diagnostic to the sink and to the parse listener.
    void deliver(const Diagnostic& diagnostic);
    // Line of `at` and the start of that line, going on from the place
    // found last when `at` is not before it.
    void locate(const char* at, std::uint32_t& line, const char*& lineStart, std::uint32_t& character);
    // The text of the line of `at` (found at `place`), for a caret.
    std::string lineText(const char* at, const SourcePlace& place) const;

    CompileOptions options_;
    VocabularyLayer vocabulary_;
    ParseState parse_;
    IWriteStream* output_ = nullptr;   // one reference held
    const ChunkWriter* outputWriter_ = nullptr;  // the same stream
    IWriteStream* scratch_ = nullptr;  // one reference held
    std::unique_ptr<SyntaxModuleLoader> loader_;
    std::uint8_t* outputBuffer_ = nullptr;  // fixed memory block, owned
    // The room the output starts with (0: the stream's usual), from the
    // text's length when it is known.
    std::uint32_t expectedOutput_ = 0;

    // The place found last: a position, its line and that line's start.
    const char* locatedAt_ = nullptr;
    std::uint32_t locatedLine_ = 1;
    const char* locatedLineStart_ = nullptr;
    std::uint32_t locatedCharacter_ = 1;  // the column of locatedAt_ in characters
    // The start of every line from the first place found (line
    // firstLocatedLine_) to locatedAt_'s, so that a place behind locatedAt_
    // (a note at an element's start) is found without reading from the top.
    std::vector<const char*> lineStarts_;
    std::uint32_t firstLocatedLine_ = 1;

    Diagnostic refusal_;
    bool hasRefusal_ = false;
};

}  // namespace vst
