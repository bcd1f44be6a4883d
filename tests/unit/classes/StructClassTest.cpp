#include "classes/StructClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ValueTestSupport.h"
#include "classes/ArrayClass.h"
#include "classes/ClassRegistry.h"
#include "classes/EnumClass.h"
#include "classes/IntClass.h"
#include "classes/StrClass.h"

namespace vst {
namespace {

using test::Bytes;

// Scalar classes and the structures built from them, all owned by a registry
// as in a compilation.
class StructClassTest : public ::testing::Test {
protected:
    StructClassTest() {
        intClass = add(new IntClass("int", 4, 1, 0));
        shortClass = add(new IntClass("short", 2, 1, 0));
        byteClass = add(new IntClass("byte", 1, 0, 0));
        strClass = add(new StrClass());
        xy = structOf("xy", {intClass, shortClass});
    }
    template <class T>
    T* add(T* valueClass) {
        registry.addClass(valueClass);
        return valueClass;
    }
    StructClass* structOf(const char* name, const std::vector<ValueClass*>& memberClasses) {
        StructClass* s = add(new StructClass(name));
        int i = 0;
        for (ValueClass* m : memberClasses) s->addMember(new ChunkParam(("m" + std::to_string(i++)).c_str(), m));
        return s;
    }

    ClassRegistry registry;
    ValueClass* intClass;
    ValueClass* shortClass;
    ValueClass* byteClass;
    ValueClass* strClass;
    StructClass* xy;
};

using ParseCase = test::ValueCase;
constexpr auto checkParse = test::checkValueCase;

// Formats from a zero-filled buffer of the given size, for classes that may
// read far before they fail.
test::FormatOutcome formatZeros(ValueClass& cls, std::size_t size) {
    return test::formatWith(cls, Bytes(size, 0));
}

TEST_F(StructClassTest, MembersInOrderWithBlanksAndLineEnds) {
    const Bytes oneTwo = {0x01, 0, 0, 0, 0x02, 0};
    const ParseCase cases[] = {
        {"{1,2}", true, oneTwo},
        {"{ 1 , 2 }", true, oneTwo},
        {" \r\n{\r\n\t1\r\n,\n2\n}\n", true, oneTwo, '\n'},
        {"{-1,-2}/>", true, {0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF}, '/'},
        {"{1,2},x", true, oneTwo, ','},
    };
    for (const ParseCase& c : cases) checkParse(*xy, c);
}

TEST_F(StructClassTest, WrongSeparatorsAndValueCountsFail) {
    const char* const cases[] = {
        "{1}",      // a comma is due after the first member
        "{1,2,3}",  // the closing brace is due after the last member
        "1,2",      // no braces
        "{1;2}", "{1 2}", "{1,2", "{1,2)", "{}", "{", "", "(1,2)",
        "{x,2}",    // a member's own value fails
    };
    for (const char* text : cases) checkParse(*xy, {text, false});
}

TEST_F(StructClassTest, StringMembersMayHoldDelimitersWhenQuoted) {
    StructClass* pair = structOf("pair", {strClass, strClass});
    checkParse(*pair, {"{abc,def}", true, {0x61, 0x62, 0x63, 0x00, 0x64, 0x65, 0x66, 0x00}});
    checkParse(*pair, {"{\"a,}\",\"{b\"}", true, {0x61, 0x2C, 0x7D, 0x00, 0x7B, 0x62, 0x00}});
    checkParse(*pair, {"{,}", true, {0x00, 0x00}});
}

TEST_F(StructClassTest, StructuresAndArraysNest) {
    StructClass* outer = structOf("outer", {intClass, xy});
    checkParse(*outer, {"{7,{1,2}}", true, {0x07, 0, 0, 0, 0x01, 0, 0, 0, 0x02, 0}});
    checkParse(*outer, {"{ 7 ,\n{ 1 , 2 }\n}", true, {0x07, 0, 0, 0, 0x01, 0, 0, 0, 0x02, 0}});
    checkParse(*outer, {"{7,1,2}", false});
    checkParse(*outer, {"{7,{1,2}", false});

    ArrayClass* three = add(new ArrayClass("three", byteClass, 3));
    StructClass* withArray = structOf("withArray", {byteClass, three, xy});
    checkParse(*withArray, {"{9,{1,2,3},{4,5}}", true, {0x09, 0x01, 0x02, 0x03, 0x04, 0, 0, 0, 0x05, 0}});
    EXPECT_EQ(test::formatWith(*withArray, {0x09, 0x01, 0x02, 0x03, 0x04, 0, 0, 0, 0x05, 0}).text,
              "{9,{1,2,3},{4,5}}");
}

TEST_F(StructClassTest, FormatWithoutBlanks) {
    const test::FormatOutcome outcome = test::formatWith(*xy, {0x01, 0, 0, 0, 0x02, 0});
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.text, "{1,2}");
    EXPECT_EQ(outcome.advanced, 6u);

    StructClass* outer = structOf("outer", {intClass, xy});
    EXPECT_EQ(test::formatWith(*outer, {0x07, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0}).text, "{7,{-1,2}}");
}

TEST_F(StructClassTest, FormatFailsWhenAMemberFails) {
    EnumClass* onOff = add(new EnumClass("onoff", 4));
    onOff->addEnumerator("OFF", 0);
    StructClass* s = structOf("s", {byteClass, onOff});
    EXPECT_EQ(test::formatWith(*s, {0x01, 0, 0, 0, 0}).text, "{1,OFF}");
    EXPECT_FALSE(test::formatWith(*s, {0x01, 5, 0, 0, 0}).ok);
}

// A structure without members reads an empty pair of braces and writes
// nothing; format gives "{}".
TEST_F(StructClassTest, WithoutMembers) {
    StructClass* empty = structOf("empty", {});
    checkParse(*empty, {"{}", true, {}});
    checkParse(*empty, {" { \r\n }/", true, {}, '/'});
    checkParse(*empty, {"{1}", false});
    checkParse(*empty, {"{,}", false});
    checkParse(*empty, {"{", false});
    checkParse(*empty, {"}", false});
    const test::FormatOutcome outcome = test::formatWith(*empty, {});
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.text, "{}");
    EXPECT_EQ(outcome.advanced, 0u);

    StructClass* holder = structOf("holder", {byteClass, empty, byteClass});
    checkParse(*holder, {"{1,{},2}", true, {0x01, 0x02}});
    EXPECT_EQ(test::formatWith(*holder, {0x01, 0x02}).text, "{1,{},2}");
}

// A module registers a structure before its members, so a structure can be a
// member of itself. Its values cannot be written out in finite text; deep
// nesting must fail instead of exhausting the stack, in both directions.
TEST_F(StructClassTest, SelfContainingStructureFailsInsteadOfRecursingWithoutEnd) {
    StructClass* self = structOf("self", {});
    self->addMember(new ChunkParam("me", self));
    StructClass* listy = structOf("listy", {byteClass});
    listy->addMember(new ChunkParam("rest", listy));

    checkParse(*self, {std::string(100000, '{').c_str(), false});
    std::string chain;
    for (int i = 0; i < 100000; ++i) chain += "{1,";
    checkParse(*listy, {chain.c_str(), false});

    EXPECT_FALSE(formatZeros(*self, 16).ok);
    // listy reads one byte per level before it recurses.
    EXPECT_FALSE(formatZeros(*listy, kMaxValueDepth + 16).ok);
    // Nothing is left counted: ordinary values still format afterwards.
    EXPECT_EQ(test::formatWith(*xy, {0x01, 0, 0, 0, 0x02, 0}).text, "{1,2}");
}

// Structures of structures, each a new class: parse and format share the
// same depth bound, so whatever parses can be formatted back.
TEST_F(StructClassTest, NestingDepthBoundIsTheSameForParseAndFormat) {
    std::vector<StructClass*> levels = {structOf("level1", {byteClass})};
    while (levels.size() < kMaxValueDepth + 1)
        levels.push_back(structOf(("level" + std::to_string(levels.size() + 1)).c_str(), {levels.back()}));
    auto text = [](std::size_t depth) {
        return std::string(depth, '{') + "5" + std::string(depth, '}');
    };

    StructClass& deepest = *levels[kMaxValueDepth - 1];
    checkParse(deepest, {text(kMaxValueDepth).c_str(), true, {0x05}});
    EXPECT_EQ(test::formatWith(deepest, {0x05}).text, text(kMaxValueDepth));

    StructClass& tooDeep = *levels[kMaxValueDepth];
    checkParse(tooDeep, {text(kMaxValueDepth + 1).c_str(), false});
    EXPECT_FALSE(test::formatWith(tooDeep, {0x05}).ok);
}

// Members are appended in constant time and parse walks them once.
TEST_F(StructClassTest, ManyMembers) {
    constexpr int kCount = 100000;
    StructClass* wide = structOf("wide", {});
    for (int i = 0; i < kCount; ++i) wide->addMember(new ChunkParam("b", byteClass));
    std::string text = "{";
    Bytes bytes;
    for (int i = 0; i < kCount; ++i) {
        text += std::to_string(i % 10) + (i + 1 < kCount ? "," : "}");
        bytes.push_back(static_cast<std::uint8_t>(i % 10));
    }
    checkParse(*wide, {text.c_str(), true, bytes});
    EXPECT_EQ(test::formatWith(*wide, bytes).text, text);
}

TEST_F(StructClassTest, NameAndMemberOrder) {
    EXPECT_STREQ(xy->name(), "xy");
    EXPECT_EQ(registry.findClass("XY"), xy);
    StructClass* s = structOf("s", {});
    for (const char* name : {"a", "b", "c"}) s->addMember(new ChunkParam(name, byteClass));
    std::string names;
    for (const ChunkParam* m = s->members.first(); m; m = m->next.get()) names += m->name;
    EXPECT_EQ(names, "abc");
}

}  // namespace
}  // namespace vst
