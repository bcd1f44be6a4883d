// What went wrong on a write stream: every call that the stream refuses or
// mends (a null text, an id wider than 16 bits, an endChunk with no chunk
// open, a write before start, a finish that hands out nothing) is recorded
// as a fault, and the first fault waits for the host to ask. The calls keep
// their signatures: the status is a second interface of the stream, reached
// through QueryInterface, so that IWriteStream's operations stay in their
// fixed order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vst_c/Component.h"
#include "vst_c/Export.h"
#include "vst_c/IWriteStream.h"

namespace vst {

// What was wrong with a call. A refused call writes nothing; a mended one
// (IdTooWide) writes what its description says.
enum class StreamFault : std::uint8_t {
    None = 0,
    NotStarted,      // a write, chunk or object operation, or finish, without a tree:
                     // start was never called, or finish was since
    NullPointer,     // a null text, data, chunk or object where the call needs one
    IdTooWide,       // an id above 0xFFFF: its low 16 bits were written
    NoOpenChunk,     // endChunk while only the root was open
    ChunkStillOpen,  // finish with a chunk open: the whole tree was discarded
    TooLarge,        // the tree outgrew what a chunk's 32-bit size can say, or memory ran out
    BadChunk,        // a chunk to embed whose header says less than 6 bytes, or more
                     // than its buffer holds
    NoObjectServices // an object operation on a stream whose owner gives no object services
};

// The call that a fault concerns.
enum class StreamCall : std::uint8_t {
    None = 0,
    Start,
    Finish,
    BeginChunk,
    EndChunk,
    WriteInt,
    WriteData,
    WriteString,
    WriteObject,
    WriteTopObject,
    WriteParameter,
    ObjectId,
    WriteParameters,
    EmbedChunk
};

// One recorded fault: its kind, the call, and how many chunks below the
// root were open at that call.
struct StreamStatus {
    StreamFault fault = StreamFault::None;
    StreamCall call = StreamCall::None;
    std::uint32_t depth = 0;

    explicit operator bool() const noexcept { return fault != StreamFault::None; }
};

// "no fault", "endChunk: no chunk is open" and the like, in one line:
// the call, then what was wrong, then the depth when chunks were open.
VST_API std::string describe(const StreamStatus& status);
VST_API const char* callName(StreamCall call) noexcept;

// {6B1F3C2E-2D4A-4F7B-9A51-3C8E2F40D7A1}
constexpr Guid IID_IStreamControl = {0x6B1F3C2E, 0x2D4A, 0x4F7B,
                                     {0x9A, 0x51, 0x3C, 0x8E, 0x2F, 0x40, 0xD7, 0xA1}};

// The second interface of the library's write stream.
class IStreamControl : public IUnknown {
public:
    // The first fault recorded since the last call (or since the stream was
    // made), which the call clears; a fault of none when nothing went wrong.
    virtual void VST_COMCALL takeStatus(StreamStatus* out) = 0;
    // embedChunk for a chunk in a buffer of `size` bytes: refused (BadChunk)
    // when the chunk's header claims more than that, or less than a header.
    virtual void VST_COMCALL embedSizedChunk(const std::uint8_t* chunk, std::uint32_t size) = 0;
    // Gives the prepared chunk of phase 0 (start) or 1 (finish) with its
    // size: the stream keeps a copy and embeds it instead of asking the
    // owner's preparedChunk for that phase, whose answer has no size to be
    // checked against. None (or a size of 0) goes back to asking the owner.
    // A chunk whose header claims more than `size` is refused (BadChunk)
    // and nothing is kept.
    virtual void VST_COMCALL setPreparedChunk(std::int32_t phase, const std::uint8_t* chunk,
                                              std::uint32_t size) = 0;

protected:
    ~IStreamControl() = default;
};

// The stream's control interface, or none for a stream that does not offer
// one (a host's own implementation of IWriteStream, say).
[[nodiscard]] inline IStreamControl* queryControl(IWriteStream& stream) {
    void* out = nullptr;
    if (stream.QueryInterface(IID_IStreamControl, &out) != kOk || !out) return nullptr;
    auto* control = static_cast<IStreamControl*>(out);
    control->Release();  // the stream itself holds it for as long as the caller does
    return control;
}

// The first fault since the last ask, cleared by asking. A stream without
// the control interface never reports one.
[[nodiscard]] inline StreamStatus streamStatus(IWriteStream& stream) {
    StreamStatus status;
    if (IStreamControl* control = queryControl(stream)) control->takeStatus(&status);
    return status;
}

// Embeds the chunk that starts the `size` bytes at `chunk` as a closed child
// of the current chunk, after checking its header against `size`. On a
// stream without the control interface a chunk that fails the check is
// left out, and nothing is recorded.
inline void embedChunk(IWriteStream& stream, const void* chunk, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(chunk);
    const std::uint32_t limit = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
    if (IStreamControl* control = queryControl(stream)) {
        control->embedSizedChunk(bytes, limit);
        return;
    }
    if (!bytes || size < kChunkHeaderSize) return;
    const std::uint32_t claimed = static_cast<std::uint32_t>(bytes[2]) |
                                  (static_cast<std::uint32_t>(bytes[3]) << 8) |
                                  (static_cast<std::uint32_t>(bytes[4]) << 16) |
                                  (static_cast<std::uint32_t>(bytes[5]) << 24);
    if (claimed >= kChunkHeaderSize && claimed <= limit) stream.embedChunk(bytes);
}

}  // namespace vst
