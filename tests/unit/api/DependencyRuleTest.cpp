// The make rules of --depfile: paths as given, make's escapes, an empty rule
// for each module.
#include <gtest/gtest.h>

#include <string>

#include "api/DependencyRule.h"

namespace vst {
namespace {

TEST(DependencyRule, PathsAsGivenWithAnEmptyRuleForEachModule) {
    EXPECT_EQ(dependencyRule("out/a.cvsb", {"src/a.vst", "./x/../m.cvsb", "/abs/lib.cvsb"}),
              "out/a.cvsb: src/a.vst ./x/../m.cvsb /abs/lib.cvsb\n"
              "./x/../m.cvsb:\n"
              "/abs/lib.cvsb:\n");
    // Standard input as the source: every prerequisite is a module.
    EXPECT_EQ(dependencyRule("a.cvsb", {"m.cvsb"}, false), "a.cvsb: m.cvsb\nm.cvsb:\n");
    EXPECT_EQ(dependencyRule("a.cvsb", {"a.vst"}), "a.cvsb: a.vst\n");
    EXPECT_EQ(dependencyRule("a.cvsb", {}, false), "a.cvsb:\n");
}

TEST(DependencyRule, EscapesWhatMakeWouldReadOtherwise) {
    const struct {
        const char* path;
        const char* written;
    } cases[] = {
        {"a b.vst", "a\\ b.vst"},
        {"t\tu.vst", "t\\\tu.vst"},
        {"c#d.vst", "c\\#d.vst"},
        {"$x.cvsb", "$$x.cvsb"},
#ifdef _WIN32
        // A backslash separates directories: it becomes '/', which make does
        // not read as an escape.
        {"a\\ b", "a/\\ b"},
        {"a\\b", "a/b"},
#else
        // Backslashes right before an escaped character are doubled, so that
        // make reads them back as they were; others stay single.
        {"a\\ b", "a\\\\\\ b"},
        {"a\\b", "a\\b"},
#endif
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dependencyRule("t", {c.path}), std::string("t: ") + c.written + "\n") << c.path;
        EXPECT_EQ(dependencyRule(c.path, {}), std::string(c.written) + ":\n") << c.path;
    }
}

}  // namespace
}  // namespace vst
