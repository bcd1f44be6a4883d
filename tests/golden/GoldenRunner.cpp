// Runs the golden command-line cases: every *.case file below the cases
// directory is one test. A case names the files to create, the vst_c runs to
// make, and the exit code, standard output and files that the main run must
// leave behind. Each case runs in a fresh temporary directory.
//
// A few behaviours of the destination file need a setting that a case file
// cannot describe (a named pipe, a file size limit, file permissions); they
// are the fixed tests at the end, run through the same machinery.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// How long one vst_c run may take before it is killed; VST_GOLDEN_TIMEOUT
// (seconds) overrides it for slow builds such as those under valgrind.
int timeoutSeconds() {
    static const int seconds = [] {
        const char* text = std::getenv("VST_GOLDEN_TIMEOUT");
        const int value = text ? std::atoi(text) : 0;
        return value > 0 ? value : 60;
    }();
    return seconds;
}

// The compiler under test. VST_GOLDEN_COMPILER, when set, is the command
// that runs it (words separated by blanks), for instance a Windows build
// through wine; VST_GOLDEN_PLATFORM names the platform that it was built
// for, "posix" unless told. Cases marked "not-on" that platform are skipped
// with their reason, and on "windows" every line of the text that standard
// output and standard error are expected to hold ends in CR LF (except an
// output that a run writes to standard output as its destination).
std::vector<std::string> splitOnBlanks(const std::string& line);

const std::vector<std::string>& compilerPrefix() {
    static const std::vector<std::string> prefix = [] {
        const char* text = std::getenv("VST_GOLDEN_COMPILER");
        return text && *text ? splitOnBlanks(text) : std::vector<std::string>{VST_C_PATH};
    }();
    return prefix;
}

const std::string& targetPlatform() {
    static const std::string platform = [] {
        const char* text = std::getenv("VST_GOLDEN_PLATFORM");
        return std::string(text && *text ? text : "posix");
    }();
    return platform;
}

// ---------------------------------------------------------------------------
// Text helpers

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The folder of the bundled vocabulary as the compiler under test names it
// (it searches there last): <build>/vocab, unless VST_GOLDEN_VOCAB says
// otherwise (a Windows build names it with its drive).
const std::string& bundledVocabularyDir() {
    static const std::string dir = [] {
        const char* text = std::getenv("VST_GOLDEN_VOCAB");
        return text && *text ? std::string(text) : std::string(VST_BUILD_DIR) + "/vocab";
    }();
    return dir;
}

std::string expandPlaceholders(const std::string& text) {
    return replaceAll(replaceAll(replaceAll(text, "{project}", VST_PROJECT_DIR), "{build}", VST_BUILD_DIR),
                      "{vocab}", bundledVocabularyDir());
}

std::vector<std::string> splitOnBlanks(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char ch : line) {
        if (ch == ' ' || ch == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The text as a C string literal, so that blanks at the ends, carriage
// returns and control bytes are visible in a failure message.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        switch (ch) {
            case '\n': out += i + 1 < text.size() ? "\\n\"\n  \"" : "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (ch < 0x20 || ch >= 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", ch);
                    out += hex;
                } else {
                    out += static_cast<char>(ch);
                }
        }
    }
    return out + "\"";
}

std::string hexDump(const std::string& bytes) {
    if (bytes.empty()) return "  (no bytes)\n";
    std::string out;
    char buf[32];
    for (std::size_t row = 0; row < bytes.size(); row += 16) {
        std::snprintf(buf, sizeof buf, "  %06zX ", row);
        out += buf;
        for (std::size_t i = row; i < row + 16 && i < bytes.size(); ++i) {
            std::snprintf(buf, sizeof buf, " %02X", static_cast<unsigned char>(bytes[i]));
            out += buf;
        }
        out += '\n';
    }
    return out;
}

std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    std::ostringstream out;
    out << "first difference at byte " << at << " (expected " << expected.size()
        << " bytes, got " << actual.size() << ")";
    return out.str();
}

std::string describeTextMismatch(const std::string& what, const std::string& expected,
                                 const std::string& actual) {
    return what + " differs, " + firstDifference(expected, actual) + "\n expected:\n  " +
           quoted(expected) + "\n actual:\n  " + quoted(actual) + "\n";
}

std::string describeBytesMismatch(const std::string& what, const std::string& expected,
                                  const std::string& actual) {
    return what + " differs, " + firstDifference(expected, actual) + "\n expected:\n" +
           hexDump(expected) + " actual:\n" + hexDump(actual);
}

// The first of the expected lines that does not occur as a whole line of
// `actual` after the lines matched before it; empty when all occur in order.
std::string missingLine(const std::string& expected, const std::string& actual) {
    std::vector<std::string> lines;
    std::istringstream in(actual);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::size_t next = 0;
    std::istringstream want(expected);
    for (std::string line; std::getline(want, line);) {
        while (next < lines.size() && lines[next] != line) ++next;
        if (next == lines.size()) return line.empty() ? std::string("(empty line)") : line;
        ++next;
    }
    return std::string();
}

// ---------------------------------------------------------------------------
// Files

bool readFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const fs::path& path, const std::string& bytes) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Every entry below `dir`, as paths relative to it.
std::set<std::string> listTree(const fs::path& dir) {
    std::set<std::string> entries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.insert(it->path().lexically_relative(dir).generic_string());
    return entries;
}

std::string joinNames(const std::set<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// A fresh directory that is removed again unless the test failed, so that
// the files of a failed case can be looked at.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vst_golden_XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data())) path_ = name.data();
    }
    ~TempDir() {
        if (path_.empty()) return;
        if (::testing::Test::HasFailure()) {
            std::fprintf(stderr, "  files of the failed case kept in %s\n", path_.c_str());
            return;
        }
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool valid() const { return !path_.empty(); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// ---------------------------------------------------------------------------
// Running a program

struct RunResult {
    bool started = false;
    bool timedOut = false;
    bool exited = false;  // false: killed by a signal
    int exitCode = -1;
    int signal = 0;
    std::string out;
    std::string err;

    std::string describe() const {
        std::ostringstream text;
        if (!started) {
            text << "the program could not be started\n";
            return text.str();
        }
        if (timedOut) text << "killed after " << timeoutSeconds() << " s without finishing\n";
        if (exited)
            text << "exit code " << exitCode << "\n";
        else
            text << "terminated by signal " << signal << "\n";
        text << "standard output:\n  " << quoted(out) << "\n";
        if (!err.empty()) text << "standard error:\n" << err << "\n";
        return text.str();
    }
};

// Runs `args` (args[0] is the program's path) in `dir` with standard input
// from `input` (/dev/null when empty), capturing standard output and
// standard error. A run that takes longer than the time limit is killed.
RunResult runProgram(const std::vector<std::string>& args, const fs::path& dir,
                     const fs::path& input = fs::path()) {
    RunResult result;
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return result;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return result;
    }

    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    const std::string inputPath = input.empty() ? std::string("/dev/null") : input.string();
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // The run gets a process group of its own, so that a timeout kills
    // whatever it has started as well.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return result;
    }
    result.started = true;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds());
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            ::kill(-pid, SIGKILL);
            break;
        }
        const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[65536];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& fd : fds)
        if (fd.fd >= 0) ::close(fd.fd);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

// VST_GOLDEN_JOBS=N runs every compilation (mode c) with "-j N" in front of
// its arguments: the cases then check that N threads give what one gives
// (with VST_C_RANGE_BYTES set, on texts cut as small as that).
bool compiles(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word.empty()) return false;
        if (word == "-I" || word == "--syntax" || word == "--depfile") {
            ++i;  // the option's value
            continue;
        }
        if (word.size() > 1 && word[0] == '-' && word != "--") continue;
        if (word == "--") return i + 1 < args.size() && (args[i + 1][0] == 'c' || args[i + 1][0] == 'C');
        return word[0] == 'c' || word[0] == 'C';
    }
    return false;
}

std::vector<std::string> compilerCommand(const std::vector<std::string>& args) {
    std::vector<std::string> command = compilerPrefix();
    const char* jobs = std::getenv("VST_GOLDEN_JOBS");
    if (jobs && *jobs && compiles(args)) {
        command.push_back("-j");
        command.push_back(jobs);
    }
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

// Runs the compiler under test with the arguments. A compiler run through
// another program (wine, for a Windows build) now and then fails to start on
// a loaded machine: the emulator exits with 1 and prints nothing, an exit
// code vst_c never uses. Such a run has not begun, so it is tried again, at
// most twice; a compiler run directly is never tried again.
RunResult runCompiler(const std::vector<std::string>& args, const fs::path& dir,
                      const fs::path& input = fs::path()) {
    const bool emulated = std::getenv("VST_GOLDEN_COMPILER") != nullptr;
    RunResult result = runProgram(compilerCommand(args), dir, input);
    for (int retry = 0; emulated && retry < 2 && result.exited && result.exitCode == 1 && result.out.empty() &&
                        result.err.empty();
         ++retry)
        result = runProgram(compilerCommand(args), dir, input);
    return result;
}

// ---------------------------------------------------------------------------
// Case files

struct FileSpec {
    std::string name;
    std::string bytes;
    bool hex = false;
};

struct GoldenCase {
    std::vector<std::string> args{"c", "source.vst", "out.cvsb"};
    std::vector<std::vector<std::string>> setup;
    std::vector<FileSpec> files;
    std::string expectedStdout;
    bool stdoutHex = false;
    // Standard error is checked only when the case gives it: exactly, or
    // (stderrContains) as lines that must occur in it in this order.
    std::optional<std::string> expectedStderr;
    bool stderrContains = false;
    std::optional<std::string> stdinBytes;
    std::optional<int> exitCode;
    std::vector<FileSpec> outputs;
    std::vector<std::string> absent;
    std::vector<std::pair<std::string, std::string>> notOn;  // platform, reason
};

struct Section {
    int line = 0;  // of the header, 1-based
    std::vector<std::string> header;  // kind, then name and modifiers
    std::vector<std::string> body;
};

class CaseParser {
public:
    explicit CaseParser(std::string fileName) : fileName_(std::move(fileName)) {}

    // Parses the case file's text; false with error() set on a malformed case.
    bool parse(const std::string& text, GoldenCase& out) {
        std::vector<Section> sections;
        if (!split(text, sections)) return false;
        for (const Section& section : sections)
            if (!apply(section, out)) return false;
        if (!out.exitCode) return fail(0, "the case has no '=== exit' section");
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool fail(int line, const std::string& message) {
        error_ = fileName_ + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message;
        return false;
    }

    bool split(const std::string& text, std::vector<Section>& sections) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const int number = static_cast<int>(i) + 1;
            if (line.rfind("=== ", 0) == 0) {
                Section section;
                section.line = number;
                section.header = splitOnBlanks(line.substr(4));
                if (section.header.empty()) return fail(number, "section without a kind");
                sections.push_back(std::move(section));
            } else if (!sections.empty()) {
                sections.back().body.push_back(line);
            } else if (!line.empty() && line[0] != '#') {
                return fail(number, "text before the first section that is not a comment");
            }
        }
        return true;
    }

    // The body as text: every line with its line end, then the modifiers.
    bool textBody(const Section& s, std::size_t firstModifier, std::string& out) {
        out.clear();
        for (const auto& line : s.body) out += line + "\n";
        bool crlf = false;
        for (std::size_t i = firstModifier; i < s.header.size(); ++i) {
            const std::string& mod = s.header[i];
            if (mod == "noeol") {
                if (!out.empty()) out.pop_back();
            } else if (mod == "crlf") {
                crlf = true;
            } else {
                return fail(s.line, "unknown modifier '" + mod + "'");
            }
        }
        if (crlf) out = replaceAll(out, "\n", "\r\n");
        return true;
    }

    bool hexBody(const Section& s, std::string& out) {
        out.clear();
        for (std::size_t i = 0; i < s.body.size(); ++i) {
            std::string line = s.body[i];
            line = line.substr(0, line.find('#'));
            for (const auto& word : splitOnBlanks(line)) {
                if (word.size() % 2 != 0)
                    return fail(s.line + 1 + static_cast<int>(i), "odd hex digits in '" + word + "'");
                for (std::size_t k = 0; k < word.size(); k += 2) {
                    char* end = nullptr;
                    const std::string pair = word.substr(k, 2);
                    const long value = std::strtol(pair.c_str(), &end, 16);
                    if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(pair[0])))
                        return fail(s.line + 1 + static_cast<int>(i), "not a hex byte: '" + pair + "'");
                    out += static_cast<char>(value);
                }
            }
        }
        return true;
    }

    // A body of text or hex bytes, as the modifiers after the name say.
    bool fileBody(const Section& s, FileSpec& entry) {
        entry.hex = s.header.size() > 2 && s.header[2] == "hex";
        if (entry.hex) {
            if (s.header.size() > 3) return fail(s.line, "'hex' takes no other modifier");
            return hexBody(s, entry.bytes);
        }
        return textBody(s, 2, entry.bytes);
    }

    bool checkName(const Section& s, const std::string& name) {
        const fs::path path(name);
        if (path.is_absolute()) return fail(s.line, "file names must be relative: " + name);
        for (const auto& part : path)
            if (part == "..") return fail(s.line, "file names must stay in the case directory: " + name);
        return true;
    }

    bool onlyBlankLines(const Section& s) {
        for (const auto& line : s.body)
            if (!splitOnBlanks(line).empty()) return false;
        return true;
    }

    // The one line of a section such as args or exit; trailing blank lines
    // are allowed.
    bool singleLine(const Section& s, std::string& line) {
        line.clear();
        std::size_t used = 0;
        for (const auto& body : s.body) {
            if (splitOnBlanks(body).empty()) continue;
            line = body;
            ++used;
        }
        if (used > 1) return fail(s.line, "'" + s.header[0] + "' takes one line");
        return true;
    }

    bool apply(const Section& s, GoldenCase& c) {
        const std::string& kind = s.header[0];
        if (kind == "args") {
            if (s.header.size() != 1) return fail(s.line, "'args' takes no name or modifier");
            std::string line;
            if (!singleLine(s, line)) return false;
            c.args.clear();
            for (const auto& word : splitOnBlanks(line)) c.args.push_back(expandPlaceholders(word));
            return true;
        }
        if (kind == "setup") {
            for (const auto& line : s.body) {
                auto words = splitOnBlanks(line);
                if (words.empty()) continue;
                for (auto& word : words) word = expandPlaceholders(word);
                c.setup.push_back(std::move(words));
            }
            return true;
        }
        if (kind == "file" || kind == "output") {
            if (s.header.size() < 2) return fail(s.line, "'" + kind + "' needs a file name");
            FileSpec entry;
            entry.name = s.header[1];
            if (!checkName(s, entry.name) || !fileBody(s, entry)) return false;
            if (kind == "file") {
                if (!entry.hex) entry.bytes = expandPlaceholders(entry.bytes);
                c.files.push_back(std::move(entry));
            } else {
                c.outputs.push_back(std::move(entry));
            }
            return true;
        }
        if (kind == "stdout") {
            c.stdoutHex = s.header.size() > 1 && s.header[1] == "hex";
            if (c.stdoutHex) {
                if (s.header.size() > 2) return fail(s.line, "'hex' takes no other modifier");
                return hexBody(s, c.expectedStdout);
            }
            return textBody(s, 1, c.expectedStdout);
        }
        if (kind == "stderr") {
            std::string body;
            c.stderrContains = s.header.size() > 1 && s.header[1] == "contains";
            if (c.stderrContains && s.header.size() > 2)
                return fail(s.line, "'contains' takes no other modifier");
            if (!textBody(s, c.stderrContains ? 2 : 1, body)) return false;
            c.expectedStderr = expandPlaceholders(body);
            return true;
        }
        if (kind == "stdin") {
            FileSpec entry;
            entry.hex = s.header.size() > 1 && s.header[1] == "hex";
            if (entry.hex) {
                if (s.header.size() > 2) return fail(s.line, "'hex' takes no other modifier");
                if (!hexBody(s, entry.bytes)) return false;
            } else if (!textBody(s, 1, entry.bytes)) {
                return false;
            }
            c.stdinBytes = entry.bytes;
            return true;
        }
        if (kind == "exit") {
            std::string line;
            if (!singleLine(s, line)) return false;
            const auto words = splitOnBlanks(line);
            char* end = nullptr;
            const long code = words.size() == 1 ? std::strtol(words[0].c_str(), &end, 10) : -1;
            if (words.size() != 1 || *end != '\0' || code < 0 || code > 255)
                return fail(s.line, "'exit' needs one exit code from 0 to 255");
            c.exitCode = static_cast<int>(code);
            return true;
        }
        if (kind == "absent") {
            if (s.header.size() != 2) return fail(s.line, "'absent' takes one file name");
            if (!onlyBlankLines(s)) return fail(s.line, "'absent' has no body");
            if (!checkName(s, s.header[1])) return false;
            c.absent.push_back(s.header[1]);
            return true;
        }
        if (kind == "not-on") {
            if (s.header.size() != 2) return fail(s.line, "'not-on' takes one platform name");
            std::string reason;
            for (const auto& line : s.body) reason += (reason.empty() ? "" : " ") + line;
            if (splitOnBlanks(reason).empty()) return fail(s.line, "'not-on' needs the reason");
            c.notOn.emplace_back(s.header[1], reason);
            return true;
        }
        return fail(s.line, "unknown section kind '" + kind + "'");
    }

    std::string fileName_;
    std::string error_;
};

// ---------------------------------------------------------------------------
// Discovery

struct CaseEntry {
    std::string relativePath;  // below the cases directory, e.g. cli/help.case
    std::string testName;      // e.g. cli_help
};

std::vector<CaseEntry> findCases() {
    std::vector<CaseEntry> cases;
    const fs::path root(VST_GOLDEN_CASES_DIR);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".case") continue;
        CaseEntry entry;
        entry.relativePath = fs::relative(it->path(), root).generic_string();
        std::string stem = entry.relativePath.substr(0, entry.relativePath.size() - 5);
        for (char& ch : stem)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        entry.testName = stem;
        cases.push_back(std::move(entry));
    }
    std::sort(cases.begin(), cases.end(),
              [](const CaseEntry& a, const CaseEntry& b) { return a.relativePath < b.relativePath; });
    // Paths that differ only in punctuation would give the same test name.
    std::set<std::string> taken;
    for (auto& entry : cases) {
        std::string name = entry.testName;
        for (int n = 2; !taken.insert(name).second; ++n) name = entry.testName + "_" + std::to_string(n);
        entry.testName = name;
    }
    return cases;
}

// ---------------------------------------------------------------------------
// The case test

// Shown by GoogleTest in the name of a failed case.
void PrintTo(const CaseEntry& entry, std::ostream* out) { *out << entry.relativePath; }

class GoldenCaseTest : public ::testing::TestWithParam<CaseEntry> {};

TEST_P(GoldenCaseTest, Run) {
    const CaseEntry& entry = GetParam();
    const fs::path casePath = fs::path(VST_GOLDEN_CASES_DIR) / entry.relativePath;
    std::string text;
    ASSERT_TRUE(readFile(casePath, text)) << "cannot read " << casePath;
    GoldenCase c;
    CaseParser parser(entry.relativePath);
    ASSERT_TRUE(parser.parse(text, c)) << parser.error();
    for (const auto& [platform, reason] : c.notOn)
        if (platform == targetPlatform()) GTEST_SKIP() << "not on " << platform << ": " << reason;
    if (targetPlatform() == "windows") {
        // A successful run whose destination is "-" has written the output
        // itself to standard output, in binary mode.
        const bool outputOnStdout = !c.args.empty() && c.args.back() == "-" && *c.exitCode == 0;
        if (!c.stdoutHex && !outputOnStdout)
            c.expectedStdout = replaceAll(c.expectedStdout, "\n", "\r\n");
        if (c.expectedStderr) c.expectedStderr = replaceAll(*c.expectedStderr, "\n", "\r\n");
    }

    TempDir dir;
    ASSERT_TRUE(dir.valid()) << "cannot create a temporary directory";
    for (const auto& file : c.files)
        ASSERT_TRUE(writeFile(dir.path() / file.name, file.bytes)) << "cannot write " << file.name;

    for (const auto& args : c.setup) {
        const RunResult setup = runCompiler(args, dir.path());
        std::string line;
        for (const auto& arg : args) line += " " + arg;
        ASSERT_TRUE(setup.started && setup.exited && setup.exitCode == 0)
            << "setup run vst_c" << line << " failed:\n" << setup.describe();
    }
    const std::set<std::string> before = listTree(dir.path());

    // Standard input comes from a file outside the case directory.
    TempDir inputDir;
    fs::path input;
    if (c.stdinBytes) {
        ASSERT_TRUE(inputDir.valid());
        input = inputDir.path() / "stdin";
        ASSERT_TRUE(writeFile(input, *c.stdinBytes));
    }
    const RunResult run = runCompiler(c.args, dir.path(), input);
    ASSERT_TRUE(run.started) << "cannot start " << compilerPrefix()[0];
    ASSERT_FALSE(run.timedOut) << run.describe();
    ASSERT_TRUE(run.exited) << run.describe();
    EXPECT_EQ(run.exitCode, *c.exitCode) << "exit code differs\n" << run.describe();
    if (run.out != c.expectedStdout) {
        ADD_FAILURE() << (c.stdoutHex
                              ? describeBytesMismatch("standard output", c.expectedStdout, run.out)
                              : describeTextMismatch("standard output", c.expectedStdout, run.out))
                      << (run.err.empty() ? "" : "standard error:\n" + run.err);
    }
    if (c.expectedStderr) {
        if (!c.stderrContains) {
            if (run.err != *c.expectedStderr)
                ADD_FAILURE() << describeTextMismatch("standard error", *c.expectedStderr, run.err);
        } else if (const std::string missing = missingLine(*c.expectedStderr, run.err); !missing.empty()) {
            ADD_FAILURE() << "standard error lacks the line (or has it out of order)\n  "
                          << quoted(missing) << "\n actual:\n  " << quoted(run.err) << "\n";
        }
    }

    std::set<std::string> allowed = before;
    for (const auto& output : c.outputs) {
        for (fs::path p(output.name); !p.empty(); p = p.parent_path()) allowed.insert(p.generic_string());
        std::string actual;
        const fs::path path = dir.path() / output.name;
        if (!fs::is_regular_file(path) || !readFile(path, actual)) {
            ADD_FAILURE() << "expected file " << output.name << " was not written";
            continue;
        }
        if (actual != output.bytes)
            ADD_FAILURE() << (output.hex ? describeBytesMismatch(output.name, output.bytes, actual)
                                         : describeTextMismatch(output.name, output.bytes, actual));
    }
    for (const auto& name : c.absent) {
        std::error_code ec;
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / name, ec)))
            << "file " << name << " must not exist";
    }

    std::set<std::string> extra;
    for (const auto& name : listTree(dir.path()))
        if (!allowed.count(name)) extra.insert(name);
    EXPECT_TRUE(extra.empty()) << "files left behind by the main run: " << joinNames(extra);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenCaseTest, ::testing::ValuesIn(findCases()),
                         [](const ::testing::TestParamInfo<CaseEntry>& info) {
                             return info.param.testName;
                         });

// ---------------------------------------------------------------------------
// Destinations that a case file cannot set up

// The worked example: one CHUNK_SYNTAX chunk of 12 bytes.
const char kExampleSource[] = "<CHUNK_SYNTAX Id=0x10 Name=Foo/>\n";
const std::string kExampleBytes("\x01\x31\x0C\x00\x00\x00\x10\x00\x46\x6F\x6F\x00", 12);

class DestinationTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (targetPlatform() != "posix")
            GTEST_SKIP() << "sets up a POSIX file system object or process limit";
        ASSERT_TRUE(dir_.valid());
        ASSERT_TRUE(writeFile(path("source.vst"), kExampleSource));
    }

    fs::path path(const std::string& name) const { return dir_.path() / name; }

    RunResult compile(const std::string& destination) {
        return runCompiler({"c", "source.vst", destination}, dir_.path());
    }

    std::string contents(const std::string& name) const {
        std::string bytes;
        EXPECT_TRUE(readFile(path(name), bytes)) << "cannot read " << name;
        return bytes;
    }

    mode_t permissions(const std::string& name) const {
        struct stat st {};
        EXPECT_EQ(::stat(path(name).c_str(), &st), 0) << name;
        return st.st_mode & 07777;
    }

    void expectOnly(const std::set<std::string>& names) const {
        EXPECT_EQ(joinNames(listTree(dir_.path())), joinNames(names));
    }

    TempDir dir_;
};

TEST_F(DestinationTest, NamedPipeIsWrittenWithoutBeingReplaced) {
    ASSERT_EQ(::mkfifo(path("out.pipe").c_str(), 0644), 0);
    // With the reading end open the compiler's open does not block, and the
    // 12 bytes fit into the pipe's buffer until they are read below.
    const int reader = ::open(path("out.pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const RunResult run = compile("out.pipe");
    std::string received;
    char buf[256];
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) received.append(buf, n);
    ::close(reader);

    EXPECT_EQ(run.exitCode, 0) << run.describe();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(received, kExampleBytes) << describeBytesMismatch("pipe", kExampleBytes, received);
    struct stat st {};
    ASSERT_EQ(::lstat(path("out.pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
    expectOnly({"out.pipe", "source.vst"});
}

TEST_F(DestinationTest, StandardOutputAsDestinationGetsTheBytes) {
    const RunResult run = compile("/dev/stdout");
    EXPECT_EQ(run.exitCode, 0) << run.describe();
    EXPECT_EQ(run.out, kExampleBytes) << describeBytesMismatch("standard output", kExampleBytes, run.out);
    expectOnly({"source.vst"});
}

TEST_F(DestinationTest, FailedWriteKeepsTheOldDestination) {
    // A file size limit of a few blocks makes the write of a longer output
    // fail part way; the shell ignores the limit's signal so that the write
    // reports the failure instead of ending the process.
    ASSERT_TRUE(writeFile(path("source.vst"),
                          "<CHUNK_SYNTAX Id=1 Name=" + std::string(20000, 'x') + "/>\n"));
    ASSERT_TRUE(writeFile(path("out.cvsb"), "old contents\n"));
    const RunResult run = runProgram(
        {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" c source.vst out.cvsb", VST_C_PATH},
        dir_.path());
    EXPECT_EQ(run.exitCode, 29) << run.describe();
    EXPECT_EQ(run.out, "cant write dest file ");
    EXPECT_EQ(run.err, "out.cvsb: error: cannot write the destination file; it keeps its old contents\n");
    EXPECT_EQ(contents("out.cvsb"), "old contents\n");
    expectOnly({"out.cvsb", "source.vst"});
}

TEST_F(DestinationTest, FailedWriteOfANewDestinationLeavesNone) {
    ASSERT_TRUE(writeFile(path("source.vst"),
                          "<CHUNK_SYNTAX Id=1 Name=" + std::string(20000, 'x') + "/>\n"));
    const RunResult run = runProgram(
        {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" c source.vst out.cvsb", VST_C_PATH},
        dir_.path());
    EXPECT_EQ(run.exitCode, 29) << run.describe();
    EXPECT_EQ(run.out, "cant write dest file ");
    EXPECT_EQ(run.err, "out.cvsb: error: cannot write the destination file; none is created\n");
    expectOnly({"source.vst"});
}

TEST_F(DestinationTest, FailedWriteToStandardOutputIsNamedAsSuch) {
    // Standard output is the destination that fails, so only standard error
    // can say so, the line for scripts included; the exit code is that of
    // any failed write.
    const RunResult run = runProgram(
        {"/bin/sh", "-c", "exec \"$0\" c source.vst - > /dev/full", VST_C_PATH}, dir_.path());
    EXPECT_EQ(run.exitCode, 29) << run.describe();
    EXPECT_EQ(run.err, "cant write dest file \n<stdout>: error: cannot write standard output\n");
    expectOnly({"source.vst"});
}

TEST_F(DestinationTest, ReplacedDestinationKeepsItsPermissions) {
    ASSERT_TRUE(writeFile(path("out.cvsb"), "old contents that are longer than the output\n"));
    ASSERT_EQ(::chmod(path("out.cvsb").c_str(), 0640), 0);
    const RunResult run = compile("out.cvsb");
    EXPECT_EQ(run.exitCode, 0) << run.describe();
    EXPECT_EQ(contents("out.cvsb"), kExampleBytes);
    EXPECT_EQ(permissions("out.cvsb"), 0640u);
    expectOnly({"out.cvsb", "source.vst"});
}

TEST_F(DestinationTest, NewDestinationGetsTheUsualPermissions) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const RunResult run = compile("out.cvsb");
    EXPECT_EQ(run.exitCode, 0) << run.describe();
    EXPECT_EQ(permissions("out.cvsb"), 0666u & ~mask);
}

TEST_F(DestinationTest, ReadOnlyDestinationIsRefusedAndKept) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
    ASSERT_TRUE(writeFile(path("out.cvsb"), "old contents\n"));
    ASSERT_EQ(::chmod(path("out.cvsb").c_str(), 0444), 0);
    const RunResult run = compile("out.cvsb");
    EXPECT_EQ(run.exitCode, 29) << run.describe();
    EXPECT_EQ(run.out, "cant open dest file ");
    EXPECT_EQ(contents("out.cvsb"), "old contents\n");
    expectOnly({"out.cvsb", "source.vst"});
}

TEST_F(DestinationTest, UnwritableDirectoryIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any directory";
    ASSERT_TRUE(fs::create_directory(path("locked")));
    ASSERT_TRUE(writeFile(path("locked/out.cvsb"), "old contents\n"));
    ASSERT_EQ(::chmod(path("locked").c_str(), 0555), 0);
    const RunResult run = compile("locked/out.cvsb");
    ::chmod(path("locked").c_str(), 0755);
    EXPECT_EQ(run.exitCode, 29) << run.describe();
    EXPECT_EQ(run.out, "cant open dest file ");
    EXPECT_EQ(contents("locked/out.cvsb"), "old contents\n");
    expectOnly({"locked", "locked/out.cvsb", "source.vst"});
}

TEST_F(DestinationTest, NamedPipeWithoutReaderFailsInsteadOfHanging) {
    ASSERT_EQ(::mkfifo(path("out.pipe").c_str(), 0644), 0);
    const RunResult run = compile("out.pipe");
    EXPECT_EQ(run.exitCode, 29) << run.describe();
    EXPECT_EQ(run.out, "cant open dest file ");
    expectOnly({"out.pipe", "source.vst"});
}

TEST_F(DestinationTest, SymbolicLinkIsWrittenThrough) {
    ASSERT_TRUE(writeFile(path("target.cvsb"), "old contents\n"));
    fs::create_symlink("target.cvsb", path("link.cvsb"));
    const RunResult run = compile("link.cvsb");
    EXPECT_EQ(run.exitCode, 0) << run.describe();
    EXPECT_TRUE(fs::is_symlink(path("link.cvsb"))) << "the link was replaced";
    EXPECT_EQ(contents("target.cvsb"), kExampleBytes);
    expectOnly({"link.cvsb", "source.vst", "target.cvsb"});
}

TEST_F(DestinationTest, LinkToAFileNotYetThereCreatesIt) {
    // A link whose file does not exist yet, through a link and into a
    // directory: the file is created there and both links stay.
    fs::create_directory(path("data"));
    fs::create_symlink("data/target.cvsb", path("inner.cvsb"));
    fs::create_symlink("inner.cvsb", path("link.cvsb"));
    const RunResult run = compile("link.cvsb");
    EXPECT_EQ(run.exitCode, 0) << run.describe();
    EXPECT_TRUE(fs::is_symlink(path("link.cvsb"))) << "the link was replaced";
    EXPECT_TRUE(fs::is_symlink(path("inner.cvsb"))) << "the inner link was replaced";
    EXPECT_EQ(contents("data/target.cvsb"), kExampleBytes);
    expectOnly({"data", "data/target.cvsb", "inner.cvsb", "link.cvsb", "source.vst"});
}

TEST_F(DestinationTest, LinkIntoAMissingDirectoryIsRefused) {
    fs::create_symlink("nowhere/target.cvsb", path("link.cvsb"));
    const RunResult run = compile("link.cvsb");
    EXPECT_EQ(run.exitCode, 29) << run.describe();
    EXPECT_EQ(run.out, "cant open dest file ");
    EXPECT_TRUE(fs::is_symlink(path("link.cvsb"))) << "the link was replaced";
    expectOnly({"link.cvsb", "source.vst"});
}

TEST_F(DestinationTest, LinkToTheSourceIsRefused) {
    fs::create_symlink("source.vst", path("link.cvsb"));
    ASSERT_EQ(::link(path("source.vst").c_str(), path("hard.cvsb").c_str()), 0);
    for (const char* destination : {"link.cvsb", "hard.cvsb"}) {
        const RunResult run = compile(destination);
        EXPECT_EQ(run.exitCode, 29) << destination << "\n" << run.describe();
        EXPECT_EQ(run.out, "cant open dest file ") << destination;
        EXPECT_EQ(contents("source.vst"), kExampleSource) << destination;
    }
    expectOnly({"hard.cvsb", "link.cvsb", "source.vst"});
}

TEST_F(DestinationTest, NameAtTheLengthLimitIsWritten) {
    const std::string name = std::string(250, 'x') + ".cvsb";  // 255 bytes
    ASSERT_TRUE(writeFile(path(name), "old contents\n"));
    const RunResult run = compile(name);
    EXPECT_EQ(run.exitCode, 0) << run.describe();
    EXPECT_EQ(contents(name), kExampleBytes);
    expectOnly({name, "source.vst"});
}

TEST_F(DestinationTest, NameBeyondTheLengthLimitCannotBeCreated) {
    const std::string name = std::string(251, 'x') + ".cvsb";  // 256 bytes
    const RunResult run = compile(name);
    EXPECT_EQ(run.exitCode, 29) << run.describe();
    EXPECT_EQ(run.out, "cant open dest file ");
    EXPECT_EQ(run.err, name + ": error: cannot create the destination file\n");
    expectOnly({"source.vst"});
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::access(compilerPrefix()[0].c_str(), X_OK) != 0) {
        std::fprintf(stderr, "the compiler %s is missing; build it first\n", compilerPrefix()[0].c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}
