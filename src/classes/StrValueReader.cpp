// Reading a str value's characters through the str class and a write stream.
#include "classes/StrValueReader.h"

#include <cstdint>
#include <cstring>

#include "vst_c/ChunkFormat.h"
#include "vst_c/Stream.h"
#include "text/SourceCursor.h"

namespace vst {

std::string StrValueReader::operator()(std::string_view written) {
    copy_.assign(written);
    SourceCursor cursor(copy_.c_str());
    stream_.start(kRootChunkId);
    // parseQuoted may write some pieces before it refuses, so the stream is finished either way
    // and this flag, not the payload, tells whether the value was read.
    const bool parsed = str_.parse(cursor, stream_) != 0;
    std::uint32_t length = 0;
    std::uint8_t* const finished = stream_.finish(&length);
    const ChunkBlock block(finished, length);
    if (!parsed || block.payloadSize() == 0) return std::string();
    const char* text = reinterpret_cast<const char*>(block.payload());
    // The class ends its characters with a NUL, which is cut off here: "a""b" arrives as a"b and a
    // NUL, giving three characters.
    const void* nul = std::memchr(text, '\0', block.payloadSize());
    return std::string(text, nul ? static_cast<const char*>(nul) - text : block.payloadSize());
}

std::string strValueText(std::string_view written) { return StrValueReader()(written); }

}  // namespace vst
