// The walk over a buffer of chunks, with its header checks and field reads.
#include "syntax/ChunkReader.h"

#include "chunks/LittleEndian.h"

namespace vst {

namespace {

// Counts one running walk for as long as it lives.
class WalkDepth {
public:
    explicit WalkDepth(std::int32_t& depth) : depth_(depth) { ++depth_; }
    ~WalkDepth() { --depth_; }
    WalkDepth(const WalkDepth&) = delete;
    WalkDepth& operator=(const WalkDepth&) = delete;

private:
    std::int32_t& depth_;
};

}  // namespace

void ChunkReader::readChunks(const std::uint8_t* data, std::int32_t length) {
    if (!data || length < kHeaderSize || stopped_) return;
    if (walkDepth_ >= kMaxWalkDepth) {
        onBadChunk(ChunkProblem::TooDeep, data, length);
        return;
    }
    WalkDepth depth(walkDepth_);

    std::int32_t offset = 0;
    do {
        const std::uint8_t* chunk = data + offset;
        const std::uint32_t size = loadU32(chunk + 2);
        // A size below 6 would never advance the walk, one beyond the bytes
        // left would lead it out of the buffer; neither tells where the next
        // chunk starts, so the walk of this sequence ends here.
        if (size < static_cast<std::uint32_t>(kHeaderSize) ||
            size > static_cast<std::uint32_t>(length - offset)) {
            onBadChunk(ChunkProblem::BadSize, chunk, length - offset);
            return;
        }
        onChunk(chunk);
        offset += static_cast<std::int32_t>(size);
    } while (!stopped_ && offset <= length - kHeaderSize);
}

void ChunkReader::onChunk(const std::uint8_t*) {}

void ChunkReader::onBadChunk(ChunkProblem, const std::uint8_t*, std::int32_t) {}

const char* ChunkReader::readString(const std::uint8_t*& position) {
    const char* text = reinterpret_cast<const char*>(position);
    while (*position) ++position;
    ++position;  // the NUL
    return text;
}

std::int32_t ChunkReader::readInt(const std::uint8_t*& position) {
    return static_cast<std::int32_t>(loadU32(position));
}

}  // namespace vst
