// Matching a name against the token that stands in a text: case, the
// token's end, and names that hold delimiters (which no token can match).
#include <gtest/gtest.h>

#include <string>

#include "text/SourceCursor.h"

namespace vst {
namespace {

TEST(NameStandsAtTest, TheTokenMustBeTheWholeName) {
    struct Case {
        const char* name;
        const char* text;
        bool stands;
    };
    const Case cases[] = {
        {"Name", "Name=x", true},
        {"Name", "nAME =x", true},
        {"Name", "Name", true},          // the text's end ends the token
        {"Name", "Names=x", false},      // a longer token
        {"Name", "Nam", false},          // the text ends inside the name
        {"Name", "Nam=x", false},        // a delimiter inside the name's length
        {"Name", "Nam\xC3\xA9=", false},
        {"A_b-1", "a_B-1/>", true},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9>", true},  // bytes beyond ASCII compare as they are
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\xA9>", false},
        // A name with a delimiter in it never stands in a text: the token
        // ends at that delimiter.
        {"display name", "display name=x", false},
        {"a,b", "a,b ", false},
        {"x=", "x==", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.text);
        EXPECT_EQ(nameStandsAt(c.name, c.text), c.stands);
    }
}

}  // namespace
}  // namespace vst
