// Suggestions for misspelt names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/NearestName.h"

namespace vst {
namespace {

TEST(NearestNameTest, EditDistanceWithinTheBound) {
    const struct {
        const char* a;
        const char* b;
        std::size_t bound;
        std::size_t distance;  // bound + 1: beyond it
    } cases[] = {
        {"PICKUP", "PICKUP", 2, 0},
        {"pickup", "PICKUP", 2, 0},   // ASCII case is ignored
        {"PIKCUP", "PICKUP", 2, 1},   // two neighbours swapped
        {"PICKP", "PICKUP", 2, 1},    // one left out
        {"PICKUPP", "PICKUP", 2, 1},  // one too many
        {"PACKUP", "PICKUP", 2, 1},   // one changed
        {"PAKCUP", "PICKUP", 2, 2},
        {"DROP", "PICKUP", 2, 3},     // beyond the bound
        {"A", "ABCDEF", 3, 4},        // lengths alone tell
        {"", "AB", 2, 2},
        {"ab", "", 1, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boundedEditDistance(c.a, c.b, c.bound), c.distance) << c.a << " / " << c.b;
}

TEST(NearestNameTest, SuggestsTheNearestNamesOnly) {
    const struct {
        const char* written;
        std::vector<const char*> known;
        const char* suggestion;
    } cases[] = {
        {"PIKCUP", {"CHUNK_SYNTAX", "PICKUP", "CPARAM"}, "'PICKUP'"},
        {"Nmae", {"Id", "Name"}, "'Name'"},
        {"CPARM", {"CPARAM", "CARRAY", "CPARAMS"}, "'CPARAM'"},
        // Ties keep the order met, and a shadowed name counts once.
        {"Bax", {"Box", "box", "Bag", "Bat", "Bay"}, "'Box', 'Bag' or 'Bat'"},
        // The name itself, or nothing near, is no suggestion.
        {"Team", {"team"}, ""},
        {"Zebra", {"CHUNK_SYNTAX", "CPARAM"}, ""},
        // Short names allow one edit only.
        {"ab", {"xy", "ac"}, "'ac'"},
        {"", {"A"}, ""},
    };
    for (const auto& c : cases) {
        NearestNames nearest(c.written);
        for (const char* name : c.known) nearest.consider(name);
        EXPECT_EQ(nearest.quotedList(), c.suggestion) << c.written;
    }
}

TEST(NearestNameTest, VeryLongNamesGetNoSuggestion) {
    const std::string name(NearestNames::kMaxLength + 1, 'a');
    NearestNames nearest(name);
    nearest.consider(name + "b");
    EXPECT_TRUE(nearest.names().empty());
}

TEST(NearestNameTest, LongNamesCostABandNotASquare) {
    // Names far apart in length are dismissed at once; equal lengths cost a
    // band of 2 * bound + 1 cells per character.
    const std::string a(100000, 'a');
    std::string b = a;
    b[50000] = 'b';
    EXPECT_EQ(boundedEditDistance(a, b, 3), 1u);
    EXPECT_EQ(boundedEditDistance(a, a + "xyzw", 3), 4u);
}

}  // namespace
}  // namespace vst
