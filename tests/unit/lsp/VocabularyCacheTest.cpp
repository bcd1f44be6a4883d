// The vocabulary cache: a module chain is loaded once and shared; a module
// whose file changed is loaded again (and what lies over it), one found
// nowhere ends the chain; clear() forgets every module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDirectory.h"
#include "lsp/VocabularyCache.h"
#include "vst_c/Compiler.h"

namespace vst::lsp {
namespace {

std::vector<std::uint8_t> moduleBytes(const std::string& text) {
    const CompileResult result = compile(text);
    EXPECT_TRUE(result.ok()) << text;
    return std::vector<std::uint8_t>(result.data(), result.data() + result.size());
}

bool defines(const VocabularyNode& node, const char* name) { return node.definitionOf(name).second != nullptr; }

TEST(VocabularyCacheTest, SharesAChainAndReloadsAChangedModule) {
    test::ScratchDir dir;
    dir.write("a.cvsb", moduleBytes("<CHUNK_SYNTAX Id=1 Name=Apple/>"));
    dir.write("b.cvsb", moduleBytes("<CHUNK_SYNTAX Id=2 Name=Berry/>"));
    const std::string source = dir.file("doc.vst");
    VocabularyCache cache;

    const auto first = cache.chain({"a.cvsb", "b.cvsb"}, source, {});
    ASSERT_TRUE(first);
    EXPECT_TRUE(defines(*first, "apple"));
    EXPECT_TRUE(defines(*first, "BERRY"));
    EXPECT_TRUE(defines(*first, "CHUNK_SYNTAX"));
    EXPECT_EQ(first->definitionOf("Apple").first->moduleName(), "a.cvsb");
    EXPECT_TRUE(first->definitionOf("CPARAM").first->modulePath().empty());
    EXPECT_EQ(cache.chain({"a.cvsb", "b.cvsb"}, source, {}), first) << "one chain, shared";
    const auto prefix = cache.chain({"a.cvsb"}, source, {});
    EXPECT_EQ(first->base(), prefix.get()) << "the chain of the first module is the base of the longer one";

    // Another size (the time may stay within the file system's grain).
    dir.write("a.cvsb", moduleBytes("<CHUNK_SYNTAX Id=1 Name=Apricot/>"));
    const auto changed = cache.chain({"a.cvsb", "b.cvsb"}, source, {});
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, first);
    EXPECT_TRUE(defines(*changed, "Apricot"));
    EXPECT_FALSE(defines(*changed, "Apple"));
    EXPECT_TRUE(defines(*changed, "Berry")) << "the module over the changed one is loaded again over it";
    EXPECT_TRUE(defines(*first, "Apple")) << "an analysis holding the old chain still reads it";

    // A module found nowhere ends the chain where it stands.
    const auto cut = cache.chain({"a.cvsb", "missing.cvsb", "b.cvsb"}, source, {});
    EXPECT_EQ(cut.get(), changed->base());

    cache.clear();
    EXPECT_NE(cache.chain({"a.cvsb", "b.cvsb"}, source, {}), changed);
}

}  // namespace
}  // namespace vst::lsp
