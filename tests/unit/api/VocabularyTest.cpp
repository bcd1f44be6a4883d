// The host's vocabulary: modules loaded once, from files, memory or a
// callback, any number of compilations against it, a text's own loads kept
// out of it, and compilations against one vocabulary on many threads (CI
// runs the ConcurrentCompile tests under ThreadSanitizer).
#include "vst_c/Vocabulary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "CompileTestSupport.h"
#include "vst_c/vst_c.h"

namespace vst {
namespace {

using test::bytesOf;
using test::ScratchDir;

// Each message ends in a newline, so a whole list can be compared or searched as one string; an
// empty list gives an empty string.
std::string textsOf(const std::vector<CompileMessage>& messages) {
    std::string out;
    for (const CompileMessage& m : messages) out += m.text + "\n";
    return out;
}

// A vocabulary with the mesh module loaded from a file.
class VocabularyTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running. byte.cvsb is written but not loaded,
    // so a test's text can load it by itself and the vocabulary must still not know it.
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        dir.write("mesh.cvsb", test::meshModule());
        dir.write("byte.cvsb", test::byteModule());
        meshPath = dir.path() + "/mesh.cvsb";
        ASSERT_TRUE(vocabulary.loadModule(meshPath)) << textsOf(vocabulary.messages());
    }

    ScratchDir dir;
    std::string meshPath;
    Vocabulary vocabulary;
};

// These chunks need MESH to be known already: the text has no load line of its own, so it compiles
// only against a vocabulary or behind one.
const char* const kMeshText = "<MESH File=\"a.obj\" Count=3/>\n<MESH File=b Count=-1/>\n";

TEST_F(VocabularyTest, CompilesAsAFreshLoadOfTheSameModuleDoes) {
    // The load line stands only in this text, yet its bytes are compared with those of texts
    // without one, so loading must add nothing to the output.
    const CompileResult fresh = compile("<!loadsyntax file=\"" + meshPath + "\"/>\n" + kMeshText);
    ASSERT_TRUE(fresh);
    // Repeated so that anything one compilation left behind in the vocabulary would change the
    // bytes of the next.
    for (int i = 0; i < 3; ++i) {
        const CompileResult reused = compile(kMeshText, vocabulary);
        ASSERT_TRUE(reused) << textsOf(reused.messages());
        EXPECT_EQ(bytesOf(reused), bytesOf(fresh));
        // A result lists only files its own text loaded; the mesh file is reported by the
        // vocabulary instead.
        EXPECT_TRUE(reused.loadedFiles().empty());
    }
    EXPECT_EQ(vocabulary.loadedFiles(), std::vector<std::string>{meshPath});
}

TEST_F(VocabularyTest, ATextsOwnLoadStaysInThatCompilation) {
    // One text uses both sources: B from its own load and MESH from the vocabulary.
    const std::string loadsByte = "<!loadsyntax file=\"" + dir.path() + "/byte.cvsb\"/>\n<B V=1/>\n<MESH File=a Count=1/>\n";
    const CompileResult own = compile(loadsByte, vocabulary);
    ASSERT_TRUE(own) << textsOf(own.messages());
    EXPECT_EQ(own.loadedFiles(), std::vector<std::string>{dir.path() + "/byte.cvsb"});
    const CompileResult after = compile("<B V=1/>\n", vocabulary);
    EXPECT_FALSE(after);
    // rfind with position 0 can match only at the start, so the first message has to begin with
    // this text.
    EXPECT_EQ(textsOf(after.messages()).rfind("unknown chunk 'B'", 0), 0u) << textsOf(after.messages());
}

TEST_F(VocabularyTest, AFailedLoadLeavesTheVocabularyAsItWas) {
    EXPECT_FALSE(vocabulary.loadModule("no-such-module.cvsb"));
    EXPECT_NE(textsOf(vocabulary.messages()).find("cannot find syntax module 'no-such-module.cvsb'"),
              std::string::npos);
    // A module whose second definition names an unknown class: its first
    // definition must not stay behind either.
    const std::vector<std::uint8_t> broken = bytesOf(
        compile("<CHUNK_SYNTAX Id=1 Name=GOOD><CPARAM Class=int Name=V/></CHUNK_SYNTAX>"
                "<CHUNK_SYNTAX Id=2 Name=BAD><CPARAM Class=nothing Name=V/></CHUNK_SYNTAX>"));
    ASSERT_FALSE(broken.empty());
    EXPECT_FALSE(vocabulary.loadModule(broken.data(), broken.size(), "broken"));
    EXPECT_NE(textsOf(vocabulary.messages()).find("unknown class 'nothing'"), std::string::npos);
    // GOOD is valid and comes first, so it would be known here if definitions were added one by
    // one before the whole module had been accepted.
    EXPECT_FALSE(compile("<GOOD V=1/>", vocabulary));
    EXPECT_TRUE(compile(kMeshText, vocabulary));
    // A null pointer with a size of 4 must be refused, not read.
    EXPECT_FALSE(vocabulary.loadModule(nullptr, 4));
}

TEST_F(VocabularyTest, ModulesComeFromMemoryAndFromTheHostsCallback) {
    const std::vector<std::uint8_t> byteModule = test::byteModule();
    Vocabulary fromMemory;
    ASSERT_TRUE(fromMemory.loadModule(byteModule.data(), byteModule.size(), "byte"));
    EXPECT_TRUE(compile("<B V=7/>", fromMemory));

    // The callback gives the module and the one it includes by name; the
    // file system is never asked.
    VocabularySettings settings;
    std::vector<std::string> asked;
    // The callback captures asked by reference, so asked has to live as long as the callback can
    // be called.
    settings.findModule = [&](const std::string& name, std::string& bytes) {
        asked.push_back(name);
        // Every name but mesh.cvsb gets the including module: "top" yields the includer, whose
        // include then asks for "mesh.cvsb" and gets the mesh module.
        const std::vector<std::uint8_t> module = name == "mesh.cvsb" ? test::meshModule() : test::includingModule();
        bytes.assign(module.begin(), module.end());
        return true;
    };
    Vocabulary fromHost(settings);
    ASSERT_TRUE(fromHost.loadModule("top")) << textsOf(fromHost.messages());
    EXPECT_EQ(asked, (std::vector<std::string>{"top", "mesh.cvsb"}));
    EXPECT_TRUE(compile(kMeshText, fromHost));
}

// The fixture's address in the file name makes a clash with another file in the current directory
// unlikely.
TEST_F(VocabularyTest, TheCurrentDirectoryCanBeLeftOutOfTheSearch) {
    // A module under a relative name in the current directory.
    const std::string name = "vocabulary_test_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".cvsb";
    const std::vector<std::uint8_t> module = test::byteModule();
    std::FILE* file = std::fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(module.data(), 1, module.size(), file);
    // Closing flushes the buffered bytes; the loads below open the file by name and need it
    // complete.
    std::fclose(file);

    Vocabulary withCurrent;
    // From here on the checks are EXPECT, not ASSERT, so a failure still reaches the remove at the
    // end.
    EXPECT_TRUE(withCurrent.loadModule(name));
    VocabularySettings settings;
    settings.searchCurrentDirectory = false;
    Vocabulary without(settings);
    EXPECT_FALSE(without.loadModule(name));
    CompileSettings compileSettings;
    compileSettings.searchCurrentDirectory = false;
    EXPECT_FALSE(compile("<!loadsyntax file=" + name + "/>", compileSettings));
    // The same text succeeds with default settings, which pins the failure above on the setting
    // and not on the text.
    EXPECT_TRUE(compile("<!loadsyntax file=" + name + "/>"));
    std::remove(name.c_str());
}

// The C counterpart: a module from memory, a compilation against it, a
// failed load's message, and the arguments it refuses.
TEST(VocabularyC, LoadsOnceAndCompilesAgainstIt) {
    // A null list is accepted with a count of 0; the same call with a count of 2 is refused with
    // null further down.
    vst_vocabulary* vocabulary = vst_vocabulary_create(nullptr, 0, 1);
    ASSERT_NE(vocabulary, nullptr);
    const std::vector<std::uint8_t> module = test::meshModule();
    EXPECT_EQ(vst_vocabulary_load_bytes(vocabulary, module.data(), module.size(), "mesh"), 1);
    EXPECT_EQ(vst_vocabulary_load(vocabulary, "no-such-module.cvsb"), 0);
    // Message 0 is read next, so the test stops here if there is none.
    ASSERT_GE(vst_vocabulary_message_count(vocabulary), 1u);
    vst_message message;
    ASSERT_EQ(vst_vocabulary_message(vocabulary, 0, &message), 1);
    EXPECT_EQ(std::string(message.text), "cannot find syntax module 'no-such-module.cvsb'");

    const std::string text = kMeshText;
    vst_result* result = vst_compile_with_vocabulary(vocabulary, text.data(), text.size(), nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(vst_result_ok(result), 1);
    size_t size = 0;
    EXPECT_NE(vst_result_data(result, &size), nullptr);
    // The lambda builds a second vocabulary from the same bytes and is called on the spot; the
    // temporary lives until the comparison is done. Only the sizes are compared.
    EXPECT_EQ(size, bytesOf(compile(text, [&] {
                                Vocabulary v;
                                EXPECT_TRUE(v.loadModule(module.data(), module.size()));
                                return v;
                            }())).size());
    vst_result_free(result);

    // A null vocabulary gives a result marked as failed, not a null result, so it has to be freed
    // as well.
    vst_result* refused = vst_compile_with_vocabulary(nullptr, "x", 1, nullptr);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(vst_result_ok(refused), 0);
    vst_result_free(refused);
    EXPECT_EQ(vst_vocabulary_create(nullptr, 2, 1), nullptr);
    vst_vocabulary_free(vocabulary);
}

// Threads compile against one vocabulary at once, each text also loading a
// module of its own: every result is the one it gives alone, and the shared
// vocabulary never sees a text's module.
TEST_F(VocabularyTest, ConcurrentCompileAgainstOneVocabulary) {
    // The order matters to the asserts below: texts 0 and 1 compile, text 2 fails because it uses
    // B without loading it. If text 1's module leaked into the vocabulary, text 2 would start to
    // compile.
    const std::vector<std::string> texts = {
        kMeshText,
        "<!loadsyntax file=\"" + dir.path() + "/byte.cvsb\"/>\n<B V=2/>\n<MESH File=c Count=9/>\n",
        "<B V=2/>\n",
        "<MESH File=x Count=oops/>\n",
    };
    std::vector<std::vector<std::uint8_t>> alone;
    std::vector<std::string> aloneMessages;
    for (const std::string& text : texts) {
        const CompileResult result = compile(text, vocabulary);
        alone.push_back(bytesOf(result));
        aloneMessages.push_back(textsOf(result.messages()));
    }
    ASSERT_FALSE(alone[0].empty());
    ASSERT_FALSE(alone[1].empty());
    ASSERT_TRUE(alone[2].empty());

    // Threads only count differences; the one check is made after they have joined.
    std::atomic<int> mismatches{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is copied because the loop goes on changing it; the rest is captured by reference and
        // stays alive until the joins below.
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int round = 0; round < 25; ++round) {
                // Thread 3 in round 2 takes text (3 + 2) % 4 = 1. Over 25 rounds each thread
                // compiles each text at least six times.
                const std::size_t which = static_cast<std::size_t>(t + round) % texts.size();
                const CompileResult result = compile(texts[which], vocabulary);
                if (bytesOf(result) != alone[which] || textsOf(result.messages()) != aloneMessages[which])
                    ++mismatches;
            }
        });
    }
    // All threads spin until this store, so their compilations overlap instead of running one
    // after another as threads are created.
    go = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace vst
