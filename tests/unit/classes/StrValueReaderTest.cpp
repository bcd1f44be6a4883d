// A str value's characters read through the str class: bare and quoted
// values, doubled quotes, and values the class refuses.
#include <gtest/gtest.h>

#include "classes/StrValueReader.h"

namespace vst {
namespace {

// One reader over values one after the other: each gives its own
// characters, none of the one before, and a value the str class refuses
// gives none.
TEST(StrValueReaderTest, StrValuesReadAsTheCompilerReadsThem) {
    const struct {
        const char* written;
        const char* text;
    } cases[] = {
        {"Colour", "Colour"},
        {"\"two words\"", "two words"},
        {"\"say \"\"hi\"\"\"", "say \"hi\""},
        {"\"\"\"\"", "\""},
        {"a\"b", "a\"b"},  // bare: a quote inside is an ordinary character
        {"\"line\nbreak, /> kept\"", "line\nbreak, /> kept"},
        {"\"\"", ""},
        {"\"no closing quote", ""},
        {"x", "x"},
    };
    StrValueReader read;
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.written), c.text) << c.written;
        EXPECT_EQ(strValueText(c.written), c.text) << c.written;
    }
}

}  // namespace
}  // namespace vst
