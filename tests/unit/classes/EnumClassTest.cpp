/*
 * Checks how an enumeration turns a name into a little-endian value of 1, 2 or 4 bytes and turns
 * such a value back into a name. Parsing takes the first enumerator, in definition order, whose
 * name begins the text token, ignoring case, and then consumes the whole token. Formatting
 * sign-extends the stored bytes and gives the first enumerator with that value. Because both
 * directions depend on definition order, the tests build their lists in a deliberate order.
 */
#include "classes/EnumClass.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ValueTestSupport.h"
#include "chunks/NodeKinds.h"

namespace vst {
namespace {

using test::Bytes;

// Adds the enumerators in the order given, which decides ties in parsing and formatting.
void makeEnum(EnumClass& e, const std::vector<std::pair<const char*, std::int32_t>>& enumerators) {
    for (const auto& [name, value] : enumerators) e.addEnumerator(name, value);
}

class ColourTest : public ::testing::Test {
protected:
    ColourTest() : colour("colour", 4) { makeEnum(colour, {{"RED", 0}, {"GREEN", 1}, {"BLUE", 2}}); }
    EnumClass colour;
};

// The expected bytes, length and stop character count only when ok is true, so failing cases leave
// them at their defaults. A stop of 0 means that the text was read to its end.
struct ParseCase {
    const char* text;
    bool ok;
    Bytes bytes = {};
    std::size_t consumed = 0;
    char stop = 0;
};

void checkParse(EnumClass& e, const ParseCase& c) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    const test::ParseOutcome outcome = test::parseWith(e, c.text);
    if (!c.ok) {
        EXPECT_FALSE(outcome.ok);
        // A failed parse must not have written part of a value.
        EXPECT_TRUE(outcome.bytes.empty());
        return;
    }
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.bytes, c.bytes);
    EXPECT_EQ(outcome.consumed, c.consumed);
    EXPECT_EQ(outcome.stoppedOn, c.stop);
}

TEST_F(ColourTest, PrefixMatchIgnoringCaseConsumesTheToken) {
    // The enumerator has to be a prefix of the token, not the other way round: GREENISH matches
    // GREEN and consumes all 8 characters, while GRE matches nothing. Leading blanks count as
    // consumed, so four of them plus BLUE also make 8.
    const ParseCase cases[] = {
        {"green", true, {0x01, 0, 0, 0}, 5},
        {"Green", true, {0x01, 0, 0, 0}, 5},
        {"GREEN", true, {0x01, 0, 0, 0}, 5},
        {"GREENISH", true, {0x01, 0, 0, 0}, 8},
        {"red5", true, {0x00, 0, 0, 0}, 4},
        {" \r\n\tBLUE/>", true, {0x02, 0, 0, 0}, 8, '/'},
        {"RED,BLUE}", true, {0x00, 0, 0, 0}, 3, ','},
        {"blue}", true, {0x02, 0, 0, 0}, 4, '}'},
        {"GRE", false},
        {"gray", false},
        {"-RED", false},
        {"", false},
        {"  />", false},
    };
    for (const ParseCase& c : cases) checkParse(colour, c);
}

TEST(EnumClassParse, TiesGoToDefinitionOrder) {
    EnumClass shortFirst("e", 4), longFirst("e", 4);
    makeEnum(shortFirst, {{"A", 1}, {"AB", 2}});
    makeEnum(longFirst, {{"AB", 2}, {"A", 1}});
    // A is defined first and is a prefix of AB, so it wins with value 1, yet both characters are
    // consumed. With AB defined first the same text gives 2.
    checkParse(shortFirst, {"AB", true, {0x01, 0, 0, 0}, 2});
    checkParse(longFirst, {"AB", true, {0x02, 0, 0, 0}, 2});
    checkParse(longFirst, {"A", true, {0x01, 0, 0, 0}, 1});
    checkParse(longFirst, {"ab", true, {0x02, 0, 0, 0}, 2});
}

TEST(EnumClassParse, DuplicateNamesGiveTheFirstValue) {
    EnumClass e("e", 4);
    makeEnum(e, {{"X", 3}, {"x", 4}});
    checkParse(e, {"X", true, {0x03, 0, 0, 0}, 1});
}

TEST(EnumClassParse, EmptyNameMatchesAnyText) {
    EnumClass e("e", 4);
    // An empty name is a prefix of everything and works as a catch-all. It stands last so that X
    // is still tried before it; on empty text it succeeds without consuming anything.
    makeEnum(e, {{"X", 5}, {"", 9}});
    checkParse(e, {"X", true, {0x05, 0, 0, 0}, 1});
    checkParse(e, {"zzz,", true, {0x09, 0, 0, 0}, 3, ','});
    checkParse(e, {"", true, {0x09, 0, 0, 0}, 0});
}

TEST(EnumClassParse, LowValueSizeBytesLittleEndian) {
    struct Case {
        std::int32_t valueSize;
        std::int32_t value;
        Bytes bytes;
    };
    // Only the low bytes are kept, lowest first: 0x12345678 in two bytes is 78 56, and 0x1234 in
    // one byte is 34. The higher bytes are dropped without an error.
    const Case cases[] = {
        {4, -1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {4, 0x12345678, {0x78, 0x56, 0x34, 0x12}},
        {2, -1, {0xFF, 0xFF}},
        {2, 0x12345678, {0x78, 0x56}},
        {1, 0x1234, {0x34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.valueSize << " bytes of " << c.value);
        EnumClass e("e", c.valueSize);
        e.addEnumerator("V", c.value);
        checkParse(e, {"V", true, c.bytes, 1});
    }
}

TEST_F(ColourTest, FormatGivesTheName) {
    const test::FormatOutcome blue = test::formatWith(colour, {0x02, 0, 0, 0});
    ASSERT_TRUE(blue.ok);
    EXPECT_EQ(blue.text, "BLUE");
    EXPECT_EQ(blue.advanced, 4u);

    const test::FormatOutcome unknown = test::formatWith(colour, {0x07, 0, 0, 0});
    EXPECT_FALSE(unknown.ok);
    // The data pointer moves past the value even though 7 has no name.
    EXPECT_EQ(unknown.advanced, 4u);
}

TEST(EnumClassFormat, NarrowValuesAreSignExtendedAndDuplicatesGiveTheFirstName) {
    EnumClass wide("w", 4), half("h", 2), one("b", 1);
    makeEnum(wide, {{"MINUS", -1}, {"ONE", 1}, {"UNO", 1}});
    // These are the limits of a signed 16-bit value. The bytes 00 80 read as 0x8000, which is
    // -32768 after sign extension and so matches LOW.
    makeEnum(half, {{"LOW", -32768}, {"HIGH", 32767}});
    makeEnum(one, {{"M", -1}, {"B", 0x7F}});
    EXPECT_EQ(test::formatWith(wide, {0xFF, 0xFF, 0xFF, 0xFF}).text, "MINUS");
    EXPECT_EQ(test::formatWith(wide, {0x01, 0, 0, 0}).text, "ONE");
    EXPECT_EQ(test::formatWith(half, {0x00, 0x80}).text, "LOW");
    EXPECT_EQ(test::formatWith(half, {0xFF, 0x7F}).text, "HIGH");
    const test::FormatOutcome minus = test::formatWith(one, {0xFF});
    EXPECT_EQ(minus.text, "M");
    EXPECT_EQ(minus.advanced, 1u);
    // FF FF is -1 in two bytes, which is neither LOW nor HIGH.
    EXPECT_FALSE(test::formatWith(half, {0xFF, 0xFF}).ok);
}

TEST_F(ColourTest, EnumeratorsKeepDefinitionOrder) {
    EXPECT_EQ(colour.enumerators.count, 3u);
    std::string names;
    for (const ListNode* node = colour.enumerators.head; node; node = node->next)
        names += static_cast<const NamedNode*>(node)->name + "=" + std::to_string(node->index) + " ";
    // Enumerators are numbered from 0 in definition order, and the list runs from the first
    // defined to the last.
    EXPECT_EQ(names, "RED=0 GREEN=1 BLUE=2 ");
    EXPECT_STREQ(colour.name(), "colour");
}

// Adding stays constant-time per enumerator and parsing walks the list once,
// so a very large enumeration is built and used quickly.
TEST(EnumClassScale, ManyEnumerators) {
    constexpr int kCount = 200000;
    EnumClass e("big", 4);
    char name[16];
    for (int i = 0; i < kCount; ++i) {
        // Zero padding gives each name the same length, so none is a prefix of another. The buffer
        // is reused for each name, so the enumeration needs its own copies; otherwise the first
        // enumerator would match the text below and give 0.
        std::snprintf(name, sizeof name, "E%06d", i);
        e.addEnumerator(name, i);
    }
    std::snprintf(name, sizeof name, "E%06d", kCount - 1);
    const std::int32_t last = kCount - 1;
    // The last value is 199999, or 0x030D3F, so the expected bytes are 3F 0D 03 00. The top byte
    // is written as a plain 0 because the value fits in 24 bits.
    checkParse(e, {name, true,
                   {static_cast<std::uint8_t>(last), static_cast<std::uint8_t>(last >> 8),
                    static_cast<std::uint8_t>(last >> 16), 0},
                   7});
    // Goes from name to bytes and back, with the match at the very end of the list both times.
    EXPECT_EQ(test::formatWith(e, test::parseWith(e, name).bytes).text, name);
}

}  // namespace
}  // namespace vst
