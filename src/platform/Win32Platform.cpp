// The platform layer on Windows: files through CreateFileA and its family,
// fixed blocks from the global heap, reference counts through the Interlocked
// functions. Every operation keeps the meaning that it has on POSIX systems,
// so that the front end decides the same way on both.
#include "platform/Platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <string>

namespace vst::platform {

namespace {

HANDLE toHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t fromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

static_assert(sizeof(LONG) == sizeof(std::int32_t), "Interlocked functions count in 32 bits");

// The errors that say a name names nothing: no such file, or no such
// directory on the way to it.
bool isMissingError(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
}

// Opens the file or directory that `path` finally names for asking about it
// only; neither reading nor writing it, and without keeping others out.
HANDLE openForQuery(const char* path) {
    return ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool isDiskFile(HANDLE handle) { return ::GetFileType(handle) == FILE_TYPE_DISK; }

// The longest run that one ReadFile or WriteFile call is given.
constexpr DWORD kMaxTransfer = 0x7FFFFFFF;

}  // namespace

// Read access; other readers may open the file too. A directory cannot be
// opened this way, which is what the front end relies on.
File File::openRead(const char* path) {
    return File(fromHandle(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr)));
}

// Write access and no sharing: nobody reads a half-written file.
File File::createAlways(const char* path) {
    return File(fromHandle(
        ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

File File::createNew(const char* path) {
    return File(fromHandle(
        ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
}

// Only a file on disk has a size; a device, a console or a pipe has none.
bool File::size(std::uint64_t& bytes) const {
    if (!valid() || !isDiskFile(toHandle(handle_))) return false;
    DWORD high = 0;
    const DWORD low = ::GetFileSize(toHandle(handle_), &high);
    if (low == INVALID_FILE_SIZE && ::GetLastError() != NO_ERROR) return false;
    bytes = (static_cast<std::uint64_t>(high) << 32) | low;
    return true;
}

namespace {

// Reads exactly `count` bytes, from the file's position or (given) from
// `offset` on.
bool readExactly(HANDLE handle, char* p, std::uint32_t count, const std::uint64_t* offset) {
    std::uint32_t done = 0;
    while (done < count) {
        const DWORD want = count - done < kMaxTransfer ? count - done : kMaxTransfer;
        OVERLAPPED place = {};
        if (offset) {
            const std::uint64_t at = *offset + done;
            place.Offset = static_cast<DWORD>(at);
            place.OffsetHigh = static_cast<DWORD>(at >> 32);
        }
        DWORD got = 0;
        if (!::ReadFile(handle, p + done, want, &got, offset ? &place : nullptr)) return false;
        if (got == 0) return false;  // the file is shorter than it was
        done += got;
    }
    return true;
}

}  // namespace

bool File::readAll(void* buffer, std::uint32_t count) {
    return valid() && readExactly(toHandle(handle_), static_cast<char*>(buffer), count, nullptr);
}

bool File::readAt(void* buffer, std::uint32_t count, std::uint64_t offset) {
    return valid() && readExactly(toHandle(handle_), static_cast<char*>(buffer), count, &offset);
}

bool File::writeAll(const void* buffer, std::uint32_t count) {
    if (!valid()) return false;
    auto* p = static_cast<const char*>(buffer);
    std::uint32_t done = 0;
    while (done < count) {
        const DWORD want = count - done < kMaxTransfer ? count - done : kMaxTransfer;
        DWORD put = 0;
        if (!::WriteFile(toHandle(handle_), p + done, want, &put, nullptr)) return false;
        if (put == 0) return false;
        done += put;
    }
    return true;
}

bool File::flushToDisk() {
    if (!valid()) return false;
    if (!isDiskFile(toHandle(handle_))) return true;
    return ::FlushFileBuffers(toHandle(handle_)) != 0;
}

bool File::close() {
    if (!valid()) return true;
    const BOOL closed = ::CloseHandle(toHandle(handle_));
    handle_ = kNoHandle;
    return closed != 0;
}

// A regular file is a file on disk that is not a directory; a device (NUL,
// CON, COM1), a pipe and a directory are something else. A name that cannot
// be opened to be asked is missing, as a name that cannot be looked at is on
// POSIX systems.
PathKind pathKind(const char* path) {
    const HANDLE handle = openForQuery(path);
    if (handle == INVALID_HANDLE_VALUE) {
        if (isMissingError(::GetLastError())) return PathKind::Missing;
        // Kept from being opened (by another process's sharing, say) but
        // there: its attributes still tell what it is.
        const DWORD attributes = ::GetFileAttributesA(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
        return attributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::Other : PathKind::RegularFile;
    }
    PathKind kind = PathKind::Other;
    BY_HANDLE_FILE_INFORMATION info;
    if (isDiskFile(handle) && ::GetFileInformationByHandle(handle, &info) &&
        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        kind = PathKind::RegularFile;
    ::CloseHandle(handle);
    return kind;
}

// A symbolic link (a reparse point) is followed to the file it finally
// names, so that the file is replaced and the link stays.
std::string linkTarget(const char* path) {
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    const HANDLE handle = openForQuery(path);
    if (handle == INVALID_HANDLE_VALUE) return path;
    std::string target(MAX_PATH, '\0');
    DWORD length = ::GetFinalPathNameByHandleA(handle, &target[0], static_cast<DWORD>(target.size()),
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= target.size()) {
        target.resize(length);
        length = ::GetFinalPathNameByHandleA(handle, &target[0], static_cast<DWORD>(target.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    ::CloseHandle(handle);
    if (length == 0 || length >= target.size()) return path;
    target.resize(length);
    // "\\?\C:\dir\file" names the same file as "C:\dir\file".
    if (target.compare(0, 4, "\\\\?\\") == 0 && target.size() > 6 && target[5] == ':')
        target.erase(0, 4);
    return target;
}

bool replaceFile(const char* from, const char* to) {
    return ::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool removeFile(const char* path) { return ::DeleteFileA(path) != 0; }

// Opening the existing file for writing, without truncating it and without
// keeping anyone out, tells both the read-only attribute and the access
// rights; the file is closed again at once.
bool isWritable(const char* path) {
    const HANDLE handle =
        ::CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(handle);
    return true;
}

// The access rights of a file are its discretionary access control list,
// with whether it takes entries from its directory; the hidden, system and
// archive attributes go along.
bool copyPermissions(const char* from, const char* to) {
    const DWORD attributes = ::GetFileAttributesA(from);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    bool copied = ::SetFileAttributesA(to, (attributes & kKept) ? attributes & kKept
                                                                : FILE_ATTRIBUTE_NORMAL) != 0;

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoA(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    SECURITY_INFORMATION which = DACL_SECURITY_INFORMATION;
    if (::GetSecurityDescriptorControl(descriptor, &control, &revision))
        which |= control & SE_DACL_PROTECTED ? PROTECTED_DACL_SECURITY_INFORMATION
                                             : UNPROTECTED_DACL_SECURITY_INFORMATION;
    std::string target(to);
    copied = ::SetNamedSecurityInfoA(&target[0], SE_FILE_OBJECT, which, nullptr, nullptr, dacl,
                                     nullptr) == ERROR_SUCCESS &&
             copied;
    ::LocalFree(descriptor);
    return copied;
}

// The volume's serial number and the file's index on it: the same for every
// name of one file (links, hard links, "." and ".." in the path). Devices
// have an identity too, as they have on POSIX systems.
FileIdentity fileIdentity(const char* path) {
    FileIdentity id;
    const HANDLE handle = openForQuery(path);
    if (handle == INVALID_HANDLE_VALUE) return id;
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileInformationByHandle(handle, &info)) {
        id.device = info.dwVolumeSerialNumber;
        id.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        id.valid = true;
    } else if (!isDiskFile(handle)) {
        // A device or a pipe has neither volume nor index: its full name
        // ("NUL" is "\\.\NUL"), without regard to case, stands for it, on a
        // volume number that no disk has (serial numbers have 32 bits).
        char full[MAX_PATH];
        const DWORD length = ::GetFullPathNameA(path, sizeof full, full, nullptr);
        if (length > 0 && length < sizeof full) {
            std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
            for (DWORD i = 0; i < length; ++i) {
                const char ch = full[i];
                hash = (hash ^ static_cast<unsigned char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch)) *
                       0x100000001B3ull;
            }
            id.device = ~0ull;
            id.file = hash;
            id.valid = true;
        }
    }
    ::CloseHandle(handle);
    return id;
}

bool useBinaryMode(std::FILE* stream) {
    std::fflush(stream);
    return ::_setmode(::_fileno(stream), _O_BINARY) != -1;
}

bool isDirectory(const char* path) {
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A console, not merely a character device: _isatty would call NUL one.
bool isTerminal(std::FILE* stream) {
    DWORD mode = 0;
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

bool enableColourEscapes(std::FILE* stream) {
    DWORD mode = 0;
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return true;  // not a console
    constexpr DWORD kVirtualTerminal = 0x0004;  // ENABLE_VIRTUAL_TERMINAL_PROCESSING
    return (mode & kVirtualTerminal) || ::SetConsoleMode(handle, mode | kVirtualTerminal) != 0;
}

// The module's file name in UTF-16, then in the code page that the other
// file functions here (the ...A ones) take their names in.
std::string executablePath(const char* argv0) {
    std::wstring wide(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, &wide[0], static_cast<DWORD>(wide.size()));
        if (n == 0) return argv0 ? argv0 : "";
        if (n < wide.size()) {
            wide.resize(n);
            break;
        }
        if (wide.size() >= 32768) return argv0 ? argv0 : "";
        wide.resize(wide.size() * 2);
    }
    const UINT codePage = ::AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const int bytes = ::WideCharToMultiByte(codePage, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0,
                                            nullptr, nullptr);
    if (bytes <= 0) return argv0 ? argv0 : "";
    std::string path(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(codePage, 0, wide.c_str(), static_cast<int>(wide.size()), &path[0], bytes, nullptr,
                          nullptr);
    return path;
}

std::uint32_t processId() { return static_cast<std::uint32_t>(::GetCurrentProcessId()); }

// The process heap decommits large free blocks by itself.
void releaseFreeMemory() {}

// A GMEM_FIXED block's handle is its address.
void* fixedAlloc(std::size_t bytes) { return ::GlobalAlloc(GMEM_FIXED, bytes == 0 ? 1 : bytes); }

// GMEM_MOVEABLE lets the block move to grow; it stays a fixed block whose
// handle is its address.
void* fixedResize(void* block, std::size_t bytes) {
    return ::GlobalReAlloc(block, bytes == 0 ? 1 : bytes, GMEM_MOVEABLE);
}

void fixedFree(void* block) {
    if (block) ::GlobalFree(block);
}

std::int32_t atomicIncrement(volatile std::int32_t* value) {
    return ::InterlockedIncrement(reinterpret_cast<volatile LONG*>(value));
}

std::int32_t atomicDecrement(volatile std::int32_t* value) {
    return ::InterlockedDecrement(reinterpret_cast<volatile LONG*>(value));
}

}  // namespace vst::platform
