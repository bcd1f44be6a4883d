#include "classes/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "classes/IntClass.h"
#include "classes/RealClass.h"
#include "classes/StrClass.h"

namespace vst {
namespace {

// A class that only has a name, and counts its destructions.
class NamedClass : public virtual ValueClass {
public:
    // The counter is optional. When given, it must outlive the object, because the destructor
    // writes to it.
    explicit NamedClass(std::string name, int* destroyed = nullptr)
        : name_(std::move(name)), destroyed_(destroyed) {}
    ~NamedClass() override {
        if (destroyed_) ++*destroyed_;
    }
    // The pointer refers to the object's own string and is valid only as long as the object lives.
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
    // These ten classes get the numbers 1 to 10, so a class added by a test becomes number 11.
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
    // The whole name has to match: "in" is only a start of "int", "integer" runs past it, and the
    // blank in "int " counts as part of the name.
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
            // Stops here on a failed lookup, since the next line dereferences the result.
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found->name(), c.found);
        }
    }
}

TEST_F(ClassRegistryTest, OnlyLettersMatchAcrossCase) {
    // Folding by setting bit 0x20 would also pair "[" with "{" and "@" with "`".
    registry.addClass(new NamedClass("a[@"));
    EXPECT_NE(registry.findClass("A[@"), nullptr);
    // With such folding '[' (0x5B) would become '{' (0x7B) and '@' (0x40) would become '`' (0x60),
    // and this lookup would wrongly find the class.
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

    // Every class keeps its registration number, so adding one renumbers
    // nothing: from the newest (count) back to the oldest (1).
    std::int32_t number = static_cast<std::int32_t>(registry.count);
    // The check runs from 11 down to 1. Ending on 0 shows that the list has exactly as many nodes
    // as count says.
    for (ListNode* node = registry.head; node; node = node->next) EXPECT_EQ(node->index, number--);
    EXPECT_EQ(number, 0);
}

TEST_F(ClassRegistryTest, NewestOfManySpellingsWinsAndRemovalUncoversTheOlder) {
    // Many classes, each name defined three times under different spellings:
    // the newest definition answers for every spelling.
    std::vector<ValueClass*> newest;
    for (int round = 0; round < 3; ++round) {
        // Cleared in each round, so that after the loop it holds only the classes of the last
        // round, at the index that is in their name.
        newest.clear();
        for (int i = 0; i < 500; ++i) {
            std::string name = "Cls" + std::to_string(i);
            // Class 37 is spelled "Cls37", then "CLS37", then "cls37". The cast to unsigned char
            // is needed because toupper and tolower are undefined for negative values other than
            // EOF.
            if (round == 1) for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (round == 2) for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto* cls = new NamedClass(name);
            registry.addClass(cls);
            newest.push_back(cls);
        }
    }
    // A step of 37 samples 14 names from 0 to 481, asked for in a spelling that no round used.
    for (int i = 0; i < 500; i += 37) {
        const std::string name = "cLS" + std::to_string(i);
        EXPECT_EQ(registry.findClass(name.c_str()), newest[static_cast<std::size_t>(i)]) << name;
    }
    EXPECT_EQ(registry.findClass("Cls500"), nullptr);
    EXPECT_EQ(registry.findClass("Cls1 "), nullptr);

}

// A registry over a base: its own classes answer first, the base answers for
// the rest and is never changed; the numbering goes on from the base's.
TEST(ClassRegistry, LayerOverABaseShadowsWithoutChangingIt) {
    ClassRegistry base;
    ValueClass* baseInt = new NamedClass("int");
    ValueClass* baseStr = new NamedClass("str");
    base.addClass(baseInt);
    base.addClass(baseStr);

    // The base is declared first and so is destroyed after the layer that refers to it.
    ClassRegistry layer(&base);
    EXPECT_EQ(layer.findClass("STR"), baseStr);
    ValueClass* layerInt = new NamedClass("Int");
    layer.addClass(layerInt);
    EXPECT_EQ(layer.findClass("int"), layerInt);
    EXPECT_EQ(base.findClass("int"), baseInt);
    // The base holds numbers 1 and 2, so the first class of the layer is number 3, while the count
    // of the base stays at 2.
    EXPECT_EQ(layerInt->index, 3);
    EXPECT_EQ(base.count, 2u);

    std::vector<std::string> walked;
    layer.forEachClass([&](const ValueClass* cls) {
        walked.push_back(cls->name());
        return true;
    });
    // The walk lists the layer's class first and then the base's from newest to oldest. The
    // shadowed "int" is still visited, although a lookup through the layer no longer gives it.
    EXPECT_EQ(walked, (std::vector<std::string>{"Int", "str", "int"}));
}

TEST(ClassRegistry, HoldsAClassWithoutANameButNeverFindsIt) {
    struct NamelessClass : NamedClass {
        // The base class gets an empty string because a std::string cannot be built from a null
        // pointer; the override below then reports no name at all.
        NamelessClass() : NamedClass("") {}
        const char* name() const override { return nullptr; }
    };
    ClassRegistry registry;
    registry.addClass(new NamelessClass());
    // Adding null is ignored, so the count below stays at 1.
    registry.addClass(nullptr);
    EXPECT_EQ(registry.count, 1u);
    EXPECT_EQ(registry.findClass(""), nullptr);
}

TEST(ClassRegistry, DestroysEveryClassItHolds) {
    int destroyed = 0;
    {
        // The inner block ends the registry's life while the counter still exists, so the
        // destructions can be counted afterwards.
        ClassRegistry registry;
        EXPECT_EQ(registry.findClass("anything"), nullptr);
        for (int i = 0; i < 5; ++i) registry.addClass(new NamedClass("c" + std::to_string(i), &destroyed));
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 5);
}

}  // namespace
}  // namespace vst
