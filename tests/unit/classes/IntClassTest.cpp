/*
 * Checks the conversion of integer values of 1, 2, 4 and 8 bytes from text to little-endian bytes
 * and back. Parsing is tested with tables of class name, text and expected bytes, whose rows go
 * through one shared checker. Formatting runs the other way, from bytes to text, and also checks
 * how many bytes were read. The tests share no state, since the objects under test are built anew
 * inside each of them.
 */
#include "classes/IntClass.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "ValueTestSupport.h"

namespace vst {
namespace {

using test::Bytes;

using test::hexBytes;

// The built-in integer classes plus 8-byte and hexadecimal variants.
class IntClasses {
public:
    // The arguments are the name, the width in bytes, the signed flag and the hexadecimal flag.
    // The last flag shows only in formatting here: the parse tests read "0x" and "$" values with
    // classes that have it at 0.
    IntClasses() {
        add("int", 4, 1, 0);
        add("short", 2, 1, 0);
        add("uint", 4, 0, 0);
        add("ushort", 2, 0, 0);
        add("byte", 1, 0, 0);
        add("sbyte", 1, 1, 0);
        add("long", 8, 1, 0);
        add("ulong", 8, 0, 0);
        add("xsbyte", 1, 1, 1);
        add("xushort", 2, 0, 1);
        add("xlong", 8, 1, 1);
    }
    // at() throws for a name that was never added, so a mistyped class name in a table fails the
    // test instead of dereferencing a null pointer. The reference is valid only while this object
    // lives.
    IntClass& operator[](const std::string& name) { return *classes_.at(name); }

private:
    void add(const char* name, std::int8_t size, std::int32_t isSigned, std::int32_t hex) {
        classes_[name] = std::make_unique<IntClass>(name, size, isSigned, hex);
    }
    std::map<std::string, std::unique_ptr<IntClass>> classes_;
};

struct ParseCase {
    const char* cls;
    const char* text;
    const char* bytes;  // nullptr: the parse fails
    // The default suits a value that runs to the end of the text; rows that expect a failure never
    // have it compared.
    char stop = '\0';   // where the cursor stands after a success
};

// ASSERT_TRUE returns from this function only, so after a bad row the caller's loop still checks
// the remaining ones. The trace names the row that failed.
void checkParse(IntClasses& classes, const ParseCase& c) {
    SCOPED_TRACE(::testing::Message() << c.cls << " <- \"" << c.text << "\"");
    const test::ParseOutcome outcome = test::parseWith(classes[c.cls], c.text);
    if (!c.bytes) {
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.bytes.empty()) << "a failing parse writes nothing";
        return;
    }
    ASSERT_TRUE(outcome.ok);
    // Whole byte strings are compared, so a value written with the wrong width fails too, even if
    // its low bytes are right.
    EXPECT_EQ(outcome.bytes, hexBytes(c.bytes));
    EXPECT_EQ(outcome.stoppedOn, c.stop);
}

// Values too large for the class are cut to their low bytes, not rejected: 300 is 0x12C, so a byte
// keeps 2C, and 70000 is 0x11170, so a ushort keeps 70 11. A leading zero does not mean octal:
// "0123" is 123, or 7B.
TEST(IntClassParse, Decimal) {
    IntClasses classes;
    const ParseCase cases[] = {
        {"int", "10", "0A 00 00 00"},
        {"int", "-1", "FF FF FF FF"},
        {"int", "4294967295", "FF FF FF FF"},
        {"int", "-2147483648", "00 00 00 80"},
        {"byte", "300", "2C"},
        {"byte", "-1", "FF"},
        {"sbyte", "200", "C8"},
        {"ushort", "70000", "70 11"},
        {"uint", "-16", "F0 FF FF FF"},
        {"int", "0123", "7B 00 00 00"},
        {"long", "-2", "FE FF FF FF FF FF FF FF"},
        {"ulong", "18446744073709551615", "FF FF FF FF FF FF FF FF"},
        // 21 digits: the low bytes of the exact number (taken modulo 2^64).
        {"ulong", "123456789012345678901", "35 6C 36 2F 81 9F 4E B1"},
        {"int", "123456789012345678901", "35 6C 36 2F"},
        {"short", " \t\r\n 7 ", "07 00", ' '},
    };
    for (const ParseCase& c : cases) checkParse(classes, c);
}

// Among the rejected forms are a plus sign, an upper-case "0X" prefix and a vertical tab, which
// does not count as leading white space.
TEST(IntClassParse, DecimalFailures) {
    IntClasses classes;
    const ParseCase cases[] = {
        {"int", "12abc", nullptr}, {"int", "1.5", nullptr}, {"int", "+5", nullptr},
        {"int", "--5", nullptr},   {"int", "5-", nullptr},  {"int", "0X3101", nullptr},
        {"int", "", nullptr},      {"int", " \n\t", nullptr}, {"int", "\v5", nullptr},
        {"int", "\"5\"", nullptr},
    };
    for (const ParseCase& c : cases) checkParse(classes, c);
}

// An empty decimal value is 0: a lone minus sign, or the cursor already on
// the delimiter that ends the chunk.
TEST(IntClassParse, EmptyDecimalIsZero) {
    IntClasses classes;
    // What the cursor meets decides the result: '/' or '>' gives zero here, while empty or blank
    // text fails in the test above.
    const ParseCase cases[] = {
        {"int", "- ", "00 00 00 00", ' '},
        {"byte", "-", "00"},
        {"short", "/>", "00 00", '/'},
        {"ushort", ">", "00 00", '>'},
        {"sbyte", "-,", "00", ','},
    };
    for (const ParseCase& c : cases) checkParse(classes, c);
}

// A prefix without digits counts as zero. The ignored minus sign sets this apart from decimal
// input: "-0x10" in a uint gives 10 00 00 00, whereas "-16" gives F0 FF FF FF.
TEST(IntClassParse, Hexadecimal) {
    IntClasses classes;
    const ParseCase cases[] = {
        {"ushort", "0x3101", "01 31"},
        {"ushort", "$3101", "01 31"},
        {"ushort", "0x003101", "01 31"},
        {"ushort", "0x12345", "45 23"},
        {"ushort", "$aBcD", "CD AB"},
        {"uint", "-0x10", "10 00 00 00"},  // unsigned classes ignore the minus sign
        {"uint", "$ ", "00 00 00 00", ' '},
        {"uint", "0x ", "00 00 00 00", ' '},
        {"byte", "-$", "00"},
        {"int", "0x10/>", "10 00 00 00", '/'},
        {"int", "0x10>", "10 00 00 00", '>'},
        {"int", "0x1,0x2}", "01 00 00 00", ','},
        // Unsigned classes take the digits modulo 2^64.
        {"ulong", "0x10000000000000001", "01 00 00 00 00 00 00 00"},
    };
    for (const ParseCase& c : cases) checkParse(classes, c);
}

// Signed classes accept any magnitude below 2^(8 * width) as the bit pattern
// it writes; a minus sign or a larger magnitude fails.
TEST(IntClassParse, HexadecimalInSignedClasses) {
    // For a one-byte class the limit is 0x100: "$FF" is stored as FF, and "0x100" fails. In the
    // last row 2^64 + 0x100 is first reduced to 0x100, which is still too wide, while 2^64 + 1 is
    // reduced to 1 and passes.
    IntClasses classes;
    const ParseCase cases[] = {
        {"sbyte", "$7F", "7F"},
        {"sbyte", "$80", "80"},
        {"sbyte", "$FF", "FF"},
        {"sbyte", "0x0000000000000000000000FF", "FF"},  // leading zeros are no overflow
        {"short", "0xFFFF", "FF FF"},
        {"int", "0xFFFFFFFF", "FF FF FF FF"},
        {"long", "0xFFFFFFFFFFFFFFFF", "FF FF FF FF FF FF FF FF"},
        {"long", "$8000000000000000", "00 00 00 00 00 00 00 80"},
        {"short", "$ ", "00 00", ' '},
        {"short", "-0x10", nullptr},
        {"sbyte", "-$0", nullptr},
        {"short", "0x10000", nullptr},
        {"sbyte", "0x100", nullptr},
        {"int", "0x100000000", nullptr},
        // Beyond 64 bits the digits are taken modulo 2^64, and only what the
        // accumulator holds is tested against the width (with a warning).
        {"long", "0x10000000000000000", "00 00 00 00 00 00 00 00"},
        {"sbyte", "0x10000000000000001", "01"},
        {"int", "0x100000000000000000000000F", "0F 00 00 00"},
        {"sbyte", "0x10000000000000100", nullptr},
    };
    for (const ParseCase& c : cases) checkParse(classes, c);
}

TEST(IntClassParse, HexadecimalFailures) {
    IntClasses classes;
    // The last row fails because of the quote, not the lack of digits, since "0x " with a blank
    // after it parses as zero.
    const ParseCase cases[] = {
        {"int", "0xg", nullptr},   {"int", "$12G4", nullptr}, {"uint", "0x1.5", nullptr},
        {"uint", "$-1", nullptr},  {"ushort", "0x\"", nullptr},
    };
    for (const ParseCase& c : cases) checkParse(classes, c);
}

TEST(IntClassParse, CursorStopsDirectlyAfterTheValue) {
    IntClasses classes;
    const test::ParseOutcome decimal = test::parseWith(classes["int"], "  -42 Next=1");
    ASSERT_TRUE(decimal.ok);
    // Skipped white space counts as consumed: two blanks and "-42" make 5. Below, the newline and
    // "0x3101" make 7, and the trailing newline is left unread.
    EXPECT_EQ(decimal.consumed, 5u);
    const test::ParseOutcome hex = test::parseWith(classes["ushort"], "\n0x3101\n");
    ASSERT_TRUE(hex.ok);
    EXPECT_EQ(hex.consumed, 7u);
}

// Narrow values are widened to 32 bits according to their sign flag before they are printed. A
// signed FF therefore becomes eight f digits in hexadecimal, while 7F stays "7f" without padding.
TEST(IntClassFormat, WidensAndConverts) {
    IntClasses classes;
    struct Case {
        const char* cls;
        const char* bytes;
        const char* text;
    };
    const Case cases[] = {
        {"short", "FF FF", "-1"},
        {"ushort", "FF FF", "65535"},
        {"sbyte", "80", "-128"},
        {"byte", "80", "128"},
        {"int", "0A 00 00 00", "10"},
        {"int", "00 00 00 80", "-2147483648"},
        {"uint", "FF FF FF FF", "4294967295"},
        {"long", "FF FF FF FF FF FF FF FF", "-1"},
        {"long", "00 00 00 00 00 00 00 80", "-9223372036854775808"},
        {"ulong", "FF FF FF FF FF FF FF FF", "18446744073709551615"},
        // Hexadecimal: lower-case digits of the widened value read unsigned.
        {"xsbyte", "FF", "ffffffff"},
        {"xsbyte", "7F", "7f"},
        {"xushort", "01 31", "3101"},
        {"xlong", "FE FF FF FF FF FF FF FF", "fffffffffffffffe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cls << " <- " << c.bytes);
        const Bytes bytes = hexBytes(c.bytes);
        const test::FormatOutcome outcome = test::formatWith(classes[c.cls], bytes);
        // Unlike in checkParse, a failure here ends the whole test, so later rows are not run.
        ASSERT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(outcome.advanced, bytes.size());
    }
}

TEST(IntClass, KeepsItsOwnCopyOfTheName) {
    char name[] = "ushort";
    IntClass cls(name, 2, 0, 0);
    // Changes the caller's buffer after construction; an object that had kept the pointer would
    // now report "Xshort".
    name[0] = 'X';
    EXPECT_STREQ(cls.name(), "ushort");
    EXPECT_EQ(cls.size, 2);
}

}  // namespace
}  // namespace vst
