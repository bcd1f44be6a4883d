// The base of every node of every list in the system: a node carries its own
// key (or position) and its link.
#pragma once

#include <cstdint>

namespace vst {

class ListNode {
public:
    explicit ListNode(std::int32_t index) : index(index) {}
    virtual ~ListNode() = default;
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    // The key in a NodeList; the 1-based position in an IndexedList.
    std::int32_t index;
    // The following node; maintained by the list that holds this one.
    ListNode* next = nullptr;
};

}  // namespace vst
