#include "classes/RawClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ValueTestSupport.h"
#include "classes/ClassRegistry.h"
#include "classes/IntClass.h"
#include "classes/LPDataClass.h"
#include "classes/StrClass.h"

namespace vst {
namespace {

using test::Bytes;

// A registry that holds a few scalar classes and the raw class.
class RawClassTest : public ::testing::Test {
protected:
    RawClassTest() {
        add(new StrClass());
        add(new IntClass("int", 4, 1, 0));
        add(new IntClass("short", 2, 1, 0));
        add(new IntClass("byte", 1, 0, 0));
        add(new LPDataClass());
        raw = new RawClass();
        add(raw);
    }
    void add(ValueClass* valueClass) { registry.addClass(valueClass); }
    // Parses with the registry's classes in reach of the raw value.
    test::ParseOutcome parse(ValueClass& cls, const std::string& text) {
        return test::parseWith(cls, text, nullptr, &registry);
    }

    ClassRegistry registry;
    RawClass* raw = nullptr;
};

struct ParseCase {
    const char* text;
    bool ok;
    Bytes bytes = {};
    char stop = 0;
};

TEST_F(RawClassTest, NamedClassWritesTheValue) {
    const ParseCase cases[] = {
        {"<int>5", true, {0x05, 0, 0, 0}},
        {"< INT > 5", true, {0x05, 0, 0, 0}},
        {"\t<\nInt\r\n>\n5/>", true, {0x05, 0, 0, 0}, '/'},
        {"<short>-2,", true, {0xFE, 0xFF}, ','},
        {"<str>\"a b\"", true, {0x61, 0x20, 0x62, 0x00}},
        {"<LPDATA>0a0b", true, {0x02, 0, 0, 0, 0x0A, 0x0B}},
        {"<raw><byte>1", true, {0x01}},
        {"<raw> < RAW >< byte >1 ", true, {0x01}, ' '},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
        const test::ParseOutcome outcome = parse(*raw, c.text);
        ASSERT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.bytes, c.bytes);
        EXPECT_EQ(outcome.stoppedOn, c.stop);
    }
}

TEST_F(RawClassTest, VoidWritesNothingAndStopsAfterTheBracket) {
    struct Case {
        const char* text;
        std::size_t consumed;
    };
    const Case cases[] = {{"<void>", 6}, {"<VOID>5", 6}, {" < Void >/>", 9}, {"<raw><void> x", 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
        const test::ParseOutcome outcome = parse(*raw, c.text);
        ASSERT_TRUE(outcome.ok);
        EXPECT_TRUE(outcome.bytes.empty());
        EXPECT_EQ(outcome.consumed, c.consumed);
    }
}

// "void" is recognised before the registry is asked, so a class registered
// under that name is never reached through a raw value.
TEST_F(RawClassTest, VoidIsTestedBeforeTheRegistry) {
    add(new IntClass("void", 4, 1, 0));
    const test::ParseOutcome outcome = parse(*raw, "<void>5");
    ASSERT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.bytes.empty());
    EXPECT_EQ(outcome.stoppedOn, '5');
}

TEST_F(RawClassTest, MissingBracketsUnknownClassesAndBadValuesFail) {
    const char* const cases[] = {
        "<nosuch>5", "<in>5", "<integer>5", "<>5", "<voids>",  // no such class
        "<int 5", "<int/>5", "<int", "<", "",                  // no closing bracket
        "int>5", "5", "(int)5",                                // no opening bracket
        "<int>x", "<raw>5", "<raw><nosuch>1", "<LPData>abc",   // the named class fails
    };
    for (const char* text : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << text << '"');
        EXPECT_FALSE(parse(*raw, text).ok);
    }
}

// The class is looked up for every value, so a class registered later under
// the same name is the one a later raw value gets.
TEST_F(RawClassTest, LookupFindsTheNewestClassOfTheName) {
    EXPECT_EQ(parse(*raw, "<int>5").bytes, (Bytes{0x05, 0, 0, 0}));
    add(new IntClass("INT", 2, 1, 0));
    EXPECT_EQ(parse(*raw, "<int>5").bytes, (Bytes{0x05, 0}));
}

TEST_F(RawClassTest, NestingIsBoundedInsteadOfExhaustingTheStack) {
    auto nested = [](std::size_t levels) {
        std::string text;
        text.reserve(levels * 5 + 8);
        for (std::size_t i = 0; i < levels; ++i) text += "<raw>";
        return text + "<byte>1";
    };
    // The value itself counts one level, each "<raw>" in front of it another.
    const test::ParseOutcome deepest = parse(*raw, nested(kMaxValueDepth - 1));
    ASSERT_TRUE(deepest.ok);
    EXPECT_EQ(deepest.bytes, Bytes{0x01});
    EXPECT_FALSE(parse(*raw, nested(kMaxValueDepth)).ok);
    EXPECT_FALSE(parse(*raw, nested(100000)).ok);
}

TEST_F(RawClassTest, FormatFailsWithoutReading) {
    const test::FormatOutcome outcome = test::formatWith(*raw, {0x05, 0, 0, 0});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.advanced, 0u);
}

TEST(RawClassWithoutRegistry, Fails) {
    RawClass raw;
    EXPECT_FALSE(test::parseWith(raw, "<int>5").ok);
    EXPECT_TRUE(test::parseWith(raw, "<void>").ok);
}

}  // namespace
}  // namespace vst
