// Every golden case that compiles successfully is compiled again here, the
// output decompiled with the modules its source loads, and the text compiled
// once more: the bytes must be the same. The cases are read with a small
// reader of their own (files, setup runs, arguments, exit code); cases that
// read standard input or write standard output are left out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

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

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

std::string expand(std::string text) {
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{build}", VST_BUILD_DIR},
                                     std::pair<std::string, std::string>{"{project}", VST_PROJECT_DIR}})
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sections this test needs; the golden runner checks the format itself.
Case readCase(const std::string& text) {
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

std::string quote(const std::string& word) {
    std::string out = "'";
    for (char ch : word) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

// Runs vst_c with the arguments in `dir`; the exit code.
int run(const fs::path& dir, const std::vector<std::string>& args) {
    std::string command = "cd " + quote(dir.string()) + " && " + quote(VST_C_PATH);
    for (const std::string& arg : args) command += " " + quote(arg);
    command += " </dev/null >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The modules that a source names in its !loadsyntax directives, in order.
std::vector<std::string> loadedModules(const std::string& source) {
    static const std::regex directive(R"(<\s*!loadsyntax\s+(?:file\s*)?=\s*("(?:[^"]|"")*"|[^\s/>]+))",
                                      std::regex::icase);
    std::vector<std::string> modules;
    for (std::sregex_iterator it(source.begin(), source.end(), directive), end; it != end; ++it) {
        std::string name = (*it)[1];
        if (name.size() >= 2 && name.front() == '"') {
            name = name.substr(1, name.size() - 2);
            name = std::regex_replace(name, std::regex("\"\""), "\"");
        }
        modules.push_back(name);
    }
    return modules;
}

struct Entry {
    std::string path;
    std::string name;
};

std::vector<Entry> findCases() {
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

void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.path; }

class DecompileRoundTrip : public ::testing::TestWithParam<Entry> {};

TEST_P(DecompileRoundTrip, CompileDecompileCompile) {
    const Case c = readCase(readText(fs::path(VST_GOLDEN_CASES_DIR) / GetParam().path));
    // Only successful compilations into a file.
    std::size_t mode = 0;
    while (mode < c.args.size() && c.args[mode][0] == '-' && c.args[mode] != "-") {
        if (c.args[mode] == "-I") ++mode;
        ++mode;
    }
    if (c.exitCode != "0" || c.readsInput || c.args.size() != mode + 3 || c.args[mode][0] != 'c' ||
        c.args[mode + 1] == "-" || c.args[mode + 2] == "-" || fs::path(c.args[mode + 2]).is_absolute())
        GTEST_SKIP() << "not a successful compilation into a file";

    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    for (const CaseFile& file : c.files) {
        const fs::path path = dir.path() / file.name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << file.bytes;
    }
    for (const auto& setup : c.setup) ASSERT_EQ(run(dir.path(), setup), 0);
    ASSERT_EQ(run(dir.path(), c.args), 0);

    const std::vector<std::string> options(c.args.begin(), c.args.begin() + static_cast<long>(mode));
    const std::string source = c.args[mode + 1];
    const std::string output = c.args[mode + 2];
    fs::path sourcePath(source);
    if (sourcePath.is_relative()) sourcePath = dir.path() / sourcePath;
    const std::string original = readText(dir.path() / output);

    // Decompiled with the modules the source loads; a module named relative
    // to the source's directory is found through -I. Where the modules do
    // not load any more (a case that rewrites them), without any.
    std::vector<std::string> decompile = options;
    decompile.push_back("-I");
    decompile.push_back(sourcePath.parent_path().string());
    for (const std::string& module : loadedModules(readText(sourcePath))) {
        decompile.push_back("--syntax");
        decompile.push_back(module);
    }
    decompile.insert(decompile.end(), {"d", output, "back.vst"});
    // Raw values between chunks can look like a damaged chunk header,
    // which d refuses unless it is told to salvage such bytes.
    int status = run(dir.path(), decompile);
    if (status == 11) {
        decompile.insert(decompile.begin(), "--salvage");
        status = run(dir.path(), decompile);
    }
    if (status != 0) status = run(dir.path(), {"--salvage", "d", output, "back.vst"});
    ASSERT_EQ(status, 0) << "decompiling " << output;

    std::vector<std::string> again = options;
    again.push_back("-I");
    again.push_back(sourcePath.parent_path().string());
    again.insert(again.end(), {"c", "back.vst", "back.cvsb"});
    ASSERT_EQ(run(dir.path(), again), 0) << readText(dir.path() / "back.vst");
    EXPECT_TRUE(readText(dir.path() / "back.cvsb") == original)
        << "the decompiled text compiles to other bytes:\n" << readText(dir.path() / "back.vst");
}

INSTANTIATE_TEST_SUITE_P(Cases, DecompileRoundTrip, ::testing::ValuesIn(findCases()),
                         [](const ::testing::TestParamInfo<Entry>& info) { return info.param.name; });

}  // namespace
