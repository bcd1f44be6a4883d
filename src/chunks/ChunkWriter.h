// Drives a chunk tree: keeps the root and the innermost open chunk and offers
// the writing operations. The write stream is a ChunkWriter.
#pragma once

#include <cstdint>

#include "chunks/ChunkNode.h"

namespace vst {

class ChunkWriter {
public:
    ChunkWriter() = default;
    virtual ~ChunkWriter();
    ChunkWriter(const ChunkWriter&) = delete;
    ChunkWriter& operator=(const ChunkWriter&) = delete;

    // Writes the text and its NUL through the writer's own writeData.
    virtual void writeString(const char* text);
    // Opens a child of the current chunk and makes it current.
    virtual void beginChunk(std::uint32_t id);
    virtual void writeInt(std::int32_t value);
    virtual void writeData(const void* data, std::uint32_t count);
    // Closes the current chunk; its parent becomes current.
    virtual void endChunk();

    ChunkNode* root = nullptr;     // owned
    ChunkNode* current = nullptr;  // not owned
    // A chunk of the tree grew beyond kMaxChunkSize: the tree is unusable.
    bool oversized = false;

protected:
    // Deletes the whole tree, open chunks included, without deep recursion.
    void destroyTree();

private:
    static void detachItem(IndexedList& list, ListNode* item);
};

}  // namespace vst
