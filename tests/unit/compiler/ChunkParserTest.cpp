// The chunk parser and the compile loop, driven through
// CompilerContext::compile with the built-in vocabulary.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CompilerTestSupport.h"

namespace vst {
namespace {

using test::Bytes;
using test::bytesOf;
using test::compileText;
using test::diagnostic;
using test::join;

// <CHUNK_SYNTAX Id=0x10 Name=Foo/>
const Bytes kFooChunk = {0x01, 0x31, 0x0C, 0x00, 0x00, 0x00, 0x10, 0x00, 0x46, 0x6F, 0x6F, 0x00};

// Writes the six bytes that open a chunk, low byte first: two of id, then four of size. The size
// counts these six bytes as well as the payload, so header(0x3102, 16) gives 02 31 10 00 00 00 and
// announces 10 payload bytes.
Bytes header(std::uint16_t id, std::uint32_t size) {
    return {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
            static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
            static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
}

// A text without any element is a success with zero bytes, not an error. The ok flag needs its own
// check, because a failed compile also leaves the collected bytes empty.
TEST(Compile, EmptyOrBlankTextGivesNoOutput) {
    for (const char* text : {"", " \t\r\n\n  "}) {
        const auto result = compileText(text);
        EXPECT_TRUE(result.ok) << '"' << text << '"';
        EXPECT_TRUE(result.bytes.empty());
        EXPECT_EQ(result.diagnostics, "");
    }
}

TEST(Compile, WritesTheTwelveByteChunkSyntaxExample) {
    const auto result = compileText("<CHUNK_SYNTAX Id=0x10 Name=Foo/>");
    ASSERT_TRUE(result.ok) << result.diagnostics;
    // The twelve bytes are 01 31 for the id 0x3101, 0C 00 00 00 for the size, 10 00 for Id as a
    // 16-bit value, and Foo with its closing zero: 6 + 2 + 4 = 12.
    EXPECT_EQ(result.bytes, kFooChunk);
}

TEST(Compile, NamedLowerCaseSpacedAndPositionalParametersAreAlike) {
    // Every spelling must give the same bytes as the plain form: names match in either case, a
    // value with a bare = takes the next parameter in order, blanks may stand around names, = and
    // the slash, and 16 equals 0x10.
    const char* texts[] = {
        "<chunk_syntax id=0x10 name=Foo/>",
        "<  CHUNK_SYNTAX\n  Id = 0x10\tNAME =Foo  /  >",
        "<CHUNK_SYNTAX =0x10 =Foo/>",
        "<CHUNK_SYNTAX =0x10=Foo/>",  // "=" itself ends the previous value
        "<CHUNK_SYNTAX Id=0x10 =Foo/>",
        "\r\n<CHUNK_SYNTAX\r\nId=16\r\nName=Foo\r\n/>\r\n",
    };
    for (const char* text : texts) {
        const auto result = compileText(text);
        ASSERT_TRUE(result.ok) << text << "\n" << result.diagnostics;
        EXPECT_EQ(result.bytes, kFooChunk) << text;
    }
}

TEST(Compile, CparamPayloadIsTheClassNameThenTheName) {
    const auto result = compileText("<CPARAM Class=int Name=Count/>");
    ASSERT_TRUE(result.ok) << result.diagnostics;
    // The explicit length 10 keeps the zero bytes inside the literal, where a string built from
    // the bare pointer would stop after "int". The size is 6 for the header plus 4 for "int" and 6
    // for "Count", each with its zero.
    EXPECT_EQ(result.bytes, join({header(0x3102, 16), bytesOf(std::string("int\0Count\0", 10))}));
}

TEST(Compile, ChildrenFollowTheParametersOfTheirParent) {
    const auto result = compileText(
        "<CHUNK_SYNTAX Id=0x1234 Name=MESH>\n"
        "  <CPARAM Class=str Name=File/>\n"
        "  <!-- the second parameter -->\n"
        "  <CPARAM Class=int Name=Count/>\n"
        "</CHUNK_SYNTAX>\n"
        "<CHUNK_SYNTAX Id=0x10 Name=Foo/>");
    ASSERT_TRUE(result.ok) << result.diagnostics;
    // The parent's size spans its children: 6 header + 2 Id + 5 for "MESH" with its zero + 15 + 16
    // for the two CPARAM chunks = 44. The comment between them adds no bytes, and the second
    // top-level chunk lies outside the 44.
    const Bytes module = join({header(0x3101, 44), {0x34, 0x12}, bytesOf(std::string("MESH\0", 5)),
                               header(0x3102, 15), bytesOf(std::string("str\0File\0", 9)),
                               header(0x3102, 16), bytesOf(std::string("int\0Count\0", 10))});
    EXPECT_EQ(result.bytes, join({module, kFooChunk}));
}

TEST(Compile, AnyClosingTagClosesTheInnermostChunk) {
    const Bytes expected = join({header(0x3101, 10), {0x01, 0x00}, bytesOf(std::string("a\0", 2))});
    // The closing name is not compared with the open chunk, so even </CPARAM> closes a
    // CHUNK_SYNTAX. A blank may come before the slash; a blank right after it, or a second slash
    // in the name, is an error that the table below covers.
    for (const char* closing : {"</CHUNK_SYNTAX>", "</>", "</CPARAM>", "< /x>", "</x  \n>",
                                "</<odd!name>"}) {
        const auto result = compileText(std::string("<CHUNK_SYNTAX Id=1 Name=a>") + closing);
        ASSERT_TRUE(result.ok) << closing << "\n" << result.diagnostics;
        EXPECT_EQ(result.bytes, expected) << closing;
    }
}

TEST(Compile, CommentsEndAtTheirFirstGreaterThanSign) {
    // No "--" is needed before the closing sign: in "<!-->" the > right behind the opening mark
    // already ends the comment. The opening itself needs both dashes, since "<!-x>" is read as an
    // unknown chunk name.
    for (const char* text : {"<!-- note -->", "< !--x>", "<!-->", "<!-- a\n b -- >\n"}) {
        const auto result = compileText(text);
        EXPECT_TRUE(result.ok) << text << "\n" << result.diagnostics;
        EXPECT_TRUE(result.bytes.empty()) << text;
    }
}

// Failure shows only in the result of compile here: there is no report and errorFlag stays 0, so a
// caller that watches the flag alone would miss it. In the second text the first chunk closes
// itself, which leaves nothing open for the closing tag.
TEST(Compile, TopLevelClosingTagFailsWithoutAMessage) {
    for (const char* text : {"</>", "<CHUNK_SYNTAX Id=1 Name=a/>\n</CHUNK_SYNTAX>"}) {
        const auto result = compileText(text);
        EXPECT_FALSE(result.ok) << text;
        EXPECT_EQ(result.diagnostics, "") << text;
        EXPECT_EQ(result.errorFlag, 0) << text;
    }
}

TEST(Compile, ASecondCompileOnTheSameContextDoesNothing) {
    CompilerContext context;
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    ASSERT_NE(context.compile("<CHUNK_SYNTAX Id=0x10 Name=Foo/>", &start, &length), 0);
    EXPECT_EQ(Bytes(start, start + length), kFooChunk);
    // The empty text would succeed in a fresh context, so the 0 comes from the context having been
    // used already, not from the text.
    EXPECT_EQ(context.compile("", &start, &length), 0);
    EXPECT_EQ(Bytes(start, start + length), kFooChunk);  // the first output stays valid
}

// One failing text per diagnostic of the parser, with the line that the
// report must carry.
struct ErrorCase {
    const char* what;
    const char* text;
    int line;
    const char* message;
};

class ParserError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ParserError, ReportsOnceWithTheLineOfTheCursor) {
    const ErrorCase& c = GetParam();
    const auto result = compileText(c.text);
    EXPECT_FALSE(result.ok);
    // Comparing the whole captured output with a single line also proves that nothing else was
    // reported, for example a second error from an enclosing chunk.
    EXPECT_EQ(result.diagnostics, diagnostic(c.line, c.message));
    EXPECT_EQ(result.errorFlag, 1);
}

const ErrorCase kParserErrors[] = {
    {"text that is not an element", "\n\nabc", 3, "chunk start expected"},
    {"stray character between elements", "<CHUNK_SYNTAX Id=1 Name=a/>\n x", 2,
     "chunk start expected"},
    {"end of text after <", "<CHUNK_SYNTAX Id=1 Name=a/>\n<  \n", 3,
     "chunk isnt correctly finished"},
    {"blank between slash and closing name", "<CHUNK_SYNTAX Id=1 Name=a>\n</ CHUNK_SYNTAX>", 2,
     " chunk end expected "},
    {"closing tag ended by the text", "<CHUNK_SYNTAX Id=1 Name=a>\n</x\n", 3,
     " chunk end expected "},
    {"closing tag with a slash inside", "<CHUNK_SYNTAX Id=1 Name=a></x/>", 1,
     " chunk end expected "},
    {"comment without >", "\n<!-- open\n\n", 2, "comment isnt terminated"},
    {"comment ends at the first >", "<!-- a > b -->", 1, "chunk start expected"},
    {"unknown name, line of the character after it", "<CHUNK_SYNTAX Id=1 Name=a>\n<MESH\n/>", 3,
     "unknown chunk"},
    {"prefix of a known name", "<CHUNK/>", 1, "unknown chunk"},
    {"name beginning with !- is no comment", "<!-x>", 1, "unknown chunk"},
    {"empty name", "< =1/>", 1, "unknown chunk"},
    {"> where a parameter is due", "<CHUNK_SYNTAX\nId=1\n>", 3, "not enough params"},
    {"> after the first value", "<CHUNK_SYNTAX Id=1>", 1, "not enough params"},
    {"end of text where a parameter is due", "<CHUNK_SYNTAX Id=1\n", 2, "not enough params"},
    {"parameters in the wrong order", "<CHUNK_SYNTAX\nName=a Id=1/>", 2, "invalid chunk param"},
    {"longer parameter name", "<CHUNK_SYNTAX Ids=1 Name=a/>", 1, "invalid chunk param"},
    {"shorter parameter name", "<CHUNK_SYNTAX I=1 Name=a/>", 1, "invalid chunk param"},
    {"slash where the second parameter is due", "<CHUNK_SYNTAX Id=1/>", 1,
     "invalid chunk param"},
    {"comma where a parameter is due", "<CHUNK_SYNTAX Id=1 ,Name=a/>", 1, "invalid chunk param"},
    {"named parameter without =", "<CHUNK_SYNTAX Id\n\n1 Name=a/>", 3, " = expected"},
    {"named parameter before >", "<CPARAM Class=int Name>", 1, " = expected"},
    {"end of text after a named =", "\n<CHUNK_SYNTAX Id=", 2, " chunk not finished"},
    {"end of text after a positional =", "<CHUNK_SYNTAX =1 =", 1, " chunk not finished"},
    {"value the class rejects", "<CHUNK_SYNTAX\n\nId=zz Name=a/>", 3, " wrong param format "},
    {"positional value the class rejects", "<CHUNK_SYNTAX =1\n=\"ab", 2,
     " wrong param format "},
    {"slash not followed by >", "<CHUNK_SYNTAX Id=1 Name=a /\n\nx>", 3,
     " / found, but chunk isnt terminated"},
    {"one parameter more than defined", "<CHUNK_SYNTAX Id=1 Name=a\nExtra=1/>", 2,
     " end of chunk expected "},
    {"one positional parameter more", "<CHUNK_SYNTAX =1 =a =b/>", 1, " end of chunk expected "},
    {"end of text among the children",
     "<CHUNK_SYNTAX Id=1 Name=a>\n<CPARAM Class=int Name=b/>\n", 3, " end of chunk expected "},
    {"end of text among nested children", "<CHUNK_SYNTAX Id=1 Name=a><CHUNK_SYNTAX Id=2 Name=b>\n",
     2, " end of chunk expected "},
    {"error in a child is reported once",
     "<CHUNK_SYNTAX Id=1 Name=a>\n<CHUNK_SYNTAX Id=2 Name=b>\n<CPARAM>", 3, "not enough params"},
    {"text after a closed child that is no element",
     "<CHUNK_SYNTAX Id=1 Name=a>\n<CPARAM Class=a Name=b/> junk</>", 2, "chunk start expected"},
};

INSTANTIATE_TEST_SUITE_P(Table, ParserError, ::testing::ValuesIn(kParserErrors),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // row's index serves in place of its description, which has blanks
                             // and signs.
                             return "case" + std::to_string(info.index);
                         });

// Nesting is read in a loop, not by recursion, costs the same at any depth
// and is bounded by maxChunkDepth. The bound is lowered here to 10000 levels
// so that reaching it stays cheap.
constexpr std::size_t kTestDepthBound = 10000;
// Passed to compileText as its configure function, which runs before the compile, so the lower
// bound is in force from the first chunk on.
void lowerDepthBound(CompilerContext& context) { context.parser().maxChunkDepth = kTestDepthBound; }

// Puts all opening tags on one line, followed by as many "</>" when closed is set; without them
// every level is still open at the end of the text.
std::string nestedSource(std::size_t depth, bool closed) {
    const std::string open = "<CHUNK_SYNTAX Id=1 Name=a>";
    std::string text;
    // The 3 is the length of "</>", so the closed form fits without growing the string again.
    text.reserve(depth * (open.size() + 3));
    for (std::size_t i = 0; i < depth; ++i) text += open;
    if (closed)
        for (std::size_t i = 0; i < depth; ++i) text += "</>";
    return text;
}

// Every level is a 6-byte header and the 4 bytes 01 00 61 00, wrapping the
// levels below it: answers how many levels are not.
std::size_t wrongLevels(const Bytes& bytes, std::size_t depth) {
    std::size_t wrong = 0;
    for (std::size_t level = 0; level < depth; ++level) {
        // Each level adds ten bytes of its own before its child, so level n starts at offset n *
        // 10 and its size covers all that is left. With depth 3 the sizes are 30, 20 and 10 at
        // offsets 0, 10 and 20.
        const auto size = static_cast<std::uint32_t>((depth - level) * 10);
        const Bytes expected = join({header(0x3101, size), {0x01, 0x00, 0x61, 0x00}});
        // Reads ten bytes at the level's offset without a bounds check, so the caller must first
        // make sure that the output holds depth * 10 bytes.
        if (!std::equal(expected.begin(), expected.end(), bytes.begin() + level * 10)) ++wrong;
    }
    // Returning a count lets a broken output of a million levels show as one failed expectation
    // instead of one for each level.
    return wrong;
}

TEST(DeepNesting, TheDeepestAllowedNestingCompilesToNestedChunks) {
    constexpr std::size_t kDepth = kTestDepthBound;
    // The depth equals the bound exactly, which shows that the bound itself is still allowed.
    const auto result = compileText(nestedSource(kDepth, true), lowerDepthBound);
    ASSERT_TRUE(result.ok) << result.diagnostics;
    // Must be an ASSERT: it ends the test on a wrong size, before wrongLevels reads past the end
    // of a shorter output.
    ASSERT_EQ(result.bytes.size(), kDepth * 10);
    EXPECT_EQ(wrongLevels(result.bytes, kDepth), 0u);
}

TEST(DeepNesting, AMillionLevelsCompileToNestedChunks) {
    constexpr std::size_t kDepth = 1000000;
    // This test does not lower the bound, so the build stops if kMaxChunkDepth ever falls to a
    // million or less.
    static_assert(kDepth < kMaxChunkDepth, "within the bound");
    const auto result = compileText(nestedSource(kDepth, true));
    ASSERT_TRUE(result.ok) << result.diagnostics;
    ASSERT_EQ(result.bytes.size(), kDepth * 10);
    EXPECT_EQ(wrongLevels(result.bytes, kDepth), 0u);
}

TEST(DeepNesting, AMillionLevelsStopAtTheBoundWithItsLine) {
    // One level per line: the report names the line of the first chunk
    // beyond the bound (the cursor stands on the line end behind it).
    std::string text;
    for (std::size_t i = 0; i < 1000000; ++i) text += "<CHUNK_SYNTAX Id=1 Name=a>\n";
    // The text is closed in full, so the depth is the only thing wrong with it.
    for (std::size_t i = 0; i < 1000000; ++i) text += "</>";
    const auto result = compileText(text, lowerDepthBound);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.diagnostics,
              diagnostic(static_cast<int>(kTestDepthBound) + 2, "chunks nested too deeply"));
}

TEST(DeepNesting, OpenLevelsAtTheBoundReportTheMissingEnd) {
    std::string text = nestedSource(kTestDepthBound, false) + "\n";
    const auto result = compileText(text, lowerDepthBound);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.diagnostics, diagnostic(2, " end of chunk expected "));
}

}  // namespace
}  // namespace vst
