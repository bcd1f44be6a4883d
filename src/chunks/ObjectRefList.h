// The write stream's list of written objects: a NodeList of ObjectRefNodes
// that also keeps, for every object in it, the first of its nodes from head,
// so that finding an object's entry takes one lookup instead of a walk over
// every object written before.
#pragma once

#include <cstdint>
#include <vector>

#include "chunks/NodeKinds.h"
#include "chunks/NodeList.h"

namespace vst {

class ObjectRefList : public NodeList {
public:
    ObjectRefList() = default;
    ~ObjectRefList() override = default;

    void insert(ListNode* node) override;
    void append(ListNode* node) override;
    void remove(std::int32_t key) override;
    void clear() override;

    // The first ObjectRefNode from head that holds `object`, or none; the
    // node that a walk from head comparing objects would find.
    ObjectRefNode* findObject(const IUnknown* object) const;

private:
    // Enters the node; `first` makes it the object's entry even when the
    // object has one already (the node went in front of it).
    void enter(ListNode* node, bool first);
    void rebuild();
    // The slot that holds the object's entry, or the empty slot where it
    // belongs.
    std::size_t slotOf(const IUnknown* object) const;

    // An open-addressing table of entries keyed by their object: a power of
    // two of slots, at most half of them used, none allocated per object.
    // Entries are never taken out one by one (remove rebuilds the table).
    struct Slot {
        const IUnknown* object;  // none: the slot is empty
        ObjectRefNode* entry;
    };
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    unsigned shift_ = 64;  // 64 - log2(number of slots)
};

}  // namespace vst
