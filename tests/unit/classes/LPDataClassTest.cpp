#include "classes/LPDataClass.h"

#include <gtest/gtest.h>

#include <string>

#include "ValueTestSupport.h"

namespace vst {
namespace {

using test::Bytes;

struct ParseCase {
    const char* text;
    bool ok;
    Bytes bytes;     // written on success
    char stop = 0;   // where the cursor stands after a success
};

TEST(LPDataClassParse, LengthPrefixAndDigitPairs) {
    const ParseCase cases[] = {
        {"0a0B", true, {0x02, 0, 0, 0, 0x0A, 0x0B}},
        {"00ff10", true, {0x03, 0, 0, 0, 0x00, 0xFF, 0x10}},
        {"Ff", true, {0x01, 0, 0, 0, 0xFF}},
        {" \t\r\n0a0b", true, {0x02, 0, 0, 0, 0x0A, 0x0B}},
        // The delimiter that ends the digits is left for the caller.
        {"0a0b/>", true, {0x02, 0, 0, 0, 0x0A, 0x0B}, '/'},
        {"0a0b,1", true, {0x02, 0, 0, 0, 0x0A, 0x0B}, ','},
        {"0a}", true, {0x01, 0, 0, 0, 0x0A}, '}'},
        {"0a 0b", true, {0x01, 0, 0, 0, 0x0A}, ' '},
        // An empty value writes the zero count and no data.
        {"", true, {0, 0, 0, 0}},
        {"   />", true, {0, 0, 0, 0}, '/'},
        {"\n>", true, {0, 0, 0, 0}, '>'},
    };
    LPDataClass lpdata;
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
        const test::ParseOutcome outcome = test::parseWith(lpdata, c.text);
        ASSERT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.bytes, c.bytes);
        EXPECT_EQ(outcome.stoppedOn, c.stop);
    }
}

TEST(LPDataClassParse, OddCountsAndNonHexDigitsFailWritingNothing) {
    const char* const cases[] = {
        "abc", "a", "0a0",        // odd number of digits
        "0g", "g0", "0x12", "$12", // characters that are not hexadecimal digits
        "0a-b", "0a.b", "0a\"", "<0a>", "0a!",
    };
    LPDataClass lpdata;
    for (const char* text : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << text << '"');
        const test::ParseOutcome outcome = test::parseWith(lpdata, text);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.bytes.empty());
    }
}

// Values longer than the parser's block of bytes keep every byte in order,
// and a bad digit far into a long value still leaves nothing written.
TEST(LPDataClassParse, LongValuesAcrossBlocks) {
    LPDataClass lpdata;
    for (std::size_t count : {std::size_t{255}, std::size_t{256}, std::size_t{257}, std::size_t{1000}}) {
        SCOPED_TRACE(count);
        std::string text;
        Bytes expected = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8), 0, 0};
        for (std::size_t i = 0; i < count; ++i) {
            const auto byte = static_cast<std::uint8_t>(i * 37 + 11);
            const char digits[] = "0123456789abcdef";
            text += digits[byte >> 4];
            text += digits[byte & 15];
            expected.push_back(byte);
        }
        EXPECT_EQ(test::parseWith(lpdata, text).bytes, expected);
        const test::ParseOutcome bad = test::parseWith(lpdata, text + "0g");
        EXPECT_FALSE(bad.ok);
        EXPECT_TRUE(bad.bytes.empty());
    }
}

TEST(LPDataClassFormat, LowerCaseDigitsHighFirst) {
    struct Case {
        Bytes bytes;
        const char* text;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, ""},
        {{0x02, 0, 0, 0, 0x0A, 0x0B}, "0a0b"},
        {{0x03, 0, 0, 0, 0x00, 0xFF, 0x10}, "00ff10"},
        {{0x01, 0, 0, 0, 0xC3}, "c3"},
    };
    LPDataClass lpdata;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const test::FormatOutcome outcome = test::formatWith(lpdata, c.bytes);
        ASSERT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(outcome.advanced, c.bytes.size());
        // The buffer is sized to exactly two characters per byte.
        EXPECT_EQ(lpdata.formatBuffer.capacity, static_cast<std::int32_t>(2 * (c.bytes.size() - 4)));
    }
}

TEST(LPDataClassFormat, LongBlockThenShortOne) {
    LPDataClass lpdata;
    Bytes block = {0xE8, 0x03, 0, 0};  // 1000 bytes
    std::string digits;
    for (int i = 0; i < 1000; ++i) {
        block.push_back(static_cast<std::uint8_t>(i));
        digits += "0123456789abcdef"[(i >> 4) & 0xF];
        digits += "0123456789abcdef"[i & 0xF];
    }
    EXPECT_EQ(test::formatWith(lpdata, block).text, digits);
    EXPECT_EQ(test::formatWith(lpdata, {0x01, 0, 0, 0, 0x7F}).text, "7f");
}

// A count whose text could not be held in a text buffer (more than 2^31
// characters) is refused before any data byte is read.
TEST(LPDataClassFormat, CountTooLargeForTextFails) {
    LPDataClass lpdata;
    const test::FormatOutcome outcome = test::formatWith(lpdata, {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.advanced, 4u);
}

}  // namespace
}  // namespace vst
