// The decompiler: the text it writes for chunks with and without a
// definition, the values that only raw values can carry, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "DecompileTestSupport.h"
#include "compiler/CompilerContext.h"
#include "decompiler/Decompiler.h"

namespace vst {
namespace {

using test::Bytes;
using test::compileText;
using test::decompileBytes;
using test::expectRoundTrip;

// A data vocabulary with a class of every kind.
const char kSceneVocabulary[] = R"(
<CENUM Name=Kind><CENUMITEM Name=Point Value=0/><CENUMITEM Name=Spot Value=1/></CENUM>
<CENUM Name=Prefixed><CENUMITEM Name=A Value=1/><CENUMITEM Name=AB Value=2/></CENUM>
<CARRAY Name=Vec3 Class=float Count=3/>
<CALIAS Class=uint Name=Rgba/>
<CSTRUCT Name=Place><CMEMBER Class=Vec3 Name=At/><CMEMBER Class=str Name=Label/></CSTRUCT>
<CHUNK_SYNTAX Id=0x0100 Name=SCENE><CPARAM Class=str Name=Name/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x0101 Name=LIGHT>
  <CPARAM Class=Kind Name=Kind/><CPARAM Class=Rgba Name=Colour/><CPARAM Class=Place Name=Place/>
</CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x0102 Name=BLOB><CPARAM Class=LPData Name=Data/><CPARAM Class=short Name=N/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x0103 Name=REAL><CPARAM Class=double Name=D/><CPARAM Class=float Name=F/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x0104 Name=TAG><CPARAM Class=raw Name=Value/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x0105 Name=PICK><CPARAM Class=Prefixed Name=P/><CPARAM Class=byte Name=B/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x0106 Name=NOTE><CPARAM Class=str Name=A/><CPARAM Class=str Name=B/></CHUNK_SYNTAX>
)";

class DecompilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before scene, whose text loads this module by its path and could not be
        // compiled without it.
        names = dir.module("names.cvsb", test::kModuleNames);
        scene = dir.module("scene.cvsb", "<!loadsyntax file=\"" + names + "\"/>" + kSceneVocabulary);
    }
    std::string load(const std::string& module) const { return "<!loadsyntax file=\"" + module + "\"/>\n"; }
    Bytes compileScene(const std::string& body) const {
        const test::Compiled compiled = compileText(load(scene) + body);
        // Does not stop the test: after a failed compilation the caller goes on with empty bytes.
        EXPECT_TRUE(compiled.ok) << body;
        return compiled.bytes;
    }

    // The source's bytes decompile, with the scene vocabulary, to `text`
    // behind the !loadsyntax line, which compiles back to them and which
    // formatting leaves as it is.
    void expectSceneText(const std::string& source, const std::string& text) const {
        const Bytes bytes = compileScene(source);
        const test::Decompiled decompiled = decompileBytes(bytes, {scene});
        // A failed ASSERT leaves this helper only, so the loops that call it still run their
        // remaining cases.
        ASSERT_TRUE(decompiled.ok) << decompiled.failure.message;
        EXPECT_EQ(decompiled.text, load(scene) + text);
        expectRoundTrip(bytes, {scene});
    }

    test::ModuleDir dir;
    std::string names;
    std::string scene;
};

TEST_F(DecompilerTest, CoreVocabularyNeedsNoModule) {
    // Numbers come back in one form whatever the source used: 0x1234 is written as 4660. A value
    // keeps its quotes where it needs them, as "a b" does for its blank, while plain names such as
    // MESH go without.
    const Bytes bytes = compileText(
        "<CHUNK_SYNTAX Id=0x1234 Name=MESH><CPARAM Class=str Name=File/>"
        "<CPARAM Class=int Name=Count/></CHUNK_SYNTAX><CPARAM Class=\"a b\" Name=\"\"\"\"/>").bytes;
    const test::Decompiled decompiled = decompileBytes(bytes);
    ASSERT_TRUE(decompiled.ok);
    EXPECT_EQ(decompiled.text,
              "<CHUNK_SYNTAX Id=4660 Name=MESH>\n"
              "  <CPARAM Class=str Name=File/>\n"
              "  <CPARAM Class=int Name=Count/>\n"
              "</CHUNK_SYNTAX>\n"
              "<CPARAM Class=\"a b\" Name=\"\"\"\"/>\n");
    expectRoundTrip(bytes);
}

TEST_F(DecompilerTest, ElementsOfEveryClassWithTheModulesThatDefineThem) {
    // The values are chosen to change form on the way. $FFE0C080 comes back in decimal as
    // 4292919424. 1e39 is beyond the largest float, about 3.4e38, so it is stored as infinity and
    // written as 1e999, which reads as infinity again. The label "a,b" keeps its quotes because a
    // comma separates the parts of a composite value.
    const Bytes bytes = compileScene(
        "<SCENE Name=\"Night, late\">\n"
        "  <LIGHT Kind=Spot Colour=$FFE0C080 Place={{0.1,-2,1e39},\"a,b\"}/>\n"
        "  <BLOB Data=0aff N=-3/>\n"
        "  <REAL D=0.3333333333333333 F=1e39/>\n"
        "</SCENE>\n");
    const test::Decompiled decompiled = decompileBytes(bytes, {scene});
    ASSERT_TRUE(decompiled.ok);
    EXPECT_EQ(decompiled.text,
              load(scene) +
                  "<SCENE Name=\"Night, late\">\n"
                  "  <LIGHT Kind=Spot Colour=4292919424 Place={{0.1, -2, 1e999}, \"a,b\"}/>\n"
                  "  <BLOB Data=0aff N=-3/>\n"
                  "  <REAL D=0.3333333333333333 F=1e999/>\n"
                  "</SCENE>\n");
    expectRoundTrip(bytes, {scene});
}

// Bytes that no definition explains stay, as raw values, where they were.
TEST_F(DecompilerTest, WhatNoDefinitionExplainsIsWrittenAsRawValues) {
    struct Case {
        const char* name;
        // May use other classes than the expected text, because the bytes do not record which
        // class wrote them: <short>-2 becomes the bytes FE FF and comes back as <ushort>0xfffe.
        const char* source;
        const char* text;  // the decompiled text behind the !loadsyntax line
    };
    // Bytes without a meaning are cut into pieces of four, two and one, low byte first: "ab", its
    // NUL and an int of -1 are 61 62 00 FF FF FF FF, hence 0xff006261, 0xffff and 0xff. Values
    // that a definition does explain keep their class beside them: in the 11 bytes of chunk 0x0105
    // (6 of header, 4 of Prefixed, 1 of byte) the 7 becomes <uint>0x00000007 but the 9 stays
    // <byte>9. A NaN in Place turns the whole Place into pieces, not just that float.
    const Case cases[] = {
        {"a raw parameter as a class that writes its bytes", "<TAG Value=<str>hero/><TAG Value=<short>-2/>",
         "<TAG Value=<str>hero/>\n<TAG Value=<ushort>0xfffe/>\n"},
        {"a raw parameter that no class writes", "<!raw <ushort>0x0104 <uint>9 <ushort>1 <byte>2>",
         "<!raw <ushort>0x0104 <uint>9 <ushort>0x0001 <byte>0x02>\n"},
        {"a NaN has no text", "<!raw <ushort>0x0103 <uint>18 <uint>0 <uint>0x7ff80000 <float>1.5>",
         "<!raw <ushort>0x0103 <uint>18 <uint>0x00000000 <uint>0x7ff80000 <float>1.5>\n"},
        {"a NaN inside a structure's array",
         "<!raw <ushort>0x0101 <uint>29 <int>0 <uint>1 <float>1 <uint>0x7fc00000 <float>2 <str>ab>",
         "<!raw <ushort>0x0101\n      <uint>29\n      <Kind>Point\n      <Rgba>1\n      <uint>0x3f800000\n"
         "      <uint>0x7fc00000\n      <uint>0x40000000\n      <ushort>0x6261\n      <byte>0x00>\n"},
        {"a value without an enumerator", "<!raw <ushort>0x0105 <uint>11 <int>7 <byte>9>",
         "<!raw <ushort>0x0105 <uint>11 <uint>0x00000007 <byte>9>\n"},
        {"an enumerator that reads as another", "<PICK P=A B=1/><!raw <ushort>0x0105 <uint>11 <int>2 <byte>1>",
         "<PICK P=A B=1/>\n<!raw <ushort>0x0105 <uint>11 <uint>0x00000002 <byte>1>\n"},
        {"an unknown id around chunks that decode",
         "<!raw <ushort>0x7777 <uint>20><SCENE Name=x/><!raw <ushort>0x7778 <uint>6>",
         "<!raw <ushort>0x7777 <uint>20>\n<SCENE Name=x/>\n<!raw <ushort>0x7778 <uint>6>\n"},
        {"an unknown id around other bytes", "<!raw <ushort>0x7777 <uint>13 <str>ab <int>-1>",
         "<!raw <ushort>0x7777 <uint>13 <uint>0xff006261 <ushort>0xffff <byte>0xff>\n"},
        {"bytes behind the last chunk", "<SCENE Name=x><!raw <byte>1 <short>-2></SCENE><!raw <str>end>",
         "<SCENE Name=x>\n  <!raw <ushort>0xfe01 <byte>0xff>\n</SCENE>\n<!raw <str>end>\n"},
        {"an empty value before another", "<BLOB Data= =5/>", "<BLOB Data= =5/>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSceneText(c.source, c.text);
    }
}

// The text comes in the formatter's layout, so that formatting it changes
// nothing (expectRoundTrip checks that too): a head wider than 100 columns
// breaks one value a line, aligned under the first, where columns are
// characters and a value's line end starts a new line; indentation stops
// growing at 32 levels; composite values have one blank behind each comma.
TEST_F(DecompilerTest, TheTextIsLaidOutAsTheFormatterLaysItOut) {
    // Sized around the limit of 100 columns: "<NOTE A=", 60, " B=", 40 and "/>" make 113, so the
    // head breaks. With the 45 two-byte characters of e45 in place of x60 it is 98 columns but 143
    // bytes, and stays on one line.
    const std::string x60(60, 'x'), y40(40, 'y');
    std::string e45;
    for (int i = 0; i < 45; ++i) e45 += "\xc3\xa9";
    std::string deepSource, deepText, deepClose;
    // Builds 40 nested scenes. Levels 32 to 39 share an indentation of 64 blanks. The closing
    // lines are put in front of the earlier ones, so that the deepest scene closes first.
    for (int level = 0; level < 40; ++level) {
        deepSource += "<SCENE Name=x>";
        deepText += std::string(2 * std::min(level, 32), ' ') + "<SCENE Name=x>\n";
        deepClose = std::string(2 * std::min(level, 32), ' ') + "</SCENE>\n" + deepClose;
    }
    // Reserves 320 blanks behind the NOTE, which the next loop overwrites from the end with 40
    // closing tags of 8 characters each.
    deepSource += "<NOTE A=" + x60 + " B=" + y40 + "/>" + std::string(40 * 8, ' ');
    for (int level = 0; level < 40; ++level) deepSource.replace(deepSource.size() - 8 * (level + 1), 8, "</SCENE>");
    const std::string indent32(64, ' ');
    // The second value stands 6 columns further in, the width of "<NOTE ", so it lines up with the
    // first one.
    deepText += indent32 + "<NOTE A=" + x60 + "\n" + indent32 + "      B=" + y40 + "/>\n" + deepClose;
    struct Case {
        const char* name;
        std::string source;
        std::string text;  // behind the !loadsyntax line
    };
    const Case cases[] = {
        {"a wide head, aligned under its first value", "<NOTE A=" + x60 + " B=" + y40 + "/>",
         "<NOTE A=" + x60 + "\n      B=" + y40 + "/>\n"},
        {"wider in bytes than in columns", "<NOTE A=" + e45 + " B=" + y40 + "/>",
         "<NOTE A=" + e45 + " B=" + y40 + "/>\n"},
        {"a line end inside a value", "<NOTE A=\"" + x60 + "\n" + x60 + "\" B=b/>",
         "<NOTE A=\"" + x60 + "\n" + x60 + "\" B=b/>\n"},
        {"one value never breaks", "<SCENE Name=" + x60 + x60 + "/>", "<SCENE Name=" + x60 + x60 + "/>\n"},
        {"a wide head deeper than indentation grows", deepSource, deepText},
        {"a composite value among raw values",
         "<!raw <ushort>0x0101 <uint>29 <int>7 <uint>1 <float>1 <float>2 <float>3 <str>ab>",
         "<!raw <ushort>0x0101 <uint>29 <uint>0x00000007 <Rgba>1 <Place>{{1, 2, 3}, ab}>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSceneText(c.source, c.text);
    }
}

// A file that must be refused without salvage. The offset counts from the start of the file, also
// for damage inside a nested chunk.
struct DamageCase {
    const char* name;
    const char* hex;
    std::uint64_t offset;
    const char* message;
};

// Blanks between the pairs are skipped however many there are, so the tables can set chunks apart
// with a wider gap.
Bytes fromHex(const char* hex) { return test::hexBytes(hex); }

TEST_F(DecompilerTest, DamagedFilesAreRefusedAtTheBadByte) {
    // A chunk starts with a two-byte id and a four-byte size, both low byte first, and the size
    // includes these 6 bytes. In the first case the chunk at 0 has size 0x0C, so the next one
    // starts at 12, where a size of 5 is too small. A child is blamed at its own start (10 in the
    // third and fourth cases), but a string at its first character: in the last case that is 8,
    // behind the header and the two-byte id value.
    const DamageCase cases[] = {
        {"size below 6", "01 31 0C 00 00 00 10 00 46 6F 6F 00  77 77 05 00 00 00 00", 12, "chunk size below 6"},
        {"size past the file", "77 77 20 00 00 00 00 00", 0, "chunk reaches past the end of the file"},
        {"size below 6 inside a definition", "02 31 10 00 00 00 61 00 62 00  77 77 03 00 00 00", 10,
         "chunk size below 6"},
        {"child of a definition past its parent",
         "01 31 10 00 00 00 10 00 41 00  02 31 20 00 00 00", 10, "chunk reaches past the end of its parent"},
        {"string without its NUL", "01 31 0A 00 00 00 10 00 41 42", 8, "string without its NUL"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = fromHex(c.hex);
        const test::Decompiled decompiled = decompileBytes(bytes);
        EXPECT_FALSE(decompiled.ok);
        EXPECT_EQ(decompiled.failure.offset, c.offset);
        EXPECT_EQ(decompiled.failure.message, c.message);
        // Salvaged, the same bytes come back through raw values.
        expectRoundTrip(bytes, {}, true);
    }
}

// Salvage keeps the bytes that do not walk as chunks as raw values and goes
// on where the rest of the enclosing chunk (or file) walks as chunks again;
// each range kept raw is reported.
TEST_F(DecompilerTest, SalvageResumesWhereChunksWalkAgainAndReportsWhatItKept) {
    // The ranges in kept are offset and length, while the message names the last byte inclusively:
    // {12, 6} is "bytes 12 to 17". Just the first range's message is compared.
    struct SalvageCase {
        const char* name;
        const char* hex;
        const char* text;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> kept;  // offset, length
        const char* firstMessage;
    };
    // How much is kept depends on what is damaged. With a bad size the chunk's end is unknown, so
    // the walk resumes at the first place from which the rest fits: in the second case at 26,
    // where the last child fills the parent's 36 bytes exactly. With a string that lacks its NUL
    // the size is still good, so the whole chunk, bytes 0 to 9, becomes raw and the next chunk
    // starts at 10. If no such place exists, the rest goes raw to the end.
    const SalvageCase cases[] = {
        {"a damaged sibling between two chunks",
         "01 31 0C 00 00 00 10 00 46 6F 6F 00  77 77 03 00 00 00  01 31 0C 00 00 00 11 00 42 61 72 00",
         "<CHUNK_SYNTAX Id=16 Name=Foo/>\n"
         "<!raw <uint>0x00037777 <ushort>0x0000>\n"
         "<CHUNK_SYNTAX Id=17 Name=Bar/>\n",
         {{12, 6}},
         "kept bytes 12 to 17 as raw values: chunk size below 6"},
        {"a child past its parent, between two children",
         "01 31 24 00 00 00 10 00 41 00  02 31 0A 00 00 00 61 00 62 00  77 77 90 00 00 00"
         "  02 31 0A 00 00 00 63 00 64 00",
         "<CHUNK_SYNTAX Id=16 Name=A>\n"
         "  <CPARAM Class=a Name=b/>\n"
         "  <!raw <uint>0x00907777 <ushort>0x0000>\n"
         "  <CPARAM Class=c Name=d/>\n"
         "</CHUNK_SYNTAX>\n",
         {{20, 6}},
         "kept bytes 20 to 25 as raw values: chunk reaches past the end of its parent"},
        {"a string without its NUL, then a chunk",
         "01 31 0A 00 00 00 10 00 41 42  01 31 0C 00 00 00 11 00 42 61 72 00",
         "<!raw <ushort>0x3101 <uint>10 <ushort>16 <ushort>0x4241>\n"
         "<CHUNK_SYNTAX Id=17 Name=Bar/>\n",
         {{0, 10}},
         "kept bytes 0 to 9 as raw values: string without its NUL"},
        {"nothing walks again: the rest is raw",
         "01 31 0C 00 00 00 10 00 46 6F 6F 00  77 77 90 00 00 00 01",
         "<CHUNK_SYNTAX Id=16 Name=Foo/>\n"
         "<!raw <uint>0x00907777 <ushort>0x0000 <byte>0x01>\n",
         {{12, 7}},
         "kept bytes 12 to 18 as raw values: chunk reaches past the end of the file"},
        {"two damaged places",
         "77 77 03 00 00 00  01 31 24 00 00 00 10 00 41 00  02 31 0A 00 00 00 61 00 62 00"
         "  77 77 02 00 00 00  02 31 0A 00 00 00 63 00 64 00",
         "<!raw <uint>0x00037777 <ushort>0x0000>\n"
         "<CHUNK_SYNTAX Id=16 Name=A>\n"
         "  <CPARAM Class=a Name=b/>\n"
         "  <!raw <uint>0x00027777 <ushort>0x0000>\n"
         "  <CPARAM Class=c Name=d/>\n"
         "</CHUNK_SYNTAX>\n",
         {{0, 6}, {26, 6}},
         "kept bytes 0 to 5 as raw values: chunk size below 6"},
    };
    for (const SalvageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = fromHex(c.hex);
        const test::Decompiled decompiled = decompileBytes(bytes, {}, true);
        ASSERT_TRUE(decompiled.ok);
        EXPECT_EQ(decompiled.text, c.text);
        // Reduced to pairs so that the ranges can be compared as a whole, in file order.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> kept;
        for (const SalvagedBytes& s : decompiled.salvaged) kept.emplace_back(s.offset, s.length);
        EXPECT_EQ(kept, c.kept);
        // Has to stop the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(decompiled.salvaged.empty());
        EXPECT_EQ(decompiled.salvaged.front().message, c.firstMessage);
        expectRoundTrip(bytes, {}, true);
    }
}

// Chunks, each inside the one before: CPARAM chunks (a definition, empty
// names) or chunks of an id without one.
Bytes nested(std::uint16_t id, std::size_t depth) {
    // The two bytes are the NULs of the empty Class and Name; the vector's zero fill supplies
    // them, so they are not written below.
    const std::size_t payload = id == 0x3102 ? 2 : 0;
    Bytes bytes(depth * (6 + payload));
    for (std::size_t level = 0; level < depth; ++level) {
        std::uint8_t* chunk = bytes.data() + level * (6 + payload);
        // A chunk's size covers everything nested in it. With id 0x3102 and depth 2 the buffer has
        // 16 bytes: the outer chunk says 16 and the inner one, at offset 8, says 8.
        const std::uint32_t size = static_cast<std::uint32_t>((depth - level) * (6 + payload));
        chunk[0] = static_cast<std::uint8_t>(id);
        chunk[1] = static_cast<std::uint8_t>(id >> 8);
        for (int b = 0; b < 4; ++b) chunk[2 + b] = static_cast<std::uint8_t>(size >> (8 * b));
    }
    return bytes;
}

// The file sets the depth: deep nesting does not exhaust the stack.
TEST_F(DecompilerTest, DeepNestingRoundTrips) {
    for (std::uint16_t id : {std::uint16_t{0x3102}, std::uint16_t{0x7777}}) {
        SCOPED_TRACE(id);
        expectRoundTrip(nested(id, 100000));
    }
}

// Beyond the compiler's bound on nesting, chunks are kept as raw values,
// which it writes at any depth.
TEST_F(DecompilerTest, NestingBeyondTheCompilersBoundStaysRaw) {
    constexpr std::size_t kBound = 50;
    // Twice the bound, so the outer levels can be elements while the inner ones have to change to
    // raw values.
    const Bytes bytes = nested(0x3102, 2 * kBound);
    Decompiler decompiler;
    ASSERT_TRUE(decompiler.loadVocabulary());
    decompiler.context()->parser().maxChunkDepth = kBound;
    std::string text;
    ASSERT_TRUE(decompiler.decompile(bytes.data(), bytes.size(), text));
    // Without this check the test would also pass if the text held no raw chunk and the bound had
    // no effect.
    EXPECT_NE(text.find("<!raw <ushort>0x3102"), std::string::npos);

    // compileText makes a context of its own, where the bound could not be set. Compiling under
    // the same bound shows that the text stays within it.
    CompilerContext again;
    again.parser().maxChunkDepth = kBound;
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    ASSERT_TRUE(again.compile(text.c_str(), &start, &length)) << text;
    EXPECT_EQ(Bytes(start, start + length), bytes);
}

// Classes whose values a walk cannot measure within its bounds: one that
// contains itself, values of no bytes repeated beyond the work a chunk
// allows, and nesting deeper than values may nest. Their chunks are raw
// values; the same classes within the bounds give elements.
TEST_F(DecompilerTest, ValuesBeyondTheMeasuresBoundsAreRawValues) {
    // Structure classes S0 to S<n - 1>, each holding the one before.
    const auto chain = [](int n) {
        // S0 holds one byte, and each further level adds one pair of braces to a value: chain(501)
        // ends with S500, whose value is written with 501 pairs.
        std::string text = "<CSTRUCT Name=S0><CMEMBER Class=byte Name=V/></CSTRUCT>\n";
        for (int level = 1; level < n; ++level)
            text += "<CSTRUCT Name=S" + std::to_string(level) + "><CMEMBER Class=S" + std::to_string(level - 1) +
                    " Name=V/></CSTRUCT>\n";
        return text;
    };
    // These classes compile; the trouble comes when a value's length is worked out. Nothing takes
    // no bytes, so an array of it takes none either: the size of the file sets no limit on the
    // steps, 1000 for Few but 2000000000 for Countless. The byte B behind such a value shows
    // whether the walk got past it.
    const std::string bounds = dir.module(
        "bounds.cvsb",
        load(names) + chain(501) +
            "<CSTRUCT Name=Loop><CMEMBER Class=Loop Name=Again/></CSTRUCT>\n"
            "<CSTRUCT Name=Nothing></CSTRUCT>\n"
            "<CARRAY Name=Few Class=Nothing Count=1000/>\n"
            "<CARRAY Name=Countless Class=Nothing Count=2000000000/>\n"
            "<CHUNK_SYNTAX Id=0x0201 Name=LOOP><CPARAM Class=Loop Name=L/><CPARAM Class=byte Name=B/></CHUNK_SYNTAX>\n"
            "<CHUNK_SYNTAX Id=0x0202 Name=FEW><CPARAM Class=Few Name=F/><CPARAM Class=byte Name=B/></CHUNK_SYNTAX>\n"
            "<CHUNK_SYNTAX Id=0x0203 Name=COUNTLESS><CPARAM Class=Countless Name=C/><CPARAM Class=byte Name=B/>"
            "</CHUNK_SYNTAX>\n"
            "<CHUNK_SYNTAX Id=0x0204 Name=SHALLOW><CPARAM Class=S500 Name=V/></CHUNK_SYNTAX>\n");
    // Nested far beyond what the native stack would hold level by level.
    constexpr int kChain = 100000;
    // A module of its own, so that the 100000 classes are loaded just for the one case that needs
    // them.
    const std::string deep = dir.module("deep.cvsb", load(names) + chain(kChain) +
                                                         "<CHUNK_SYNTAX Id=0x0205 Name=DEEP><CPARAM Class=S" +
                                                         std::to_string(kChain - 1) + " Name=V/></CHUNK_SYNTAX>\n");

    std::string few = "{";
    for (int i = 0; i < 1000; ++i) few += i ? ", {}" : "{}";
    few += "}";
    const std::string shallow = std::string(501, '{') + "5" + std::string(501, '}');
    struct Case {
        const char* name;
        // A reference to bounds or deep above, which outlive the table.
        const std::string& module;
        std::string source;
        std::string text;  // behind the !loadsyntax line
    };
    // Each raw chunk has size 7, the header and the byte B. That byte comes back as <byte>0x05,
    // the form for unexplained bytes, and not as <byte>5: when the first value cannot be measured,
    // the place of B is unknown too, so the chunk's whole content stays unexplained.
    const Case cases[] = {
        {"a class that contains itself", bounds, "<!raw <ushort>0x0201 <uint>7 <byte>5>",
         "<!raw <ushort>0x0201 <uint>7 <byte>0x05>\n"},
        {"values of no bytes within the bounds", bounds, "<FEW F=" + few + " B=5/>",
         "<FEW F=" + few + "\n     B=5/>\n"},
        {"values of no bytes beyond the bounds", bounds, "<!raw <ushort>0x0203 <uint>7 <byte>5>",
         "<!raw <ushort>0x0203 <uint>7 <byte>0x05>\n"},
        {"nesting within the bound", bounds, "<SHALLOW V=" + shallow + "/>", "<SHALLOW V=" + shallow + "/>\n"},
        {"nesting beyond the bound", deep, "<!raw <ushort>0x0205 <uint>7 <byte>5>",
         "<!raw <ushort>0x0205 <uint>7 <byte>0x05>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::Compiled compiled = compileText(load(c.module) + c.source);
        // Unlike a failure inside expectSceneText, this one ends the test and skips the cases
        // left.
        ASSERT_TRUE(compiled.ok);
        const test::Decompiled decompiled = decompileBytes(compiled.bytes, {c.module});
        ASSERT_TRUE(decompiled.ok) << decompiled.failure.message;
        EXPECT_EQ(decompiled.text, load(c.module) + c.text);
        expectRoundTrip(compiled.bytes, {c.module});
    }
}

TEST_F(DecompilerTest, TreeShowsOffsetsIdsSizesNamesAndValues) {
    const Bytes bytes = compileScene("<SCENE Name=\"a b\"><TAG Value=<byte>1/><BLOB Data=01 N=2/>"
                                     "<!raw <ushort>0x7777 <uint>7 <byte>0></SCENE>"
                                     "<!raw <ushort>0x0105 <uint>11 <int>7 <byte>9><!raw <byte>7>");
    // Offsets count from the start of the file at every depth. SCENE has 6 bytes of header and 4
    // of name, so its first child is at 10; the children's 7, 13 and 7 bytes bring it to its size
    // of 37, where the next chunk starts. The 7 in P has no enumerator and shows as "?", while B
    // can still be read. The byte at 48 belongs to no chunk and is listed by itself.
    EXPECT_EQ(test::treeOf(bytes, {scene}),
              "@0 id 0x0100 size 37 SCENE Name=\"a b\"\n"
              "  @10 id 0x0104 size 7 TAG Value=<byte>0x01\n"
              "  @17 id 0x0102 size 13 BLOB Data=01 N=2\n"
              "  @30 id 0x7777 size 7 1 byte: 00\n"
              "@37 id 0x0105 size 11 PICK P=? B=9 (written as raw values)\n"
              "@48 1 byte: 07\n");
}

}  // namespace
}  // namespace vst
