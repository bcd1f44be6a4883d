// The chunk file reader: header checks, error texts and the depth-first walk
// with its own stack.
#include "vst_c/ChunkFile.h"

#include <vector>

#include "chunks/LittleEndian.h"

namespace vst {

// `size` and `available` count bytes from the chunk's own offset, header included. For a cut-off
// header the size was never read, so only the bytes left are told.
std::string ChunkError::message() const {
    const std::string where = "chunk at offset " + std::to_string(offset) + ": ";
    switch (fault) {
    case ChunkFault::None:
        return "no error";
    case ChunkFault::HeaderCutOff:
        return where + "its header is cut off: " + std::to_string(available) +
               " bytes left, a header needs 6";
    case ChunkFault::SizeBelowHeader:
        return where + "size " + std::to_string(size) + " is below the 6 bytes of its header";
    case ChunkFault::SizePastEnd:
        return where + "size " + std::to_string(size) + " runs past the end of the data (" +
               std::to_string(available) + " bytes left)";
    }
    return where + "damaged";
}

// False means either the end or a fault, so the caller has to ask error() afterwards. A fault
// sticks: later calls stop at once, and `chunk` is left as it was.
bool ChunkCursor::next(ChunkView& chunk) noexcept {
    if (error_ || position_ >= end_) return false;
    const std::size_t left = end_ - position_;
    const std::uint8_t* header = base_ + position_;
    ChunkFault fault = ChunkFault::None;
    std::uint32_t size = 0;
    if (left < kChunkHeaderSize) {
        fault = ChunkFault::HeaderCutOff;
    } else {
        // Read only once 6 bytes are known to be there; the size fills bytes 2 to 5.
        size = loadU32(header + 2);
        // The size counts its own header, so 6 is an empty chunk. A size of 0 would keep the
        // cursor on the same spot forever. With 20 bytes left, 20 fits and 21 is past the end.
        if (size < kChunkHeaderSize)
            fault = ChunkFault::SizeBelowHeader;
        else if (size > left)
            fault = ChunkFault::SizePastEnd;
    }
    if (fault != ChunkFault::None) {
        error_.fault = fault;
        error_.offset = position_;
        error_.size = size;
        error_.available = left;
        return false;
    }
    chunk.base_ = base_;
    chunk.chunk_ = header;
    chunk.size_ = size;
    position_ += size;
    return true;
}

ChunkError walkChunks(const void* data, std::size_t size, ChunkVisitor& visitor) {
    // One frame per open chunk: the chunk and the cursor over its children.
    struct Frame {
        ChunkView chunk;
        ChunkCursor children;
    };
    std::vector<Frame> open;
    ChunkCursor top(data, size);
    for (;;) {
        // Fetched anew each round, since push_back may move the frames and leave an old reference
        // dangling.
        ChunkCursor& cursor = open.empty() ? top : open.back().children;
        ChunkView chunk;
        if (cursor.next(chunk)) {
            const auto depth = static_cast<std::uint32_t>(open.size());
            const std::uint32_t fields = visitor.enter(chunk, depth);
            open.push_back({chunk, chunk.children(fields)});
            continue;
        }
        // A fault ends the whole walk: the chunks still open get no leave().
        if (cursor.error()) return cursor.error();
        if (open.empty()) return ChunkError();
        // Copied, then popped before the call, so that leave() gets the depth enter() got: 0 for a
        // top chunk.
        const Frame done = open.back();
        open.pop_back();
        visitor.leave(done.chunk, static_cast<std::uint32_t>(open.size()));
    }
}

}  // namespace vst
