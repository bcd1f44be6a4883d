// The decompile mode of the command line: see DecompileMode.h.
#include "cli/DecompileMode.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "chunks/LittleEndian.h"
#include "cli/ExitCodes.h"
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
        // A size fault: what the header there says.
        using Fault = DecompileFailure::Fault;
        const bool sizeFault = failure.fault == Fault::SizeBelowSix || failure.fault == Fault::PastTheFile ||
                               failure.fault == Fault::PastTheParent;
        if (sizeFault && failure.offset + 6 <= source.size) {
            const auto* header = reinterpret_cast<const std::uint8_t*>(source.data.get()) + failure.offset;
            const std::uint32_t size = loadU32(header + 2);
            char idText[8];
            std::snprintf(idText, sizeof idText, "0x%04X", static_cast<unsigned>(loadU16(header)));
            std::string what = std::string("the chunk there, id ") + idText + ", gives its size as " +
                               std::to_string(size) + " bytes";
            if (size < 6) what += ", less than its 6-byte header";
            else if (failure.fault == Fault::PastTheFile)
                what += "; the file holds " + std::to_string(source.size - failure.offset) + " bytes from there";
            diagnostic.notes.push_back(DiagnosticNote{SourcePlace{}, what, std::string()});
        }
        // Bytes that a walk keeps raw need !raw and the classes it writes
        // with; a module can take those names for something else.
        const bool noRawClasses = failure.fault == Fault::NoRawClasses;
        diagnostic.notes.push_back(DiagnosticNote{
            SourcePlace{},
            noRawClasses ? "a loaded module redefines '!raw' or a class that raw values are written with (raw, "
                           "str, the integers); decompile without it"
                         : "the file is not a chunk file, or it is damaged; --salvage keeps such bytes as raw values",
            std::string()});
        sink->report(diagnostic);
    }
    return ExitCompileFailed;
}

}  // namespace vst
