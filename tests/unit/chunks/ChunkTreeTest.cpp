// ChunkWriter: the tree of open chunks written straight into one buffer,
// the order and sizes of its items, and the tree handed out when the root
// closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "TestOwner.h"
#include "chunks/ChunkWriter.h"

namespace vst {
namespace {

using test::Bytes;
using test::hex;

// Closes the writer's root and answers the tree's bytes; none (empty) when
// the writer handed out nothing.
Bytes takeBytes(ChunkWriter& writer, std::uint32_t* lengthOut = nullptr) {
    std::uint32_t length = 77;
    std::uint8_t* block = writer.takeTree(&length);
    if (lengthOut) *lengthOut = length;
    Bytes out = block ? Bytes(block, block + length) : Bytes();
    platform::fixedFree(block);
    return out;
}

// A writer whose tree has been started, as the stream's start does.
class ChunkTree : public ::testing::Test {
protected:
    void SetUp() override { writer.beginTree(0xFFFF); }
    Bytes closeRoot() { return takeBytes(writer); }
    ChunkWriter writer;
};

TEST(ChunkWriter, AChunkIsOpenedWithTheLowSixteenBitsOfItsId) {
    ChunkWriter writer;
    writer.beginTree(0xFFFF);
    EXPECT_EQ(writer.openChunks(), 0u);
    writer.beginChunk(0x13101);
    EXPECT_EQ(writer.openChunks(), 1u);
    EXPECT_EQ(writer.treeSize(), 12u);
    writer.endChunk();
    EXPECT_EQ(takeBytes(writer), hex("FF FF 0C 00 00 00 01 31 06 00 00 00"));
}

TEST_F(ChunkTree, WriteIntAddsFourLittleEndianBytes) {
    writer.writeInt(0x12345678);
    writer.writeInt(-1);
    EXPECT_EQ(closeRoot(), hex("FF FF 0E 00 00 00 78 56 34 12 FF FF FF FF"));
}

TEST_F(ChunkTree, WriteDataCopiesTheBytes) {
    writer.beginChunk(1);
    std::uint8_t source[3] = {1, 2, 3};
    writer.writeData(source, 3);
    source[0] = 9;
    writer.writeData(source, 0);  // adds nothing
    writer.endChunk();
    EXPECT_EQ(closeRoot(), hex("FF FF 0F 00 00 00 01 00 09 00 00 00 01 02 03"));
}

TEST(ChunkWriter, AnEmptyRootIsItsHeader) {
    ChunkWriter writer;
    writer.beginTree(0xABCD);
    std::uint32_t length = 0;
    EXPECT_EQ(takeBytes(writer, &length), hex("CD AB 06 00 00 00"));
    EXPECT_EQ(length, 6u);
    EXPECT_FALSE(writer.hasTree());
}

TEST_F(ChunkTree, EmptyChildClosesToItsHeader) {
    writer.beginChunk(0x20);
    EXPECT_EQ(writer.openChunks(), 1u);
    writer.endChunk();
    EXPECT_EQ(writer.openChunks(), 0u);
    EXPECT_EQ(closeRoot(), hex("FF FF 0C 00 00 00 20 00 06 00 00 00"));
}

TEST_F(ChunkTree, ItemsKeepWritingOrderAcrossKinds) {
    const std::uint8_t first[2] = {0xA1, 0xA2};
    const std::uint8_t second[1] = {0xB1};
    writer.writeData(first, 2);
    writer.beginChunk(0x0102);
    writer.writeInt(7);
    writer.endChunk();
    writer.writeData(second, 1);
    EXPECT_EQ(closeRoot(), hex("FF FF 13 00 00 00  A1 A2  02 01 0A 00 00 00 07 00 00 00  B1"));
}

TEST_F(ChunkTree, StringIsWrittenWithItsNul) {
    writer.writeString("");
    writer.writeString("hi");
    EXPECT_EQ(closeRoot(), hex("FF FF 0A 00 00 00 00 68 69 00"));
}

TEST_F(ChunkTree, ClosingAChunkMakesItsOpenerCurrentAgain) {
    writer.beginChunk(1);
    writer.beginChunk(2);
    writer.writeInt(5);
    writer.beginChunk(3);
    writer.endChunk();
    EXPECT_EQ(writer.openChunks(), 2u);
    writer.endChunk();
    EXPECT_EQ(writer.openChunks(), 1u);
    writer.endChunk();
    EXPECT_EQ(writer.openChunks(), 0u);
    // Each size includes the header and the full sizes of the children.
    EXPECT_EQ(closeRoot(),
              hex("FF FF 1C 00 00 00 01 00 16 00 00 00 02 00 10 00 00 00 05 00 00 00 03 00 06 00 00 00"));
}

// writeString reaches the bytes through the writer's own virtual writeData.
class RecordingWriter : public ChunkWriter {
public:
    void VST_COMCALL writeData(const void* data, std::uint32_t count) override {
        const auto* p = static_cast<const std::uint8_t*>(data);
        writes.emplace_back(p, p + count);
        ChunkWriter::writeData(data, count);
    }
    std::vector<Bytes> writes;
};

TEST(ChunkWriter, WriteStringGoesThroughTheVirtualWriteData) {
    RecordingWriter writer;
    writer.beginTree(0xFFFF);
    writer.writeString("ab");
    ASSERT_EQ(writer.writes.size(), 1u);
    EXPECT_EQ(writer.writes[0], hex("61 62 00"));
    EXPECT_EQ(takeBytes(writer), hex("FF FF 09 00 00 00 61 62 00"));
}

TEST(ChunkWriter, OperationsWithoutATreeAreIgnored) {
    ChunkWriter writer;
    const std::uint8_t byte = 1;
    writer.beginChunk(5);
    writer.writeInt(1);
    writer.writeData(&byte, 1);
    writer.writeString("x");
    writer.endChunk();
    EXPECT_FALSE(writer.hasTree());
    EXPECT_EQ(writer.openChunks(), 0u);
    EXPECT_EQ(writer.treeSize(), 0u);
    std::uint32_t length = 77;
    EXPECT_EQ(writer.takeTree(&length), nullptr);
    EXPECT_EQ(length, 0u);
}

TEST_F(ChunkTree, EndChunkAtTheRootIsIgnored) {
    writer.writeInt(1);
    writer.endChunk();
    EXPECT_EQ(writer.openChunks(), 0u);
    EXPECT_TRUE(writer.hasTree());  // still open

    writer.beginChunk(9);
    writer.endChunk();
    writer.endChunk();  // one more than was opened
    writer.writeInt(2);
    EXPECT_EQ(closeRoot(),
              hex("FF FF 14 00 00 00 01 00 00 00 09 00 06 00 00 00 02 00 00 00"));
}

TEST_F(ChunkTree, TakingATreeWithAnOpenChunkGivesNoneAndDropsIt) {
    writer.beginChunk(1);
    writer.writeInt(1);
    std::uint32_t length = 77;
    EXPECT_EQ(writer.takeTree(&length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(writer.hasTree());
    EXPECT_EQ(writer.openChunks(), 0u);
}

TEST_F(ChunkTree, BeginTreeDiscardsTheTreeBefore) {
    writer.writeInt(1);
    writer.beginChunk(1);
    writer.beginChunk(2);
    writer.beginTree(0x0042);
    EXPECT_EQ(writer.openChunks(), 0u);
    writer.writeInt(3);
    EXPECT_EQ(closeRoot(), hex("42 00 0A 00 00 00 03 00 00 00"));
}

// Growing the buffer many times over keeps every byte and every size.
TEST_F(ChunkTree, ManyWritesAcrossGrowthKeepTheirBytes) {
    Bytes expected;
    for (std::uint32_t i = 0; i < 50000; ++i) {
        writer.beginChunk(i);
        writer.writeInt(static_cast<std::int32_t>(i));
        writer.endChunk();
        const Bytes part = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                            10, 0, 0, 0,
                            static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                            static_cast<std::uint8_t>(i >> 16), 0};
        expected.insert(expected.end(), part.begin(), part.end());
    }
    const Bytes bytes = closeRoot();
    ASSERT_EQ(bytes.size(), expected.size() + 6);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), hex("FF FF 26 A1 07 00"));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + 6));
}

// Run under the leak checker: everything of an unfinished tree is freed with
// the writer.
// The room a tree is expected to need, less, about as much or more than it
// takes, changes no byte: the buffer grows from there or is trimmed.
TEST(ChunkWriter, RoomExpectedForATreeChangesNoByte) {
    const auto write = [](ChunkWriter& writer) {
        writer.beginTree(0xFFFF);
        for (std::int32_t i = 0; i < 100; ++i) {
            writer.beginChunk(static_cast<std::uint32_t>(i));
            writer.writeInt(i);
            writer.endChunk();
        }
        return takeBytes(writer);
    };
    ChunkWriter plain;
    const Bytes expected = write(plain);
    ASSERT_EQ(expected.size(), 6u + 100u * 10u);
    for (const std::uint32_t room : {0u, 7u, 1000u, 1006u, 1007u, 65536u}) {
        ChunkWriter writer;
        writer.expectTree(room);
        EXPECT_EQ(write(writer), expected) << "room " << room;
        EXPECT_EQ(write(writer), expected) << "the tree after one begun with room " << room;
    }
}

TEST_F(ChunkTree, DeletingATreeWithOpenChunksFreesEverything) {
    for (int level = 0; level < 4; ++level) {
        writer.writeInt(level);
        writer.beginChunk(10 + level);
        writer.writeString("closed child follows");
        writer.endChunk();
        writer.beginChunk(20 + level);
    }
    writer.writeInt(99);
    EXPECT_NE(writer.openChunks(), 0u);
}

// Every level of a chain of nested chunks, the shallow ones and those below
// them, gets the size of what it holds: its own byte and the levels inside.
TEST_F(ChunkTree, EachLevelOfADeepChainGetsItsOwnSize) {
    constexpr std::uint32_t kLevels = 100;
    for (std::uint32_t level = 0; level < kLevels; ++level) {
        writer.beginChunk(level);
        const std::uint8_t byte = static_cast<std::uint8_t>(level);
        writer.writeData(&byte, 1);
    }
    for (std::uint32_t level = 0; level < kLevels; ++level) writer.endChunk();
    const Bytes tree = closeRoot();
    ASSERT_EQ(tree.size(), 6u + 7u * kLevels);
    for (std::uint32_t level = 0; level < kLevels; ++level) {
        const std::size_t at = 6 + 7 * level;
        SCOPED_TRACE(level);
        EXPECT_EQ(tree[at] | tree[at + 1] << 8, static_cast<int>(level));
        const std::uint32_t size = tree[at + 2] | tree[at + 3] << 8 | tree[at + 4] << 16 |
                                   static_cast<std::uint32_t>(tree[at + 5]) << 24;
        EXPECT_EQ(size, 7u * (kLevels - level));
        EXPECT_EQ(tree[at + 6], level);
    }
}

TEST(ChunkWriter, DeepTreeOfOpenChunksIsDeletedWithoutRecursion) {
    auto writer = std::make_unique<ChunkWriter>();
    writer->beginTree(0xFFFF);
    for (int i = 0; i < 200000; ++i) {
        writer->writeInt(i);
        writer->beginChunk(static_cast<std::uint32_t>(i));
    }
    EXPECT_EQ(writer->openChunks(), 200000u);
    writer.reset();
}

}  // namespace
}  // namespace vst

namespace vst {
namespace {

// A tree whose bytes would add up to more than the root's 32-bit size field
// can say is refused instead of wrapping a size. The writer refuses a write
// before it copies anything, so the huge counts below need no bytes behind
// them.
const std::uint8_t kFewBytes[8] = {};

TEST(OversizedChunk, IsRefusedInsteadOfWrappingItsSize) {
    ChunkWriter writer;
    writer.beginTree(0xFFFF);
    writer.beginChunk(0x10);
    writer.writeData(kFewBytes, 8);
    writer.writeData(kFewBytes, 0xFFFFFFF0u);
    EXPECT_TRUE(writer.oversized());
    // Nothing more is written into the tree, but chunks still pair up.
    writer.writeData(kFewBytes, 8);
    writer.beginChunk(0x11);
    EXPECT_EQ(writer.openChunks(), 2u);
    writer.endChunk();
    writer.endChunk();
    EXPECT_EQ(writer.openChunks(), 0u);
    EXPECT_EQ(writer.treeSize(), 6u + 6u + 8u);

    std::uint32_t length = 77;
    EXPECT_EQ(writer.takeTree(&length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(writer.oversized());  // gone with the tree
}

TEST(OversizedChunk, StreamHandsOutNothingAfterAnOversizedChunk) {
    auto* stream = new TBWriteStream();
    stream->AddRef();
    stream->setFlags(0);
    stream->start(0xFFFF);
    stream->beginChunk(0x10);
    stream->writeData(kFewBytes, 0xFFFFFFFAu);  // 6 header bytes more make 2^32
    stream->endChunk();
    EXPECT_TRUE(stream->oversized());
    std::uint32_t length = 77;
    EXPECT_EQ(stream->finish(&length), nullptr);
    EXPECT_EQ(length, 0u);
    // The next tree is sound again.
    stream->start(0xFFFF);
    std::uint8_t* block = stream->finish(&length);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(length, 6u);
    platform::fixedFree(block);
    stream->Release();
}

}  // namespace
}  // namespace vst
