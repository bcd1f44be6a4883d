// Builds binary chunk data for the reader and loader tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace vst::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes u16(std::uint16_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}

inline Bytes u32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

inline Bytes i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }

// The characters and a NUL.
inline Bytes str(const char* text) {
    Bytes out(text, text + std::strlen(text));
    out.push_back(0);
    return out;
}

// The characters alone, without a NUL.
inline Bytes chars(const char* text) { return Bytes(text, text + std::strlen(text)); }

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A header whose size field says `size`, whatever follows it.
inline Bytes header(std::uint16_t id, std::uint32_t size) { return cat({u16(id), u32(size)}); }

// A complete chunk: header with the right size, then the parts.
inline Bytes chunk(std::uint16_t id, std::initializer_list<Bytes> parts = {}) {
    const Bytes payload = cat(parts);
    return cat({header(id, static_cast<std::uint32_t>(payload.size() + 6)), payload});
}

}  // namespace vst::test
