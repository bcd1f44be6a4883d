// The command-line front end of vst_c: argument handling, reading the
// source, compiling it and writing the destination file.
#pragma once

namespace vst {

// Process exit codes. Scripts that call the compiler rely on these values.
enum FrontEndExit : int {
    ExitOk = 0,                // help shown, compiled, or a mode that does nothing
    ExitSourceNotFound = 2,    // the source file cannot be opened
    ExitCompileFailed = 11,    // the compiler reported the problem
    ExitDestinationFailed = 29,  // the destination cannot be created or written
    ExitSourceUnreadable = 30,  // the source file cannot be read whole
    ExitUsage = 160            // no arguments, a wrong number of them, an unknown mode or option
};

// Runs the compiler on the command line as main receives it (argv[0] is the
// program name) and returns the process exit code.
int runFrontEnd(int argc, char** argv);

}  // namespace vst
