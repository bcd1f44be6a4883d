#include "parallel/RangeCompiler.h"

#include <utility>

#include "vocabulary/ParseResult.h"
#include "syntax/SyntaxModuleLoader.h"

namespace vst {
namespace parallel {

namespace {

// Keeps a range's diagnostics until the ranges before it are joined.
class BufferSink final : public DiagnosticSink {
public:
    explicit BufferSink(std::vector<Diagnostic>& kept) : kept_(kept) {}
    void report(const Diagnostic& diagnostic) override { kept_.push_back(diagnostic); }

private:
    std::vector<Diagnostic>& kept_;
};

bool sameChunks(const std::vector<OpenChunk>& parsed, const std::vector<OpenHead>& scanned) {
    if (parsed.size() != scanned.size()) return false;
    for (std::size_t i = 0; i < parsed.size(); ++i)
        if (!(OpenHead{parsed[i].name, parsed[i].length, parsed[i].headEnd} == scanned[i])) return false;
    return true;
}

}  // namespace

CompilerContext* LoadChain::after(const std::vector<const char*>& loads) {
    if (loads.empty()) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    while (steps_.size() < loads.size()) {
        CompilerContext* before = steps_.empty() ? nullptr : steps_.back().get();
        CompileOptions quiet = options_;
        quiet.sink = nullptr;
        quiet.listener = nullptr;
        if (before) quiet.vocabulary = &before->vocabulary();
        auto step = std::make_unique<CompilerContext>(std::move(quiet));
        step->begin(text_);
        if (before) step->loader().continueFrom(before->loader());
        // The !loadsyntax is read as its range reads it, nothing else.
        const char* load = loads[steps_.size()];
        step->parser().cursor.pos = load;
        step->parseElements(step->parser().cursor, load + 1);
        (void)step->loader();  // made now, so that ranges only read it
        steps_.push_back(std::move(step));
    }
    return steps_[loads.size() - 1].get();
}

RangeOutcome compileRange(const RangeTask& task, const CompileOptions& options, const RangeCarry* carryIn) {
    RangeOutcome outcome;
    BufferSink buffer(outcome.diagnostics);
    CompileOptions rangeOptions = options;
    if (!carryIn) rangeOptions.sink = options.sink ? &buffer : nullptr;
    // The range begins with the vocabulary as the loads before it left it.
    CompilerContext* loaded = task.chain ? task.chain->after(task.loadsBefore) : nullptr;
    if (loaded) rangeOptions.vocabulary = &loaded->vocabulary();
    // A range read ahead stops at its first error: it is read again, with
    // the state of the ranges before it, to report that error and those
    // after it.
    if (!carryIn) rangeOptions.recover = false;
    CompilerContext context(std::move(rangeOptions));
    if (loaded) context.loader().continueFrom(loaded->loader());

    auto* stream = new RangeWriteStream();
    stream->AddRef();
    context.begin(task.text, stream);

    for (const OpenHead& head : task.start.open)
        context.parser().openChunks.push_back(OpenChunk{head.name, head.length, false, head.headEnd});
    if (carryIn) {
        context.parser().lastBangChunk = carryIn->lastBangChunk;
        context.parser().earlyComment = carryIn->earlyComment;
        if (!context.parser().openChunks.empty()) {
            context.parser().mismatchedCloseTag = carryIn->mismatchedCloseTag;
            context.parser().mismatchedChunk = carryIn->mismatchedChunk;
        }
    }
    context.parser().cursor.pos = task.start.at;
    context.seedPlace(task.start.at, task.start.line, task.start.lineStart);

    // The text ends at its NUL: a stop behind it is never reached.
    const char* stop = carryIn ? task.end + 1 : task.stop;
    int result = context.parseElements(context.parser().cursor, stop);
    bool begun = context.parser().topLevelBegun;
    if (result == ChunkDone) {
        const char* next = context.parser().cursor.pos;
        while (isWhitespace(*next)) ++next;
        const bool expected = next == task.stop && sameChunks(context.parser().openChunks, task.openAtStop) &&
                              context.parser().loadsRead == task.loadsWithin;
        if (!expected) {
            // The parser does not stand where the next range begins, or not
            // in the state that range begins in: this range reads the rest.
            outcome.tookOver = true;
            result = context.parseElements(context.parser().cursor, task.end + 1);
            begun = begun || context.parser().topLevelBegun;
        }
    }

    if (result == ParseError || result == CloseTag) {
        outcome.status = RangeOutcome::Status::Failed;
    } else {
        outcome.status = result == EndOfText ? RangeOutcome::Status::Ended : RangeOutcome::Status::Stopped;
        outcome.bytes = stream->take();
        outcome.moduleChunks = std::move(context.parser().moduleChunks);
    }
    outcome.carry.lastBangChunk = context.parser().lastBangChunk;
    outcome.carry.earlyComment = context.parser().earlyComment;
    outcome.carry.mismatchedCloseTag = context.parser().mismatchedCloseTag;
    outcome.carry.mismatchedChunk = context.parser().mismatchedChunk;
    outcome.ownMismatch = task.start.open.empty() || begun;
    outcome.loadedFiles = context.loadedFiles();
    stream->Release();
    return outcome;
}

}  // namespace parallel
}  // namespace vst
