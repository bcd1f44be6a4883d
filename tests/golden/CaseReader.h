// What the programs that replay the golden cases outside the golden runner
// share: a small reader of a case (files, setup runs, arguments, exit
// code), running vst_c in a case's directory, decompiling a case's output
// with the modules its source loads, and the fixture of the tests over the
// cases that compile a source into a file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "classes/StrValueReader.h"
#include "cli/CommandLine.h"
#include "compiler/ParseListener.h"
#include "vocabulary/ChunkDef.h"

namespace fs = std::filesystem;

namespace golden {

struct CaseFile {
    std::string name;
    std::string bytes;
};

struct Case {
    std::vector<CaseFile> files;
    std::vector<std::vector<std::string>> setup;
    std::vector<std::string> args = {"c", "source.vst", "out.cvsb"};
    std::string exitCode;
    bool readsInput = false;
};

inline std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

inline std::string expand(std::string text) {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{build}", VST_BUILD_DIR},
                                     std::pair<std::string, std::string>{"{project}", VST_PROJECT_DIR}})
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

inline std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sections this test needs; the golden runner checks the format itself.
inline Case readCase(const std::string& text) {
    Case c;
    std::vector<std::string> header;
    std::vector<std::string> body;
    auto finish = [&] {
        if (header.empty()) return;
        const std::string& kind = header[0];
        if (kind == "file" && header.size() > 1) {
            CaseFile file{header[1], {}};
            const bool hex = header.size() > 2 && header[2] == "hex";
            for (const std::string& line : body) {
                if (hex) {
                    for (const std::string& word : words(line.substr(0, line.find('#'))))
                        for (std::size_t k = 0; k + 1 < word.size(); k += 2)
                            file.bytes += static_cast<char>(std::stoi(word.substr(k, 2), nullptr, 16));
                } else {
                    file.bytes += line + "\n";
                }
            }
            if (!hex) {
                if (std::find(header.begin(), header.end(), "noeol") != header.end() && !file.bytes.empty())
                    file.bytes.pop_back();
                if (std::find(header.begin(), header.end(), "crlf") != header.end())
                    file.bytes = std::regex_replace(file.bytes, std::regex("\n"), "\r\n");
                file.bytes = expand(file.bytes);
            }
            c.files.push_back(std::move(file));
        } else if (kind == "setup") {
            for (const std::string& line : body) {
                std::vector<std::string> run = words(line);
                for (auto& word : run) word = expand(word);
                if (!run.empty()) c.setup.push_back(std::move(run));
            }
        } else if (kind == "args") {
            for (const std::string& line : body)
                if (!words(line).empty()) {
                    c.args = words(line);
                    for (auto& word : c.args) word = expand(word);
                }
        } else if (kind == "exit") {
            for (const std::string& line : body)
                if (!words(line).empty()) c.exitCode = words(line)[0];
        } else if (kind == "stdin") {
            c.readsInput = true;
        }
        header.clear();
        body.clear();
    };
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("=== ", 0) == 0) {
            finish();
            header = words(line.substr(4));
        } else if (!header.empty()) {
            body.push_back(line);
        }
    }
    finish();
    return c;
}

inline std::string quote(const std::string& word) {
    std::string out = "'";
    for (char ch : word) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

// Runs vst_c with the arguments in `dir`; the exit code.
inline int run(const fs::path& dir, const std::vector<std::string>& args) {
    std::string command = "cd " + quote(dir.string()) + " && " + quote(VST_C_PATH);
    for (const std::string& arg : args) command += " " + quote(arg);
    command += " </dev/null >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


// Hears the file name of each !loadsyntax directive: its one parameter.
class LoadSyntaxNames final : public vst::ParseListener {
public:
    explicit LoadSyntaxNames(std::string_view text) : text_(text) {}

    void elementOpened(vst::TextSpan, vst::TextSpan, const vst::ChunkDef& def) override {
        inDirective_ = def.name == "!loadsyntax";
    }
    void parameter(vst::TextSpan, vst::TextSpan, vst::TextSpan value, const vst::ValueClass*) override {
        if (!inDirective_) return;
        inDirective_ = false;
        names.push_back(vst::strValueText(text_.substr(value.begin, value.end - value.begin)));
    }

    std::vector<std::string> names;

private:
    std::string_view text_;
    bool inDirective_ = false;
};

// Runs in `dir` for as long as it lives: modules are found from there, as
// the command line finds them from its working directory.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    ~WorkingDirectory() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    fs::path previous_;
};

// A case's arguments as vst_c reads them, through its own parser (which
// alone knows the options that take their value as a second word, and the
// -IDIR and -I=DIR forms); `mode`, when given, is set to where the mode word
// stands among them (their count when there is none). The words it read are
// left out, as they pointed into a copy of the arguments.
inline vst::CommandLine caseCommandLine(const std::vector<std::string>& args, std::size_t* mode = nullptr) {
    std::vector<std::string> words{"vst_c"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    vst::CommandLine line;
    vst::parseCommandLine(static_cast<int>(argv.size()), argv.data(), line);
    if (mode) {
        *mode = args.size();
        if (!line.words.empty())
            for (std::size_t i = 1; i < argv.size(); ++i)
                if (argv[i] == line.words.front()) *mode = i - 1;
    }
    line.words.clear();
    line.lateOptions.clear();
    return line;
}

// The modules that the source at `sourcePath` names in its !loadsyntax
// directives, in order, as the compiler's parser reads them when vst_c
// compiles it in `dir` with the command-line options `options` (where they
// give -I directories, the modules are looked for there too, so that the
// directives after each load are read).
inline std::vector<std::string> loadedModules(const fs::path& dir, const std::vector<std::string>& options,
                                              const fs::path& sourcePath) {
    const vst::CommandLine line = caseCommandLine(options);

    const WorkingDirectory here(dir);
    const std::string source = readText(sourcePath);
    LoadSyntaxNames listener(source);
    vst::CompileOptions compile;
    compile.sourceName = sourcePath.string();
    compile.searchDirs = line.searchDirs;
    compile.recover = true;
    vst::compileListened(source, std::move(compile), &listener);
    return std::move(listener.names);
}

struct Entry {
    std::string path;
    std::string name;
};

inline std::vector<Entry> findCases() {
    std::vector<Entry> cases;
    const fs::path root(VST_GOLDEN_CASES_DIR);
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (!item.is_regular_file() || item.path().extension() != ".case") continue;
        std::string rel = fs::relative(item.path(), root).generic_string();
        std::string name = rel.substr(0, rel.size() - 5);
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        cases.push_back({rel, name});
    }
    std::sort(cases.begin(), cases.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    return cases;
}

class ScratchDir {
public:
    ScratchDir() {
        char name[] = "/tmp/vst_roundtrip_XXXXXX";
        if (mkdtemp(name)) path_ = name;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.path; }

// The position of the mode word in a case's arguments (the options before
// it), and whether the case compiles a source into a file successfully.
inline std::size_t modeIndex(const Case& c) {
    std::size_t mode = 0;
    caseCommandLine(c.args, &mode);
    return mode;
}

// The replays decompile with the case's options, so a case that gives a
// decompiling option (which its compile ignored) is none of them.
inline bool compilesIntoAFile(const Case& c) {
    std::size_t mode = 0;
    const vst::CommandLine line = caseCommandLine(c.args, &mode);
    const bool decompilingOption = std::any_of(line.modeOptions.begin(), line.modeOptions.end(),
                                               [](const vst::ModeOption& o) { return std::strchr(o.modes, 'd'); });
    return c.exitCode == "0" && !c.readsInput && !decompilingOption && c.args.size() == mode + 3 &&
           c.args[mode][0] == 'c' && c.args[mode + 1] != "-" && c.args[mode + 2] != "-" &&
           !fs::path(c.args[mode + 2]).is_absolute();
}

// Writes the case's files into `dir`, runs its setup and then its own
// compilation; false when one of them fails.
inline bool compileCase(const Case& c, const fs::path& dir) {
    if (dir.empty()) return false;
    for (const CaseFile& file : c.files) {
        const fs::path path = dir / file.name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << file.bytes;
    }
    for (const auto& setup : c.setup)
        if (run(dir, setup) != 0) return false;
    return run(dir, c.args) == 0;
}

// A case that compiles a source into a file, compiled in a scratch
// directory of its own: the options before the mode, the source (a relative
// one as it stands in the directory) and the output's name.
struct CompiledCase {
    ScratchDir dir;
    std::vector<std::string> options;
    fs::path source;
    std::string output;
};

// A test over each golden case that compiles a source into a file: the
// others are skipped, and the case is compiled before the test's body runs
// (a failure stops the test there).
class CompiledGoldenCase : public ::testing::TestWithParam<Entry> {
protected:
    void SetUp() override {
        const Case c = readCase(readText(fs::path(VST_GOLDEN_CASES_DIR) / GetParam().path));
        if (!compilesIntoAFile(c)) GTEST_SKIP() << "not a successful compilation into a file";
        ASSERT_TRUE(compileCase(c, compiled.dir.path()));
        const std::size_t mode = modeIndex(c);
        compiled.options.assign(c.args.begin(), c.args.begin() + static_cast<long>(mode));
        compiled.source = c.args[mode + 1];
        if (compiled.source.is_relative()) compiled.source = compiled.dir.path() / compiled.source;
        compiled.output = c.args[mode + 2];
    }

    CompiledCase compiled;
};

// Decompiles `output` (compiled from `sourcePath`) in `dir` into `text`
// with the modules the source loads; a module named relative to the
// source's directory is found through -I. Where the modules do not load
// any more (a case that rewrites them), without any. The exit code.
inline int decompileOutput(const fs::path& dir, const std::vector<std::string>& options, const fs::path& sourcePath,
                           const std::string& output, const std::string& text) {
    std::vector<std::string> decompile = options;
    decompile.push_back("-I");
    decompile.push_back(sourcePath.parent_path().string());
    for (const std::string& module : loadedModules(dir, options, sourcePath)) {
        decompile.push_back("--syntax");
        decompile.push_back(module);
    }
    decompile.insert(decompile.end(), {"d", output, text});
    // Raw values between chunks can look like a damaged chunk header,
    // which d refuses unless it is told to salvage such bytes.
    int status = run(dir, decompile);
    if (status == 11) {
        decompile.insert(decompile.begin(), "--salvage");
        status = run(dir, decompile);
    }
    if (status != 0) status = run(dir, {"--salvage", "d", output, text});
    return status;
}

}  // namespace golden
