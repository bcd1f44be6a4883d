// The constants of the chunk format: every chunk is a 2-byte id and a 4-byte
// size that counts these 6 header bytes, followed by its payload.
#pragma once

#include <cstdint>

namespace vst {

// Every chunk starts with a 2-byte id and a 4-byte size.
constexpr std::uint32_t kChunkHeaderSize = 6;
// The id of the root chunk that holds the top-level chunks of a file.
constexpr std::uint32_t kRootChunkId = 0xFFFF;

// The largest chunk, header included, that the size field can describe.
constexpr std::uint64_t kMaxChunkSize = 0xFFFFFFFFu;

}  // namespace vst
