// The chunk file reader: walking good data (ids, sizes, payloads, children,
// offsets) and every kind of damaged size. Each buffer is copied into a heap
// block of exactly its length, so that a read past its end fails under
// AddressSanitizer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chunks/TestOwner.h"
#include "vst_c/ChunkFile.h"
#include "vst_c/Stream.h"
#include "vst_c/Writes.h"

namespace vst {
namespace {

using test::Bytes;
using test::hex;

// The bytes in a heap block of their own length.
class ExactBuffer {
public:
    explicit ExactBuffer(const Bytes& bytes)
        : size_(bytes.size()), data_(new std::uint8_t[bytes.empty() ? 1 : bytes.size()]) {
        if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
    }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }

private:
    std::size_t size_;
    std::unique_ptr<std::uint8_t[]> data_;
};

// Every chunk, depth-first: "id@offset+size" with children in brackets;
// `fields` says how many payload bytes of an id are its own fields.
class Lister final : public ChunkVisitor {
public:
    std::uint32_t enter(const ChunkView& chunk, std::uint32_t depth) override {
        text += "(" + std::to_string(chunk.id()) + "@" + std::to_string(chunk.offset()) + "+" +
                std::to_string(chunk.size());
        maxDepth = depth > maxDepth ? depth : maxDepth;
        for (const auto& [id, bytes] : fields)
            if (id == chunk.id()) return bytes;
        return 0;
    }
    void leave(const ChunkView&, std::uint32_t) override { text += ")"; }

    std::vector<std::pair<std::uint16_t, std::uint32_t>> fields;
    std::string text;
    std::uint32_t maxDepth = 0;
};

TEST(ChunkCursor, HandsOutEachChunkWithItsPayload) {
    const ExactBuffer data(hex("34 12 08 00 00 00 AA BB  01 00 06 00 00 00"));
    ChunkCursor cursor(data.data(), data.size());
    ChunkView chunk;
    ASSERT_TRUE(cursor.next(chunk));
    EXPECT_EQ(chunk.id(), 0x1234);
    EXPECT_EQ(chunk.size(), 8u);
    EXPECT_EQ(chunk.offset(), 0u);
    EXPECT_EQ(chunk.data(), data.data());
    EXPECT_EQ(Bytes(chunk.payload(), chunk.payload() + chunk.payloadSize()), hex("AA BB"));
    ASSERT_TRUE(cursor.next(chunk));
    EXPECT_EQ(chunk.id(), 1);
    EXPECT_EQ(chunk.offset(), 8u);
    EXPECT_EQ(chunk.payloadSize(), 0u);
    EXPECT_FALSE(cursor.next(chunk));
    EXPECT_TRUE(cursor.atEnd());
    EXPECT_FALSE(cursor.error());
    EXPECT_FALSE(cursor.next(chunk));
}

TEST(ChunkCursor, ChildrenStartBehindTheChunksOwnFields) {
    // Chunk 2: a 4-byte field, then children 3 and 4; offsets count from the
    // start of the whole buffer.
    const ExactBuffer data(hex("02 00 18 00 00 00 05 00 00 00  03 00 07 00 00 00 EE  04 00 07 00 00 00 FF"));
    ChunkCursor top(data.data(), data.size());
    ChunkView parent;
    ASSERT_TRUE(top.next(parent));
    ChunkCursor children = parent.children(4);
    ChunkView child;
    ASSERT_TRUE(children.next(child));
    EXPECT_EQ(child.id(), 3);
    EXPECT_EQ(child.offset(), 10u);
    EXPECT_EQ(child.payload()[0], 0xEE);
    ASSERT_TRUE(children.next(child));
    EXPECT_EQ(child.id(), 4);
    EXPECT_EQ(child.offset(), 17u);
    EXPECT_FALSE(children.next(child));
    EXPECT_FALSE(children.error());
    // Fields that take the whole payload, or more: no children.
    for (std::uint32_t fields : {18u, 19u, kNoChildren}) {
        ChunkCursor none = parent.children(fields);
        EXPECT_FALSE(none.next(child)) << fields;
        EXPECT_FALSE(none.error()) << fields;
    }
    // Read from the start of the payload, the field is a damaged header.
    ChunkCursor wrong = parent.children(0);
    EXPECT_FALSE(wrong.next(child));
    EXPECT_EQ(wrong.error().fault, ChunkFault::SizePastEnd);
}

// A view that no cursor has filled (declared before the loop that fills
// it, say) is an empty chunk: no id, no payload, no children.
TEST(ChunkCursor, AnUnfilledViewIsEmpty) {
    const ChunkView view;
    EXPECT_EQ(view.id(), 0u);
    EXPECT_EQ(view.size(), 0u);
    EXPECT_EQ(view.data(), nullptr);
    EXPECT_EQ(view.payload(), nullptr);
    EXPECT_EQ(view.payloadSize(), 0u);
    ChunkCursor children = view.children();
    ChunkView child;
    EXPECT_FALSE(children.next(child));
    EXPECT_FALSE(children.error());
}

struct DamagedCase {
    const char* name;
    const char* bytes;
    std::uint32_t fields;  // of chunk 2, when the damage lies among its children
    ChunkFault fault;
    std::size_t offset;
    std::uint32_t size;
    std::size_t available;
    const char* before;  // what the walk listed before it stopped
};

TEST(ChunkReaderOnDamagedData, EveryBadSizeStopsWithItsPlaceAndNeverReadsOutside) {
    const DamagedCase cases[] = {
        {"one byte", "02", 0, ChunkFault::HeaderCutOff, 0, 0, 1, ""},
        {"five bytes", "02 00 06 00 00", 0, ChunkFault::HeaderCutOff, 0, 0, 5, ""},
        {"size 0", "02 00 00 00 00 00", 0, ChunkFault::SizeBelowHeader, 0, 0, 6, ""},
        {"size 5", "02 00 05 00 00 00 AA", 0, ChunkFault::SizeBelowHeader, 0, 5, 7, ""},
        {"size one past the end", "02 00 07 00 00 00", 0, ChunkFault::SizePastEnd, 0, 7, 6, ""},
        {"size 0xFFFFFFFF", "02 00 FF FF FF FF AA", 0, ChunkFault::SizePastEnd, 0, 0xFFFFFFFFu, 7, ""},
        {"size with the top bit only", "02 00 00 00 00 80", 0, ChunkFault::SizePastEnd, 0,
         0x80000000u, 6, ""},
        {"a cut-off header behind a good chunk", "02 00 06 00 00 00 03 00", 0,
         ChunkFault::HeaderCutOff, 6, 0, 2, "(2@0+6)"},
        {"a second chunk past the end", "02 00 06 00 00 00 03 00 09 00 00 00 AA", 0,
         ChunkFault::SizePastEnd, 6, 9, 7, "(2@0+6)"},
        // The child's size fits the buffer but not its parent: the parent's
        // end bounds it.
        {"a child past its parent's end", "02 00 0C 00 00 00 03 00 0A 00 00 00 AA AA AA AA", 0,
         ChunkFault::SizePastEnd, 6, 10, 6, "(2@0+12"},
        {"a child below the header size", "02 00 10 00 00 00 01 02 03 04 03 00 02 00 00 00", 4,
         ChunkFault::SizeBelowHeader, 10, 2, 6, "(2@0+16"},
        {"a child header cut off by its parent", "02 00 09 00 00 00 03 00 06 00 00 00", 0,
         ChunkFault::HeaderCutOff, 6, 0, 3, "(2@0+9"},
        {"a grandchild past its parent's end",
         "02 00 13 00 00 00 03 00 0D 00 00 00 04 00 08 00 00 00 AA", 0, ChunkFault::SizePastEnd, 12,
         8, 7, "(2@0+19(3@6+13"},
    };
    for (const DamagedCase& c : cases) {
        const ExactBuffer data(hex(c.bytes));
        Lister lister;
        lister.fields = {{2, c.fields}};
        const ChunkError error = walkChunks(data.data(), data.size(), lister);
        EXPECT_TRUE(error) << c.name;
        EXPECT_EQ(error.fault, c.fault) << c.name;
        EXPECT_EQ(error.offset, c.offset) << c.name;
        EXPECT_EQ(error.size, c.size) << c.name;
        EXPECT_EQ(error.available, c.available) << c.name;
        EXPECT_EQ(lister.text, c.before) << c.name;
    }
}

TEST(ChunkReaderOnDamagedData, TheCursorStaysAtTheDamage) {
    const ExactBuffer data(hex("02 00 06 00 00 00 03 00 02 00 00 00"));
    ChunkCursor cursor(data.data(), data.size());
    ChunkView chunk;
    ASSERT_TRUE(cursor.next(chunk));
    EXPECT_FALSE(cursor.next(chunk));
    EXPECT_FALSE(cursor.atEnd());
    EXPECT_EQ(cursor.error().offset, 6u);
    EXPECT_FALSE(cursor.next(chunk));  // and answers the same again
    EXPECT_EQ(cursor.error().offset, 6u);
}

TEST(ChunkReaderOnDamagedData, ErrorsSayWhereAndWhat) {
    ChunkError error;
    error.offset = 12;
    error.fault = ChunkFault::HeaderCutOff;
    error.available = 3;
    EXPECT_EQ(error.message(), "chunk at offset 12: its header is cut off: 3 bytes left, a header needs 6");
    error.fault = ChunkFault::SizeBelowHeader;
    error.size = 2;
    EXPECT_EQ(error.message(), "chunk at offset 12: size 2 is below the 6 bytes of its header");
    error.fault = ChunkFault::SizePastEnd;
    error.size = 4000;
    error.available = 20;
    EXPECT_EQ(error.message(), "chunk at offset 12: size 4000 runs past the end of the data (20 bytes left)");
}

TEST(ChunkWalk, VisitsEveryChunkDepthFirstInFileOrder) {
    const ExactBuffer data(hex("02 00 1C 00 00 00 07 00 00 00  03 00 06 00 00 00"
                               "  04 00 0C 00 00 00 05 00 06 00 00 00  06 00 06 00 00 00"));
    Lister lister;
    lister.fields = {{2, 4}, {4, 0}};
    EXPECT_FALSE(walkChunks(data.data(), data.size(), lister));
    EXPECT_EQ(lister.text, "(2@0+28(3@10+6)(4@16+12(5@22+6)))(6@28+6)");
    // Told that chunk 4 holds only fields, the walk does not look inside.
    Lister flat;
    flat.fields = {{2, 4}, {4, kNoChildren}};
    EXPECT_FALSE(walkChunks(data.data(), data.size(), flat));
    EXPECT_EQ(flat.text, "(2@0+28(3@10+6)(4@16+12))(6@28+6)");
    EXPECT_FALSE(walkChunks(nullptr, 0, lister));
}

TEST(ChunkWalk, DeepNestingUsesNoNativeStackPerLevel) {
    // 200,000 chunks each holding the next, built from the inside out.
    constexpr std::uint32_t kDepth = 200000;
    Bytes bytes(static_cast<std::size_t>(kDepth) * 6);
    for (std::uint32_t level = 0; level < kDepth; ++level) {
        std::uint8_t* header = bytes.data() + static_cast<std::size_t>(level) * 6;
        const std::uint32_t size = (kDepth - level) * 6;
        header[0] = 9;
        header[1] = 0;
        std::memcpy(header + 2, &size, 4);  // little-endian host
    }
    const ExactBuffer data(bytes);
    class Deepest final : public ChunkVisitor {
    public:
        std::uint32_t enter(const ChunkView&, std::uint32_t depth) override {
            deepest = depth;
            ++entered;
            return 0;
        }
        void leave(const ChunkView&, std::uint32_t) override { ++left; }
        std::uint32_t deepest = 0, entered = 0, left = 0;
    } visitor;
    EXPECT_FALSE(walkChunks(data.data(), data.size(), visitor));
    EXPECT_EQ(visitor.deepest, kDepth - 1);
    EXPECT_EQ(visitor.entered, kDepth);
    EXPECT_EQ(visitor.left, kDepth);
}

TEST(ChunkWalk, ReadsBackWhatAStreamWrote) {
    Ref<IWriteStream> stream = createWriteStream();
    stream->start(kRootChunkId);
    stream->beginChunk(0x1234);
    writeText(*stream, "a.x");
    stream->beginChunk(0x20);
    writeU16(*stream, 7);
    stream->endChunk();
    stream->endChunk();
    writeNameChunk(*stream, "n");
    ChunkBlock block = finishBlock(*stream);
    ASSERT_TRUE(block);

    // The file's top-level chunks, then the whole block with its root chunk.
    Lister lister;
    lister.fields = {{0x1234, 4}, {0x20, kNoChildren}, {1, kNoChildren}};
    EXPECT_FALSE(walkChunks(block.payload(), block.payloadSize(), lister));
    EXPECT_EQ(lister.text, "(4660@0+18(32@10+8))(1@18+8)");
    Lister whole;
    whole.fields = {{0x1234, 4}, {0x20, kNoChildren}, {1, kNoChildren}};
    EXPECT_FALSE(walkChunks(block.data(), block.size(), whole));
    EXPECT_EQ(whole.text, "(65535@0+32(4660@6+18(32@16+8))(1@24+8))");
}

}  // namespace
}  // namespace vst
