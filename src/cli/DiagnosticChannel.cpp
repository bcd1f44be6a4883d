// Where the command line's diagnostics go: see DiagnosticChannel.h.
#include "cli/DiagnosticChannel.h"

#include <string>

namespace vst {

namespace {

// "1 error", "3 warnings".
std::string counted(std::uint64_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// "5 more errors not shown (--error-limit=20)", when the limit left some out.
void writeNotShown(std::FILE* to, std::uint64_t count, std::uint32_t limit, const char* what, const char* option) {
    if (limit == 0 || count <= limit) return;
    std::fprintf(to, "%llu more %s%s not shown (%s=%u)\n", static_cast<unsigned long long>(count - limit), what,
                 count - limit == 1 ? "" : "s", option, static_cast<unsigned>(limit));
}

}  // namespace

void DiagnosticChannel::report(const Diagnostic& diagnostic) {
    if (lines_ && !diagnostic.outputLine.empty()) {
        // Flushed, so that the line stands before whatever is printed next.
        std::fputs(diagnostic.outputLine.c_str(), lines_);
        std::fputc('\n', lines_);
        std::fflush(lines_);
    }
    if (!renderer_) return;
    std::uint64_t seen = 0;
    std::uint32_t limit = 0;
    if (diagnostic.severity == Severity::Error) {
        seen = ++errors_;
        limit = limits_.errors;
    } else if (diagnostic.severity == Severity::Warning) {
        seen = ++warnings_;
        limit = limits_.warnings;
    }
    if (summary_ && limit != 0 && seen > limit) return;
    renderer_->report(diagnostic);
}

void DiagnosticChannel::finish() {
    if (finished_) return;
    finished_ = true;
    if (!summary_) return;
    writeNotShown(summary_, errors_, limits_.errors, "error", "--error-limit");
    writeNotShown(summary_, warnings_, limits_.warnings, "warning", "--warning-limit");
    // A lone error is its own count.
    if (warnings_ == 0 && errors_ <= 1) return;
    std::string line;
    if (errors_ > 0) line = counted(errors_, "error");
    if (warnings_ > 0) line += (line.empty() ? "" : ", ") + counted(warnings_, "warning");
    std::fprintf(summary_, "%s\n", line.c_str());
    std::fflush(summary_);
}

}  // namespace vst
