// Compilations on many threads at once: each gives the bytes and messages it
// gives alone. CI also runs this under ThreadSanitizer, which reports any
// state that compilations share and change.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "CompileTestSupport.h"
#include "vst_c/Compiler.h"

namespace vst {
namespace {

using test::bytesOf;
using test::ScratchDir;

// Holds its own copies of what a compilation produced, so it can be compared after the
// CompileResult is gone. Equality covers success, bytes and the messages in their order.
struct Outcome {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> messages;
    bool operator==(const Outcome& other) const {
        return ok == other.ok && bytes == other.bytes && messages == other.messages;
    }
};

// Uses the same source name and settings on each call, so two outcomes for one text can differ
// only if the compiler behaved differently. Messages keep their place and text, not their severity
// or code.
Outcome compileOnce(const std::string& text) {
    CompileSettings settings;
    settings.sourceName = "s.vst";
    const CompileResult result = compile(text, settings);
    Outcome out;
    out.ok = result.ok();
    out.bytes = bytesOf(result);
    for (const CompileMessage& m : result.messages())
        out.messages.push_back(std::to_string(m.line) + ":" + std::to_string(m.column) + " " + m.text);
    return out;
}

// Sources of different kinds: definitions, a loaded module with nested
// chunks and every value class, and failures.
std::vector<std::string> sources(const std::string& moduleDir) {
    // The order matters: the test expects the first three texts to compile and the last three to
    // fail, and checks this by index.
    std::vector<std::string> out;
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "<CHUNK_SYNTAX Id=" + std::to_string(i) + " Name=\"N" + std::to_string(i) + "\">"
                "<CPARAM Class=int Name=V/></CHUNK_SYNTAX>\n";
    out.push_back(many);
    const std::string load = "<!loadsyntax file=\"" + moduleDir + "/all.cvsb\"/>\n";
    std::string nested = load;
    for (int i = 0; i < 50; ++i) nested += "<NODE I=" + std::to_string(i) + " R=1.5 D=-0.25 S=\"x y\" L=0a0b/>\n";
    for (int i = 0; i < 30; ++i) nested += "<GROUP N=g>";
    for (int i = 0; i < 30; ++i) nested += "</GROUP>";
    out.push_back(nested);
    out.push_back(load + "<NODE I=1 R=2 D=3 S=s L=00/>\n<!raw <int>5 <str>abc <ushort>$3101>\n");
    out.push_back(load + "<NODE I=1 R=oops D=3 S=s L=00/>\n");       // a refused value
    out.push_back("<CHUNK_SYNTAX Id=1 Name=A/>\n\n<NOPE/>\n");         // an unknown chunk
    out.push_back(load + "<GROUP N=a>\n  <NODE I=1 R=2 D=3 S=s L=00/>\n");  // left open
    return out;
}

TEST(ConcurrentCompile, ThreadsCompilingAtOnceGiveTheBytesEachGivesAlone) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    const CompileResult module = compile(
        "<CHUNK_SYNTAX Id=0x40 Name=NODE><CPARAM Class=int Name=I/><CPARAM Class=float Name=R/>"
        "<CPARAM Class=double Name=D/><CPARAM Class=str Name=S/><CPARAM Class=LPData Name=L/>"
        "</CHUNK_SYNTAX><CHUNK_SYNTAX Id=0x41 Name=GROUP><CPARAM Class=str Name=N/></CHUNK_SYNTAX>");
    ASSERT_TRUE(module);
    // The file has to exist before any text is compiled, since four of the six load it by this
    // name. Its chunk and parameter names must match those used in sources().
    dir.write("all.cvsb", bytesOf(module));

    const std::vector<std::string> texts = sources(dir.path());
    // The reference outcomes are made on one thread before the others start. After that both
    // vectors are only read, so the threads share them without a lock.
    std::vector<Outcome> alone;
    for (const std::string& text : texts) alone.push_back(compileOnce(text));
    ASSERT_TRUE(alone[0].ok && alone[1].ok && alone[2].ok);
    ASSERT_FALSE(alone[3].ok || alone[4].ok || alone[5].ok);

    constexpr int kThreads = 8;
    constexpr int kRounds = 25;
    std::atomic<int> mismatches{0};
    // Holds early threads back until all have been created, so that their compilations overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop goes on changing it; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int round = 0; round < kRounds; ++round) {
                // Each thread starts at a different offset: with six texts, thread 1 begins at
                // text 1, and thread 6 at text 0 like thread 0. Both different and equal texts can
                // therefore be compiled side by side.
                const std::size_t which = static_cast<std::size_t>(t + round) % texts.size();
                if (!(compileOnce(texts[which]) == alone[which])) ++mismatches;
            }
        });
    }
    go = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace vst
