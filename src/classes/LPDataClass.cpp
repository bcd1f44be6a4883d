#include "classes/LPDataClass.h"

#include <cstddef>
#include <string>

#include "chunks/IWriteStream.h"
#include "chunks/LittleEndian.h"
#include "text/MessageFormat.h"
#include "text/SourceCursor.h"

namespace vst {

namespace {

constexpr char kDigits[] = "0123456789abcdef";

// The largest byte count whose text (two characters per byte) still fits a
// TextBuffer, whose capacity is a signed 32-bit number.
constexpr std::uint32_t kMaxFormatBytes = 0x3FFFFFFF;

}  // namespace

int LPDataClass::parse(SourceCursor& cursor, IWriteStream& stream) {
    cursor.skipWhitespace();
    const char* digits = cursor.pos;
    const char* end = digits;
    while (!isDelimiter(*end)) ++end;
    const std::size_t length = static_cast<std::size_t>(end - digits);
    // Everything is checked before anything is written, so a failed value
    // leaves the chunk as it was: first that every character is a digit,
    // the fault a message names first, then that the digits pair up.
    for (const char* p = digits; p < end; ++p)
        if (hexDigitValue(*p) < 0)
            return refuseValue(cursor, digits, [&] {
                // A prefix of the integers' hexadecimal form: 0x0a0b, $0a0b.
                const bool prefixed = (p == digits && *p == '$') || (p == digits + 1 && *digits == '0' && *p == 'x');
                return quoteText(digits, end) + " is not valid LPData: '" + *p + "' is not a hexadecimal digit" +
                       (prefixed ? " (LPData is written without a prefix, as in 0a0b)" : "");
            });
    if (length % 2 != 0)  // the last high digit has no low digit
        return refuseValue(cursor, digits, [&] {
            return quoteText(digits, end) +
                   " is not valid LPData: it needs two hexadecimal digits per byte, and has an odd number of digits";
        });
    const std::size_t count = length / 2;
    if (count > UINT32_MAX) return 0;
    cursor.pos = end;  // the delimiter is left for the caller

    stream.writeInt(static_cast<std::int32_t>(static_cast<std::uint32_t>(count)));
    // The bytes go out in blocks from a buffer of fixed size: nothing is
    // allocated for a value, however long.
    std::uint8_t block[256];
    for (std::size_t done = 0; done < count;) {
        const std::size_t part = count - done < sizeof block ? count - done : sizeof block;
        for (std::size_t i = 0; i < part; ++i, ++done)
            block[i] = static_cast<std::uint8_t>(hexDigitValue(digits[2 * done]) * 16 +
                                                 hexDigitValue(digits[2 * done + 1]));
        stream.writeData(block, static_cast<std::uint32_t>(part));
    }
    return 1;
}

int LPDataClass::format(const std::uint8_t*& readPos, const char*& text) {
    formatBuffer.assign("");
    const std::uint32_t count = loadU32(readPos);
    readPos += 4;
    // A count whose text could not be held is not a value this class wrote.
    if (count > kMaxFormatBytes) return 0;
    formatBuffer.resize(static_cast<std::int32_t>(2 * count));

    char* out = formatBuffer.text;
    for (std::uint32_t i = 0; i < count; ++i) {
        out[2 * i] = kDigits[readPos[i] >> 4];
        out[2 * i + 1] = kDigits[readPos[i] & 0x0F];
    }
    out[2 * static_cast<std::size_t>(count)] = '\0';
    formatBuffer.textWritten();

    readPos += count;
    text = formatBuffer.text;
    return 1;
}

// Two hexadecimal digits per byte read back.
ValueLayout LPDataClass::layout() const {
    ValueLayout layout;
    layout.kind = ValueLayout::Kind::LPData;
    layout.readBack = ValueLayout::ReadBack::Always;
    return layout;
}

}  // namespace vst
