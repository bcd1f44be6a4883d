// A block of bytes written as pairs of hexadecimal digits and stored with a
// 32-bit byte count in front.
#pragma once

#include <cstdint>

#include "classes/TextBuffer.h"
#include "classes/ValueClass.h"

namespace vst {

class LPDataClass : public ValueClass {
public:
    LPDataClass() = default;

    const char* name() const override { return "LPData"; }
    // Reads a token made only of digit pairs (high digit first); an empty
    // token stands for no bytes. Fails, writing nothing, on an odd number of
    // digits or a character that is not a hexadecimal digit.
    int parse(SourceCursor& cursor, IWriteStream& stream) override;
    // Gives two lower-case hexadecimal digits per byte, high digit first.
    int format(const std::uint8_t*& readPos, const char*& text) override;
    ValueLayout layout() const override;

    TextBuffer formatBuffer;
};

}  // namespace vst
