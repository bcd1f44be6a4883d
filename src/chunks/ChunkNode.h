// One chunk of a tree under construction: while open it collects its items
// (data written into it and its child chunks) in writing order; assemble
// serialises it into its own buffer and frees the items.
#pragma once

#include <cstdint>

#include "chunks/NodeKinds.h"

namespace vst {

class ChunkNode : public DataNode {
public:
    // Takes the low 16 bits of id; no parent until the opener sets one.
    ChunkNode(std::int32_t index, std::uint32_t id);

    // Appends the 4 little-endian bytes of value as one data item.
    virtual void writeInt(std::int32_t value);
    // Appends a copy of the bytes as one data item.
    virtual void appendData(const void* data, std::uint32_t size);
    // Serialises header and items into `bytes` and deletes the items.
    virtual void assemble();

    ChunkNode* parent = nullptr;
    std::uint16_t id;
    // Set by assemble when the chunk would be larger than its 32-bit size
    // field can say; the chunk then holds no bytes.
    bool tooLarge = false;
};

// Every chunk starts with a 2-byte id and a 4-byte size.
constexpr std::uint32_t kChunkHeaderSize = 6;
// The id of the root chunk that holds the top-level chunks of a file.
constexpr std::uint32_t kRootChunkId = 0xFFFF;

// The largest chunk, header included, that the size field can describe.
constexpr std::uint64_t kMaxChunkSize = 0xFFFFFFFFu;

}  // namespace vst
