// What the value classes tell the cursor's listener: a warning for each
// kind of value that they accept but change, and why they refuse a value.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classes/EnumClass.h"
#include "classes/IntClass.h"
#include "classes/LPDataClass.h"
#include "classes/RealClass.h"
#include "text/SourceCursor.h"
#include "ValueTestSupport.h"

namespace vst::test {
namespace {

// Records what a class tells; refuses warned values when `strict`.
class RecordingReporter : public ValueReporter {
public:
    // The answer to warningsWanted. When it is false the tests expect no call of warn at all, not
    // merely an ignored one.
    bool wanted = true;
    // Turns the answer of warn into false, which makes the class fail a value that it would
    // otherwise change and accept.
    bool strict = false;
    std::vector<std::string> warnings;
    // Filled in step with warnings: index i here belongs to message i there.
    std::vector<std::size_t> warnedAt;  // offsets into the text
    std::vector<std::string> refusals;
    // Start of the text being parsed, not owned. It must be set before the parse starts, because
    // warn measures its offsets from it; parseReporting does this.
    const char* text = nullptr;

    bool warningsWanted() const override { return wanted; }
    // The return value decides the fate of the value: true lets the class write its changed form,
    // false fails the parse. The position must lie in the same character block as text and not
    // before it, since the difference is stored unsigned.
    bool warn(const char*, const char* at, const char*, std::string message) override {
        warnings.push_back(std::move(message));
        warnedAt.push_back(static_cast<std::size_t>(at - text));
        return !strict;
    }
    // Returns nothing, unlike warn: the value fails in any case, so there is only the reason to
    // record.
    void refuse(const char*, std::string message) override { refusals.push_back(std::move(message)); }
};

// Sets the reporter's base and the cursor to the same characters: the string goes on to parseWith
// by reference, so both use one c_str(). A copy in between would make the recorded offsets
// meaningless. Callers that pass a literal create a temporary string, so after the call
// reporter.text no longer points to live characters; the messages and offsets stay usable because
// they are stored by value.
ParseOutcome parseReporting(ValueClass& cls, const std::string& text, RecordingReporter& reporter) {
    reporter.text = text.c_str();
    return parseWith(cls, text, &reporter);
}

// Holds the classes directly as members, without a registry. GoogleTest builds a new fixture for
// each test, so no test sees classes that another has used.
class ValueWarningTest : public ::testing::Test {
protected:
    // The order of the enumerators matters to the expected messages: the refusal of 'Neutral'
    // lists them as (Friend, Enemy).
    ValueWarningTest() : team("Team", 4) {
        team.addEnumerator("Friend", 0);
        team.addEnumerator("Enemy", 1);
    }
    // Maps the class column of the tables to a member. A name that matches none of the
    // comparisons, "Team" among them, gives the enumeration.
    ValueClass& byName(const std::string& name) {
        if (name == "ushort") return ushortClass;
        if (name == "byte") return byteClass;
        if (name == "short") return shortClass;
        if (name == "sbyte") return sbyteClass;
        if (name == "int") return intClass;
        if (name == "uint") return uintClass;
        if (name == "ulong") return ulongClass;
        if (name == "float") return floatClass;
        if (name == "double") return doubleClass;
        if (name == "LPData") return lpdataClass;
        return team;
    }

    // The second argument is the width in bytes, the third whether the class is signed: 2 and 0
    // give 0 to 65535, while 2 and 1 give -32768 to 32767. The name appears in the messages, so it
    // has to agree with the expected texts.
    IntClass ushortClass{"ushort", 2, 0, 0};
    IntClass byteClass{"byte", 1, 0, 0};
    IntClass shortClass{"short", 2, 1, 0};
    IntClass sbyteClass{"sbyte", 1, 1, 0};
    IntClass intClass{"int", 4, 1, 0};
    IntClass uintClass{"uint", 4, 0, 0};
    IntClass ulongClass{"ulong", 8, 0, 0};
    // The argument picks the width: 0 is the four-byte float, 1 the eight-byte double.
    RealClass floatClass{0};
    RealClass doubleClass{1};
    LPDataClass lpdataClass;
    EnumClass team;
};

// One row of a table. The bytes are hexadecimal pairs for hexBytes, lowest byte first, as the
// stream receives them.
struct WarningCase {
    const char* cls;
    const char* text;
    const char* bytes;    // written as ever
    const char* warning;  // none: the value stands for itself
};

// A warning must not alter the result: each row checks the bytes as well as the message, and the
// rows without a message guard against warnings for values that fit.
TEST_F(ValueWarningTest, EachChangedValueIsWarnedAboutAndWrittenAsEver) {
    // Integers keep their low bytes: 70000 is 0x11170, so ushort writes 0x1170, which is 4464 or
    // "70 11"; -32769 ends in 0x7FFF, so short writes 32767. For ulong, 10^20 less five times 2^64
    // leaves 7766279631452241920. Leading zeros do not count as excess digits. '-$1FF' has both a
    // minus sign and a digit too many for byte, yet gives one warning. A real warns only if a
    // nonzero number becomes zero: 1e-45 survives as the smallest float, 1e-50 does not, and
    // 0e-999 was zero already. In -9007199254740992e22 the digits are 2^53.
    const WarningCase cases[] = {
        // An integer that does not fit its class names the value written.
        {"ushort", "70000", "70 11", "'70000' does not fit in ushort (0 to 65535), written as 4464"},
        {"byte", "300", "2C", "'300' does not fit in byte (0 to 255), written as 44"},
        {"byte", "-1", "FF", "'-1' does not fit in byte (0 to 255), written as 255"},
        {"sbyte", "200", "C8", "'200' does not fit in sbyte (-128 to 127), written as -56"},
        {"short", "-32769", "FF 7F", "'-32769' does not fit in short (-32768 to 32767), written as 32767"},
        {"int", "4294967295", "FF FF FF FF",
         "'4294967295' does not fit in int (-2147483648 to 2147483647), written as -1"},
        {"uint", "18446744073709551617", "01 00 00 00",
         "'18446744073709551617' does not fit in uint (0 to 4294967295), written as 1"},
        // Hexadecimal digits beyond the width.
        {"uint", "0x100000000", "00 00 00 00",
         "'0x100000000' has more hexadecimal digits than uint holds (8), written as 0x0"},
        {"ushort", "$12345", "45 23", "'$12345' has more hexadecimal digits than ushort holds (4), written as 0x2345"},
        {"int", "0x10000000000000001", "01 00 00 00",
         "'0x10000000000000001' has more hexadecimal digits than int holds (8), written as 0x1"},
        // A minus sign that an unsigned class ignores before hexadecimal digits.
        {"uint", "-0x10", "10 00 00 00",
         "'-0x10' is written as 0x10 by class 'uint': an unsigned class ignores the minus sign of a hexadecimal value"},
        {"byte", "-$1FF", "FF",
         "'-$1FF' is written as 0xff by class 'byte': an unsigned class ignores the minus sign of a hexadecimal value"},
        // Empty numeric values read as 0.
        {"int", "/", "00 00 00 00", "empty value for class 'int', read as 0"},
        {"short", "- ", "00 00", "'-' has no digits for class 'short', read as 0"},
        {"uint", "0x ", "00 00 00 00", "'0x' has no digits for class 'uint', read as 0"},
        {"float", "-", "00 00 00 00", "'-' holds no number for class 'float', read as 0"},
        // Reals: text after the number, a value beyond the range.
        {"float", "1.5.5", "00 00 C0 3F", "'1.5.5' is read as 1.5 by class 'float'; the text after the number is ignored"},
        {"double", "1-2", "00 00 00 00 00 00 F0 3F",
         "'1-2' is read as 1 by class 'double'; the text after the number is ignored"},
        {"float", "3.4e39", "00 00 80 7F", "'3.4e39' is too large for float, written as infinity"},
        {"double", "-1e400", "00 00 00 00 00 00 F0 FF", "'-1e400' is too large for double, written as -infinity"},
        // Reals too small for their class, which become zero.
        {"float", "1e-50", "00 00 00 00", "'1e-50' is too small for float, written as 0"},
        {"float", "-0.00000000000000000000000000000000000000000000001", "00 00 00 80",
         "'-0.0000000000000000000000000000000000000...' is too small for float, written as -0"},
        {"double", "2.5e-400", "00 00 00 00 00 00 00 00", "'2.5e-400' is too small for double, written as 0"},
        // An enumerator chosen by its first letters.
        {"Team", "Enemyish", "01 00 00 00",
         "'Enemyish' is not an enumerator of Team, taken as 'Enemy', the enumerator it begins with"},
        // Decimal digits beyond 2^64 - 1, however many stand before them.
        {"ulong", "18446744073709551616", "00 00 00 00 00 00 00 00",
         "'18446744073709551616' does not fit in ulong (0 to 18446744073709551615), written as 0"},
        {"ulong", "100000000000000000000", "00 00 10 63 2D 5E C7 6B",
         "'100000000000000000000' does not fit in ulong (0 to 18446744073709551615), written as 7766279631452241920"},
        // Values that stand for themselves.
        {"ulong", "18446744073709551615", "FF FF FF FF FF FF FF FF", nullptr},
        {"ulong", "000000000000000000000018446744073709551615", "FF FF FF FF FF FF FF FF", nullptr},
        {"ushort", "65535", "FF FF", nullptr},
        {"short", "-32768", "00 80", nullptr},
        {"sbyte", "$FF", "FF", nullptr},
        {"int", "-0", "00 00 00 00", nullptr},
        {"uint", "0x0000000000000000FFFFFFFF", "FF FF FF FF", nullptr},
        {"uint", "-0x0", "00 00 00 00", nullptr},
        {"float", "3.4e38", "9E C9 7F 7F", nullptr},
        {"float", "1e-3", "6F 12 83 3A", nullptr},
        {"float", "1e-45", "01 00 00 00", nullptr},
        {"double", "1e-320", "E8 07 00 00 00 00 00 00", nullptr},
        {"float", "-0.000", "00 00 00 80", nullptr},
        {"double", "0e-999", "00 00 00 00 00 00 00 00", nullptr},
        {"float", "00.0e5", "00 00 00 00", nullptr},
        // The largest and smallest decimals read without a full conversion.
        {"float", "-9007199254740992e22", "78 86 87 FE", nullptr},
        {"float", "0.0000000000000000000001", "01 C9 F1 1A", nullptr},
        {"Team", "enemy", "01 00 00 00", nullptr},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.text);
        // A new reporter per row, so that the counts below belong to this value alone.
        RecordingReporter reporter;
        const ParseOutcome outcome = parseReporting(byName(c.cls), c.text, reporter);
        // A fatal assertion leaves the whole test, so the rows after a failing one are not run.
        ASSERT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.bytes, hexBytes(c.bytes));
        // Changing a value and refusing it are separate reports; an accepted value must not
        // produce both.
        EXPECT_TRUE(reporter.refusals.empty());
        if (!c.warning) {
            // front() is evaluated only when the check fails, and then the list has an element.
            EXPECT_TRUE(reporter.warnings.empty()) << reporter.warnings.front();
            continue;
        }
        // Must be fatal: the next lines index the first element. It also fixes that a value gives
        // one warning, even if it is odd in two ways.
        ASSERT_EQ(reporter.warnings.size(), 1u);
        EXPECT_EQ(reporter.warnings[0], c.warning);
        // The warning points at the first character of the value, which is offset 0 because no
        // text in the table starts with a blank.
        EXPECT_EQ(reporter.warnedAt[0], 0u);
    }
}

// A whole enumerator name that an earlier enumerator's name begins: the
// earlier one is taken. Its value differs: a warning that names both; it is
// the same: the value written is the one meant, so nothing to warn about.
TEST_F(ValueWarningTest, AnEnumeratorNameShadowedByAnEarlierOne) {
    // Needs its own class, since the order of adding is what is tested: each short name stands
    // before the longer name that begins with it.
    EnumClass rank("Rank", 4);
    rank.addEnumerator("Cadet", 0);
    rank.addEnumerator("CadetSenior", 1);
    rank.addEnumerator("Chief", 2);
    rank.addEnumerator("ChiefOfStaff", 2);
    // 'cadetsenior' meets Cadet first and is written as 0 although CadetSenior is 1, so the
    // warning names both. 'CadetSeniors' is no whole name and gets the ordinary message about
    // first letters. 'ChiefOfStaff' is taken as Chief, but both are 2, so the bytes are right and
    // nothing is said. Letter case plays no part in the match.
    const struct {
        const char* text;
        const char* bytes;
        const char* warning;
    } cases[] = {
        {"cadetsenior", "00 00 00 00",
         "'cadetsenior' is taken as 'Cadet' (0), the earlier enumerator of Rank that it begins with, "
         "not as 'CadetSenior' (1)"},
        {"CadetSeniors", "00 00 00 00",
         "'CadetSeniors' is not an enumerator of Rank, taken as 'Cadet', the enumerator it begins with"},
        {"ChiefOfStaff", "02 00 00 00", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingReporter reporter;
        const ParseOutcome outcome = parseReporting(rank, c.text, reporter);
        ASSERT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.bytes, hexBytes(c.bytes));
        // Skips the indexing below, which would read from an empty list.
        if (!c.warning) {
            EXPECT_TRUE(reporter.warnings.empty()) << reporter.warnings.front();
            continue;
        }
        ASSERT_EQ(reporter.warnings.size(), 1u);
        EXPECT_EQ(reporter.warnings[0], c.warning);
    }
}

// The same kinds of value as in the table of accepted changes, now with a listener that says no to
// each warning.
TEST_F(ValueWarningTest, RefusedWarningsFailTheValueAndWriteNothing) {
    // Only the class and the text of these rows are used; the loop does not compare the last two
    // columns.
    const WarningCase cases[] = {
        {"ushort", "70000", "", ""},    {"uint", "0x100000000", "", ""}, {"int", "/", "", ""},
        {"float", "1.5.5", "", ""},     {"float", "3.4e39", "", ""},     {"Team", "Enemyish", "", ""},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.text);
        RecordingReporter reporter;
        // Has to be set before the parse, because the class acts on the answer while it reads the
        // value.
        reporter.strict = true;
        const ParseOutcome outcome = parseReporting(byName(c.cls), c.text, reporter);
        EXPECT_FALSE(outcome.ok);
        // parseWith collects the stream's bytes even after a failed parse, so an empty result
        // shows that the class asks the listener before it writes.
        EXPECT_TRUE(outcome.bytes.empty());
        // The class stops at the first warning that is turned down and does not go on to another.
        EXPECT_EQ(reporter.warnings.size(), 1u);
    }
}

// 70000 is known from the table to cause a warning in ushort. With a listener that wants none, the
// value is still accepted and changed, but warn is not called.
TEST_F(ValueWarningTest, UnwantedWarningsAreNotBuilt) {
    RecordingReporter reporter;
    reporter.wanted = false;
    const ParseOutcome outcome = parseReporting(ushortClass, "70000", reporter);
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(reporter.warnings.empty());
}

// Each refused value gives exactly one reason, with a hint where the text suggests what was meant.
TEST_F(ValueWarningTest, RefusalsSayWhy) {
    // Too many hexadecimal digits are refused here for sbyte, where 0x100 has three and two fit,
    // while uint, ushort and int only warn about theirs. '0X1F' fails at the X, as the zero before
    // it is read as a complete digit. In LPData a wrong character takes precedence over the count:
    // '0a:0b' has five characters but the colon is reported, and only '0a0', all digits, is called
    // odd. 'Enmy' is near enough to Enemy for a suggestion; 'Neutral' gets the list of names
    // instead.
    const struct {
        const char* cls;
        const char* text;
        const char* reason;
    } cases[] = {
        {"int", "12abc", "'12abc' is not a valid int: 'a' after the digits"},
        {"int", "1.5", "'1.5' is not a valid int: whole numbers only, it has a '.'"},
        {"int", "+5", "'+5' is not a valid int: it does not begin with a digit"},
        {"int", "0xg", "'0xg' is not a valid int: 'g' is not a hexadecimal digit"},
        {"uint", "0X1F", "'0X1F' is not a valid uint: 'X' after the digits (hexadecimal digits follow a "
                         "lower-case 0x or a $, as in 0x1F or $1F)"},
        {"int", "\"5\"", "'\"5\"' is not a valid int: it does not begin with a digit (numbers are written "
                       "without quotes)"},
        {"short", "-0x10", "'-0x10' is not a valid short: a hexadecimal value of a signed class has no minus sign"},
        {"sbyte", "0x100", "'0x100' does not fit in sbyte (at most 2 hexadecimal digits)"},
        {"float", "", "expected a number for class 'float', found the end of the text"},
        {"float", "\"1.5\"", "expected a number for class 'float', found '\"' (numbers are written without quotes)"},
        {"double", "-inf", "expected a number for class 'double', found '-inf' (an infinity is written as a "
                           "number too large for the class, such as -1e999)"},
        {"float", "NaN", "expected a number for class 'float', found 'NaN' (a real value cannot be written as a "
                         "NaN; its bytes can, as a raw value such as <uint>0x7fc00000)"},
        {"float", "1e+3", "'1e+3' is not a valid float: '+' cannot stand in a number (an exponent is written "
                          "with a lower-case e and no '+', as in 1e3 or 1e-3)"},
        {"Team", "Enmy", "'Enmy' is not an enumerator of Team; did you mean 'Enemy'?"},
        // LPData: the first character that is no digit is named, whatever the count.
        {"LPData", "0a:0b", "'0a:0b' is not valid LPData: ':' is not a hexadecimal digit"},
        {"LPData", "0x0a0b", "'0x0a0b' is not valid LPData: 'x' is not a hexadecimal digit (LPData is written "
                             "without a prefix, as in 0a0b)"},
        {"LPData", "$0a0b", "'$0a0b' is not valid LPData: '$' is not a hexadecimal digit (LPData is written "
                            "without a prefix, as in 0a0b)"},
        {"LPData", "0a0", "'0a0' is not valid LPData: it needs two hexadecimal digits per byte, and has an odd "
                          "number of digits"},
        {"Team", "Neutral", "'Neutral' is not an enumerator of Team (Friend, Enemy)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.text);
        RecordingReporter reporter;
        // The temporary string made from the text ends with this statement; the checks below use
        // only the stored messages.
        EXPECT_FALSE(parseReporting(byName(c.cls), c.text, reporter).ok);
        // Fatal because the next line indexes the list; it also catches a class that fails
        // silently or gives two reasons for one value.
        ASSERT_EQ(reporter.refusals.size(), 1u);
        EXPECT_EQ(reporter.refusals[0], c.reason);
    }
}

}  // namespace
}  // namespace vst::test
