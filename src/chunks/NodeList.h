// Singly linked lists of heap nodes that own their nodes: NodeList (keyed by
// the nodes' index) and IndexedList (kept numbered 1..count from head to tail).
#pragma once

#include <cstdint>

#include "chunks/ListNode.h"

namespace vst {

class NodeList {
public:
    NodeList() = default;
    virtual ~NodeList();
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    // The first node from head whose index equals key, or none.
    virtual ListNode* find(std::int32_t key) const;
    // Adds the node at the front; a none node is ignored.
    virtual void insert(ListNode* node);
    // Adds the node, and every node already chained behind it, after tail.
    virtual void append(ListNode* node);
    // Unlinks and deletes every node whose index equals key.
    virtual void remove(std::int32_t key);
    // Deletes every node.
    virtual void clear();

    ListNode* head = nullptr;
    ListNode* tail = nullptr;
    std::uint32_t count = 0;
};

class IndexedList : public NodeList {
public:
    // Inserts the node at the position its index gives (clamped to count+1),
    // renumbering the nodes behind it.
    void insert(ListNode* node) override;
    // As insert when the index is below count+1; otherwise the node is
    // numbered count+1 and linked after tail.
    void append(ListNode* node) override;
    // Deletes the node(s) at the position and renumbers those behind them.
    void remove(std::int32_t position) override;
    // Adds delta to the index of every node whose index is at least from.
    virtual void shiftIndices(std::int32_t from, std::int32_t delta);
};

}  // namespace vst
