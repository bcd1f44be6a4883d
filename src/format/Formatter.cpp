// The formatter (see Formatter.h): the parser's events through the layout,
// and the proof that the layout changed nothing but layout.
#include "format/Formatter.h"

#include <cstring>
#include <memory>
#include <utility>

#include "compiler/CompilerContext.h"

#include "compiler/ParseListener.h"

namespace vst {

namespace {

// Keeps every diagnostic and passes it on to the caller's sink.
class KeptDiagnostics final : public DiagnosticSink {
public:
    explicit KeptDiagnostics(DiagnosticSink* next) : next_(next) {}
    void report(const Diagnostic& diagnostic) override {
        kept.push_back(diagnostic);
        if (next_) next_->report(diagnostic);
    }
    std::vector<Diagnostic> kept;

private:
    DiagnosticSink* next_;
};

// A compilation of a text with a NUL behind it, read in place, whose output
// stays in its context for as long as it lives: the formatter compares the
// two outputs where they stand.
class HeldCompilation {
public:
    HeldCompilation(const char* text, std::size_t size, CompileOptions options, ParseListener* listener)
        : kept_(options.sink) {
        options.sink = &kept_;
        options.listener = listener;
        context_ = std::make_unique<CompilerContext>(std::move(options));
        ok = context_->compile(text, size, &start, &length) != 0;
    }
    std::vector<Diagnostic>& diagnostics() { return kept_.kept; }
    std::vector<std::string> loadedFiles() const { return context_->loadedFiles(); }

    bool ok = false;
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;

private:
    KeptDiagnostics kept_;
    std::unique_ptr<CompilerContext> context_;
};

}  // namespace

FormatResult formatText(std::string_view text, const FormatOptions& options) {
    const std::string copy(text);  // with the NUL the compiler reads up to
    return formatText(copy.c_str(), copy.size(), options);
}

FormatResult formatText(const char* text, std::size_t size, const FormatOptions& options) {
    FormatResult result;
    const std::string_view original(text, size);
    LayoutOptions layout;
    layout.width = options.width;
    layout.lines = options.lines;
    layout.unit = options.unit;
    LayoutWriter writer(original, layout, result.text);
    HeldCompilation before(text, size, options.compile, &writer);
    result.loadedFiles = before.loadedFiles();
    if (!before.ok) {
        result.status = FormatResult::Status::DoesNotCompile;
        result.diagnostics = std::move(before.diagnostics());
        result.text.clear();
        return result;
    }
    CompileOptions quiet = options.compile;
    quiet.sink = nullptr;
    if (!writer.finish()) {
        // The text's unit became known, or turned out inconsistent, only
        // after some of it was laid out with another: once more with it.
        layout.unit = writer.unit();
        LayoutWriter again(original, layout, result.text);
        if (!HeldCompilation(text, size, quiet, &again).ok || !again.finish()) {
            result.status = FormatResult::Status::Defect;
            result.defect = "the text laid out again came out otherwise";
            result.text.clear();
            return result;
        }
    }
    result.changed = result.text != original;
    if (!result.changed) return result;

    // The proof: the formatted text compiles to the same bytes. Its
    // diagnostics were given already, for the text as it was.
    HeldCompilation after(result.text.c_str(), result.text.size(), quiet, nullptr);
    if (!after.ok) {
        result.status = FormatResult::Status::Defect;
        result.defect = "the formatted text does not compile";
        if (!after.diagnostics().empty()) result.defect += ": " + after.diagnostics().front().outputLine;
    } else if (after.length != before.length || std::memcmp(after.start, before.start, before.length) != 0) {
        std::size_t at = 0;
        while (at < before.length && at < after.length && before.start[at] == after.start[at]) ++at;
        result.status = FormatResult::Status::Defect;
        result.defect = "the formatted text compiles to other bytes (from byte " + std::to_string(at) + " on)";
    }
    if (result.status == FormatResult::Status::Defect) result.text.clear();
    return result;
}

}  // namespace vst
