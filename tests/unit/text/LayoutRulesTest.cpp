// The layout rules that the formatter and the decompiler share: the width
// of a text's widest line in columns, counted eight bytes at a time where
// no line end or UTF-8 sequence stands, must equal the count character by
// character wherever such a byte falls.
#include <gtest/gtest.h>

#include <string>

#include "text/LayoutRules.h"

namespace vst {
namespace {

TEST(LayoutRules, WidestLineCountsColumnsWhereverLineEndsAndUtf8Stand) {
    const std::string inserts[] = {"\n", "\xc3\xa9", "\xe2\x82\xac", "\n\n"};
    for (std::size_t length = 0; length <= 24; ++length) {
        const std::string plain(length, 'x');
        std::uint32_t widest = 0;
        layout::advance(0, widest, plain);
        EXPECT_EQ(layout::widestLine(plain), widest) << length;
        for (const std::string& insert : inserts) {
            for (std::size_t at = 0; at <= length; ++at) {
                std::string text = plain;
                text.insert(at, insert);
                std::uint32_t expected = 0;
                layout::advance(0, expected, text);
                EXPECT_EQ(layout::widestLine(text), expected) << length << " at " << at;
            }
        }
    }
    EXPECT_EQ(layout::widestLine("ab\xc3\xa9\ncdefgh"), 6u);
    EXPECT_EQ(layout::widestLine(std::string(30, 'y') + "\n" + std::string(9, 'z')), 30u);
}

}  // namespace
}  // namespace vst
