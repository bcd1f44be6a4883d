// The front end of vst_c: see FrontEnd.h.
#include "cli/FrontEnd.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/CompileRun.h"
#include "api/DependencyRule.h"
#include "cli/CommandLine.h"
#include "cli/DecompileMode.h"
#include "cli/DiagnosticRenderer.h"
#include "cli/OutputFile.h"
#include "compiler/CompilerContext.h"
#include "platform/Platform.h"
#include "platform/WholeFile.h"

namespace vst {

namespace {

#ifndef VST_VERSION
#define VST_VERSION "unknown"
#endif

const char kBanner[] = "Corvane tamberly Vestra compiler";
const char kHelpHint[] = "run vst_c /? for help";

// Where the front end's own diagnostics go: the sink, unless standard error
// is to stay silent.
class FrontEndReports {
public:
    explicit FrontEndReports(DiagnosticSink* sink) : sink_(sink) {}
    DiagnosticSink* sink() const { return sink_; }

    void error(const std::string& message, const std::string& file = std::string(),
               const std::string& note = std::string()) const {
        if (!sink_) return;
        Diagnostic d;
        d.place.file = file;
        d.message = message;
        if (!note.empty()) d.notes.push_back(DiagnosticNote{SourcePlace{}, note, std::string()});
        sink_->report(d);
    }

    void warning(const std::string& message) const {
        if (!sink_) return;
        Diagnostic d;
        d.severity = Severity::Warning;
        d.message = message;
        sink_->report(d);
    }

private:
    DiagnosticSink* sink_;
};

// An option that belongs to the other mode changes nothing; it is named so
// that nobody thinks it did.
void warnOtherModeOptions(const CommandLine& line, char mode, const FrontEndReports& reports) {
    if (!line.warnings) return;
    const auto ignored = [&](const char* option, const char* owner) {
        reports.warning(std::string("option '") + option + "' applies only to " + owner + "; it is ignored");
    };
    if (mode == 'c') {
        if (!line.syntaxModules.empty()) ignored("--syntax", "d (decompiling)");
        if (line.tree) ignored("--tree", "d (decompiling)");
        if (line.salvage) ignored("--salvage", "d (decompiling)");
    } else if (!line.depfile.empty()) {
        ignored("--depfile", "c (compiling)");
    }
}

// A message followed by a line end; the stream is flushed so that the text
// stands before whatever the compiler or the shell prints next.
void printLine(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A message without a line end (the file messages end this way).
void printBare(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

int showBanner() {
    printLine(kBanner);
    printLine(" run with /? key for help");
    return ExitUsage;
}

int showUsage() {
    printLine(kBanner);
    printLine("usage:");
    printLine("  compilation: vst_c c source.vst dest.cvsb ");
    printLine("  decompilation vst_c d source.cvsb dest.vst ");
    return ExitOk;
}

int showWrongCount(const FrontEndReports& reports, std::size_t count) {
    printLine("wrong number of parameters");
    printLine(kHelpHint);
    reports.error("expected a mode and two files, as in 'vst_c c source.vst dest.cvsb', but got " +
                  std::to_string(count) + " argument" + (count == 1 ? "" : "s"));
    return ExitUsage;
}

// A usage error that is not about the number of arguments: the usage
// follows, and the run fails.
int showWrongParameters(const FrontEndReports& reports, const std::string& why) {
    printLine("wrong parameters");
    showUsage();
    reports.error(why, std::string(), "run vst_c --help for the options");
    return ExitUsage;
}

int showHelp() {
    showUsage();
    printLine("options (before the mode letter):");
    printOptionHelp(stdout);
    printLine("  -                    as the source: read standard input; as the destination: write standard output");
    std::fflush(stdout);
    return ExitOk;
}

// Reads all of standard input as a source, with the NUL behind it.
platform::ReadStatus readStandardInput(platform::FileBytes& out) {
    std::vector<char> bytes;
    char buffer[65536];
    platform::useBinaryMode(stdin);  // the bytes as they are, CR LF included
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
        // Sources are limited to sizes that fit 32 bits, the NUL included.
        if (bytes.size() + got >= 0xFFFFFFFFu) return platform::ReadStatus::CannotRead;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    if (std::ferror(stdin)) return platform::ReadStatus::CannotRead;
    out.data.reset(new char[bytes.size() + 1]);
    if (!bytes.empty()) std::memcpy(out.data.get(), bytes.data(), bytes.size());
    out.data[bytes.size()] = '\0';
    out.size = static_cast<std::uint32_t>(bytes.size());
    return platform::ReadStatus::Ok;
}

bool isStandardStream(const char* path) { return std::strcmp(path, "-") == 0; }

// Why a file that could not be opened for reading could not: what is, or
// is not, at its path.
std::string whyNotOpened(const char* path) {
    switch (platform::pathKind(path)) {
        case platform::PathKind::Missing: return ": there is no such file";
        case platform::PathKind::Other: return ": it is not a file that can be read (a directory?)";
        case platform::PathKind::RegularFile: break;
    }
    return ": it exists but may not be read (its permissions?)";
}

// Reads the source, from standard input for "-"; prints the file messages
// and gives the exit code when it cannot.
bool readSource(const char* sourcePath, platform::FileBytes& source, const FrontEndReports& reports,
                int& exitCode) {
    switch (isStandardStream(sourcePath) ? readStandardInput(source)
                                         : platform::readWholeFile(sourcePath, source)) {
        case platform::ReadStatus::CannotOpen:
            printBare("source file not found ");
            reports.error(std::string("cannot open the source file") + whyNotOpened(sourcePath), sourcePath);
            exitCode = ExitSourceNotFound;
            return false;
        case platform::ReadStatus::CannotRead:
            printBare("cant read source file ");
            reports.error("cannot read the source file (is it a regular file smaller than 4 GiB?)", sourcePath,
                          !isStandardStream(sourcePath) && platform::pathKind(sourcePath) == platform::PathKind::Other
                              ? "it is not a regular file: to read a pipe or a device, give '-' as "
                                "the source and redirect standard input"
                              : "");
            exitCode = ExitSourceUnreadable;
            return false;
        case platform::ReadStatus::Ok:
            break;
    }
    return true;
}

// Writing over the source would destroy it, whatever name it goes by.
bool destinationIsSource(const char* sourcePath, const char* destinationPath, const char* order,
                         const FrontEndReports& reports) {
    if (isStandardStream(sourcePath) || isStandardStream(destinationPath) ||
        platform::fileIdentity(sourcePath) != platform::fileIdentity(destinationPath))
        return false;
    printBare("cant open dest file ");
    reports.error(std::string("the destination '") + destinationPath +
                      "' is the source file; it is not overwritten",
                  destinationPath, order);
    return true;
}

// The make rule of --depfile: the destination depends on the source (none
// for standard input) and on every module file the compilation read.
bool writeDependencies(const std::string& path, const char* destination, const char* source,
                       const std::vector<std::string>& modules) {
    std::vector<std::string> prerequisites;
    if (source) prerequisites.emplace_back(source);
    prerequisites.insert(prerequisites.end(), modules.begin(), modules.end());
    const std::string rule = dependencyRule(destination, prerequisites);
    // Like the destination, the rule is replaced whole or not at all: a
    // build tool never reads half a rule.
    return rule.size() <= 0xFFFFFFFFu &&
           writeOutputFile(path.c_str(), rule.data(), static_cast<std::uint32_t>(rule.size())) == WriteResult::Ok;
}

// Writes the output to the destination, or to standard output for "-".
int writeOutput(const char* destinationPath, const std::uint8_t* start, std::uint32_t length,
                const FrontEndReports& reports) {
    const bool standard = isStandardStream(destinationPath);
    switch (standard ? writeStandardOutput(start, length)
                     : writeOutputFile(destinationPath, start, length)) {
        case WriteResult::CannotOpen:
            printBare("cant open dest file ");
            reports.error("cannot create the destination file", destinationPath);
            return ExitDestinationFailed;
        case WriteResult::CannotWrite:
            printBare("cant write dest file ");
            reports.error("cannot write the destination file; it keeps its old contents",
                          destinationPath);
            return ExitDestinationFailed;
        case WriteResult::CannotWriteNew:
            printBare("cant write dest file ");
            reports.error("cannot write the destination file; none is created", destinationPath);
            return ExitDestinationFailed;
        case WriteResult::CannotWriteInPlace:
            printBare("cant write dest file ");
            if (standard) reports.error("cannot write standard output", "<stdout>");
            else reports.error("cannot write the destination file", destinationPath);
            return ExitDestinationFailed;
        case WriteResult::Ok:
            break;
    }
    return ExitOk;
}

int compileFile(const CommandLine& line, const char* sourcePath, const char* destinationPath,
                const FrontEndReports& reports) {
    platform::FileBytes source;
    int exitCode = ExitOk;
    if (!readSource(sourcePath, source, reports, exitCode)) return exitCode;
    if (destinationIsSource(sourcePath, destinationPath, "the order is: vst_c c source.vst dest.cvsb", reports))
        return ExitDestinationFailed;
    // The rule would overwrite the source, whatever name it goes by.
    if (!line.depfile.empty() && !isStandardStream(sourcePath) &&
        platform::fileIdentity(sourcePath) == platform::fileIdentity(line.depfile.c_str())) {
        reports.error("the dependency file '" + line.depfile + "' is the source file; it is not overwritten",
                      line.depfile);
        return ExitDestinationFailed;
    }

    CompileOptions options;
    options.sourceName = sourcePath;
    options.searchDirs = line.searchDirs;
    options.strict = line.strict;
    options.warnings = line.warnings;
    options.sink = reports.sink();
    const CompileResult result =
        CompileRun::run(source.data.get(), source.size, std::move(options), stdout);
    // The compiler has printed its diagnostics when it fails.
    if (!result) return ExitCompileFailed;
    const int written = writeOutput(destinationPath, result.data(), result.size(), reports);
    if (written != ExitOk) return written;
    // Nor may it replace the bytes just written.
    if (!line.depfile.empty() && !isStandardStream(destinationPath) &&
        platform::pathKind(destinationPath) == platform::PathKind::RegularFile &&
        platform::fileIdentity(destinationPath) == platform::fileIdentity(line.depfile.c_str())) {
        reports.error("the dependency file '" + line.depfile + "' is the destination; it is not written",
                      line.depfile);
        return ExitDestinationFailed;
    }
    if (!line.depfile.empty() &&
        !writeDependencies(line.depfile, destinationPath,
                           isStandardStream(sourcePath) ? nullptr : sourcePath, result.loadedFiles())) {
        reports.error("cannot write the dependency file", line.depfile);
        return ExitDestinationFailed;
    }
    return ExitOk;
}

int decompileFile(const CommandLine& line, const char* sourcePath, const char* destinationPath,
                  const FrontEndReports& reports) {
    platform::FileBytes source;
    int exitCode = ExitOk;
    if (!readSource(sourcePath, source, reports, exitCode)) return exitCode;
    if (destinationIsSource(sourcePath, destinationPath, "the order is: vst_c d source.cvsb dest.vst", reports))
        return ExitDestinationFailed;
    std::string text;
    exitCode = decompileSource(line, sourcePath, destinationPath, source, reports.sink(), text);
    if (exitCode != ExitOk) return exitCode;
    if (text.size() > 0xFFFFFFFFu) {
        printBare("cant write dest file ");
        reports.error("the text is too large for one file", destinationPath);
        return ExitDestinationFailed;
    }
    return writeOutput(destinationPath, reinterpret_cast<const std::uint8_t*>(text.data()),
                       static_cast<std::uint32_t>(text.size()), reports);
}

}  // namespace

int runFrontEnd(int argc, char** argv) {
    const int count = argc > 0 ? argc - 1 : 0;
    if (count == 0) return showBanner();

    CommandLine line;
    const bool parsed = parseCommandLine(argc, argv, line);
    DiagnosticRenderer renderer(stderr);
    const FrontEndReports reports(line.plainDiagnostics ? nullptr : &renderer);
    if (!parsed) return showWrongParameters(reports, line.error);
    if (line.help) return showHelp();
    if (line.version) {
        printLine("vst_c " VST_VERSION);
        return ExitOk;
    }

    const std::vector<const char*>& words = line.words;
    if (words.size() == 1 && std::strcmp(words[0], "/?") == 0) return showUsage();
    if (words.size() != 3) return showWrongCount(reports, words.size());

    // Only the first letter of the mode counts, and only in lower case.
    switch (words[0][0]) {
        case 'c':
            warnOtherModeOptions(line, 'c', reports);
            return compileFile(line, words[1], words[2], reports);
        case 'd':
            warnOtherModeOptions(line, 'd', reports);
            return decompileFile(line, words[1], words[2], reports);
        default:
            return showWrongParameters(reports, std::string("unknown mode '") + words[0] +
                                                    "': the mode is c (compile) or d (decompile)");
    }
}

}  // namespace vst
