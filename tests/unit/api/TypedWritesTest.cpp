// Typed writes over IWriteStream: the exact bytes each writes, inside a chunk
// whose size counts them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "chunks/LittleEndian.h"
#include "chunks/TestOwner.h"
#include "vst_c/Stream.h"
#include "vst_c/Writes.h"

namespace vst {
namespace {

using test::Bytes;
using test::hex;

// The payload of the chunk 0x0042 into which `write` wrote.
Bytes writtenInChunk(const std::function<void(IWriteStream&)>& write) {
    Ref<IWriteStream> stream = createWriteStream();
    stream->start(kRootChunkId);
    // The case under test needs a chunk around it so that the size in that chunk's header can be
    // checked against what was written.
    stream->beginChunk(0x42);
    write(*stream);
    stream->endChunk();
    ChunkBlock block = finishBlock(*stream);
    // A chunk header takes six bytes, two for the id and four for the size; anything shorter must
    // not be read below.
    if (!block || block.payloadSize() < 6) return {};
    const std::uint8_t* chunk = block.payload();
    EXPECT_EQ(chunk[0] | chunk[1] << 8, 0x42);
    const std::uint32_t size = loadU32(chunk + 2);
    // The size counts the chunk's own header: a single u8 gives 6 + 1 = 7. It equals the whole
    // payload size only because this is the sole chunk under the root.
    EXPECT_EQ(size, block.payloadSize()) << "the chunk's size counts every byte written";
    // Skips the header, so a case lists just the bytes its own write produced.
    return Bytes(chunk + 6, chunk + block.payloadSize());
}

// One row of the table: a label for failures, the write to run, and the expected bytes as hex text
// that hex() turns into a byte vector.
struct WriteCase {
    const char* name;
    std::function<void(IWriteStream&)> write;
    const char* bytes;
};

TEST(TypedWrites, WriteTheirLittleEndianBytes) {
    // Multi-byte values go low byte first: -300 as an i16 is 0xFED4, written D4 FE. Text always
    // ends in one NUL, even when null or empty, and stops at an embedded NUL. A name chunk has its
    // own header with id 1, and "ab" gives it size 6 + 3 = 9.
    const WriteCase cases[] = {
        {"u8", [](IWriteStream& s) { writeU8(s, 0xFE); }, "FE"},
        {"i8", [](IWriteStream& s) { writeI8(s, -2); }, "FE"},
        {"u16", [](IWriteStream& s) { writeU16(s, 0x3101); }, "01 31"},
        {"i16", [](IWriteStream& s) { writeI16(s, -300); }, "D4 FE"},
        {"u32", [](IWriteStream& s) { writeU32(s, 0x12345678u); }, "78 56 34 12"},
        {"i32", [](IWriteStream& s) { writeI32(s, std::numeric_limits<std::int32_t>::min()); },
         "00 00 00 80"},
        {"u64", [](IWriteStream& s) { writeU64(s, 0x0102030405060708ull); },
         "08 07 06 05 04 03 02 01"},
        {"i64", [](IWriteStream& s) { writeI64(s, -2); }, "FE FF FF FF FF FF FF FF"},
        {"float", [](IWriteStream& s) { writeFloat(s, 1.5f); }, "00 00 C0 3F"},
        {"float negative zero", [](IWriteStream& s) { writeFloat(s, -0.0f); }, "00 00 00 80"},
        {"double", [](IWriteStream& s) { writeDouble(s, -2.0); }, "00 00 00 00 00 00 00 C0"},
        {"double 0.1", [](IWriteStream& s) { writeDouble(s, 0.1); }, "9A 99 99 99 99 99 B9 3F"},
        {"text", [](IWriteStream& s) { writeText(s, "ab"); }, "61 62 00"},
        {"text of a string", [](IWriteStream& s) { writeText(s, std::string("a b")); }, "61 20 62 00"},
        {"empty text", [](IWriteStream& s) { writeText(s, ""); }, "00"},
        {"no text", [](IWriteStream& s) { writeText(s, static_cast<const char*>(nullptr)); }, "00"},
        {"bytes", [](IWriteStream& s) { writeBytes(s, "\x00\x01\xFF", 3); }, "00 01 FF"},
        {"no bytes", [](IWriteStream& s) { writeBytes(s, nullptr, 0); }, ""},
        {"text of a view, its characters only",
         [](IWriteStream& s) { writeText(s, std::string_view("abc").substr(0, 2)); }, "61 62 00"},
        {"text of a view up to its first NUL",
         [](IWriteStream& s) { writeText(s, std::string_view("a\0b", 3)); }, "61 00"},
        {"text of a string up to its first NUL",
         [](IWriteStream& s) { writeText(s, std::string("a\0b", 3)); }, "61 00"},
        {"name chunk", [](IWriteStream& s) { writeNameChunk(s, "ab"); }, "01 00 09 00 00 00 61 62 00"},
        {"name chunk of a string",
         [](IWriteStream& s) { writeNameChunk(s, std::string("ab")); }, "01 00 09 00 00 00 61 62 00"},
        {"name chunk of a view",
         [](IWriteStream& s) { writeNameChunk(s, std::string_view("abc").substr(1)); },
         "01 00 09 00 00 00 62 63 00"},
        {"in order",
         [](IWriteStream& s) {
             // Fields follow each other without padding or alignment: two bytes, then 'x' and its
             // NUL, then four bytes, eight in all.
             writeU16(s, 1);
             writeText(s, "x");
             writeI32(s, -1);
         },
         "01 00 78 00 FF FF FF FF"},
    };
    // Every row gets a fresh stream through writtenInChunk, so no row depends on the one before
    // it.
    for (const WriteCase& c : cases) EXPECT_EQ(writtenInChunk(c.write), hex(c.bytes)) << c.name;
}

TEST(TypedWrites, NameChunkBeforeStartWritesNothing) {
    Ref<IWriteStream> stream = createWriteStream();
    // The stream has no tree yet, so the call has nowhere to write; it must neither crash nor
    // leave bytes for the tree started next.
    writeNameChunk(*stream, "early");
    stream->start(kRootChunkId);
    ChunkBlock block = finishBlock(*stream);
    // The early call does not spoil the stream: a later start and finish still give a block.
    ASSERT_TRUE(block);
    // Had the name chunk been kept, the payload would be 12 bytes: a six-byte header and "early"
    // with its NUL.
    EXPECT_EQ(block.payloadSize(), 0u);
}

}  // namespace
}  // namespace vst
