#include "classes/RealClass.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <limits>
#include <system_error>

#include "chunks/IWriteStream.h"
#include "chunks/LittleEndian.h"
#include "text/MessageFormat.h"
#include "text/SourceCursor.h"

namespace vst {

namespace {

static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<float>::is_iec559,
              "reals are stored as IEEE 754 values");

bool isRealChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e'; }

// Rough decimal magnitude (the power of ten of the first significant digit)
// of a number that matched the decimal form "-d.de-d"; saturates instead of
// overflowing. Used only to tell an overflow from an underflow.
std::int64_t decimalMagnitude(const char* p, const char* end) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 40;
    if (p < end && *p == '-') ++p;
    std::int64_t integerDigits = 0;
    std::int64_t leadingFractionZeros = 0;
    bool significant = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        if (*p != '0') significant = true;
        if (significant && integerDigits < kLimit) ++integerDigits;
    }
    if (p < end && *p == '.') {
        for (++p; p < end && *p >= '0' && *p <= '9'; ++p) {
            if (*p != '0') significant = true;
            if (!significant && integerDigits == 0 && leadingFractionZeros < kLimit)
                ++leadingFractionZeros;
        }
    }
    std::int64_t exponent = 0;
    if (p < end && *p == 'e') {
        ++p;
        const bool negative = p < end && *p == '-';
        if (negative) ++p;
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            if (exponent < kLimit) exponent = exponent * 10 + (*p - '0');
        if (negative) exponent = -exponent;
    }
    const std::int64_t base = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
    return base + exponent;
}

// The value of a token the way atof reads it: the longest beginning of the
// form [-]digits[.digits][e[-]digits], 0 when there is none, infinity or zero
// when the number is beyond the range of a double. Reads only [begin, end) and
// ignores the locale.
double convertToken(const char* begin, const char* end, const char*& used) {
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(begin, end, value);
    used = result.ec == std::errc::invalid_argument ? begin : result.ptr;
    if (result.ec == std::errc()) return value;
    if (result.ec != std::errc::result_out_of_range) return 0.0;
    const bool negative = *begin == '-';
    const double magnitude = decimalMagnitude(begin, result.ptr) > 0
                                 ? std::numeric_limits<double>::infinity()
                                 : 0.0;
    return negative ? -magnitude : magnitude;
}

// The powers of ten that a double holds exactly, 10^0 to 10^22.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads the token of real characters at `begin` and sets `end` behind it.
// True when it is a plain decimal number, [-][digits][.digits][e[-]digits]
// with a digit before the exponent, whose value is computed exactly in the
// same pass: at most 2^53 as an integer of its digits, scaled by at most
// 10^22, which a double holds exactly, so one multiplication or division
// rounds it correctly, as from_chars would. Anything else (and an exponent
// without digits) is left to convertToken.
inline bool readPlainDecimal(const char* begin, const char*& end, double& value) {
    constexpr std::uint64_t kLargestExact = std::uint64_t{1} << 53;
    // The exponent adds at most 9999 to the scale: a scale this far below
    // -22 stays below it, so the count of fraction digits stops here rather
    // than overflowing on a token of billions of them.
    constexpr std::ptrdiff_t kLowestScale = -20000;
    const char* p = begin;
    const bool negative = *p == '-';
    if (negative) ++p;
    // Digits are taken in while the number is exact; once it is past 2^53
    // it stays past it (each digit makes it larger), and the rest is only
    // stepped over, so that it never overflows.
    std::uint64_t digits = 0;
    const char* first = p;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (digits <= kLargestExact) digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    bool anyDigit = p != first;
    std::int32_t scale = 0;
    if (*p == '.') {
        const char* fraction = ++p;
        for (; *p >= '0' && *p <= '9'; ++p)
            if (digits <= kLargestExact) digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        anyDigit = anyDigit || p != fraction;
        scale = static_cast<std::int32_t>(std::max(fraction - p, kLowestScale));
    }
    bool exact = digits <= kLargestExact;
    if (*p == 'e') {
        ++p;
        const bool negativeExponent = *p == '-';
        if (negativeExponent) ++p;
        std::int32_t exponent = 0;
        const char* exponentDigits = p;
        for (; *p >= '0' && *p <= '9'; ++p)
            if (exponent < 1000) exponent = exponent * 10 + (*p - '0');
        if (p == exponentDigits) exact = false;
        scale += negativeExponent ? -exponent : exponent;
    }
    end = p;
    if (isRealChar(*p)) {
        // Real characters in an order the form does not allow.
        while (isRealChar(*end)) ++end;
        return false;
    }
    if (!anyDigit || !exact || scale < -22 || scale > 22) return false;
    const double magnitude = static_cast<double>(digits);
    const double scaled = scale < 0 ? magnitude / kPowersOfTen[-scale] : magnitude * kPowersOfTen[scale];
    value = negative ? -scaled : scaled;
    return true;
}

double convertToken(const char* begin, const char* end) {
    const char* used = begin;
    return convertToken(begin, end, used);
}

// Rounds to single precision; values that round beyond the largest float
// become infinite.
float toFloat(double value) {
    // Halfway between the largest float and the next power of two: from here
    // on, round-to-nearest-even gives infinity.
    const double overflowAt = std::ldexp(0x1.ffffffp0, 127);
    if (value >= overflowAt) return std::numeric_limits<float>::infinity();
    if (value <= -overflowAt) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// The decimal digits and exponent of a value's text from to_chars in
// scientific form ("-1.25e-07"): the digits without the point, trailing
// zeros dropped (at least one digit stays).
struct DecimalDigits {
    bool negative = false;
    char digits[24];
    int count = 0;  // significant digits
    int exponent = 0;
};

DecimalDigits readScientific(const char* p) {
    DecimalDigits d;
    d.negative = *p == '-';
    if (d.negative) ++p;
    for (; *p != 'e'; ++p)
        if (*p != '.') d.digits[d.count++] = *p;
    // The exponent part is "e", a sign and at least two digits: e+05, e-324.
    ++p;
    const bool negativeExponent = *p++ == '-';
    for (; *p; ++p) d.exponent = d.exponent * 10 + (*p - '0');
    if (negativeExponent) d.exponent = -d.exponent;
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

// Writes the digits into out (at least 64 bytes) as a number of `precision`
// significant digits would be written: in fixed or exponent notation,
// whichever is shorter with all those digits (fixed on a tie), without
// trailing fraction zeros or a trailing point. The exponent form has no "+"
// and no leading zeros (1e20, 1.5e-7), so that parse reads it back.
void writeDigits(const DecimalDigits& d, int precision, char* out) {
    const int exponent = d.exponent;
    const int significant = d.count;
    // Lengths of both notations with every one of the `precision` digits,
    // the sign left out since both carry it.
    int exponentDigits = 1;
    for (int rest = std::abs(exponent); rest >= 10; rest /= 10) ++exponentDigits;
    const int exponentLength = precision + (precision > 1 ? 1 : 0) + 1 + (exponent < 0 ? 1 : 0) + exponentDigits;
    int fixedLength;
    if (exponent >= 0)
        fixedLength = exponent + 1 >= precision ? exponent + 1 : precision + 1;
    else
        fixedLength = 2 + (-exponent - 1) + precision;

    char* o = out;
    if (d.negative) *o++ = '-';
    if (fixedLength <= exponentLength) {
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i) *o++ = i < significant ? d.digits[i] : '0';
            if (significant > exponent + 1) {
                *o++ = '.';
                for (int i = exponent + 1; i < significant; ++i) *o++ = d.digits[i];
            }
        } else {
            *o++ = '0';
            *o++ = '.';
            for (int i = 0; i < -exponent - 1; ++i) *o++ = '0';
            for (int i = 0; i < significant; ++i) *o++ = d.digits[i];
        }
    } else {
        *o++ = d.digits[0];
        if (significant > 1) {
            *o++ = '.';
            for (int i = 1; i < significant; ++i) *o++ = d.digits[i];
        }
        *o++ = 'e';
        if (exponent < 0) *o++ = '-';
        o = std::to_chars(o, o + 8, std::abs(exponent)).ptr;
    }
    *o = '\0';
}

// The value as parse reads the text [begin, end): a plain decimal exactly,
// anything else through a full conversion.
double readReal(const char* begin, const char* end) {
    const char* plainEnd = begin;
    double value = 0.0;
    if (readPlainDecimal(begin, plainEnd, value) && plainEnd == end) return value;
    return convertToken(begin, end);
}

// The digits and exponent of the value's shortest text that reads back as
// the value in its class (with `digits` 0), or of the value rounded to
// `digits` significant digits. A float's shortest digits are those of the
// float itself, not of the double that holds it.
DecimalDigits decimalDigits(double value, bool isDouble, int digits) {
    char scientific[48];
    std::to_chars_result sci;
    if (digits > 0)
        sci = std::to_chars(scientific, scientific + sizeof(scientific), value, std::chars_format::scientific,
                            digits - 1);
    else if (isDouble)
        sci = std::to_chars(scientific, scientific + sizeof(scientific), value, std::chars_format::scientific);
    else
        sci = std::to_chars(scientific, scientific + sizeof(scientific), static_cast<float>(value),
                            std::chars_format::scientific);
    *sci.ptr = '\0';
    return readScientific(scientific);
}

// The shortest text that parse reads back to exactly the value's bits,
// laid out by writeDigits as if it had at least `precision` digits (so that
// the exponent form is kept for numbers far from 1). Infinities are written
// as a number too large for a double, which parse turns back into the
// infinity of either class; a NaN has no text that parse reads, and formats
// as "nan".
//
// A double's shortest digits always read back, as parse rounds a decimal
// correctly. A float's are read as a double and then rounded to a float;
// that second rounding can, for a decimal very near the midpoint of two
// floats, land on the other one, so the text is checked and given more
// digits until it reads back (nine always do: they lie within 5e-9 of the
// value, far inside a float's rounding interval).
void formatReadBack(double value, bool isDouble, int precision, char* out) {
    if (std::isinf(value)) {
        std::strcpy(out, value < 0 ? "-1e999" : "1e999");
        return;
    }
    if (std::isnan(value)) {
        std::strcpy(out, "nan");
        return;
    }
    DecimalDigits digits = decimalDigits(value, isDouble, 0);
    writeDigits(digits, std::max(digits.count, precision), out);
    if (isDouble) return;
    for (int count = digits.count + 1; count <= 9; ++count) {
        const float single = toFloat(readReal(out, out + std::strlen(out)));
        if (sameBits(single, value)) return;
        digits = decimalDigits(value, false, count);
        writeDigits(digits, std::max(digits.count, precision), out);
    }
}

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Whether the digits before the exponent of the number [begin, end) are not
// all zero.
bool nonZeroDigits(const char* begin, const char* end) {
    for (const char* p = begin; p < end && *p != 'e'; ++p)
        if (*p >= '1' && *p <= '9') return true;
    return false;
}

}  // namespace

RealClass::RealClass(std::int32_t isDouble) : formatText{}, isDouble(isDouble ? 1 : 0) {}

inline void RealClass::write(IWriteStream& stream, double value, float single) const {
    std::uint8_t bytes[8];
    if (isDouble) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        storeLittleEndian(bytes, bits, 8);
        stream.writeData(bytes, 8);
    } else {
        std::uint32_t bits;
        std::memcpy(&bits, &single, sizeof(bits));
        storeLittleEndian(bytes, bits, 4);
        stream.writeData(bytes, 4);
    }
}

int RealClass::parse(SourceCursor& cursor, IWriteStream& stream) {
    cursor.skipWhitespace();
    const char* begin = cursor.pos;
    const char* end = begin;
    double value = 0.0;
    // Most values are plain decimals, read as the token is scanned.
    const bool plain = readPlainDecimal(begin, end, value);
    if (end == begin || !isDelimiter(*end)) return refuse(cursor, begin, end);
    // A plain decimal is at most 2^53 * 10^22, within the range of a float,
    // and at least 10^-22 unless its digits are all zero: nothing to warn of.
    if (plain) {
        cursor.pos = end;
        write(stream, value, static_cast<float>(value));
        return 1;
    }
    return parseConverted(cursor, stream, begin, end);
}

// The value [begin, end) that is no plain decimal, converted in full, with
// the warnings of what the conversion changed.
int RealClass::parseConverted(SourceCursor& cursor, IWriteStream& stream, const char* begin, const char* end) {
    const char* used = end;
    const double value = convertToken(begin, end, used);
    // The value as written and as it is stored, for the warnings below.
    const float single = isDouble ? 0.0f : toFloat(value);
    const bool infinite = isDouble ? std::isinf(value) : std::isinf(single);
    const auto quoted = [&] { return quoteText(begin, end); };
    if (used == begin) {
        if (!warnValue(cursor, "VST-W0005", begin, end, [&] {
                return quoted() + " holds no number for class '" + name() + "', read as 0";
            }))
            return 0;
    } else if (used != end) {
        if (!warnValue(cursor, "VST-W0006", begin, end, [&] {
                const bool cut = static_cast<std::size_t>(used - begin) > kQuotedTokenLength;
                return quoted() + " is read as " +
                       std::string(begin, cut ? quotedCut(begin) : used) + (cut ? "..." : "") +
                       " by class '" + name() +
                       "'; the text after the number is ignored";
            }))
            return 0;
    }
    if (infinite && !warnValue(cursor, "VST-W0007", begin, end, [&] {
            return quoted() + " is too large for " + name() + ", written as " +
                   (value < 0 ? "-" : "") + "infinity";
        }))
        return 0;
    // A number that is not zero as written, but too close to it for the class.
    const bool zero = isDouble ? value == 0.0 : single == 0.0f;
    if (zero && nonZeroDigits(begin, used) && !warnValue(cursor, "VST-W0008", begin, end, [&] {
            return quoted() + " is too small for " + name() + ", written as " + (std::signbit(value) ? "-0" : "0");
        }))
        return 0;
    cursor.pos = end;
    write(stream, value, single);
    return 1;
}


// Says why the text at [begin, end) is no value of this class.
int RealClass::refuse(SourceCursor& cursor, const char* begin, const char* end) const {
    return refuseValue(cursor, begin, [&] {
        const char* token = end;
        while (!isDelimiter(*token)) ++token;
        // Words that other languages read as reals.
        const std::string word = lowerAscii(std::string(begin + (*begin == '-' ? 1 : 0), token));
        if (word == "inf" || word == "infinity")
            return std::string("expected a number for class '") + name() + "', found " + quoteText(begin, token) +
                   " (an infinity is written as a number too large for the class, such as " +
                   (*begin == '-' ? "-" : "") + "1e999)";
        if (word == "nan")
            return std::string("expected a number for class '") + name() + "', found " + quoteText(begin, token) +
                   " (a real value cannot be written as a NaN; its bytes can, as a raw value such as "
                   "<uint>0x7fc00000)";
        if (end == begin) {
            return std::string("expected a number for class '") + name() + "', found " +
                   (*begin == '\0' ? std::string("the end of the text") : "'" + std::string(1, *begin) + "'") +
                   (*begin == '"' ? " (numbers are written without quotes)" : "");
        }
        std::string why = "'" + std::string(1, *end) + "' cannot stand in a number";
        if (*end == '+' || *end == 'E')
            why += " (an exponent is written with a lower-case e and no '+', as in 1e3 or 1e-3)";
        return quoteText(begin, token) + " is not a valid " + name() + ": " + why;
    });
}

int RealClass::format(const std::uint8_t*& readPos, const char*& text) {
    double value;
    int precision;
    if (isDouble) {
        const std::uint64_t bits = loadLittleEndian(readPos, 8);
        std::memcpy(&value, &bits, sizeof(value));
        readPos += 8;
        precision = 12;
    } else {
        const std::uint32_t bits = static_cast<std::uint32_t>(loadLittleEndian(readPos, 4));
        float single;
        std::memcpy(&single, &bits, sizeof(single));
        value = single;
        readPos += 4;
        precision = 10;
    }
    formatReadBack(value, isDouble != 0, precision, formatText);
    text = formatText;
    return 1;
}

// 4 or 8 bytes; format gives as many digits as reading the value back takes.
ValueLayout RealClass::layout() const {
    ValueLayout layout;
    layout.kind = ValueLayout::Kind::Fixed;
    layout.width = isDouble ? 8 : 4;
    layout.readBack = ValueLayout::ReadBack::UnlessNan;
    return layout;
}

}  // namespace vst
