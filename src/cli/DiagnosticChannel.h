// The command line's one sink for diagnostics: the compiler and the
// decompiler never print, they report; this decides where each report
// goes. A diagnostic's standard-output line (the fixed "error:at line:"
// text that scripts read) goes to the line stream, standard output; the
// diagnostic itself goes to the renderer of the chosen format on standard
// error (none for --diagnostics=plain).
//
// For people (the human format) the channel also counts: at most
// --error-limit errors and --warning-limit warnings are shown, and when the
// run ends a line tells how many of each were not shown, and a last line
// how many there were ("2 errors, 3 warnings"), unless there was just the
// one error. The formats for programs carry every diagnostic and no count.
#pragma once

#include <cstdint>
#include <cstdio>

#include "text/Diagnostics.h"

namespace vst {

// How many errors and warnings a person is shown; 0: all of them.
struct DiagnosticLimits {
    std::uint32_t errors = 20;
    std::uint32_t warnings = 50;
};

class DiagnosticChannel : public DiagnosticSink {
public:
    // `renderer` may be null: then only the standard-output lines are
    // written. `summary`, when given, is where the counts go (the stream
    // the renderer writes to), and `limits` apply.
    DiagnosticChannel(std::FILE* lines, DiagnosticSink* renderer, std::FILE* summary = nullptr,
                      DiagnosticLimits limits = DiagnosticLimits())
        : lines_(lines), renderer_(renderer), summary_(summary), limits_(limits) {}
    // Writes the counts, if finish() has not.
    ~DiagnosticChannel() override { finish(); }
    DiagnosticChannel(const DiagnosticChannel&) = delete;
    DiagnosticChannel& operator=(const DiagnosticChannel&) = delete;

    void report(const Diagnostic& diagnostic) override;
    // Writes the lines of what was not shown and the count; once.
    void finish();

    // Whether anything is shown on standard error (warnings are worth
    // building only then).
    bool rendering() const { return renderer_ != nullptr; }

private:
    std::FILE* lines_;
    DiagnosticSink* renderer_;
    std::FILE* summary_;
    DiagnosticLimits limits_;
    std::uint64_t errors_ = 0;
    std::uint64_t warnings_ = 0;
    bool finished_ = false;
};

}  // namespace vst
