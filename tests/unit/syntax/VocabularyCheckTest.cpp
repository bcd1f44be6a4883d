// The vocabulary check over a table of vocabulary texts: each slip is found
// once, at the line of the element that makes it, with its code, and a
// sound vocabulary gets no finding at all. Under --strict the findings are
// errors and the compilation fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TempDirectory.h"
#include "compiler/CompilerContext.h"
#include "compiler/CompilerTestSupport.h"
#include "syntax/VocabularyCheck.h"

namespace vst::test {
namespace {

// The definitions of the bundled vocabulary's names for the module chunks.
constexpr const char* kModuleNames = R"(
<CHUNK_SYNTAX Id=0x3103 Name=CENUM><CPARAM Class=str Name=Name/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3104 Name=CENUMITEM><CPARAM Class=str Name=Name/><CPARAM Class=int Name=Value/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3105 Name=CSTRUCT><CPARAM Class=str Name=Name/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3106 Name=CMEMBER><CPARAM Class=str Name=Class/><CPARAM Class=str Name=Name/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3107 Name=CINCLUDE><CPARAM Class=str Name=File/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3108 Name=CARRAY><CPARAM Class=str Name=Name/><CPARAM Class=str Name=Class/><CPARAM Class=int Name=Count/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3109 Name=CALIAS><CPARAM Class=str Name=Class/><CPARAM Class=str Name=Name/></CHUNK_SYNTAX>
)";

struct Heard {
    std::uint32_t line;
    std::string code;
    bool operator==(const Heard& other) const { return line == other.line && code == other.code; }
};

std::ostream& operator<<(std::ostream& out, const Heard& heard) {
    return out << "line " << heard.line << " " << heard.code;
}

class CollectingSink : public DiagnosticSink {
public:
    void report(const Diagnostic& d) override { diagnostics.push_back(d); }
    std::vector<Diagnostic> diagnostics;
};

struct Compiled {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    std::vector<Diagnostic> diagnostics;
};

class VocabularyCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        const Compiled names = compile(kModuleNames, false);
        ASSERT_TRUE(names.ok);
        ASSERT_TRUE(names.diagnostics.empty());
        dir.write("module.cvsb", names.bytes);
    }

    // Compiles the text behind a !loadsyntax of the module names, which is
    // line 1; the text's first line is line 2.
    // Without `heard`, nobody hears of findings, and none is looked for.
    Compiled compileVocabulary(const std::string& text, bool strict = false, bool heard = true) {
        return compile("<!loadsyntax file=\"" + dir.file("module.cvsb") + "\"/>\n" + text, strict, heard);
    }

    Compiled compile(const std::string& text, bool strict, bool heard = true) {
        CollectingSink sink;
        CompileOptions options;
        options.sourceName = "vocab.vst";
        options.destinationName = dir.file("vocab.cvsb");
        options.strict = strict;
        options.sink = heard ? &sink : nullptr;
        CompilerContext context(options);
        const Compilation compilation = compileIn(context, text);
        Compiled result;
        result.ok = compilation.ok;
        result.bytes = compilation.bytes;
        result.diagnostics = std::move(sink.diagnostics);
        return result;
    }

    static std::vector<Heard> heard(const Compiled& compiled) {
        std::vector<Heard> all;
        for (const Diagnostic& d : compiled.diagnostics) all.push_back({d.place.line, d.code ? d.code : ""});
        return all;
    }

    ScratchDir dir;
};

struct VocabularyCase {
    const char* name;
    const char* text;  // its first line is line 2
    std::vector<Heard> findings;
};

class VocabularyTableTest : public VocabularyCheckTest, public ::testing::WithParamInterface<VocabularyCase> {};

TEST_P(VocabularyTableTest, FindsEachSlipOnceAtItsElement) {
    const Compiled compiled = compileVocabulary(GetParam().text);
    ASSERT_TRUE(compiled.ok);
    EXPECT_EQ(heard(compiled), GetParam().findings);
    for (const Diagnostic& d : compiled.diagnostics) EXPECT_EQ(d.severity, Severity::Warning) << d.message;
    // The bytes are those of a compilation that checks nothing.
    const Compiled unchecked = compileVocabulary(GetParam().text, false, false);
    ASSERT_TRUE(unchecked.ok);
    EXPECT_EQ(compiled.bytes, unchecked.bytes);
}

// The codes are stable: a text or a tool may look for them.
const char* const W_UNKNOWN = "VST-W0101";
const char* const W_INCLUDE = "VST-W0102";
const char* const W_OUTSIDE = "VST-W0103";
const char* const W_ID = "VST-W0104";
const char* const W_NAME = "VST-W0105";
const char* const W_PARAM = "VST-W0106";
const char* const W_ENUM_NAME = "VST-W0107";
const char* const W_ENUM_VALUE = "VST-W0108";
const char* const W_SHADOWED = "VST-W0109";
const char* const W_RESERVED = "VST-W0110";
const char* const W_LOAD = "VST-W0111";

INSTANTIATE_TEST_SUITE_P(
    Vocabulary, VocabularyTableTest,
    ::testing::Values(
        VocabularyCase{"Sound",
                       "<CENUM Name=Format>\n"
                       "  <CENUMITEM Name=RGBA8_SRGB Value=2/>\n"
                       "  <CENUMITEM Name=RGBA8 Value=1/>\n"
                       "  <CENUMITEM Name=R Value=0/>\n"
                       "</CENUM>\n"
                       "<CSTRUCT Name=Span><CMEMBER Class=int Name=From/><CMEMBER Class=int Name=To/></CSTRUCT>\n"
                       "<CARRAY Name=Vec3 Class=float Count=3/>\n"
                       "<CALIAS Class=Vec3 Name=Position/>\n"
                       "<CHUNK_SYNTAX Id=0x0201 Name=MESH>\n"
                       "  <CPARAM Class=Format Name=Format/>\n"
                       "  <CPARAM Class=Position Name=At/>\n"
                       "  <CPARAM Class=Span Name=Lods/>\n"
                       "</CHUNK_SYNTAX>\n"
                       "<CHUNK_SYNTAX Id=0x0202 Name=MESHES/>\n",
                       {}},
        VocabularyCase{"UnknownClasses",
                       "<CHUNK_SYNTAX Id=1 Name=MOVER>\n"
                       "  <CPARAM Class=flaot Name=Speed/>\n"
                       "</CHUNK_SYNTAX>\n"
                       "<CSTRUCT Name=S><CMEMBER Class=vector Name=V/></CSTRUCT>\n"
                       "<CARRAY Name=A Class=Real3 Count=3/>\n"
                       "<CALIAS Class=nothing Name=B/>\n",
                       {{3, W_UNKNOWN}, {5, W_UNKNOWN}, {6, W_UNKNOWN}, {7, W_UNKNOWN}}},
        VocabularyCase{"MissingInclude", "<CINCLUDE File=gone.cvsb/>\n<CHUNK_SYNTAX Id=1 Name=A/>\n",
                       {{2, W_INCLUDE}}},
        VocabularyCase{"ItemsOutsideTheirParents",
                       "<CPARAM Class=int Name=Stray/>\n"
                       "<CMEMBER Class=int Name=X/>\n"
                       "<CENUMITEM Name=Red Value=0/>\n"
                       "<CHUNK_SYNTAX Id=1 Name=A>\n"
                       "  <CHUNK_SYNTAX Id=2 Name=B/>\n"
                       "</CHUNK_SYNTAX>\n",
                       {{2, W_OUTSIDE}, {3, W_OUTSIDE}, {4, W_OUTSIDE}, {6, W_OUTSIDE}}},
        VocabularyCase{"ChunkIdsAndNamesTwice",
                       "<CHUNK_SYNTAX Id=0x10 Name=A/>\n"
                       "<CHUNK_SYNTAX Id=0x10 Name=B/>\n"
                       "<CHUNK_SYNTAX Id=0x11 Name=a/>\n"
                       "<CHUNK_SYNTAX Id=0x12 Name=C/>\n",
                       {{3, W_ID}, {4, W_NAME}}},
        // One name defined twice with one id is one slip: a duplicate name.
        VocabularyCase{"SameDefinitionTwice", "<CHUNK_SYNTAX Id=5 Name=A/>\n<CHUNK_SYNTAX Id=5 Name=A/>\n",
                       {{3, W_NAME}}},
        VocabularyCase{"ParametersAndMembersTwice",
                       "<CHUNK_SYNTAX Id=1 Name=A>\n"
                       "  <CPARAM Class=int Name=X/><CPARAM Class=int Name=Y/>\n"
                       "  <CPARAM Class=int Name=x/>\n"
                       "</CHUNK_SYNTAX>\n"
                       "<CHUNK_SYNTAX Id=2 Name=B><CPARAM Class=int Name=X/></CHUNK_SYNTAX>\n"
                       "<CSTRUCT Name=S>\n"
                       "  <CMEMBER Class=int Name=M/>\n"
                       "  <CMEMBER Class=int Name=M/>\n"
                       "</CSTRUCT>\n",
                       {{4, W_PARAM}, {9, W_PARAM}}},
        VocabularyCase{"EnumeratorsTwice",
                       "<CENUM Name=Team>\n"
                       "  <CENUMITEM Name=Friend Value=0/>\n"
                       "  <CENUMITEM Name=Enemy Value=1/>\n"
                       "  <CENUMITEM Name=FRIEND Value=2/>\n"
                       "  <CENUMITEM Name=Foe Value=1/>\n"
                       "  <CENUMITEM Name=Enemy Value=1/>\n"
                       "</CENUM>\n"
                       "<CENUM Name=Other><CENUMITEM Name=Friend Value=0/></CENUM>\n",
                       {{5, W_ENUM_NAME}, {6, W_ENUM_VALUE}, {7, W_ENUM_NAME}}},
        // The first enumerator that begins a name takes it; a later one of
        // the same value is what was meant, and is read so.
        VocabularyCase{"EnumeratorsShadowedByAPrefix",
                       "<CENUM Name=Format>\n"
                       "  <CENUMITEM Name=RGB Value=3/>\n"
                       "  <CENUMITEM Name=RGBA8 Value=1/>\n"
                       "  <CENUMITEM Name=RGBA8_SRGB Value=2/>\n"
                       "  <CENUMITEM Name=RGBX Value=3/>\n"
                       "</CENUM>\n"
                       "<CENUM Name=Any>\n"
                       "  <CENUMITEM Name=\"\" Value=0/>\n"
                       "  <CENUMITEM Name=None Value=1/>\n"
                       "</CENUM>\n",
                       {{4, W_SHADOWED}, {5, W_SHADOWED}, {6, W_ENUM_VALUE}, {10, W_SHADOWED}}},
        VocabularyCase{"RootId", "<CHUNK_SYNTAX Id=0xFFFF Name=R/>\n<CHUNK_SYNTAX Id=0xFFFE Name=S/>\n",
                       {{2, W_RESERVED}}},
        // Bytes of a raw value behind the fields are read as chunks: the
        // damage is the element's that holds them.
        VocabularyCase{"DamageInARawValue",
                       "<CHUNK_SYNTAX Id=1 Name=A>\n"
                       "  <!raw <int>5 <int>0>\n"
                       "</CHUNK_SYNTAX>\n",
                       {{2, W_LOAD}}}),
    [](const ::testing::TestParamInfo<VocabularyCase>& info) { return std::string(info.param.name); });

TEST_F(VocabularyCheckTest, ATextWithoutModuleChunksIsNotChecked) {
    const Compiled compiled =
        compileVocabulary("<!raw <ushort>0x3104 <int>12 <str>x <int>0>\n");
    ASSERT_TRUE(compiled.ok);
    EXPECT_EQ(heard(compiled), (std::vector<Heard>{}));
}

TEST_F(VocabularyCheckTest, AProblemInAnIncludedModuleIsToldAtTheInclude) {
    const Compiled base = compileVocabulary("<CHUNK_SYNTAX Id=1 Name=A><CPARAM Class=flaot Name=F/></CHUNK_SYNTAX>\n");
    ASSERT_TRUE(base.ok);
    dir.write("base.cvsb", base.bytes);
    const Compiled compiled = compileVocabulary("<CHUNK_SYNTAX Id=2 Name=B/>\n<CINCLUDE File=base.cvsb/>\n");
    ASSERT_TRUE(compiled.ok);
    ASSERT_EQ(heard(compiled), (std::vector<Heard>{{3, W_UNKNOWN}}));
    // A note gives the place in the included module.
    const Diagnostic& d = compiled.diagnostics[0];
    bool named = false;
    for (const DiagnosticNote& note : d.notes) named = named || note.place.file == dir.file("base.cvsb");
    EXPECT_TRUE(named);
}

// An owner of hundreds of names (more than a small table holds): each name
// given again, in any case, is found at its element, and the next owner
// begins with none of them.
TEST_F(VocabularyCheckTest, NamesGivenAgainAmongManyOfOneOwnerAreFound) {
    struct Owner {
        const char* open;
        const char* item;
        const char* close;
        const char* next;  // the next owner's head
    } owners[] = {{"<CHUNK_SYNTAX Id=1 Name=A>", "CPARAM", "</CHUNK_SYNTAX>", "<CHUNK_SYNTAX Id=2 Name=B>"},
                  {"<CSTRUCT Name=S>", "CMEMBER", "</CSTRUCT>", "<CSTRUCT Name=T>"}};
    for (const Owner& owner : owners) {
        std::string text = std::string(owner.open) + "\n";
        auto item = [&](const std::string& name) {
            text += "<" + std::string(owner.item) + " Class=int Name=" + name + "/>\n";
        };
        for (int i = 0; i < 500; ++i) item("n" + std::to_string(i));
        item("N0");     // line 503
        item("n499");   // line 504
        item("n500");
        text += std::string(owner.close) + "\n" + owner.next + "\n";
        item("n0");
        text += std::string(owner.close) + "\n";
        const Compiled compiled = compileVocabulary(text);
        ASSERT_TRUE(compiled.ok);
        EXPECT_EQ(heard(compiled), (std::vector<Heard>{{503, W_PARAM}, {504, W_PARAM}})) << owner.item;
    }
}

// The names of one owner are compared however the load meets them: many at
// once (more than one part of a large table), or in parts around a
// structure defined among them. A name given again points at the first
// element of that name; findings come in the order of their elements, and
// the limit on findings keeps the first ones in that order.
TEST_F(VocabularyCheckTest, NamesGivenAgainPointAtTheFirstOfTheirName) {
    struct Again {
        std::uint32_t line;
        const char* code;
        std::uint32_t earlier;  // the line of the first of the name; 0: none
    };
    auto param = [](const std::string& name) { return "<CPARAM Class=int Name=" + name + "/>\n"; };
    struct Case {
        const char* name;
        std::string text;  // its first line is line 2
        std::vector<Again> findings;
    };
    std::vector<Case> cases;
    {
        std::string text = "<CHUNK_SYNTAX Id=1 Name=A>\n";
        for (int i = 0; i < 6000; ++i) text += param("n" + std::to_string(i));  // lines 3 to 6002
        text += param("N17") + param("n3000") + param("N3000") + param("n5999") + "</CHUNK_SYNTAX>\n";
        cases.push_back({"ManyAtOnce", text,
                         {{6003, W_PARAM, 20}, {6004, W_PARAM, 3003}, {6005, W_PARAM, 3003}, {6006, W_PARAM, 6002}}});
    }
    {
        std::string text = "<CHUNK_SYNTAX Id=1 Name=A>\n" + param("x") +
                           "<CSTRUCT Name=S>\n<CMEMBER Class=int Name=m/>\n<CMEMBER Class=int Name=M/>\n</CSTRUCT>\n";
        for (int i = 0; i < 100; ++i) text += param("p" + std::to_string(i));  // lines 8 to 107
        text += param("X") + param("p0") + "</CHUNK_SYNTAX>\n";
        cases.push_back({"InPartsAroundAStructure", text, {{6, W_PARAM, 5}, {108, W_PARAM, 3}, {109, W_PARAM, 8}}});
    }
    {
        // 100 findings about the parameters, then the one that says the rest
        // is not reported: the reserved id after them is not among them.
        std::string text = "<CHUNK_SYNTAX Id=1 Name=A>\n";
        for (int i = 0; i < 101; ++i) text += param("same");  // lines 3 to 103
        text += "</CHUNK_SYNTAX>\n<CHUNK_SYNTAX Id=0xFFFF Name=R/>\n";
        std::vector<Again> findings;
        for (std::uint32_t line = 4; line <= 103; ++line) findings.push_back({line, W_PARAM, 3});
        findings.push_back({0, W_LOAD, 0});
        cases.push_back({"TheLimitKeepsTheFirst", text, findings});
    }
    for (const Case& c : cases) {
        const Compiled compiled = compileVocabulary(c.text);
        ASSERT_TRUE(compiled.ok) << c.name;
        ASSERT_EQ(compiled.diagnostics.size(), c.findings.size()) << c.name;
        for (std::size_t i = 0; i < c.findings.size(); ++i) {
            const Diagnostic& d = compiled.diagnostics[i];
            const Again& expected = c.findings[i];
            EXPECT_EQ(std::string(d.code), expected.code) << c.name << " #" << i;
            if (expected.line == 0) continue;
            EXPECT_EQ(d.place.line, expected.line) << c.name << " #" << i;
            ASSERT_FALSE(d.notes.empty()) << c.name << " #" << i;
            EXPECT_EQ(d.notes[0].place.line, expected.earlier) << c.name << " #" << i;
        }
    }
}

TEST_F(VocabularyCheckTest, StrictMakesEveryFindingAnErrorAndFails) {
    const Compiled compiled = compileVocabulary(
        "<CHUNK_SYNTAX Id=0x10 Name=A><CPARAM Class=flaot Name=F/></CHUNK_SYNTAX>\n<CHUNK_SYNTAX Id=0x10 Name=B/>\n",
        true);
    EXPECT_FALSE(compiled.ok);
    ASSERT_EQ(heard(compiled), (std::vector<Heard>{{2, W_UNKNOWN}, {3, W_ID}}));
    for (const Diagnostic& d : compiled.diagnostics) EXPECT_EQ(d.severity, Severity::Error);
}

TEST_F(VocabularyCheckTest, ManyFindingsEndWithOneThatSaysTheRestIsNotReported) {
    std::string text;
    for (int i = 0; i < 150; ++i) text += "<CHUNK_SYNTAX Id=7 Name=N" + std::to_string(i) + "/>\n";
    const Compiled compiled = compileVocabulary(text);
    ASSERT_TRUE(compiled.ok);
    ASSERT_EQ(compiled.diagnostics.size(), kMaxVocabularyFindings + 1);
    EXPECT_EQ(std::string(compiled.diagnostics.back().code), W_LOAD);
}

}  // namespace
}  // namespace vst::test
