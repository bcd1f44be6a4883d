#include "platform/WholeFile.h"

#include <new>

#include "platform/Platform.h"

namespace vst::platform {

ReadStatus readWholeFile(const char* path, FileBytes& out) {
    File file = File::openRead(path);
    if (!file.valid()) return ReadStatus::CannotOpen;
    std::uint64_t size = 0;
    if (!file.size(size) || size >= 0xFFFFFFFFull) return ReadStatus::CannotRead;
    std::unique_ptr<char[]> data(new (std::nothrow) char[size + 1]);
    if (!data) return ReadStatus::CannotRead;
    auto count = static_cast<std::uint32_t>(size);
    if (!file.readAll(data.get(), count)) return ReadStatus::CannotRead;
    data[count] = '\0';
    out.data = std::move(data);
    out.size = count;
    return ReadStatus::Ok;
}

}  // namespace vst::platform
