// Reading chunk files back: a cursor that walks chunks laid end to end in a
// buffer (id, size, payload, children), a depth-first walk of a whole tree,
// and typed reads of a chunk's fields to match the writes of Writes.h. Every header is checked against the bytes that enclose it before a
// chunk is handed out, so no chunk reaches outside the buffer; a damaged
// size stops the walk with an error that says where and what.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "vst_c/ChunkFormat.h"
#include "vst_c/Export.h"

namespace vst {

// What is wrong with a chunk header.
enum class ChunkFault : std::uint8_t {
    None,
    HeaderCutOff,     // fewer than 6 bytes left where a chunk should start
    SizeBelowHeader,  // a size below the 6 bytes of the header itself
    SizePastEnd       // a size reaching past the enclosing chunk or buffer
};

struct ChunkError {
    ChunkFault fault = ChunkFault::None;
    std::size_t offset = 0;     // of the damaged header, from the buffer's start
    std::uint32_t size = 0;     // its size field (0 when the header is cut off)
    std::size_t available = 0;  // bytes from there to the end of what encloses it

    explicit operator bool() const noexcept { return fault != ChunkFault::None; }
    // One line, for example "chunk at offset 12: size 3 is below the 6 bytes
    // of its header".
    VST_API std::string message() const;
};

class ChunkCursor;

// One chunk whose header has been checked: all of its bytes lie inside the
// buffer. A view that no cursor has filled is empty: id 0, size 0, no data.
class ChunkView {
public:
    ChunkView() noexcept = default;

    std::uint16_t id() const noexcept {
        return chunk_ ? static_cast<std::uint16_t>(chunk_[0] | (chunk_[1] << 8)) : 0;
    }
    // The whole chunk's length, its header included.
    std::uint32_t size() const noexcept { return size_; }
    // The chunk from its header on.
    const std::uint8_t* data() const noexcept { return chunk_; }
    const std::uint8_t* payload() const noexcept { return chunk_ ? chunk_ + kChunkHeaderSize : nullptr; }
    std::uint32_t payloadSize() const noexcept { return chunk_ ? size_ - kChunkHeaderSize : 0; }
    // Where the chunk starts, counted from the start of the buffer walked.
    std::size_t offset() const noexcept { return static_cast<std::size_t>(chunk_ - base_); }

    // The chunks in the payload behind its first `dataBytes` bytes, which
    // the chunk's own fields take (the format does not mark where they end;
    // a reader knows it from the id). More than the payload: no children.
    ChunkCursor children(std::uint32_t dataBytes = 0) const noexcept;

private:
    friend class ChunkCursor;
    const std::uint8_t* base_ = nullptr;
    const std::uint8_t* chunk_ = nullptr;
    std::uint32_t size_ = 0;
};

// Walks the chunks laid end to end in a range of bytes, one at a time:
//
//   ChunkCursor cursor(bytes, length);
//   ChunkView chunk;
//   while (cursor.next(chunk)) { ... chunk.children() ... }
//   if (cursor.error()) report(cursor.error().message());
class ChunkCursor {
public:
    ChunkCursor() noexcept = default;
    ChunkCursor(const void* data, std::size_t size) noexcept
        : base_(static_cast<const std::uint8_t*>(data)), position_(0), end_(data ? size : 0) {}

    // Moves to the next chunk: true with `chunk` set; false at the end of the
    // range, or at a damaged header, where the cursor stays (see error()).
    VST_API bool next(ChunkView& chunk) noexcept;
    // Why the last next() answered false, when it was not the end.
    const ChunkError& error() const noexcept { return error_; }
    bool atEnd() const noexcept { return position_ == end_; }

private:
    friend class ChunkView;
    ChunkCursor(const std::uint8_t* base, std::size_t begin, std::size_t end) noexcept
        : base_(base), position_(begin), end_(end) {}

    const std::uint8_t* base_ = nullptr;  // the start of the whole buffer
    std::size_t position_ = 0;            // offsets from base_
    std::size_t end_ = 0;
    ChunkError error_;
};

inline ChunkCursor ChunkView::children(std::uint32_t dataBytes) const noexcept {
    const std::size_t start = offset() + kChunkHeaderSize;
    const std::size_t end = offset() + size_;
    const std::size_t first = dataBytes >= payloadSize() ? end : start + dataBytes;
    return ChunkCursor(base_, first, end);
}

// Reads a chunk's fields in order, as Writes.h writes them: integers of 8
// to 64 bits, little-endian; IEEE reals; texts ending in a NUL; bytes.
//
//   FieldReader fields(chunk);
//   std::uint32_t count = 0;
//   float scale = 0;
//   std::string_view name;
//   if (!fields.readU32(count) || !fields.readFloat(scale) || !fields.readString(name))
//       ...  // the payload is shorter than its fields
//   for (ChunkCursor children = fields.children(); children.next(child);) ...
//
// A read that the bytes left cannot satisfy answers false, sets the value
// to 0 (an empty text, no bytes) and takes nothing; every read after it
// fails too, so a run of reads can be checked once, at its end (failed()).
class FieldReader {
public:
    explicit FieldReader(const ChunkView& chunk) noexcept
        : chunk_(chunk), data_(chunk.payload()), size_(chunk.payloadSize()) {}
    // Bytes that are no chunk's payload (then children() is empty).
    FieldReader(const void* data, std::size_t size) noexcept
        : data_(static_cast<const std::uint8_t*>(data)), size_(data ? size : 0) {}

    bool readU8(std::uint8_t& value) noexcept { return readUnsigned(value); }
    bool readU16(std::uint16_t& value) noexcept { return readUnsigned(value); }
    bool readU32(std::uint32_t& value) noexcept { return readUnsigned(value); }
    bool readU64(std::uint64_t& value) noexcept { return readUnsigned(value); }
    bool readI8(std::int8_t& value) noexcept { return readSigned<std::uint8_t>(value); }
    bool readI16(std::int16_t& value) noexcept { return readSigned<std::uint16_t>(value); }
    bool readI32(std::int32_t& value) noexcept { return readSigned<std::uint32_t>(value); }
    bool readI64(std::int64_t& value) noexcept { return readSigned<std::uint64_t>(value); }
    bool readFloat(float& value) noexcept { return readBits<std::uint32_t>(value); }
    bool readDouble(double& value) noexcept { return readBits<std::uint64_t>(value); }
    // The text up to its NUL, which is taken too (the view leaves it out);
    // false when no NUL comes before the end.
    bool readString(std::string_view& text) noexcept {
        text = std::string_view();
        const std::size_t left = remaining();
        const void* nul = failed_ ? nullptr : std::memchr(data_ + position_, 0, left);
        if (!nul) return fail();
        const std::size_t length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) -
                                                            (data_ + position_));
        text = std::string_view(reinterpret_cast<const char*>(data_ + position_), length);
        position_ += length + 1;
        return true;
    }
    // `count` bytes unchanged, pointing into the chunk.
    bool readBytes(const std::uint8_t*& bytes, std::size_t count) noexcept {
        bytes = nullptr;
        if (!take(count)) return false;
        bytes = data_ + position_ - count;
        return true;
    }
    bool skip(std::size_t count) noexcept { return take(count); }

    std::size_t position() const noexcept { return position_; }
    std::size_t remaining() const noexcept { return failed_ ? 0 : size_ - position_; }
    bool atEnd() const noexcept { return remaining() == 0; }
    // Some read found too few bytes.
    bool failed() const noexcept { return failed_; }
    // The child chunks behind the fields read so far.
    ChunkCursor children() const noexcept {
        return chunk_.children(static_cast<std::uint32_t>(position_));
    }

private:
    bool fail() noexcept {
        failed_ = true;
        return false;
    }
    bool take(std::size_t count) noexcept {
        if (count > remaining()) return fail();
        position_ += count;
        return true;
    }
    template <class Unsigned>
    bool readUnsigned(Unsigned& value) noexcept {
        value = 0;
        if (!take(sizeof value)) return false;
        const std::uint8_t* at = data_ + position_ - sizeof value;
        for (std::size_t i = sizeof value; i-- > 0;)
            value = static_cast<Unsigned>((static_cast<std::uint64_t>(value) << 8) | at[i]);
        return true;
    }
    template <class Unsigned, class Signed>
    bool readSigned(Signed& value) noexcept {
        Unsigned bits = 0;
        const bool read = readUnsigned(bits);
        std::memcpy(&value, &bits, sizeof value);  // two's complement, as written
        return read;
    }
    template <class Unsigned, class Real>
    bool readBits(Real& value) noexcept {
        static_assert(sizeof(Unsigned) == sizeof(Real), "IEEE single and double precision");
        Unsigned bits = 0;
        const bool read = readUnsigned(bits);
        std::memcpy(&value, &bits, sizeof value);
        return read;
    }

    ChunkView chunk_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
    bool failed_ = false;
};

// Told of every chunk by walkChunks.
class ChunkVisitor {
public:
    virtual ~ChunkVisitor() = default;
    // A chunk at the given depth (0: the top level). Answers how many
    // leading bytes of its payload are its own fields; the rest is walked as
    // its child chunks. kNoChildren (or any count from payloadSize() on):
    // the whole payload is fields.
    virtual std::uint32_t enter(const ChunkView& chunk, std::uint32_t depth) = 0;
    // After the chunk's children.
    virtual void leave(const ChunkView&, std::uint32_t) {}
};

constexpr std::uint32_t kNoChildren = 0xFFFFFFFFu;

// Visits every chunk of the buffer depth-first, in the order of the bytes.
// The walk keeps its own stack, so any depth the data holds is walked
// without deep native recursion. It stops at the first damaged header and
// answers it (leave is not called for the chunks then open); an answer
// without a fault means that every byte was read.
VST_API ChunkError walkChunks(const void* data, std::size_t size, ChunkVisitor& visitor);

}  // namespace vst
