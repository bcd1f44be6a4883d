/*
 * Links, finds and deletes heap nodes that belong to the list once they are in it. The keyed
 * insert works at the front, so among equal keys find meets the latest inserted first. The indexed
 * list reuses the keyed linking and removal but renumbers around them, and it takes the next free
 * position from count, so count must match the chain.
 */
#include "chunks/NodeList.h"

namespace vst {

NodeList::~NodeList() { NodeList::clear(); }

ListNode* NodeList::find(std::int32_t key) const {
    for (ListNode* node = head; node; node = node->next)
        if (node->index == key) return node;
    return nullptr;
}

void NodeList::insert(ListNode* node) {
    if (!node) return;
    node->next = head;
    head = node;
    if (!tail) tail = node;
    ++count;
}

void NodeList::append(ListNode* node) {
    if (!node) return;
    if (tail)
        tail->next = node;
    else
        head = node;
    ++count;
    while (node->next) {
        node = node->next;
        ++count;
    }
    tail = node;
}

void NodeList::remove(std::int32_t key) {
    ListNode* prev = nullptr;
    ListNode* node = head;
    while (node) {
        // Read before the delete, as the walk goes on to later nodes with the same key.
        ListNode* following = node->next;
        if (node->index == key) {
            if (prev)
                prev->next = following;
            else
                head = following;
            if (tail == node) tail = prev;
            --count;
            delete node;
        } else {
            prev = node;
        }
        node = following;
    }
}

void NodeList::clear() {
    ListNode* node = head;
    // Emptied before the first delete, so a node destructor that reaches this list finds no
    // dangling links.
    head = tail = nullptr;
    count = 0;
    while (node) {
        ListNode* following = node->next;
        delete node;
        node = following;
    }
}

void IndexedList::insert(ListNode* node) {
    if (!node) return;
    const std::uint32_t last = count + 1;
    // As unsigned, a negative index is huge and also lands at the end.
    if (static_cast<std::uint32_t>(node->index) >= last) {
        // Appending at count + 1 renumbers nothing and the predecessor is the
        // tail, so neither the renumbering walk nor the lookup walk is needed:
        // filling a list item by item stays linear.
        node->index = static_cast<std::int32_t>(last);
        node->next = nullptr;
        if (tail)
            tail->next = node;
        else
            head = node;
        tail = node;
        ++count;
        return;
    }
    // Positions of 0 are treated as 1: the node goes first.
    const std::int32_t position = node->index < 1 ? 1 : node->index;
    node->index = position;
    // Done before linking, so the new node keeps its number. Inserting at 2 into 1, 2, 3 gives 1,
    // 3, 4, and find(1) is the predecessor.
    shiftIndices(position, +1);
    ListNode* prev = find(position - 1);
    if (prev) {
        node->next = prev->next;
        prev->next = node;
        if (tail == prev) tail = node;
    } else {
        node->next = head;
        head = node;
        if (!tail) tail = node;
    }
    ++count;
}

void IndexedList::append(ListNode* node) {
    if (!node) return;
    if (static_cast<std::uint32_t>(node->index) < count + 1) {
        insert(node);
        return;
    }
    node->index = static_cast<std::int32_t>(count + 1);
    NodeList::append(node);
}

void IndexedList::remove(std::int32_t position) {
    const std::uint32_t before = count;
    NodeList::remove(position);
    // Removing 2 from 1, 2, 3 leaves 1, 3, renumbered to 1, 2; without a match nothing may shift.
    if (count != before) shiftIndices(position, -1);
}

void IndexedList::shiftIndices(std::int32_t from, std::int32_t delta) {
    for (ListNode* node = head; node; node = node->next)
        if (node->index >= from) node->index += delta;
}

}  // namespace vst
