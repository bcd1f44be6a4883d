// Compiles the input as a Vestra source file, as the command line does: the
// bytes with their length, diagnostics handed to a sink. Sources can load the
// bundled and the example vocabulary (see FuzzSupport.h), so every class and
// chunk kind of the language is within reach; vestra.dict gives the fuzzer
// its tokens. The input's length picks the warning options, so that one
// corpus serves all of them. A successful compilation of a text without !raw
// (which may write free values at the top level) must give whole chunks, and
// no text may make more diagnostics than a small multiple of its length.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"

namespace {

// Reads every field of every diagnostic, so that the sanitizers see any
// text that a diagnostic points into after it is gone.
class CountingSink : public vst::DiagnosticSink {
public:
    void report(const vst::Diagnostic& diagnostic) override {
        ++count;
        bytes += diagnostic.message.size() + diagnostic.sourceLine.size() + diagnostic.place.file.size();
        for (const vst::DiagnosticNote& note : diagnostic.notes)
            bytes += note.message.size() + note.sourceLine.size() + note.place.file.size();
    }
    std::size_t count = 0;
    std::size_t bytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vst::fuzz::prepareVocabularies();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CountingSink sink;
    vst::CompileOptions options;
    options.sourceName = "fuzzed.vst";
    options.strict = (size & 1) != 0;
    options.warnings = (size & 2) == 0;
    options.sink = &sink;
    vst::CompilerContext context(options);
    context.diagnostics = vst::fuzz::quiet();
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    const bool ok = context.compile(text.c_str(), text.size(), &start, &length) != 0;
    // At most a warning or two per value, plus the capped reports of loading.
    if (sink.count > 2 * size + 256) vst::fuzz::finding("more diagnostics than the text can explain");
    if (!ok) return 0;

    std::string folded = text;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (folded.find("!raw") == std::string::npos)
        vst::fuzz::expectWholeChunks(vst::fuzz::Bytes(start, start + length));
    return 0;
}
