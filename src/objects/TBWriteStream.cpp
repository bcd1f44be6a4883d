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

}  // namespace

TBWriteStream::TBWriteStream(IStreamOwner* owner) : owner(owner) {}

TBWriteStream::~TBWriteStream() {
    delete referenceTable;
    referenceTable = nullptr;
    objects.clear();
}

HResult VST_COMCALL TBWriteStream::QueryInterface(const Guid& iid, void** out) {
    if (!out) return E_NOINTERFACE;
    if (iid == IID_IUnknown || iid == IID_IWriteStream) {
        *out = static_cast<IWriteStream*>(this);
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

void VST_COMCALL TBWriteStream::start(std::uint32_t rootId) {
    beginTree(rootId);
    if ((flags & kFlagOwnerChunks) && owner) {
        if (IObjectServices* services = owner->objectServices())
            embedChunk(services->preparedChunk(0));
    }
}

std::uint8_t* VST_COMCALL TBWriteStream::finish(std::uint32_t* length) {
    // Whenever no block is handed out the length says 0, so that a caller
    // never reads a length left over from an earlier call.
    if (!hasTree()) {
        if (length) *length = 0;
        return nullptr;
    }
    if (openChunks() != 0) {
        postUnfinishedMessage();
        discardTree();
        if (length) *length = 0;
        return nullptr;
    }
    if ((flags & kFlagOwnerChunks) && owner) {
        if (IObjectServices* services = owner->objectServices())
            embedChunk(services->preparedChunk(1));
    }
    // None when some chunk cannot be described by its size field: no file
    // of this format can hold the tree.
    return takeTree(length);
}

ReferenceTable* VST_COMCALL TBWriteStream::setReferenceTable(std::int32_t enable) {
    delete referenceTable;
    referenceTable = enable ? new ReferenceTable() : nullptr;
    return referenceTable;
}

void VST_COMCALL TBWriteStream::clearObjects() { objects.clear(); }

void VST_COMCALL TBWriteStream::setFlags(std::int32_t value) { flags = value; }

void VST_COMCALL TBWriteStream::beginChunk(std::uint32_t id) { ChunkWriter::beginChunk(id); }

void VST_COMCALL TBWriteStream::endChunk() { ChunkWriter::endChunk(); }

void VST_COMCALL TBWriteStream::writeInt(std::int32_t value) { ChunkWriter::writeInt(value); }

void VST_COMCALL TBWriteStream::writeData(const void* data, std::uint32_t count) {
    append(data, count);  // what ChunkWriter::writeData does, without a call
}

void VST_COMCALL TBWriteStream::writeString(const char* text) { ChunkWriter::writeString(text); }

void VST_COMCALL TBWriteStream::embedChunk(const std::uint8_t* chunk) {
    if (!hasTree() || !chunk) return;
    const std::uint32_t size = loadU32(chunk + 2);
    if (size < kChunkHeaderSize) return;  // not a chunk: there is nothing sound to embed
    append(chunk, size);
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
