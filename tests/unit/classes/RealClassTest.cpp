#include "classes/RealClass.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ValueTestSupport.h"

namespace vst {
namespace {

using test::Bytes;

using test::hexBytes;

Bytes bytesOfDouble(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Bytes bytes;
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return bytes;
}

Bytes bytesOfFloat(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Bytes bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return bytes;
}

// A real's bytes in its class (a double's from its value, a float's as
// written) and the text that they are formatted as.
struct FormatCase {
    bool isDouble;
    Bytes bytes;
    const char* text;
};

FormatCase doubleCase(double value, const char* text) { return {true, bytesOfDouble(value), text}; }
FormatCase floatCase(const char* bytes, const char* text) { return {false, hexBytes(bytes), text}; }

class RealClassTest : public ::testing::Test {
protected:
    // The case's bytes format, all of them read, as its text; with
    // readsBack, the text also parses back to those bytes.
    void expectFormats(const FormatCase& c, bool readsBack) {
        SCOPED_TRACE(c.text);
        RealClass& cls = c.isDouble ? dbl : single;
        const test::FormatOutcome outcome = test::formatWith(cls, c.bytes);
        ASSERT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(outcome.advanced, c.bytes.size());
        if (readsBack) {
            EXPECT_EQ(test::parseWith(cls, outcome.text).bytes, c.bytes);
        }
    }

    RealClass single{0};
    RealClass dbl{1};
};

TEST_F(RealClassTest, NamesFollowThePrecision) {
    EXPECT_STREQ(single.name(), "float");
    EXPECT_STREQ(dbl.name(), "double");
}

struct ParseCase {
    const char* text;
    double value;
    char stop = '\0';
};

// Every accepted token is converted the way atof reads its beginning.
TEST_F(RealClassTest, ParsesTheConvertibleBeginningOfTheToken) {
    const double inf = std::numeric_limits<double>::infinity();
    const ParseCase cases[] = {
        {"1.5", 1.5},
        {"-2", -2.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e-3", 1e-3},
        {"0.1", 0.1},
        {"-", 0.0},
        {"e", 0.0},
        {".", 0.0},
        {"-e5", 0.0},
        {"1-2", 1.0},
        {"1.2.3", 1.2},
        {"1e", 1.0},
        {"1e-", 1.0},
        {"2e3e4", 2000.0},
        {"  \n7.25 Next", 7.25, ' '},
        {"1.5,2.5}", 1.5, ','},
        {"3/>", 3.0, '/'},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0.0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const test::ParseOutcome asDouble = test::parseWith(dbl, c.text);
        ASSERT_TRUE(asDouble.ok);
        EXPECT_EQ(asDouble.bytes, bytesOfDouble(c.value));
        EXPECT_EQ(asDouble.stoppedOn, c.stop);
        const test::ParseOutcome asFloat = test::parseWith(single, c.text);
        ASSERT_TRUE(asFloat.ok);
        EXPECT_EQ(asFloat.bytes, bytesOfFloat(static_cast<float>(c.value)));
    }
}

// Plain decimals are converted while the token is read, exactly when their
// digits and power of ten allow; every value must come out as from_chars
// converts the whole token, at the edges of that exactness and beyond.
TEST_F(RealClassTest, PlainDecimalsMatchAFullConversion) {
    std::vector<std::string> texts = {
        "9007199254740992", "9007199254740993", "9007199254740991.5", "18014398509481985",
        "1e22", "1e23", "-7e22", "1e-22", "1e-23", "0.0000000000000000000001", "0.3",
        "123456789012345678e-5", "4.35e-7", "-0.0", "00000000000000000000001.5", "0.1e23",
        "8.5e-21", "2.2250738585072014e-308", "1.7976931348623157e308", "5e-324", "3.0e0"};
    // Pseudo-random decimals of 1 to 20 digits, the point anywhere, with and
    // without exponents of up to three digits.
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text = next(4) == 0 ? "-" : "";
        const std::uint32_t digits = 1 + next(20);
        const std::uint32_t point = next(digits + 2);
        for (std::uint32_t d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + next(10));
        }
        if (next(2) == 0) {
            text += next(2) == 0 ? "e-" : "e";
            text += std::to_string(next(next(2) == 0 ? 30 : 400));
        }
        texts.push_back(text);
    }
    int wrong = 0;
    for (const std::string& text : texts) {
        double expected = 0.0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), expected);
        // Beyond the range of a double: the cases above cover those.
        if (result.ec != std::errc()) continue;
        const float expectedSingle = static_cast<float>(expected);
        const bool same = test::parseWith(dbl, text).bytes == bytesOfDouble(expected) &&
                          (std::isinf(expectedSingle) ||
                           test::parseWith(single, text).bytes == bytesOfFloat(expectedSingle));
        if (!same && ++wrong <= 5) ADD_FAILURE() << text;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(RealClassTest, WritesLittleEndianIeeeValues) {
    EXPECT_EQ(test::parseWith(single, "1.5").bytes, hexBytes("00 00 C0 3F"));
    EXPECT_EQ(test::parseWith(dbl, "1.5").bytes, hexBytes("00 00 00 00 00 00 F8 3F"));
    EXPECT_EQ(test::parseWith(single, "-2").bytes, hexBytes("00 00 00 C0"));
    EXPECT_EQ(test::parseWith(single, "0.1").bytes, hexBytes("CD CC CC 3D"));
    EXPECT_EQ(test::parseWith(dbl, "0.1").bytes, hexBytes("9A 99 99 99 99 99 B9 3F"));
}

TEST_F(RealClassTest, RejectsMissingValuesAndForeignCharacters) {
    const char* const texts[] = {"1.5f", "1E3", "1e+3", "+1", "", "   ", "/", ",", "1.5\"", "0x10", "inf",
                                 "\v1"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        for (RealClass* cls : {&single, &dbl}) {
            const test::ParseOutcome outcome = test::parseWith(*cls, text);
            EXPECT_FALSE(outcome.ok);
            EXPECT_TRUE(outcome.bytes.empty());
        }
    }
}

// The conversion sees the whole token however long it is, and nothing after it.
TEST_F(RealClassTest, LongTokensKeepTheirValue) {
    const std::string manyZeros(400, '0');
    EXPECT_EQ(test::parseWith(dbl, "0." + manyZeros + "1").bytes, bytesOfDouble(0.0));
    EXPECT_EQ(test::parseWith(dbl, "1" + manyZeros).bytes,
              bytesOfDouble(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(test::parseWith(dbl, "1" + manyZeros + "e-398").bytes, bytesOfDouble(100.0));
    EXPECT_EQ(test::parseWith(dbl, "0." + manyZeros + "25e401").bytes, bytesOfDouble(2.5));
    EXPECT_EQ(test::parseWith(dbl, "-0." + manyZeros + "1").bytes, bytesOfDouble(-0.0));
    EXPECT_EQ(test::parseWith(dbl, "1 e5").bytes, bytesOfDouble(1.0));
}

TEST_F(RealClassTest, FloatRoundsAtTheEdgeOfItsRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const float max = std::numeric_limits<float>::max();
    EXPECT_EQ(test::parseWith(single, "3.4028235e38").bytes, bytesOfFloat(max));
    EXPECT_EQ(test::parseWith(single, "3.40282356e38").bytes, bytesOfFloat(max));
    EXPECT_EQ(test::parseWith(single, "3.4028236e38").bytes, bytesOfFloat(inf));
    EXPECT_EQ(test::parseWith(single, "-1e39").bytes, bytesOfFloat(-inf));
    EXPECT_EQ(test::parseWith(single, "1e-50").bytes, bytesOfFloat(0.0f));
}

TEST_F(RealClassTest, FormatsWithTheShorterNotation) {
    const FormatCase cases[] = {
        doubleCase(0.1, "0.1"),
        doubleCase(1.5, "1.5"),
        doubleCase(-2.0, "-2"),
        doubleCase(0.0, "0"),
        doubleCase(100.0, "100"),
        doubleCase(1.0 / 3.0, "0.3333333333333333"),  // 12 digits would not read back
        doubleCase(2.0 / 3.0, "0.6666666666666666"),
        doubleCase(123456789012345.0, "123456789012345"),
        doubleCase(1e15, "1000000000000000"),  // both notations are 16 characters: fixed
        doubleCase(1e16, "1e16"),
        doubleCase(1e20, "1e20"),
        doubleCase(999999999999.9, "999999999999.9"),  // 12 digits would carry into 1e12
        doubleCase(0.001, "0.001"),  // both notations are 16 characters: fixed
        doubleCase(0.0001, "1e-4"),
        doubleCase(1.5e-7, "1.5e-7"),
        doubleCase(-1.5e-7, "-1.5e-7"),
        doubleCase(1.7976931348623157e308, "1.7976931348623157e308"),
        doubleCase(4.9406564584124654e-324, "5e-324"),
        doubleCase(std::numeric_limits<double>::infinity(), "1e999"),  // beyond range: parse gives infinity
        doubleCase(-std::numeric_limits<double>::infinity(), "-1e999"),
        doubleCase(std::numeric_limits<double>::quiet_NaN(), "nan"),
        floatCase("CD CC CC 3D", "0.1"),
        floatCase("00 00 C0 3F", "1.5"),
        floatCase("00 00 80 4B", "16777216"),
        floatCase("00 00 00 C0", "-2"),
        floatCase("FF FF 7F 7F", "3.4028235e38"),
        floatCase("00 00 00 00", "0"),
    };
    for (const FormatCase& c : cases) expectFormats(c, false);
}

// A real is formatted with the fewest significant digits that parse reads
// back to exactly its bits: the digits of the float itself for a float, not
// those of the double that holds it.
TEST_F(RealClassTest, FormatsTheShortestTextThatReadsBack) {
    const FormatCase cases[] = {
        floatCase("FE D4 58 3F", "0.847"),
        floatCase("9A 99 99 3E", "0.3"),
        floatCase("2B 52 9A 44", "1234.5677"),
        floatCase("FF FF 7F 7F", "3.4028235e38"),   // the largest float
        floatCase("00 00 80 00", "1.1754944e-38"),  // the smallest normal one
        floatCase("FF FF 7F 00", "1.1754942e-38"),  // the largest subnormal one
        floatCase("01 00 00 00", "1e-45"),          // the smallest
        floatCase("00 00 00 80", "-0"),
        floatCase("FF FF 7F 3F", "0.99999994"),  // on either side of powers of ten
        floatCase("01 00 80 3F", "1.0000001"),
        floatCase("F8 02 15 50", "9999999000"),
        floatCase("F9 02 15 50", "10000000000"),
        floatCase("FE E6 DB 2E", "9.9999994e-11"),
        floatCase("00 E7 DB 2E", "1.0000001e-10"),
        floatCase("CB F2 49 71", "1.0000001e30"),
        doubleCase(0.847, "0.847"),
        doubleCase(0.1 + 0.2, "0.30000000000000004"),
        doubleCase(4.9406564584124654e-324, "5e-324"),  // the smallest double
        doubleCase(1.5e-323, "1.5e-323"),
        doubleCase(2.225073858507201e-308, "2.225073858507201e-308"),    // the largest subnormal one
        doubleCase(2.2250738585072014e-308, "2.2250738585072014e-308"),  // the smallest normal one
        doubleCase(1.7976931348623157e308, "1.7976931348623157e308"),    // the largest
        doubleCase(-0.0, "-0"),
        doubleCase(1e23, "1e23"),  // on either side of powers of ten
        doubleCase(9.999999999999997e22, "9.999999999999997e22"),
        doubleCase(0.9999999999999999, "0.9999999999999999"),
        doubleCase(1.0000000000000002, "1.0000000000000002"),
        doubleCase(9.999999999999999e-11, "9.999999999999999e-11"),
    };
    for (const FormatCase& c : cases) expectFormats(c, true);
}

// Texts of bit patterns spread over every exponent read back to their bits:
// a float's text is read as a double and rounded again, which the digits
// must survive.
TEST_F(RealClassTest, TextsOfManyBitPatternsReadBack) {
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = next();
        Bytes floatBytes(4), doubleBytes(8);
        for (int b = 0; b < 8; ++b) doubleBytes[b] = static_cast<std::uint8_t>(bits >> (8 * b));
        for (int b = 0; b < 4; ++b) floatBytes[b] = doubleBytes[b];
        const auto low = static_cast<std::uint32_t>(bits);
        const bool floatNan = ((low >> 23) & 0xFF) == 0xFF && (low & 0x7FFFFF) != 0;
        const bool doubleNan = ((bits >> 52) & 0x7FF) == 0x7FF && (bits & 0xFFFFFFFFFFFFFu) != 0;
        if (!floatNan) {
            const std::string text = test::formatWith(single, floatBytes).text;
            ASSERT_EQ(test::parseWith(single, text).bytes, floatBytes) << text;
        }
        if (!doubleNan) {
            const std::string text = test::formatWith(dbl, doubleBytes).text;
            ASSERT_EQ(test::parseWith(dbl, text).bytes, doubleBytes) << text;
        }
    }
}

// Every finite text that format makes is one that parse reads back to the
// value that formats the same way again.
TEST_F(RealClassTest, FormattedTextParsesBack) {
    const double values[] = {0.1, -2.5, 1e20, 1.5e-7, 1e-300, 6.02214076e23, 1.7976931348623157e308,
                             4.9406564584124654e-324, 12345.678, -0.0};
    for (double value : values) {
        SCOPED_TRACE(value);
        const std::string text = test::formatWith(dbl, bytesOfDouble(value)).text;
        const test::ParseOutcome parsed = test::parseWith(dbl, text);
        ASSERT_TRUE(parsed.ok) << text;
        EXPECT_EQ(test::formatWith(dbl, parsed.bytes).text, text);

        if (!(value > -3e38 && value < 3e38)) continue;  // no float of that size
        const std::string floatText = test::formatWith(single, bytesOfFloat(static_cast<float>(value))).text;
        const test::ParseOutcome floatParsed = test::parseWith(single, floatText);
        ASSERT_TRUE(floatParsed.ok) << floatText;
        EXPECT_EQ(floatParsed.bytes, bytesOfFloat(static_cast<float>(value))) << floatText;
    }
}

}  // namespace
}  // namespace vst
