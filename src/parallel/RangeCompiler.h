// Compiles one range of a text, on whatever thread calls it, with a context
// of its own: the vocabulary that the !loadsyntax before the range loaded
// is shared with every range after them (LoadChain: each is loaded once, on
// the first thread that needs it), the chunks open around the range are opened as the
// parser would have them, lines are counted from the range's real place,
// and the range's chunks go to a stream of its own. Where the range ends,
// the parser's state is checked against what the structural pass expected
// there; when it differs, the range goes on to the end of the text, so that
// a wrong cut costs time but never changes the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "compiler/CompilerContext.h"
#include "compiler/CompileOptions.h"
#include "parallel/RangeOutput.h"
#include "parallel/StructuralScan.h"

namespace vst {
namespace parallel {

// The vocabularies after each !loadsyntax of a text: after the first k of
// them, a layer over the one after k - 1, made by a context that loaded the
// k-th quietly and whose loader has counted every load so far. Each is made
// once, by the first range that needs it; ranges only read them.
class LoadChain {
public:
    // For the text (as the compilation got it) and its options; both must
    // outlive the chain.
    LoadChain(const char* text, const CompileOptions& options) : text_(text), options_(options) {}
    LoadChain(const LoadChain&) = delete;
    LoadChain& operator=(const LoadChain&) = delete;

    // The context that loaded the !loadsyntax at `loads` (in text order),
    // the last one of them; none for none.
    CompilerContext* after(const std::vector<const char*>& loads);

private:
    const char* const text_;
    const CompileOptions& options_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<CompilerContext>> steps_;  // steps_[i]: after loads 0..i
};

struct RangeTask {
    const char* text = nullptr;  // the whole text, as the compilation got it
    const char* end = nullptr;   // its NUL
    SplitPoint start;            // where the range begins
    const char* stop = nullptr;  // where the next range begins; end + 1: none
    std::vector<OpenHead> openAtStop;  // the chunks open there
    // Where the !loadsyntax before the range and those in it begin, and the
    // vocabularies after them.
    std::vector<const char*> loadsBefore;
    LoadChain* chain = nullptr;
    std::vector<const char*> loadsWithin;
};

// What a range can leave to the range after it that a diagnostic there
// may mention: the '!' name that read nothing, the comment that ended at a
// '>' inside it, and the first closing tag that named another chunk than
// the one it closed.
struct RangeCarry {
    ParseState::OpenName lastBangChunk;
    ParseState::EarlyComment earlyComment;
    const char* mismatchedCloseTag = nullptr;
    OpenChunk mismatchedChunk{};
};

struct RangeOutcome {
    enum class Status { Stopped, Ended, Failed, Skipped };
    Status status = Status::Skipped;
    // It went on past its stop to the end of the text.
    bool tookOver = false;
    RangeBytes bytes;
    // What it reported, when it was compiled with a buffer for that.
    std::vector<Diagnostic> diagnostics;
    std::vector<std::string> loadedFiles;
    // The module chunks it wrote, at offsets in its bytes.
    std::vector<ParseState::ModuleChunkAt> moduleChunks;
    RangeCarry carry;
    // The carried closing tag is the range's own: it began a new top-level
    // element, or it began at the top level.
    bool ownMismatch = false;
};

// Compiles the range. Without `carryIn` the diagnostics (with their
// standard-output lines) are kept in the outcome; with it they go to
// options.sink, and the range runs to the end of the text (what a single
// thread does from the range's start).
RangeOutcome compileRange(const RangeTask& task, const CompileOptions& options, const RangeCarry* carryIn);

}  // namespace parallel
}  // namespace vst
