// Walks a buffer of chunks laid end to end and hands each chunk to onChunk;
// offers the field reads with which onChunk takes a payload apart.
#pragma once

#include <cstdint>

#include "chunks/NodeList.h"

namespace vst {

class ChunkReader {
public:
    ChunkReader() = default;
    virtual ~ChunkReader() = default;
    ChunkReader(const ChunkReader&) = delete;
    ChunkReader& operator=(const ChunkReader&) = delete;

    virtual void readChunks(const std::uint8_t* data, std::int32_t length);
    virtual void onChunk(const std::uint8_t* chunk);
    virtual void setEntry(std::uint32_t id, std::uintptr_t first, std::uintptr_t second);
    virtual void removeEntry(std::uint32_t id, std::uintptr_t first);
    virtual const char* readString(const std::uint8_t*& position);
    virtual std::int32_t readInt(const std::uint8_t*& position);

    NodeList entries;  // PairNode entries keyed by chunk id
};

}  // namespace vst
