#include "classes/TextBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vst {
namespace {

// A buffer of the given capacity that holds a text of the given length.
void prepare(TextBuffer& buffer, std::int32_t capacity, std::size_t length) {
    buffer.resize(capacity);
    buffer.assign(std::string(length, 'x').c_str());
    ASSERT_EQ(buffer.capacity, capacity);
}

TEST(TextBuffer, StartsEmptyWithRoomFor63Characters) {
    TextBuffer buffer;
    EXPECT_EQ(buffer.capacity, 63);
    EXPECT_STREQ(buffer.text, "");

    const std::string full(63, 'a');
    buffer.assign(full.c_str());
    EXPECT_EQ(buffer.capacity, 63);
    EXPECT_EQ(buffer.text, full);
}

TEST(TextBuffer, AssignGrowsToExactlyTheTextAndNeverShrinks) {
    TextBuffer buffer;
    const std::string hundred(100, 'h');
    buffer.assign(hundred.c_str());
    EXPECT_EQ(buffer.capacity, 100);
    EXPECT_EQ(buffer.text, hundred);

    buffer.assign("ab");
    EXPECT_EQ(buffer.capacity, 100);
    EXPECT_STREQ(buffer.text, "ab");
}

TEST(TextBuffer, AppendGrowsToTheTotalOrTwiceTheText) {
    struct Case {
        std::int32_t capacity;
        std::size_t present;
        std::size_t added;
        std::int32_t expectedCapacity;
    };
    const Case cases[] = {
        {100, 100, 10, 200},  // twice the text is larger than the total
        {63, 10, 150, 160},   // the total is larger than twice the text
        {63, 60, 3, 63},      // fits exactly: no growth
        {63, 60, 4, 120},
        {63, 0, 64, 64},
        {63, 10, 0, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "capacity " << c.capacity << ", text " << c.present
                                          << ", appended " << c.added);
        TextBuffer buffer;
        prepare(buffer, c.capacity, c.present);
        const std::string added(c.added, 'y');
        buffer.append(added.c_str());
        EXPECT_EQ(buffer.capacity, c.expectedCapacity);
        EXPECT_EQ(buffer.text, std::string(c.present, 'x') + added);
    }
}

TEST(TextBuffer, RepeatedShortAppendsDoubleTheBlock) {
    TextBuffer buffer;
    std::string expected;
    std::int32_t growths = 0;
    std::int32_t last = buffer.capacity;
    for (int i = 0; i < 1000; ++i) {
        buffer.append("abc");
        expected += "abc";
        if (buffer.capacity != last) {
            ++growths;
            EXPECT_EQ(buffer.capacity, 2 * (static_cast<std::int32_t>(expected.size()) - 3));
            last = buffer.capacity;
        }
    }
    EXPECT_EQ(buffer.text, expected);
    EXPECT_LE(growths, 6);  // 63 -> 126 -> ... -> 4032: logarithmic
}

TEST(TextBuffer, ResizeCutsOrKeepsTheText) {
    TextBuffer buffer;
    buffer.assign("abcdef");

    char* const block = buffer.text;
    buffer.resize(63);  // the same capacity: nothing happens
    EXPECT_EQ(buffer.text, block);

    buffer.resize(200);
    EXPECT_EQ(buffer.capacity, 200);
    EXPECT_STREQ(buffer.text, "abcdef");

    buffer.resize(3);
    EXPECT_EQ(buffer.capacity, 3);
    EXPECT_STREQ(buffer.text, "abc");

    buffer.resize(0);
    EXPECT_EQ(buffer.capacity, 0);
    EXPECT_STREQ(buffer.text, "");
    buffer.append("grows again");
    EXPECT_STREQ(buffer.text, "grows again");
}

// Appending or assigning a piece of the buffer's own text must not read the
// block that growth has just freed.
TEST(TextBuffer, OwnTextMayBeAppendedAndAssigned) {
    TextBuffer buffer;
    const std::string start(40, 'q');
    buffer.assign(start.c_str());
    buffer.append(buffer.text);  // 80 characters: grows while copying its own text
    EXPECT_EQ(buffer.capacity, 80);
    EXPECT_EQ(buffer.text, start + start);

    buffer.assign("hello world");
    buffer.assign(buffer.text + 2);  // overlaps the text it replaces
    EXPECT_STREQ(buffer.text, "llo world");
}

}  // namespace
}  // namespace vst
