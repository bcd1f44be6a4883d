// Walks a buffer of chunks laid end to end and hands each chunk to onChunk;
// offers the field reads with which onChunk takes a payload apart.
#pragma once

#include <cstdint>

#include "chunks/ChunkFormat.h"

namespace vst {

// What the walk found wrong with the data it was given.
enum class ChunkProblem {
    BadSize,  // a size field below 6, or reaching past the end of the buffer
    TooDeep   // walks nested more than kMaxWalkDepth levels
};

class ChunkReader {
public:
    // The header of every chunk: 16-bit id and 32-bit size.
    static constexpr std::int32_t kHeaderSize = static_cast<std::int32_t>(kChunkHeaderSize);
    // Nested walks (onChunk walking a payload, which walks a payload, ...)
    // beyond this depth are refused, so that no data can exhaust the stack.
    static constexpr std::int32_t kMaxWalkDepth = 1000;

    ChunkReader() = default;
    virtual ~ChunkReader() = default;
    ChunkReader(const ChunkReader&) = delete;
    ChunkReader& operator=(const ChunkReader&) = delete;

    // Hands every chunk of the buffer to onChunk, in order. Each header is
    // checked before its chunk is handed on: a size below 6 or beyond the
    // bytes left ends the walk with onBadChunk(BadSize). Fewer than 6 bytes
    // left after the last chunk are ignored. Once stopWalks() has been
    // called, nothing more is handed on.
    virtual void readChunks(const std::uint8_t* data, std::int32_t length);
    // One chunk whose header the walk has checked: its size is at least 6
    // and all of its bytes lie inside the buffer. The base does nothing.
    virtual void onChunk(const std::uint8_t* chunk);
    // The NUL-terminated string at the position; moves it past the NUL. The
    // caller makes sure that the NUL lies inside the buffer.
    virtual const char* readString(const std::uint8_t*& position);
    // The little-endian signed 32-bit value at the position, which is not
    // moved. The caller makes sure that 4 bytes are there.
    virtual std::int32_t readInt(const std::uint8_t*& position);


protected:
    // Called when the walk meets damaged data at `at` (the damaged header,
    // or the start of the walk that would nest too deep), `left` bytes
    // before the end of that walk's buffer; the base ignores it.
    virtual void onBadChunk(ChunkProblem problem, const std::uint8_t* at, std::int32_t left);

    // How many walks are running, the current one included.
    std::int32_t walkDepth() const { return walkDepth_; }
    // Ends every running walk after the chunk being handled, and refuses
    // every later one: for a reader that has seen enough.
    void stopWalks() { stopped_ = true; }
    bool walksStopped() const { return stopped_; }

private:
    std::int32_t walkDepth_ = 0;
    bool stopped_ = false;
};

}  // namespace vst
