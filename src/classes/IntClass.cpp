#include "classes/IntClass.h"

#include <charconv>

#include "chunks/IWriteStream.h"
#include "chunks/LittleEndian.h"
#include "compiler/SourceCursor.h"

namespace vst {

namespace {

std::int8_t clampWidth(std::int8_t size) {
    if (size < 1) return 1;
    if (size > 8) return 8;
    return size;
}

}  // namespace

IntClass::IntClass(const char* name, std::int8_t size, std::int32_t isSigned,
                   std::int32_t hexFormat)
    : size(clampWidth(size)),
      isSigned(isSigned ? 1 : 0),
      hexFormat(hexFormat ? 1 : 0),
      className(name ? name : ""),
      formatText{} {}

int IntClass::parse(SourceCursor& cursor, IWriteStream& stream) {
    cursor.skipWhitespace();
    if (cursor.atEnd()) return 0;

    // Look ahead for a minus sign and a hexadecimal prefix without moving.
    const char* p = cursor.pos;
    const bool minus = *p == '-';
    if (minus) ++p;
    const char* hexDigits = nullptr;
    if (*p == '$')
        hexDigits = p + 1;
    else if (*p == '0' && p[1] == 'x')  // a capital X is no prefix
        hexDigits = p + 2;

    std::uint64_t value = 0;
    const char* end = nullptr;
    const bool ok = hexDigits ? parseHex(hexDigits, minus, value, end)
                              : parseDecimal(cursor.pos, value, end);
    if (!ok) return 0;
    cursor.pos = end;
    writeLowBytes(stream, value);
    return 1;
}

// Decimal values have no range test: the number is taken modulo 2^64, a minus
// sign negates it in two's complement, and the bytes above the width are
// dropped. A "+" or a second "-" is not skipped and so fails the delimiter
// test.
bool IntClass::parseDecimal(const char* text, std::uint64_t& value, const char*& end) {
    const char* p = text;
    const bool minus = *p == '-';
    if (minus) ++p;
    std::uint64_t accumulator = 0;
    while (*p >= '0' && *p <= '9') {
        accumulator = accumulator * 10 + static_cast<std::uint64_t>(*p - '0');
        ++p;
    }
    if (!isDelimiter(*p)) return false;
    value = minus ? (~accumulator + 1) : accumulator;
    end = p;
    return true;
}

// Unsigned classes take the digits modulo 2^64 and ignore a minus sign.
// Signed classes accept any magnitude below 2^(8 * size) and store its low
// bytes, so that a bit pattern such as $FF for a 1-byte class or 0xFFFFFFFF
// for a 4-byte class is written as given; they reject a minus sign and any
// larger magnitude, including one that does not fit in 64 bits at all.
bool IntClass::parseHex(const char* digits, bool minus, std::uint64_t& value,
                        const char*& end) const {
    std::uint64_t accumulator = 0;
    bool overflow = false;
    const char* p = digits;
    for (; !isDelimiter(*p); ++p) {
        const int digit = hexDigitValue(*p);
        if (digit < 0) return false;
        if (accumulator >> 60) overflow = true;
        accumulator = (accumulator << 4) | static_cast<std::uint64_t>(digit);
    }
    if (isSigned) {
        if (minus || overflow) return false;
        if (size < 8 && (accumulator >> (8 * size)) != 0) return false;
    }
    value = accumulator;
    end = p;
    return true;
}

void IntClass::writeLowBytes(IWriteStream& stream, std::uint64_t value) const {
    std::uint8_t bytes[8];
    storeLittleEndian(bytes, value, size);
    stream.writeData(bytes, static_cast<std::uint32_t>(size));
}

int IntClass::format(const std::uint8_t*& readPos, const char*& text) {
    std::uint64_t raw = loadLittleEndian(readPos, size);
    readPos += size;

    // Sign-extend a signed value from its width. Values up to 4 bytes are
    // then handled as 32-bit numbers, wider ones as 64-bit numbers.
    const int bits = 8 * size;
    if (isSigned && bits < 64 && ((raw >> (bits - 1)) & 1)) raw |= ~std::uint64_t{0} << bits;
    const bool wide = size > 4;
    if (!wide) raw &= 0xFFFFFFFFu;

    char* first = formatText;
    char* last = formatText + sizeof(formatText) - 1;
    std::to_chars_result result;
    if (hexFormat) {
        // The digits of the widened value read as unsigned: -1 in a 1-byte
        // signed class gives ffffffff.
        result = std::to_chars(first, last, raw, 16);
    } else if (isSigned) {
        const std::int64_t signedValue = wide ? static_cast<std::int64_t>(raw)
                                              : static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
        result = std::to_chars(first, last, signedValue);
    } else {
        result = std::to_chars(first, last, raw);
    }
    *result.ptr = '\0';
    text = formatText;
    return 1;
}

}  // namespace vst
