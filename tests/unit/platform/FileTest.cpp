// The file operations of the platform layer and readWholeFile, on files in a
// private temporary directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "TempDirectory.h"
#include "platform/Platform.h"
#include "platform/WholeFile.h"

namespace vst::platform {
namespace {

// Gives each test a private temporary directory and clears it away afterwards. SetUp makes the
// directory, path() and write() hand out full names inside it and record them in created_, and
// TearDown deletes what was recorded. Both test suites below are aliases of this one fixture, so
// they share its helpers and its cleanup. A name built by hand from dir_ is not recorded, so a
// test that creates a file that way has to remove it itself.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::makeTempDirectory("vst_platform_");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // directory.
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        // The error_code overloads do not throw, so a recorded name that was never created, or was
        // already removed by the test, does no harm here.
        std::error_code ec;
        for (const std::string& name : created_) std::filesystem::remove(name, ec);
        // std::filesystem::remove deletes a directory only when it is empty, hence the order:
        // files first, then sub, then the directory itself.
        std::filesystem::remove(dir_ + "/sub", ec);
        std::filesystem::remove(dir_, ec);
    }

    void makeSub() { ASSERT_TRUE(std::filesystem::create_directory(dir_ + "/sub")); }

    // Only builds and records the name; nothing is created on disk. Tests use it for files that
    // the code under test makes, for links, and for names that are meant to stay missing.
    std::string path(const char* name) {
        std::string full = dir_ + "/" + name;
        created_.push_back(full);
        return full;
    }

    std::string write(const char* name, const std::string& contents) {
        std::string full = path(name);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its name is returned. Binary mode keeps Windows from turning "\n" into
        // "\r\n", so the size on disk equals contents.size().
        std::ofstream(full, std::ios::binary) << contents;
        return full;
    }

    // Reads through the standard library rather than through File, so the check does not depend on
    // the code under test. A file that cannot be opened gives an empty string.
    static std::string contentsOf(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string dir_;
    std::vector<std::string> created_;
};

using FileOps = TempDir;

TEST_F(FileOps, WrittenFileReadsBack) {
    const std::string name = path("a.bin");
    // Eight bytes: three letters, the inner NUL, three letters and the closing NUL. Code that
    // stopped at the first NUL would lose half of them.
    const char data[] = "one\0two";
    {
        File out = File::createAlways(name.c_str());
        ASSERT_TRUE(out.valid());
        EXPECT_TRUE(out.writeAll(data, sizeof data));
        EXPECT_TRUE(out.flushToDisk());
        EXPECT_TRUE(out.close());
        // Closing must also leave the object invalid, not just release the file.
        EXPECT_FALSE(out.valid());
    }
    File in = File::openRead(name.c_str());
    ASSERT_TRUE(in.valid());
    std::uint64_t size = 0;
    ASSERT_TRUE(in.size(size));
    EXPECT_EQ(size, sizeof data);
    char back[sizeof data] = {};
    ASSERT_TRUE(in.readAll(back, sizeof back));
    EXPECT_EQ(std::memcmp(back, data, sizeof data), 0);
}

TEST_F(FileOps, CreateAlwaysTruncatesAnExistingFile) {
    // 25 bytes of old content: without truncation, the three new bytes would be followed by 22 old
    // ones.
    const std::string name = write("b.bin", "a much longer old content");
    File out = File::createAlways(name.c_str());
    ASSERT_TRUE(out.valid());
    ASSERT_TRUE(out.writeAll("new", 3));
    ASSERT_TRUE(out.close());
    EXPECT_EQ(contentsOf(name), "new");
}

TEST_F(FileOps, CreateNewRefusesAnExistingName) {
    const std::string existing = write("c.bin", "x");
    EXPECT_FALSE(File::createNew(existing.c_str()).valid());
    // The refused call must not have truncated the file on its way to failing.
    EXPECT_EQ(contentsOf(existing), "x");
    const std::string fresh = path("d.bin");
    // The temporary File is gone at the end of the statement, but the empty file it created stays,
    // which the next line checks.
    EXPECT_TRUE(File::createNew(fresh.c_str()).valid());
    EXPECT_EQ(pathKind(fresh.c_str()), PathKind::RegularFile);
}

TEST_F(FileOps, OtherReadersMayOpenTheSameFile) {
    const std::string name = write("e.bin", "shared");
    File first = File::openRead(name.c_str());
    // Opened while the first is still open. Each must also keep its own position: with a shared
    // one, the second read would start at the end and fail.
    File second = File::openRead(name.c_str());
    ASSERT_TRUE(first.valid());
    ASSERT_TRUE(second.valid());
    char a[6], b[6];
    EXPECT_TRUE(first.readAll(a, 6));
    EXPECT_TRUE(second.readAll(b, 6));
    EXPECT_EQ(std::string(a, 6), "shared");
    EXPECT_EQ(std::string(b, 6), "shared");
}

TEST_F(FileOps, ReadingMoreThanTheFileHoldsFails) {
    const std::string name = write("f.bin", "abc");
    File in = File::openRead(name.c_str());
    char buffer[8];
    // Three bytes are there and eight are asked for: a short read counts as failure, not as
    // partial success.
    EXPECT_FALSE(in.readAll(buffer, sizeof buffer));
}

TEST_F(FileOps, MissingFileAndClosedFileRefuseEveryOperation) {
    const std::string missing = path("missing.bin");
    File none = File::openRead(missing.c_str());
    EXPECT_FALSE(none.valid());
    std::uint64_t size = 0;
    char byte = 0;
    EXPECT_FALSE(none.size(size));
    EXPECT_FALSE(none.readAll(&byte, 1));
    EXPECT_FALSE(none.writeAll(&byte, 1));
    EXPECT_FALSE(none.flushToDisk());
    EXPECT_TRUE(none.close());  // nothing to close
    EXPECT_EQ(pathKind(missing.c_str()), PathKind::Missing);
}

TEST_F(FileOps, CreateInAMissingDirectoryFails) {
    // Not recorded through path(), since no file is expected to come into being.
    const std::string name = dir_ + "/no/such/dir/x.bin";
    EXPECT_FALSE(File::createAlways(name.c_str()).valid());
}

TEST_F(FileOps, MovedFileKeepsTheHandle) {
    const std::string name = write("g.bin", "moved");
    File a = File::openRead(name.c_str());
    File b(std::move(a));
    EXPECT_FALSE(a.valid());
    ASSERT_TRUE(b.valid());
    File c;
    // Covers move assignment into an empty File, after move construction above; in both cases the
    // source must end up invalid while the open file passes on.
    c = std::move(b);
    EXPECT_FALSE(b.valid());
    char buffer[5];
    EXPECT_TRUE(c.readAll(buffer, 5));
    EXPECT_EQ(std::string(buffer, 5), "moved");
}

TEST_F(FileOps, PathKindReplaceAndRemove) {
    const std::string from = write("from.bin", "fresh");
    const std::string to = write("to.bin", "stale contents");
    makeSub();
    EXPECT_EQ(pathKind((dir_ + "/sub").c_str()), PathKind::Other);
    EXPECT_EQ(pathKind(to.c_str()), PathKind::RegularFile);

    // Works like a rename over an existing target: the target takes the new contents and the
    // source name disappears.
    EXPECT_TRUE(replaceFile(from.c_str(), to.c_str()));
    EXPECT_EQ(contentsOf(to), "fresh");
    EXPECT_EQ(pathKind(from.c_str()), PathKind::Missing);

    EXPECT_TRUE(removeFile(to.c_str()));
    EXPECT_EQ(pathKind(to.c_str()), PathKind::Missing);
    // Removing a name that no longer exists reports failure.
    EXPECT_FALSE(removeFile(to.c_str()));
}

// Every spelling of one file has one identity: a "./" and "../" path, a
// symbolic link and a hard link; another file and a missing one do not match.
TEST_F(FileOps, FileIdentityIgnoresTheSpellingOfTheName) {
    const std::string file = write("a.vst", "x");
    // Same contents as the first file, so an identity derived from the contents would wrongly
    // match.
    const std::string other = write("b.vst", "x");
    makeSub();
    const std::string link = path("link.vst");
    const std::string hard = path("hard.vst");
#ifdef _WIN32
    // Symbolic links need a privilege that a test run need not have, and
    // some emulations answer success without making one.
    const std::string target = std::filesystem::path(file).make_preferred().string();
    const bool haveLink = ::CreateSymbolicLinkA(link.c_str(), target.c_str(), 0) != 0 &&
                          ::GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES;
    // The Windows calls take the new name first; symlink and link below take the existing one
    // first.
    ASSERT_TRUE(::CreateHardLinkA(hard.c_str(), file.c_str(), nullptr));
#else
    const bool haveLink = true;
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    ASSERT_EQ(::link(file.c_str(), hard.c_str()), 0);
#endif

    const FileIdentity id = fileIdentity(file.c_str());
    ASSERT_TRUE(id.valid);
    // The directory sub must exist for this spelling, because POSIX looks up each component before
    // it applies "..".
    EXPECT_EQ(fileIdentity((dir_ + "/./sub/../a.vst").c_str()), id);
    if (haveLink) {
        EXPECT_EQ(fileIdentity(link.c_str()), id);
    }
    EXPECT_EQ(fileIdentity(hard.c_str()), id);
    EXPECT_NE(fileIdentity(other.c_str()), id);
    // A device has an identity of its own, as the file a name stands for.
    const FileIdentity device = fileIdentity(test::kNullDevice);
    EXPECT_TRUE(device.valid);
    EXPECT_EQ(fileIdentity(test::kNullDevice), device);
    EXPECT_NE(device, id);
    const FileIdentity missing = fileIdentity((dir_ + "/missing.vst").c_str());
    EXPECT_FALSE(missing.valid);
    // An invalid identity differs even from itself, so two missing files never pass for the same
    // file.
    EXPECT_NE(missing, missing);
}

// --- readWholeFile -------------------------------------------------------------------

using WholeFile = TempDir;

TEST_F(WholeFile, ReadsTheFileAndAddsANul) {
    // The length is given because the literal holds a NUL; without it the string would end after
    // "x".
    const std::string contents("x\0y\nlast", 8);
    const std::string name = write("src.vst", contents);
    FileBytes bytes;
    ASSERT_EQ(readWholeFile(name.c_str(), bytes), ReadStatus::Ok);
    EXPECT_EQ(bytes.size, contents.size());
    EXPECT_EQ(std::string(bytes.data.get(), bytes.size), contents);
    // The NUL lies one past the counted bytes, so the buffer holds size + 1 bytes.
    EXPECT_EQ(bytes.data[bytes.size], '\0');
}

// Read on several threads, a file of several parts (its size no multiple
// of their number) gives the bytes that one read gives, each in its place;
// readAt reads from any offset, past the end nothing.
TEST_F(WholeFile, ReadInPartsOnThreadsGivesTheSameBytes) {
    // 13 MiB plus 7 is 13631495 bytes, which leaves a remainder of 1, 2 and 7 when divided by 2, 3
    // and 8.
    std::string contents((std::size_t{13} << 20) + 7, '\0');
    // The contents start a, p, e, t, changing from byte to byte, so a part stored at a shifted
    // place shows up in the comparison.
    for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>('a' + (i * 7919) % 26);
    const std::string name = write("large.vst", contents);
    for (const unsigned threads : {1u, 2u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        FileBytes bytes;
        ASSERT_EQ(readWholeFile(name.c_str(), bytes, threads), ReadStatus::Ok);
        ASSERT_EQ(bytes.size, contents.size());
        EXPECT_TRUE(std::memcmp(bytes.data.get(), contents.data(), contents.size()) == 0);
        EXPECT_EQ(bytes.data[bytes.size], '\0');
    }
    File file = File::openRead(name.c_str());
    // One byte more than is read, and zeroed, so that part is still a terminated string below.
    char part[5] = {};
    ASSERT_TRUE(file.readAt(part, 4, 1000003));
    EXPECT_EQ(std::string(part), contents.substr(1000003, 4));
    // Only two bytes remain at this offset, so a request for four fails as a whole.
    EXPECT_FALSE(file.readAt(part, 4, contents.size() - 2));
}

TEST_F(WholeFile, EmptyFileIsJustTheNul) {
    const std::string name = write("empty.vst", "");
    FileBytes bytes;
    ASSERT_EQ(readWholeFile(name.c_str(), bytes), ReadStatus::Ok);
    EXPECT_EQ(bytes.size, 0u);
    // Even an empty file gets a buffer, for its NUL; the fatal check guards the access below.
    ASSERT_NE(bytes.data, nullptr);
    EXPECT_EQ(bytes.data[0], '\0');
}

TEST_F(WholeFile, MissingFileCannotBeOpened) {
    FileBytes bytes;
    // A marker value: a failed read must leave the caller's size alone.
    bytes.size = 77;
    EXPECT_EQ(readWholeFile(path("nothing.vst").c_str(), bytes), ReadStatus::CannotOpen);
    EXPECT_EQ(bytes.data, nullptr);
    EXPECT_EQ(bytes.size, 77u);
}

// A directory is not a file that can be opened for reading; a device opens
// but has no size to read.
TEST_F(WholeFile, DirectoryCannotBeOpenedAndADeviceCannotBeRead) {
    makeSub();
    FileBytes bytes;
    // Both failing calls use the same object, so the checks at the end cover them together.
    bytes.size = 77;
    EXPECT_EQ(readWholeFile((dir_ + "/sub").c_str(), bytes), ReadStatus::CannotOpen);
    EXPECT_EQ(readWholeFile(test::kNullDevice, bytes), ReadStatus::CannotRead);
    EXPECT_EQ(bytes.data, nullptr);
    EXPECT_EQ(bytes.size, 77u);
}

// A pipe that nobody writes to must not block the open or the read: it is
// refused as unreadable, like any file without a size.
#ifdef _WIN32
TEST_F(WholeFile, PipeWithoutWriterIsRefusedWithoutBlocking) {
    // Pipe names live outside the file system, so the process id, not the temporary directory,
    // keeps parallel runs apart.
    const std::string name = "\\\\.\\pipe\\vst_platform_" + std::to_string(::GetCurrentProcessId());
    const HANDLE server = ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1,
                                             4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    FileBytes bytes;
    EXPECT_EQ(readWholeFile(name.c_str(), bytes), ReadStatus::CannotRead);
    ::CloseHandle(server);
}
#else
TEST_F(WholeFile, FifoWithoutWriterIsRefusedWithoutBlocking) {
    const std::string fifo = path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FileBytes bytes;
    // A plain blocking open of a FIFO for reading waits until a writer appears, so an error here
    // would show as a hanging test rather than a failed check.
    EXPECT_EQ(readWholeFile(fifo.c_str(), bytes), ReadStatus::CannotRead);
}
#endif

}  // namespace
}  // namespace vst::platform
