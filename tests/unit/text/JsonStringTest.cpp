// The JSON string literals that the diagnostics for programs and the
// language server's written answers share: the escapes a JSON reader needs,
// and U+FFFD for each byte that begins no character, so that text read from
// any file stays one valid literal.
#include <gtest/gtest.h>

#include <string>

#include "text/JsonString.h"

namespace vst {
namespace {

TEST(JsonStringTest, EscapesWhatJsonNeedsAndReplacesWhatIsNoCharacter) {
    const struct {
        std::string text;
        std::string literal;
    } cases[] = {
        {"", "\"\""},
        {"q\"\\/", "\"q\\\"\\\\/\""},                                  // the slash needs no escape
        {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},                            // the short escapes
        {std::string("\x01\x1F\x7F\0", 4), "\"\\u0001\\u001f\\u007f\\u0000\""},  // the other controls, DEL, NUL
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82\""},  // characters as they are
        {"a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},                         // a byte that begins nothing
        {"\xC3", "\"\xEF\xBF\xBD\""},                                   // a sequence cut off
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                   // an overlong '/': each byte replaced
        {"\xED\xA0\x80" "x", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx\""},  // a surrogate
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonString(c.text), c.literal);
        std::string appended = "[";
        appendJsonString(appended, c.text);
        EXPECT_EQ(appended, "[" + c.literal) << "appends behind what stands";
    }
}

}  // namespace
}  // namespace vst
