// The command-line front end of vst_c: argument handling, reading the
// source, compiling or decompiling it and writing the destination file.
#pragma once

#include "cli/ExitCodes.h"

namespace vst {

// Runs the compiler on the command line as main receives it (argv[0] is the
// program name) and returns the process exit code (ExitCodes.h).
int runFrontEnd(int argc, char** argv);

}  // namespace vst
