#include "chunks/ChunkWriter.h"

#include <cstring>

namespace vst {

ChunkWriter::~ChunkWriter() { destroyTree(); }

void ChunkWriter::writeString(const char* text) {
    writeData(text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

// Chunk operations without a tree are ignored: there is no chunk to write to.
void ChunkWriter::beginChunk(std::uint32_t id) {
    if (!current) return;
    auto* chunk = new ChunkNode(static_cast<std::int32_t>(current->list.count + 1), id);
    chunk->parent = current;
    current->list.append(chunk);
    current = chunk;
}

void ChunkWriter::writeInt(std::int32_t value) {
    if (current) current->writeInt(value);
}

void ChunkWriter::writeData(const void* data, std::uint32_t count) {
    if (current) current->appendData(data, count);
}

// Closing the root is refused: the root is closed only by the stream's
// finish, and letting it close here would leave no current chunk while the
// tree still exists.
void ChunkWriter::endChunk() {
    if (!current || current == root) return;
    current->assemble();
    if (current->tooLarge) oversized = true;
    current = current->parent;
}

void ChunkWriter::destroyTree() {
    // The open chunks form the path from the root to the current chunk, each
    // an item of its parent. Deleting them from the innermost outwards keeps
    // every destructor shallow (closed chunks hold no items), however deep
    // the nesting is.
    for (ChunkNode* node = current; node && node != root;) {
        ChunkNode* parent = node->parent;
        detachItem(parent->list, node);
        delete node;
        node = parent;
    }
    delete root;
    root = nullptr;
    current = nullptr;
    oversized = false;
}

void ChunkWriter::detachItem(IndexedList& list, ListNode* item) {
    ListNode* prev = nullptr;
    for (ListNode* node = list.head; node; prev = node, node = node->next) {
        if (node != item) continue;
        if (prev)
            prev->next = node->next;
        else
            list.head = node->next;
        if (list.tail == node) list.tail = prev;
        --list.count;
        node->next = nullptr;
        return;
    }
}

}  // namespace vst
