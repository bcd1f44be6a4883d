// The process exit codes of vst_c. Scripts that call the compiler rely on
// these values; every return from the front end names one of them.
#pragma once

namespace vst {

enum ExitCode : int {
    ExitOk = 0,                  // help shown, compiled, decompiled, formatted
    ExitWouldChange = 1,         // f --check: a file is not formatted
    ExitSourceNotFound = 2,      // the source file cannot be opened
    ExitCompileFailed = 11,      // the compiler (or the decompiler) reported the problem
    ExitDestinationFailed = 29,  // the destination cannot be created or written, or may not be
    ExitSourceUnreadable = 30,   // the source file cannot be read whole
    ExitUsage = 160              // no arguments, a wrong number of them, an unknown mode or option
};

}  // namespace vst
