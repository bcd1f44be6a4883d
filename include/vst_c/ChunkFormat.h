// The two numbers of the chunk format that every reader and writer shares:
// a chunk is a 16-bit id and a 32-bit size that counts these 6 header bytes
// too, then its payload; a stream's tree is one root chunk 0xFFFF whose
// payload, the top-level chunks, is what a chunk file holds.
#pragma once

#include <cstdint>

namespace vst {

constexpr std::uint32_t kChunkHeaderSize = 6;
constexpr std::uint32_t kRootChunkId = 0xFFFF;

}  // namespace vst
