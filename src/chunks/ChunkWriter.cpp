#include "chunks/ChunkWriter.h"

#include "chunks/LittleEndian.h"
#include "platform/Platform.h"

namespace vst {

namespace {

// The first buffer of a tree; most trees of the scratch stream and of small
// hosts fit in it.
constexpr std::uint32_t kInitialCapacity = 256;
// The most room left over that a tree handed out keeps instead of being
// trimmed.
constexpr std::uint32_t kKeptSlack = 4096;

}  // namespace

ChunkWriter::~ChunkWriter() { discardTree(); }

void VST_COMCALL ChunkWriter::writeString(const char* text) {
    writeData(text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

void VST_COMCALL ChunkWriter::writeInt(std::int32_t value) {
    std::uint8_t bytes[4];
    storeLittleEndian(bytes, static_cast<std::uint32_t>(value), 4);
    append(bytes, 4);
}

void VST_COMCALL ChunkWriter::writeData(const void* data, std::uint32_t count) { append(data, count); }

void ChunkWriter::beginTree(std::uint32_t rootId) {
    discardTree();
    std::uint32_t capacity = expected_ > kInitialCapacity ? expected_ : kInitialCapacity;
    expected_ = 0;
    buffer_ = static_cast<std::uint8_t*>(platform::fixedAlloc(capacity));
    if (!buffer_ && capacity > kInitialCapacity) {
        // The room expected is only a hint: without the memory for it the
        // tree starts as usual.
        capacity = kInitialCapacity;
        buffer_ = static_cast<std::uint8_t*>(platform::fixedAlloc(capacity));
    }
    if (!buffer_) return;
    capacity_ = capacity;
    storeHeader(buffer_, rootId, 0);
    size_ = kChunkHeaderSize;
}

std::uint8_t* ChunkWriter::takeTree(std::uint32_t* length) {
    if (length) *length = 0;
    if (!hasTree() || depth_ != 0 || oversized_) {
        discardTree();
        return nullptr;
    }
    storeLittleEndian(buffer_ + 2, size_, 4);
    // The block handed out is the buffer itself, trimmed to the tree when
    // the room left over is worth a call (a small tree keeps it).
    std::uint8_t* block = buffer_;
    if (capacity_ - size_ > kKeptSlack) {
        if (void* trimmed = platform::fixedResize(buffer_, size_))
            block = static_cast<std::uint8_t*>(trimmed);
    }
    if (length) *length = size_;
    buffer_ = nullptr;
    size_ = capacity_ = 0;
    return block;
}

void ChunkWriter::discardTree() {
    platform::fixedFree(buffer_);
    buffer_ = nullptr;
    size_ = capacity_ = 0;
    deep_.clear();
    depth_ = 0;
    oversized_ = false;
}

void ChunkWriter::appendGrowing(const void* data, std::uint32_t count) {
    if (makeRoom(count)) append(data, count);
}

bool ChunkWriter::makeRoom(std::uint32_t count) {
    if (!hasTree() || oversized_) return false;
    const std::uint64_t needed = static_cast<std::uint64_t>(size_) + count;
    if (needed > kMaxChunkSize) {
        // No chunk of this tree could say its size any more: the root holds
        // every byte. Nothing more is written into the buffer: with no room
        // left every later write comes here and is dropped.
        oversized_ = true;
        capacity_ = size_;
        return false;
    }
    std::uint64_t grown = static_cast<std::uint64_t>(capacity_) * 2;
    if (grown < needed) grown = needed;
    if (grown > kMaxChunkSize) grown = kMaxChunkSize;
    void* bigger = platform::fixedResize(buffer_, static_cast<std::size_t>(grown));
    if (!bigger) {
        // Out of memory: the tree cannot be completed.
        oversized_ = true;
        capacity_ = size_;
        return false;
    }
    buffer_ = static_cast<std::uint8_t*>(bigger);
    capacity_ = static_cast<std::uint32_t>(grown);
    return true;
}

}  // namespace vst
