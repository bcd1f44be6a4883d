#include "classes/IntClass.h"

#include <charconv>
#include <string>

#include "chunks/IWriteStream.h"
#include "chunks/LittleEndian.h"
#include "text/MessageFormat.h"
#include "text/SourceCursor.h"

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
    if (cursor.atEnd())
        return refuseValue(cursor, cursor.pos, [&] {
            return std::string("the text ends where a value of class '") + name() + "' is due";
        });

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
    const bool ok = hexDigits ? parseHex(cursor, hexDigits, minus, value, end)
                              : parseDecimal(cursor, value, end);
    if (!ok) return 0;
    cursor.pos = end;
    writeLowBytes(stream, value);
    return 1;
}

std::string IntClass::valueText(const char* start, const char* end) { return quoteText(start, end); }

// The value that the low `size` bytes of `value` stand for in this class.
std::string IntClass::writtenText(std::uint64_t value, bool hex) const {
    const int bits = 8 * size;
    std::uint64_t low = bits < 64 ? value & ((std::uint64_t{1} << bits) - 1) : value;
    char text[32];
    std::to_chars_result r;
    if (hex) {
        text[0] = '0';
        text[1] = 'x';
        r = std::to_chars(text + 2, text + sizeof text, low, 16);
    } else if (isSigned && bits < 64 && ((low >> (bits - 1)) & 1)) {
        r = std::to_chars(text, text + sizeof text,
                          static_cast<std::int64_t>(low | (~std::uint64_t{0} << bits)));
    } else if (isSigned && bits == 64) {
        r = std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(low));
    } else {
        r = std::to_chars(text, text + sizeof text, low);
    }
    return std::string(text, r.ptr);
}

// "0 to 65535", "-128 to 127".
std::string IntClass::rangeText() const {
    const int bits = 8 * size;
    if (isSigned) {
        const std::uint64_t top = (std::uint64_t{1} << (bits - 1)) - 1;
        return "-" + std::to_string(top + 1) + " to " + std::to_string(top);
    }
    const std::uint64_t top = bits < 64 ? (std::uint64_t{1} << bits) - 1 : ~std::uint64_t{0};
    return "0 to " + std::to_string(top);
}

// Decimal values have no range test: the number is taken modulo 2^64, a minus
// sign negates it in two's complement, and the bytes above the width are
// dropped (with a warning). A "+" or a second "-" is not skipped and so fails
// the delimiter test.
bool IntClass::parseDecimal(SourceCursor& cursor, std::uint64_t& value, const char*& end) const {
    const char* text = cursor.pos;
    const char* p = text;
    const bool minus = *p == '-';
    if (minus) ++p;
    std::uint64_t accumulator = 0;
    bool overflow = false;
    const char* digits = p;
    // Nineteen digits never exceed 2^64 - 1: those are taken without a test.
    for (int taken = 0; taken < 19 && *p >= '0' && *p <= '9'; ++taken, ++p)
        accumulator = accumulator * 10 + static_cast<std::uint64_t>(*p - '0');
    while (*p >= '0' && *p <= '9') {
        const std::uint64_t digit = static_cast<std::uint64_t>(*p - '0');
        // 2^64 - 1 is 1844674407370955161 * 10 + 5.
        constexpr std::uint64_t kTenth = 1844674407370955161u;
        if (accumulator > kTenth || (accumulator == kTenth && digit > 5)) overflow = true;
        accumulator = accumulator * 10 + digit;
        ++p;
    }
    if (!isDelimiter(*p)) {
        const char* token = p;
        while (!isDelimiter(*token)) ++token;
        return refuseValue(cursor, text, [&] {
            std::string why = p == digits ? "it does not begin with a digit"
                              : *p == '.' ? "whole numbers only, it has a '.'"
                                          : std::string("'") + *p + "' after the digits";
            if (*p == 'X' && p - digits == 1 && *digits == '0') {
                const std::string hex = token - (p + 1) <= 16 ? std::string(p + 1, token) : "10";
                why += " (hexadecimal digits follow a lower-case 0x or a $, as in 0x" + hex + " or $" + hex + ")";
            }
            else if (*p == '"' && p == text)
                why += " (numbers are written without quotes)";
            return valueText(text, token) + " is not a valid " + name() + ": " + why;
        });
    }
    value = minus ? (~accumulator + 1) : accumulator;
    end = p;

    if (p == digits)
        return warnValue(cursor, "VST-W0001", text, p, [&] {
            return (p == text ? std::string("empty value") : valueText(text, p) + " has no digits") +
                   " for class '" + name() + "', read as 0";
        });
    const int bits = 8 * size;
    bool fits = !overflow;
    if (fits && isSigned)
        fits = accumulator <= (std::uint64_t{1} << (bits - 1)) - (minus ? 0 : 1);
    else if (fits)
        fits = (minus && accumulator == 0) ||
               (!minus && (bits == 64 || accumulator < (std::uint64_t{1} << bits)));
    if (fits) return true;
    return warnValue(cursor, "VST-W0002", text, p, [&] {
        return valueText(text, p) + " does not fit in " + name() + " (" + rangeText() +
               "), written as " + writtenText(value, false);
    });
}

// Hexadecimal digits are accumulated modulo 2^64. Unsigned classes ignore a
// minus sign and keep the low bytes of any magnitude (with a warning when
// digits are lost). Signed classes accept any accumulated magnitude below
// 2^(8 * size) and store its low bytes, so that a bit pattern such as $FF
// for a 1-byte class or 0xFFFFFFFF for a 4-byte class is written as given;
// they reject a minus sign and any larger magnitude.
bool IntClass::parseHex(SourceCursor& cursor, const char* digits, bool minus, std::uint64_t& value,
                        const char*& end) const {
    const char* text = cursor.pos;
    std::uint64_t accumulator = 0;
    bool overflow = false;
    const char* p = digits;
    for (; !isDelimiter(*p); ++p) {
        const int digit = hexDigitValue(*p);
        if (digit < 0) {
            const char* token = p;
            while (!isDelimiter(*token)) ++token;
            return refuseValue(cursor, text, [&] {
                return valueText(text, token) + " is not a valid " + name() + ": '" + *p +
                       "' is not a hexadecimal digit";
            });
        }
        if (accumulator >> 60) overflow = true;
        accumulator = (accumulator << 4) | static_cast<std::uint64_t>(digit);
    }
    const int bits = 8 * size;
    const bool beyondWidth = bits < 64 && (accumulator >> bits) != 0;
    if (isSigned) {
        if (minus)
            return refuseValue(cursor, text, [&] {
                return valueText(text, p) + " is not a valid " + name() +
                       ": a hexadecimal value of a signed class has no minus sign";
            });
        if (beyondWidth)
            return refuseValue(cursor, text, [&] {
                return valueText(text, p) + " does not fit in " + name() + " (at most " +
                       std::to_string(2 * size) + " hexadecimal digits)";
            });
    }
    value = accumulator;
    end = p;

    if (p == digits)
        return warnValue(cursor, "VST-W0001", text, p, [&] {
            return valueText(text, p) + " has no digits for class '" + name() + "', read as 0";
        });
    // Only unsigned classes get here with a minus sign.
    if (minus && accumulator != 0)
        return warnValue(cursor, "VST-W0003", text, p, [&] {
            return valueText(text, p) + " is written as " + writtenText(value, true) + " by class '" + name() +
                   "': an unsigned class ignores the minus sign of a hexadecimal value";
        });
    if (!overflow && (isSigned || !beyondWidth)) return true;
    return warnValue(cursor, "VST-W0004", text, p, [&] {
        return valueText(text, p) + " has more hexadecimal digits than " + name() + " holds (" +
               std::to_string(2 * size) + "), written as " + writtenText(value, true);
    });
}

void IntClass::writeLowBytes(IWriteStream& stream, std::uint64_t value) const {
    std::uint8_t bytes[8];
    // Each width with its own count, so that the stores are unrolled.
    switch (size) {
        case 1: storeLittleEndian(bytes, value, 1); break;
        case 2: storeLittleEndian(bytes, value, 2); break;
        case 4: storeLittleEndian(bytes, value, 4); break;
        default: storeLittleEndian(bytes, value, size); break;
    }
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

// Its width; a decimal text always gives back the value's bytes (format
// writes the value within the class's range), a hexadecimal one is parsed.
ValueLayout IntClass::layout() const {
    ValueLayout layout;
    layout.kind = ValueLayout::Kind::Fixed;
    layout.width = static_cast<std::uint32_t>(size);
    layout.integer = true;
    layout.hexFormat = hexFormat != 0;
    layout.readBack = hexFormat ? ValueLayout::ReadBack::Parse : ValueLayout::ReadBack::Always;
    return layout;
}

}  // namespace vst
