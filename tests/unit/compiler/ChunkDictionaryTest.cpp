#include "vocabulary/ChunkDictionary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vocabulary/ChunkDef.h"
#include "compiler/CompilerContext.h"
#include "vocabulary/ParseResult.h"
#include "text/SourceCursor.h"

namespace vst {
namespace {

// Counts its destructions, so that the dictionary's ownership shows.
class CountedDef : public ChunkDef {
public:
    CountedDef(const char* name, std::uint16_t id, int& destroyed)
        : ChunkDef(name, id), destroyed_(destroyed) {}
    ~CountedDef() override { ++destroyed_; }

private:
    int& destroyed_;
};

ChunkDef* lookupText(const ChunkDictionary& dictionary, const char* name) {
    return dictionary.lookup(name, static_cast<std::uint32_t>(std::strlen(name)));
}

// The definitions in the order of the dictionary's walk.
std::vector<const ChunkDef*> walked(const ChunkDictionary& dictionary) {
    std::vector<const ChunkDef*> defs;
    dictionary.forEachDefinition([&](const ChunkDef& def) { defs.push_back(&def); });
    return defs;
}

class Dictionary : public ::testing::Test {
protected:
    void SetUp() override {
        chunkSyntax_ = new ChunkDef("CHUNK_SYNTAX", 0x3101);
        cparam_ = new ChunkDef("CPARAM", 0x3102);
        raw_ = new ChunkDef("!raw", 0);
        dictionary_.insert(chunkSyntax_);
        dictionary_.insert(cparam_);
        dictionary_.insert(raw_);
    }

    ChunkDictionary dictionary_;
    ChunkDef* chunkSyntax_ = nullptr;
    ChunkDef* cparam_ = nullptr;
    ChunkDef* raw_ = nullptr;
};

TEST_F(Dictionary, FindsWholeNamesIgnoringCase) {
    EXPECT_EQ(lookupText(dictionary_, "chunk_syntax"), chunkSyntax_);
    EXPECT_EQ(lookupText(dictionary_, "Chunk_Syntax"), chunkSyntax_);
    EXPECT_EQ(lookupText(dictionary_, "cParam"), cparam_);
    EXPECT_EQ(lookupText(dictionary_, "!RAW"), raw_);
}

TEST_F(Dictionary, NeitherAPrefixNorALongerNameMatches) {
    EXPECT_EQ(dictionary_.lookup("chunk_syntax", 5), nullptr);
    EXPECT_EQ(lookupText(dictionary_, "CHUNK_SYNTAXX"), nullptr);
    EXPECT_EQ(lookupText(dictionary_, "!ra"), nullptr);
}

TEST_F(Dictionary, ReadsTheNameInPlaceBoundedByTheLength) {
    // The name stands inside a larger text that is not terminated after it.
    const char text[] = {'<', 'C', 'P', 'A', 'R', 'A', 'M', ' ', 'x'};
    EXPECT_EQ(dictionary_.lookup(text + 1, 6), cparam_);
}

TEST_F(Dictionary, LengthZeroFindsNothingEvenForAnEmptyName) {
    dictionary_.insert(new ChunkDef("", 7));
    EXPECT_EQ(dictionary_.lookup("", 0), nullptr);
    EXPECT_EQ(dictionary_.lookup("CPARAM", 0), nullptr);
}

// The walk goes bucket by bucket in the order of the upper-cased first
// character, newest first in each.
TEST_F(Dictionary, BucketsAreKeyedByTheUpperCasedFirstCharacter) {
    EXPECT_EQ(walked(dictionary_), (std::vector<const ChunkDef*>{raw_, cparam_, chunkSyntax_}));
    auto* lower = new ChunkDef("cube", 9);
    auto* high = new ChunkDef("\xE9t\xE9", 10);  // bytes above 127 are their own bucket
    dictionary_.insert(lower);
    dictionary_.insert(high);
    EXPECT_EQ(walked(dictionary_), (std::vector<const ChunkDef*>{raw_, lower, cparam_, chunkSyntax_, high}));
    EXPECT_EQ(lookupText(dictionary_, "\xE9T\xE9"), high);
    // Only ASCII letters fold: 0xC9 and 0xE9 stay different characters.
    dictionary_.insert(new ChunkDef("c\xE9", 11));
    EXPECT_EQ(lookupText(dictionary_, "C\xC9"), nullptr);
    EXPECT_EQ(lookupText(dictionary_, "C\xE9")->id, 11);
}

TEST_F(Dictionary, ALaterDefinitionShadowsAnEarlierOneOfTheSameName) {
    auto* redefined = new ChunkDef("cparam", 0x4444);
    dictionary_.insert(redefined);
    EXPECT_EQ(lookupText(dictionary_, "CPARAM"), redefined);
    // The shadowed definition stays in the chain behind it.
    EXPECT_EQ(redefined->next, cparam_);
    EXPECT_EQ(lookupText(dictionary_, "CHUNK_SYNTAX"), chunkSyntax_);
}

// A dictionary over a base: its own definitions answer first, the base's
// for the rest, and the base is not changed; the walk takes each bucket's
// own chain before the base's.
TEST_F(Dictionary, LayerOverABaseShadowsWithoutChangingIt) {
    ChunkDictionary layer(&dictionary_);
    auto* redefined = new ChunkDef("cparam", 0x4444);
    layer.insert(redefined);
    EXPECT_EQ(lookupText(layer, "CPARAM"), redefined);
    EXPECT_EQ(layer.lookupAt("CPARAM "), redefined);
    EXPECT_EQ(lookupText(layer, "!raw"), raw_);
    EXPECT_EQ(layer.lookupAt("chunk_syntax>"), chunkSyntax_);
    EXPECT_EQ(lookupText(dictionary_, "CPARAM"), cparam_);
    EXPECT_EQ(walked(layer), (std::vector<const ChunkDef*>{raw_, redefined, cparam_, chunkSyntax_}));
    EXPECT_EQ(walked(dictionary_), (std::vector<const ChunkDef*>{raw_, cparam_, chunkSyntax_}));
}

// lookupAt finds, for the name token at a text, what scanning the token and
// calling lookup finds: whole names only, newest first, none for an empty
// token, every delimiter ending the token.
TEST_F(Dictionary, LookupAtAgreesWithLookupOfTheScannedToken) {
    dictionary_.insert(new ChunkDef("", 7));
    dictionary_.insert(new ChunkDef("a b", 8));  // a name no token can be
    auto* redefined = new ChunkDef("cparam", 0x4444);
    dictionary_.insert(redefined);
    const char* const texts[] = {"CPARAM Class=int", "cparam/>", "CPARAM>", "CPARAM=1", "CPARAM,",
                                 "CPARAM{", "CPARAM}", "CPARAM\t", "CPARAM\n", "CPARAM\r", "CPARAM",
                                 "CPARAMX", "CPARA", "chunk_syntax Id", "!raw <int>", "!ra", "",
                                 " CPARAM", "/", "a b", "\xE9t\xE9"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        SourceCursor cursor(text);
        const std::uint32_t length = cursor.scanName();
        EXPECT_EQ(dictionary_.lookupAt(text), dictionary_.lookup(text, length));
    }
    EXPECT_EQ(dictionary_.lookupAt("cParam "), redefined);
}

TEST(DictionaryOwnership, DestroysEveryDefinitionShadowedOnesIncluded) {
    int destroyed = 0;
    {
        ChunkDictionary dictionary;
        dictionary.insert(new CountedDef("A", 1, destroyed));
        dictionary.insert(new CountedDef("a", 2, destroyed));
        dictionary.insert(new CountedDef("B", 3, destroyed));
        dictionary.insert(new CountedDef("!x", 4, destroyed));
    }
    EXPECT_EQ(destroyed, 4);
}

TEST(DictionaryOwnership, ReleasesALongBucketChain) {
    int destroyed = 0;
    constexpr int kCount = 200000;
    {
        ChunkDictionary dictionary;
        for (int i = 0; i < kCount; ++i) dictionary.insert(new CountedDef("X", 1, destroyed));
    }
    EXPECT_EQ(destroyed, kCount);
}

TEST(ChunkDefinition, KeepsParametersInTheOrderTheyWereAdded) {
    ChunkDef def("MESH", 0x1234);
    EXPECT_EQ(def.firstParam(), nullptr);
    def.addParam(new ChunkParam("A", nullptr));
    def.addParam(new ChunkParam("B", nullptr));
    def.addParam(new ChunkParam("C", nullptr));
    std::string order;
    for (const ChunkParam* p = def.firstParam(); p; p = p->next.get()) order += p->name;
    EXPECT_EQ(order, "ABC");
}

TEST(ChunkDefinition, AppendingAChainKeepsItsTailForTheNextAppend) {
    ParamChain chain;
    auto* a = new ChunkParam("A", nullptr);
    a->next.reset(new ChunkParam("B", nullptr));
    chain.append(a);
    chain.append(new ChunkParam("C", nullptr));
    chain.append(nullptr);
    std::string order;
    for (const ChunkParam* p = chain.first(); p; p = p->next.get()) order += p->name;
    EXPECT_EQ(order, "ABC");
}

TEST(ChunkDefinition, ReleasesAMillionParametersWithoutDeepRecursion) {
    ChunkDef def("LONG", 1);
    for (int i = 0; i < 1000000; ++i) def.addParam(new ChunkParam("p", nullptr));
    // Destroyed at scope end: a recursive release would exhaust the stack.
}

TEST(ChunkDefinition, DefaultDirectiveHandlerReadsNothing) {
    ChunkDef def("!note", 0);
    const char* text = " rest";
    SourceCursor cursor(text);
    CompilerContext context;
    EXPECT_EQ(def.handleDirective(cursor, context), ChunkDone);
    EXPECT_EQ(cursor.pos, text);
}

}  // namespace
}  // namespace vst
