// The library's decompile: a chunk file's text compiles back to the file's
// bytes with the same module, the tree names its chunks, a damaged file and
// a module that does not load fail with what went wrong, and nothing is
// printed on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompileTestSupport.h"
#include "vst_c/Decompile.h"

namespace vst {
namespace {

using test::bytesOf;
using test::ScratchDir;

TEST(DecompileApi, TheTextCompilesBackToTheSameBytes) {
    ScratchDir dir;
    const std::string module = dir.write("mesh.cvsb", test::meshModule());
    const std::vector<std::uint8_t> file =
        bytesOf(compile("<!loadsyntax file=\"" + module + "\"/>\n<MESH File=a.x Count=3/>\n"));
    ASSERT_FALSE(file.empty());

    DecompileSettings settings;
    settings.modules = {module};
    testing::internal::CaptureStdout();
    const DecompileResult text = decompile(file.data(), file.size(), settings);
    settings.tree = true;
    const DecompileResult tree = decompile(file.data(), file.size(), settings);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(text) << text.error;
    EXPECT_NE(text.text.find("<MESH"), std::string::npos) << text.text;
    EXPECT_EQ(bytesOf(compile(text.text)), file);
    ASSERT_TRUE(tree) << tree.error;
    EXPECT_NE(tree.text.find("MESH"), std::string::npos) << tree.text;
}

TEST(DecompileApi, FailuresSayWhatWentWrong) {
    const std::uint8_t damaged[] = {0x34, 0x12, 0x40, 0x00, 0x00, 0x00, 0x01};
    testing::internal::CaptureStdout();
    const DecompileResult cut = decompile(damaged, sizeof damaged);
    DecompileSettings missing;
    missing.modules = {"no/such/module.cvsb"};
    const DecompileResult unloaded = decompile(damaged, sizeof damaged, missing);
    const DecompileResult none = decompile(nullptr, 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    EXPECT_FALSE(cut);
    EXPECT_EQ(cut.errorOffset, 0);
    EXPECT_FALSE(cut.error.empty());
    EXPECT_TRUE(cut.text.empty());

    EXPECT_FALSE(unloaded);
    EXPECT_EQ(unloaded.error, "the syntax modules did not load");
    ASSERT_FALSE(unloaded.messages.empty());
    EXPECT_NE(unloaded.messages[0].text.find("module.cvsb"), std::string::npos)
        << unloaded.messages[0].text;

    EXPECT_FALSE(none);
    EXPECT_EQ(none.error, "decompile: data is NULL with size 3");
    EXPECT_TRUE(decompile(nullptr, 0)) << "no bytes: an empty file";
}

}  // namespace
}  // namespace vst
