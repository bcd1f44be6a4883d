#include "chunks/ChunkNode.h"

#include <cstring>

#include "chunks/LittleEndian.h"

namespace vst {

ChunkNode::ChunkNode(std::int32_t index, std::uint32_t id)
    : DataNode(index), id(static_cast<std::uint16_t>(id & 0xFFFFu)) {}

void ChunkNode::writeInt(std::int32_t value) {
    std::uint8_t bytes[4];
    storeLittleEndian(bytes, static_cast<std::uint32_t>(value), 4);
    appendData(bytes, 4);
}

void ChunkNode::appendData(const void* data, std::uint32_t size) {
    auto* item = new DataNode(static_cast<std::int32_t>(list.count + 1), size);
    if (size) std::memcpy(item->bytes, data, size);
    list.insert(item);
}

void ChunkNode::assemble() {
    // Items stand from head to tail in position order (every item is added at
    // position count + 1), so one walk from the head visits them in order and
    // assembling stays linear in the number of items.
    std::uint64_t total = 6;
    for (ListNode* node = list.head; node; node = node->next)
        total += static_cast<DataNode*>(node)->size;
    if (total > kMaxChunkSize) {
        // The size field cannot hold the chunk: it is dropped and marked, and
        // the writer refuses to hand out the tree.
        tooLarge = true;
        adoptBytes(nullptr, 0);
        list.clear();
        return;
    }
    adoptBytes(new std::uint8_t[static_cast<std::uint32_t>(total)],
               static_cast<std::uint32_t>(total));
    bytes[0] = static_cast<std::uint8_t>(id);
    bytes[1] = static_cast<std::uint8_t>(id >> 8);
    storeLittleEndian(bytes + 2, size, 4);
    std::uint8_t* out = bytes + 6;
    for (ListNode* node = list.head; node; node = node->next) {
        auto* item = static_cast<DataNode*>(node);
        if (item->size) std::memcpy(out, item->bytes, item->size);
        out += item->size;
    }
    list.clear();
}

}  // namespace vst
