#include "platform/WholeFile.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Platform.h"

namespace vst::platform {

namespace {

// Parts are at least this large: below it a thread costs more than it gains.
constexpr std::uint32_t kMinPartBytes = std::uint32_t{4} << 20;

// Reads the first `count` bytes of the file into `data`, in up to `threads`
// parts at once; the calling thread reads the first part.
bool readInParts(File& file, char* data, std::uint32_t count, unsigned threads) {
    const std::uint32_t parts = std::min<std::uint32_t>(threads, count / kMinPartBytes);
    if (parts < 2) return file.readAll(data, count);
    const std::uint32_t part = count / parts;
    std::vector<std::thread> readers;
    std::atomic<bool> ok{true};
    auto read = [&](std::uint32_t i) {
        const std::uint32_t from = i * part;
        const std::uint32_t to = i + 1 == parts ? count : from + part;
        if (!file.readAt(data + from, to - from, from)) ok = false;
    };
    std::uint32_t i = 1;
    try {
        for (; i < parts; ++i) readers.emplace_back(read, i);
    } catch (const std::system_error&) {
        // No thread for the rest: they are read here.
    }
    for (std::uint32_t rest = i; rest < parts; ++rest) read(rest);
    read(0);
    for (std::thread& reader : readers) reader.join();
    return ok;
}

}  // namespace

ReadStatus readWholeFile(const char* path, FileBytes& out, unsigned threads) {
    File file = File::openRead(path);
    if (!file.valid()) return ReadStatus::CannotOpen;
    std::uint64_t size = 0;
    if (!file.size(size) || size >= 0xFFFFFFFFull) return ReadStatus::CannotRead;
    std::unique_ptr<char[]> data(new (std::nothrow) char[size + 1]);
    if (!data) return ReadStatus::CannotRead;
    auto count = static_cast<std::uint32_t>(size);
    if (!readInParts(file, data.get(), count, threads)) return ReadStatus::CannotRead;
    data[count] = '\0';
    out.data = std::move(data);
    out.size = count;
    return ReadStatus::Ok;
}

}  // namespace vst::platform
