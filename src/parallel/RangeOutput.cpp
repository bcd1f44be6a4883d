/*
 * Records what one range of the text writes and joins the ranges into one tree under a root chunk.
 * A range's stream notes where it closes chunks it did not open and which of its own stay open, as
 * offsets behind its root header. The join must receive the ranges in text order: it shifts those
 * offsets to their place in the buffer and keeps a stack of open headers that pairs each close
 * with its begin. Sizes wait as patches until the final take, because the caller may still be
 * filling in bytes that place made room for.
 */
#include "parallel/RangeOutput.h"

#include <cstring>
#include <utility>

#include "chunks/ChunkFormat.h"
#include "chunks/LittleEndian.h"
#include "platform/Platform.h"

namespace vst {
namespace parallel {

RangeBytes::RangeBytes(RangeBytes&& other) noexcept
    : block(other.block),
      size(other.size),
      closes(std::move(other.closes)),
      opens(std::move(other.opens)),
      refused(other.refused) {
    other.block = nullptr;
    other.size = 0;
}

// Frees the block held so far before taking over the other's; without the self check that would
// free the very block being kept.
RangeBytes& RangeBytes::operator=(RangeBytes&& other) noexcept {
    if (this != &other) {
        platform::fixedFree(block);
        block = other.block;
        size = other.size;
        closes = std::move(other.closes);
        opens = std::move(other.opens);
        refused = other.refused;
        other.block = nullptr;
        other.size = 0;
    }
    return *this;
}

RangeBytes::~RangeBytes() { platform::fixedFree(block); }

RangeWriteStream::RangeWriteStream() { setFlags(0); }

void VST_COMCALL RangeWriteStream::beginChunk(std::uint32_t id) {
    // Noted before the base class writes the header, so that the offset is the header's own.
    opens_.push_back(treeSize() - kChunkHeaderSize);
    TBWriteStream::beginChunk(id);
}

void VST_COMCALL RangeWriteStream::endChunk() {
    // With no chunk of its own open, the end belongs to an earlier range's chunk: only its place
    // is noted and the base class is not called.
    if (opens_.empty()) {
        closes_.push_back(treeSize() - kChunkHeaderSize);
        return;
    }
    opens_.pop_back();
    TBWriteStream::endChunk();
}

RangeBytes RangeWriteStream::take() {
    RangeBytes bytes;
    // Copied, not moved, since the loop below still counts the open chunks by it.
    bytes.opens = opens_;
    bytes.closes = std::move(closes_);
    // The chunks left open are closed here only so that the tree can be
    // handed out; the join writes their real sizes.
    for (std::size_t i = opens_.size(); i > 0; --i) TBWriteStream::endChunk();
    opens_.clear();
    std::uint32_t length = 0;
    bytes.block = finish(&length);
    // A block shorter than its root header would make the subtraction below wrap around.
    if (!bytes.block || length < kChunkHeaderSize) {
        platform::fixedFree(bytes.block);
        bytes.block = nullptr;
        bytes.refused = true;
        return bytes;
    }
    bytes.size = length - kChunkHeaderSize;
    return bytes;
}

OutputJoin::~OutputJoin() { platform::fixedFree(buffer_); }

// Grows by doubling from 4096: a first request for 10000 bytes gives 16384. The capacity is cut to
// kMaxChunkSize even when more was asked for, so place tests that limit itself.
bool OutputJoin::reserve(std::uint64_t bytes) {
    if (bytes <= capacity_) return true;
    std::uint64_t capacity = capacity_ < 4096 ? 4096 : capacity_;
    while (capacity < bytes) capacity *= 2;
    if (capacity > kMaxChunkSize) capacity = kMaxChunkSize;
    void* grown = buffer_ ? platform::fixedResize(buffer_, static_cast<std::size_t>(capacity))
                          : platform::fixedAlloc(static_cast<std::size_t>(capacity));
    if (!grown) return false;
    buffer_ = static_cast<std::uint8_t*>(grown);
    capacity_ = capacity;
    return true;
}

// Only a hint: it does nothing once there is a buffer, and a failure here refuses nothing, as
// place tries again.
void OutputJoin::expect(std::uint64_t bytes) {
    if (!buffer_ && reserve(kChunkHeaderSize + bytes)) size_ = kChunkHeaderSize;
}

void OutputJoin::append(const RangeBytes& range) {
    if (std::uint8_t* to = place(range)) std::memcpy(to, range.data(), range.size);
}

std::uint8_t* OutputJoin::place(const RangeBytes& range) {
    // A refusal is final: every later range is turned away too.
    if (refused_) return nullptr;
    if (range.refused) {
        refused_ = true;
        return nullptr;
    }
    if (!buffer_) {
        if (!reserve(kChunkHeaderSize)) {
            refused_ = true;
            return nullptr;
        }
        size_ = kChunkHeaderSize;
    }
    const std::uint64_t base = size_;
    if (base + range.size > kMaxChunkSize || !reserve(base + range.size)) {
        refused_ = true;
        return nullptr;
    }
    size_ = base + range.size;
    // Closes come before the chunks the range leaves open: a chunk of an
    // earlier range can only end while none of the range's own is open.
    for (const std::uint32_t close : range.closes) {
        if (open_.empty()) continue;  // never: the parser closes no more than it opened
        const std::uint64_t header = open_.back();
        open_.pop_back();
        // The size counts the header: one at 106, closed at offset 20 of a range placed at 200,
        // gives 114.
        patches_.push_back(Patch{header, base + close - header});
    }
    // Outermost first, so the innermost chunk ends up on top and is closed first.
    for (const std::uint32_t open : range.opens) open_.push_back(base + open);
    return range.size ? buffer_ + base : nullptr;
}

std::uint8_t* OutputJoin::take(std::uint32_t* length) {
    *length = 0;
    if (!refused_ && !buffer_ && reserve(kChunkHeaderSize)) size_ = kChunkHeaderSize;
    if (refused_ || !buffer_ || !open_.empty()) return nullptr;
    // The size field lies behind the two bytes of the chunk's id.
    for (const Patch& patch : patches_) storeLittleEndian(buffer_ + patch.header + 2, patch.size, 4);
    patches_.clear();
    storeLittleEndian(buffer_, kRootChunkId, 2);
    storeLittleEndian(buffer_ + 2, size_, 4);
    std::uint8_t* block = buffer_;
    *length = static_cast<std::uint32_t>(size_);
    buffer_ = nullptr;
    size_ = capacity_ = 0;
    return block;
}

}  // namespace parallel
}  // namespace vst
