// Reads a whole file into memory with one open, one size query and one read,
// as the source file, syntax modules and included modules are read.
#pragma once

#include <cstdint>
#include <memory>

namespace vst::platform {

enum class ReadStatus { Ok, CannotOpen, CannotRead };

struct FileBytes {
    std::unique_ptr<char[]> data;  // size + 1 bytes; data[size] is NUL
    std::uint32_t size = 0;
};

// Opens an existing file for reading (other readers allowed) and reads it
// whole. A file whose size does not fit in 32 bits less one (for the NUL),
// whose size cannot be taken, or that delivers fewer bytes than its size is
// CannotRead; it is never handed out partly read.
ReadStatus readWholeFile(const char* path, FileBytes& out);

}  // namespace vst::platform
