// The decompile mode of the command line: see DecompileMode.h.
#include "cli/DecompileMode.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "chunks/LittleEndian.h"
#include "cli/ExitCodes.h"
#include "decompiler/Decompiler.h"
#include "syntax/ModuleSearch.h"

namespace vst {

namespace {

// The head of the text, the !loadsyntax lines, is written by the front end
// from the --syntax options: a diagnostic at its line k is about the k-th
// option and is named by it ("--syntax m.cvsb: error: ..."), without a
// source line that the user never wrote.
class SyntaxOptionSink : public DiagnosticSink {
public:
    SyntaxOptionSink(DiagnosticSink* next, std::string headName, const std::vector<std::string>& given)
        : next_(next), headName_(std::move(headName)), given_(given) {}

    void report(const Diagnostic& diagnostic) override {
        Diagnostic named = diagnostic;
        rename(named.place, named.sourceLine);
        for (DiagnosticNote& note : named.notes) rename(note.place, note.sourceLine);
        next_->report(named);
    }

private:
    void rename(SourcePlace& place, std::string& sourceLine) const {
        if (place.file != headName_ || place.line == 0 || place.line > given_.size()) return;
        const std::string option = "--syntax " + given_[place.line - 1];
        place = SourcePlace{};
        place.file = option;
        sourceLine.clear();
    }

    DiagnosticSink* next_;
    std::string headName_;
    const std::vector<std::string>& given_;
};

}  // namespace

std::string moduleNameInText(const std::string& module, const std::string& destination,
                             const std::vector<std::string>& searchDirs) {
    const std::string folder = destination == "-" ? std::string() : directoryOf(destination);
    if (folder.empty() || isAbsolutePath(module)) return module;
    // Found beside the destination or in an -I directory, the name finds
    // the module from the text's folder as it is.
    const ModuleLocation where = findModule(module, folder, searchDirs);
    if (!where.found() || where.tried.size() != 1) return module;
    // Found relative to the current directory: the path from the folder.
    // Both ends are resolved through links, as opening "../x" from the
    // folder will be.
    std::error_code failed;
    const std::filesystem::path relative = std::filesystem::relative(module, folder, failed);
    if (failed || relative.empty()) {
        // Another drive: no relative path leads there.
        const std::filesystem::path absolute = std::filesystem::absolute(module, failed);
        return failed ? module : absolute.lexically_normal().generic_string();
    }
    return relative.generic_string();
}

namespace {

// The stable code of a decompilation's failure.
const char* failureCode(DecompileFailure::Fault fault) {
    using Fault = DecompileFailure::Fault;
    switch (fault) {
        case Fault::SizeBelowSix: return "VST-E0201";
        case Fault::PastTheFile: return "VST-E0202";
        case Fault::PastTheParent: return "VST-E0203";
        case Fault::NoNul: return "VST-E0204";
        case Fault::NoRawClasses: return "VST-E0205";
        case Fault::None: break;
    }
    return nullptr;
}

}  // namespace

int decompileSource(const CommandLine& line, const char* sourceName, const char* destination,
                    const platform::FileBytes& source, DiagnosticSink* sink, std::string& text) {
    Decompiler decompiler;
    for (const std::string& module : line.syntaxModules)
        decompiler.options.modules.push_back(moduleNameInText(module, destination, line.searchDirs));
    decompiler.options.salvage = line.salvage;
    // The directives are the head of the text written to the destination:
    // their diagnostics name it, "-" as standard output (not input).
    decompiler.options.compile.sourceName = std::string(destination) == "-" ? "<stdout>" : destination;
    decompiler.options.compile.searchDirs = line.searchDirs;
    decompiler.options.compile.strict = line.strict;
    decompiler.options.compile.warnings = line.warnings;
    SyntaxOptionSink named(sink, decompiler.options.compile.sourceName, line.syntaxModules);
    decompiler.options.compile.sink = sink ? &named : nullptr;
    // The compiler has reported why a module did not load.
    if (!decompiler.loadVocabulary()) return ExitCompileFailed;

    const auto* bytes = reinterpret_cast<const std::uint8_t*>(source.data.get());
    const bool done = line.tree ? decompiler.tree(bytes, source.size, text)
                                : decompiler.decompile(bytes, source.size, text);
    if (done) {
        // What salvage kept as raw values, one warning per range.
        if (sink && line.warnings) {
            for (const SalvagedBytes& kept : decompiler.salvaged()) {
                Diagnostic diagnostic;
                diagnostic.severity = Severity::Warning;
                diagnostic.place.file = sourceName;
                diagnostic.place.offset = static_cast<std::int64_t>(kept.offset);
                diagnostic.message = kept.message;
                diagnostic.code = "VST-W0201";
                sink->report(diagnostic);
            }
        }
        return ExitOk;
    }
    if (!sink) return ExitCompileFailed;

    const DecompileFailure& failure = decompiler.failure();
    Diagnostic diagnostic;
    diagnostic.place.file = sourceName;
    diagnostic.place.offset = static_cast<std::int64_t>(failure.offset);
    diagnostic.message = failure.message;
    diagnostic.code = failureCode(failure.fault);
    diagnostic.outputLine = "error:at offset:" + std::to_string(failure.offset) + ":" + failure.message;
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
    return ExitCompileFailed;
}

}  // namespace vst
