// Writes a chunk tree straight into its serialised form: one contiguous
// buffer that grows at its end. beginChunk appends a header whose size field
// the matching endChunk fills in, data is appended as it is written, and the
// open chunks are a stack of their headers' offsets. Every byte is copied
// once whatever the nesting depth, nothing is allocated per write, and the
// buffer itself is what the tree is handed out as. The write stream is a
// ChunkWriter.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "chunks/ChunkFormat.h"
#include "chunks/LittleEndian.h"
#include "vst_c/Component.h"  // VST_COMCALL: the write stream overrides these

namespace vst {

class ChunkWriter {
public:
    ChunkWriter() = default;
    virtual ~ChunkWriter();
    ChunkWriter(const ChunkWriter&) = delete;
    ChunkWriter& operator=(const ChunkWriter&) = delete;

    // Writes the text and its NUL through the writer's own writeData.
    virtual void VST_COMCALL writeString(const char* text);
    // Opens a child of the current chunk and makes it current.
    virtual void VST_COMCALL beginChunk(std::uint32_t id);
    virtual void VST_COMCALL writeInt(std::int32_t value);
    virtual void VST_COMCALL writeData(const void* data, std::uint32_t count);
    // Closes the current chunk; its parent becomes current. The root is
    // closed only by takeTree.
    virtual void VST_COMCALL endChunk();

    // Discards any tree and begins a new one whose root chunk has the low
    // 16 bits of rootId; the root is the current chunk.
    void beginTree(std::uint32_t rootId);
    // The next tree begun starts with room for about `bytes` (its root
    // header included), so that a writer that knows
    // roughly how much it will write grows the buffer rarely or never;
    // later trees start small again.
    void expectTree(std::uint32_t bytes) { expected_ = bytes; }
    // Closes the root and hands out the whole serialised tree, root header
    // included, as a fixed memory block (freed with platform::fixedFree) with
    // its length. None, and a length of 0, without a tree, while a chunk
    // below the root is open, or when the tree outgrew kMaxChunkSize; the
    // tree is gone afterwards in every case.
    std::uint8_t* takeTree(std::uint32_t* length);
    // Deletes the tree, open chunks included.
    void discardTree();

    bool hasTree() const { return buffer_ != nullptr; }
    // How many chunks below the root are open; 0 when the root is current.
    std::size_t openChunks() const { return depth_; }
    // The bytes of the tree written so far, root header included.
    std::uint32_t treeSize() const { return size_; }
    // A write would have made the tree larger than its root's 32-bit size
    // field can say; it and every later write were dropped, and the tree is
    // not handed out.
    bool oversized() const { return oversized_; }

protected:
    // Appends count bytes to the current chunk: the path of every write.
    void append(const void* data, std::uint32_t count) {
        if (capacity_ - size_ < count) {
            appendGrowing(data, count);
            return;
        }
        std::uint8_t* to = buffer_ + size_;
        // Counted first, so that nothing is read again after a copy.
        size_ += count;
        // Most writes are one value of 1, 2, 4 or 8 bytes or a chunk header:
        // copies of a size known here are single moves instead of a call.
        switch (count) {
            case 0: break;
            case 1: *to = *static_cast<const std::uint8_t*>(data); break;
            case 2: std::memcpy(to, data, 2); break;
            case 4: std::memcpy(to, data, 4); break;
            case kChunkHeaderSize: std::memcpy(to, data, kChunkHeaderSize); break;
            case 8: std::memcpy(to, data, 8); break;
            default: std::memcpy(to, data, count); break;
        }
    }

private:
    // Grows the buffer for `count` more bytes; false without a tree, when the
    // tree would outgrow kMaxChunkSize (it is then oversized) or when memory
    // runs out.
    bool makeRoom(std::uint32_t count);
    static void storeHeader(std::uint8_t* at, std::uint32_t id, std::uint32_t size) {
        storeLittleEndian(at, id, 2);
        storeLittleEndian(at + 2, size, 4);
    }
    // append when the buffer must grow first, out of line so that the path
    // of a write that fits saves no registers for a call.
    void appendGrowing(const void* data, std::uint32_t count);

    std::uint8_t* buffer_ = nullptr;  // fixed memory block, owned
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    // The offsets of the headers of the open chunks below the root,
    // innermost last: the first kShallowDepth in place, so that a tree that
    // nests no deeper allocates nothing for them, and the rest in deep_.
    static constexpr std::size_t kShallowDepth = 16;
    std::uint32_t shallow_[kShallowDepth];
    std::vector<std::uint32_t> deep_;
    std::size_t depth_ = 0;
    bool oversized_ = false;
    std::uint32_t expected_ = 0;  // the first capacity of the next tree (0: the usual)
};

// Chunk operations without a tree are ignored: there is no chunk to write to.
// beginChunk and endChunk are inline, so that those of the write stream take
// them in without a call.
inline void VST_COMCALL ChunkWriter::beginChunk(std::uint32_t id) {
    if (!hasTree()) return;
    // Once oversized the tree holds nothing more, but the open chunks are
    // still counted, so that the chunks opened and closed stay paired.
    const std::uint32_t offset = size_;
    std::uint8_t header[kChunkHeaderSize];
    storeHeader(header, id, 0);
    append(header, kChunkHeaderSize);
    if (depth_ < kShallowDepth)
        shallow_[depth_] = offset;
    else
        deep_.push_back(offset);
    ++depth_;
}

// Closing the root is refused: the root is closed only by takeTree, and
// letting it close here would leave no current chunk while the tree still
// exists.
inline void VST_COMCALL ChunkWriter::endChunk() {
    if (depth_ == 0) return;
    --depth_;
    std::uint32_t offset;
    if (depth_ < kShallowDepth) {
        offset = shallow_[depth_];
    } else {
        offset = deep_.back();
        deep_.pop_back();
    }
    if (!oversized_) storeLittleEndian(buffer_ + offset + 2, size_ - offset, 4);
}

}  // namespace vst
