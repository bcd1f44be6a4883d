// The make rule of --depfile: absolute, normalised paths with make's escapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "api/DependencyRule.h"

namespace vst {
namespace {

TEST(DependencyRule, NamesEveryPrerequisiteAbsoluteAndEscaped) {
    const std::string here = std::filesystem::current_path().lexically_normal().string();
    EXPECT_EQ(dependencyRule("out.cvsb", {"src/a.vst", "./x/../m.cvsb", "/abs/lib.cvsb"}),
              here + "/out.cvsb: " + here + "/src/a.vst " + here + "/m.cvsb /abs/lib.cvsb\n");
    EXPECT_EQ(dependencyRule("/o/a b.cvsb", {"/p/c#d.vst", "/p/$x.cvsb", "/p/t\tu"}),
              "/o/a\\ b.cvsb: /p/c\\#d.vst /p/$$x.cvsb /p/t\\\tu\n");
    EXPECT_EQ(dependencyRule("/o/a.cvsb", {}), "/o/a.cvsb:\n");
}

}  // namespace
}  // namespace vst
