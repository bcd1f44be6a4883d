// Little-endian integers, as every multi-byte value in chunk data is stored.
#pragma once

#include <cstdint>

namespace vst {

// Stores the low `count` bytes of value, least significant byte first.
inline void storeLittleEndian(std::uint8_t* out, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Loads `count` bytes, least significant first, zero-extended.
inline std::uint64_t loadLittleEndian(const std::uint8_t* in, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return value;
}

inline std::uint16_t loadU16(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(loadLittleEndian(in, 2));
}

inline std::uint32_t loadU32(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(loadLittleEndian(in, 4));
}

}  // namespace vst
