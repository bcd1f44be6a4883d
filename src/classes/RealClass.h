// Decimal numbers stored as 4-byte ("float") or 8-byte ("double") IEEE 754
// values, little-endian.
#pragma once

#include <cstdint>

#include "classes/ValueClass.h"

namespace vst {

class RealClass : public ValueClass {
public:
    explicit RealClass(std::int32_t isDouble);

    const char* name() const override { return isDouble ? "double" : "float"; }
    int parse(SourceCursor& cursor, IWriteStream& stream) override;
    int format(const std::uint8_t*& readPos, const char*& text) override;
    ValueLayout layout() const override;

    char formatText[128];
    std::int32_t isDouble;

private:
    int refuse(SourceCursor& cursor, const char* begin, const char* end) const;
    int parseConverted(SourceCursor& cursor, IWriteStream& stream, const char* begin, const char* end);
    // Writes the value: `value` for a double, `single` for a float.
    void write(IWriteStream& stream, double value, float single) const;
};

}  // namespace vst
