// A compilation on several threads: the structural pass runs first, in
// blocks on a pool of threads (BlockScan), and cuts the text into ranges;
// the same threads compile the ranges, and the ranges are joined in text
// order as they are done: their bytes into one tree, their
// diagnostics handed on in order. Only a bounded window of ranges is out at
// a time, so memory stays that of one thread plus a bounded buffer per
// thread. The result is what one thread gives, in every case: the same
// bytes, diagnostics, standard-output line and module files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/CompileOptions.h"

namespace vst {
namespace parallel {

// How a text is cut: texts below minBytes are compiled on one thread,
// others are cut into ranges of about rangeBytes (0: chosen from the
// text's size and the threads).
struct SplitTuning {
    std::size_t minBytes = std::size_t{1} << 20;
    std::size_t rangeBytes = 0;
};

// The threads that `jobs` asks for: 0 is one per core.
unsigned threadsFor(unsigned jobs);

// Whether the text of `length` bytes at `text` is compiled on several
// threads: more than one is asked for and the text is long enough.
bool wantsThreads(const char* text, std::size_t length, unsigned threads, const SplitTuning& tuning);

// What compile gives.
struct ParallelResult {
    // The text holds a NUL byte (which a single thread reports): it was not
    // compiled, and nothing was reported.
    bool declined = false;
    bool ok = false;
    std::uint8_t* block = nullptr;  // the root chunk, header included (fixed memory)
    std::uint32_t length = 0;
    std::vector<std::string> loadedFiles;
};

// Compiles the text (text[length] is NUL) on `threads` threads; the
// diagnostics, with their standard-output lines, go to options.sink exactly
// as one thread would send them.
ParallelResult compile(const char* text, std::size_t length, const CompileOptions& options, unsigned threads,
                       const SplitTuning& tuning);

}  // namespace parallel
}  // namespace vst
