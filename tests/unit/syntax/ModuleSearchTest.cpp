#include "syntax/ModuleSearch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace vst {
namespace {

using Strings = std::vector<std::string>;

struct PathCase {
    const char* path;
    const char* directory;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << '"' << c.path << "\" -> \"" << c.directory << '"'; }

class DirectoryOfTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(DirectoryOfTest, GivesTheDirectoryPart) {
    EXPECT_EQ(directoryOf(GetParam().path), GetParam().directory) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(ModuleSearch, DirectoryOfTest,
                         ::testing::Values(PathCase{"a.vst", ""}, PathCase{"-", ""},
                                           PathCase{"", ""}, PathCase{"src/a.vst", "src"},
                                           PathCase{"x/y/a.vst", "x/y"},
                                           PathCase{"x//a.vst", "x"}, PathCase{"/a.vst", "/"},
                                           PathCase{"//a.vst", "/"}, PathCase{"dir/", "dir"}),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             // The case's place, then the path's letters and digits
                             // (a path of slashes alone would leave nothing).
                             std::string name = std::to_string(info.index) + "_";
                             for (const char* c = info.param.path; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(ModuleSearchTest, JoinLeavesAbsoluteNamesAndEmptyDirectoriesAlone) {
    EXPECT_EQ(joinPath("src", "m.cvsb"), "src/m.cvsb");
    EXPECT_EQ(joinPath("src/", "m.cvsb"), "src/m.cvsb");
    EXPECT_EQ(joinPath("/", "m.cvsb"), "/m.cvsb");
    EXPECT_EQ(joinPath("", "m.cvsb"), "m.cvsb");
    EXPECT_EQ(joinPath("src", "/abs/m.cvsb"), "/abs/m.cvsb");
    EXPECT_EQ(joinPath("src", "../m.cvsb"), "src/../m.cvsb");
}

// A tree of directories under a fresh temporary directory, which is the
// current directory while the test runs:
//   here.cvsb  both.cvsb                       (the current directory)
//   src/beside.cvsb  src/both.cvsb  src/deep/all.cvsb
//   inc1/  inc2/second.cvsb  inc2/all.cvsb
class FindModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("vst_search_" + std::to_string(platform::processId()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_ / "src/deep");
        std::filesystem::create_directories(root_ / "inc1");
        std::filesystem::create_directories(root_ / "inc2");
        for (const char* file : {"here.cvsb", "both.cvsb", "src/beside.cvsb", "src/both.cvsb",
                                 "src/deep/all.cvsb", "inc2/second.cvsb", "inc2/all.cvsb"})
            std::ofstream(root_ / file) << "x";
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
    }
    void TearDown() override {
        std::filesystem::current_path(oldDir_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::string abs(const std::string& name) const { return (root_ / name).string(); }

    const Strings dirs_{"inc1", "inc2"};

private:
    std::filesystem::path root_;
    std::filesystem::path oldDir_;
};

struct SearchCase {
    const char* name;       // the module name as written
    const char* namingDir;  // the directory of the file that names it
    Strings tried;          // every place tried, in order
    bool found;             // whether the last place tried holds the file
};

class FindModuleOrderTest : public FindModuleTest,
                            public ::testing::WithParamInterface<SearchCase> {};

TEST_P(FindModuleOrderTest, TriesAsWrittenThenBesideTheNamingFileThenEachDirectory) {
    const SearchCase& c = GetParam();
    const ModuleLocation where = findModule(c.name, c.namingDir, dirs_);
    EXPECT_EQ(where.tried, c.tried);
    EXPECT_EQ(where.found(), c.found);
    if (c.found) {
        EXPECT_EQ(where.path, c.tried.back());
        EXPECT_EQ(where.identity, platform::fileIdentity(c.tried.back().c_str()));
    } else {
        EXPECT_TRUE(where.path.empty());
        EXPECT_FALSE(where.identity.valid);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ModuleSearch, FindModuleOrderTest,
    ::testing::Values(
        SearchCase{"here.cvsb", "src", {"here.cvsb"}, true},
        // As written wins over the file beside the naming one.
        SearchCase{"both.cvsb", "src", {"both.cvsb"}, true},
        SearchCase{"beside.cvsb", "src", {"beside.cvsb", "src/beside.cvsb"}, true},
        SearchCase{"deep/all.cvsb", "src", {"deep/all.cvsb", "src/deep/all.cvsb"}, true},
        SearchCase{"second.cvsb",
                   "src",
                   {"second.cvsb", "src/second.cvsb", "inc1/second.cvsb", "inc2/second.cvsb"},
                   true},
        SearchCase{"missing.cvsb",
                   "src/deep",
                   {"missing.cvsb", "src/deep/missing.cvsb", "inc1/missing.cvsb",
                    "inc2/missing.cvsb"},
                   false},
        // A naming file in the current directory adds no place of its own.
        SearchCase{"second.cvsb", "", {"second.cvsb", "inc1/second.cvsb", "inc2/second.cvsb"},
                   true},
        // A directory is not a module file, but it is there: it wins, and
        // reading it fails where it is used.
        SearchCase{"inc1", "src", {"inc1"}, true},
        SearchCase{"", "src", {}, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(FindModuleTest, AnAbsoluteNameIsTriedAsWrittenOnly) {
    const ModuleLocation missing = findModule(abs("nowhere/m.cvsb"), "src", dirs_);
    EXPECT_EQ(missing.tried, Strings{abs("nowhere/m.cvsb")});
    EXPECT_FALSE(missing.found());
    const ModuleLocation found = findModule(abs("inc2/all.cvsb"), "src", dirs_);
    EXPECT_EQ(found.path, abs("inc2/all.cvsb"));
}

TEST_F(FindModuleTest, APlaceSpeltTwiceIsTriedOnce) {
    const ModuleLocation where = findModule("none.cvsb", "inc1", {"inc1", "", "inc1", "inc2"});
    EXPECT_EQ(where.tried, (Strings{"none.cvsb", "inc1/none.cvsb", "inc2/none.cvsb"}));
}

// One directory under other spellings (".", "./inc1/", a relative and an
// absolute name) is tried once: the note names each place once.
TEST_F(FindModuleTest, ADirectorySpeltOtherwiseIsTriedOnce) {
    const ModuleLocation where =
        findModule("none.cvsb", "src", {".", "./src/", "inc1", abs("inc1"), "src/../inc1", abs("inc2")});
    EXPECT_EQ(where.tried, (Strings{"none.cvsb", "src/none.cvsb", "inc1/none.cvsb", abs("inc2/none.cvsb")}));
    // A directory that is not there is compared by its spelling only.
    const ModuleLocation missing = findModule("none.cvsb", "", {"gone", "./gone", "gone"});
    EXPECT_EQ(missing.tried, (Strings{"none.cvsb", "gone/none.cvsb", "./gone/none.cvsb"}));
    // A name with a directory of its own counts that directory.
    const ModuleLocation deep = findModule("deep/none.cvsb", "src", {"./src"});
    EXPECT_EQ(deep.tried, (Strings{"deep/none.cvsb", "src/deep/none.cvsb"}));
}

TEST_F(FindModuleTest, TwoSpellingsOfOneFileHaveOneIdentity) {
    const ModuleLocation plain = findModule("src/beside.cvsb", "", {});
    const ModuleLocation dotted = findModule("beside.cvsb", "./src/../src/", {});
    const ModuleLocation absolute = findModule(abs("src/beside.cvsb"), "", {});
    ASSERT_TRUE(plain.found() && dotted.found() && absolute.found());
    EXPECT_EQ(plain.identity, dotted.identity);
    EXPECT_EQ(plain.identity, absolute.identity);
    EXPECT_NE(plain.identity, findModule("src/both.cvsb", "", {}).identity);
}

TEST_F(FindModuleTest, TheNoteNamesEveryPlaceTried) {
    const ModuleLocation where = findModule("gone.cvsb", "src", dirs_);
    EXPECT_EQ(where.lookedFor(),
              "looked for it as gone.cvsb, src/gone.cvsb, inc1/gone.cvsb, inc2/gone.cvsb");
}

}  // namespace
}  // namespace vst
