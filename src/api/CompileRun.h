// The one way a compilation runs, shared by the library's compile and the
// command line: a context of its own, the diagnostics on to the caller's
// sink and, as messages, into the result, and the output block handed from
// the context to the result without a copy.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "compiler/CompileOptions.h"
#include "vst_c/Compiler.h"
#include "vst_c/Vocabulary.h"

namespace vst {

// Passes every diagnostic on to `next` and turns it, and then each of its
// notes, into messages for `onMessage` and `kept` (each may be none).
class MessageSink final : public DiagnosticSink {
public:
    MessageSink(DiagnosticSink* next, const std::function<void(const CompileMessage&)>& onMessage,
                std::vector<CompileMessage>* kept)
        : next_(next), onMessage_(onMessage), kept_(kept) {}
    void report(const Diagnostic& diagnostic) override;

private:
    void deliver(MessageSeverity severity, const SourcePlace& place, const std::string& text, const char* code);

    DiagnosticSink* next_;
    const std::function<void(const CompileMessage&)>& onMessage_;
    std::vector<CompileMessage>* kept_;
};

class CompileRun {
public:
    // The options of a library compile with these settings.
    static CompileOptions optionsFor(const CompileSettings& settings);
    // The vocabulary's layers as they stand now, for a compilation.
    static const VocabularyLayer* layerOf(const Vocabulary& vocabulary);
    // Compiles the `length` bytes at `text`, behind which stands a NUL. Each
    // diagnostic (with its standard-output line, which nothing here prints)
    // goes to options.sink and, as messages, to `onMessage` and, when
    // `keepMessages`, into the result.
    static CompileResult run(const char* text, std::size_t length, CompileOptions options,
                             const std::function<void(const CompileMessage&)>& onMessage = {},
                             bool keepMessages = false);
};

}  // namespace vst
