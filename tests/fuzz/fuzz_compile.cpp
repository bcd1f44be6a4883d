// Compiles the input as a Vestra source file, as the command line does: the
// bytes with their length, diagnostics handed to a sink. Sources can load the
// bundled and the example vocabulary (see FuzzSupport.h), so every class and
// chunk kind of the language is within reach; vestra.dict gives the fuzzer
// its tokens. The input's length picks the warning options and whether the
// parser recovers after an error, so that one corpus serves all of them. A successful compilation of a text without !raw
// (which may write free values at the top level) must give whole chunks, and
// no text may make more diagnostics than a small multiple of its length.
// The text is compiled once more on a number of threads that the input
// picks, cut into ranges of a size it picks too, and must give the same
// outcome: success, bytes, diagnostics and standard-output lines.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "api/CompileRun.h"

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

// Every diagnostic as text, to compare two compilations.
class RecordingSink : public vst::DiagnosticSink {
public:
    void report(const vst::Diagnostic& d) override {
        if (!d.outputLine.empty()) lines += d.outputLine + "\n";
        record(d.place, d.message, d.sourceLine);
        text += std::string(d.code ? d.code : "-") + " " + std::to_string(d.place.endLine) + ":" +
                std::to_string(d.place.endColumn) + ":" + std::to_string(d.place.endCharacter) + "\n";
        for (const vst::DiagnosticNote& note : d.notes) record(note.place, note.message, note.sourceLine);
    }
    std::string text;
    std::string lines;  // the standard-output lines

private:
    void record(const vst::SourcePlace& place, const std::string& message, const std::string& line) {
        text += place.file + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) + ":" +
                std::to_string(place.offset) + " " + message + "|" + line + "\n";
    }
};

struct Run {
    bool ok = false;
    std::string bytes;
    std::string diagnostics;
    std::string lines;
};

Run compileOn(const std::string& text, const vst::CompileOptions& base, unsigned jobs, std::size_t rangeBytes) {
    Run run;
    RecordingSink sink;
    vst::CompileOptions options = base;
    options.sink = &sink;
    options.jobs = jobs;
    options.rangeBytes = rangeBytes;
    const vst::CompileResult result = vst::CompileRun::run(text.c_str(), text.size(), options);
    run.ok = result.ok();
    if (result.ok()) run.bytes.assign(reinterpret_cast<const char*>(result.data()), result.size());
    run.diagnostics = sink.text;
    run.lines = sink.lines;
    return run;
}

// The input picks the threads (2 to 9) and the size of the ranges (1 to
// 256 bytes) from a hash of its bytes.
void expectSameOnThreads(const std::string& text, const vst::CompileOptions& options) {
    std::uint32_t hash = 2166136261u;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    const unsigned jobs = 2 + hash % 8;
    const std::size_t rangeBytes = 1 + (hash >> 8) % 256;
    const Run single = compileOn(text, options, 1, 0);
    const Run several = compileOn(text, options, jobs, rangeBytes);
    if (single.ok != several.ok) vst::fuzz::finding("threads change whether a text compiles");
    if (single.bytes != several.bytes) vst::fuzz::finding("threads change the bytes");
    if (single.diagnostics != several.diagnostics) vst::fuzz::finding("threads change the diagnostics");
    if (single.lines != several.lines) vst::fuzz::finding("threads change the standard-output lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vst::fuzz::prepareVocabularies();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CountingSink sink;
    vst::CompileOptions options;
    options.sourceName = "fuzzed.vst";
    options.strict = (size & 1) != 0;
    options.warnings = (size & 2) == 0;
    options.recover = (size & 4) == 0;
    options.sink = &sink;
    vst::CompilerContext context(options);
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    const bool ok = context.compile(text.c_str(), text.size(), &start, &length) != 0;
    // At most a warning or two per value, plus the capped reports of loading.
    if (sink.count > 2 * size + 256) vst::fuzz::finding("more diagnostics than the text can explain");
    expectSameOnThreads(text, options);
    if (!ok) return 0;

    std::string folded = text;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (folded.find("!raw") == std::string::npos)
        vst::fuzz::expectWholeChunks(vst::fuzz::Bytes(start, start + length));
    return 0;
}
