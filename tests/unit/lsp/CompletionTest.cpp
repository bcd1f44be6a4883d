// Completion of the module a !loadsyntax names: the compiled modules of the
// directories the compiler searches, in its order (the current directory,
// beside the document, each search directory), a name that two of them
// hold offered once, from the first, where the compiler would load it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TempDirectory.h"
#include "lsp/Analysis.h"
#include "lsp/Features.h"

namespace vst::lsp {
namespace {

// The current directory for a test's life.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(before_, ignored);
    }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::filesystem::path before_;
};

TEST(CompletionTest, ModulesComeInTheOrderTheCompilerSearches) {
    test::ScratchDir dir;
    for (const char* name : {"here.cvsb", "both.cvsb", "doc/both.cvsb", "doc/beside.cvsb", "inc/more.cvsb",
                             "inc/here.cvsb", "inc/notes.txt"})
        dir.write(name, {0});
    const InDirectory in(dir.path());

    AnalysisInput input;
    input.uri = "file:///doc/a.vst";
    input.sourceName = "doc/a.vst";
    input.searchDirs = {"inc"};
    input.text = std::make_shared<const std::string>("<!loadsyntax file=\n");
    const Analysis analysis(input);
    const Json items = completion(analysis, Position{0, 18})["items"];

    std::vector<std::pair<std::string, std::string>> offered;
    for (const Json& item : items) offered.emplace_back(item["label"], item["detail"]);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"both.cvsb", "."}, {"here.cvsb", "."}, {"beside.cvsb", "doc"}, {"more.cvsb", "inc"}};
    EXPECT_EQ(offered, expected);
}

}  // namespace
}  // namespace vst::lsp
