// How many bytes a value of a class takes at a place in a chunk, found
// without reading beyond the chunk: format itself reads wherever its class's
// layout leads, so the decompiler measures a value before it formats it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vst {

class ValueClass;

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

// Measures the value of `valueClass` at `data`, of which `available` bytes
// may be read. The work is bounded by the bytes available: a class whose
// values take no bytes (an empty structure, an array of none) repeated
// beyond that bound is Unknown rather than a long walk.
Extent measureValue(const ValueClass& valueClass, const std::uint8_t* data, std::size_t available);

// The class that an alias (of an alias ...) finally hands on to.
const ValueClass* unaliased(const ValueClass* valueClass);

}  // namespace vst
