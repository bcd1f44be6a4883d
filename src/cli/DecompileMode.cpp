#include "cli/DecompileMode.h"

#include <cstdio>
#include <string>

#include "cli/FrontEnd.h"
#include "decompiler/Decompiler.h"

namespace vst {

int decompileSource(const CommandLine& line, const char* sourceName, const char* destination,
                    const platform::FileBytes& source, DiagnosticSink* sink, std::string& text) {
    Decompiler decompiler;
    decompiler.options.modules = line.syntaxModules;
    decompiler.options.salvage = line.salvage;
    // The directives are the head of the text written to the destination:
    // their diagnostics name it, "-" as standard output (not input).
    decompiler.options.compile.sourceName = std::string(destination) == "-" ? "<stdout>" : destination;
    decompiler.options.compile.searchDirs = line.searchDirs;
    decompiler.options.compile.strict = line.strict;
    decompiler.options.compile.warnings = line.warnings;
    decompiler.options.compile.sink = sink;
    // The compiler has printed why a module did not load.
    if (!decompiler.loadVocabulary()) return ExitCompileFailed;

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(source.data.get());
    const bool done = line.tree ? decompiler.tree(bytes, source.size, text)
                                : decompiler.decompile(bytes, source.size, text);
    if (done) return ExitOk;

    const DecompileFailure& failure = decompiler.failure();
    std::printf("error:at offset:%llu:%s\n", static_cast<unsigned long long>(failure.offset),
                failure.message.c_str());
    std::fflush(stdout);
    if (sink) {
        Diagnostic diagnostic;
        diagnostic.place.file = sourceName;
        diagnostic.place.offset = static_cast<std::int64_t>(failure.offset);
        diagnostic.message = failure.message;
        diagnostic.notes.push_back(DiagnosticNote{
            SourcePlace{}, "the file is not a chunk file, or it is damaged; --salvage keeps such bytes as raw values",
            std::string()});
        sink->report(diagnostic);
    }
    return ExitCompileFailed;
}

}  // namespace vst
