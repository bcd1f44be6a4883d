// A compilation with a parse listener, for the tools built on the parser:
// see ParseListener.h.
#include "compiler/ParseListener.h"

#include <memory>
#include <utility>

#include "compiler/CompilerContext.h"

namespace vst {

namespace {

// Keeps every diagnostic and passes it on to the caller's sink.
class KeepingSink final : public DiagnosticSink {
public:
    KeepingSink(DiagnosticSink* next, std::vector<Diagnostic>& kept) : next_(next), kept_(kept) {}
    void report(const Diagnostic& diagnostic) override {
        kept_.push_back(diagnostic);
        if (next_) next_->report(diagnostic);
    }

private:
    DiagnosticSink* next_;
    std::vector<Diagnostic>& kept_;
};

}  // namespace

ListenedCompilation compileListened(std::string_view text, CompileOptions options, ParseListener* listener) {
    ListenedCompilation result;
    // The compiler reads up to a NUL behind the text.
    const std::string source(text);
    KeepingSink sink(options.sink, result.diagnostics);
    options.sink = &sink;
    options.listener = listener;
    auto context = std::make_unique<CompilerContext>(std::move(options));
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    result.ok = context->compile(source.c_str(), source.size(), &start, &length) != 0;
    if (result.ok) result.bytes.assign(start, start + length);
    result.loadedFiles = context->loadedFiles();
    return result;
}

}  // namespace vst
