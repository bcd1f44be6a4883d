// The constants of the chunk format: every chunk is a 2-byte id and a 4-byte
// size that counts these 6 header bytes, followed by its payload. The header
// size and the root id are public (vst_c/ChunkFormat.h).
#pragma once

#include <cstdint>

#include "vst_c/ChunkFormat.h"

namespace vst {

// The largest chunk, header included, that the size field can describe.
constexpr std::uint64_t kMaxChunkSize = 0xFFFFFFFFu;

// The extension of a chunk file: a compiled text, a syntax module.
inline constexpr char kChunkFileExtension[] = ".cvsb";

}  // namespace vst
