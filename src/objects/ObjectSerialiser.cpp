// Serialisation of the owner's host objects into object chunks: each object
// is written once per `objects` list, objects it refers to are written first,
// nested inside its chunk, and with a reference table every parameter and
// named-value index is named once per class.
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "chunks/NodeKinds.h"
#include "chunks/TBWriteStream.h"
#include "objects/HostObject.h"
#include "objects/ReferenceTable.h"

namespace vst {

namespace {

const char* textOrEmpty(const char* text) { return text ? text : ""; }

bool isNoSave(IHostObject* object) {
    const char* note = object->noteText();
    return note && std::strstr(note, kNoSaveMarker) != nullptr;
}

// Value storage belongs to the host and need not be aligned for a pointer,
// so pointers are copied out of it rather than loaded through a cast.
template <typename Pointer>
Pointer loadPointer(const void* storage) {
    Pointer pointer = nullptr;
    if (storage) std::memcpy(&pointer, storage, sizeof pointer);
    return pointer;
}

void storeLittleEndian(std::uint8_t* out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Builds the chunk form of a host record held at `storage`: its 84 bytes
// unchanged, then the referenced object's id (0 for none). The record is
// copied first, so writing the referenced object cannot disturb it.
void resolveRecord(IWriteStream& stream, const void* storage,
                   std::uint8_t (&out)[kRecordChunkBytes]) {
    ObjectRecord copy{};
    if (storage) std::memcpy(&copy, storage, sizeof copy);
    const std::int32_t id = copy.reference ? stream.objectId(copy.reference) : 0;
    std::memcpy(out, copy.bytes, kRecordPayloadBytes);
    storeLittleEndian(out + kRecordPayloadBytes, id);
}

// How many value bytes a sized parameter carries: a negative size carries
// none, and a record never more than its 88 chunk bytes.
std::uint32_t valueBytes(std::int32_t size, std::uint32_t limit) {
    if (size <= 0) return 0;
    return std::min(static_cast<std::uint32_t>(size), limit);
}

// The parameters of one pass: flag value 1 without value 2 in the first,
// with value 2 in the second.
bool inPass(const ParamDescriptor* descriptor, bool secondPass) {
    if (!descriptor || !descriptor->present || !(descriptor->flags & kParamSaved)) return false;
    return ((descriptor->flags & kParamSecondPass) != 0) == secondPass;
}

struct NamedValueKind {
    std::int32_t kind;
    std::uint32_t chunkId;
    std::int32_t (IHostObject::*count)();
    const char* (IHostObject::*name)(std::int32_t);
    std::int32_t (IHostObject::*value)(std::int32_t);
};

constexpr NamedValueKind kNamedValueKinds[] = {
    {kIndexKind1, kChunkKind1Value, &IHostObject::kind1Count, &IHostObject::kind1Name,
     &IHostObject::kind1Value},
    {kIndexKind2, kChunkKind2Value, &IHostObject::kind2Count, &IHostObject::kind2Name,
     &IHostObject::kind2Value},
};

// Whether writeObject and writeTopObject may write the object at all. Ids
// come from the owner, so a stream without object services writes nothing.
bool canWrite(TBWriteStream& stream, IHostObject* object) {
    return stream.root && object && stream.ownerServices() && !isNoSave(object);
}

}  // namespace

std::int32_t TBWriteStream::writeObject(IHostObject* object) {
    if (!canWrite(*this, object)) return 0;
    return writeObjectBody(object);
}

std::int32_t TBWriteStream::writeTopObject(IHostObject* object) {
    if (!canWrite(*this, object)) return 0;
    if (!objects.find(kTopObjectId)) {
        beginChunk(kChunkObject);
        writeString(" ");
        writeInt(kTopObjectId);
        endChunk();
        objects.insert(new ObjectRefNode(kTopObjectId, nullptr, 0));
    }
    const std::int32_t id = writeObjectBody(object);
    beginChunk(kChunkTopLink);
    writeInt(kTopObjectId);
    beginChunk(kChunkChild);
    writeInt(id);
    endChunk();
    endChunk();
    return id;
}

std::int32_t TBWriteStream::objectId(IHostObject* object) {
    if (!hasTree() || !object) return 0;
    const IUnknown* wanted = object;
    for (ListNode* node = objects.head; node; node = node->next)
        if (static_cast<ObjectRefNode*>(node)->object == wanted) return node->index;

    // The nested object selects its own class; the enclosing object's index
    // names must be tested against the enclosing class again afterwards.
    // Only an object whose chunk is still being written encloses this one:
    // outside of that the table's current object holds no reference and may
    // already be released by the host, so it is not touched again.
    ReferenceTable* table = objectsInProgress_ > 0 ? referenceTable : nullptr;
    IHostObject* enclosing = table ? table->currentObject : nullptr;
    const std::int32_t id = writeObject(object);
    if (table && table == referenceTable) table->select(enclosing);
    return id;
}

void TBWriteStream::writeParameters(IHostObject* object) {
    if (!hasTree() || !object) return;
    for (bool secondPass : {false, true}) {
        for (std::int32_t i = 1; i <= object->paramCount(); ++i) {
            const ParamDescriptor* descriptor = object->paramDescriptor(i);
            if (inPass(descriptor, secondPass)) writeParameter(object, i, descriptor);
        }
    }
}

void TBWriteStream::writeParameter(IHostObject* object, std::int32_t index,
                                   const ParamDescriptor* descriptor) {
    if (!hasTree() || !object) return;
    if (!descriptor) descriptor = object->paramDescriptor(index);
    if (!descriptor) return;
    writeIndexName(kIndexParameter, index, textOrEmpty(descriptor->name));

    // References are resolved before the parameter chunk opens, so a nested
    // object chunk stands in front of it.
    std::int32_t referenceId = 0;
    std::uint8_t record[kRecordChunkBytes];
    if (descriptor->type == kParamObjectRef)
        referenceId = objectId(loadPointer<IHostObject*>(object->paramValue(index)));
    else if (descriptor->type == kParamRecord)
        resolveRecord(*this, object->paramValue(index), record);

    beginChunk(kChunkParameter);
    writeInt(index);
    writeInt(descriptor->size);
    switch (descriptor->type) {
        case kParamObjectRef:
            writeInt(referenceId);
            break;
        case kParamRecord:
            writeData(record, valueBytes(descriptor->size, kRecordChunkBytes));
            break;
        case kParamText:
        case kParamText2:
            writeString(textOrEmpty(loadPointer<const char*>(object->paramValue(index))));
            break;
        default:
            if (const void* storage = object->paramValue(index))
                writeData(storage, valueBytes(descriptor->size, UINT32_MAX));
            break;
    }
    endChunk();
}

// Steps 2 to 11 of writing an object: id, registration, the object chunk and
// everything inside it. The caller has checked that the object may be written.
std::int32_t TBWriteStream::writeObjectBody(IHostObject* object) {
    IObjectServices* services = ownerServices();
    if (!services) return 0;
    std::int32_t id = services->idOf(object);
    if (id == 0) {
        id = services->newId();
        if (flags & kFlagBindIds)
            services->bindId(object, id);
        else
            services->noteId(id);
    }
    // Registered before anything is written, so that references back to the
    // object from inside its own chunk find its id.
    objects.append(new ObjectRefNode(id, object, 0));
    struct InProgress {
        std::int32_t& count;
        explicit InProgress(std::int32_t& c) : count(c) { ++count; }
        ~InProgress() { --count; }
    } inProgress(objectsInProgress_);
    if (referenceTable) referenceTable->select(object);

    beginChunk(kChunkObject);
    writeString(textOrEmpty(object->className()));
    writeInt(id);

    if (const void* block = object->paramValue(kDataBlockIndex)) {
        std::uint32_t length = 0;
        std::memcpy(&length, block, sizeof length);
        beginChunk(kChunkDataBlock);
        writeData(block, length);
        endChunk();
    } else {
        if (const std::uint8_t* bytes = object->recordA()) {
            beginChunk(kChunkRecordA);
            writeData(bytes, kSmallRecordBytes);
            endChunk();
        }
        if (const std::uint8_t* bytes = object->recordB()) {
            beginChunk(kChunkRecordB);
            writeData(bytes, kSmallRecordBytes);
            endChunk();
        }
        if (const ObjectRecord* recordC = object->recordC()) {
            std::uint8_t bytes[kRecordChunkBytes];
            resolveRecord(*this, recordC, bytes);
            beginChunk(kChunkRecordC);
            writeData(bytes, kRecordChunkBytes);
            endChunk();
        }
        writeParameters(object);
    }

    for (const NamedValueKind& kind : kNamedValueKinds) {
        for (std::int32_t i = 1; i <= (object->*kind.count)(); ++i) {
            const std::int32_t value = (object->*kind.value)(i);
            if (value == 0) continue;
            writeIndexName(kind.kind, i, textOrEmpty((object->*kind.name)(i)));
            beginChunk(kind.chunkId);
            writeInt(i);
            writeInt(value);
            endChunk();
        }
    }

    for (std::int32_t i = 1; i <= object->childCount(); ++i) {
        IHostObject* child = object->child(i);
        const std::int32_t childId = objectId(child);
        if (child) child->Release();
        beginChunk(kChunkChild);
        writeInt(childId);
        endChunk();
    }

    endChunk();
    return id;
}

// Names (kind, index) in front of the first chunk that uses it, once per
// class while the reference table exists.
void TBWriteStream::writeIndexName(std::int32_t kind, std::int32_t index, const char* name) {
    if (!referenceTable || referenceTable->isRecorded(kind, index)) return;
    referenceTable->record(kind, name, index);
    beginChunk(kChunkIndexName);
    writeInt(kind);
    writeInt(index);
    writeString(name);
    endChunk();
}

}  // namespace vst
