// Compiles a text through a fresh CompilerContext and collects what came
// out: the success flag, the output bytes and the standard-output lines of
// the diagnostics.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "compiler/CompilerContext.h"

namespace vst::test {

using Bytes = std::vector<std::uint8_t>;

// Collects the standard-output lines of a context's diagnostics, each with
// its line end as the command line prints it, for as long as it lives; the
// diagnostics go on to the sink the context had.
class DiagnosticsCapture : public DiagnosticSink {
public:
    explicit DiagnosticsCapture(CompilerContext& context) : context_(context), next_(context.options().sink) {
        context.setSink(this);
    }
    ~DiagnosticsCapture() override { context_.setSink(next_); }
    DiagnosticsCapture(const DiagnosticsCapture&) = delete;
    DiagnosticsCapture& operator=(const DiagnosticsCapture&) = delete;

    void report(const Diagnostic& diagnostic) override {
        if (!diagnostic.outputLine.empty()) lines_ += diagnostic.outputLine + "\n";
        if (next_) next_->report(diagnostic);
    }
    std::string text() const { return lines_; }

private:
    CompilerContext& context_;
    DiagnosticSink* next_;
    std::string lines_;
};

struct Compilation {
    bool ok = false;
    Bytes bytes;              // the output, root header left out
    std::string diagnostics;  // the standard-output lines of every report
    int errorFlag = 0;
};

// Compiles the text in `context` as it is set up; the diagnostics go to
// its sink and are not collected.
inline Compilation compileIn(CompilerContext& context, const std::string& text) {
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    Compilation result;
    result.ok = context.compile(text.c_str(), &start, &length) != 0;
    if (result.ok) result.bytes.assign(start, start + length);
    result.errorFlag = context.parser().errorFlag;
    return result;
}

// `configure` may set the context up before it compiles.
inline Compilation compileText(const std::string& text,
                               const std::function<void(CompilerContext&)>& configure = {}) {
    CompilerContext context;
    if (configure) configure(context);
    DiagnosticsCapture capture(context);
    Compilation result = compileIn(context, text);
    result.diagnostics = capture.text();
    return result;
}

// Keeps every diagnostic.
class CollectingSink : public DiagnosticSink {
public:
    void report(const Diagnostic& diagnostic) override { all.push_back(diagnostic); }
    std::vector<Diagnostic> all;
};

struct Compiled {
    bool ok = false;
    std::string lines;  // the "error:at line:" lines
    std::vector<Diagnostic> diagnostics;
    Bytes bytes;
};

// Compiles `text` as "a.vst" with `options`, keeping every diagnostic and
// the standard-output lines.
inline Compiled compileWith(const std::string& text, CompileOptions options = {}) {
    CollectingSink sink;
    options.sourceName = "a.vst";
    options.sink = &sink;
    CompilerContext context(options);
    DiagnosticsCapture capture(context);
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    Compiled run;
    run.ok = context.compile(text.data(), text.size(), &start, &length) != 0;
    if (run.ok) run.bytes.assign(start, start + length);
    run.lines = capture.text();
    run.diagnostics = sink.all;
    return run;
}

inline std::string diagnostic(int line, const std::string& message) {
    return "error:at line:" + std::to_string(line) + ":" + message + "\n";
}

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Concatenates byte pieces.
inline Bytes join(std::initializer_list<Bytes> pieces) {
    Bytes all;
    for (const Bytes& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

}  // namespace vst::test
