// The interface through which parameter values are parsed from Vestra text
// into bytes and formatted back into text. Every class is also a node of the
// class registry's list.
#pragma once

#include <cstdint>

#include "chunks/ListNode.h"

namespace vst {

class IWriteStream;
class SourceCursor;

class ValueClass : public ListNode {
public:
    // The registry renumbers a class when it is added (its registration
    // number); until then it has index 1.
    ValueClass() : ListNode(1) {}
    ~ValueClass() override = default;

    // The class name; kept by the class for its whole life.
    virtual const char* name() const = 0;
    // Reads one value at the cursor (after skipping whitespace), writes its
    // bytes into the stream's current chunk and leaves the cursor directly
    // after it. Non-zero on success; reports nothing on failure.
    virtual int parse(SourceCursor& cursor, IWriteStream& stream) = 0;
    // Reads one value's bytes at readPos, advancing it, and points text at a
    // NUL-terminated text owned by the class, valid until the next format.
    virtual int format(const std::uint8_t*& readPos, const char*& text) = 0;
};

}  // namespace vst
