// Making a write stream and taking what it writes: a factory that hands out
// a counted reference, and the owning type for the block that finish hands
// out, which frees the block and gives the bytes a chunk file holds.
#pragma once

#include <cstdint>

#include "vst_c/Export.h"
#include "vst_c/IWriteStream.h"
#include "vst_c/Ref.h"
#include "vst_c/StreamOwner.h"
#include "vst_c/StreamStatus.h"

namespace vst {

// A new write stream for the owner (none: a stream that writes chunks only,
// and no objects). The answer holds the creator's one reference; the stream
// destroys itself when the last reference goes. Its flags are those of
// every new stream (3: bind ids, embed the owner's prepared chunks).
// Its faults are asked for with streamStatus (vst_c/StreamStatus.h).
[[nodiscard]] VST_API Ref<IWriteStream> createWriteStream(IStreamOwner* owner = nullptr);

// Owns one block from finish and frees it with freeBlock. The block is the
// serialised root chunk; payload() leaves its 6-byte header out.
class ChunkBlock {
public:
    ChunkBlock() noexcept = default;
    // Takes over a block that finish handed out, with the length it wrote.
    ChunkBlock(std::uint8_t* block, std::uint32_t length) noexcept
        : block_(block), length_(block ? length : 0) {}
    ChunkBlock(ChunkBlock&& other) noexcept : block_(other.block_), length_(other.length_) {
        other.block_ = nullptr;
        other.length_ = 0;
    }
    ChunkBlock& operator=(ChunkBlock&& other) noexcept {
        if (this != &other) {
            freeBlock(block_);
            block_ = other.block_;
            length_ = other.length_;
            other.block_ = nullptr;
            other.length_ = 0;
        }
        return *this;
    }
    ChunkBlock(const ChunkBlock&) = delete;
    ChunkBlock& operator=(const ChunkBlock&) = delete;
    ~ChunkBlock() { freeBlock(block_); }

    explicit operator bool() const noexcept { return block_ != nullptr; }

    // The whole root chunk, its header included.
    const std::uint8_t* data() const noexcept { return block_; }
    std::uint32_t size() const noexcept { return length_; }
    // The top-level chunks: exactly what a chunk file holds.
    const std::uint8_t* payload() const noexcept {
        return length_ >= kChunkHeaderSize ? block_ + kChunkHeaderSize : nullptr;
    }
    std::uint32_t payloadSize() const noexcept {
        return length_ >= kChunkHeaderSize ? length_ - kChunkHeaderSize : 0;
    }

    // Hands the block to the caller, who frees it with freeBlock.
    [[nodiscard]] std::uint8_t* release() noexcept {
        std::uint8_t* block = block_;
        block_ = nullptr;
        length_ = 0;
        return block;
    }

private:
    std::uint8_t* block_ = nullptr;
    std::uint32_t length_ = 0;
};

// A finished block, or the reason why there is none: the stream's first
// fault since its status was last asked for (which finishBlock clears). A
// block can come with a fault too, one that a call before finish met and
// mended or refused (an id above 0xFFFF, say).
class FinishedBlock : public ChunkBlock {
public:
    FinishedBlock(ChunkBlock block, StreamStatus status) noexcept
        : ChunkBlock(static_cast<ChunkBlock&&>(block)), status_(status) {}
    const StreamStatus& status() const noexcept { return status_; }

private:
    StreamStatus status_;
};

// Finishes the stream's tree: its block, or an empty one with the reason
// when finish hands out nothing (never started, already finished, a chunk
// still open). Taken as a ChunkBlock the reason goes; the block stays.
[[nodiscard]] inline FinishedBlock finishBlock(IWriteStream& stream) {
    std::uint32_t length = 0;
    std::uint8_t* block = stream.finish(&length);
    ChunkBlock owned(block, length);
    return FinishedBlock(static_cast<ChunkBlock&&>(owned), streamStatus(stream));
}

}  // namespace vst
