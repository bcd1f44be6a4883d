#include "classes/ClassRegistry.h"

#include <gtest/gtest.h>

#include <string>

#include "classes/IntClass.h"
#include "classes/RealClass.h"
#include "classes/StrClass.h"

namespace vst {
namespace {

// A class that only has a name, and counts its destructions.
class NamedClass : public virtual ValueClass {
public:
    explicit NamedClass(std::string name, int* destroyed = nullptr)
        : name_(std::move(name)), destroyed_(destroyed) {}
    ~NamedClass() override {
        if (destroyed_) ++*destroyed_;
    }
    const char* name() const override { return name_.c_str(); }
    int parse(SourceCursor&, IWriteStream&) override { return 0; }
    int format(const std::uint8_t*&, const char*&) override { return 0; }

private:
    std::string name_;
    int* destroyed_;
};

// The classes a compilation starts with, registered in their usual order.
class ClassRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.addClass(new StrClass());
        registry.addClass(new IntClass("int", 4, 1, 0));
        registry.addClass(new IntClass("short", 2, 1, 0));
        registry.addClass(new IntClass("uint", 4, 0, 0));
        registry.addClass(new IntClass("ushort", 2, 0, 0));
        registry.addClass(new IntClass("byte", 1, 0, 0));
        registry.addClass(new IntClass("sbyte", 1, 1, 0));
        registry.addClass(new RealClass(0));
        registry.addClass(new RealClass(1));
        registry.addClass(new NamedClass("LPData"));
    }

    ClassRegistry registry;
};

TEST_F(ClassRegistryTest, FindsWholeNamesIgnoringAsciiCase) {
    struct Case {
        const char* asked;
        const char* found;  // none when nullptr
    };
    const Case cases[] = {
        {"STR", "str"},       {"Int", "int"},   {"lpdata", "LPData"}, {"DOUBLE", "double"},
        {"sByte", "sbyte"},   {"in", nullptr},  {"integer", nullptr}, {"", nullptr},
        {"int ", nullptr},    {"floats", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        ValueClass* found = registry.findClass(c.asked);
        if (!c.found) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found->name(), c.found);
        }
    }
}

TEST_F(ClassRegistryTest, OnlyLettersMatchAcrossCase) {
    // Folding by setting bit 0x20 would also pair "[" with "{" and "@" with "`".
    registry.addClass(new NamedClass("a[@"));
    EXPECT_NE(registry.findClass("A[@"), nullptr);
    EXPECT_EQ(registry.findClass("a{`"), nullptr);
    EXPECT_EQ(registry.findClass(nullptr), nullptr);
}

TEST_F(ClassRegistryTest, NewestClassComesFirstAndShadowsOlderOnes) {
    ValueClass* builtIn = registry.findClass("int");
    ASSERT_NE(builtIn, nullptr);
    const std::uint32_t before = registry.count;

    auto* moduleInt = new NamedClass("INT");
    registry.addClass(moduleInt);

    EXPECT_EQ(registry.count, before + 1);
    EXPECT_EQ(registry.head, moduleInt);
    EXPECT_EQ(registry.findClass("int"), moduleInt);
    EXPECT_STREQ(builtIn->name(), "int");  // an earlier lookup keeps its class

    // Every class keeps its position number, from the newest (1) backwards.
    std::int32_t position = 1;
    for (ListNode* node = registry.head; node; node = node->next) EXPECT_EQ(node->index, position++);
    EXPECT_EQ(registry.tail, registry.findClass("str"));
}

TEST(ClassRegistry, DestroysEveryClassItHolds) {
    int destroyed = 0;
    {
        ClassRegistry registry;
        EXPECT_EQ(registry.findClass("anything"), nullptr);
        for (int i = 0; i < 5; ++i) registry.addClass(new NamedClass("c" + std::to_string(i), &destroyed));
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 5);
}

}  // namespace
}  // namespace vst
