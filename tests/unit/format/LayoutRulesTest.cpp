// The formatter's layout rules as a table of texts before and after, each
// also formatted a second time (nothing may change) and compiled both ways
// by the formatter's own proof; and the texts it refuses to touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "compiler/ParseListener.h"
#include "format/Formatter.h"

namespace vst {
namespace {

// The scene vocabulary of the examples (structures, arrays, enumerations,
// LPData, raw values), compiled once into a scratch directory that the
// texts find through the search path.
class SceneVocabulary {
public:
    // Compiles the two vocabularies in turn into dir_, which is also the search path of both
    // compilations, so the second can find what the first wrote. dir_ is built before this body
    // runs, although it is declared last.
    SceneVocabulary() {
        compileInto("vocab/module.cvsb", readFile(std::string(VST_PROJECT_DIR) + "/vocab/module.vst"));
        compileInto("scene_syntax.cvsb", readFile(std::string(VST_PROJECT_DIR) + "/examples/scene_syntax.vst"));
    }
    const std::string& dir() const { return dir_.path(); }

private:
    // Binary mode keeps line ends and other bytes as they stand in the file. A file that cannot be
    // opened gives an empty string, without an error here.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Compiles without a listener, as only the bytes are wanted. A failure is reported with the
    // name of the output but does not stop the write; it counts against the test that first called
    // vocabulary().
    void compileInto(const std::string& name, const std::string& text) {
        CompileOptions options;
        options.searchDirs = {dir_.path()};
        const ListenedCompilation compiled = compileListened(text, options, nullptr);
        EXPECT_TRUE(compiled.ok) << name;
        dir_.write(name, compiled.bytes);
    }
    // Owns the directory with the compiled files. Each FormatOptions names it as search path, so
    // it has to outlast the formatting.
    test::ScratchDir dir_;
};

// Built on the first call, from within a test, and shared by later calls, so the two compilations
// run once per process. The pointer is never deleted, which keeps the returned reference good
// until the process ends.
const SceneVocabulary& vocabulary() {
    static const SceneVocabulary* const instance = new SceneVocabulary();
    return *instance;
}

// With no line ranges the whole text is formatted. The search path is set for each call, since the
// formatter compiles the texts and those that load scene_syntax.cvsb must find it.
FormatOptions optionsFor(std::uint32_t width = 100, std::vector<LineRange> lines = {}) {
    FormatOptions options;
    options.width = width;
    options.lines = std::move(lines);
    options.compile.searchDirs = {vocabulary().dir()};
    return options;
}

struct LayoutCase {
    const char* rule;
    std::string before;
    std::string after;
    std::uint32_t width = 100;
    std::vector<LineRange> lines = {};
};

// Lets GoogleTest name a failing row by its rule. It is found through the type of its argument, so
// it has to stay in the namespace of LayoutCase.
std::ostream& operator<<(std::ostream& out, const LayoutCase& c) { return out << c.rule; }

// Put in front of both texts in rows that use scene chunks such as MESH or LIGHT. The rows wrap it
// in std::string because two character arrays cannot be added.
const char kScene[] = "<!loadsyntax file=scene_syntax.cvsb/>\n";

// The width rows are tight. At width 36 the CPARAM head has 35 characters and would fit alone, but
// the indentation of 2 makes 37, so it breaks; Name then gets 10 blanks: 2 of indentation, 7 for
// the bracket and CPARAM, 1 for the blank behind it. At width 40 a head of 55 characters breaks as
// well, and its second line still has 45, since a single parameter is not split.
const LayoutCase kCases[] = {
    {"already formatted", "<CHUNK_SYNTAX Id=0x10 Name=A>\n  <CPARAM Class=str Name=B/>\n</CHUNK_SYNTAX>\n",
     "<CHUNK_SYNTAX Id=0x10 Name=A>\n  <CPARAM Class=str Name=B/>\n</CHUNK_SYNTAX>\n"},
    {"one element per line", "<CHUNK_SYNTAX Id=1 Name=A><CPARAM Class=str Name=B/><CPARAM Class=int Name=C/></CHUNK_SYNTAX>",
     "<CHUNK_SYNTAX Id=1 Name=A>\n  <CPARAM Class=str Name=B/>\n  <CPARAM Class=int Name=C/>\n</CHUNK_SYNTAX>\n"},
    {"blanks in heads", "<  CHUNK_SYNTAX   Id = 1\n\tName =A   /  >\n", "<CHUNK_SYNTAX Id=1 Name=A/>\n"},
    {"positional values stay positional", "<CHUNK_SYNTAX = 1   =A/>", "<CHUNK_SYNTAX =1 =A/>\n"},
    {"values as written", "<CHUNK_SYNTAX Id=$1F Name=\"a b\"/>\n<chunk_syntax id=0x1f name=\"say \"\"hi\"\"\"/>\n",
     "<CHUNK_SYNTAX Id=$1F Name=\"a b\"/>\n<chunk_syntax id=0x1f name=\"say \"\"hi\"\"\"/>\n"},
    {"a chunk without children closes itself", "<CHUNK_SYNTAX Id=1 Name=A>\n\n</CHUNK_SYNTAX>\n",
     "<CHUNK_SYNTAX Id=1 Name=A/>\n"},
    {"a closing tag names its chunk", "<chunk_syntax Id=1 Name=A>\n  <CPARAM Class=str Name=B/>\n</>\n",
     "<chunk_syntax Id=1 Name=A>\n  <CPARAM Class=str Name=B/>\n</chunk_syntax>\n"},
    {"a closing tag of another name", "<CHUNK_SYNTAX Id=1 Name=A>\n<CPARAM Class=str Name=B/>\n</X  >\n",
     "<CHUNK_SYNTAX Id=1 Name=A>\n  <CPARAM Class=str Name=B/>\n</CHUNK_SYNTAX>\n"},
    {"runs of blank lines become one",
     "\n\n<CHUNK_SYNTAX Id=1 Name=A/>\n\n\n\n<CHUNK_SYNTAX Id=2 Name=B/>\n\n\n",
     "<CHUNK_SYNTAX Id=1 Name=A/>\n\n<CHUNK_SYNTAX Id=2 Name=B/>\n"},
    {"one line end at the end", "<CHUNK_SYNTAX Id=1 Name=A/>", "<CHUNK_SYNTAX Id=1 Name=A/>\n"},
    {"trailing blanks go", "<CHUNK_SYNTAX Id=1 Name=A/>   \n<CHUNK_SYNTAX Id=2 Name=B/>\t\n",
     "<CHUNK_SYNTAX Id=1 Name=A/>\n<CHUNK_SYNTAX Id=2 Name=B/>\n"},
    {"comments on their own line take the depth",
     "<CHUNK_SYNTAX Id=1 Name=A>\n<!-- first -->\n      <CPARAM Class=str Name=B/>\n        <!--last-->\n</CHUNK_SYNTAX>\n",
     "<CHUNK_SYNTAX Id=1 Name=A>\n  <!-- first -->\n  <CPARAM Class=str Name=B/>\n  <!--last-->\n</CHUNK_SYNTAX>\n"},
    {"trailing comments stay trailing",
     "<CHUNK_SYNTAX Id=1 Name=A>    <!-- a -->\n<CPARAM Class=str Name=B/><!-- b -->\n</CHUNK_SYNTAX>  <!-- c -->",
     "<CHUNK_SYNTAX Id=1 Name=A> <!-- a -->\n  <CPARAM Class=str Name=B/> <!-- b -->\n</CHUNK_SYNTAX> <!-- c -->\n"},
    {"a comment before an element on its line", "<!-- a --> <CHUNK_SYNTAX Id=1 Name=A/>",
     "<!-- a -->\n<CHUNK_SYNTAX Id=1 Name=A/>\n"},
    {"a comment keeps its bytes", "< !--  multi\n   line\t-- >\n<CHUNK_SYNTAX Id=1 Name=A/>",
     "< !--  multi\n   line\t-- >\n<CHUNK_SYNTAX Id=1 Name=A/>\n"},
    {"a comment between head and closing tag keeps the tag",
     "<CHUNK_SYNTAX Id=1 Name=A><!-- empty --></CHUNK_SYNTAX>",
     "<CHUNK_SYNTAX Id=1 Name=A> <!-- empty -->\n</CHUNK_SYNTAX>\n"},
    {"an inconsistent unit becomes two blanks",
     "<CHUNK_SYNTAX Id=1 Name=A>\n    <CPARAM Class=str Name=B/>\n</CHUNK_SYNTAX>\n<CHUNK_SYNTAX Id=2 Name=C>\n<CPARAM Class=str Name=D/>\n</CHUNK_SYNTAX>\n",
     "<CHUNK_SYNTAX Id=1 Name=A>\n  <CPARAM Class=str Name=B/>\n</CHUNK_SYNTAX>\n<CHUNK_SYNTAX Id=2 Name=C>\n  <CPARAM Class=str Name=D/>\n</CHUNK_SYNTAX>\n"},
    {"a consistent unit is kept: four blanks",
     "<CHUNK_SYNTAX Id=1 Name=A>\n    <CPARAM Class=str Name=B/>\n</CHUNK_SYNTAX>\n<CHUNK_SYNTAX Id=2 Name=C><CPARAM Class=str Name=D/></CHUNK_SYNTAX>\n",
     "<CHUNK_SYNTAX Id=1 Name=A>\n    <CPARAM Class=str Name=B/>\n</CHUNK_SYNTAX>\n<CHUNK_SYNTAX Id=2 Name=C>\n    <CPARAM Class=str Name=D/>\n</CHUNK_SYNTAX>\n"},
    {"tabs stay tabs", "<CHUNK_SYNTAX Id=1 Name=A>\n\t<CPARAM Class=str Name=B/>\n\t<CPARAM Class=str Name=C/>\n</CHUNK_SYNTAX>\n",
     "<CHUNK_SYNTAX Id=1 Name=A>\n\t<CPARAM Class=str Name=B/>\n\t<CPARAM Class=str Name=C/>\n</CHUNK_SYNTAX>\n"},
    {"the unit found after children laid out before it",
     "<CHUNK_SYNTAX Id=1 Name=A><CPARAM Class=str Name=B/></CHUNK_SYNTAX>\n<CHUNK_SYNTAX Id=2 Name=C>\n\t<CPARAM Class=str Name=D/>\n</CHUNK_SYNTAX>\n",
     "<CHUNK_SYNTAX Id=1 Name=A>\n\t<CPARAM Class=str Name=B/>\n</CHUNK_SYNTAX>\n<CHUNK_SYNTAX Id=2 Name=C>\n\t<CPARAM Class=str Name=D/>\n</CHUNK_SYNTAX>\n"},
    {"mixed tabs and blanks become two blanks",
     "<CHUNK_SYNTAX Id=1 Name=A>\n\t<CPARAM Class=str Name=B/>\n    <CPARAM Class=str Name=C/>\n</CHUNK_SYNTAX>\n",
     "<CHUNK_SYNTAX Id=1 Name=A>\n  <CPARAM Class=str Name=B/>\n  <CPARAM Class=str Name=C/>\n</CHUNK_SYNTAX>\n"},
    {"a long head breaks, aligned under its first parameter",
     "<CHUNK_SYNTAX Id=0x1234 Name=A_RATHER_LONG_CHUNK_NAME/>", "<CHUNK_SYNTAX Id=0x1234\n              Name=A_RATHER_LONG_CHUNK_NAME/>\n",
     40},
    {"a head that fits is joined again", "<CHUNK_SYNTAX Id=1\n              Name=A/>", "<CHUNK_SYNTAX Id=1 Name=A/>\n"},
    {"the width counts the indentation",
     "<CHUNK_SYNTAX Id=1 Name=A>\n<CPARAM Class=str Name=Abcdefghij/>\n</CHUNK_SYNTAX>\n",
     "<CHUNK_SYNTAX Id=1 Name=A>\n  <CPARAM Class=str\n          Name=Abcdefghij/>\n</CHUNK_SYNTAX>\n",
     36},
    {"a head of one parameter never breaks", "<!loadsyntax file=scene_syntax.cvsb/>\n", "<!loadsyntax file=scene_syntax.cvsb/>\n", 10},
    {"blanks inside braces", std::string(kScene) + "<MESH File=a Place={ {0,0 ,-5},\n 2 }/>\n<LIGHT =Sun =1 = {0.5,1,0.25}/>",
     std::string(kScene) + "<MESH File=a Place={{0, 0, -5}, 2}/>\n<LIGHT =Sun =1 ={0.5, 1, 0.25}/>\n"},
    {"raw values and directives", std::string(kScene) + "<TAG Value = <str>hero />\n<!raw   <byte>1\n <short>-2  >\n<!raw >",
     std::string(kScene) + "<TAG Value=<str>hero/>\n<!raw <byte>1 <short>-2>\n<!raw>\n"},
    {"LPData and enumerations as written", std::string(kScene) + "<TEXTURE Width=2 Height=1 Pixels=FF00ff00/>\n<LIGHT Kind=spotlight Colour=$1 At={1,2,3}/>\n",
     std::string(kScene) + "<TEXTURE Width=2 Height=1 Pixels=FF00ff00/>\n<LIGHT Kind=spotlight Colour=$1 At={1, 2, 3}/>\n"},
    {"CR LF kept", "<CHUNK_SYNTAX Id=1 Name=A>\r\n<CPARAM Class=str Name=B/>\r\n</CHUNK_SYNTAX>",
     "<CHUNK_SYNTAX Id=1 Name=A>\r\n  <CPARAM Class=str Name=B/>\r\n</CHUNK_SYNTAX>\r\n"},
    {"line ends by majority", "<CHUNK_SYNTAX Id=1 Name=A/>\r\n<CHUNK_SYNTAX Id=2 Name=B/>\n<CHUNK_SYNTAX Id=3 Name=C/>\n",
     "<CHUNK_SYNTAX Id=1 Name=A/>\n<CHUNK_SYNTAX Id=2 Name=B/>\n<CHUNK_SYNTAX Id=3 Name=C/>\n"},
    {"a byte order mark kept", "\xEF\xBB\xBF\n\n<CHUNK_SYNTAX  Id=1 Name=A/>", "\xEF\xBB\xBF<CHUNK_SYNTAX Id=1 Name=A/>\n"},
    {"an empty text stays empty", "\n  \n", ""},
    {"formatting off and on",
     "<CHUNK_SYNTAX Id=1 Name=A>\n<!-- vst-format off -->\n<CPARAM   Class=str  Name=B/>   <CPARAM Class=str Name=C/>\n"
     "<!-- vst-format on -->\n<CPARAM   Class=str  Name=D/>\n</CHUNK_SYNTAX>",
     "<CHUNK_SYNTAX Id=1 Name=A>\n  <!-- vst-format off -->\n<CPARAM   Class=str  Name=B/>   <CPARAM Class=str Name=C/>\n"
     "<!-- vst-format on -->\n  <CPARAM Class=str Name=D/>\n</CHUNK_SYNTAX>\n"},
    {"formatting off to the end", "<!--vst-format off-->\n<CHUNK_SYNTAX  Id=1 Name=A/>\n\n\n",
     "<!--vst-format off-->\n<CHUNK_SYNTAX  Id=1 Name=A/>\n"},
    {"only the chosen lines",
     "<CHUNK_SYNTAX  Id=1 Name=A/>\n<CHUNK_SYNTAX  Id=2 Name=B/>\n<CHUNK_SYNTAX  Id=3\nName=C/>\n<CHUNK_SYNTAX  Id=4 Name=D/>",
     "<CHUNK_SYNTAX  Id=1 Name=A/>\n<CHUNK_SYNTAX Id=2 Name=B/>\n<CHUNK_SYNTAX Id=3 Name=C/>\n<CHUNK_SYNTAX  Id=4 Name=D/>",
     100,
     {{2, 2}, {4, 4}}},
    {"a chosen chunk without children closes itself",
     "<CHUNK_SYNTAX  Id=1 Name=A>\n</CHUNK_SYNTAX>\n<CHUNK_SYNTAX  Id=2 Name=B>\n</CHUNK_SYNTAX>\n",
     "<CHUNK_SYNTAX Id=1 Name=A/>\n<CHUNK_SYNTAX  Id=2 Name=B>\n</CHUNK_SYNTAX>\n", 100, {{1, 2}}},
    {"a chosen line inside a chunk",
     "<CHUNK_SYNTAX Id=1 Name=A>\n<CPARAM Class=str Name=B/>\n<CPARAM  Class=str Name=C/>\n</CHUNK_SYNTAX>\n",
     "<CHUNK_SYNTAX Id=1 Name=A>\n<CPARAM Class=str Name=B/>\n  <CPARAM Class=str Name=C/>\n</CHUNK_SYNTAX>\n", 100, {{3, 3}}},
};

class LayoutRules : public ::testing::TestWithParam<LayoutCase> {};

// Formats a row, then formats the result: the first pass must give the expected text and the
// second must leave it alone, or files would change again on each run.
TEST_P(LayoutRules, FormatsAsTheRuleSaysAndOnlyOnce) {
    const LayoutCase& c = GetParam();
    const FormatResult once = formatText(c.before, optionsFor(c.width, c.lines));
    ASSERT_EQ(once.status, FormatResult::Status::Formatted) << once.defect;
    EXPECT_EQ(once.text, c.after);
    // The flag has to agree with a byte comparison: false for the row that is already formatted,
    // true where only the final line end is added.
    EXPECT_EQ(once.changed, c.before != c.after);
    // Chosen lines may have moved: the second time formats the same lines
    // only where the first changed none.
    if (!c.lines.empty() && std::count(once.text.begin(), once.text.end(), '\n') !=
                                std::count(c.before.begin(), c.before.end(), '\n'))
        return;
    // Rows with line ranges come here only if the number of line ends stayed the same. "only the
    // chosen lines" goes from 4 to 3, as a head over two lines is joined, and has returned by now;
    // "a chosen line inside a chunk" keeps its 4 and is formatted again with {3, 3}.
    const FormatResult twice = formatText(once.text, optionsFor(c.width, c.lines));
    ASSERT_EQ(twice.status, FormatResult::Status::Formatted) << twice.defect;
    EXPECT_EQ(twice.text, once.text);
    EXPECT_FALSE(twice.changed);
}

// Makes one test of each row, named by its index: a row added at the end needs no other change,
// while one put in the middle renumbers those behind it.
INSTANTIATE_TEST_SUITE_P(Table, LayoutRules, ::testing::ValuesIn(kCases));

// The second line names a chunk that the vocabulary does not have. The formatter must report it
// and hand back no text, so that a caller has nothing half done to write out.
TEST(Formatter, GivesTheDiagnosticsOfATextThatDoesNotCompile) {
    const FormatResult result = formatText("<CHUNK_SYNTAX Id=1 Name=A>\n<NOPE/>\n", optionsFor());
    EXPECT_EQ(result.status, FormatResult::Status::DoesNotCompile);
    EXPECT_TRUE(result.text.empty());
    // ASSERT and not EXPECT, because front() on an empty vector is undefined.
    ASSERT_FALSE(result.diagnostics.empty());
    // Compared whole, with 2 as the line of the unknown chunk. CHUNK_SYNTAX is left open too, but
    // only the first diagnostic is looked at.
    EXPECT_EQ(result.diagnostics.front().outputLine, "error:at line:2:unknown chunk");
}

}  // namespace
}  // namespace vst
