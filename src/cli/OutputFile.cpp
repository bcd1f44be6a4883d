// Safe destination writing: see OutputFile.h.
#include "cli/OutputFile.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "parallel/PhaseTimes.h"
#include "platform/Platform.h"

namespace vst {

namespace {

// File names longer than this get a short temporary name (file systems
// allow 255 bytes; the usual suffix adds ".tmp" and the process id).
constexpr std::size_t kLongFileName = 200;

// Writes straight into a destination that is not a regular file (a device,
// a pipe): there is nothing to keep and nothing that could be replaced.
WriteResult writeInPlace(const char* path, const void* data, std::uint32_t length) {
    platform::File file = platform::File::createAlways(path);
    if (!file.valid()) return WriteResult::CannotOpen;
    if (!file.writeAll(data, length)) return WriteResult::CannotWriteInPlace;
    if (!file.close()) return WriteResult::CannotWriteInPlace;
    return WriteResult::Ok;
}

// Creates a new file beside `path` for the output. The usual name is
// <dest>.tmp<pid>; should a file of that name be left over from an earlier
// run, a numbered variant is tried instead.
platform::File createTemporary(const std::string& path, std::string& tempName) {
    // A file name near the length limit leaves no room for the suffix; such
    // a destination gets a short temporary name in its directory instead.
    const std::string pid = std::to_string(platform::processId());
    const std::size_t slash = path.find_last_of(platform::kPathSeparators);
    const std::size_t nameLength = slash == std::string::npos ? path.size() : path.size() - slash - 1;
    const std::string base = nameLength > kLongFileName
                                 ? path.substr(0, slash == std::string::npos ? 0 : slash + 1) +
                                       ".vst_c.tmp" + pid
                                 : path + ".tmp" + pid;
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        tempName = attempt == 0 ? base : base + "." + std::to_string(attempt);
        platform::File file = platform::File::createNew(tempName.c_str());
        if (file.valid()) return file;
        // Any reason other than a name that is taken will not go away.
        if (platform::pathKind(tempName.c_str()) == platform::PathKind::Missing) break;
    }
    tempName.clear();
    return platform::File();
}

// Writes a regular (or not yet existing) destination so that it is either
// replaced whole or left as it was: the bytes go to a temporary file beside
// it, which is renamed over the destination only once everything is on disk.
WriteResult writeReplacing(const char* path, bool exists, const void* data, std::uint32_t length) {
    // Replacing by rename would succeed even where the file itself may not
    // be written; such a destination is refused as it would be when opened.
    if (exists && !platform::isWritable(path)) return WriteResult::CannotOpen;

    std::string tempName;
    platform::File file = createTemporary(path, tempName);
    if (!file.valid()) return WriteResult::CannotOpen;
    // The replacement keeps the access rights of the file it replaces; a
    // new destination has those of any newly created file. Filesystems that
    // cannot change them still get their output.
    if (exists) platform::copyPermissions(path, tempName.c_str());

    parallel::phases::mark("open");
    bool written = file.writeAll(data, length);
    parallel::phases::mark("write");
    written = written && file.flushToDisk();
    parallel::phases::mark("sync");
    const bool closed = file.close();
    if (!written || !closed) {
        platform::removeFile(tempName.c_str());
        return exists ? WriteResult::CannotWrite : WriteResult::CannotWriteNew;
    }
    if (!platform::replaceFile(tempName.c_str(), path)) {
        platform::removeFile(tempName.c_str());
        // The bytes were written; a new file that the rename cannot make has
        // a name that cannot be created (too long, say).
        return exists ? WriteResult::CannotWrite : WriteResult::CannotOpen;
    }
    parallel::phases::mark("rename");
    return WriteResult::Ok;
}

}  // namespace

WriteResult writeOutputFile(const char* destination, const void* data, std::uint32_t length) {
    if (destination[0] == '\0') return WriteResult::CannotOpen;
    // A symbolic link is written through: the file it names is replaced,
    // and the link stays.
    const std::string target = platform::linkTarget(destination);
    const char* path = target.c_str();
    switch (platform::pathKind(path)) {
        case platform::PathKind::Other:
            return writeInPlace(path, data, length);
        case platform::PathKind::RegularFile:
            return writeReplacing(path, true, data, length);
        case platform::PathKind::Missing:
            break;
    }
    return writeReplacing(path, false, data, length);
}

WriteResult writeStandardOutput(const void* data, std::uint32_t length) {
    platform::useBinaryMode(stdout);  // no line-end translation of the chunks
    if (length > 0 && std::fwrite(data, 1, length, stdout) != length) return WriteResult::CannotWriteInPlace;
    if (std::fflush(stdout) != 0) return WriteResult::CannotWriteInPlace;
    return WriteResult::Ok;
}

}  // namespace vst
