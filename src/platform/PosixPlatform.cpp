#include "platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

namespace vst::platform {

namespace {
int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Clears O_NONBLOCK again after an open that used it.
int blocking(int fd) {
    if (fd >= 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}
}  // namespace

// Opened without blocking, so that a FIFO without a writer cannot hang the
// open. A directory is not a file that can be opened for reading.
File File::openRead(const char* path) {
    const int fd = blocking(openRetrying(path, O_RDONLY | O_NONBLOCK));
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return File();
    }
    return File(fd);
}

// Without blocking as well: a FIFO that nobody reads fails to open instead
// of hanging the run.
File File::createAlways(const char* path) {
    return File(blocking(openRetrying(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, 0666)));
}

File File::createNew(const char* path) {
    return File(openRetrying(path, O_WRONLY | O_CREAT | O_EXCL, 0666));
}

bool File::size(std::uint64_t& bytes) const {
    struct stat st;
    if (!valid() || ::fstat(static_cast<int>(handle_), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) return false;
    bytes = static_cast<std::uint64_t>(st.st_size);
    return true;
}

namespace {

// Reads exactly `count` bytes, from the file's position or (given) from
// `offset` on.
bool readExactly(int fd, char* p, std::uint32_t count, const std::uint64_t* offset) {
    std::uint32_t done = 0;
    while (done < count) {
        ssize_t n = offset ? ::pread(fd, p + done, count - done, static_cast<off_t>(*offset + done))
                           : ::read(fd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // error, or the file is shorter than it was
        done += static_cast<std::uint32_t>(n);
    }
    return true;
}

}  // namespace

bool File::readAll(void* buffer, std::uint32_t count) {
    return valid() && readExactly(static_cast<int>(handle_), static_cast<char*>(buffer), count, nullptr);
}

bool File::readAt(void* buffer, std::uint32_t count, std::uint64_t offset) {
    return valid() && readExactly(static_cast<int>(handle_), static_cast<char*>(buffer), count, &offset);
}

bool File::writeAll(const void* buffer, std::uint32_t count) {
    if (!valid()) return false;
    auto* p = static_cast<const char*>(buffer);
    std::uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::write(static_cast<int>(handle_), p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::uint32_t>(n);
    }
    return true;
}

bool File::flushToDisk() {
    if (!valid()) return false;
    struct stat st;
    if (::fstat(static_cast<int>(handle_), &st) == 0 && !S_ISREG(st.st_mode)) return true;
    return ::fsync(static_cast<int>(handle_)) == 0;
}

bool File::close() {
    if (!valid()) return true;
    int rc = ::close(static_cast<int>(handle_));
    handle_ = kNoHandle;
    return rc == 0 || errno == EINTR;
}

PathKind pathKind(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0) return PathKind::Missing;
    return S_ISREG(st.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

std::string linkTarget(const char* path) {
    // A link to a file that does not exist yet has no real path; it is
    // followed one link at a time, so that the file is made where the last
    // link points, and the links stay. As many links as the system follows.
    constexpr int kMaxLinks = 40;
    std::string current = path;
    for (int followed = 0; followed < kMaxLinks; ++followed) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        if (char* resolved = ::realpath(current.c_str(), nullptr)) {
            std::string target(resolved);
            std::free(resolved);
            return target;
        }
        // What exists without a real path (the pipe behind /dev/stdout) is
        // written by the name given.
        struct stat existing;
        if (::stat(current.c_str(), &existing) == 0 || errno != ENOENT) return path;
        std::string next(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
        const ssize_t length = ::readlink(current.c_str(), &next[0], next.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= next.size()) return path;
        next.resize(static_cast<std::size_t>(length));
        // A relative link is relative to the directory that holds it.
        const std::size_t slash = current.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = current.substr(0, slash + 1) + next;
        current = next;
    }
    return path;  // a loop of links: it cannot be resolved
}

bool replaceFile(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool removeFile(const char* path) { return ::unlink(path) == 0; }

bool isWritable(const char* path) { return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0; }

bool copyPermissions(const char* from, const char* to) {
    struct stat st;
    if (::stat(from, &st) != 0) return false;
    return ::chmod(to, st.st_mode & 07777) == 0;
}

FileIdentity fileIdentity(const char* path) {
    FileIdentity id;
    struct stat st;
    if (::stat(path, &st) == 0) {
        id.device = static_cast<std::uint64_t>(st.st_dev);
        id.file = static_cast<std::uint64_t>(st.st_ino);
        id.valid = true;
    }
    return id;
}

// POSIX streams make no difference between text and bytes.
bool useBinaryMode(std::FILE*) { return true; }

bool isDirectory(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool isTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

bool enableColourEscapes(std::FILE*) { return true; }

// Linux names the program's file in /proc; elsewhere (or without /proc) the
// name it was started by serves, made absolute when it holds a slash (a
// bare name was found through PATH, which is not searched here).
std::string executablePath(const char* argv0) {
    std::string buffer(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", &buffer[0], buffer.size());
    if (n > 0 && static_cast<std::size_t>(n) < buffer.size()) {
        buffer.resize(static_cast<std::size_t>(n));
        return buffer;
    }
    if (!argv0 || !std::strchr(argv0, '/')) return std::string();
    if (argv0[0] == '/') return argv0;
    char* resolved = ::realpath(argv0, nullptr);
    if (!resolved) return argv0;
    std::string path = resolved;
    std::free(resolved);
    return path;
}

std::uint32_t processId() { return static_cast<std::uint32_t>(::getpid()); }

void releaseFreeMemory() {
#ifdef __GLIBC__
    // glibc keeps freed blocks below its mapping threshold in the heap.
    ::malloc_trim(0);
#endif
}

void* fixedAlloc(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

void* fixedResize(void* block, std::size_t bytes) {
    return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void fixedFree(void* block) { std::free(block); }

std::int32_t atomicIncrement(volatile std::int32_t* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_ACQ_REL);
}

std::int32_t atomicDecrement(volatile std::int32_t* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_ACQ_REL);
}

}  // namespace vst::platform
