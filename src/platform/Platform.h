// The narrow layer between the library and the operating system: whole-file
// input and output, fixed memory blocks that are handed across component
// boundaries, and atomic reference counts. PosixPlatform.cpp implements it
// for POSIX systems, Win32Platform.cpp for Windows; the build takes the one
// that fits the target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace vst::platform {

// An open file. Moves, never copies; closes itself when destroyed.
class File {
public:
    File() = default;
    ~File() { close(); }
    File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = kNoHandle; }
    File& operator=(File&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = other.handle_;
            other.handle_ = kNoHandle;
        }
        return *this;
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing file for reading; other readers may open it too.
    static File openRead(const char* path);
    // Creates the file for writing, replacing and truncating an existing one.
    static File createAlways(const char* path);
    // Creates a new file for writing; fails when the name already exists.
    static File createNew(const char* path);

    bool valid() const { return handle_ != kNoHandle; }
    // The file's size in bytes; false when it cannot be queried.
    bool size(std::uint64_t& bytes) const;
    // One whole read of exactly `count` bytes; false on failure or when the
    // file delivers fewer bytes.
    bool readAll(void* buffer, std::uint32_t count);
    // Reads exactly `count` bytes from `offset` on, whatever the file's
    // position: several threads may read parts of one file at once.
    bool readAt(void* buffer, std::uint32_t count, std::uint64_t offset);
    // One whole write of exactly `count` bytes; false unless all were written.
    bool writeAll(const void* buffer, std::uint32_t count);
    // Forces written data to the storage device (a no-op for devices and pipes).
    bool flushToDisk();
    // Closes the file; false when the system reports a failure.
    bool close();

private:
    // A POSIX descriptor or a Windows handle; -1 is the invalid value of both.
    using Handle = std::intptr_t;
    static constexpr Handle kNoHandle = -1;
    explicit File(Handle handle) : handle_(handle) {}
    Handle handle_ = kNoHandle;
};

enum class PathKind { Missing, RegularFile, Other };
// What a path names: nothing, a regular file, or anything else (a device,
// a pipe, a directory).
PathKind pathKind(const char* path);
// The file that `path` finally names when it is a symbolic link (resolved
// through every link); `path` itself otherwise, or when it cannot be resolved.
std::string linkTarget(const char* path);
// Renames `from` over `to`, replacing it atomically.
bool replaceFile(const char* from, const char* to);
bool removeFile(const char* path);
// Whether the process may open the existing file at `path` for writing.
bool isWritable(const char* path);
// Gives the file `to` the access permissions of the file `from`.
bool copyPermissions(const char* from, const char* to);
// Which file a path names, independent of how the name is spelt (links,
// "./", "../", hard links): two paths name the same file exactly when their
// identities are valid and equal.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool valid = false;
    bool operator==(const FileIdentity& other) const {
        return valid && other.valid && device == other.device && file == other.file;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};
// The identity of the existing file at `path`; not valid when it cannot be
// taken (no such file).
FileIdentity fileIdentity(const char* path);

// The characters that separate the directories and the name of a path.
#ifdef _WIN32
inline constexpr char kPathSeparators[] = "/\\";
#else
inline constexpr char kPathSeparators[] = "/";
#endif

// Lets bytes pass through a standard stream unchanged, as a source read from
// standard input or an output written to standard output must; on Windows
// the C library's text mode would otherwise turn LF into CR LF and stop
// reading at a Ctrl-Z. False when the mode cannot be changed.
bool useBinaryMode(std::FILE* stream);

// Whether the path names a directory (through links).
bool isDirectory(const char* path);

// Whether the stream writes to a terminal (a console window on Windows).
bool isTerminal(std::FILE* stream);
// Makes the terminal behind the stream show the escape sequences that
// colour text instead of printing them; false when it cannot. Nothing to do
// on POSIX terminals; Windows consoles need it switched on.
bool enableColourEscapes(std::FILE* stream);

// The path of the running program's own file, absolute where the system
// tells it; `argv0` (as main received it) is the fallback where it does
// not. Empty when neither gives one.
std::string executablePath(const char* argv0);

// A process-unique number for building temporary file names.
std::uint32_t processId();

// Gives the system back the free memory the allocator keeps for later
// (after a long-running program freed much at once); nothing where the
// allocator returns it by itself.
void releaseFreeMemory();

// A block of fixed memory that one side allocates and another frees.
void* fixedAlloc(std::size_t bytes);
// Gives a block of `bytes` holding the contents of `block` up to the smaller
// of both sizes; `block` is then gone. None when the memory cannot be had, and
// `block` stays as it was.
void* fixedResize(void* block, std::size_t bytes);
void fixedFree(void* block);

// Atomic 32-bit increment and decrement; each returns the new value.
std::int32_t atomicIncrement(volatile std::int32_t* value);
std::int32_t atomicDecrement(volatile std::int32_t* value);

}  // namespace vst::platform
