#include "classes/StrClass.h"

#include <gtest/gtest.h>

#include <string>

#include "ValueTestSupport.h"

namespace vst {
namespace {

using test::Bytes;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct ParseCase {
    const char* text;
    const char* value;  // the characters written before the NUL
    char stop = '\0';
};

// The text parses to its value and its NUL, and the cursor stops on `stop`.
void expectParses(const ParseCase& c) {
    SCOPED_TRACE(c.text);
    StrClass str;
    const test::ParseOutcome outcome = test::parseWith(str, c.text);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.bytes, bytesOf(std::string(c.value) + '\0'));
    EXPECT_EQ(outcome.stoppedOn, c.stop);
}

TEST(StrClassParse, UnquotedValuesRunToTheNextDelimiter) {
    const ParseCase cases[] = {
        {"Foo", "Foo"},
        {"a\"b", "a\"b"},  // a quote after the first character is ordinary
        {"Foo/>", "Foo", '/'},
        {"Foo>", "Foo", '>'},
        {"  \r\n\tname next", "name", ' '},
        {"a,b}", "a", ','},
        {"x=y", "x", '='},
        {"<!-:.>", "<!-:.", '>'},
        {"", ""},
        {"/>", "", '/'},
        {"   ", ""},
    };
    for (const ParseCase& c : cases) expectParses(c);
}

TEST(StrClassParse, QuotedValuesKeepEveryCharacter) {
    const ParseCase cases[] = {
        {"\"a b>c\nd\"", "a b>c\nd"},
        {"\"<CHUNK Id=1/>\"/>", "<CHUNK Id=1/>", '/'},
        {"\"C:\\dir\\\" next", "C:\\dir\\", ' '},  // backslashes escape nothing
        {"\"\"\"hi\"\"\"", "\"hi\""},
        {"\"\"\"\"", "\""},
        {"\"\"", ""},
        {"\"\",", "", ','},
        {"\"a\"\"\"\"b\"", "a\"\"b"},
        {" \t\"x\"}", "x", '}'},
    };
    for (const ParseCase& c : cases) expectParses(c);
}

TEST(StrClassParse, QuotedValueFailures) {
    const char* const texts[] = {
        "\"abc",        // no closing quote
        "\"",           // the opening quote alone
        "\"a\"\"",      // a doubled quote at the very end: still open
        "\"abc\"x",     // a letter directly after the closing quote
        "\"abc\"\"x",   // the doubled quote keeps the text open to the end
        "\"abc\"'",
    };
    StrClass str;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(test::parseWith(str, text).ok);
    }
}

TEST(StrClassParse, QuotedValueSpansLinesAndStopsAfterTheQuote) {
    StrClass str;
    const std::string text = "\"line 1\r\nline 2\n\"\n<NEXT/>";
    const test::ParseOutcome outcome = test::parseWith(str, text);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.bytes, bytesOf(std::string("line 1\r\nline 2\n") + '\0'));
    EXPECT_EQ(outcome.consumed, text.find("\n<"));
}

TEST(StrClassFormat, CopiesOneStringAndStepsOverItsNul) {
    StrClass str;
    EXPECT_STREQ(str.name(), "str");

    test::FormatOutcome outcome = test::formatWith(str, {0x61, 0x62, 0x00, 0x63});
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.text, "ab");
    EXPECT_EQ(outcome.advanced, 3u);

    outcome = test::formatWith(str, bytesOf(std::string("a much longer text") + '\0'));
    EXPECT_EQ(outcome.text, "\"a much longer text\"");  // blanks are quoted
    outcome = test::formatWith(str, {0x00, 0x41});
    EXPECT_EQ(outcome.text, "\"\"");  // the empty string reads back wherever it stands
    EXPECT_EQ(outcome.advanced, 1u);
}

// The text stays valid after the bytes it came from are gone.
TEST(StrClassFormat, TextIsOwnedByTheClass) {
    StrClass str;
    const char* text = nullptr;
    {
        Bytes bytes = bytesOf(std::string("kept") + '\0');
        const std::uint8_t* pos = bytes.data();
        ASSERT_TRUE(str.format(pos, text));
        bytes.assign(bytes.size(), 'z');
    }
    EXPECT_STREQ(text, "kept");
}

}  // namespace
}  // namespace vst
