// Compiling a text for a host or for the command line: see CompileRun.h.
#include "api/CompileRun.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compiler/CompilerContext.h"
#include "parallel/ParallelCompile.h"

namespace vst {

namespace {

MessageSeverity severityOf(Severity severity) {
    switch (severity) {
        case Severity::Warning:
            return MessageSeverity::Warning;
        case Severity::Note:
            return MessageSeverity::Note;
        case Severity::Error:
            break;
    }
    return MessageSeverity::Error;
}

}  // namespace

void MessageSink::report(const Diagnostic& diagnostic) {
    if (next_) next_->report(diagnostic);
    deliver(severityOf(diagnostic.severity), diagnostic.place, diagnostic.message, diagnostic.code);
    // A note without a place of its own is about the diagnostic's place, and
    // gets it, so that every message says where it is; it carries the code
    // of the diagnostic it belongs to.
    for (const DiagnosticNote& note : diagnostic.notes) {
        const SourcePlace& place = note.place;
        deliver(MessageSeverity::Note, place.empty() ? diagnostic.place : place, note.message, diagnostic.code);
    }
}

void MessageSink::deliver(MessageSeverity severity, const SourcePlace& place, const std::string& text,
                          const char* code) {
    CompileMessage message;
    message.severity = severity;
    message.file = place.file;
    message.line = place.line;
    message.column = place.column;
    message.offset = place.offset;
    message.text = text;
    if (code) message.code = code;
    if (onMessage_) onMessage_(message);
    if (kept_) kept_->push_back(std::move(message));
}

CompileResult CompileRun::run(const char* text, std::size_t length, CompileOptions options,
                              const std::function<void(const CompileMessage&)>& onMessage,
                              bool keepMessages) {
    CompileResult result;
    MessageSink messages(options.sink, onMessage, keepMessages ? &result.messages_ : nullptr);
    if (onMessage || keepMessages) options.sink = &messages;

    const unsigned threads = parallel::threadsFor(options.jobs);
    parallel::SplitTuning tuning;
    if (options.rangeBytes) {
        tuning.minBytes = 0;
        tuning.rangeBytes = options.rangeBytes;
    }
    // A parse listener hears the text in its order: one thread reads it.
    if (!options.listener && parallel::wantsThreads(text, length, threads, tuning)) {
        parallel::ParallelResult run = parallel::compile(text, length, options, threads, tuning);
        if (!run.declined) {
            result.ok_ = run.ok;
            if (run.ok) result.block_ = ChunkBlock(run.block, run.length);
            result.loadedFiles_ = std::move(run.loadedFiles);
            return result;
        }
    }

    // On the stack: a compilation allocates no context of its own.
    CompilerContext context(std::move(options));
    const std::uint8_t* start = nullptr;
    std::uint32_t size = 0;
    result.ok_ = context.compile(text, length, &start, &size) != 0;
    if (result.ok_) {
        // The context's block is the root chunk: the result takes it over.
        result.block_ = ChunkBlock(context.takeOutput(), size + kChunkHeaderSize);
    }
    if (!context.loadedFiles().empty()) result.loadedFiles_ = context.loadedFiles();
    return result;
}

CompileOptions CompileRun::optionsFor(const CompileSettings& settings) {
    CompileOptions options;
    options.sourceName = settings.sourceName;
    options.searchDirs = settings.searchDirs;
    options.strict = settings.strict;
    options.warnings = settings.warnings;
    options.jobs = settings.jobs;
    options.searchCurrentDirectory = settings.searchCurrentDirectory;
    // A host gets every error at once.
    options.recover = true;
    return options;
}

CompileResult compile(std::string_view text, const CompileSettings& settings) {
    // The compiler reads up to a NUL behind the text.
    const std::string source(text);
    return CompileRun::run(source.c_str(), source.size(), CompileRun::optionsFor(settings), settings.onMessage,
                           true);
}

}  // namespace vst
