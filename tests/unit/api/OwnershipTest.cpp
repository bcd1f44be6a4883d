// The host's ownership helpers: the counted reference, the stream factory and
// the owning type for finished blocks. Under the sanitisers a leak or a
// double free fails the run as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "objects/TestHost.h"
#include "vst_c/Stream.h"
#include "vst_c/Writes.h"

namespace vst {
namespace {

// A component that counts its references and never destroys itself, so an
// unbalanced Release shows as a negative count instead of freed memory.
class Counted final : public IUnknown {
public:
    HResult VST_COMCALL QueryInterface(const Guid& iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown) return kNoInterface;
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return kOk;
    }
    std::int32_t VST_COMCALL AddRef() override { return ++refs; }
    std::int32_t VST_COMCALL Release() override { return --refs; }
    std::int32_t refs = 0;
};

TEST(CountedReference, SharesCopiesAndGivesBackEveryReference) {
    Counted object;
    {
        Ref<Counted> a(&object);  // shares: one reference of its own
        EXPECT_EQ(object.refs, 1);
        Ref<Counted> b = a;  // copy: another
        EXPECT_EQ(object.refs, 2);
        Ref<Counted> c = std::move(b);  // move: the same one
        EXPECT_EQ(object.refs, 2);
        EXPECT_FALSE(b);
        Ref<Counted>& same = c;
        c = same;  // self-assignment keeps it
        EXPECT_EQ(object.refs, 2);
        c = nullptr;  // assignment gives the old one back
        EXPECT_EQ(object.refs, 1);
        Ref<IUnknown> base = a;  // to a base interface
        EXPECT_EQ(object.refs, 2);
        EXPECT_TRUE(base == a);
    }
    EXPECT_EQ(object.refs, 0);
}

TEST(CountedReference, ComparesWithNullLikeAPointer) {
    Counted object;
    const Ref<Counted> empty;
    const Ref<Counted> held(&object);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_TRUE(nullptr == empty);
    EXPECT_FALSE(empty != nullptr);
    EXPECT_FALSE(held == nullptr);
    EXPECT_TRUE(held != nullptr);
    EXPECT_TRUE(nullptr != held);
}

// Interface ids compare in constant expressions, as a host's QueryInterface
// tables may.
static_assert(IID_IUnknown == IID_IUnknown && IID_IUnknown != IID_IWriteStream, "ids compare");

TEST(CountedReference, AdoptAndDetachMoveTheCallersReference) {
    Counted object;
    object.AddRef();  // the creator's first reference
    {
        Ref<Counted> ref = Ref<Counted>::adopt(&object);
        EXPECT_EQ(object.refs, 1);
        Counted* raw = ref.detach();
        EXPECT_EQ(raw, &object);
        EXPECT_FALSE(ref);
        EXPECT_EQ(object.refs, 1);
        raw->Release();
    }
    EXPECT_EQ(object.refs, 0);
}

TEST(CountedReference, QueryGivesACountedInterfaceOrNothing) {
    Counted object;
    Ref<Counted> ref(&object);
    {
        Ref<IUnknown> unknown = ref.query<IUnknown>(IID_IUnknown);
        ASSERT_TRUE(unknown);
        EXPECT_EQ(object.refs, 2);
        EXPECT_FALSE(ref.query<IWriteStream>(IID_IWriteStream));
        EXPECT_EQ(object.refs, 2);
    }
    EXPECT_EQ(object.refs, 1);
    EXPECT_FALSE(Ref<Counted>().query<IUnknown>(IID_IUnknown));
}

TEST(WriteStreamFactory, TheLastReferenceDestroysTheStream) {
    // A stream holds a reference on every object it wrote and gives them back
    // only when it is destroyed: the balance shows the destruction.
    test::TestHost host;
    test::TestObject& box = host.make("Box");
    {
        Ref<IWriteStream> stream = createWriteStream(&host);
        ASSERT_TRUE(stream);
        Ref<IWriteStream> second = stream;
        stream->start(kRootChunkId);
        EXPECT_NE(stream->writeObject(&box), 0);
        EXPECT_EQ(box.refs, 1);
        stream.reset();
        EXPECT_EQ(box.refs, 1);  // `second` keeps the stream alive
        second->clearObjects();
        EXPECT_EQ(box.refs, 0);
        second->writeObject(&box);
        EXPECT_EQ(box.refs, 1);
    }
    EXPECT_EQ(box.refs, 0);
    EXPECT_EQ(host.ledger.overReleases, 0);
}

TEST(WriteStreamFactory, QueryInterfaceThroughTheReferenceCountsAsWell) {
    Ref<IWriteStream> stream = createWriteStream();
    Ref<IUnknown> unknown = stream.query<IUnknown>(IID_IUnknown);
    Ref<IWriteStream> again = unknown.query<IWriteStream>(IID_IWriteStream);
    EXPECT_EQ(static_cast<IUnknown*>(again.get()), unknown.get());
    EXPECT_EQ(again.get(), stream.get());
    // Four references now (stream, unknown, again, and this AddRef): giving
    // back the extra one leaves three.
    EXPECT_EQ(stream->AddRef(), 4);
    EXPECT_EQ(stream->Release(), 3);
}

std::vector<std::uint8_t> bytesOf(const std::uint8_t* data, std::uint32_t size) {
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
}

TEST(FinishedBlock, PayloadLeavesTheRootHeaderOut) {
    Ref<IWriteStream> stream = createWriteStream();
    stream->setFlags(0);
    stream->start(kRootChunkId);
    stream->beginChunk(0x1234);
    writeU8(*stream, 0xAB);
    stream->endChunk();
    ChunkBlock block = finishBlock(*stream);
    ASSERT_TRUE(block);
    const std::vector<std::uint8_t> whole = {0xFF, 0xFF, 0x0D, 0, 0, 0, 0x34, 0x12, 0x07, 0, 0, 0, 0xAB};
    EXPECT_EQ(bytesOf(block.data(), block.size()), whole);
    EXPECT_EQ(bytesOf(block.payload(), block.payloadSize()),
              std::vector<std::uint8_t>(whole.begin() + 6, whole.end()));
}

TEST(FinishedBlock, EmptyTreeGivesAnEmptyPayload) {
    Ref<IWriteStream> stream = createWriteStream();
    stream->start(kRootChunkId);
    ChunkBlock block = finishBlock(*stream);
    ASSERT_TRUE(block);
    EXPECT_EQ(block.size(), 6u);
    EXPECT_NE(block.payload(), nullptr);
    EXPECT_EQ(block.payloadSize(), 0u);
}

TEST(FinishedBlock, NothingHandedOutGivesAnEmptyBlock) {
    Ref<IWriteStream> stream = createWriteStream();
    EXPECT_FALSE(finishBlock(*stream));  // never started
    stream->start(kRootChunkId);
    stream->beginChunk(7);
    ChunkBlock open = finishBlock(*stream);  // a chunk still open
    EXPECT_FALSE(open);
    EXPECT_EQ(open.size(), 0u);
    EXPECT_EQ(open.payload(), nullptr);
    EXPECT_EQ(open.payloadSize(), 0u);
    EXPECT_FALSE(finishBlock(*stream));  // already finished
}

TEST(FinishedBlock, FinishSetsTheLengthToZeroWheneverItHandsOutNothing) {
    Ref<IWriteStream> stream = createWriteStream();
    std::uint32_t length = 0xDEADBEEFu;
    EXPECT_EQ(stream->finish(&length), nullptr);  // never started
    EXPECT_EQ(length, 0u);
    stream->start(kRootChunkId);
    stream->beginChunk(7);
    length = 0xDEADBEEFu;
    EXPECT_EQ(stream->finish(&length), nullptr);  // a chunk still open
    EXPECT_EQ(length, 0u);
    stream->start(kRootChunkId);
    ChunkBlock done = finishBlock(*stream);
    ASSERT_TRUE(done);
    length = 0xDEADBEEFu;
    EXPECT_EQ(stream->finish(&length), nullptr);  // already finished
    EXPECT_EQ(length, 0u);
}

TEST(FinishedBlock, MovesAndReleasesWithoutFreeingTwice) {
    Ref<IWriteStream> stream = createWriteStream();
    stream->start(kRootChunkId);
    ChunkBlock first = finishBlock(*stream);
    const std::uint8_t* bytes = first.data();
    ChunkBlock second = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(second.data(), bytes);
    stream->start(kRootChunkId);
    ChunkBlock third = finishBlock(*stream);
    third = std::move(second);  // frees the third block, takes the first
    EXPECT_EQ(third.data(), bytes);
    std::uint8_t* raw = third.release();
    EXPECT_FALSE(third);
    EXPECT_EQ(raw, bytes);
    freeBlock(raw);
    freeBlock(nullptr);
}

// A finish with a chunk still open discards the tree and posts a message to
// the owner's log; the posted link and record are then the host's, freed
// with freeBlock (under the sanitisers, a leak or a wrong free fails).
TEST(FinishedBlock, AnOpenChunkDiscardsTheTreeAndPostsAMessageTheHostFrees) {
    struct LogOwner final : IStreamOwner, IMessageServices {
        IObjectServices* objectServices() override { return nullptr; }
        IMessageServices* messageServices() override { return this; }
        MessageLog* messageLog(std::int32_t category) override {
            return category == kStreamMessageCategory ? &log : nullptr;
        }
        MessageList list{kStreamMessageListKey, nullptr, nullptr};
        MessageLog log{{}, &list};
    } owner;

    Ref<IWriteStream> stream = createWriteStream(&owner);
    stream->start(kRootChunkId);
    stream->beginChunk(7);
    EXPECT_FALSE(finishBlock(*stream));
    stream->endChunk();
    EXPECT_FALSE(finishBlock(*stream)) << "the tree went with the failed finish";

    int posted = 0;
    for (MessageLink* link = owner.list.first; link;) {
        MessageLink* next = link->next;
        ++posted;
        EXPECT_STREQ(link->record->text, "TBWriteStream.finish - chunk not finished");
        EXPECT_EQ(link->record->object, nullptr);
        freeBlock(link->record);
        freeBlock(link);
        link = next;
    }
    EXPECT_EQ(posted, 1);
}

}  // namespace
}  // namespace vst
