// The stable codes: one row each, well formed and never given twice; every
// code that the sources hand out has its row; and the README's table of
// codes lists exactly the rows of the table, so that no code goes
// undocumented or changes its meaning unseen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "compiler/Messages.h"
#include "syntax/LoaderMessages.h"
#include "text/DiagnosticCodes.h"

namespace vst {
namespace {

TEST(DiagnosticCodesTest, EachCodeHasOneWellFormedRow) {
    const std::regex form("VST-[EW][0-9]{4}");
    std::set<std::string> seen;
    for (const DiagnosticCode& code : kDiagnosticCodes) {
        EXPECT_TRUE(std::regex_match(code.id, form)) << code.id;
        EXPECT_TRUE(seen.insert(code.id).second) << code.id << " is listed twice";
        EXPECT_NE(std::string(code.summary), "") << code.id;
    }
}

TEST(DiagnosticCodesTest, MessageTablesUseListedCodes) {
    for (const MessageText& text : kMessages) {
        if (text.code) {
            EXPECT_NE(findDiagnosticCode(text.code), nullptr) << text.human;
        }
    }
    for (const LoaderMessageText& text : kLoaderMessages)
        EXPECT_NE(findDiagnosticCode(text.code), nullptr) << text.human;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every "VST-E0123" written in the sources is a code of the table.
TEST(DiagnosticCodesTest, CodesInTheSourcesAreListed) {
    const std::filesystem::path src = std::filesystem::path(VST_PROJECT_DIR) / "src";
    if (!std::filesystem::is_directory(src)) GTEST_SKIP() << "no source tree at " << src;
    const std::regex code("VST-[EW][0-9]{4}");
    std::size_t found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string text = readFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), code); it != std::sregex_iterator(); ++it) {
            ++found;
            EXPECT_NE(findDiagnosticCode(it->str()), nullptr) << it->str() << " in " << entry.path();
        }
    }
    EXPECT_GT(found, kDiagnosticCodeCount);
}

TEST(DiagnosticCodesTest, ReadmeTableListsEveryCode) {
    const std::filesystem::path readme = std::filesystem::path(VST_PROJECT_DIR) / "README.md";
    if (!std::filesystem::is_regular_file(readme)) GTEST_SKIP() << "no README at " << readme;
    const std::string text = readFile(readme);
    // Rows such as "| `VST-E0005` | unknown chunk name |".
    const std::regex row("\\| `(VST-[EW][0-9]{4})` \\| ([^|\\n]*[^ |\\n]) \\|");
    std::map<std::string, std::string> documented;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(documented.emplace((*it)[1].str(), (*it)[2].str()).second) << (*it)[1] << " twice";
    for (const DiagnosticCode& code : kDiagnosticCodes) {
        const auto found = documented.find(code.id);
        if (found == documented.end()) {
            ADD_FAILURE() << code.id << " is not in the README's table";
            continue;
        }
        EXPECT_EQ(found->second, code.summary) << code.id;
        documented.erase(found);
    }
    for (const auto& [id, summary] : documented) ADD_FAILURE() << id << " (" << summary << ") has no row in the table";
}

}  // namespace
}  // namespace vst
