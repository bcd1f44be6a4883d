// The options that one compilation runs with: the source's name, where
// modules are searched, how warnings are treated and where diagnostics go.
#pragma once

#include <string>
#include <vector>

#include "text/Diagnostics.h"

namespace vst {

struct CompileOptions {
    // The source as it was named ("-" for standard input): it names the
    // source in diagnostics, and its directory is searched for modules.
    std::string sourceName;
    // Further directories searched for modules, in order (-I).
    std::vector<std::string> searchDirs;
    // Every warning becomes an error.
    bool strict = false;
    // Warnings are reported (false: -w silences them).
    bool warnings = true;
    // Where diagnostics go; none: only the standard-output lines are printed.
    DiagnosticSink* sink = nullptr;
};

}  // namespace vst
