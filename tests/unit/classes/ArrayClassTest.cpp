/*
 * Checks arrays with a fixed element count by turning text such as "{1,2,3}" into bytes and bytes
 * back into text. The fixture registers the element classes, and the tests build arrays over those
 * pointers, including arrays of arrays, strings, structures and enumerations. Parse cases run
 * through a shared check that takes the text, the expected success, the bytes and the character
 * parsing stops on. Format cases look at the text and at how far the data pointer moved. The later
 * tests cover counts of zero or less, arrays that contain themselves, and a very long array.
 */
#include "classes/ArrayClass.h"

#include <gtest/gtest.h>

#include <string>

#include "ValueTestSupport.h"
#include "classes/AliasClass.h"
#include "classes/ClassRegistry.h"
#include "classes/EnumClass.h"
#include "classes/IntClass.h"
#include "classes/StrClass.h"
#include "classes/StructClass.h"

namespace vst {
namespace {

using test::Bytes;

class ArrayClassTest : public ::testing::Test {
protected:
    // The element classes come first because bytes3 is built from the byteClass pointer.
    ArrayClassTest() {
        byteClass = add(new IntClass("byte", 1, 0, 0));
        shortClass = add(new IntClass("short", 2, 1, 0));
        strClass = add(new StrClass());
        bytes3 = add(new ArrayClass("bytes3", byteClass, 3));
    }
    // Hands the class to the registry, which destroys it later, and returns the pointer with its
    // own type so that a test can still call addMember or addEnumerator on it.
    template <class T>
    T* add(T* valueClass) {
        registry.addClass(valueClass);
        return valueClass;
    }

    ClassRegistry registry;
    ValueClass* byteClass;
    ValueClass* shortClass;
    ValueClass* strClass;
    ArrayClass* bytes3;
};

using ParseCase = test::ValueCase;
constexpr auto checkParse = test::checkValueCase;

TEST_F(ArrayClassTest, ElementsWithBlanksAndLineEnds) {
    // Blanks and line ends are skipped before and between the tokens but not after the closing
    // brace, so the third case stops on '\r'. In the last case $10 is hexadecimal and gives 0x10,
    // and the second closing brace is left unread.
    const ParseCase cases[] = {
        {"{1,2,3}", true, {0x01, 0x02, 0x03}},
        {"{ 1 , 2 , 3 }", true, {0x01, 0x02, 0x03}},
        {"\r\n{\r\n1\r\n,\t2\n,\n3\r\n}\r\n", true, {0x01, 0x02, 0x03}, '\r'},
        {"{1,2,3}/>", true, {0x01, 0x02, 0x03}, '/'},
        {"{255,0,$10}}", true, {0xFF, 0x00, 0x10}, '}'},
    };
    for (const ParseCase& c : cases) checkParse(*bytes3, c);
}

TEST_F(ArrayClassTest, WrongSeparatorsAndElementCountsFail) {
    const char* const cases[] = {
        "{1,2}",      // a comma is due after the second element
        "{1,2,3,4}",  // the closing brace is due after the third
        "1,2,3",      // no braces
        "{1;2;3}", "{1 2 3}", "{1,2,3", "{,1,2,3}", "{}", "{", "",
        "{1,x,3}",    // an element fails
    };
    for (const char* text : cases) checkParse(*bytes3, {text, false});
}

TEST_F(ArrayClassTest, ArraysAndStructuresNest) {
    ArrayClass* pair = add(new ArrayClass("pair", byteClass, 2));
    ArrayClass* pairs = add(new ArrayClass("pairs", pair, 2));
    checkParse(*pairs, {"{{1,2},{3,4}}", true, {0x01, 0x02, 0x03, 0x04}});
    checkParse(*pairs, {"{ { 1 , 2 } ,\n{ 3 , 4 } }", true, {0x01, 0x02, 0x03, 0x04}});
    // Four values would fill the same four bytes, but each element is an array itself and needs
    // its own braces.
    checkParse(*pairs, {"{1,2,3,4}", false});
    checkParse(*pairs, {"{{1,2},{3,4},{5,6}}", false});

    ArrayClass* strs = add(new ArrayClass("strs", strClass, 2));
    // The comma inside the quotes belongs to the second string, while the bare one separates the
    // elements. Each string ends with a zero byte, so the elements differ in size: two bytes, then
    // four.
    checkParse(*strs, {"{a,\"b,c\"}", true, {0x61, 0x00, 0x62, 0x2C, 0x63, 0x00}});

    StructClass* point = add(new StructClass("point"));
    point->addMember(new ChunkParam("x", byteClass));
    point->addMember(new ChunkParam("y", shortClass));
    ArrayClass* points = add(new ArrayClass("points", point, 2));
    // Elements follow each other without padding: one byte for x and two for y make three per
    // point, and -1 becomes FF FF.
    checkParse(*points, {"{{1,2},{3,-1}}", true, {0x01, 0x02, 0x00, 0x03, 0xFF, 0xFF}});
}

TEST_F(ArrayClassTest, FormatWithoutBlanks) {
    const test::FormatOutcome outcome = test::formatWith(*bytes3, {0x01, 0x02, 0x03});
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.text, "{1,2,3}");
    EXPECT_EQ(outcome.advanced, 3u);

    ArrayClass* pairs = add(new ArrayClass("pairs", add(new ArrayClass("pair", byteClass, 2)), 2));
    const test::FormatOutcome nested = test::formatWith(*pairs, {0x01, 0x02, 0x03, 0x04});
    EXPECT_EQ(nested.text, "{{1,2},{3,4}}");
    EXPECT_EQ(nested.advanced, 4u);
}

TEST_F(ArrayClassTest, FormatFailsWhenAnElementFails) {
    EnumClass* flag = add(new EnumClass("flag", 1));
    flag->addEnumerator("NO", 0);
    flag->addEnumerator("YES", 1);
    ArrayClass* flags = add(new ArrayClass("flags", flag, 2));
    EXPECT_EQ(test::formatWith(*flags, {0x01, 0x00}).text, "{YES,NO}");
    // 0x01 formats as YES, but 0x02 has no enumerator, so the second element makes the whole array
    // fail.
    EXPECT_FALSE(test::formatWith(*flags, {0x01, 0x02}).ok);
}

// An array whose count is 0 or less reads an empty pair of braces and writes
// nothing; format gives "{}".
TEST_F(ArrayClassTest, CountZeroOrLess) {
    for (std::int32_t count : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(count);
        // This array lives on the stack and must stay out of the registry, which would delete it.
        ArrayClass none("none", byteClass, count);
        checkParse(none, {"{}", true, {}});
        checkParse(none, {"{ \n }/", true, {}, '/'});
        checkParse(none, {"{1}", false});
        checkParse(none, {"{", false});
        checkParse(none, {"", false});
        const test::FormatOutcome outcome = test::formatWith(none, {});
        ASSERT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.text, "{}");
        EXPECT_EQ(outcome.advanced, 0u);
    }
}

// An array can reach itself through a structure, an alias or its own element
// field; deep nesting then fails instead of exhausting the stack.
TEST_F(ArrayClassTest, SelfContainingArraysFailInsteadOfRecursingWithoutEnd) {
    StructClass* box = add(new StructClass("box"));
    ArrayClass* boxes = add(new ArrayClass("boxes", box, 1));
    // Closes the cycle: boxes holds box, whose member is boxes again. Each round takes two braces
    // from the text, one for the array and one for the structure.
    box->addMember(new ChunkParam("inner", boxes));
    const std::string braces(100000, '{');
    checkParse(*boxes, {braces.c_str(), false});
    // No data is needed here, since the cycle never reaches a class that would read a byte.
    EXPECT_FALSE(test::formatWith(*boxes, {}).ok);

    // The array and its alias need each other's pointer, so the array starts without an element
    // class and gets the alias once that exists.
    ArrayClass* looped = add(new ArrayClass("looped", nullptr, 2));
    looped->elementClass = add(new AliasClass("loop", looped));
    checkParse(*looped, {braces.c_str(), false});
    EXPECT_FALSE(test::formatWith(*looped, {}).ok);

    // Nothing is left counted afterwards.
    EXPECT_EQ(test::formatWith(*bytes3, {0x01, 0x02, 0x03}).text, "{1,2,3}");
    checkParse(*bytes3, {"{1,2,3}", true, {0x01, 0x02, 0x03}});
}

TEST_F(ArrayClassTest, ManyElements) {
    constexpr int kCount = 100000;
    ArrayClass big("big", byteClass, kCount);
    std::string text = "{";
    Bytes bytes;
    for (int i = 0; i < kCount; ++i) {
        // The values stay below 7 and so take one digit each. The last element, 99999 % 7 = 4, is
        // followed by the closing brace instead of a comma.
        text += std::to_string(i % 7) + (i + 1 < kCount ? "," : "}");
        bytes.push_back(static_cast<std::uint8_t>(i % 7));
    }
    checkParse(big, {text.c_str(), true, bytes});
    EXPECT_EQ(test::formatWith(big, bytes).text, text);
}

}  // namespace
}  // namespace vst
