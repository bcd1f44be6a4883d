#include "objects/TBWriteStream.h"

#include <cstddef>
#include <cstring>

#include "chunks/LittleEndian.h"
#include "objects/HostObject.h"
#include "objects/ReferenceTable.h"
#include "platform/Platform.h"

namespace vst {

namespace {
constexpr char kUnfinishedMessage[] = "TBWriteStream.finish - chunk not finished";
// The limit of a chunk given without its buffer's size: any the header can say.
constexpr std::uint32_t kAnySize = 0xFFFFFFFFu;

}  // namespace

TBWriteStream::TBWriteStream(IStreamOwner* owner) : owner(owner) {}

TBWriteStream::~TBWriteStream() {
    delete referenceTable;
    referenceTable = nullptr;
    objects.clear();
    platform::fixedFree(prepared_[0]);
    platform::fixedFree(prepared_[1]);
}

HResult VST_COMCALL TBWriteStream::QueryInterface(const Guid& iid, void** out) {
    if (!out) return E_NOINTERFACE;
    if (iid == IID_IUnknown || iid == IID_IWriteStream) {
        *out = static_cast<IWriteStream*>(this);
        AddRef();
        return S_OK;
    }
    if (iid == IID_IStreamControl) {
        *out = static_cast<IStreamControl*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::int32_t VST_COMCALL TBWriteStream::AddRef() { return platform::atomicIncrement(&refCount); }

std::int32_t VST_COMCALL TBWriteStream::Release() {
    // Destruction is decided by the value this decrement produced, never by
    // a second read of the count.
    const std::int32_t count = platform::atomicDecrement(&refCount);
    if (count == 0) delete this;
    return count;
}

// The root keeps the low 16 bits of an id wider than that, as every chunk
// does; the mending is recorded.
void VST_COMCALL TBWriteStream::start(std::uint32_t rootId) {
    beginTree(rootId);
    if (!hasTree()) {
        fault(StreamFault::TooLarge, StreamCall::Start);  // no memory for the first buffer
        return;
    }
    if (rootId > 0xFFFF) fault(StreamFault::IdTooWide, StreamCall::Start);
    embedPrepared(0, StreamCall::Start);
}

std::uint8_t* VST_COMCALL TBWriteStream::finish(std::uint32_t* length) {
    // Whenever no block is handed out the length says 0, so that a caller
    // never reads a length left over from an earlier call.
    if (!started(StreamCall::Finish)) {
        if (length) *length = 0;
        return nullptr;
    }
    if (openChunks() != 0) {
        fault(StreamFault::ChunkStillOpen, StreamCall::Finish);
        postUnfinishedMessage();
        discardTree();
        if (length) *length = 0;
        return nullptr;
    }
    embedPrepared(1, StreamCall::Finish);
    // None when some chunk cannot be described by its size field: no file
    // of this format can hold the tree.
    if (oversized()) fault(StreamFault::TooLarge, StreamCall::Finish);
    return takeTree(length);
}

ReferenceTable* VST_COMCALL TBWriteStream::setReferenceTable(std::int32_t enable) {
    delete referenceTable;
    referenceTable = enable ? new ReferenceTable() : nullptr;
    return referenceTable;
}

void VST_COMCALL TBWriteStream::clearObjects() { objects.clear(); }

void VST_COMCALL TBWriteStream::setFlags(std::int32_t value) { flags = value; }

// A chunk id keeps its low 16 bits, the width of the header's field.
void VST_COMCALL TBWriteStream::beginChunk(std::uint32_t id) {
    if (!started(StreamCall::BeginChunk)) return;
    if (id > 0xFFFF) fault(StreamFault::IdTooWide, StreamCall::BeginChunk);
    ChunkWriter::beginChunk(id);
}

void VST_COMCALL TBWriteStream::endChunk() {
    if (!started(StreamCall::EndChunk)) return;
    if (openChunks() == 0) {
        fault(StreamFault::NoOpenChunk, StreamCall::EndChunk);
        return;
    }
    ChunkWriter::endChunk();
}

void VST_COMCALL TBWriteStream::writeInt(std::int32_t value) {
    if (started(StreamCall::WriteInt)) ChunkWriter::writeInt(value);
}

void VST_COMCALL TBWriteStream::writeData(const void* data, std::uint32_t count) {
    if (!hasTree() || (!data && count != 0)) {
        if (started(StreamCall::WriteData)) fault(StreamFault::NullPointer, StreamCall::WriteData);
        return;
    }
    append(data, count);  // what ChunkWriter::writeData does, without a call
}

void VST_COMCALL TBWriteStream::writeString(const char* text) {
    if (!started(StreamCall::WriteString)) return;
    if (!text) {
        fault(StreamFault::NullPointer, StreamCall::WriteString);
        return;
    }
    ChunkWriter::writeString(text);  // through writeData, as a derived stream expects
}

void VST_COMCALL TBWriteStream::embedChunk(const std::uint8_t* chunk) {
    if (!started(StreamCall::EmbedChunk)) return;
    // Without a size the header's own claim is all there is to go by.
    embed(chunk, kAnySize, StreamCall::EmbedChunk);
}

void VST_COMCALL TBWriteStream::embedSizedChunk(const std::uint8_t* chunk, std::uint32_t size) {
    if (!started(StreamCall::EmbedChunk)) return;
    if (chunk && size < kChunkHeaderSize) {
        fault(StreamFault::BadChunk, StreamCall::EmbedChunk);
        return;
    }
    embed(chunk, size, StreamCall::EmbedChunk);
}

void TBWriteStream::embed(const std::uint8_t* chunk, std::uint32_t limit, StreamCall call) {
    if (!chunk) {
        fault(StreamFault::NullPointer, call);
        return;
    }
    const std::uint32_t size = loadU32(chunk + 2);
    if (size < kChunkHeaderSize || size > limit) {
        fault(StreamFault::BadChunk, call);  // not a chunk: there is nothing sound to embed
        return;
    }
    append(chunk, size);
}

void TBWriteStream::embedPrepared(std::int32_t phase, StreamCall call) {
    if (!(flags & kFlagOwnerChunks)) return;
    if (prepared_[phase]) {
        append(prepared_[phase], preparedSize_[phase]);
        return;
    }
    if (!owner) return;
    IObjectServices* services = owner->objectServices();
    if (!services) return;
    // No prepared chunk is the owner's usual answer, not a fault.
    if (const std::uint8_t* chunk = services->preparedChunk(phase))
        embed(chunk, kAnySize, call);
}

void VST_COMCALL TBWriteStream::setPreparedChunk(std::int32_t phase, const std::uint8_t* chunk,
                                                 std::uint32_t size) {
    if (phase != 0 && phase != 1) return;
    platform::fixedFree(prepared_[phase]);
    prepared_[phase] = nullptr;
    preparedSize_[phase] = 0;
    if (!chunk || size == 0) return;
    const std::uint32_t claimed = size >= kChunkHeaderSize ? loadU32(chunk + 2) : 0;
    const StreamCall call = phase == 0 ? StreamCall::Start : StreamCall::Finish;
    if (claimed < kChunkHeaderSize || claimed > size) {
        fault(StreamFault::BadChunk, call);
        return;
    }
    auto* copy = static_cast<std::uint8_t*>(platform::fixedAlloc(claimed));
    if (!copy) {
        fault(StreamFault::TooLarge, call);
        return;
    }
    std::memcpy(copy, chunk, claimed);
    prepared_[phase] = copy;
    preparedSize_[phase] = claimed;
}

void VST_COMCALL TBWriteStream::takeStatus(StreamStatus* out) {
    if (out) *out = status_;
    status_ = StreamStatus();
}

void TBWriteStream::fault(StreamFault kind, StreamCall call) {
    if (status_) return;
    status_.fault = kind;
    status_.call = call;
    status_.depth = static_cast<std::uint32_t>(openChunks());
}

IObjectServices* VST_COMCALL TBWriteStream::ownerServices() {
    return owner ? owner->objectServices() : nullptr;
}

void TBWriteStream::writeNameChunk(const char* name) {
    if (!hasTree()) return;
    IWriteStream& stream = *this;
    stream.beginChunk(1);
    stream.writeString(name);
    stream.endChunk();
}

void TBWriteStream::postUnfinishedMessage() {
    if (!owner) return;
    IMessageServices* services = owner->messageServices();
    MessageLog* log = services ? services->messageLog(kStreamMessageCategory) : nullptr;
    if (!log) return;
    MessageList* list = log->lists;
    while (list && list->key != kStreamMessageListKey) list = list->next;
    if (!list) return;

    const std::size_t textLength = std::strlen(kUnfinishedMessage) + 1;
    auto* record = static_cast<MessageRecord*>(
        platform::fixedAlloc(offsetof(MessageRecord, textData) + textLength));
    auto* link = static_cast<MessageLink*>(platform::fixedAlloc(sizeof(MessageLink)));
    if (!record || !link) {
        platform::fixedFree(record);
        platform::fixedFree(link);
        return;
    }
    record->code = 0;
    record->value = 0;
    record->object = nullptr;
    std::memcpy(record->textData, kUnfinishedMessage, textLength);
    record->text = record->textData;
    link->code = 0;
    link->record = record;
    link->next = list->first;
    list->first = link;
}

}  // namespace vst
