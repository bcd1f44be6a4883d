// Every golden case that compiles successfully is compiled again here, the
// output decompiled with the modules its source loads, and the text compiled
// once more: the bytes must be the same. The cases are read by CaseReader.h;
// cases that read standard input or write standard output are left out.
#include <gtest/gtest.h>

#include "CaseReader.h"

namespace {

using namespace golden;

class DecompileRoundTrip : public CompiledGoldenCase {};

TEST_P(DecompileRoundTrip, CompileDecompileCompile) {
    const fs::path& dir = compiled.dir.path();
    const std::string original = readText(dir / compiled.output);

    ASSERT_EQ(decompileOutput(dir, compiled.options, compiled.source, compiled.output, "back.vst"), 0)
        << "decompiling " << compiled.output;

    std::vector<std::string> again = compiled.options;
    again.push_back("-I");
    again.push_back(compiled.source.parent_path().string());
    again.insert(again.end(), {"c", "back.vst", "back.cvsb"});
    ASSERT_EQ(run(dir, again), 0) << readText(dir / "back.vst");
    EXPECT_TRUE(readText(dir / "back.cvsb") == original)
        << "the decompiled text compiles to other bytes:\n" << readText(dir / "back.vst");
}

INSTANTIATE_TEST_SUITE_P(Cases, DecompileRoundTrip, ::testing::ValuesIn(findCases()),
                         [](const ::testing::TestParamInfo<Entry>& info) { return info.param.name; });

}  // namespace
