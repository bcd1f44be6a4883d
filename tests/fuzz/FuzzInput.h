// Takes a fuzzer's input apart into small numbers and byte runs; an
// exhausted input gives zeros and empty runs, so every input is a program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vst::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : pos_(data), end_(data + size) {}

    bool empty() const { return pos_ == end_; }
    std::uint8_t byte() { return pos_ == end_ ? 0 : *pos_++; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(u16()) | static_cast<std::uint32_t>(u16()) << 16; }
    // A number from 0 to limit - 1.
    std::uint32_t below(std::uint32_t limit) { return limit ? byte() % limit : 0; }
    // Up to `limit` bytes, their count taken from the input first.
    std::vector<std::uint8_t> bytes(std::size_t limit) {
        std::size_t n = byte() % (limit + 1);
        if (n > static_cast<std::size_t>(end_ - pos_)) n = static_cast<std::size_t>(end_ - pos_);
        std::vector<std::uint8_t> out(pos_, pos_ + n);
        pos_ += n;
        return out;
    }
    // A text of up to `limit` characters without a NUL.
    std::string text(std::size_t limit) {
        std::string out;
        for (std::uint8_t c : bytes(limit)) out += static_cast<char>(c ? c : '.');
        return out;
    }

private:
    const std::uint8_t* pos_;
    const std::uint8_t* end_;
};

}  // namespace vst::fuzz
