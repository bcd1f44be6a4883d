// Typed reads of a chunk's fields against the typed writes: every value that
// Writes.h writes reads back as itself, a read past the payload fails and
// stays failed, and the children stand behind the fields read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "vst_c/ChunkFile.h"
#include "vst_c/Stream.h"
#include "vst_c/Writes.h"

namespace vst {
namespace {

// Writes one chunk holding a value from each typed write, then walks the finished block and reads
// the values back in the same order. A ChunkCursor finds the chunk, a FieldReader takes its fields
// one after another, and a second cursor picks up the nested chunk where the fields end. The
// second test feeds FieldReader raw buffers that are too short, unterminated or null, and checks
// both the result and what each output variable holds afterwards.
TEST(FieldReader, ReadsBackEveryTypedWrite) {
    Ref<IWriteStream> stream = createWriteStream();
    stream->start(kRootChunkId);
    {
        // The braces matter: the scope closes its chunk when it ends, and finishBlock hands out
        // nothing while a chunk is open.
        ChunkScope chunk(*stream, 0x1234);
        writeU8(*stream, 0xFE);
        writeI8(*stream, -2);
        writeU16(*stream, 0xBEEF);
        writeI16(*stream, -12345);
        writeU32(*stream, 0xDEADBEEF);
        writeI32(*stream, std::numeric_limits<std::int32_t>::min());
        writeU64(*stream, 0x0123456789ABCDEFull);
        writeI64(*stream, -1);
        writeFloat(*stream, 1.5f);
        writeDouble(*stream, -0.0);
        writeText(*stream, "name");
        writeText(*stream, "");
        writeBytes(*stream, "\x01\x02\x03", 3);
        writeNameChunk(*stream, "child");
    }
    const FinishedBlock block = finishBlock(*stream);
    ASSERT_TRUE(block);
    // The payload leaves out the six-byte root header, so the first chunk the cursor meets is
    // 0x1234.
    ChunkCursor top(block.payload(), block.payloadSize());
    ChunkView chunk;
    ASSERT_TRUE(top.next(chunk));

    FieldReader fields(chunk);
    std::uint8_t u8 = 0;
    std::int8_t i8 = 0;
    std::uint16_t u16 = 0;
    std::int16_t i16 = 0;
    std::uint32_t u32 = 0;
    std::int32_t i32 = 0;
    std::uint64_t u64 = 0;
    std::int64_t i64 = 0;
    float f = 0;
    // Starts at 1, as empty starts at "x", so a read that stored nothing would not pass for the
    // expected value.
    double d = 1;
    std::string_view name, empty = "x";
    const std::uint8_t* bytes = nullptr;
    // Fields carry no type or name, so these reads must follow the order and widths of the writes;
    // && keeps them left to right.
    ASSERT_TRUE(fields.readU8(u8) && fields.readI8(i8) && fields.readU16(u16) &&
                fields.readI16(i16) && fields.readU32(u32) && fields.readI32(i32) &&
                fields.readU64(u64) && fields.readI64(i64) && fields.readFloat(f) &&
                fields.readDouble(d) && fields.readString(name) && fields.readString(empty) &&
                fields.readBytes(bytes, 3));
    EXPECT_EQ(u8, 0xFE);
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(i16, -12345);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(i32, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(u64, 0x0123456789ABCDEFull);
    EXPECT_EQ(i64, -1);
    EXPECT_EQ(f, 1.5f);
    // Negative zero equals 0.0, so only the sign bit shows that it survived.
    EXPECT_TRUE(d == 0.0 && std::signbit(d));
    EXPECT_EQ(name, "name");
    EXPECT_EQ(empty, "");
    EXPECT_EQ(bytes[0] + bytes[1] + bytes[2], 6);

    // Taken after the last field, because the children begin at the reader's current position.
    ChunkCursor children = fields.children();
    ChunkView child;
    ASSERT_TRUE(children.next(child));
    EXPECT_EQ(child.id(), kNameChunkId);
    std::string_view childName;
    EXPECT_TRUE(FieldReader(child).readString(childName));
    EXPECT_EQ(childName, "child");
    EXPECT_FALSE(children.next(child));
    EXPECT_TRUE(children.atEnd());
}

TEST(FieldReader, AShortPayloadFailsTheReadAndEveryOneAfterIt) {
    const std::uint8_t data[] = {0x01, 0x02, 0x03, 'a', 'b'};
    FieldReader fields(data, sizeof data);
    std::uint16_t u16 = 0;
    EXPECT_TRUE(fields.readU16(u16));
    EXPECT_EQ(u16, 0x0201);
    std::uint32_t u32 = 7;
    EXPECT_FALSE(fields.readU32(u32)) << "three bytes left";
    // A failed read clears its output: the 7 is gone.
    EXPECT_EQ(u32, 0u);
    EXPECT_TRUE(fields.failed());
    // One byte would still fit in the three left, but the earlier failure decides.
    std::uint8_t u8 = 9;
    EXPECT_FALSE(fields.readU8(u8)) << "failed stays failed";
    EXPECT_EQ(u8, 0);
    EXPECT_EQ(fields.remaining(), 0u);

    // Covers only 'a' and 'b', so the string has no terminator within its range.
    FieldReader unterminated(data + 3, 2);
    std::string_view text = "x";
    EXPECT_FALSE(unterminated.readString(text)) << "no NUL before the end";
    EXPECT_TRUE(text.empty());

    // A null buffer counts as having no bytes, whatever size is claimed.
    FieldReader none(nullptr, 10);
    const std::uint8_t* bytes = data;
    EXPECT_FALSE(none.readBytes(bytes, 1));
    EXPECT_EQ(bytes, nullptr);
    EXPECT_TRUE(FieldReader(nullptr, 0).readBytes(bytes, 0));
}

}  // namespace
}  // namespace vst
