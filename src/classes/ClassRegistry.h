// All value classes known to a compilation, newest first, found by name
// ignoring ASCII case. Owns its classes; a registry may lie over a base
// registry that it never changes (a shared vocabulary under the classes
// that one compilation adds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "chunks/NodeList.h"
#include "classes/ValueClass.h"

namespace vst {

// The list holds the classes from the newest to the oldest; each class's
// index is its registration number (1 for the first class registered), so
// adding one links it in front and touches no other class. Beside the list a
// hash table keyed by name (ASCII case folded) holds the newest class of
// each name, so that a registration and a lookup each cost the same however
// many classes there are.
//
// Classes are only ever added: nothing removes one, as definitions refer to
// the classes they use by pointer.
class ClassRegistry : private NodeList {
public:
    // The classes of this registry alone, newest first, and how many.
    using NodeList::count;
    using NodeList::head;

    // `base` (none: no base) is searched after this registry's own classes
    // and must outlive it; it is only read.
    explicit ClassRegistry(const ClassRegistry* base = nullptr);

    // Takes ownership; the class becomes the first of the registry and
    // shadows every older class of the same name, those of the base too.
    void addClass(ValueClass* valueClass);
    // The newest class whose whole name equals `name` ignoring ASCII case:
    // this registry's own, else the base's.
    ValueClass* findClass(const char* name) const;
    // Calls visit(cls) for every class, newest first: this registry's own,
    // then the base's (shadowed classes included); stops when visit returns
    // false.
    template <class Visit>
    void forEachClass(Visit&& visit) const;

    const ClassRegistry* base() const { return base_; }

private:
    // One slot of the open-addressing table: the name's hash beside the
    // class, so that probing compares names only where the hashes agree.
    struct Slot {
        std::uint64_t hash = 0;
        ValueClass* valueClass = nullptr;  // none: the slot is free
    };

    // Names are hashed with ASCII letters folded to upper case. The hash is
    // seeded per registry (when its first class is added), so that names
    // chosen to collide in one run do not collide in the next.
    std::uint64_t hashName(const char* name) const;
    // The slot of the name: the one holding it, or the free one where it
    // would go.
    std::size_t slotOf(const char* name, std::uint64_t hash) const;
    // Makes the class the one found for its name.
    void index(ValueClass* valueClass);

    const ClassRegistry* base_;
    // Classes registered before the first of this registry: the base's.
    std::size_t baseCount_ = 0;
    std::uint64_t seed_ = 0;
    // A power of two, at most half of them used; empty until the first
    // class is added, so that a registry with nothing of its own costs no
    // allocation.
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

template <class Visit>
void ClassRegistry::forEachClass(Visit&& visit) const {
    for (const ClassRegistry* layer = this; layer; layer = layer->base_)
        for (const ListNode* node = layer->head; node; node = node->next)
            if (!visit(static_cast<ValueClass*>(const_cast<ListNode*>(node)))) return;
}

}  // namespace vst
