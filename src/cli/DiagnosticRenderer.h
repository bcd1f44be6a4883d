// Shows diagnostics to a person on standard error in the usual compiler
// form: "FILE:LINE:COLUMN: error: WHAT", the source line with a caret under
// the column, then the notes.
#pragma once

#include <cstdio>
#include <string>

#include "text/Diagnostics.h"

namespace vst {

class DiagnosticRenderer : public DiagnosticSink {
public:
    explicit DiagnosticRenderer(std::FILE* to) : to_(to) {}
    void report(const Diagnostic& diagnostic) override;

    // The whole text of one diagnostic as report() prints it.
    static std::string render(const Diagnostic& diagnostic);

private:
    std::FILE* to_;
};

}  // namespace vst
