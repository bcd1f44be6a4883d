// Typed writes over any IWriteStream: integers of 8 to 64 bits, reals, text,
// bytes and a name chunk, each as the little-endian bytes a chunk holds.
// They go through the interface's writeData and chunk operations only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "vst_c/IWriteStream.h"

namespace vst {

// The id of the chunk that writeNameChunk writes: the name as text.
constexpr std::uint32_t kNameChunkId = 1;

// The low `count` bytes of value, least significant first, as one data item.
inline void writeLittleEndian(IWriteStream& stream, std::uint64_t value, int count) {
    std::uint8_t bytes[8];
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    stream.writeData(bytes, static_cast<std::uint32_t>(count));
}

inline void writeU8(IWriteStream& stream, std::uint8_t value) { writeLittleEndian(stream, value, 1); }
inline void writeI8(IWriteStream& stream, std::int8_t value) {
    writeLittleEndian(stream, static_cast<std::uint8_t>(value), 1);
}
inline void writeU16(IWriteStream& stream, std::uint16_t value) { writeLittleEndian(stream, value, 2); }
inline void writeI16(IWriteStream& stream, std::int16_t value) {
    writeLittleEndian(stream, static_cast<std::uint16_t>(value), 2);
}
inline void writeU32(IWriteStream& stream, std::uint32_t value) { writeLittleEndian(stream, value, 4); }
inline void writeI32(IWriteStream& stream, std::int32_t value) {
    writeLittleEndian(stream, static_cast<std::uint32_t>(value), 4);
}
inline void writeU64(IWriteStream& stream, std::uint64_t value) { writeLittleEndian(stream, value, 8); }
inline void writeI64(IWriteStream& stream, std::int64_t value) {
    writeLittleEndian(stream, static_cast<std::uint64_t>(value), 8);
}

// IEEE single and double precision, as their bit patterns.
inline void writeFloat(IWriteStream& stream, float value) {
    static_assert(sizeof(float) == 4, "IEEE single precision");
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    writeLittleEndian(stream, bits, 4);
}
inline void writeDouble(IWriteStream& stream, double value) {
    static_assert(sizeof(double) == 8, "IEEE double precision");
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    writeLittleEndian(stream, bits, 8);
}

// The characters of the text and one NUL (none writes the NUL alone).
inline void writeText(IWriteStream& stream, const char* text) { stream.writeString(text ? text : ""); }
// The text up to its first NUL, and one NUL.
inline void writeText(IWriteStream& stream, const std::string& text) { stream.writeString(text.c_str()); }
// The characters of the view up to its first NUL (a view need not end in
// one), and one NUL.
inline void writeText(IWriteStream& stream, std::string_view text) {
    text = text.substr(0, text.find('\0'));
    while (!text.empty()) {
        const std::size_t part = text.size() < 0x40000000u ? text.size() : 0x40000000u;
        stream.writeData(text.data(), static_cast<std::uint32_t>(part));
        text.remove_prefix(part);
    }
    stream.writeData("", 1);
}

// The bytes unchanged; a count of 0 adds nothing.
inline void writeBytes(IWriteStream& stream, const void* data, std::uint32_t count) {
    stream.writeData(data, count);
}

// A chunk opened for the scope's life: begun when the scope is made, ended
// when it goes, so that every early return closes what it opened.
//
//   {
//       vst::ChunkScope mesh(*stream, 0x1234);
//       vst::writeText(*stream, "a.x");
//   }  // endChunk
class ChunkScope {
public:
    ChunkScope(IWriteStream& stream, std::uint32_t id) : stream_(stream) { stream_.beginChunk(id); }
    ~ChunkScope() { stream_.endChunk(); }
    ChunkScope(const ChunkScope&) = delete;
    ChunkScope& operator=(const ChunkScope&) = delete;

    IWriteStream& stream() const noexcept { return stream_; }

private:
    IWriteStream& stream_;
};

// A chunk 1 holding the name as text: "ab" adds 01 00 09 00 00 00 61 62 00.
// Like every chunk operation it writes nothing while the stream has no tree.
inline void writeNameChunk(IWriteStream& stream, const char* name) {
    ChunkScope chunk(stream, kNameChunkId);
    writeText(stream, name);
}
// The same for a name held in a string or a view (up to its first NUL).
inline void writeNameChunk(IWriteStream& stream, std::string_view name) {
    ChunkScope chunk(stream, kNameChunkId);
    writeText(stream, name);
}

}  // namespace vst
