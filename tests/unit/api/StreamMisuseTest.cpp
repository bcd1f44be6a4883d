// Misuse of the write stream, one row per kind of bad call: each is recorded
// as its fault (kind, call, depth) and never crashes, and what the valid
// calls around it write is byte for byte what they write without it. The
// sanitiser build runs the same table, so a bad call that reads or writes
// out of bounds fails there.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "objects/TestHost.h"
#include "vst_c/Stream.h"
#include "vst_c/StreamStatus.h"
#include "vst_c/Writes.h"

namespace vst {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Step = std::function<void(IWriteStream&, test::TestHost&)>;

// Where the bad call is made in the tree that writeTree writes.
enum class Where { InChunk, AtRoot, BeforeStart };

struct MisuseCase {
    const char* name;
    Step misuse;
    StreamFault fault;
    StreamCall call;
    std::uint32_t depth;
    Where where = Where::InChunk;
};

// A 16-byte buffer whose header claims 4,000 bytes.
const std::uint8_t kLyingChunk[16] = {0x20, 0x00, 0xA0, 0x0F, 0x00, 0x00};
const std::uint8_t kTinyChunk[6] = {0x20, 0x00, 0x03, 0x00, 0x00, 0x00};

const MisuseCase kCases[] = {
    {"writeData null with a count", [](IWriteStream& s, test::TestHost&) { s.writeData(nullptr, 5); },
     StreamFault::NullPointer, StreamCall::WriteData, 1},
    {"writeString null", [](IWriteStream& s, test::TestHost&) { s.writeString(nullptr); },
     StreamFault::NullPointer, StreamCall::WriteString, 1},
    {"embedChunk null", [](IWriteStream& s, test::TestHost&) { s.embedChunk(nullptr); },
     StreamFault::NullPointer, StreamCall::EmbedChunk, 1},
    {"embedChunk below a header",
     [](IWriteStream& s, test::TestHost&) { s.embedChunk(kTinyChunk); }, StreamFault::BadChunk,
     StreamCall::EmbedChunk, 1},
    {"sized embed claiming more than its buffer",
     [](IWriteStream& s, test::TestHost&) { embedChunk(s, kLyingChunk, sizeof kLyingChunk); },
     StreamFault::BadChunk, StreamCall::EmbedChunk, 1},
    {"sized embed of a buffer below a header",
     [](IWriteStream& s, test::TestHost&) { embedChunk(s, kLyingChunk, 3); }, StreamFault::BadChunk,
     StreamCall::EmbedChunk, 1},
    {"endChunk with no chunk open", [](IWriteStream& s, test::TestHost&) { s.endChunk(); },
     StreamFault::NoOpenChunk, StreamCall::EndChunk, 0, Where::AtRoot},
    {"writeObject null", [](IWriteStream& s, test::TestHost&) { (void)s.writeObject(nullptr); },
     StreamFault::NullPointer, StreamCall::WriteObject, 1},
    {"writeTopObject null", [](IWriteStream& s, test::TestHost&) { (void)s.writeTopObject(nullptr); },
     StreamFault::NullPointer, StreamCall::WriteTopObject, 1},
    {"writeParameters null", [](IWriteStream& s, test::TestHost&) { s.writeParameters(nullptr); },
     StreamFault::NullPointer, StreamCall::WriteParameters, 1},
    {"writeParameter null",
     [](IWriteStream& s, test::TestHost&) { s.writeParameter(nullptr, 1, nullptr); },
     StreamFault::NullPointer, StreamCall::WriteParameter, 1},
    {"beginChunk before start", [](IWriteStream& s, test::TestHost&) { s.beginChunk(3); },
     StreamFault::NotStarted, StreamCall::BeginChunk, 0, Where::BeforeStart},
    {"endChunk before start", [](IWriteStream& s, test::TestHost&) { s.endChunk(); },
     StreamFault::NotStarted, StreamCall::EndChunk, 0, Where::BeforeStart},
    {"writeInt before start", [](IWriteStream& s, test::TestHost&) { s.writeInt(7); },
     StreamFault::NotStarted, StreamCall::WriteInt, 0, Where::BeforeStart},
    {"writeData before start", [](IWriteStream& s, test::TestHost&) { s.writeData("ab", 2); },
     StreamFault::NotStarted, StreamCall::WriteData, 0, Where::BeforeStart},
    {"writeString before start", [](IWriteStream& s, test::TestHost&) { s.writeString("ab"); },
     StreamFault::NotStarted, StreamCall::WriteString, 0, Where::BeforeStart},
    {"embedChunk before start",
     [](IWriteStream& s, test::TestHost&) { s.embedChunk(kTinyChunk); }, StreamFault::NotStarted,
     StreamCall::EmbedChunk, 0, Where::BeforeStart},
    {"writeObject before start",
     [](IWriteStream& s, test::TestHost& h) { (void)s.writeObject(&h.make("Box")); },
     StreamFault::NotStarted, StreamCall::WriteObject, 0, Where::BeforeStart},
    {"objectId before start",
     [](IWriteStream& s, test::TestHost& h) { (void)s.objectId(&h.make("Box")); },
     StreamFault::NotStarted, StreamCall::ObjectId, 0, Where::BeforeStart},
    {"finish before start",
     [](IWriteStream& s, test::TestHost&) {
         std::uint32_t length = 99;
         EXPECT_EQ(s.finish(&length), nullptr);
         EXPECT_EQ(length, 0u);
     },
     StreamFault::NotStarted, StreamCall::Finish, 0, Where::BeforeStart},
};

// The tree around the bad call: a chunk 0x10 holding an int before and
// after the call, and a chunk 0x11 behind it.
Bytes writeTree(const MisuseCase* misuse, StreamStatus& status) {
    test::TestHost host;
    Ref<IWriteStream> stream = createWriteStream(&host);
    const auto at = [&](Where where) {
        if (misuse && misuse->where == where) misuse->misuse(*stream, host);
    };
    at(Where::BeforeStart);
    stream->start(kRootChunkId);
    stream->beginChunk(0x10);
    writeU32(*stream, 0x11111111);
    at(Where::InChunk);
    writeU32(*stream, 0x22222222);
    stream->endChunk();
    at(Where::AtRoot);
    stream->beginChunk(0x11);
    stream->endChunk();
    const FinishedBlock block = finishBlock(*stream);
    status = block.status();
    EXPECT_FALSE(streamStatus(*stream)) << "finishBlock took the fault";
    return Bytes(block.data(), block.data() + block.size());
}

TEST(StreamMisuse, EachBadCallIsRecordedAndLeavesTheValidBytes) {
    StreamStatus clean;
    const Bytes expected = writeTree(nullptr, clean);
    ASSERT_FALSE(clean) << describe(clean);
    ASSERT_EQ(expected.size(), 6u + 14u + 6u);
    for (const MisuseCase& row : kCases) {
        SCOPED_TRACE(row.name);
        StreamStatus status;
        EXPECT_EQ(writeTree(&row, status), expected);
        EXPECT_EQ(status.fault, row.fault) << describe(status);
        EXPECT_EQ(status.call, row.call) << describe(status);
        EXPECT_EQ(status.depth, row.depth) << describe(status);
    }
}

// Wide ids are mended, not refused: the low 16 bits are written, as a chunk
// header has room for no more, and the mending is recorded.
TEST(StreamMisuse, IdsAboveSixteenBitsKeepTheirLowBitsAndAreRecorded) {
    Ref<IWriteStream> stream = createWriteStream();
    stream->start(0x1FFFF);
    EXPECT_EQ(streamStatus(*stream).call, StreamCall::Start);
    stream->beginChunk(0x12345);
    stream->endChunk();
    const StreamStatus status = streamStatus(*stream);
    EXPECT_EQ(status.fault, StreamFault::IdTooWide);
    EXPECT_EQ(status.call, StreamCall::BeginChunk);
    EXPECT_EQ(status.depth, 0u);
    const FinishedBlock block = finishBlock(*stream);
    ASSERT_TRUE(block);
    EXPECT_FALSE(block.status());
    EXPECT_EQ(Bytes(block.data(), block.data() + block.size()),
              (Bytes{0xFF, 0xFF, 12, 0, 0, 0, 0x45, 0x23, 6, 0, 0, 0}));
}

TEST(StreamMisuse, OnlyTheFirstFaultIsKeptUntilAskedFor) {
    Ref<IWriteStream> stream = createWriteStream();
    stream->start(kRootChunkId);
    stream->beginChunk(1);
    stream->beginChunk(2);
    stream->writeString(nullptr);
    stream->endChunk();
    stream->endChunk();
    stream->endChunk();
    const StreamStatus first = streamStatus(*stream);
    EXPECT_EQ(first.fault, StreamFault::NullPointer);
    EXPECT_EQ(first.depth, 2u);
    EXPECT_EQ(describe(first),
              "writeString: a null pointer where the call needs one (2 chunks open)");
    EXPECT_FALSE(streamStatus(*stream)) << "asking cleared it; the later fault was not kept";
    EXPECT_EQ(describe(StreamStatus()), "no fault");
    (void)finishBlock(*stream);
}

TEST(StreamMisuse, FinishBlockSaysWhyThereIsNoBlock) {
    Ref<IWriteStream> stream = createWriteStream();
    stream->start(kRootChunkId);
    stream->beginChunk(1);
    const FinishedBlock open = finishBlock(*stream);
    EXPECT_FALSE(open);
    EXPECT_EQ(open.status().fault, StreamFault::ChunkStillOpen);
    EXPECT_EQ(open.status().depth, 1u);
    const FinishedBlock again = finishBlock(*stream);
    EXPECT_EQ(again.status().fault, StreamFault::NotStarted);
    EXPECT_EQ(again.status().call, StreamCall::Finish);
}

TEST(StreamMisuse, ObjectCallsWithoutObjectServicesAreRecorded) {
    test::TestHost host;
    Ref<IWriteStream> stream = createWriteStream();  // no owner
    stream->start(kRootChunkId);
    EXPECT_EQ(stream->writeObject(&host.make("Box")), 0);
    const StreamStatus status = streamStatus(*stream);
    EXPECT_EQ(status.fault, StreamFault::NoObjectServices);
    EXPECT_EQ(status.call, StreamCall::WriteObject);
    EXPECT_EQ(stream->objectId(nullptr), 0) << "a reference to none";
    EXPECT_FALSE(streamStatus(*stream));
    (void)finishBlock(*stream);
}

// The overflow that an unsized embed of this buffer would make (reading
// 4,000 bytes from 16) cannot happen through the sized call, on the
// library's stream nor on a host's own stream without the control
// interface, where the helper checks the header itself.
TEST(StreamMisuse, SizedEmbedsTakeWhatFitsAndRefuseWhatClaimsMore) {
    const std::uint8_t chunk[8] = {0x20, 0x00, 0x08, 0x00, 0x00, 0x00, 0xAB, 0xCD};
    Ref<IWriteStream> stream = createWriteStream();
    stream->start(kRootChunkId);
    embedChunk(*stream, chunk, sizeof chunk + 4);  // the buffer may hold more than the chunk
    embedChunk(*stream, kLyingChunk, sizeof kLyingChunk);
    EXPECT_EQ(streamStatus(*stream).fault, StreamFault::BadChunk);
    const FinishedBlock block = finishBlock(*stream);
    ASSERT_TRUE(block);
    EXPECT_EQ(Bytes(block.payload(), block.payload() + block.payloadSize()),
              Bytes(chunk, chunk + sizeof chunk));
}

// A prepared chunk given with its size replaces the owner's unsized one; one
// whose header claims more than its size is refused and nothing is embedded.
TEST(StreamMisuse, PreparedChunksGivenWithASizeAreChecked) {
    const std::uint8_t prepared[7] = {0x30, 0x00, 0x07, 0x00, 0x00, 0x00, 0x5A};
    Ref<IWriteStream> stream = createWriteStream();
    IStreamControl* control = queryControl(*stream);
    ASSERT_NE(control, nullptr);
    control->setPreparedChunk(0, prepared, sizeof prepared);
    control->setPreparedChunk(1, kLyingChunk, sizeof kLyingChunk);
    const StreamStatus refused = streamStatus(*stream);
    EXPECT_EQ(refused.fault, StreamFault::BadChunk);
    EXPECT_EQ(refused.call, StreamCall::Finish);
    stream->start(kRootChunkId);
    const FinishedBlock block = finishBlock(*stream);
    ASSERT_TRUE(block);
    EXPECT_FALSE(block.status());
    EXPECT_EQ(Bytes(block.payload(), block.payload() + block.payloadSize()),
              Bytes(prepared, prepared + sizeof prepared));
}

TEST(ChunkScopeTest, ClosesItsChunkOnEveryWayOut) {
    Ref<IWriteStream> stream = createWriteStream();
    stream->start(kRootChunkId);
    const auto write = [&](bool early) {
        ChunkScope outer(*stream, 0x40);
        writeU8(*stream, 1);
        ChunkScope inner(outer.stream(), 0x41);
        if (early) return;
        writeU8(*stream, 2);
    };
    write(true);
    write(false);
    const FinishedBlock block = finishBlock(*stream);
    ASSERT_TRUE(block) << describe(block.status());
    EXPECT_EQ(Bytes(block.payload(), block.payload() + block.payloadSize()),
              (Bytes{0x40, 0, 13, 0, 0, 0, 1, 0x41, 0, 6, 0, 0, 0,  //
                     0x40, 0, 14, 0, 0, 0, 1, 0x41, 0, 7, 0, 0, 0, 2}));
}

}  // namespace
}  // namespace vst
