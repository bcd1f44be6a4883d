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
    std::vector<Slot>().swap(slots_);
    used_ = 0;
    shift_ = 64;
}

ObjectRefNode* ObjectRefList::findObject(const IUnknown* object) const {
    if (!object || slots_.empty()) return nullptr;
    return slots_[slotOf(object)].entry;
}

std::size_t ObjectRefList::slotOf(const IUnknown* object) const {
    // A multiplicative hash of the address: its high bits pick the slot.
    const std::size_t mask = slots_.size() - 1;
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    std::size_t slot = static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> shift_);
    while (slots_[slot].object && slots_[slot].object != object) slot = (slot + 1) & mask;
    return slot;
}

void ObjectRefList::enter(ListNode* node, bool first) {
    // The list holds ObjectRefNodes only.
    auto* ref = static_cast<ObjectRefNode*>(node);
    if (!ref->object) return;
    if ((used_ + 1) * 2 > slots_.size()) {
        // Grown to twice the size; every object keeps the entry it had.
        std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2, Slot{nullptr, nullptr});
        old.swap(slots_);
        shift_ = 64;
        for (std::size_t size = slots_.size(); size > 1; size >>= 1) --shift_;
        used_ = 0;
        for (const Slot& entry : old)
            if (entry.object) {
                slots_[slotOf(entry.object)] = entry;
                ++used_;
            }
    }
    Slot& slot = slots_[slotOf(ref->object)];
    if (!slot.object) {
        slot = Slot{ref->object, ref};
        ++used_;
    } else if (first) {
        slot.entry = ref;
    }
}

void ObjectRefList::rebuild() {
    std::vector<Slot>().swap(slots_);
    used_ = 0;
    shift_ = 64;
    for (ListNode* node = head; node; node = node->next) enter(node, false);
}

}  // namespace vst
