// ChunkNode and ChunkWriter: the tree of open chunks, its items and their
// serialisation when a chunk closes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "TestOwner.h"
#include "chunks/ChunkNode.h"
#include "chunks/ChunkWriter.h"

namespace vst {
namespace {

using test::Bytes;
using test::hex;

Bytes bytesOf(const DataNode& node) {
    return node.bytes ? Bytes(node.bytes, node.bytes + node.size) : Bytes();
}

// A writer whose tree has been started by hand, as the stream's start does.
class ChunkTree : public ::testing::Test {
protected:
    void SetUp() override {
        writer.root = new ChunkNode(0, 0xFFFF);
        writer.current = writer.root;
    }

    // Closes the root and answers its serialised bytes.
    Bytes closeRoot() {
        writer.root->assemble();
        return bytesOf(*writer.root);
    }

    ChunkWriter writer;
};

TEST(ChunkNode, ConstructedOpenWithTheLowSixteenBitsOfItsId) {
    ChunkNode node(7, 0x13101);
    EXPECT_EQ(node.index, 7);
    EXPECT_EQ(node.id, 0x3101);
    EXPECT_EQ(node.size, 0u);
    EXPECT_EQ(node.bytes, nullptr);
    EXPECT_EQ(node.parent, nullptr);
    EXPECT_EQ(node.list.count, 0u);
}

TEST(ChunkNode, WriteIntAddsOneLittleEndianItem) {
    ChunkNode node(0, 1);
    node.writeInt(0x12345678);
    node.writeInt(-1);
    ASSERT_EQ(node.list.count, 2u);
    EXPECT_EQ(bytesOf(*static_cast<DataNode*>(node.list.head)), hex("78 56 34 12"));
    EXPECT_EQ(bytesOf(*static_cast<DataNode*>(node.list.tail)), hex("FF FF FF FF"));
    EXPECT_EQ(node.list.tail->index, 2);
}

TEST(ChunkNode, AppendDataCopiesTheBytes) {
    ChunkNode node(0, 1);
    std::uint8_t source[3] = {1, 2, 3};
    node.appendData(source, 3);
    source[0] = 9;
    node.appendData(source, 0);  // one write, one item, even when empty
    ASSERT_EQ(node.list.count, 2u);
    EXPECT_EQ(bytesOf(*static_cast<DataNode*>(node.list.head)), hex("01 02 03"));
    EXPECT_EQ(static_cast<DataNode*>(node.list.tail)->size, 0u);

    node.assemble();
    EXPECT_EQ(bytesOf(node), hex("01 00 09 00 00 00 01 02 03"));
    EXPECT_EQ(node.list.count, 0u);
}

TEST(ChunkNode, AssembleOfAnEmptyChunkIsItsHeader) {
    ChunkNode node(1, 0xABCD);
    node.assemble();
    EXPECT_EQ(node.size, 6u);
    EXPECT_EQ(bytesOf(node), hex("CD AB 06 00 00 00"));
}

TEST_F(ChunkTree, EmptyChildClosesToItsHeader) {
    writer.beginChunk(0x20);
    ChunkNode* child = writer.current;
    ASSERT_NE(child, writer.root);
    EXPECT_EQ(child->parent, writer.root);
    EXPECT_EQ(child->index, 1);

    writer.endChunk();
    EXPECT_EQ(writer.current, writer.root);
    EXPECT_EQ(child->size, 6u);
    EXPECT_EQ(bytesOf(*child), hex("20 00 06 00 00 00"));
    EXPECT_EQ(writer.root->list.head, child);
}

TEST_F(ChunkTree, ItemsKeepWritingOrderAcrossKinds) {
    const std::uint8_t first[2] = {0xA1, 0xA2};
    const std::uint8_t second[1] = {0xB1};
    writer.writeData(first, 2);
    writer.beginChunk(0x0102);
    writer.writeInt(7);
    writer.endChunk();
    writer.writeData(second, 1);

    std::vector<std::int32_t> positions;
    for (ListNode* item = writer.root->list.head; item; item = item->next)
        positions.push_back(item->index);
    EXPECT_EQ(positions, (std::vector<std::int32_t>{1, 2, 3}));

    EXPECT_EQ(closeRoot(), hex("FF FF 13 00 00 00  A1 A2  02 01 0A 00 00 00 07 00 00 00  B1"));
}

TEST_F(ChunkTree, StringIsWrittenWithItsNul) {
    writer.writeString("");
    writer.writeString("hi");
    EXPECT_EQ(closeRoot(), hex("FF FF 0A 00 00 00 00 68 69 00"));
}

TEST_F(ChunkTree, ClosedChunkDropsItsItemsAndCurrentReturnsToTheOpener) {
    writer.beginChunk(1);
    ChunkNode* outer = writer.current;
    writer.beginChunk(2);
    ChunkNode* inner = writer.current;
    writer.writeInt(5);
    writer.beginChunk(3);
    writer.endChunk();
    EXPECT_EQ(writer.current, inner);
    EXPECT_EQ(inner->list.count, 2u);

    writer.endChunk();
    EXPECT_EQ(writer.current, outer);
    EXPECT_EQ(inner->list.count, 0u);
    EXPECT_EQ(bytesOf(*inner), hex("02 00 10 00 00 00 05 00 00 00 03 00 06 00 00 00"));

    writer.endChunk();
    EXPECT_EQ(writer.current, writer.root);
    // Each size includes the header and the full sizes of the children.
    EXPECT_EQ(outer->size, 6u + 16u);
    EXPECT_EQ(closeRoot(),
              hex("FF FF 1C 00 00 00 01 00 16 00 00 00 02 00 10 00 00 00 05 00 00 00 03 00 06 00 00 00"));
}

TEST_F(ChunkTree, BeginChunkKeepsOnlyTheLowSixteenBits) {
    writer.beginChunk(0x13101);
    EXPECT_EQ(writer.current->id, 0x3101);
}

// writeString reaches the bytes through the writer's own virtual writeData.
class RecordingWriter : public ChunkWriter {
public:
    void writeData(const void* data, std::uint32_t count) override {
        const auto* p = static_cast<const std::uint8_t*>(data);
        writes.emplace_back(p, p + count);
        ChunkWriter::writeData(data, count);
    }
    std::vector<Bytes> writes;
};

TEST(ChunkWriter, WriteStringGoesThroughTheVirtualWriteData) {
    RecordingWriter writer;
    writer.root = new ChunkNode(0, 0xFFFF);
    writer.current = writer.root;
    writer.writeString("ab");
    ASSERT_EQ(writer.writes.size(), 1u);
    EXPECT_EQ(writer.writes[0], hex("61 62 00"));
}

TEST(ChunkWriter, OperationsWithoutATreeAreIgnored) {
    ChunkWriter writer;
    const std::uint8_t byte = 1;
    writer.beginChunk(5);
    writer.writeInt(1);
    writer.writeData(&byte, 1);
    writer.writeString("x");
    writer.endChunk();
    EXPECT_EQ(writer.root, nullptr);
    EXPECT_EQ(writer.current, nullptr);
}

TEST_F(ChunkTree, EndChunkAtTheRootIsIgnored) {
    writer.writeInt(1);
    writer.endChunk();
    EXPECT_EQ(writer.current, writer.root);
    EXPECT_EQ(writer.root->bytes, nullptr);  // still open

    writer.beginChunk(9);
    writer.endChunk();
    writer.endChunk();  // one more than was opened
    writer.writeInt(2);
    EXPECT_EQ(closeRoot(),
              hex("FF FF 14 00 00 00 01 00 00 00 09 00 06 00 00 00 02 00 00 00"));
}

// Run under the leak checker: every node and buffer of an unfinished tree,
// closed children and data items included, is freed with the writer.
TEST_F(ChunkTree, DeletingATreeWithOpenChunksFreesEverything) {
    for (int level = 0; level < 4; ++level) {
        writer.writeInt(level);
        writer.beginChunk(10 + level);
        writer.writeString("closed child follows");
        writer.endChunk();
        writer.beginChunk(20 + level);
    }
    writer.writeInt(99);
    EXPECT_NE(writer.current, writer.root);
}

TEST(ChunkWriter, DeepTreeOfOpenChunksIsDeletedWithoutRecursion) {
    auto writer = std::make_unique<ChunkWriter>();
    writer->root = new ChunkNode(0, 0xFFFF);
    writer->current = writer->root;
    for (int i = 0; i < 200000; ++i) {
        writer->writeInt(i);
        writer->beginChunk(static_cast<std::uint32_t>(i));
    }
    writer.reset();
    SUCCEED();
}

}  // namespace
}  // namespace vst

namespace vst {
namespace {

// A chunk whose items add up to more than its 32-bit size field can say is
// marked and holds no bytes, and the stream refuses to hand the tree out.
// The items' sizes are set without buffers: assemble must refuse before it
// allocates or copies anything.
TEST(OversizedChunk, IsRefusedInsteadOfWrappingItsSize) {
    ChunkNode chunk(1, 0x10);
    auto* big = new DataNode(1);
    big->size = 0xFFFFFFF0u;
    chunk.list.insert(big);
    auto* more = new DataNode(2);
    more->size = 0x20;
    chunk.list.insert(more);
    chunk.assemble();
    EXPECT_TRUE(chunk.tooLarge);
    EXPECT_EQ(chunk.size, 0u);
    EXPECT_EQ(chunk.bytes, nullptr);
    EXPECT_EQ(chunk.list.count, 0u);
}

TEST(OversizedChunk, StreamHandsOutNothingAfterAnOversizedChunk) {
    auto* stream = new TBWriteStream();
    stream->AddRef();
    stream->setFlags(0);
    stream->start(0xFFFF);
    stream->beginChunk(0x10);
    auto* big = new DataNode(1);
    big->size = 0xFFFFFFFAu;  // 6 header bytes more make 2^32
    stream->current->list.insert(big);
    stream->endChunk();
    EXPECT_TRUE(stream->oversized);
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
