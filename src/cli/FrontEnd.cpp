// The front end of vst_c: see FrontEnd.h.
#include "cli/FrontEnd.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "api/CompileRun.h"
#include "api/DependencyRule.h"
#include "chunks/LittleEndian.h"
#include "syntax/BundledVocabulary.h"
#include "cli/CommandLine.h"
#include "cli/DecompileMode.h"
#include "cli/FormatMode.h"
#include "cli/DiagnosticChannel.h"
#include "cli/DiagnosticRenderer.h"
#include "cli/MachineDiagnostics.h"
#include "cli/OutputFile.h"
#include "compiler/CompilerContext.h"
#include "parallel/ParallelCompile.h"
#include "parallel/PhaseTimes.h"
#include "platform/JobServer.h"
#include "platform/Platform.h"
#include "platform/WholeFile.h"

namespace vst {

namespace {

#ifndef VST_VERSION
#define VST_VERSION "unknown"
#endif

const char kBanner[] = "Corvane tamberly Vestra compiler";
// The standard-output hint, which names the usage argument as ever; the
// notes on standard error name --help instead.
const char kHelpHint[] = "run vst_c /? for help";

// Where the front end's output goes. Its lines for scripts go to standard
// output, or to standard error when standard output carries the
// destination ("-"), so that the output stream holds the output alone; its
// diagnostics go to the sink, unless standard error is to stay silent.
class FrontEndReports {
public:
    FrontEndReports(DiagnosticSink* sink, std::FILE* lines) : sink_(sink), lines_(lines) {}
    DiagnosticSink* sink() const { return sink_; }
    std::FILE* lines() const { return lines_; }

    // A message followed by a line end; the stream is flushed so that the
    // text stands before whatever the compiler or the shell prints next.
    void line(const char* text) const {
        std::fputs(text, lines_);
        std::fputc('\n', lines_);
        std::fflush(lines_);
    }
    // A message without a line end (the file messages end this way on
    // standard output); on standard error a diagnostic follows, which
    // begins a line of its own.
    void bare(const char* text) const {
        std::fputs(text, lines_);
        if (lines_ == stderr) std::fputc('\n', lines_);
        std::fflush(lines_);
    }

    // `code` is the diagnostic's stable code (text/DiagnosticCodes.h).
    void error(const char* code, const std::string& message, const std::string& file = std::string(),
               const std::string& note = std::string()) const {
        report(Severity::Error, code, message, file, note);
    }
    void warning(const char* code, const std::string& message, const std::string& file = std::string(),
                 const std::string& note = std::string()) const {
        report(Severity::Warning, code, message, file, note);
    }

private:
    void report(Severity severity, const char* code, const std::string& message, const std::string& file,
                const std::string& note) const {
        if (!sink_) return;
        Diagnostic d;
        d.severity = severity;
        d.code = code;
        d.place.file = file;
        d.message = message;
        if (!note.empty()) d.notes.push_back(DiagnosticNote{SourcePlace{}, note, std::string()});
        sink_->report(d);
    }

    DiagnosticSink* sink_;
    std::FILE* lines_;
};

const char kOptionsHint[] = "run vst_c --help for the options";

// An option that belongs to another mode changes nothing; it is named so
// that nobody thinks it did.
void warnOtherModeOptions(const CommandLine& line, char mode, const FrontEndReports& reports) {
    if (!line.warnings) return;
    for (const ModeOption& option : line.modeOptions) {
        if (std::strchr(option.modes, mode)) continue;
        std::string owners;
        for (const char* m = option.modes; *m; ++m) owners += (owners.empty() ? "" : " or ") + modeDoing(*m);
        reports.warning("VST-W0301", std::string("option '") + option.name + "' applies only to " + owners + "; it is ignored");
    }
}

// A search directory that is not there finds nothing: said, in case the
// name is misspelt. The command, not the source, is at fault, so --strict
// leaves it a warning.
void warnMissingSearchDirs(const CommandLine& line, const FrontEndReports& reports) {
    if (!line.warnings) return;
    for (const std::string& dir : line.searchDirs) {
        if (platform::isDirectory(dir.c_str())) continue;
        const bool missing = platform::pathKind(dir.c_str()) == platform::PathKind::Missing;
        reports.warning("VST-W0302", std::string("-I ") + dir + ": " + (missing ? "there is no such directory" : "it is not a directory") +
                        "; no module is looked for there");
    }
}

int showBanner(const FrontEndReports& reports) {
    reports.line(kBanner);
    reports.line(" run with /? key for help");
    reports.error("VST-E0301", "no mode and no files given, as in 'vst_c c source.vst dest.cvsb'", std::string(),
                  "run vst_c --help for the usage and the options");
    return ExitUsage;
}

int showUsage(const FrontEndReports& reports) {
    reports.line(kBanner);
    reports.line("usage:");
    reports.line("  compilation: vst_c c source.vst dest.cvsb ");
    reports.line("  decompilation vst_c d source.cvsb dest.vst ");
    return ExitOk;
}

// `why` replaces the message about the count (a mode that takes another
// number of files).
int showWrongCount(const CommandLine& line, const FrontEndReports& reports, const std::string& why = std::string()) {
    const std::size_t count = line.words.size();
    reports.line("wrong number of parameters");
    reports.line(kHelpHint);
    // An option after the file names is one more file name there.
    const std::string note = line.lateOptions.empty()
                                 ? std::string(kOptionsHint)
                                 : std::string("'") + line.lateOptions.front() +
                                       "' stands after the file names, where it is one more file name; "
                                       "options stand before the file names";
    reports.error("VST-E0301",
                  !why.empty() ? why
                               : "expected a mode and two files, as in 'vst_c c source.vst dest.cvsb', but got " +
                                     std::to_string(count) + " argument" + (count == 1 ? "" : "s"),
                  std::string(), note);
    return ExitUsage;
}

// A usage error that is not about the number of arguments: the usage
// follows, and the run fails.
int showWrongParameters(const FrontEndReports& reports, const char* code, const std::string& why,
                        const std::string& note = std::string()) {
    reports.line("wrong parameters");
    showUsage(reports);
    if (!reports.sink()) return ExitUsage;
    Diagnostic d;
    d.message = why;
    d.code = code;
    if (!note.empty()) d.notes.push_back(DiagnosticNote{SourcePlace{}, note, std::string()});
    d.notes.push_back(DiagnosticNote{SourcePlace{}, kOptionsHint, std::string()});
    reports.sink()->report(d);
    return ExitUsage;
}

int showHelp() {
    const FrontEndReports out(nullptr, stdout);
    showUsage(out);
    out.line("  formatting: vst_c f source.vst... (in place; - formats standard input to standard output)");
    out.line("options (anywhere before the two file names):");
    printOptionHelp(stdout);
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

// Reads the source, from standard input for "-", a file on up to `threads`
// threads; prints the file messages and gives the exit code when it cannot.
bool readSource(const char* sourcePath, platform::FileBytes& source, const FrontEndReports& reports,
                int& exitCode, unsigned threads = 1) {
    switch (isStandardStream(sourcePath) ? readStandardInput(source)
                                         : platform::readWholeFile(sourcePath, source, threads)) {
        case platform::ReadStatus::CannotOpen:
            reports.bare("source file not found ");
            reports.error("VST-E0304", std::string("cannot open the source file") + whyNotOpened(sourcePath), sourcePath);
            exitCode = ExitSourceNotFound;
            return false;
        case platform::ReadStatus::CannotRead:
            reports.bare("cant read source file ");
            reports.error("VST-E0305", "cannot read the source file (is it a regular file smaller than 4 GiB?)", sourcePath,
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
    reports.bare("cant open dest file ");
    reports.error("VST-E0306", std::string("the destination '") + destinationPath +
                      "' is the source file; it is not overwritten",
                  destinationPath, order);
    return true;
}

// A chunk file as the destination of d is most likely a compiled file put
// where the text should go: it is kept. A chunk file begins with a header
// whose size (bytes 2 to 5) lies between 6 and the file's size; in a text
// those bytes are characters, which make a size of at least 0x09090909.
bool destinationIsChunkFile(const char* destinationPath, const FrontEndReports& reports) {
    if (isStandardStream(destinationPath) || platform::pathKind(destinationPath) != platform::PathKind::RegularFile)
        return false;
    platform::File file = platform::File::openRead(destinationPath);
    std::uint64_t size = 0;
    std::uint8_t header[6];
    if (!file.valid() || !file.size(size) || size < 6 || !file.readAll(header, 6)) return false;
    const std::uint32_t chunkSize = loadU32(header + 2);
    if (chunkSize < 6 || chunkSize > size) return false;
    reports.bare("cant open dest file ");
    reports.error("VST-E0312", std::string("the destination '") + destinationPath +
                      "' is a chunk file; it is not overwritten with text",
                  destinationPath, "the order is: vst_c d source.cvsb dest.vst");
    return true;
}

// The make rules of --depfile: the destination, as the command line names
// it, depends on the source (none for standard input) and on every module
// file the compilation read, each spelt as it was found; each module also
// gets an empty rule of its own. "-" prints them on standard output, lines
// of text like every other line there (CR LF on Windows).
bool writeDependencies(const std::string& path, const char* destination, const char* source,
                       const std::vector<std::string>& modules) {
    std::vector<std::string> prerequisites;
    if (source) prerequisites.emplace_back(source);
    prerequisites.insert(prerequisites.end(), modules.begin(), modules.end());
    const std::string rule = dependencyRule(destination, prerequisites, source != nullptr);
    if (isStandardStream(path.c_str()))
        return std::fwrite(rule.data(), 1, rule.size(), stdout) == rule.size() && std::fflush(stdout) == 0;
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
            reports.bare("cant open dest file ");
            reports.error("VST-E0308", "cannot create the destination file", destinationPath);
            return ExitDestinationFailed;
        case WriteResult::CannotWrite:
            reports.bare("cant write dest file ");
            reports.error("VST-E0309", "cannot write the destination file; it keeps its old contents",
                          destinationPath);
            return ExitDestinationFailed;
        case WriteResult::CannotWriteNew:
            reports.bare("cant write dest file ");
            reports.error("VST-E0309", "cannot write the destination file; none is created", destinationPath);
            return ExitDestinationFailed;
        case WriteResult::CannotWriteInPlace:
            reports.bare("cant write dest file ");
            if (standard) reports.error("VST-E0309", "cannot write standard output", "<stdout>");
            else reports.error("VST-E0309", "cannot write the destination file", destinationPath);
            return ExitDestinationFailed;
        case WriteResult::Ok:
            break;
    }
    return ExitOk;
}

// A source at least this large is given back on a thread of its own.
constexpr std::uint32_t kReleaseAside = std::uint32_t{16} << 20;

// With VST_C_PHASE_TIMES set, the compile's phase times go to standard
// error when it is done, the memory it freed last included.
class PhaseReport {
public:
    PhaseReport() {
        if (std::getenv("VST_C_PHASE_TIMES")) parallel::phases::enable();
    }
    ~PhaseReport() {
        parallel::phases::mark("free");
        parallel::phases::report(stderr);
    }
    PhaseReport(const PhaseReport&) = delete;
    PhaseReport& operator=(const PhaseReport&) = delete;
};

int compileFile(const CommandLine& line, const char* sourcePath, const char* destinationPath,
                const FrontEndReports& reports) {
    const PhaseReport phaseReport;
    // Threads beyond the first take slots of make's jobserver, if one runs
    // this program, and give them back when the text is compiled; they read
    // the source and compile it.
    unsigned threads = parallel::threadsFor(line.jobs);
    std::optional<platform::JobSlots> slots(std::in_place, threads - 1);
    if (slots->underJobserver()) threads = 1 + slots->taken();
    platform::FileBytes source;
    int exitCode = ExitOk;
    if (!readSource(sourcePath, source, reports, exitCode, threads)) return exitCode;
    parallel::phases::mark("read");
    if (destinationIsSource(sourcePath, destinationPath, "the order is: vst_c c source.vst dest.cvsb", reports))
        return ExitDestinationFailed;
    // The rule would overwrite the source, whatever name it goes by.
    const bool depfileIsFile = !line.depfile.empty() && !isStandardStream(line.depfile.c_str());
    if (depfileIsFile && !isStandardStream(sourcePath) &&
        platform::fileIdentity(sourcePath) == platform::fileIdentity(line.depfile.c_str())) {
        reports.error("VST-E0307", "the dependency file '" + line.depfile + "' is the source file; it is not overwritten",
                      line.depfile);
        return ExitDestinationFailed;
    }

    CompileOptions options;
    options.sourceName = sourcePath;
    options.searchDirs = line.searchDirs;
    if (!isStandardStream(destinationPath)) options.destinationName = destinationPath;
    options.strict = line.strict;
    // Warnings are built only when standard error shows them.
    options.warnings = line.warnings && !line.plainDiagnostics;
    options.sink = reports.sink();
    options.recover = true;  // every independent error on standard error
    options.jobs = threads;
    // For tests: cut every text, into ranges of this many bytes.
    if (const char* rangeBytes = std::getenv("VST_C_RANGE_BYTES"))
        options.rangeBytes = static_cast<std::size_t>(std::strtoull(rangeBytes, nullptr, 10));
    const CompileResult result = CompileRun::run(source.data.get(), source.size, std::move(options));
    parallel::phases::mark("compile");
    // The compiler has reported its diagnostics when it fails.
    if (!result) return ExitCompileFailed;
    // With threads to spare, the source's memory goes back while the output
    // is written (giving back a large block costs about as long).
    std::thread releaser;
    if (threads > 1 && source.size >= kReleaseAside) {
        try {
            releaser = std::thread([data = std::move(source.data)]() mutable { data.reset(); });
        } catch (const std::system_error&) {
        }
    }
    const int written = writeOutput(destinationPath, result.data(), result.size(), reports);
    if (releaser.joinable()) releaser.join();
    slots.reset();
    parallel::phases::mark("release");
    if (written != ExitOk) return written;
    // Nor may it replace the bytes just written.
    if (depfileIsFile && !isStandardStream(destinationPath) &&
        platform::pathKind(destinationPath) == platform::PathKind::RegularFile &&
        platform::fileIdentity(destinationPath) == platform::fileIdentity(line.depfile.c_str())) {
        reports.error("VST-E0307", "the dependency file '" + line.depfile + "' is the destination; it is not written",
                      line.depfile);
        return ExitDestinationFailed;
    }
    if (!line.depfile.empty() &&
        !writeDependencies(line.depfile, destinationPath,
                           isStandardStream(sourcePath) ? nullptr : sourcePath, result.loadedFiles())) {
        if (depfileIsFile) reports.error("VST-E0311", "cannot write the dependency file", line.depfile);
        else reports.error("VST-E0311", "cannot write the dependency rule to standard output", "<stdout>");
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
    if (destinationIsChunkFile(destinationPath, reports)) return ExitDestinationFailed;
    exitCode = decompileSource(line, sourcePath, destinationPath, source, reports.sink(), text);
    if (exitCode != ExitOk) return exitCode;
    if (!line.tree) text = formattedDecompiledText(std::move(text), destinationPath, line.searchDirs);
    if (text.size() > 0xFFFFFFFFu) {
        reports.bare("cant write dest file ");
        reports.error("VST-E0310", "the text is too large for one file", destinationPath);
        return ExitDestinationFailed;
    }
    return writeOutput(destinationPath, reinterpret_cast<const std::uint8_t*>(text.data()),
                       static_cast<std::uint32_t>(text.size()), reports);
}

// f: each file formatted in place (standard input to standard output), or
// with --check and --diff only told about. A file that fails does not stop
// the others; the exit code is that of the first failure.
int formatFiles(const CommandLine& line, const FrontEndReports& reports) {
    int exitCode = ExitOk;
    bool wouldChange = false;
    for (std::size_t i = 1; i < line.words.size(); ++i) {
        const char* path = line.words[i];
        platform::FileBytes source;
        int status = ExitOk;
        std::string text;
        bool changed = false;
        if (readSource(path, source, reports, status))
            status = formatSource(line, path, source, reports.sink(), text, changed);
        if (status == ExitOk) {
            wouldChange = wouldChange || changed;
            if (line.check || line.diff) {
                if (changed) printChange(line, path, source, text, stdout);
            } else if (changed || isStandardStream(path)) {
                status = text.size() > 0xFFFFFFFFu
                             ? ExitDestinationFailed
                             : writeOutput(path, reinterpret_cast<const std::uint8_t*>(text.data()),
                                           static_cast<std::uint32_t>(text.size()), reports);
            }
        }
        if (exitCode == ExitOk) exitCode = status;
    }
    return exitCode == ExitOk && line.check && wouldChange ? ExitWouldChange : exitCode;
}

}  // namespace

int runFrontEnd(int argc, char** argv) {
    const int count = argc > 0 ? argc - 1 : 0;
    CommandLine line;
    const bool parsed = count > 0 && parseCommandLine(argc, argv, line);
    const bool colour = wantColour(line.color, platform::isTerminal(stderr), std::getenv("NO_COLOR")) &&
                        platform::enableColourEscapes(stderr);
    // Standard error gets the diagnostics in the chosen form (the SARIF log
    // when the run ends).
    DiagnosticRenderer human(stderr, colour);
    JsonLinesRenderer json(stderr);
    std::optional<SarifRenderer> sarif;
    if (line.machineDiagnostics == "sarif") sarif.emplace(stderr, VST_VERSION);
    DiagnosticSink* renderer = line.plainDiagnostics                ? nullptr
                               : sarif                              ? static_cast<DiagnosticSink*>(&*sarif)
                               : line.machineDiagnostics == "json" ? static_cast<DiagnosticSink*>(&json)
                                                                    : &human;
    if (count == 0) {
        DiagnosticChannel channel(stdout, renderer);
        return showBanner(FrontEndReports(&channel, stdout));
    }

    const std::vector<const char*>& words = line.words;
    // With standard output as the destination, it carries the output alone.
    // The channel writes each diagnostic's line for scripts where the front
    // end's own lines go.
    const bool formatting = !words.empty() && modeOfWord(words[0]) == 'f';
    bool formatsToStdout = formatting && line.diff;
    for (std::size_t i = 1; formatting && !line.check && i < words.size(); ++i)
        formatsToStdout = formatsToStdout || isStandardStream(words[i]);
    std::FILE* lines = (words.size() == 3 && isStandardStream(words[2])) || formatsToStdout ? stderr : stdout;
    // People get the counts, and only as many errors and warnings as the
    // limits allow; programs get every diagnostic.
    DiagnosticChannel channel(lines, renderer, renderer == &human ? stderr : nullptr,
                              DiagnosticLimits{line.errorLimit, line.warningLimit});
    const FrontEndReports reports(&channel, lines);
    if (!parsed) return showWrongParameters(reports, "VST-E0302", line.error, line.errorNote);
    if (line.help) return showHelp();
    if (line.version) {
        reports.line("vst_c " VST_VERSION);
        return ExitOk;
    }

    if (words.size() == 1 && std::strcmp(words[0], "/?") == 0) return showUsage(reports);
    // A lone argument other than "/?" is the wrong number of them, whatever it is.
    if (formatting && words.size() < 2)
        return showWrongCount(line, reports, "f needs the files to format, as in 'vst_c f a.vst b.vst'");
    if (words.size() != 3 && !formatting) return showWrongCount(line, reports);

    const char mode = modeOfWord(words[0]);
    if (mode == 0) {
        std::string why = std::string("unknown mode '") + words[0] + "': the mode is " + modeList();
        // d needs its letter or its word: "diff a b" must not decompile a over b.
        const std::string note = words[0][0] == 'd' ? "only 'd' and 'decompile' choose d" : "";
        return showWrongParameters(reports, "VST-E0303", why, note);
    }
    if (mode == 'c' && !line.depfile.empty() && isStandardStream(words[2])) {
        if (isStandardStream(line.depfile.c_str()))
            return showWrongParameters(reports, "VST-E0313",
                                       "option '--depfile -' and the destination '-' would both write standard output",
                                       "the rule names the destination as its target: give a destination file");
        return showWrongParameters(reports, "VST-E0313", "option '--depfile' needs a destination file: the rule names it as its target",
                                   "standard output ('-') is no file that a build tool could compare");
    }
    warnOtherModeOptions(line, mode, reports);
    warnMissingSearchDirs(line, reports);
    // The bundled vocabulary is found without -I, after every -I directory.
    const std::string bundled = bundledVocabularyDir(platform::executablePath(argc > 0 ? argv[0] : nullptr));
    if (!bundled.empty()) line.searchDirs.push_back(bundled);
    if (mode == 'c') return compileFile(line, words[1], words[2], reports);
    if (mode == 'f') return formatFiles(line, reports);
    return decompileFile(line, words[1], words[2], reports);
}

}  // namespace vst
