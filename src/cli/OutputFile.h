// Writing a destination so that a failed run never leaves a partial file:
// a regular file is replaced whole through a temporary file beside it and a
// rename, a symbolic link is written through, and a device or a pipe is
// written directly.
#pragma once

#include <cstdint>

namespace vst {

// CannotWrite: an existing file keeps its old contents; CannotWriteNew: no
// file is left where there was none; CannotWriteInPlace: a destination
// written directly (a device, a pipe, standard output) failed part way.
enum class WriteResult { Ok, CannotOpen, CannotWrite, CannotWriteNew, CannotWriteInPlace };

// Writes the `length` bytes at `data` to the file at `path`.
WriteResult writeOutputFile(const char* path, const void* data, std::uint32_t length);

// Writes them to standard output, in binary mode, and flushes it.
WriteResult writeStandardOutput(const void* data, std::uint32_t length);

}  // namespace vst
