// The command line's one sink for diagnostics: the compiler and the
// decompiler never print, they report; this decides where each report
// goes. A diagnostic's standard-output line (the fixed "error:at line:"
// text that scripts read) goes to the line stream, standard output; the
// diagnostic itself goes to the renderer of the chosen format on standard
// error (none for --diagnostics=plain).
#pragma once

#include <cstdio>

#include "text/Diagnostics.h"

namespace vst {

class DiagnosticChannel : public DiagnosticSink {
public:
    // `renderer` may be null: then only the standard-output lines are
    // written.
    DiagnosticChannel(std::FILE* lines, DiagnosticSink* renderer) : lines_(lines), renderer_(renderer) {}

    void report(const Diagnostic& diagnostic) override;

    // Whether anything is shown on standard error (warnings are worth
    // building only then).
    bool rendering() const { return renderer_ != nullptr; }

private:
    std::FILE* lines_;
    DiagnosticSink* renderer_;
};

}  // namespace vst
