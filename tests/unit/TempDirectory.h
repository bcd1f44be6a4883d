// Fresh private directories for tests that work on real files, and the name
// of the system's null device, the same on POSIX systems and on Windows.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

// A device that opens but has no size: reading it as a whole file fails.
// A macro as well, for building literals around it.
#ifdef _WIN32
#define VST_TEST_NULL_DEVICE "NUL"
#else
#define VST_TEST_NULL_DEVICE "/dev/null"
#endif

namespace vst::test {

inline constexpr char kNullDevice[] = VST_TEST_NULL_DEVICE;

// Creates a new empty directory below the system's temporary directory
// (TMPDIR on POSIX systems) and answers its path with forward slashes, or
// an empty string when none can be made.
inline std::string makeTempDirectory(const char* prefix) {
    namespace fs = std::filesystem;
    static std::atomic<std::uint32_t> counter{0};
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return std::string();
#ifdef _WIN32
    const auto pid = static_cast<std::uint32_t>(::_getpid());
#else
    const auto pid = static_cast<std::uint32_t>(::getpid());
#endif
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const fs::path dir = base / (std::string(prefix) + std::to_string(pid) + "_" +
                                     std::to_string(counter.fetch_add(1)));
        if (fs::create_directory(dir, ec)) return dir.generic_string();
        if (ec) return std::string();
    }
    return std::string();
}

// An anonymous file opened for update in binary mode, removed when closed;
// none when it cannot be created. The C library's tmpfile creates its files
// in the root of the drive on Windows, under names that processes running
// side by side share, so there the file goes into the temporary directory.
inline std::FILE* temporaryFile() {
#ifdef _WIN32
    char dir[MAX_PATH + 1];
    char name[MAX_PATH + 1];
    const DWORD length = ::GetTempPathA(sizeof dir, dir);
    if (length == 0 || length > MAX_PATH) return nullptr;
    if (::GetTempFileNameA(dir, "vst", 0, name) == 0) return nullptr;
    // "T" keeps it in memory where it can, "D" deletes it when closed.
    return std::fopen(name, "w+bTD");
#else
    return std::tmpfile();
#endif
}

// A fresh directory of its own for a test's files, removed with everything
// in it when the test ends.
class ScratchDir {
public:
    ScratchDir() : path_(makeTempDirectory("vst_test_")) {}
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes the bytes to `name` (directories made as needed); its path.
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::filesystem::path target = file(name);
        std::filesystem::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file(name);
    }

private:
    std::string path_;
};

}  // namespace vst::test
