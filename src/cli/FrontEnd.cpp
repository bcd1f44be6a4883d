#include "cli/FrontEnd.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "compiler/CompilerContext.h"
#include "platform/Platform.h"
#include "platform/WholeFile.h"

namespace vst {

namespace {

const char kBanner[] = "Corvane tamberly Vestra compiler";
const char kHelpHint[] = "run vst_c /? for help";

// A message followed by a line end; the stream is flushed so that the text
// stands before whatever the compiler or the shell prints next.
void printLine(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A message without a line end (the file messages end this way).
void printBare(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

int showBanner() {
    printLine(kBanner);
    printLine(" run with /? key for help");
    return ExitUsage;
}

int showUsage() {
    printLine(kBanner);
    printLine("usage:");
    printLine("  compilation: vst_c c source.vst dest.cvsb ");
    printLine("  decompilation vst_c d source.cvsb dest.vst ");
    return ExitOk;
}

int showWrongCount() {
    printLine("wrong number of parameters");
    printLine(kHelpHint);
    return ExitUsage;
}

enum class WriteResult { Ok, CannotOpen, CannotWrite };

// File names longer than this get a short temporary name (file systems
// allow 255 bytes; the usual suffix adds ".tmp" and the process id).
constexpr std::size_t kLongFileName = 200;

// Writes straight into a destination that is not a regular file (a device,
// a pipe): there is nothing to keep and nothing that could be replaced.
WriteResult writeInPlace(const char* path, const std::uint8_t* data, std::uint32_t length) {
    platform::File file = platform::File::createAlways(path);
    if (!file.valid()) return WriteResult::CannotOpen;
    if (!file.writeAll(data, length)) return WriteResult::CannotWrite;
    if (!file.close()) return WriteResult::CannotWrite;
    return WriteResult::Ok;
}

// Creates a new file beside `path` for the output. The usual name is
// <dest>.tmp<pid>; should a file of that name be left over from an earlier
// run, a numbered variant is tried instead.
platform::File createTemporary(const std::string& path, std::string& tempName) {
    // A file name near the length limit leaves no room for the suffix; such
    // a destination gets a short temporary name in its directory instead.
    const std::string pid = std::to_string(platform::processId());
    const std::size_t slash = path.rfind('/');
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
WriteResult writeReplacing(const char* path, bool exists, const std::uint8_t* data,
                           std::uint32_t length) {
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

    const bool written = file.writeAll(data, length) && file.flushToDisk();
    const bool closed = file.close();
    if (!written || !closed || !platform::replaceFile(tempName.c_str(), path)) {
        platform::removeFile(tempName.c_str());
        return WriteResult::CannotWrite;
    }
    return WriteResult::Ok;
}

WriteResult writeDestination(const char* destination, const std::uint8_t* data,
                             std::uint32_t length) {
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

int compileFile(const char* sourcePath, const char* destinationPath) {
    platform::FileBytes source;
    switch (platform::readWholeFile(sourcePath, source)) {
        case platform::ReadStatus::CannotOpen:
            printBare("source file not found ");
            return ExitSourceNotFound;
        case platform::ReadStatus::CannotRead:
            printBare("cant read source file ");
            return ExitSourceUnreadable;
        case platform::ReadStatus::Ok:
            break;
    }

    auto context = std::make_unique<CompilerContext>();
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    // The compiler has printed its diagnostics when it fails.
    if (!context->compile(source.data.get(), &start, &length)) return ExitCompileFailed;

    switch (writeDestination(destinationPath, start, length)) {
        case WriteResult::CannotOpen:
            printBare("cant open dest file ");
            return ExitDestinationFailed;
        case WriteResult::CannotWrite:
            printBare("cant write dest file ");
            return ExitDestinationFailed;
        case WriteResult::Ok:
            break;
    }
    return ExitOk;
}

}  // namespace

int runFrontEnd(int argc, char** argv) {
    const int count = argc > 0 ? argc - 1 : 0;
    if (count == 0) return showBanner();
    if (count == 1) return std::strcmp(argv[1], "/?") == 0 ? showUsage() : showWrongCount();
    if (count != 3) return showWrongCount();

    // Only the first letter of the mode counts, and only in lower case.
    switch (argv[1][0]) {
        case 'c':
            return compileFile(argv[2], argv[3]);
        case 'd':
            printLine("not_yet_implemented");
            return ExitOk;
        default:
            printLine("wrong parameters");
            printLine(kHelpHint);
            return ExitOk;
    }
}

}  // namespace vst
