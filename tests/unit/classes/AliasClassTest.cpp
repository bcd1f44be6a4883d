#include "classes/AliasClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ValueTestSupport.h"
#include "classes/ClassRegistry.h"
#include "classes/IntClass.h"
#include "classes/StructClass.h"
#include "classes/ChunkParam.h"

namespace vst {
namespace {

using test::Bytes;

class AliasClassTest : public ::testing::Test {
protected:
    AliasClassTest() {
        add(new IntClass("int", 4, 1, 0));
        add(new IntClass("short", 2, 1, 0));
        add(new IntClass("uint", 4, 0, 0));
        add(new IntClass("byte", 1, 0, 0));
    }
    template <class T>
    T* add(T* valueClass) {
        registry.addClass(valueClass);
        return valueClass;
    }
    // What a module does for an alias chunk: find the target, register the
    // alias under its own name.
    AliasClass* alias(const char* name, const char* targetName) {
        ValueClass* target = registry.findClass(targetName);
        EXPECT_NE(target, nullptr) << targetName;
        return add(new AliasClass(name, target));
    }

    ClassRegistry registry;
};

TEST_F(AliasClassTest, BehavesLikeItsTarget) {
    AliasClass* dword = alias("dword", "uint");
    const test::ParseOutcome parsed = test::parseWith(*dword, " 4294967295/");
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.bytes, (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(parsed.stoppedOn, '/');
    EXPECT_FALSE(test::parseWith(*dword, "x").ok);

    const test::FormatOutcome viaAlias = test::formatWith(*dword, parsed.bytes);
    const test::FormatOutcome direct = test::formatWith(*registry.findClass("uint"), parsed.bytes);
    ASSERT_TRUE(viaAlias.ok);
    EXPECT_EQ(viaAlias.text, direct.text);
    EXPECT_EQ(viaAlias.advanced, 4u);

    EXPECT_STREQ(dword->name(), "dword");
    EXPECT_EQ(registry.findClass("DWORD"), dword);
}

// An alias may take the name of an existing class: definitions made after
// its registration get the alias, those made before keep the old class.
TEST_F(AliasClassTest, ShadowsAClassOnlyForLaterDefinitions) {
    ChunkParam before("p", registry.findClass("int"));
    AliasClass* intAlias = alias("int", "short");
    ChunkParam after("p", registry.findClass("INT"));

    EXPECT_EQ(after.valueClass, intAlias);
    EXPECT_EQ(test::parseWith(*before.valueClass, "5").bytes, (Bytes{0x05, 0, 0, 0}));
    EXPECT_EQ(test::parseWith(*after.valueClass, "5").bytes, (Bytes{0x05, 0}));
    EXPECT_STREQ(registry.findClass("short")->name(), "short");
}

// The alias binds to the class found when it was made; a class registered
// later under the target's name does not change it.
TEST_F(AliasClassTest, KeepsTheTargetItWasMadeWith) {
    AliasClass* dword = alias("dword", "uint");
    add(new IntClass("uint", 2, 0, 0));
    EXPECT_EQ(test::parseWith(*dword, "7").bytes, (Bytes{0x07, 0, 0, 0}));
    EXPECT_EQ(test::parseWith(*registry.findClass("uint"), "7").bytes, (Bytes{0x07, 0}));
}

TEST_F(AliasClassTest, AliasOfAnAliasHandsOnInTurn) {
    alias("octet", "byte");
    AliasClass* small = alias("small", "octet");
    EXPECT_EQ(small->target, registry.findClass("octet"));
    EXPECT_EQ(test::parseWith(*small, "200").bytes, Bytes{0xC8});
    EXPECT_EQ(test::formatWith(*small, {0xC8}).text, "200");

    // A long chain does not cost one nested call per alias.
    // (Kept outside the registry, whose insertion renumbers every class.)
    std::vector<std::unique_ptr<AliasClass>> chain;
    ValueClass* last = small;
    for (int i = 0; i < 100000; ++i) {
        chain.push_back(std::make_unique<AliasClass>("chain", last));
        last = chain.back().get();
    }
    EXPECT_EQ(test::parseWith(*last, "9").bytes, Bytes{0x09});
    EXPECT_EQ(test::formatWith(*last, {0x09}).text, "9");
}

TEST_F(AliasClassTest, AliasOfAStructure) {
    StructClass* xy = add(new StructClass("xy"));
    xy->addMember(new ChunkParam("x", registry.findClass("byte")));
    xy->addMember(new ChunkParam("y", registry.findClass("short")));
    AliasClass* point = alias("point", "xy");
    EXPECT_EQ(test::parseWith(*point, "{1,2}").bytes, (Bytes{0x01, 0x02, 0x00}));
    EXPECT_EQ(test::formatWith(*point, {0x01, 0x02, 0x00}).text, "{1,2}");
}

TEST(AliasClassWithoutTarget, Fails) {
    AliasClass none("none", nullptr);
    EXPECT_FALSE(test::parseWith(none, "1").ok);
    EXPECT_FALSE(test::formatWith(none, {0x01}).ok);
}

}  // namespace
}  // namespace vst
