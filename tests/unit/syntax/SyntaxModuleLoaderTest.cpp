/*
 * Feeds binary syntax modules to the loader and checks the definitions, value classes, messages
 * and diagnostics that come out. Small builders nest chunks into byte vectors; the base fixture
 * passes these to a loader over the built-in vocabulary and is itself the reporter that collects
 * the problems. A derived fixture writes modules to a temporary directory, so that includes,
 * search directories, cycles and limits can be tested on real files. Each test has its own
 * vocabulary and loader, but loads within one test share them, so definitions, reported problems
 * and the byte budget add up from load to load.
 */
#include "syntax/SyntaxModuleLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "chunks/NodeKinds.h"
#include "classes/AliasClass.h"
#include "classes/ArrayClass.h"
#include "classes/ClassRegistry.h"
#include "classes/EnumClass.h"
#include "classes/StructClass.h"
#include "vocabulary/ChunkDef.h"
#include "vocabulary/ChunkDictionary.h"
#include "compiler/CompilerContext.h"
#include "platform/Platform.h"
#include "syntax/ModuleBytes.h"
#include "syntax/ModuleSearch.h"

namespace vst {
namespace {

using test::Bytes;
using test::cat;
using test::chunk;
using test::header;
using test::i32;
using test::str;
using test::u16;

// The module chunks, built from their fields.
Bytes chunkSyntax(std::uint16_t id, const char* name, std::initializer_list<Bytes> area = {}) {
    // The payload is the 16-bit id, the name with its NUL, then the child chunks. "A" without
    // children takes 6 + 2 + 2 = 10 bytes, a size that the offsets expected further down build on.
    return chunk(0x3101, {u16(id), str(name), cat(area)});
}
// The class comes before the parameter's name, so param("int", "Id") is 6 + 4 + 3 = 13 bytes long.
Bytes param(const char* cls, const char* name, std::initializer_list<Bytes> area = {}) {
    return chunk(0x3102, {str(cls), str(name), cat(area)});
}
Bytes enumChunk(const char* name, std::initializer_list<Bytes> area = {}) {
    return chunk(0x3103, {str(name), cat(area)});
}
// The value follows the name's NUL directly, as four little-endian bytes without padding.
Bytes enumItem(const char* name, std::int32_t value) {
    return chunk(0x3104, {str(name), i32(value)});
}
Bytes structChunk(const char* name, std::initializer_list<Bytes> area = {}) {
    return chunk(0x3105, {str(name), cat(area)});
}
Bytes member(const char* cls, const char* name) { return chunk(0x3106, {str(cls), str(name)}); }
// Takes a std::string because most callers pass a path computed at run time. The area holds chunks
// to be read after the included file.
Bytes include(const std::string& file, std::initializer_list<Bytes> area = {}) {
    return chunk(0x3107, {str(file.c_str()), cat(area)});
}
// The count ends the payload: an array has no area, and bytes behind the count are reported as a
// problem.
Bytes array(const char* name, const char* element, std::int32_t count) {
    return chunk(0x3108, {str(name), str(element), i32(count)});
}
// The target comes first and the new name second, the reverse of an array chunk, where the new
// name leads.
Bytes alias(const char* target, const char* name) { return chunk(0x3109, {str(target), str(name)}); }
// A root chunk has no fields of its own; its payload is a plain sequence of chunks.
Bytes root(std::initializer_list<Bytes> area) { return chunk(0xFFFF, {cat(area)}); }

// The spaces at the start and, in some, at the end belong to the text and are compared exactly.
// Messages about an include put the file's name, as the include spells it, before the leading
// space.
const std::string kUnexpectedSubchunks = " invalid syntax module: unexpected subchunks ";
const std::string kNoChunkName = " invalid syntax module: chunkname not specified";
const std::string kUnknownClass = " invalid syntax module: unknown class";
const std::string kNoEnum = " invalid syntax module: enumerator w/o enum ";
const std::string kNoStruct = " invalid syntax module: member w/o structure";
const std::string kBadSize = " invalid syntax module: bad chunk size";
const std::string kNotTerminated = " invalid syntax module: string not terminated";
const std::string kCutOff = " invalid syntax module: number cut off";
const std::string kBehindCount = " invalid syntax module: data behind array count";
const std::string kTooDeep = " invalid syntax module: nesting too deep";

// A loader over the complete built-in vocabulary, driven directly; the
// problems it reports are kept, and their diagnostics go on to `sink`.
class LoaderTest : public ::testing::Test, public LoadReporter {
protected:
    // Runs after the members are built, so the loader already holds the vocabulary when the
    // built-ins are added to it.
    LoaderTest() { CompilerContext::addBuiltIns(vocabulary); }

    // Called by the loader for each problem. The line is kept even without a sink, so tests of the
    // plain messages need not set one up.
    void loadProblem(const std::string& line, Diagnostic diagnostic) override {
        lines_.push_back(line);
        if (sink) sink->report(diagnostic);
    }

    // Walks the bytes as a module of no file; true when nothing was wrong.
    bool load(const Bytes& module) {
        // The fixture passes itself as the reporter, which is how problems met during the walk
        // reach lines_.
        return loader.loadBytes(module.data(), static_cast<std::int32_t>(module.size()), *this);
    }

    // The standard-output text of every problem reported so far.
    std::vector<std::string> messages() const { return lines_; }

    // Gives null for a name that is not defined; tests check for that before they use the result,
    // or rely on it to show that nothing was created.
    ChunkDef* def(const char* name) const {
        return vocabulary.lookup(name, static_cast<std::uint32_t>(std::strlen(name)));
    }
    // "Name:class" for each parameter of the definition, in order.
    static std::vector<std::string> params(const ChunkParam* p) {
        std::vector<std::string> out;
        // Prints the name the class object carries, not the spelling in the module, so a parameter
        // written with "lpdata" shows as "LPData".
        for (; p; p = p->next.get()) out.push_back(p->name + ":" + p->valueClass->name());
        return out;
    }
    ValueClass* cls(const char* name) const { return vocabulary.findClass(name); }

    // Checks that no definition was left open. If one were, a stray parameter or member in a later
    // module could attach itself to it.
    void expectNothingCurrent() const { EXPECT_TRUE(loader.betweenDefinitions()); }

    VocabularyLayer vocabulary;
    // Must stay below vocabulary: members are built in the order of declaration, and the loader is
    // given the vocabulary when it is built.
    SyntaxModuleLoader loader{vocabulary};
    // Null unless a test sets it. The fixture does not own the sink, so it has to live as long as
    // modules are being loaded.
    DiagnosticSink* sink = nullptr;

private:
    std::vector<std::string> lines_;
};

using Strings = std::vector<std::string>;

TEST_F(LoaderTest, ChunkSyntaxDefinesNameIdAndParametersInOrder) {
    load(chunkSyntax(0x1234, "MESH", {param("str", "File"), param("int", "Count")}));
    EXPECT_TRUE(messages().empty());
    // Looked up in lower case although defined as "MESH"; the definition keeps its own spelling.
    ChunkDef* mesh = def("mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name, "MESH");
    EXPECT_EQ(mesh->id, 0x1234);
    EXPECT_EQ(params(mesh->firstParam()), (Strings{"File:str", "Count:int"}));
    expectNothingCurrent();
}

// Ties the builders to bytes written out by hand, so that an error shared by builder and loader
// cannot hide. The outer size 0x2C is 44: 6 for the header, 2 for the id, 5 for "MESH" with its
// NUL, then parameters of 15 and 16 bytes.
TEST_F(LoaderTest, TheWorkedModuleBytesLoad) {
    const Bytes module = {0x01, 0x31, 0x2C, 0x00, 0x00, 0x00, 0x34, 0x12, 0x4D, 0x45, 0x53,
                          0x48, 0x00, 0x02, 0x31, 0x0F, 0x00, 0x00, 0x00, 0x73, 0x74, 0x72,
                          0x00, 0x46, 0x69, 0x6C, 0x65, 0x00, 0x02, 0x31, 0x10, 0x00, 0x00,
                          0x00, 0x69, 0x6E, 0x74, 0x00, 0x43, 0x6F, 0x75, 0x6E, 0x74, 0x00};
    EXPECT_EQ(module, chunkSyntax(0x1234, "MESH", {param("str", "File"), param("int", "Count")}));
    load(module);
    ASSERT_NE(def("MESH"), nullptr);
    EXPECT_EQ(params(def("MESH")->firstParam()), (Strings{"File:str", "Count:int"}));
}

TEST_F(LoaderTest, ARootWrapperLoadsTheSameAsTheBareSequence) {
    // The second root lies inside the first and behind a definition, so roots may nest and may
    // follow other chunks.
    load(root({chunkSyntax(7, "A", {param("byte", "X")}), root({chunkSyntax(8, "B")})}));
    EXPECT_TRUE(messages().empty());
    ASSERT_NE(def("A"), nullptr);
    ASSERT_NE(def("B"), nullptr);
    EXPECT_EQ(params(def("A")->firstParam()), Strings{"X:byte"});
    EXPECT_EQ(def("B")->id, 8);
}

TEST_F(LoaderTest, ClassNamesAreFoundIgnoringCase) {
    load(chunkSyntax(1, "T", {param("STR", "A"), param("lpdata", "B"), param("RAW", "C")}));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(params(def("T")->firstParam()), (Strings{"A:str", "B:LPData", "C:raw"}));
}

TEST_F(LoaderTest, AnUnknownClassDropsOnlyItsParameter) {
    // "string" is not a class, "str" is. The parameter behind the unknown one must still be
    // appended to the same definition.
    load(chunkSyntax(1, "T", {param("str", "A"), param("string", "B"), param("int", "C")}));
    EXPECT_EQ(messages(), Strings{kUnknownClass});
    EXPECT_EQ(params(def("T")->firstParam()), (Strings{"A:str", "C:int"}));
}

TEST_F(LoaderTest, LaterDefinitionsShadowEarlierOnesAndBuiltIns) {
    // The newest definition wins: "mesh" with id 2 hides "MESH" with id 1, since case does not
    // count. The new CPARAM has no parameters, which shows that it replaces the built-in one in
    // lookups and takes nothing over from it.
    load(cat({chunkSyntax(1, "MESH"), chunkSyntax(2, "mesh"), chunkSyntax(0x4242, "CPARAM")}));
    EXPECT_EQ(def("MESH")->id, 2);
    EXPECT_EQ(def("cparam")->id, 0x4242);
    EXPECT_EQ(def("CPARAM")->firstParam(), nullptr);
}

TEST_F(LoaderTest, ANestedChunkSyntaxIsRejectedAndTheOuterOneStaysCurrent) {
    // INNER is refused together with its contents. Were its area still walked, X would end up
    // between A and B in OUTER, which is still the open definition.
    load(chunkSyntax(1, "OUTER", {param("int", "A"), chunkSyntax(2, "INNER", {param("int", "X")}),
                                  param("int", "B")}));
    EXPECT_EQ(messages(), Strings{kUnexpectedSubchunks});
    EXPECT_EQ(def("INNER"), nullptr);
    EXPECT_EQ(params(def("OUTER")->firstParam()), (Strings{"A:int", "B:int"}));
    expectNothingCurrent();
}

TEST_F(LoaderTest, EnumerationKeepsItsEnumeratorsInOrder) {
    load(enumChunk("Colour", {enumItem("Red", 0), enumItem("Green", 1), enumItem("Minus", -1)}));
    EXPECT_TRUE(messages().empty());
    auto* colour = dynamic_cast<EnumClass*>(cls("colour"));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->valueSize, 4);
    Strings items;
    // The enumerators form a linked list whose nodes are NamedNode objects; the value of each is
    // kept in the index field, which can be negative.
    for (ListNode* n = colour->enumerators.head; n; n = n->next)
        items.push_back(static_cast<NamedNode*>(n)->name + "=" + std::to_string(n->index));
    EXPECT_EQ(items, (Strings{"Red=0", "Green=1", "Minus=-1"}));
    expectNothingCurrent();
}

TEST_F(LoaderTest, AnEnumInsideAnEnumEndsTheOuterOne) {
    // Inner takes Outer's place as the open enumeration, and Outer does not come back when Inner
    // ends. B therefore finds no enumeration open and gives the one message, leaving A alone in
    // Outer.
    load(enumChunk("Outer", {enumItem("A", 1), enumChunk("Inner", {enumItem("X", 9)}),
                             enumItem("B", 2)}));
    EXPECT_EQ(messages(), Strings{kNoEnum});
    auto* outer = dynamic_cast<EnumClass*>(cls("Outer"));
    auto* inner = dynamic_cast<EnumClass*>(cls("Inner"));
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(outer->enumerators.count, 1u);
    EXPECT_EQ(inner->enumerators.count, 1u);
}

TEST_F(LoaderTest, StructureMembersMayNameAnEnumDefinedInsideIt) {
    // The enum is registered before the members behind it are read, and it
    // leaves the structure current.
    load(structChunk("Light", {member("int", "X"), enumChunk("Kind", {enumItem("Spot", 1)}),
                               member("Kind", "K"), member("float", "Y")}));
    EXPECT_TRUE(messages().empty());
    auto* light = dynamic_cast<StructClass*>(cls("Light"));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(params(light->members.first()), (Strings{"X:int", "K:Kind", "Y:float"}));
    expectNothingCurrent();
}

TEST_F(LoaderTest, AStructInsideAStructEndsTheOuterOne) {
    // Structures behave like enumerations here: after Inner nothing is open, so the second member,
    // B, is reported and Outer keeps just A. An enumeration inside a structure, in contrast,
    // leaves the structure open.
    load(structChunk("Outer", {member("int", "A"), structChunk("Inner", {member("int", "X")}),
                               member("int", "B")}));
    EXPECT_EQ(messages(), Strings{kNoStruct});
    auto* outer = dynamic_cast<StructClass*>(cls("Outer"));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(params(outer->members.first()), Strings{"A:int"});
}

TEST_F(LoaderTest, ArrayAndAliasBindToTheClassesTheyName) {
    // Each class has to be defined before it is named. Slot is bound to the alias Index itself and
    // not to the int behind it, so a chain of aliases stays a chain.
    load(cat({array("Vec3", "float", 3), alias("int", "Index"), alias("Index", "Slot")}));
    EXPECT_TRUE(messages().empty());
    auto* vec3 = dynamic_cast<ArrayClass*>(cls("VEC3"));
    ASSERT_NE(vec3, nullptr);
    EXPECT_EQ(vec3->count, 3);
    EXPECT_STREQ(vec3->elementClass->name(), "float");
    auto* slot = dynamic_cast<AliasClass*>(cls("slot"));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->target, cls("Index"));
}

TEST_F(LoaderTest, AClassDefinedLaterShadowsForLaterLookupsOnly) {
    // A parameter holds a pointer to the class found while its chunk was read. Defining Index
    // again changes what later lookups find, but A keeps the first alias, with target int, and B
    // gets the second, with target byte.
    load(cat({alias("int", "Index"), chunkSyntax(1, "A", {param("Index", "V")}),
              alias("byte", "Index"), chunkSyntax(2, "B", {param("index", "V")})}));
    auto* first = dynamic_cast<AliasClass*>(def("A")->firstParam()->valueClass);
    auto* second = dynamic_cast<AliasClass*>(def("B")->firstParam()->valueClass);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first->target->name(), "int");
    EXPECT_STREQ(second->target->name(), "byte");
    EXPECT_EQ(cls("index"), second);
}

TEST_F(LoaderTest, DefinitionsMadeBeforeAnErrorStay) {
    // The parameter is stray because KEEP has already ended; nothing is rolled back, and the
    // enumeration behind it is still defined.
    load(cat({chunkSyntax(1, "KEEP"), param("int", "Stray"), enumChunk("Kept")}));
    EXPECT_EQ(messages(), Strings{kNoChunkName});
    EXPECT_NE(def("KEEP"), nullptr);
    EXPECT_NE(cls("Kept"), nullptr);
}

// Every message the loader gives, for well-formed and damaged modules.
struct MessageCase {
    const char* name;
    Bytes module;
    // The complete list in order of report; an empty list means that the module must load without
    // a word.
    Strings messages;
};

class LoaderMessageTest : public LoaderTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(LoaderMessageTest, ReportsEveryProblemAndGoesOn) {
    load(GetParam().module);
    EXPECT_EQ(messages(), GetParam().messages);
    // Holds for damaged modules too: a problem in the middle of a definition must not leave that
    // definition open for the next chunk.
    expectNothingCurrent();
    // The walk went on to the end: the last chunk of every module defines this.
    EXPECT_NE(def("LAST"), nullptr);
}

// n nested root chunks, the innermost holding `inner`.
Bytes nestedRoots(std::int32_t n, const Bytes& inner) {
    // Built from the inside out, as each size needs the finished length of what it wraps. An inner
    // chunk of 10 bytes gets headers with sizes 16, 22, 28 and so on.
    Bytes data = inner;
    for (std::int32_t i = 0; i < n; ++i) {
        Bytes wrapped = header(0xFFFF, static_cast<std::uint32_t>(data.size() + 6));
        wrapped.insert(wrapped.end(), data.begin(), data.end());
        data.swap(wrapped);
    }
    return data;
}

// Put at the end of a module to show whether the walk got that far: if "LAST" is defined, it did.
const Bytes kLast = chunkSyntax(99, "LAST");

// Damage ends just the sequence it is found in. In ChildReachingPastItsParent the child claims 40
// bytes where 10 are left, so the rest of "A" is given up, but the chunk behind "A" is still read.
// In UnknownIdSkippedWithItsContents neither the parameter nor HIDDEN is looked at, so no message
// is due. In EnumValueCutOff three bytes stand where the value needs four.
INSTANTIATE_TEST_SUITE_P(
    Loader, LoaderMessageTest,
    ::testing::Values(
        MessageCase{"EmptyModule", kLast, {}},
        MessageCase{"ParamAtTopLevel", cat({param("str", "File"), kLast}), {kNoChunkName}},
        MessageCase{"ParamAfterItsDefinition",
                    cat({chunkSyntax(1, "A"), param("int", "X"), kLast}),
                    {kNoChunkName}},
        MessageCase{"UnknownIdSkippedWithItsContents",
                    cat({chunk(1, {param("int", "X"), chunkSyntax(5, "HIDDEN")}), kLast}),
                    {}},
        MessageCase{"EnumItemWithoutEnum",
                    cat({enumChunk("E", {enumItem("A", 0)}), enumItem("B", 1), kLast}),
                    {kNoEnum}},
        MessageCase{"MemberWithoutStruct", cat({member("int", "X"), kLast}), {kNoStruct}},
        MessageCase{"UnknownClasses",
                    cat({structChunk("S", {member("Real", "X")}), array("Vec3", "Real3", 3),
                         alias("nosuch", "Other"), kLast}),
                    {kUnknownClass, kUnknownClass, kUnknownClass}},
        MessageCase{"MissingInclude",
                    cat({include("no/such/dir/base.cvsb"), kLast}),
                    {"no/such/dir/base.cvsb cant open syntax file "}},
        MessageCase{"SeveralProblemsInOrder",
                    cat({param("int", "A"), member("int", "B"), enumItem("C", 1), kLast}),
                    {kNoChunkName, kNoStruct, kNoEnum}},
        // Damage to the bytes.
        MessageCase{"SizeBelowSixEndsTheSequence",
                    cat({root({chunkSyntax(1, "A"), header(0x3101, 3), Bytes(20)}), kLast}),
                    {kBadSize}},
        MessageCase{"ChildReachingPastItsParent",
                    cat({chunkSyntax(1, "A", {header(0x3102, 40), str("int")}), kLast}),
                    {kBadSize}},
        MessageCase{"StringWithoutNul",
                    cat({chunk(0x3101, {u16(1), test::chars("NAME")}), kLast}),
                    {kNotTerminated}},
        MessageCase{"SecondStringWithoutNul",
                    cat({chunkSyntax(1, "A", {chunk(0x3102, {str("int"), test::chars("X")})}),
                         kLast}),
                    {kNotTerminated}},
        MessageCase{"EmptyPayloadWhereAStringIsDue",
                    cat({chunk(0x3103), chunk(0x3109, {str("int")}), kLast}),
                    {kNotTerminated, kNotTerminated}},
        MessageCase{"IdCutOff", cat({chunk(0x3101, {Bytes{0x01}}), kLast}), {kCutOff}},
        MessageCase{"EnumValueCutOff",
                    cat({enumChunk("E", {chunk(0x3104, {str("A"), Bytes{1, 0, 0}})}), kLast}),
                    {kCutOff}},
        MessageCase{"ArrayCountCutOff",
                    cat({chunk(0x3108, {str("V"), str("int"), Bytes{3, 0}}), kLast}),
                    {kCutOff}},
        MessageCase{"DataBehindArrayCount",
                    cat({chunk(0x3108, {str("V"), str("int"), i32(3), chunkSyntax(5, "X")}),
                         kLast}),
                    {kBehindCount}},
        MessageCase{"NestingTooDeep",
                    cat({nestedRoots(ChunkReader::kMaxWalkDepth + 5, chunkSyntax(1, "DEEP")),
                         kLast}),
                    {kTooDeep}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, DamagedChunksCreateNothing) {
    // Both chunks carry a readable start, but the fields are checked before a class is registered,
    // so no half-built V or S can be found by later chunks.
    load(cat({chunk(0x3108, {str("V"), str("int"), i32(3), Bytes{0}}),
              chunk(0x3105, {test::chars("S")})}));
    EXPECT_EQ(messages(), (Strings{kBehindCount, kNotTerminated}));
    EXPECT_EQ(cls("V"), nullptr);
    EXPECT_EQ(cls("S"), nullptr);
}

TEST_F(LoaderTest, NestingJustBelowTheLimitLoads) {
    // The outermost walk counts as one level, the walk of each root payload
    // as one more.
    load(nestedRoots(ChunkReader::kMaxWalkDepth - 1, chunkSyntax(1, "DEEP")));
    EXPECT_TRUE(messages().empty());
    EXPECT_NE(def("DEEP"), nullptr);
}

// Module files in a directory of their own, named by absolute path.
class IncludeTest : public LoaderTest {
public:
    // The process id and the test's name keep tests that run at the same time apart. The name of a
    // parameterised test contains a slash, so the path can be more than one new directory deep,
    // which create_directories allows.
    void SetUp() override {
        LoaderTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("vst_syntax_" + std::to_string(platform::processId()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // With an error code remove_all reports a failure there instead of throwing, so leftovers
        // in the temporary directory do not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        LoaderTest::TearDown();
    }
    // With the separator that the loader joins names with, on every system.
    std::string path(const std::string& name) const { return (dir_ / name).generic_string(); }
    std::string write(const std::string& name, const Bytes& bytes) const {
        // The name may contain directories, as in "mods/base.cvsb"; they are created here, since
        // opening a file for writing does not do that.
        std::filesystem::create_directories((dir_ / name).parent_path());
        // Binary mode keeps the bytes as they are; in text mode Windows would write 0x0A as two
        // bytes and the chunk sizes would no longer fit. The stream closes on return, so the file
        // is complete before it is loaded.
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path(name);
    }

    // Loads the module as `!loadsyntax` does: found under `name` from the
    // current directory, then walked with its own frame.
    void loadFile(const std::string& name) {
        // An empty naming directory and no search directories leave the name as written as the one
        // place to look.
        const ModuleLocation where = findModule(name, "", {});
        // Leaves just this function when it fails; the test that called it goes on.
        ASSERT_TRUE(where.found()) << name;
        std::ifstream in(where.path, std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Unlike load(), this tells the loader where the module was found. That is needed to find
        // includes beside it, to notice an include leading back to it and to name it in
        // diagnostics.
        loader.loadModule(name, where, bytes.data(), static_cast<std::int32_t>(bytes.size()), *this);
    }

private:
    std::filesystem::path dir_;
};

TEST_F(IncludeTest, IncludesAreFoundBesideTheModuleThatNamesThem) {
    // main includes "base.cvsb" beside it; base includes "more/deeper.cvsb"
    // beside itself; neither name is found from the current directory.
    write("mods/more/deeper.cvsb", alias("int", "Deeper"));
    write("mods/base.cvsb", cat({include("more/deeper.cvsb"), alias("Deeper", "Base")}));
    // T uses Base, which uses Deeper from the innermost file, so no message appears just if each
    // include is loaded in full before the chunk behind it is read.
    write("mods/main.cvsb", cat({include("base.cvsb"), chunkSyntax(1, "T", {param("Base", "V")})}));
    loadFile(path("mods/main.cvsb"));
    EXPECT_TRUE(messages().empty());
    ASSERT_NE(def("T"), nullptr);
    EXPECT_EQ(params(def("T")->firstParam()), Strings{"V:Base"});
}

TEST_F(IncludeTest, IncludesAreFoundInTheSearchDirectoriesInOrder) {
    write("one/shared.cvsb", alias("int", "FromOne"));
    write("two/shared.cvsb", alias("int", "FromTwo"));
    write("two/only.cvsb", alias("int", "OnlyTwo"));
    // "none" does not exist and is passed over silently. "shared.cvsb" is in both "one" and "two",
    // and the search ends at the first, so FromTwo must stay undefined.
    loader.setSearchDirs({path("none"), path("one"), path("two")});
    load(cat({include("shared.cvsb"), include("only.cvsb")}));
    EXPECT_TRUE(messages().empty());
    EXPECT_NE(cls("FromOne"), nullptr);
    EXPECT_EQ(cls("FromTwo"), nullptr);
    EXPECT_NE(cls("OnlyTwo"), nullptr);
}

TEST_F(IncludeTest, AnIncludeFoundNowhereIsReportedAsWritten) {
    loader.setSearchDirs({path("one")});
    write("mods/main.cvsb", include("gone.cvsb"));
    loadFile(path("mods/main.cvsb"));
    // The line shows the name from the include chunk, not the places that were searched; those are
    // in the diagnostic.
    EXPECT_EQ(messages(), Strings{"gone.cvsb cant open syntax file "});
}

TEST_F(IncludeTest, TheIncludedFileIsLoadedBeforeTheIncludesOwnArea) {
    const std::string base = write("base.cvsb", cat({alias("float", "Real"), param("int", "A")}));
    // Real is defined in the file and used by B in the include's own area, which works just if the
    // file comes first. The order A, B, C then shows file, area and the rest of T, one after the
    // other.
    load(chunkSyntax(1, "T", {include(base, {param("Real", "B")}), param("byte", "C")}));
    EXPECT_TRUE(messages().empty());
    // The included file's top-level CPARAM extends the definition around the include.
    EXPECT_EQ(params(def("T")->firstParam()), (Strings{"A:int", "B:Real", "C:byte"}));
}

TEST_F(IncludeTest, AMissingIncludeIsReportedAndItsAreaSkipped) {
    const std::string missing = path("missing.cvsb");
    // The include's area may depend on what the file defines, so without the file it is not read.
    // The chunk behind the include is.
    load(cat({include(missing, {chunkSyntax(1, "SKIPPED")}), chunkSyntax(2, "AFTER")}));
    EXPECT_EQ(messages(), Strings{missing + " cant open syntax file "});
    EXPECT_EQ(def("SKIPPED"), nullptr);
    EXPECT_NE(def("AFTER"), nullptr);
}

TEST_F(IncludeTest, AnIncludeLeadingBackToAFileBeingLoadedIsACycle) {
    // The path of "a" is fixed before the file exists, because "b", written first, has to name it.
    const std::string a = path("a.cvsb");
    const std::string b = write("b.cvsb", cat({include(a), chunkSyntax(2, "B")}));
    write("a.cvsb", cat({include(b), chunkSyntax(1, "A")}));
    load(include(a));
    // One message, from the include of "a" within "b". Just that include is refused: "b" goes on
    // to define B, and then "a" goes on to define A.
    EXPECT_EQ(messages(), Strings{a + " invalid syntax module: include cycle"});
    EXPECT_NE(def("A"), nullptr);
    EXPECT_NE(def("B"), nullptr);
}

TEST_F(IncludeTest, TheSameFileMayBeIncludedAgainOnceItIsDone) {
    const std::string base = write("base.cvsb", enumChunk("E", {enumItem("A", 1)}));
    load(cat({include(base), include(base)}));
    EXPECT_TRUE(messages().empty());
    // The 11 are the built-in classes. E is defined anew by each include, and the second E shadows
    // the first without removing it, so the count is 13 and not 12.
    EXPECT_EQ(vocabulary.classes().count, 11u + 2u);
}

TEST_F(IncludeTest, AChainOfIncludesEndsAtTheDepthLimit) {
    // File f0 includes f1 and so on up to the last, which defines END. With a limit of k, files f0
    // to f(k-1) are loaded and f(k) is refused, so three more files would still lie between the
    // refused one and END, or fewer if the limit were off by a little.
    const std::size_t files = SyntaxModuleLoader::kMaxIncludeDepth + 3;
    for (std::size_t i = 0; i < files; ++i)
        write("f" + std::to_string(i), include(path("f" + std::to_string(i + 1))));
    write("f" + std::to_string(files), chunkSyntax(1, "END"));
    load(include(path("f0")));
    const std::string refused = path("f" + std::to_string(SyntaxModuleLoader::kMaxIncludeDepth));
    EXPECT_EQ(messages(), Strings{refused + " invalid syntax module: includes nested too deep"});
    EXPECT_EQ(def("END"), nullptr);
}

TEST_F(IncludeTest, IncludesThatMultiplyStopAtTheIncludeLimit) {
    // Each level includes the next one twice: 2^15 - 1 includes in all.
    const int levels = 14;
    for (int i = 0; i < levels; ++i) {
        const std::string next = path("d" + std::to_string(i + 1));
        write("d" + std::to_string(i), cat({include(next), include(next)}));
    }
    write("d" + std::to_string(levels), Bytes{});
    load(include(path("d0")));
    const Strings got = messages();
    // There is no cycle here, so the count of includes has to stop the work: 1 + 2 + 4 and so on
    // up to 2^14 makes 32767. One line is expected, not one for each include still open; which
    // file it names is left open.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find(" invalid syntax module: too many includes"), std::string::npos);
}

// `copies` copies of the chunk, back to back.
Bytes repeated(const Bytes& one, std::size_t copies) {
    Bytes out;
    // Reserved at once, as some tests ask for 100000 copies.
    out.reserve(one.size() * copies);
    for (std::size_t i = 0; i < copies; ++i) out.insert(out.end(), one.begin(), one.end());
    return out;
}

const std::string kCycle = " invalid syntax module: include cycle";
const std::string kSuppressed =
    " invalid syntax module: too many problems, further reports suppressed";

// Modules that would multiply into unbounded work and output: each ends
// with a bounded number of lines, whatever its size. The files are written
// into the test's directory; `load` is loaded as !loadsyntax loads it.
struct AmplificationCase {
    const char* name;
    // Functions and not finished data, because the paths depend on the directory that SetUp makes
    // for the running test. They call path and write from outside the class, which is why the
    // fixture has these public.
    std::function<void(IncludeTest&)> write;
    const char* load;
    std::function<Strings(IncludeTest&)> expected;
};

// A case shows as its name in test listings and failures.
void PrintTo(const AmplificationCase& c, std::ostream* out) { *out << c.name; }

class AmplificationTest : public IncludeTest,
                          public ::testing::WithParamInterface<AmplificationCase> {};

TEST_P(AmplificationTest, EndsWithABoundedNumberOfLines) {
    // The files must exist before the load, and the expected lines are worked out from the same
    // fixture so that both use the same paths.
    GetParam().write(*this);
    loadFile(path(GetParam().load));
    EXPECT_EQ(messages(), GetParam().expected(*this));
}

// n copies of `line`, then the suppression line when there are more than
// the loader prints.
Strings capped(const std::string& line, std::size_t n) {
    // With a cap of 100, n = 99 or 100 gives n lines and nothing more; n = 101 gives 100 lines and
    // the suppression line, and so does n = 5000.
    Strings out(std::min<std::size_t>(n, SyntaxModuleLoader::kMaxReports), line);
    if (n > SyntaxModuleLoader::kMaxReports) out.push_back(kSuppressed);
    return out;
}

// Each case passes one of the loader's bounds or meets a cycle in a way that could multiply. The
// expected lists are complete, so a single line too many fails the case.
INSTANTIATE_TEST_SUITE_P(
    Loader, AmplificationTest,
    ::testing::Values(
        // The module of the report: 5,000 includes of itself (65 KB under a
        // short name), once k^2 lines.
        AmplificationCase{
            "SelfInclude",
            [](IncludeTest& t) { t.write("m.cvsb", repeated(include(t.path("m.cvsb")), 5000)); },
            "m.cvsb",
            [](IncludeTest& t) { return capped(t.path("m.cvsb") + kCycle, 5000); }},
        AmplificationCase{
            "TwoFilesIncludingEachOther",
            [](IncludeTest& t) {
                // The first include of "b" already leads to 3000 includes of "a", each a cycle.
                // The cap is reached inside "b", and the other 2999 includes of "b" must then add
                // no lines.
                t.write("a.cvsb", repeated(include(t.path("b.cvsb")), 3000));
                t.write("b.cvsb", repeated(include(t.path("a.cvsb")), 3000));
            },
            "a.cvsb",
            [](IncludeTest& t) { return capped(t.path("a.cvsb") + kCycle, 3000); }},
        // A module loaded through a link, including itself under four
        // other spellings: each is the file being loaded.
        AmplificationCase{
            "ChainUnderSeveralSpellings",
            [](IncludeTest& t) {
                // "sub" has to exist, as the file system may look it up to resolve
                // "sub/../m.cvsb".
                std::filesystem::create_directories(t.path("sub"));
                t.write("m.cvsb", cat({include(t.path("sub/../m.cvsb")),
                                       include(t.path("./m.cvsb")), include(t.path("link.cvsb")),
                                       include(t.path("sub//../m.cvsb"))}));
                // Where no symbolic link can be made (Windows without the
                // privilege), a hard link is another spelling of the file.
                std::error_code ec;
                std::filesystem::create_symlink(t.path("m.cvsb"), t.path("link.cvsb"), ec);
                // Without an error code this call throws if it fails, so the test cannot go on
                // with the link absent.
                if (ec) std::filesystem::create_hard_link(t.path("m.cvsb"), t.path("link.cvsb"));
            },
            "link.cvsb",
            [](IncludeTest& t) {
                // Each message repeats the include's own spelling, while the cycle is recognised
                // by the file behind it. Comparing names would miss three of the four, as the
                // module was loaded as "link.cvsb".
                return Strings{t.path("sub/../m.cvsb") + kCycle, t.path("./m.cvsb") + kCycle,
                               t.path("link.cvsb") + kCycle, t.path("sub//../m.cvsb") + kCycle};
            }},
        // Every include of an empty file counts; the 10,001st is refused.
        AmplificationCase{
            "ManyIncludesOfAnEmptyFile",
            [](IncludeTest& t) {
                t.write("empty.cvsb", Bytes{});
                // All includes stand in one file and the included one is empty, so neither depth
                // nor bytes can end this load, just the count.
                t.write("m.cvsb", repeated(include(t.path("empty.cvsb")),
                                           SyntaxModuleLoader::kMaxIncludes + 5000));
            },
            "m.cvsb",
            [](IncludeTest& t) {
                // One line for all the includes past the limit: the first one refused ends the
                // loading.
                return Strings{t.path("empty.cvsb") + " invalid syntax module: too many includes"};
            }},
        // Failed includes count too: 50 that fail, then just enough that
        // succeed to reach the bound, then one more.
        AmplificationCase{
            "FailedIncludesCount",
            [](IncludeTest& t) {
                t.write("empty.cvsb", Bytes{});
                // With a limit of 10000 this gives 50 failing and 9951 working includes, 10001 in
                // all. If failed ones were not counted, the last would be accepted and its message
                // would be missing.
                t.write("m.cvsb", cat({repeated(include(t.path("gone.cvsb")), 50),
                                       repeated(include(t.path("empty.cvsb")),
                                                SyntaxModuleLoader::kMaxIncludes - 50 + 1)}));
            },
            "m.cvsb",
            [](IncludeTest& t) {
                // Fifty lines stay below the cap of 100 reports, so each failed include still has
                // its own line.
                Strings lines(50, t.path("gone.cvsb") + " cant open syntax file ");
                lines.push_back(t.path("empty.cvsb") + " invalid syntax module: too many includes");
                return lines;
            }},
        // A small module including a 2 MB file a thousand times walks it
        // only as often as the byte budget allows.
        AmplificationCase{
            "ALargeFileIncludedOverAndOver",
            [](IncludeTest& t) {
                // Id 1 is unknown, so the contents are skipped and define nothing; the size of the
                // file counts against the budget all the same.
                t.write("big.cvsb", chunk(1, {Bytes(2u << 20)}));
                t.write("m.cvsb", repeated(include(t.path("big.cvsb")), 1000));
            },
            "m.cvsb",
            [](IncludeTest& t) {
                // A thousand walks would come to about 2 GB. Once the budget is spent, one line is
                // given and the remaining includes are silent.
                return Strings{t.path("big.cvsb") + " invalid syntax module: loaded too often"};
            }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IncludeTest, TheByteBudgetAllowsSixteenWalksOfALargeModule) {
    const std::uint32_t size = 2u << 20;
    // The 6 bytes of the header are taken off so that the file is exactly 2 MiB long.
    write("big.cvsb", chunk(1, {Bytes(size - 6)}));
    // 16 walks of 2 MiB and the 1 MiB allowance: the 17th walk is refused.
    for (int i = 0; i < 16; ++i) loadFile(path("big.cvsb"));
    EXPECT_TRUE(messages().empty());
    // Sixteen walks have used 32 MiB. A seventeenth would make 34 MiB, more than the 33 MiB
    // allowed, which also shows that the budget carries over between separate loads.
    loadFile(path("big.cvsb"));
    EXPECT_EQ(messages(), Strings{path("big.cvsb") + " invalid syntax module: loaded too often"});
}

TEST_F(IncludeTest, ASmallFileMayBeIncludedThousandsOfTimes) {
    // A file of parameters shared by many definitions.
    write("fields.cvsb", cat({param("int", "X"), param("int", "Y")}));
    Bytes defs;
    for (int i = 0; i < 5000; ++i) {
        const std::string name = "D" + std::to_string(i);
        // The include lies inside the definition, so the file's parameters are added to that
        // definition and do not count as stray.
        const Bytes def = chunkSyntax(static_cast<std::uint16_t>(i), name.c_str(),
                                      {include(path("fields.cvsb"))});
        defs.insert(defs.end(), def.begin(), def.end());
    }
    write("m.cvsb", defs);
    loadFile(path("m.cvsb"));
    EXPECT_TRUE(messages().empty());
    // The last definition is checked because a limit reached too early would show there first.
    EXPECT_EQ(params(def("D4999")->firstParam()), (Strings{"X:int", "Y:int"}));
}

struct ReportCapCase {
    // The number of stray parameters put in front of the final chunk.
    std::size_t problems;
    bool lastDefined;  // whether the chunk behind them was still walked
};

void PrintTo(const ReportCapCase& c, std::ostream* out) {
    *out << c.problems << " problems, " << (c.lastDefined ? "the chunk behind them walked" : "the chunk behind them not walked");
}

class ReportCapTest : public LoaderTest, public ::testing::WithParamInterface<ReportCapCase> {};

TEST_P(ReportCapTest, PrintsAtMostTheCapThenOneLineAndStops) {
    load(cat({repeated(param("int", "Stray"), GetParam().problems), kLast}));
    EXPECT_EQ(messages(), capped(kNoChunkName, GetParam().problems));
    // The 100th report does not stop the walk, the 101st problem does. With 100 the final chunk is
    // still defined, with 101 it is not.
    EXPECT_EQ(def("LAST") != nullptr, GetParam().lastDefined);
}

INSTANTIATE_TEST_SUITE_P(Loader, ReportCapTest,
                         ::testing::Values(ReportCapCase{99, true}, ReportCapCase{100, true},
                                           ReportCapCase{101, false},
                                           ReportCapCase{100000, false}),
                         [](const ::testing::TestParamInfo<ReportCapCase>& info) {
                             return std::to_string(info.param.problems) + "_problems";
                         });

TEST_F(LoaderTest, TheCapCountsOverTheWholeCompilation) {
    // Three loads of 60 problems each: the second stops after 40 more, the
    // third walks nothing.
    const Bytes module = repeated(param("int", "Stray"), 60);
    // The first load gives 60 lines, the second 40 more and the suppression line. A count that
    // began again with each load would give 180 lines; the third load must not even repeat the
    // suppression line.
    load(module);
    load(module);
    load(module);
    // 120 stands for any number above the cap: the expected list is 100 lines and one more.
    EXPECT_EQ(messages(), capped(kNoChunkName, 120));
}

// Keeps every diagnostic the loader hands to the sink, as
// "file@offset: message", each note behind it as " | file@offset: message".
class CapturingSink : public DiagnosticSink {
public:
    // Flattens a diagnostic into one string, so the message, its place and the order of its notes
    // are compared in one step.
    void report(const Diagnostic& d) override {
        EXPECT_EQ(d.severity, Severity::Error);
        std::string text = at(d.place) + ": " + d.message;
        for (const DiagnosticNote& n : d.notes) text += " | " + at(n.place) + ": " + n.message;
        got.push_back(text);
    }
    // Modules loaded from plain bytes have no file, so their places begin with "@". An offset of
    // -1 marks text that belongs to no place, such as a suggestion.
    static std::string at(const SourcePlace& place) {
        return place.file + "@" + std::to_string(place.offset);
    }
    Strings got;
};

struct DiagnosticCase {
    const char* name;
    Bytes module;
    Strings diagnostics;
};

class LoaderDiagnosticTest : public LoaderTest,
                             public ::testing::WithParamInterface<DiagnosticCase> {};

TEST_P(LoaderDiagnosticTest, NamesTheChunkItsOffsetAndWhatItCouldNotResolve) {
    CapturingSink sink;
    // The local sink hides the member of the same name, hence this->. It must be set before the
    // load, as diagnostics are passed on while the walk runs.
    this->sink = &sink;
    load(GetParam().module);
    EXPECT_EQ(sink.got, GetParam().diagnostics);
    // One diagnostic for each standard-output line, which keeps its text.
    EXPECT_EQ(messages().size(), sink.got.size());
}

// Offsets count from the start of the module to the header of the chunk at fault, also for nested
// chunks. In the first case the header, id and "MOVER" take 6 + 2 + 6 = 14 bytes and the parameter
// Id takes 13, so Speed starts at 27. "ubyte" is one edit from both "sbyte" and "byte", so both
// are suggested. In DamagedBytes the faulty child has 6 header bytes and the 4 of "int" left,
// hence "10 bytes left".
INSTANTIATE_TEST_SUITE_P(
    Loader, LoaderDiagnosticTest,
    ::testing::Values(
        DiagnosticCase{"MisspeltClassGetsTheNearestName",
                       chunkSyntax(1, "MOVER", {param("int", "Id"), param("flaot", "Speed")}),
                       {"@27: unknown class 'flaot' in the CPARAM 'Speed' of 'MOVER' | @-1: did "
                        "you mean 'float'?"}},
        DiagnosticCase{"SeveralNamesAtTheSameDistance",
                       alias("ubyte", "Count"),
                       {"@0: unknown class 'ubyte' in the CALIAS 'Count' | @-1: did you mean "
                        "'sbyte' or 'byte'?"}},
        DiagnosticCase{"NoNameCloseEnough",
                       cat({structChunk("P", {member("vector", "X")}), array("V", "Real3", 3)}),
                       {"@8: unknown class 'vector' in the CMEMBER 'X' of 'P'",
                        "@23: unknown class 'Real3' in the CARRAY 'V'"}},
        DiagnosticCase{"AClassDefinedInTheModuleIsSuggested",
                       cat({enumChunk("Colour"), param("int", "Stray"),
                            chunkSyntax(2, "LAMP", {param("Color", "Tint")})}),
                       {"@13: CPARAM outside any CHUNK_SYNTAX: there is no chunk for it to be a "
                        "parameter of",
                        "@42: unknown class 'Color' in the CPARAM 'Tint' of 'LAMP' | @-1: did "
                        "you mean 'Colour'?"}},
        DiagnosticCase{"ParentsThatAreMissingOrNested",
                       cat({enumItem("Red", 0), member("int", "X"),
                            chunkSyntax(1, "OUT", {chunkSyntax(2, "IN")})}),
                       {"@0: CENUMITEM 'Red' outside any CENUM: there is no enumeration for it "
                        "to belong to",
                        "@14: CMEMBER outside any CSTRUCT: there is no structure for it to "
                        "belong to",
                        "@38: CHUNK_SYNTAX inside the definition of 'OUT': definitions do not "
                        "nest"}},
        DiagnosticCase{"DamagedBytes",
                       cat({chunkSyntax(1, "A", {header(0x3102, 40), str("int")}),
                            chunk(0x3105, {test::chars("S")}),
                            chunk(0x3108, {str("V"), str("int"), i32(3), Bytes(2)}),
                            chunk(0x3101, {Bytes{1}}), header(0x3101, 3)}),
                       {"@10: damaged chunk header: chunk 0x3102 gives its size as 40 bytes, "
                        "more than the 10 bytes left in the chunk around it",
                        "@20: the name of a CSTRUCT chunk has no terminating NUL inside the chunk",
                        "@27: 2 bytes behind the count of the CARRAY 'V': an array has no "
                        "children",
                        "@45: the id of a CHUNK_SYNTAX chunk is cut off by the end of the chunk",
                        "@52: damaged chunk header: chunk 0x3101 gives its size as 3 bytes, less "
                        "than its 6-byte header"}},
        DiagnosticCase{"SizePastTheEndOfTheFile",
                       cat({chunkSyntax(1, "A"), header(0x3101, 100), Bytes(4)}),
                       {"@10: damaged chunk header: chunk 0x3101 gives its size as 100 bytes, "
                        "more than the 10 bytes left in the file"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IncludeTest, DiagnosticsInAnIncludedFileNameItAndWhereItWasIncluded) {
    CapturingSink sink;
    this->sink = &sink;
    // The first alias takes 6 + 4 + 3 = 13 bytes, so the misspelt one behind it is reported at 13,
    // counted within this file.
    write("inner.cvsb", cat({alias("int", "Id"), alias("flaot", "Speed")}));
    write("outer.cvsb", cat({alias("int", "First"), include("inner.cvsb")}));
    write("main.cvsb", cat({chunkSyntax(1, "M"), include("outer.cvsb")}));
    loadFile(path("main.cvsb"));
    // The notes come in a fixed order: the suggestion, then the including files from the innermost
    // outwards. Each gives the offset of its include chunk, 16 behind the alias First and 10
    // behind M, and the name as that chunk spells it.
    EXPECT_EQ(sink.got,
              Strings{path("inner.cvsb") + "@13: unknown class 'flaot' in the CALIAS 'Speed'" +
                      " | @-1: did you mean 'float'?" + " | " + path("outer.cvsb") +
                      "@16: 'inner.cvsb' is included here" + " | " + path("main.cvsb") +
                      "@10: 'outer.cvsb' is included here"});
}

TEST_F(IncludeTest, AModuleFoundNowhereGetsTheListOfPlacesTried) {
    CapturingSink sink;
    this->sink = &sink;
    loader.setSearchDirs({path("lib")});
    write("mods/main.cvsb", include("gone.cvsb"));
    loadFile(path("mods/main.cvsb"));
    // The places are listed in the order they were tried: as written, beside the module that names
    // it, then the search directory. The error itself points to the include chunk at offset 0.
    EXPECT_EQ(sink.got, Strings{path("mods/main.cvsb") +
                                "@0: cannot find the included module 'gone.cvsb' | @-1: looked "
                                "for it as gone.cvsb, " +
                                path("mods/gone.cvsb") + ", " + path("lib/gone.cvsb")});
}

TEST_F(IncludeTest, ACycleNamesTheFileBeingLoaded) {
    CapturingSink sink;
    this->sink = &sink;
    // Created so that "sub/../m.cvsb" can be resolved by the file system; otherwise the include
    // might just not be found.
    std::filesystem::create_directories(path("sub"));
    write("m.cvsb", include("sub/../m.cvsb"));
    loadFile(path("m.cvsb"));
    // Two names appear: the include's own spelling, and the path under which the module was first
    // loaded, so the reader can see that they are one file.
    EXPECT_EQ(sink.got, Strings{path("m.cvsb") + "@0: 'sub/../m.cvsb' is the module '" +
                                path("m.cvsb") +
                                "', which is still being loaded: an include cycle"});
}

TEST_F(LoaderTest, TheSuppressionLineHasADiagnosticToo) {
    CapturingSink sink;
    this->sink = &sink;
    load(repeated(param("int", "Stray"), SyntaxModuleLoader::kMaxReports + 50));
    // Stops the test on a wrong count, since back() on an empty list is undefined.
    ASSERT_EQ(sink.got.size(), SyntaxModuleLoader::kMaxReports + 1);
    // The line belongs to no chunk, so its offset is -1. It comes in place of the 101st problem,
    // and the other 49 leave no trace.
    EXPECT_EQ(sink.got.back(),
              "@-1: 100 problems in syntax modules; further problems are not reported and "
              "loading stops");
}

}  // namespace
}  // namespace vst
