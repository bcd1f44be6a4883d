// How many bytes a value of a class takes at a place in a chunk, found
// without reading beyond the chunk: format itself reads wherever its class's
// layout leads, so the decompiler measures a value before it formats it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace vst {

class ValueClass;
struct ValueLayout;

enum class ExtentStatus {
    Ok,       // the value lies wholly in the bytes available
    CutOff,   // the bytes end inside the value
    NoNul,    // a string of the value has no NUL before the bytes end
    Unknown   // the class's bytes do not tell their length (a raw value, a
              // class of unknown kind, nesting or work beyond the bounds)
};

struct Extent {
    ExtentStatus status = ExtentStatus::Unknown;
    std::size_t length = 0;    // with Ok: the bytes the value takes
    std::size_t problemAt = 0; // with NoNul: where the string begins
};

// The layout of a class's values as the measure needs it, found once per
// class: its kind (aliases followed), and for a class whose values always
// take the same bytes (integers, reals, enumerations, and structures and
// arrays of those only), that width, how many classes a walk of a value
// visits and how deep it nests.
struct ValueShape {
    enum class Kind : std::uint8_t { Fixed, Str, LPData, Struct, Array, Raw, Unknown };
    Kind kind = Kind::Unknown;
    // Fixed, Struct and Array: every value takes `width` bytes.
    bool constant = false;
    std::uint64_t width = 0;
    std::uint64_t visits = 1;  // classes visited by a walk of one value
    std::uint32_t height = 0;  // levels of nesting below the class
    std::vector<const ValueShape*> members;  // Struct: in order (null: no class)
    const ValueShape* element = nullptr;     // Array
    std::int32_t count = 0;                  // Array
};

// The shapes of the classes of one vocabulary, each built once. A class
// must not change while its shape is in use.
class ValueShapes {
public:
    ValueShapes() = default;
    ValueShapes(const ValueShapes&) = delete;
    ValueShapes& operator=(const ValueShapes&) = delete;

    // The shape of the class (none: Unknown).
    const ValueShape* of(const ValueClass* valueClass);

private:
    ValueShape* build(const ValueClass* valueClass, const ValueLayout& layout);
    void complete(ValueShape& shape, const ValueLayout& layout) const;
    const ValueShape* built(const ValueClass* valueClass) const;

    std::unordered_map<const ValueClass*, ValueShape*> byClass_;
    std::deque<ValueShape> shapes_;  // stable addresses
};

// Measures a value of the shape at `data`, of which `available` bytes may
// be read. The work is bounded by the bytes available: a class whose values
// take no bytes (an empty structure, an array of none) repeated beyond that
// bound is Unknown rather than a long walk.
Extent measureValue(const ValueShape& shape, const std::uint8_t* data, std::size_t available);

}  // namespace vst
