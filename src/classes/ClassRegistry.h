// All value classes known to a compilation, newest first, found by name
// ignoring ASCII case. Owns its classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "chunks/NodeList.h"
#include "classes/ValueClass.h"

namespace vst {

// The list holds the classes from the newest to the oldest; each class's
// index is its registration number (1 for the first class registered), so
// adding one links it in front and touches no other class. Beside the list an
// index keyed by name (ASCII case folded) holds the newest class of each
// name, so a lookup costs the same however many classes there are.
class ClassRegistry : public NodeList {
public:
    ClassRegistry();

    // Takes ownership; the class becomes the first of the registry and
    // shadows every older class of the same name.
    void addClass(ValueClass* valueClass);
    // The newest class whose whole name equals `name` ignoring ASCII case.
    ValueClass* findClass(const char* name) const;

    // A compilation never removes a class; these keep the name index true to
    // the list for any other owner of a registry.
    void remove(std::int32_t key) override;
    void clear() override;

private:
    // Hashes and compares names with ASCII letters folded to upper case. The
    // hash is seeded per registry, so that names chosen to collide in one run
    // do not collide in the next.
    struct FoldedHash {
        std::uint64_t seed;
        std::size_t operator()(std::string_view name) const;
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };

    // Keys point at the names the classes keep for their whole life.
    std::unordered_map<std::string_view, ValueClass*, FoldedHash, FoldedEqual> byName_;
};

}  // namespace vst
