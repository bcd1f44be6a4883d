// The !loadsyntax and !raw directives, driven through compile. Module files
// are written into a fresh working directory per test, so that sources can
// name them as users do, relative to the current directory.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CompilerTestSupport.h"
#include "TempDirectory.h"

namespace vst {
namespace {

using test::Bytes;
using test::bytesOf;
using test::compileText;
using test::diagnostic;
using test::join;

// Builds the six bytes in front of a chunk's content: the id in two bytes, then the size in four,
// both low byte first. The size counts these six bytes as well, so a chunk with four bytes of
// parameters is header(id, 10), and header(0x3102, 10) gives 02 31 0A 00 00 00.
Bytes header(std::uint16_t id, std::uint32_t size) {
    return {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
            static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
            static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
}

// The module defining MESH (0x1234) with File: str and Count: int.
const char kMeshModuleSource[] =
    "<CHUNK_SYNTAX Id=0x1234 Name=MESH>"
    "<CPARAM Class=str Name=File/><CPARAM Class=int Name=Count/>"
    "</CHUNK_SYNTAX>";
// <MESH File=a.x Count=3/>
const Bytes kMeshChunk = {0x34, 0x12, 0x0E, 0x00, 0x00, 0x00, 0x61, 0x2E,
                          0x78, 0x00, 0x03, 0x00, 0x00, 0x00};

// Gives each test an empty directory as the current one, so that a source can say file=base.cvsb.
// The current directory belongs to the whole process, so tests on this fixture can't run side by
// side in threads of one process.
class InWorkDir : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty string stands for a directory that could not be made. The check comes before
        // current_path is changed, so files are not written into the directory the test was
        // started from.
        dir_ = test::makeTempDirectory("vst_directive_");
        ASSERT_FALSE(dir_.empty());
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    // Goes back to the old directory first, because some platforms refuse to remove a directory
    // that is still the current one. From then on the names in created_ no longer resolve by
    // themselves, hence the dir_ prefix. The last remove takes an empty directory only, so a file
    // that is missing from created_ would leave dir_ behind.
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::error_code ec;
        for (const std::string& name : created_) std::filesystem::remove(dir_ + "/" + name, ec);
        std::filesystem::remove(dir_, ec);
    }

    // Takes a name relative to the current directory, so it must run after SetUp. Binary mode
    // keeps a 0x0A byte in a module from being turned into CR LF on platforms that translate text.
    void writeFile(const std::string& name, const Bytes& bytes) {
        std::FILE* file = std::fopen(name.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // An empty vector may give a null data pointer, so the write is skipped; the file still
        // exists, with length zero.
        if (!bytes.empty()) {
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        }
        std::fclose(file);
        created_.push_back(name);
    }
    // Compiles a Vestra source into a module file, as the command line would.
    void writeModule(const std::string& name, const std::string& source) {
        // A module file is nothing but the bytes a normal compilation gives for CHUNK_SYNTAX and
        // CPARAM elements, so no separate module writer is needed here.
        const auto module = compileText(source);
        ASSERT_TRUE(module.ok) << module.diagnostics;
        writeFile(name, module.bytes);
    }
    // Noted in created_ like a file, since std::filesystem::remove also deletes an empty
    // directory. Nothing may be put inside it without being noted too, after the directory's name
    // would be too late.
    void makeDirectory(const std::string& name) {
        ASSERT_TRUE(std::filesystem::create_directory(name));
        created_.push_back(name);
    }

    std::string dir_;
    std::filesystem::path previous_;
    // Names relative to dir_, in the order of creation, which is also the order of removal.
    std::vector<std::string> created_;
};

using LoadSyntax = InWorkDir;

// Covers the plain form, upper case with blanks around '=' and a quoted value, a value without its
// parameter name, and blanks or line feeds between the single marks. The result must equal
// kMeshChunk exactly, which also shows that the directive itself writes nothing.
TEST_F(LoadSyntax, EveryWayOfGivingTheFileLoadsTheModule) {
    writeModule("base.cvsb", kMeshModuleSource);
    for (const char* directive : {"<!loadsyntax file=base.cvsb/>",
                                  "<!LOADSYNTAX FILE = \"base.cvsb\" />",
                                  "<!loadsyntax =base.cvsb/>", "< !loadsyntax\n file=base.cvsb\n/\n>"}) {
        const auto result = compileText(std::string(directive) + "\n<MESH File=a.x Count=3/>");
        ASSERT_TRUE(result.ok) << directive << "\n" << result.diagnostics;
        EXPECT_EQ(result.bytes, kMeshChunk) << directive;
    }
}

TEST_F(LoadSyntax, AModuleCanBeLoadedInsideAChunk) {
    writeModule("base.cvsb", kMeshModuleSource);
    const auto result =
        compileText("<CHUNK_SYNTAX Id=1 Name=a><!loadsyntax file=base.cvsb/>"
                    "<MESH File=a.x Count=3/></>");
    ASSERT_TRUE(result.ok) << result.diagnostics;
    // The outer size of 24 is 6 bytes of header, 4 of parameters (the id in two, "a" and its NUL)
    // and the 14 bytes of the MESH chunk. The directive adds nothing to it. The nameless tag "</>"
    // closes the outer chunk.
    EXPECT_EQ(result.bytes, join({header(0x3101, 24), {0x01, 0x00, 'a', 0x00}, kMeshChunk}));
}

TEST_F(LoadSyntax, AnEmptyModuleLoadsNothingAndSucceeds) {
    writeFile("empty.cvsb", {});
    const auto result = compileText("<!loadsyntax file=empty.cvsb/>");
    EXPECT_TRUE(result.ok) << result.diagnostics;
    EXPECT_TRUE(result.bytes.empty());
}

// The module names its chunk in lower case and the source writes CPARAM, so the shadowing also
// depends on names being matched without regard to case.
TEST_F(LoadSyntax, ALoadedDefinitionShadowsABuiltInName) {
    writeModule("shadow.cvsb",
                "<CHUNK_SYNTAX Id=0x4444 Name=cparam><CPARAM Class=byte Name=X/></CHUNK_SYNTAX>");
    // The same element name stands before and after the directive: the first use gives the
    // built-in chunk 0x3102, the second the loaded 0x4444, whose size 7 is the header and one byte
    // for X.
    const auto result = compileText(
        "<CPARAM Class=a Name=b/>\n<!loadsyntax file=shadow.cvsb/>\n<CPARAM X=7/>");
    ASSERT_TRUE(result.ok) << result.diagnostics;
    EXPECT_EQ(result.bytes, join({header(0x3102, 10), bytesOf(std::string("a\0b\0", 4)),
                                  header(0x4444, 7), {0x07}}));
    // The built-in form is gone from then on.
    const auto old = compileText("<!loadsyntax file=shadow.cvsb/>\n<CPARAM Class=a Name=b/>");
    EXPECT_EQ(old.diagnostics, diagnostic(2, "invalid chunk param"));
}

// Both records describe a parameter with no chunk definition before them. Two equal messages show
// that the loader goes on after the first, and the absence of one for <x/> shows that compilation
// stops once the module is refused.
TEST_F(LoadSyntax, EveryLoaderMessageCarriesTheLineBehindTheDirective) {
    const Bytes orphan = join({header(0x3102, 10), bytesOf(std::string("a\0b\0", 4))});
    writeFile("two.cvsb", join({orphan, orphan}));
    const auto result = compileText("\n<!loadsyntax file=two.cvsb/>  \n<x/>");
    EXPECT_FALSE(result.ok);
    const std::string message = " invalid syntax module: chunkname not specified";
    EXPECT_EQ(result.diagnostics, diagnostic(2, message) + diagnostic(2, message));
}

TEST_F(LoadSyntax, AModuleDirectiveNameReadsNothingAfterItsName) {
    // A "!" name that a module defines has no reader of its own: whatever
    // follows the name is read as the next element.
    writeModule("note.cvsb", "<CHUNK_SYNTAX Id=9 Name=!note/>");
    const auto ok = compileText("<!loadsyntax file=note.cvsb/><!note <CHUNK_SYNTAX Id=0x10 Name=Foo/>");
    ASSERT_TRUE(ok.ok) << ok.diagnostics;
    EXPECT_EQ(ok.bytes, join({header(0x3101, 12), {0x10, 0x00}, bytesOf(std::string("Foo\0", 4))}));
    // Here "/" follows the name where the next element's '<' is due, so even a plain self-closing
    // form is refused.
    const auto bad = compileText("<!loadsyntax file=note.cvsb/>\n<!note/>");
    EXPECT_EQ(bad.diagnostics, diagnostic(2, "chunk start expected"));
}

// One source text and the single diagnostic it must give. The line counts from 1 and is where the
// reader stands when it gives up, not where the directive begins. Blanks at either end of a
// message belong to it, since the output is compared exactly.
struct DirectiveError {
    const char* what;
    const char* text;
    int line;
    std::string message;
};

// Uses WithParamInterface because InWorkDir is already a Test; TestWithParam would bring in a
// second Test base.
class LoadSyntaxError : public InWorkDir, public ::testing::WithParamInterface<DirectiveError> {};

TEST_P(LoadSyntaxError, ReportsWithTheLineOfTheCursor) {
    // All the files are made for every row, so that a row can name any of them: base.cvsb loads,
    // broken.cvsb holds a parameter record without its chunk, and dir.cvsb is a directory.
    writeModule("base.cvsb", kMeshModuleSource);
    writeFile("broken.cvsb", join({header(0x3102, 10), bytesOf(std::string("a\0b\0", 4))}));
    makeDirectory("dir.cvsb");
    const DirectiveError& c = GetParam();
    const auto result = compileText(c.text);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.diagnostics, diagnostic(c.line, c.message));
}

const DirectiveError kLoadSyntaxErrors[] = {
    {"> where the file is due", "<!loadsyntax\n>", 2, "not enough params"},
    {"end of text where the file is due", "<!loadsyntax  ", 1, "not enough params"},
    {"another parameter name", "<!loadsyntax\nname=base.cvsb/>", 2, "invalid chunk param"},
    {"a longer parameter name", "<!loadsyntax files=base.cvsb/>", 1, "invalid chunk param"},
    {"slash instead of the parameter", "<!loadsyntax />", 1, "invalid chunk param"},
    {"name without =", "<!loadsyntax file\n\nbase.cvsb/>", 3, " = expected"},
    {"end of text after =", "\n<!loadsyntax file=", 2, " chunk not finished"},
    {"value the str class rejects", "<!loadsyntax\nfile=\"base.cvsb/>", 2, " wrong param format"},
    {"closed by > alone", "<!loadsyntax file=base.cvsb\n>", 2, " / expected "},
    {"slash not followed by >", "<!loadsyntax file=base.cvsb /\nx>", 2, " > expected "},
    {"missing file, reported on the next line", "<!loadsyntax file=missing.cvsb/>\n", 2,
     "missing.cvsb syntax file not found "},
    {"missing quoted file name with a blank", "<!loadsyntax file=\"no such.cvsb\"/>", 1,
     "no such.cvsb syntax file not found "},
    {"a directory is no module file", "\n<!loadsyntax file=dir.cvsb/>", 2,
     "dir.cvsb syntax file not found "},
    {"unreadable file", "\n<!loadsyntax file=\"" VST_TEST_NULL_DEVICE "\"/>", 2, "cant read syntax file"},
    {"loader message after the directive", "<!loadsyntax file=broken.cvsb/>\n<x/>", 2,
     " invalid syntax module: chunkname not specified"},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadSyntaxError, ::testing::ValuesIn(kLoadSyntaxErrors),
                         [](const ::testing::TestParamInfo<DirectiveError>& info) {
                             // The descriptions hold blanks and signs that GoogleTest does not
                             // allow in test names, so the position is used: the first row is
                             // case0. A row put in the middle renames those behind it.
                             return "case" + std::to_string(info.index);
                         });

// The void class takes no text after its tag and writes no bytes. The rows also show that the
// slash before '>' may be left out, and that directive and class names match in any case.
TEST(RawDirective, EmptyAndVoidDirectivesWriteNothing) {
    for (const char* text : {"<!raw>", "<!raw  \n>", "<!raw <void>>", "<!RAW <VOID> />"}) {
        const auto result = compileText(text);
        EXPECT_TRUE(result.ok) << text << "\n" << result.diagnostics;
        EXPECT_TRUE(result.bytes.empty()) << text;
    }
}

TEST(RawDirective, TopLevelValuesGoStraightIntoTheOutput) {
    const auto result = compileText("<!raw <int>1>\n<!raw <byte>2 <ushort>0x0304 / >");
    ASSERT_TRUE(result.ok) << result.diagnostics;
    // The values follow each other without a chunk header: four bytes for the int, one for the
    // byte, and 0x0304 as 04 03, low byte first.
    EXPECT_EQ(result.bytes, (Bytes{0x01, 0x00, 0x00, 0x00, 0x02, 0x04, 0x03}));
}

TEST(RawDirective, ValuesLandBetweenTheChildrenOfTheOpenChunk) {
    const auto result = compileText(
        "<CHUNK_SYNTAX Id=1 Name=a>\n"
        "  <CPARAM Class=b Name=c/>\n"
        "  <!raw <int>5 <str>abc/>\n"
        "  <CPARAM Class=d Name=e/>\n"
        "</CHUNK_SYNTAX>");
    ASSERT_TRUE(result.ok) << result.diagnostics;
    const Bytes first = join({header(0x3102, 10), bytesOf(std::string("b\0c\0", 4))});
    const Bytes second = join({header(0x3102, 10), bytesOf(std::string("d\0e\0", 4))});
    const Bytes raw = join({{0x05, 0x00, 0x00, 0x00}, bytesOf(std::string("abc\0", 4))});
    // The outer size is 10 for its own header and parameters, 20 for the two CPARAM chunks and 8
    // for the raw values (four for the int, four for "abc" with its NUL). Raw bytes thus count
    // toward the open chunk though they have no header of their own.
    EXPECT_EQ(result.bytes,
              join({header(0x3101, 10 + 20 + 8), {0x01, 0x00, 'a', 0x00}, first, raw, second}));
}

// The end of the text gives different messages by place: "unexpected end of file" right after the
// name, "raw data expected" once a value has been read.
const DirectiveError kRawErrors[] = {
    {"end of text after the name", "\n<!raw \n", 3, "unexpected end of file"},
    {"slash before the first value", "<!raw\n/>", 2, "raw data expected"},
    {"value without a class", "<!raw 5>", 1, "raw data expected"},
    {"unknown class", "<!raw <nosuch>5>", 1, "raw data expected"},
    {"value the named class rejects", "<!raw <int>1\n<int>x>", 2, "raw data expected"},
    {"end of text after a value", "<!raw <int>1\n", 2, "raw data expected"},
    {"slash not followed by >", "<!raw <int>1 /\nx>", 2, " > expected "},
};

// Needs no files, so it stays off the working-directory fixture.
class RawError : public ::testing::TestWithParam<DirectiveError> {};

TEST_P(RawError, ReportsWithTheLineOfTheCursor) {
    const DirectiveError& c = GetParam();
    const auto result = compileText(c.text);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.diagnostics, diagnostic(c.line, c.message));
}

INSTANTIATE_TEST_SUITE_P(Table, RawError, ::testing::ValuesIn(kRawErrors),
                         [](const ::testing::TestParamInfo<DirectiveError>& info) {
                             return "case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace vst
