// The formatter over every text the project holds that compiles: every
// golden case that compiles successfully, every example, the bundled
// vocabulary, the README's Vestra blocks and the compile and format fuzz
// corpora. For each: formatting twice changes nothing the second time, the
// formatted text compiles to the same bytes, every comment stands in it
// byte for byte and in the same order, and the text that `vst_c d` makes
// of the compiled bytes is one that formatting leaves as it is. The
// decompiler writes that layout itself, so the last holds as well for
// every text that the golden cases of `d` write and for the decompile fuzz
// corpus, each file read as its first byte says.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "CaseReader.h"
#include "compiler/ParseListener.h"
#include "format/CommentList.h"
#include "format/Formatter.h"
#include "format/UnifiedDiff.h"

namespace {

using namespace golden;

vst::FormatOptions optionsFor(const fs::path& source, std::vector<std::string> searchDirs) {
    vst::FormatOptions options;
    options.compile.sourceName = source.string();
    searchDirs.push_back(std::string(VST_BUILD_DIR) + "/vocab");
    options.compile.searchDirs = std::move(searchDirs);
    return options;
}

// Formatting the text that `vst_c d` wrote to `text` (its modules found
// beside it and through `searchDirs`) changes nothing.
void expectFormattedAlready(const fs::path& text, const std::vector<std::string>& searchDirs) {
    const std::string decompiled = readText(text);
    const vst::FormatResult back = vst::formatText(decompiled, optionsFor(text, searchDirs));
    ASSERT_EQ(back.status, vst::FormatResult::Status::Formatted) << back.defect << decompiled;
    EXPECT_FALSE(back.changed) << "formatting the decompiled text changed it:\n"
                               << vst::unifiedDiff(decompiled, back.text, "decompiled", "formatted");
}

// The four properties for the text of `source`, compiled in `dir` (where
// `compiled`, its bytes, stands) with the `-I` directories `searchDirs`.
void proveFormatting(const fs::path& dir, const fs::path& source, const std::vector<std::string>& searchDirs,
                     const std::string& compiled) {
    const WorkingDirectory here(dir);
    const std::string text = readText(source);
    const vst::FormatOptions options = optionsFor(source, searchDirs);
    const vst::FormatResult once = vst::formatText(text, options);
    ASSERT_EQ(once.status, vst::FormatResult::Status::Formatted) << once.defect;
    const vst::FormatResult twice = vst::formatText(once.text, options);
    ASSERT_EQ(twice.status, vst::FormatResult::Status::Formatted) << twice.defect;
    EXPECT_FALSE(twice.changed) << "formatting again changed:\n" << once.text << "---\n" << twice.text;

    vst::test::CommentList before(text), after(once.text);
    const vst::ListenedCompilation original = vst::compileListened(text, options.compile, &before);
    const vst::ListenedCompilation formatted = vst::compileListened(once.text, options.compile, &after);
    ASSERT_TRUE(original.ok && formatted.ok);
    EXPECT_TRUE(formatted.bytes == original.bytes) << "the formatted text compiles to other bytes";
    EXPECT_EQ(after.comments, before.comments);

    // The decompiled text is formatted text.
    std::vector<std::string> dirs;
    for (const std::string& d : searchDirs) dirs.insert(dirs.end(), {"-I", d});
    std::ofstream(dir / "proof.cvsb", std::ios::binary) << compiled;
    ASSERT_EQ(decompileOutput(dir, dirs, source, "proof.cvsb", "proof_back.vst"), 0);
    // It names the modules as found through -I and beside the source.
    std::vector<std::string> backDirs = searchDirs;
    backDirs.push_back(source.parent_path().string());
    expectFormattedAlready(dir / "proof_back.vst", backDirs);
}

// The bytes a text compiles to in `dir`, or none.
bool compileIn(const fs::path& dir, const fs::path& source, const std::vector<std::string>& searchDirs,
               std::string& bytes) {
    const WorkingDirectory here(dir);
    const vst::ListenedCompilation result =
        vst::compileListened(readText(source), optionsFor(source, searchDirs).compile, nullptr);
    bytes.assign(result.bytes.begin(), result.bytes.end());
    return result.ok;
}

class GoldenCaseFormatting : public CompiledGoldenCase {};

TEST_P(GoldenCaseFormatting, IdempotentSameBytesSameCommentsDecompiledStays) {
    const std::vector<std::string> searchDirs = caseCommandLine(compiled.options).searchDirs;
    const fs::path& dir = compiled.dir.path();
    proveFormatting(dir, compiled.source, searchDirs, readText(dir / compiled.output));
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenCaseFormatting, ::testing::ValuesIn(findCases()),
                         [](const ::testing::TestParamInfo<Entry>& info) { return info.param.name; });

// Each golden case that decompiles to text successfully, run in a scratch
// directory of its own (standard output as a file beside the others).
class GoldenDecompileCase : public ::testing::TestWithParam<Entry> {};

TEST_P(GoldenDecompileCase, DecompiledTextStays) {
    Case c = readCase(readText(fs::path(VST_GOLDEN_CASES_DIR) / GetParam().path));
    std::size_t mode = 0;
    const vst::CommandLine line = caseCommandLine(c.args, &mode);
    const bool decompiles = mode + 3 == c.args.size() && (c.args[mode] == "d" || c.args[mode] == "decompile");
    if (!decompiles || c.exitCode != "0" || c.readsInput || line.tree)
        GTEST_SKIP() << "not a successful decompilation to text";
    std::string& destination = c.args[mode + 2];
    if (destination == "-") destination = "proof_stdout.vst";
    ScratchDir dir;
    ASSERT_TRUE(compileCase(c, dir.path()));
    const WorkingDirectory here(dir.path());
    expectFormattedAlready(dir.path() / destination, line.searchDirs);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenDecompileCase, ::testing::ValuesIn(findCases()),
                         [](const ::testing::TestParamInfo<Entry>& info) { return info.param.name; });

// A directory with the vocabularies that the examples, the README and the
// fuzz corpora load: the bundled one (as module.cvsb and vocab/module.cvsb),
// scene_syntax.cvsb and lights_syntax.cvsb.
const fs::path& vocabularyDir() {
    static ScratchDir* const dir = [] {
        auto* made = new ScratchDir();
        const fs::path& at = made->path();
        const fs::path project(VST_PROJECT_DIR);
        fs::create_directories(at / "vocab");
        fs::copy_file(fs::path(VST_BUILD_DIR) / "vocab/module.cvsb", at / "vocab/module.cvsb");
        fs::copy_file(fs::path(VST_BUILD_DIR) / "vocab/module.cvsb", at / "module.cvsb");
        for (const char* name : {"scene_syntax", "lights_syntax"})
            run(at, {"-I", at.string(), "c", (project / "examples" / (std::string(name) + ".vst")).string(),
                     std::string(name) + ".cvsb"});
        return made;
    }();
    return dir->path();
}

struct Text {
    std::string name;
    fs::path path;        // a file of the project, or none
    std::string content;  // else the text itself
};

void PrintTo(const Text& text, std::ostream* out) { *out << text.name; }

std::string testName(std::string name) {
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// The README's code blocks without a language that hold an element.
std::vector<Text> readmeBlocks() {
    std::vector<Text> blocks;
    std::istringstream in(readText(fs::path(VST_PROJECT_DIR) / "README.md"));
    std::string line, block;
    bool inside = false, plain = false;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
            if (inside && plain && block.find('<') != std::string::npos)
                blocks.push_back({"readme_block_" + std::to_string(blocks.size() + 1), {}, block});
            plain = !inside && line == "```";
            inside = !inside;
            block.clear();
        } else if (inside) {
            block += line + "\n";
        }
    }
    return blocks;
}

std::vector<Text> projectTexts() {
    const fs::path project(VST_PROJECT_DIR);
    std::vector<Text> texts;
    auto addFolder = [&](const fs::path& folder, const std::string& prefix) {
        std::vector<fs::path> files;
        for (const auto& item : fs::directory_iterator(folder))
            if (item.is_regular_file()) files.push_back(item.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            if (prefix != "example_" || file.extension() == ".vst")
                texts.push_back({testName(prefix + file.filename().string()), file, {}});
    };
    addFolder(project / "examples", "example_");
    texts.push_back({"bundled_vocabulary", project / "vocab/module.vst", {}});
    for (Text& block : readmeBlocks()) texts.push_back(std::move(block));
    addFolder(project / "tests/fuzz/corpus/compile", "corpus_compile_");
    addFolder(project / "tests/fuzz/corpus/format", "corpus_format_");
    return texts;
}

class ProjectTextFormatting : public ::testing::TestWithParam<Text> {};

TEST_P(ProjectTextFormatting, IdempotentSameBytesSameCommentsDecompiledStays) {
    const Text& text = GetParam();
    const fs::path& dir = vocabularyDir();
    fs::path source = text.path;
    if (source.empty()) {
        source = dir / (text.name + ".vst");
        std::ofstream(source, std::ios::binary) << text.content;
    }
    std::string bytes;
    if (!compileIn(dir, source, {dir.string()}, bytes)) GTEST_SKIP() << "does not compile";
    proveFormatting(dir, source, {dir.string()}, bytes);
}

INSTANTIATE_TEST_SUITE_P(Texts, ProjectTextFormatting, ::testing::ValuesIn(projectTexts()),
                         [](const ::testing::TestParamInfo<Text>& info) { return info.param.name; });

std::vector<Text> decompileCorpus() {
    std::vector<Text> files;
    for (const auto& item : fs::directory_iterator(fs::path(VST_PROJECT_DIR) / "tests/fuzz/corpus/decompile"))
        if (item.is_regular_file()) files.push_back({testName(item.path().filename().string()), item.path(), {}});
    std::sort(files.begin(), files.end(), [](const Text& a, const Text& b) { return a.name < b.name; });
    return files;
}

// A file of the decompile fuzz corpus, read as the fuzz target reads it:
// the first byte picks the modules (1: the bundled vocabulary, 2: the
// example's), salvage (4) and the tree (8, which is no text: skipped).
class DecompileCorpusFormatting : public ::testing::TestWithParam<Text> {};

TEST_P(DecompileCorpusFormatting, DecompiledTextStays) {
    const std::string input = readText(GetParam().path);
    if (input.empty()) GTEST_SKIP() << "no mode byte";
    const auto mode = static_cast<unsigned char>(input[0]);
    if (mode & 8) GTEST_SKIP() << "the tree";
    const fs::path& dir = vocabularyDir();
    std::ofstream(dir / "corpus.cvsb", std::ios::binary) << input.substr(1);
    std::vector<std::string> args;
    if (mode & 1) args.insert(args.end(), {"--syntax", "vocab/module.cvsb"});
    if (mode & 2) args.insert(args.end(), {"--syntax", "scene_syntax.cvsb"});
    if (mode & 4) args.push_back("--salvage");
    args.insert(args.end(), {"d", "corpus.cvsb", "corpus_back.vst"});
    if (run(dir, args) != 0) GTEST_SKIP() << "refused (damaged bytes without salvage)";
    const WorkingDirectory here(dir);
    expectFormattedAlready(dir / "corpus_back.vst", {});
}

INSTANTIATE_TEST_SUITE_P(Corpus, DecompileCorpusFormatting, ::testing::ValuesIn(decompileCorpus()),
                         [](const ::testing::TestParamInfo<Text>& info) { return info.param.name; });

}  // namespace
