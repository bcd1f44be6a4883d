// A fixed number of values of one registered class, written in braces and
// separated by commas, stored back to back; the count is not stored.
#pragma once

#include <cstdint>
#include <string>

#include "classes/TextBuffer.h"
#include "classes/ValueClass.h"

namespace vst {

class ArrayClass : public ValueClass {
public:
    ArrayClass(const char* name, ValueClass* elementClass, std::int32_t count);

    const char* name() const override { return className.c_str(); }
    // Reads "{", count element values separated by "," and "}". With a count
    // of 0 or less it reads "{}" (blanks allowed inside) and writes nothing.
    int parse(SourceCursor& cursor, IWriteStream& stream) override;
    // Gives "{e1,e2,...}" without blanks; "{}" for a count of 0 or less.
    int format(const std::uint8_t*& readPos, const char*& text) override;
    ValueLayout layout() const override;

    ValueClass* elementClass;  // owned by the registry
    std::int32_t count;
    std::string className;
    TextBuffer formatBuffer;
};

}  // namespace vst
