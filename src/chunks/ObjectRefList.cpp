#include "chunks/ObjectRefList.h"

namespace vst {

void ObjectRefList::insert(ListNode* node) {
    NodeList::insert(node);
    if (node) enter(node, true);
}

void ObjectRefList::append(ListNode* node) {
    NodeList::append(node);
    // Appended nodes stand behind every node already in the list, so they
    // become an object's entry only when the object has none.
    for (; node; node = node->next) enter(node, false);
}

void ObjectRefList::remove(std::int32_t key) {
    const std::uint32_t before = count;
    NodeList::remove(key);
    // Which node is now first for an object cannot be told from the removed
    // ones alone; removing is rare, so the index is built again.
    if (count != before) rebuild();
}

void ObjectRefList::clear() {
    NodeList::clear();
    byObject_.clear();
}

ObjectRefNode* ObjectRefList::findObject(const IUnknown* object) const {
    const auto found = byObject_.find(object);
    return found == byObject_.end() ? nullptr : found->second;
}

void ObjectRefList::enter(ListNode* node, bool first) {
    auto* ref = dynamic_cast<ObjectRefNode*>(node);
    if (!ref || !ref->object) return;
    if (first)
        byObject_[ref->object] = ref;
    else
        byObject_.emplace(ref->object, ref);
}

void ObjectRefList::rebuild() {
    byObject_.clear();
    for (ListNode* node = head; node; node = node->next) enter(node, false);
}

}  // namespace vst
