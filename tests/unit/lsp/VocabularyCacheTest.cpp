// The vocabulary cache: a module chain is loaded once and shared; a module
// whose file changed, or a file it includes, is loaded again (and what lies
// over it), or when a module it includes and that was found nowhere
// appears; one found nowhere ends the chain; clear() forgets every module.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TempDirectory.h"
#include "lsp/VocabularyCache.h"
#include "vst_c/Compiler.h"

namespace vst::lsp {
namespace {

std::vector<std::uint8_t> moduleBytes(const std::string& text, const std::vector<std::string>& searchDirs = {}) {
    CompileSettings settings;
    settings.searchDirs = searchDirs;
    const CompileResult result = compile(text, settings);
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

    auto first = cache.chain({"a.cvsb", "b.cvsb"}, source, {});
    ASSERT_TRUE(first);
    EXPECT_TRUE(defines(*first, "apple"));
    EXPECT_TRUE(defines(*first, "BERRY"));
    EXPECT_TRUE(defines(*first, "CHUNK_SYNTAX"));
    EXPECT_EQ(first->definitionOf("Apple").first->moduleName(), "a.cvsb");
    EXPECT_TRUE(first->definitionOf("CPARAM").first->modulePath().empty());
    EXPECT_EQ(cache.chain({"a.cvsb", "b.cvsb"}, source, {}), first) << "one chain, shared";
    auto prefix = cache.chain({"a.cvsb"}, source, {});
    EXPECT_EQ(first->base(), prefix.get()) << "the chain of the first module is the base of the longer one";
    std::vector<std::shared_ptr<const VocabularyNode>> after;
    EXPECT_EQ(cache.chain({"a.cvsb", "b.cvsb"}, source, {}, &after), first);
    EXPECT_EQ(after, (std::vector<std::shared_ptr<const VocabularyNode>>{prefix, first})) << "the chain after each";
    after.clear();

    // Another size (the time may stay within the file system's grain).
    dir.write("a.cvsb", moduleBytes("<CHUNK_SYNTAX Id=1 Name=Apricot/>"));
    const auto changed = cache.chain({"a.cvsb", "b.cvsb"}, source, {});
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, first);
    EXPECT_TRUE(defines(*changed, "Apricot"));
    EXPECT_FALSE(defines(*changed, "Apple"));
    EXPECT_TRUE(defines(*changed, "Berry")) << "the module over the changed one is loaded again over it";
    EXPECT_TRUE(defines(*first, "Apple")) << "an analysis holding the old chain still reads it";
    // Once no analysis holds it, the old chain is gone: the cache keeps no
    // layer made over a layer it replaced.
    const std::weak_ptr<const VocabularyNode> old = first;
    first.reset();
    prefix.reset();
    EXPECT_TRUE(old.expired());

    // A module found nowhere ends the chain where it stands.
    const auto cut = cache.chain({"a.cvsb", "missing.cvsb", "b.cvsb"}, source, {});
    EXPECT_EQ(cut.get(), changed->base());
    cache.chain({"a.cvsb", "missing.cvsb", "b.cvsb"}, source, {}, &after);
    EXPECT_EQ(after, (std::vector<std::shared_ptr<const VocabularyNode>>{cut, cut, cut}))
        << "the names from the one found nowhere on see the chain as it stands, none sees no vocabulary";

    cache.clear();
    EXPECT_NE(cache.chain({"a.cvsb", "b.cvsb"}, source, {}), changed);
}

TEST(VocabularyCacheTest, ReloadsALayerWhenAFileItIncludesChanges) {
    test::ScratchDir dir;
    // The bundled vocabulary names CINCLUDE.
    std::ifstream in(VST_PROJECT_DIR "/vocab/module.vst", std::ios::binary);
    const std::string bundled((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dir.write("module.cvsb", moduleBytes(bundled));
    dir.write("inc.cvsb", moduleBytes("<CHUNK_SYNTAX Id=3 Name=Cherry/>"));
    dir.write("top.cvsb", moduleBytes("<!loadsyntax file=module.cvsb/>\n<CINCLUDE File=inc.cvsb/>\n"
                                      "<CHUNK_SYNTAX Id=4 Name=Top/>\n",
                                      {dir.path()}));
    const std::string source = dir.file("doc.vst");
    VocabularyCache cache;
    const auto first = cache.chain({"top.cvsb"}, source, {});
    ASSERT_TRUE(first);
    EXPECT_TRUE(defines(*first, "Cherry"));
    EXPECT_TRUE(defines(*first, "Top"));
    EXPECT_EQ(cache.chain({"top.cvsb"}, source, {}), first) << "nothing changed: the same layer";

    // Only the included file changes (another size, a later time); no one
    // reports it.
    dir.write("inc.cvsb", moduleBytes("<CHUNK_SYNTAX Id=3 Name=Damson/>"));
    std::filesystem::last_write_time(dir.file("inc.cvsb"),
                                     std::filesystem::last_write_time(dir.file("top.cvsb")) + std::chrono::seconds(5));
    const auto changed = cache.chain({"top.cvsb"}, source, {});
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, first);
    EXPECT_TRUE(defines(*changed, "Damson"));
    EXPECT_FALSE(defines(*changed, "Cherry"));
    EXPECT_TRUE(defines(*changed, "Top"));

    // The included file goes: the layer holds what loads without it.
    std::filesystem::remove(dir.file("inc.cvsb"));
    const auto without = cache.chain({"top.cvsb"}, source, {});
    ASSERT_TRUE(without);
    EXPECT_FALSE(defines(*without, "Damson"));
    EXPECT_TRUE(defines(*without, "Top"));
    EXPECT_EQ(cache.chain({"top.cvsb"}, source, {}), without) << "nothing changed since";

    // It appears again where it was looked for: the layer is loaded with it.
    dir.write("inc.cvsb", moduleBytes("<CHUNK_SYNTAX Id=3 Name=Elder/>"));
    const auto back = cache.chain({"top.cvsb"}, source, {});
    ASSERT_TRUE(back);
    EXPECT_NE(back, without);
    EXPECT_TRUE(defines(*back, "Elder"));
    EXPECT_TRUE(defines(*back, "Top"));
}

}  // namespace
}  // namespace vst::lsp
