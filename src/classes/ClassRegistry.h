// All value classes known to a compilation, newest first, found by name
// ignoring ASCII case. Owns its classes.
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
class ClassRegistry : public NodeList {
public:
    ClassRegistry();

    // Takes ownership; the class becomes the first of the registry and
    // shadows every older class of the same name.
    void addClass(ValueClass* valueClass);
    // The newest class whose whole name equals `name` ignoring ASCII case.
    ValueClass* findClass(const char* name) const;

    // A compilation never removes a class; these keep the name table true to
    // the list for any other owner of a registry.
    void remove(std::int32_t key) override;
    void clear() override;

private:
    // One slot of the open-addressing table: the name's hash beside the
    // class, so that probing compares names only where the hashes agree.
    struct Slot {
        std::uint64_t hash = 0;
        ValueClass* valueClass = nullptr;  // none: the slot is free
    };

    // Names are hashed with ASCII letters folded to upper case. The hash is
    // seeded per registry, so that names chosen to collide in one run do not
    // collide in the next.
    std::uint64_t hashName(const char* name) const;
    // The slot of the name: the one holding it, or the free one where it
    // would go.
    std::size_t slotOf(const char* name, std::uint64_t hash) const;
    // Makes the class the one found for its name.
    void index(ValueClass* valueClass);
    // Rebuilds the table from the list, newest class of each name winning.
    void reindex();

    std::uint64_t seed_;
    std::vector<Slot> slots_;  // a power of two, at most half of them used
    std::size_t used_ = 0;
};

}  // namespace vst
