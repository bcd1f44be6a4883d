// Whole numbers of 1, 2, 4 or 8 bytes, signed or unsigned, written in decimal
// or hexadecimal ("$" or "0x" prefix) and stored little-endian.
#pragma once

#include <cstdint>
#include <string>

#include "classes/ValueClass.h"

namespace vst {

class IntClass : public ValueClass {
public:
    // size is the width in bytes (1, 2, 4 or 8; other values are clamped to
    // 1..8); hexFormat makes format write lower-case hexadecimal digits.
    IntClass(const char* name, std::int8_t size, std::int32_t isSigned, std::int32_t hexFormat);

    const char* name() const override { return className.c_str(); }
    int parse(SourceCursor& cursor, IWriteStream& stream) override;
    int format(const std::uint8_t*& readPos, const char*& text) override;
    ValueLayout layout() const override;

    std::int8_t size;
    std::int32_t isSigned;
    std::int32_t hexFormat;
    std::string className;
    char formatText[60];

private:
    // Reads the hexadecimal digits at digits into value; false on a character
    // that is neither a digit nor a delimiter, or when a signed class rejects
    // the magnitude. end receives the delimiter that ended the digits.
    bool parseHex(SourceCursor& cursor, const char* digits, bool minus, std::uint64_t& value,
                  const char*& end) const;
    // Reads an optional "-" and decimal digits at the cursor; false unless a
    // delimiter follows them.
    bool parseDecimal(SourceCursor& cursor, std::uint64_t& value, const char*& end) const;
    // Texts for warnings and refusals, built only when one is reported.
    static std::string valueText(const char* start, const char* end);
    std::string writtenText(std::uint64_t value, bool hex) const;
    std::string rangeText() const;
    void writeLowBytes(IWriteStream& stream, std::uint64_t value) const;
};

}  // namespace vst
