// Every golden case that compiles successfully is compiled again here, the
// output decompiled with the modules its source loads, and the text compiled
// once more: the bytes must be the same. The cases are read by CaseReader.h;
// cases that read standard input or write standard output are left out.
#include <gtest/gtest.h>

#include "CaseReader.h"

namespace {

using namespace golden;

class DecompileRoundTrip : public ::testing::TestWithParam<Entry> {};

TEST_P(DecompileRoundTrip, CompileDecompileCompile) {
    const Case c = readCase(readText(fs::path(VST_GOLDEN_CASES_DIR) / GetParam().path));
    if (!compilesIntoAFile(c)) GTEST_SKIP() << "not a successful compilation into a file";
    const std::size_t mode = modeIndex(c);

    ScratchDir dir;
    ASSERT_TRUE(compileCase(c, dir.path()));

    const std::vector<std::string> options(c.args.begin(), c.args.begin() + static_cast<long>(mode));
    const std::string source = c.args[mode + 1];
    const std::string output = c.args[mode + 2];
    fs::path sourcePath(source);
    if (sourcePath.is_relative()) sourcePath = dir.path() / sourcePath;
    const std::string original = readText(dir.path() / output);

    ASSERT_EQ(decompileOutput(dir.path(), options, sourcePath, output, "back.vst"), 0) << "decompiling " << output;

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
