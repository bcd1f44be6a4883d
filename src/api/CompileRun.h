// The one way a compilation runs, shared by the library's compile and the
// command line: a context of its own, the diagnostics on to the caller's
// sink and, as messages, into the result, and the output block handed from
// the context to the result without a copy.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>

#include "compiler/CompileOptions.h"
#include "vst_c/Compiler.h"

namespace vst {

class CompileRun {
public:
    // Compiles the `length` bytes at `text`, behind which stands a NUL. The
    // "error:at line:" lines go to `lines` (none: nowhere); each diagnostic
    // goes to options.sink and, as messages, to `onMessage` and, when
    // `keepMessages`, into the result.
    static CompileResult run(const char* text, std::size_t length, CompileOptions options,
                             std::FILE* lines,
                             const std::function<void(const CompileMessage&)>& onMessage = {},
                             bool keepMessages = false);
};

}  // namespace vst
