// Reads a whole file into memory with one open, one size query and one read
// (or one per thread), as the source file, syntax modules and included
// modules are read.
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
// CannotRead; it is never handed out partly read. With `threads` above 1 a
// file of several megabytes is read in as many parts at once: from a memory
// file system most of the time goes into the fresh buffer's pages, and each
// thread takes its own.
ReadStatus readWholeFile(const char* path, FileBytes& out, unsigned threads = 1);

}  // namespace vst::platform
