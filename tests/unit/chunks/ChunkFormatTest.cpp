// The bytes of serialised chunk trees: headers, sizes, item encodings and
// order, as a stream hands them out at finish.
#include <algorithm>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestOwner.h"
#include "objects/TBWriteStream.h"

namespace vst {
namespace {

using test::Bytes;
using test::finishStream;
using test::hex;
using test::StreamRef;

// Cases are aggregates filled in member order; rootId comes last with a default, so only a case
// about the root's id has to give it.
struct FormatCase {
    const char* name;
    // Runs between start and finish with the root open, so it writes the root's contents and must
    // close each chunk it begins.
    std::function<void(IWriteStream&)> write;
    const char* expected;  // the whole block, root header included
    std::uint32_t rootId = 0xFFFF;
};

class ChunkFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ChunkFormat, SerialisesToTheExpectedBytes) {
    const FormatCase& c = GetParam();
    StreamRef<> stream;
    stream->setFlags(0);
    stream->start(c.rootId);
    c.write(stream.iface());
    const auto f = finishStream(stream.iface());
    ASSERT_TRUE(f.block);
    const Bytes expected = hex(c.expected);
    EXPECT_EQ(f.bytes, expected);
    EXPECT_EQ(f.length, expected.size());
}

// Static storage lets the lambdas below use the array without capturing it.
const std::uint8_t kTwoBytes[2] = {0x01, 0x00};

// Each case's name becomes part of its test's name, so names must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkFormat,
    ::testing::Values(
        FormatCase{"ParameterChunk",
                   [](IWriteStream& s) {
                       // The chunk holds 2 data bytes and 4 of string with its NUL, so its size is
                       // 6 + 6 = 12 (0C), and the root's is 6 + 12 = 18 (12).
                       s.beginChunk(0x3101);
                       s.writeData(kTwoBytes, 2);
                       s.writeString("abc");
                       s.endChunk();
                   },
                   "FF FF 12 00 00 00 01 31 0C 00 00 00 01 00 61 62 63 00"},
        FormatCase{"EmptyRoot", [](IWriteStream&) {}, "FF FF 06 00 00 00"},
        FormatCase{"EmptyChunk",
                   [](IWriteStream& s) {
                       s.beginChunk(0x20);
                       s.endChunk();
                   },
                   "FF FF 0C 00 00 00 20 00 06 00 00 00"},
        FormatCase{"ChunkIdLowSixteenBits",
                   [](IWriteStream& s) {
                       // 0x13101 loses its upper bits and becomes 0x3101, stored low byte first as
                       // 01 31.
                       s.beginChunk(0x13101);
                       s.endChunk();
                   },
                   "FF FF 0C 00 00 00 01 31 06 00 00 00"},
        FormatCase{"RootIdLowSixteenBits", [](IWriteStream&) {}, "45 23 06 00 00 00", 0x12345},
        FormatCase{"IntMinusOne", [](IWriteStream& s) { s.writeInt(-1); },
                   "FF FF 0A 00 00 00 FF FF FF FF"},
        FormatCase{"IntOne", [](IWriteStream& s) { s.writeInt(1); },
                   "FF FF 0A 00 00 00 01 00 00 00"},
        FormatCase{"IntLittleEndian", [](IWriteStream& s) { s.writeInt(0x12345678); },
                   "FF FF 0A 00 00 00 78 56 34 12"},
        FormatCase{"IntMostNegative",
                   [](IWriteStream& s) { s.writeInt(static_cast<std::int32_t>(0x80000000u)); },
                   "FF FF 0A 00 00 00 00 00 00 80"},
        FormatCase{"DataOfZeroBytesAddsNothing",
                   [](IWriteStream& s) { s.writeData(kTwoBytes, 0); }, "FF FF 06 00 00 00"},
        FormatCase{"EmptyStringIsOneNul", [](IWriteStream& s) { s.writeString(""); },
                   "FF FF 07 00 00 00 00"},
        FormatCase{"NestedSizesIncludeChildren",
                   [](IWriteStream& s) {
                       // Sizes add up from the inside: chunk 2 is 6 + 4 = 10 (0A), chunk 1 is 6 +
                       // 10 = 16 (10), the root is 6 + 16 = 22 (16).
                       s.beginChunk(1);
                       s.beginChunk(2);
                       s.writeInt(0);
                       s.endChunk();
                       s.endChunk();
                   },
                   "FF FF 16 00 00 00 01 00 10 00 00 00 02 00 0A 00 00 00 00 00 00 00"},
        FormatCase{"DataChildData",
                   [](IWriteStream& s) {
                       // Data lies bare between chunks, with no id or length of its own: AA, the
                       // six header bytes of chunk 3, then BB, which makes 6 + 8 = 14 (0E).
                       const std::uint8_t a = 0xAA, b = 0xBB;
                       s.writeData(&a, 1);
                       s.beginChunk(3);
                       s.endChunk();
                       s.writeData(&b, 1);
                   },
                   "FF FF 0E 00 00 00 AA 03 00 06 00 00 00 BB"},
        FormatCase{"Siblings",
                   [](IWriteStream& s) {
                       s.beginChunk(1);
                       s.writeString("a");
                       s.endChunk();
                       s.beginChunk(2);
                       s.endChunk();
                   },
                   "FF FF 14 00 00 00 01 00 08 00 00 00 61 00 02 00 06 00 00 00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkFormatFile, FileBytesAreTheRootPayload) {
    StreamRef<> stream;
    stream->setFlags(0);
    stream->start(0xFFFF);
    stream->beginChunk(0x3101);
    stream->writeData(kTwoBytes, 2);
    stream->writeString("abc");
    stream->endChunk();
    std::uint32_t length = 0;
    std::uint8_t* block = stream->finish(&length);
    ASSERT_NE(block, nullptr);
    // The length is asserted before the header is skipped, since the range from block + 6 to block
    // + length is only valid for at least six bytes.
    ASSERT_EQ(length, 18u);
    EXPECT_EQ(Bytes(block + 6, block + length), hex("01 31 0C 00 00 00 01 00 61 62 63 00"));
    // finish hands the block over to the caller, who frees it with fixedFree.
    platform::fixedFree(block);
}

TEST(ChunkFormatFile, SizeFieldUsesAllItsBytes) {
    StreamRef<> stream;
    stream->setFlags(0);
    stream->start(0xFFFF);
    // 0x10203 bytes give the chunk a size of 0x10209 and the root 0x1020F. Their three low bytes
    // all differ, so a dropped or swapped byte shows up in the header.
    Bytes data(0x10203);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    stream->beginChunk(0x55);
    stream->writeData(data.data(), static_cast<std::uint32_t>(data.size()));
    stream->endChunk();
    const auto f = finishStream(stream.iface());
    ASSERT_EQ(f.length, 0x10203u + 12);
    EXPECT_EQ(Bytes(f.bytes.begin(), f.bytes.begin() + 12),
              hex("FF FF 0F 02 01 00 55 00 09 02 01 00"));
    EXPECT_EQ(Bytes(f.bytes.begin() + 12, f.bytes.end()), data);
}

// A tree described independently of the stream, serialised by a small
// recursive model of the format, must come out of the stream byte for byte.
struct ModelChunk {
    std::uint16_t id = 0;
    // When chunk is set, data is ignored. The unique_ptr makes an item movable but not copyable,
    // and it may name ModelChunk here although that type is still incomplete.
    struct Item {
        Bytes data;                         // a data item, when chunk is none
        std::unique_ptr<ModelChunk> chunk;  // a child chunk
    };
    std::vector<Item> items;
};

// Children are serialised before their parent's header is built, so each size is known when it is
// written and already covers the children's headers.
Bytes serialise(const ModelChunk& chunk) {
    Bytes payload;
    for (const auto& item : chunk.items) {
        const Bytes part = item.chunk ? serialise(*item.chunk) : item.data;
        payload.insert(payload.end(), part.begin(), part.end());
    }
    const auto size = static_cast<std::uint32_t>(payload.size() + 6);
    // Header and payload are placed into a buffer sized once; growing a
    // six-byte vector by insert trips a false array-bounds warning in GCC 12.
    Bytes out(size);
    out[0] = static_cast<std::uint8_t>(chunk.id);
    out[1] = static_cast<std::uint8_t>(chunk.id >> 8);
    for (int i = 0; i < 4; ++i) out[2 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    std::copy(payload.begin(), payload.end(), out.begin() + 6);
    return out;
}

// Writes only what the chunk holds, not its own header: the caller opens and closes it, which for
// the root is done by start and finish.
void writeItems(const ModelChunk& chunk, IWriteStream& stream) {
    for (const auto& item : chunk.items) {
        if (item.chunk) {
            stream.beginChunk(item.chunk->id);
            writeItems(*item.chunk, stream);
            stream.endChunk();
        } else {
            // An empty item passes a count of 0, and the pointer of an empty vector may be null.
            stream.writeData(item.data.data(), static_cast<std::uint32_t>(item.data.size()));
        }
    }
}

// Deterministic pseudo-random trees.
class TreeMaker {
public:
    explicit TreeMaker(std::uint32_t seed) : state_(seed) {}
    // A chunk gets 0 to 5 items. Only chunks at depths 0 to 4 get children, so the recursion ends
    // at depth 5, where items are data only.
    void fill(ModelChunk& chunk, int depth) {
        const int count = static_cast<int>(next() % 6);
        for (int i = 0; i < count; ++i) {
            ModelChunk::Item item;
            if (depth < 5 && next() % 3 == 0) {
                item.chunk = std::make_unique<ModelChunk>();
                item.chunk->id = static_cast<std::uint16_t>(next());
                fill(*item.chunk, depth + 1);
            } else {
                // Lengths run from 0 to 89, so empty data items occur too.
                item.data.resize(next() % 90);
                for (auto& byte : item.data) byte = static_cast<std::uint8_t>(next());
            }
            chunk.items.push_back(std::move(item));
        }
    }

private:
    // The unsigned arithmetic wraps by definition. The low eight bits are dropped because they
    // repeat with a short period in such a generator, which would show in the small remainders
    // taken above.
    std::uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    std::uint32_t state_;
};

TEST(ChunkFormatModel, GeneratedTreesMatchTheModel) {
    // The seed alone decides the tree, so the seed named in a failure rebuilds the same one.
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        ModelChunk root;
        // Must equal the id given to start below, because the model writes the root's header too.
        root.id = 0xFFFF;
        TreeMaker(seed).fill(root, 0);

        StreamRef<> stream;
        stream->setFlags(0);
        stream->start(0xFFFF);
        writeItems(root, stream.iface());
        const auto f = finishStream(stream.iface());
        ASSERT_TRUE(f.block) << "seed " << seed;
        ASSERT_EQ(f.bytes, serialise(root)) << "seed " << seed;
    }
}

}  // namespace
}  // namespace vst
