// The bundled vocabulary's folder, found from the compiler's own file in a
// build tree and in an installed tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../TempDirectory.h"
#include "syntax/BundledVocabulary.h"

namespace vst {
namespace {

namespace fs = std::filesystem;

TEST(BundledVocabulary, BesideTheProgramInABuildTreeInShareWhenInstalled) {
    const test::ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    fs::create_directories(dir.file("build/vocab"));
    fs::create_directories(dir.file("prefix/bin"));
    fs::create_directories(dir.file("prefix/share/vst_c"));
    fs::create_directories(dir.file("bare/bin"));
    EXPECT_EQ(bundledVocabularyDir(dir.file("build/vst_c")), dir.file("build/vocab"));
    EXPECT_EQ(bundledVocabularyDir(dir.file("prefix/bin/vst_c")), dir.file("prefix/share/vst_c"));
    // Neither folder there: nothing is searched.
    EXPECT_EQ(bundledVocabularyDir(dir.file("bare/bin/vst_c")), "");
    EXPECT_EQ(bundledVocabularyDir(""), "");
}

TEST(BundledVocabulary, ARelativeProgramPathIsTakenFromTheCurrentDirectory) {
    const test::ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    fs::create_directories(dir.file("b/vocab"));
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    const std::string found = bundledVocabularyDir("b/vst_c");
    fs::current_path(before);
    EXPECT_EQ(fs::path(found), fs::path(dir.file("b/vocab")));
}

}  // namespace
}  // namespace vst
