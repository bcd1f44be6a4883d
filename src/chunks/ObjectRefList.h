// The write stream's list of written objects: a NodeList of ObjectRefNodes
// that also keeps, for every object in it, the first of its nodes from head,
// so that finding an object's entry takes one lookup instead of a walk over
// every object written before.
#pragma once

#include <cstdint>
#include <unordered_map>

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

    std::unordered_map<const IUnknown*, ObjectRefNode*> byObject_;
};

}  // namespace vst
