// The texts of a write stream's faults: see vst_c/StreamStatus.h.
#include "vst_c/StreamStatus.h"

namespace vst {

namespace {

// Answers literals, which nobody frees. A value outside the enumeration falls through the switch
// to the last line.
const char* faultText(StreamFault fault) {
    switch (fault) {
        case StreamFault::None: return "no fault";
        case StreamFault::NotStarted: return "no tree: start was not called, or finish was since";
        case StreamFault::NullPointer: return "a null pointer where the call needs one";
        // The one text here that tells of a write that still went ahead: 0x12345 is written as
        // 0x2345.
        case StreamFault::IdTooWide: return "an id above 0xFFFF: its low 16 bits were written";
        case StreamFault::NoOpenChunk: return "no chunk is open";
        case StreamFault::ChunkStillOpen: return "a chunk is still open: the tree was discarded";
        // Two causes share this fault, so the text has to name both.
        case StreamFault::TooLarge:
            return "the tree outgrew a chunk's 32-bit size, or memory ran out";
        case StreamFault::BadChunk:
            return "the chunk's header says less than 6 bytes, or more than its buffer holds";
        case StreamFault::NoObjectServices: return "the stream's owner gives no object services";
    }
    return "unknown fault";
}

}  // namespace

// No call and an unknown value both give an empty string, never NULL, so describe() can append the
// answer unchecked.
const char* callName(StreamCall call) noexcept {
    switch (call) {
        case StreamCall::None: return "";
        case StreamCall::Start: return "start";
        case StreamCall::Finish: return "finish";
        case StreamCall::BeginChunk: return "beginChunk";
        case StreamCall::EndChunk: return "endChunk";
        case StreamCall::WriteInt: return "writeInt";
        case StreamCall::WriteData: return "writeData";
        case StreamCall::WriteString: return "writeString";
        case StreamCall::WriteObject: return "writeObject";
        case StreamCall::WriteTopObject: return "writeTopObject";
        case StreamCall::WriteParameter: return "writeParameter";
        case StreamCall::ObjectId: return "objectId";
        case StreamCall::WriteParameters: return "writeParameters";
        case StreamCall::EmbedChunk: return "embedChunk";
    }
    return "";
}

std::string describe(const StreamStatus& status) {
    // Without a fault there is no call to name, and the answer is just "no fault".
    if (!status) return faultText(status.fault);
    std::string text = callName(status.call);
    text += ": ";
    text += faultText(status.fault);
    // Left out at depth 0. A beginChunk with too wide an id under two open chunks reads
    // "beginChunk: an id above 0xFFFF: its low 16 bits were written (2 chunks open)".
    if (status.depth != 0) text += " (" + std::to_string(status.depth) + " chunks open)";
    return text;
}

}  // namespace vst
