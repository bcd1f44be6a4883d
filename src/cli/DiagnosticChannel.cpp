// Where the command line's diagnostics go: see DiagnosticChannel.h.
#include "cli/DiagnosticChannel.h"

namespace vst {

void DiagnosticChannel::report(const Diagnostic& diagnostic) {
    if (lines_ && !diagnostic.outputLine.empty()) {
        // Flushed, so that the line stands before whatever is printed next.
        std::fputs(diagnostic.outputLine.c_str(), lines_);
        std::fputc('\n', lines_);
        std::fflush(lines_);
    }
    if (renderer_) renderer_->report(diagnostic);
}

}  // namespace vst
