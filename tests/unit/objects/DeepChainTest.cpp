// Long chains of host objects, each first met through the one before it, so
// that every object's chunk is nested in its predecessor's: writing them must
// not depend on the depth of the native stack, and the nesting, the ids and
// the references must come out as for a short chain.
//
// The chains are written on a thread with a small stack, which a writer that
// used native stack for every level would overflow within a few hundred
// levels. VST_CHAIN_LENGTH sets the length of the longest chain (for
// instance 1000000 to time it); writing costs time linear in the length.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "objects/TBWriteStream.h"
#include "objects/HostObject.h"
#include "objects/TestHost.h"
#include "platform/Platform.h"

namespace vst::test {
namespace {

// How object k refers to object k + 1.
enum class Link { Parameter, RecordParameter, RecordC, Child };

void link(TestObject& object, Link how, IHostObject* next) {
    switch (how) {
        case Link::Parameter: object.reference("Next", next); break;
        case Link::RecordParameter: object.record("Next", makeRecord(7, next)); break;
        case Link::RecordC: object.recordC(makeRecord(7, next)); break;
        case Link::Child: object.addChild(next); break;
    }
}

// The chunk that carries object k's reference to the next object's id.
Bytes referenceChunk(Link how, std::int32_t nextId) {
    switch (how) {
        case Link::Parameter: return paramChunk(1, 4, i32(nextId));
        case Link::RecordParameter: return paramChunk(1, 88, join({recordPayload(7), i32(nextId)}));
        case Link::RecordC: return chunk(9, {recordPayload(7), i32(nextId)});
        case Link::Child: return childChunk(nextId);
    }
    return {};
}

// How object k of a chain refers to object k + 1.
using LinkOf = Link (*)(std::size_t k);

// The bytes of a chain of `count` objects with ids from 10, the last one
// referring to none. Every object's chunk holds its class name and id, then
// the next object's chunk, then its reference chunk; so the stream is all
// opening parts, innermost last, followed by all reference chunks, innermost
// first. Built front to back, in linear time.
Bytes chainBytes(std::size_t count, LinkOf linkOf) {
    const std::size_t openSize = 6 + 2 + 4;  // header, "C" and its NUL, id
    std::vector<std::size_t> chunkSize(count + 1, 0);  // of object k's chunk
    for (std::size_t k = count; k-- > 0;)
        chunkSize[k] = chunkSize[k + 1] + openSize + referenceChunk(linkOf(k), 0).size();
    Bytes out;
    out.reserve(chunkSize[0]);
    auto add = [&out](const Bytes& part) { out.insert(out.end(), part.begin(), part.end()); };
    for (std::size_t k = 0; k < count; ++k)
        add(join({{2, 0}, i32(static_cast<std::int32_t>(chunkSize[k])), str("C"),
                  i32(static_cast<std::int32_t>(10 + k))}));
    for (std::size_t k = count; k-- > 0;)
        add(referenceChunk(linkOf(k), k + 1 < count ? static_cast<std::int32_t>(11 + k) : 0));
    return out;
}

// The first position where two byte strings differ, or their common length.
std::size_t firstMismatch(const Bytes& a, const Bytes& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return at;
}

// Writes a chain from its first object through a stream of its host and
// checks every byte, the ids and the references.
void writeChain(const char* label, std::size_t count, LinkOf linkOf) {
    SCOPED_TRACE(label);
    TestHost host;
    std::vector<TestObject*> chain;
    chain.reserve(count);
    for (std::size_t k = 0; k < count; ++k) chain.push_back(&host.make("C"));
    for (std::size_t k = 0; k < count; ++k)
        link(*chain[k], linkOf(k), k + 1 < count ? chain[k + 1] : nullptr);

    auto* stream = new TBWriteStream(&host);
    stream->AddRef();
    stream->start(0xFFFF);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(stream->writeObject(chain[0]), 10);
    std::uint32_t length = 0;
    std::uint8_t* block = stream->finish(&length);
    const auto end = std::chrono::steady_clock::now();
    std::printf("[ chain    ] %zu objects linked through %s: %lld ms\n", count, label,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(end - begin).count()));
    ASSERT_NE(block, nullptr);
    const Bytes written(block + 6, block + length);
    platform::fixedFree(block);

    const Bytes expected = chainBytes(count, linkOf);
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_EQ(firstMismatch(written, expected), expected.size());
    EXPECT_EQ(stream->objects.count, count);
    EXPECT_EQ(host.bound.size(), count);
    std::size_t heldOnce = 0;
    for (const TestObject* object : chain) heldOnce += object->refs == 1 ? 1 : 0;
    EXPECT_EQ(heldOnce, count);  // by the objects list; child references given back
    stream->Release();
    EXPECT_TRUE(host.balanced());
}

// Runs `body` on a thread with a stack of `bytes`, and waits for it.
void onStackOf(std::size_t bytes, const std::function<void()>& body) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    auto trampoline = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    pthread_t thread;
    const int created = pthread_create(&thread, &attributes, trampoline,
                                       const_cast<std::function<void()>*>(&body));
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(created, 0);
    pthread_join(thread, nullptr);
}

// Room for the writer's own calls, the host's and the test's, but not for
// one native frame per nested object.
constexpr std::size_t kSmallStack = 256 * 1024;
// Each longer than the default native stack held when nesting was recursive.
constexpr std::size_t kKindChain = 5000;
constexpr std::size_t kMixedChain = 100000;

std::size_t mixedChainLength() {
    const char* text = std::getenv("VST_CHAIN_LENGTH");
    const unsigned long length = text ? std::strtoul(text, nullptr, 10) : 0;
    return length > 0 ? length : kMixedChain;
}

TEST(DeepChainTest, ChainThroughOneKindOfReference) {
    onStackOf(kSmallStack, [] {
        writeChain("type-13 parameters", kKindChain, [](std::size_t) { return Link::Parameter; });
        writeChain("type-22 record parameters", kKindChain,
                   [](std::size_t) { return Link::RecordParameter; });
        writeChain("recordC", kKindChain, [](std::size_t) { return Link::RecordC; });
        writeChain("first children", kKindChain, [](std::size_t) { return Link::Child; });
    });
}

TEST(DeepChainTest, ChainThroughEveryKindOfReferenceInTurn) {
    onStackOf(kSmallStack, [] {
        writeChain("each kind in turn", mixedChainLength(), [](std::size_t k) {
            constexpr Link kinds[] = {Link::Parameter, Link::RecordParameter, Link::RecordC,
                                      Link::Child};
            return kinds[k % 4];
        });
    });
}

}  // namespace
}  // namespace vst::test
