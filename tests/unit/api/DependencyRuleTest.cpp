// The make rule of --depfile: absolute, normalised paths with make's escapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "api/DependencyRule.h"

namespace vst {
namespace {

TEST(DependencyRule, NamesEveryPrerequisiteAbsoluteAndEscaped) {
    // "/" on POSIX systems, the current drive's root ("C:/") on Windows.
    const std::string root = std::filesystem::absolute("/").generic_string();
    const std::string here = std::filesystem::current_path().lexically_normal().generic_string();
    EXPECT_EQ(dependencyRule("out.cvsb", {"src/a.vst", "./x/../m.cvsb", "/abs/lib.cvsb"}),
              here + "/out.cvsb: " + here + "/src/a.vst " + here + "/m.cvsb " + root + "abs/lib.cvsb\n");
    EXPECT_EQ(dependencyRule("/o/a b.cvsb", {"/p/c#d.vst", "/p/$x.cvsb", "/p/t\tu"}),
              root + "o/a\\ b.cvsb: " + root + "p/c\\#d.vst " + root + "p/$$x.cvsb " + root + "p/t\\\tu\n");
    EXPECT_EQ(dependencyRule("/o/a.cvsb", {}), root + "o/a.cvsb:\n");
}

}  // namespace
}  // namespace vst
