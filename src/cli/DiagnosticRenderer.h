// Shows diagnostics to a person on standard error in the usual compiler
// form: "FILE:LINE:COLUMN: error: WHAT", the source line with a caret under
// the column, then the notes; in colour when asked to.
#pragma once

#include <cstdio>
#include <string>

#include "cli/CommandLine.h"
#include "text/Diagnostics.h"

namespace vst {

class DiagnosticRenderer : public DiagnosticSink {
public:
    // `colour`: the place in bold, the severity in its colour (error red,
    // warning magenta, note cyan) and the caret green, by ANSI escapes.
    explicit DiagnosticRenderer(std::FILE* to, bool colour = false) : to_(to), colour_(colour) {}
    void report(const Diagnostic& diagnostic) override;

    // The whole text of one diagnostic as report() prints it.
    static std::string render(const Diagnostic& diagnostic, bool colour = false);

private:
    std::FILE* to_;
    bool colour_;
};

// Whether diagnostics are coloured: `always` and `never` as they say; `auto`
// when standard error is a terminal and NO_COLOR is not set to a non-empty
// value (`noColor`: its value, none when it is not set). An explicit
// --color=always is the user's choice for this run and wins over NO_COLOR.
bool wantColour(ColorMode mode, bool stderrIsTerminal, const char* noColor);

}  // namespace vst
