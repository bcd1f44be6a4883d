// Serialisation of the owner's host objects into object chunks: each object
// is written once per `objects` list, objects it refers to are written first,
// nested inside its chunk, and with a reference table every parameter and
// named-value index is named once per class.
//
// Nesting is as deep as the host's object graph: an object first met through
// a reference is written at that point, inside the chunk of the object that
// refers to it. So that no graph can exhaust the native stack, nested writes
// are not made by recursive calls: ObjectWrites keeps a stack of frames on
// the heap, one per operation in progress (an object's chunk, the parameter
// passes, one parameter), each recording where that operation stands. A
// frame that needs the id of an object not written yet suspends itself and
// pushes a frame for that object; the nested frame's result is handed back
// when it completes, and the suspended frame goes on from where it stopped.
#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "chunks/LittleEndian.h"
#include "chunks/NodeKinds.h"
#include "objects/TBWriteStream.h"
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
    return stream.hasTree() && object && stream.ownerServices() && !isNoSave(object);
}

// The 84 bytes of a host record kept while the object it refers to is
// written; the record is copied first, so that writing the referenced object
// cannot disturb it.
struct RecordCopy {
    std::uint8_t bytes[kRecordPayloadBytes];
};

// Copies the record held at `storage` (none: a record of zeros) and answers
// the object it refers to.
IHostObject* copyRecord(const void* storage, RecordCopy& out) {
    ObjectRecord copy{};
    if (storage) std::memcpy(&copy, storage, sizeof copy);
    std::memcpy(out.bytes, copy.bytes, kRecordPayloadBytes);
    return copy.reference;
}

// The chunk form of a record: its 84 bytes, then the referenced object's id.
void recordChunkBytes(const RecordCopy& record, std::int32_t id,
                      std::uint8_t (&out)[kRecordChunkBytes]) {
    std::memcpy(out, record.bytes, kRecordPayloadBytes);
    storeLittleEndian(out + kRecordPayloadBytes, static_cast<std::uint32_t>(id), 4);
}

}  // namespace

// The engine behind operations 14 to 18. One instance serves one call of the
// public interface; a host that calls the stream again from inside one of its
// own object operations gets an instance of its own.
class TBWriteStream::ObjectWrites {
public:
    explicit ObjectWrites(TBWriteStream& stream) : stream_(stream) {}

    // Writes an object that canWrite accepted: its id, its registration,
    // its chunk and everything inside it. Answers the id.
    std::int32_t object(IHostObject* object) {
        frames_.push_back(Frame::forObject(object, nullptr, nullptr));
        return run();
    }
    // objectId: the id of a written object, else writes it.
    std::int32_t reference(IHostObject* object) {
        std::int32_t id = 0;
        return startReference(object, id) ? run() : id;
    }
    void parameters(IHostObject* object) {
        frames_.push_back(Frame::forParameters(object));
        run();
    }
    void parameter(IHostObject* object, std::int32_t index, const ParamDescriptor* descriptor) {
        frames_.push_back(Frame::forParameter(object, index, descriptor));
        run();
    }

private:
    enum class Kind : std::uint8_t { Object, Parameters, Parameter };

    // Where a frame goes on when it is advanced next.
    enum class Step : std::uint8_t {
        Start,
        RecordC,         // object: recordC's id has arrived
        Parameters,      // object: the parameter passes are to run
        NamedValues,     // object: the parameter passes are done
        Children,        // object: child `index` is next
        ChildWritten,    // object: child `index`'s id has arrived
        NextParameter,   // parameters: parameter `index` is written
        ParameterChunk,  // parameter: the reference, if any, is resolved
    };

    // What a parameter frame resolved before its chunk: the chunk is written
    // by the type its descriptor holds then, which the host may have changed
    // meanwhile.
    enum class Resolved : std::uint8_t { Nothing, ObjectRef, Record };

    struct Frame {
        Kind kind;
        Step step = Step::Start;
        bool secondPass = false;  // parameters: in the second pass
        Resolved resolved = Resolved::Nothing;  // parameter
        IHostObject* object;
        std::int32_t index = 0;   // parameter, or child being written
        std::int32_t id = 0;      // object: its id
        std::int32_t answer = 0;  // the id handed back by a nested write
        const ParamDescriptor* descriptor = nullptr;  // parameter
        IHostObject* child = nullptr;  // object: given back once its id is known
        // Object frames started by a reference from inside an object chunk:
        // the table whose current object is selected again at completion.
        ReferenceTable* table = nullptr;
        IHostObject* enclosing = nullptr;

        static Frame forObject(IHostObject* object, ReferenceTable* table,
                               IHostObject* enclosing) {
            Frame frame{Kind::Object, object};
            frame.table = table;
            frame.enclosing = enclosing;
            return frame;
        }
        static Frame forParameters(IHostObject* object) { return {Kind::Parameters, object}; }
        static Frame forParameter(IHostObject* object, std::int32_t index,
                                  const ParamDescriptor* descriptor) {
            Frame frame{Kind::Parameter, object};
            frame.index = index;
            frame.descriptor = descriptor;
            return frame;
        }

    private:
        Frame(Kind kind, IHostObject* object) : kind(kind), object(object) {}
    };

    // What an advanced frame asks of the engine.
    struct Request {
        enum What : std::uint8_t { Done, NeedId, Run } what;
        IHostObject* object = nullptr;  // NeedId: whose id; Run: the new frame's
        Kind kind = Kind::Object;       // Run: the new frame's kind
        std::int32_t index = 0;         // Run (parameter)
        const ParamDescriptor* descriptor = nullptr;
        std::int32_t result = 0;        // Done
    };
    static Request done(std::int32_t result) {
        Request request{Request::Done};
        request.result = result;
        return request;
    }
    static Request needId(IHostObject* object) { return {Request::NeedId, object}; }

    std::int32_t run();
    bool startReference(IHostObject* object, std::int32_t& id);
    void reselect(ReferenceTable* table, IHostObject* enclosing);
    Request advance(Frame& frame);
    Request advanceObject(Frame& frame);
    Request openObject(Frame& frame);
    Request writeRecords(Frame& frame);
    Request advanceChildren(Frame& frame);
    Request advanceParameters(Frame& frame);
    Request advanceParameter(Frame& frame);
    Request resolveParameter(Frame& frame);
    void writeParameterChunk(Frame& frame);
    void writeNamedValues(IHostObject* object);

    TBWriteStream& stream_;
    // A deque grows by blocks and never moves its frames: a chain of a
    // million objects neither copies its frames nor touches their memory
    // twice.
    std::deque<Frame> frames_;
    // Copies of the records whose referenced objects are being written, one
    // per suspended frame that waits for such an id, innermost last.
    std::vector<RecordCopy> records_;
};

// Advances the innermost frame until every frame has completed; answers the
// result of the outermost one.
std::int32_t TBWriteStream::ObjectWrites::run() {
    std::int32_t result = 0;
    while (!frames_.empty()) {
        const Request request = advance(frames_.back());
        switch (request.what) {
            case Request::Done: {
                const Frame finished = frames_.back();
                frames_.pop_back();
                if (finished.kind == Kind::Object) reselect(finished.table, finished.enclosing);
                result = request.result;
                if (!frames_.empty()) frames_.back().answer = result;
                break;
            }
            case Request::NeedId: {
                std::int32_t id = 0;
                // Either a frame for the object is pushed, whose result is
                // handed back when it completes, or the id is known at once.
                if (!startReference(request.object, id)) frames_.back().answer = id;
                break;
            }
            case Request::Run:
                if (request.kind == Kind::Parameters)
                    frames_.push_back(Frame::forParameters(request.object));
                else
                    frames_.push_back(
                        Frame::forParameter(request.object, request.index, request.descriptor));
                break;
        }
    }
    return result;
}

// objectId: answers the id of an object written before, or of one that
// cannot be written (0), at once and returns false; otherwise pushes a frame
// that writes the object and returns true.
bool TBWriteStream::ObjectWrites::startReference(IHostObject* object, std::int32_t& id) {
    id = 0;
    if (!stream_.hasTree() || !object) return false;
    if (const ObjectRefNode* written = stream_.objects.findObject(object)) {
        id = written->index;
        return false;
    }
    // The nested object selects its own class; the enclosing object's index
    // names must be tested against the enclosing class again afterwards.
    // Only an object whose chunk is still being written encloses this one:
    // outside of that the table's current object holds no reference and may
    // already be released by the host, so it is not touched again.
    ReferenceTable* table = stream_.objectsInProgress_ > 0 ? stream_.referenceTable : nullptr;
    IHostObject* enclosing = table ? table->currentObject : nullptr;
    if (!canWrite(stream_, object)) {
        reselect(table, enclosing);
        return false;
    }
    frames_.push_back(Frame::forObject(object, table, enclosing));
    return true;
}

// Selects the enclosing object again, unless the table was replaced while
// the nested object was written.
void TBWriteStream::ObjectWrites::reselect(ReferenceTable* table, IHostObject* enclosing) {
    if (table && table == stream_.referenceTable) table->select(enclosing);
}

TBWriteStream::ObjectWrites::Request TBWriteStream::ObjectWrites::advance(Frame& frame) {
    switch (frame.kind) {
        case Kind::Object: return advanceObject(frame);
        case Kind::Parameters: return advanceParameters(frame);
        case Kind::Parameter: return advanceParameter(frame);
    }
    return done(0);
}

// --- an object's chunk ---

TBWriteStream::ObjectWrites::Request TBWriteStream::ObjectWrites::advanceObject(Frame& frame) {
    IHostObject* object = frame.object;
    switch (frame.step) {
        case Step::Start:
            return openObject(frame);
        case Step::RecordC: {
            std::uint8_t bytes[kRecordChunkBytes];
            recordChunkBytes(records_.back(), frame.answer, bytes);
            records_.pop_back();
            stream_.beginChunk(kChunkRecordC);
            stream_.writeData(bytes, kRecordChunkBytes);
            stream_.endChunk();
            frame.step = Step::Parameters;
            return advanceObject(frame);
        }
        case Step::Parameters:
            frame.step = Step::NamedValues;
            return {Request::Run, object, Kind::Parameters};
        case Step::NamedValues:
            writeNamedValues(object);
            frame.step = Step::Children;
            frame.index = 1;
            return advanceChildren(frame);
        default:  // Children, ChildWritten
            return advanceChildren(frame);
    }
}

// Gives the object its id, registers it and opens its chunk; then its data
// block, or its records up to the first that refers to an object.
TBWriteStream::ObjectWrites::Request TBWriteStream::ObjectWrites::openObject(Frame& frame) {
    IHostObject* object = frame.object;
    IObjectServices* services = stream_.ownerServices();
    if (!services) return done(0);
    std::int32_t id = services->idOf(object);
    if (id == 0) {
        id = services->newId();
        if (stream_.flags & kFlagBindIds)
            services->bindId(object, id);
        else
            services->noteId(id);
    }
    frame.id = id;
    // Registered before anything is written, so that references back to the
    // object from inside its own chunk find its id.
    stream_.objects.append(new ObjectRefNode(id, object, 0));
    ++stream_.objectsInProgress_;
    if (stream_.referenceTable) stream_.referenceTable->select(object);

    stream_.beginChunk(kChunkObject);
    stream_.writeString(textOrEmpty(object->className()));
    stream_.writeInt(id);

    if (const void* block = object->paramValue(kDataBlockIndex)) {
        std::uint32_t length = 0;
        std::memcpy(&length, block, sizeof length);
        stream_.beginChunk(kChunkDataBlock);
        stream_.writeData(block, length);
        stream_.endChunk();
        frame.step = Step::NamedValues;
        return advanceObject(frame);
    }
    return writeRecords(frame);
}

// Records A and B, then recordC, whose reference is resolved first.
TBWriteStream::ObjectWrites::Request TBWriteStream::ObjectWrites::writeRecords(Frame& frame) {
    IHostObject* object = frame.object;
    if (const std::uint8_t* bytes = object->recordA()) {
        stream_.beginChunk(kChunkRecordA);
        stream_.writeData(bytes, kSmallRecordBytes);
        stream_.endChunk();
    }
    if (const std::uint8_t* bytes = object->recordB()) {
        stream_.beginChunk(kChunkRecordB);
        stream_.writeData(bytes, kSmallRecordBytes);
        stream_.endChunk();
    }
    const ObjectRecord* recordC = object->recordC();
    if (!recordC) {
        frame.step = Step::Parameters;
        return advanceObject(frame);
    }
    records_.emplace_back();
    IHostObject* target = copyRecord(recordC, records_.back());
    frame.step = Step::RecordC;
    frame.answer = 0;
    if (target) return needId(target);
    return advanceObject(frame);
}

// Kind-1 and kind-2 values never refer to objects, so they are written in
// one go. Counts are asked again after every index.
void TBWriteStream::ObjectWrites::writeNamedValues(IHostObject* object) {
    for (const NamedValueKind& kind : kNamedValueKinds) {
        for (std::int32_t i = 1; i <= (object->*kind.count)(); ++i) {
            const std::int32_t value = (object->*kind.value)(i);
            if (value == 0) continue;
            stream_.writeIndexName(kind.kind, i, textOrEmpty((object->*kind.name)(i)));
            stream_.beginChunk(kind.chunkId);
            stream_.writeInt(i);
            stream_.writeInt(value);
            stream_.endChunk();
        }
    }
}

// Children from `index` on: each child's id is resolved (writing the child
// if needed), the child is given back and its chunk 6 written; after the
// last, the object's chunk is closed.
TBWriteStream::ObjectWrites::Request TBWriteStream::ObjectWrites::advanceChildren(Frame& frame) {
    IHostObject* object = frame.object;
    if (frame.step == Step::ChildWritten) {
        if (frame.child) frame.child->Release();
        frame.child = nullptr;
        stream_.beginChunk(kChunkChild);
        stream_.writeInt(frame.answer);
        stream_.endChunk();
        ++frame.index;
        frame.step = Step::Children;
    }
    if (frame.index <= object->childCount()) {
        frame.child = object->child(frame.index);
        frame.step = Step::ChildWritten;
        return needId(frame.child);
    }
    stream_.endChunk();
    --stream_.objectsInProgress_;
    return done(frame.id);
}

// --- the two parameter passes ---

TBWriteStream::ObjectWrites::Request TBWriteStream::ObjectWrites::advanceParameters(Frame& frame) {
    IHostObject* object = frame.object;
    if (frame.step == Step::Start) {
        if (!stream_.hasTree() || !object) return done(0);
        frame.index = 1;
    } else {
        ++frame.index;  // the parameter at index is written
    }
    frame.step = Step::NextParameter;
    for (;;) {
        if (frame.index <= object->paramCount()) {
            const ParamDescriptor* descriptor = object->paramDescriptor(frame.index);
            if (inPass(descriptor, frame.secondPass))
                return {Request::Run, object, Kind::Parameter, frame.index, descriptor};
            ++frame.index;
        } else if (!frame.secondPass) {
            frame.secondPass = true;
            frame.index = 1;
        } else {
            return done(0);
        }
    }
}

// --- one parameter ---

TBWriteStream::ObjectWrites::Request TBWriteStream::ObjectWrites::advanceParameter(Frame& frame) {
    if (frame.step == Step::Start) return resolveParameter(frame);
    writeParameterChunk(frame);
    return done(0);
}

// Names the parameter and resolves its reference before the parameter chunk
// opens, so that a nested object chunk stands in front of it.
TBWriteStream::ObjectWrites::Request TBWriteStream::ObjectWrites::resolveParameter(Frame& frame) {
    IHostObject* object = frame.object;
    if (!stream_.hasTree() || !object) return done(0);
    if (!frame.descriptor) frame.descriptor = object->paramDescriptor(frame.index);
    if (!frame.descriptor) return done(0);
    stream_.writeIndexName(kIndexParameter, frame.index, textOrEmpty(frame.descriptor->name));

    frame.step = Step::ParameterChunk;
    frame.answer = 0;
    if (frame.descriptor->type == kParamObjectRef) {
        frame.resolved = Resolved::ObjectRef;
        return needId(loadPointer<IHostObject*>(object->paramValue(frame.index)));
    }
    if (frame.descriptor->type == kParamRecord) {
        frame.resolved = Resolved::Record;
        records_.emplace_back();
        IHostObject* target = copyRecord(object->paramValue(frame.index), records_.back());
        if (target) return needId(target);
    }
    return advanceParameter(frame);
}

// The parameter chunk, by the type the descriptor holds now. A reference
// resolved for another type counts as none (id 0, or a record of zeros).
void TBWriteStream::ObjectWrites::writeParameterChunk(Frame& frame) {
    IHostObject* object = frame.object;
    const ParamDescriptor* descriptor = frame.descriptor;
    RecordCopy record{};
    std::int32_t recordId = 0;
    if (frame.resolved == Resolved::Record) {
        record = records_.back();
        records_.pop_back();
        recordId = frame.answer;
    }
    stream_.beginChunk(kChunkParameter);
    stream_.writeInt(frame.index);
    stream_.writeInt(descriptor->size);
    switch (descriptor->type) {
        case kParamObjectRef:
            stream_.writeInt(frame.resolved == Resolved::ObjectRef ? frame.answer : 0);
            break;
        case kParamRecord: {
            std::uint8_t bytes[kRecordChunkBytes];
            recordChunkBytes(record, recordId, bytes);
            stream_.writeData(bytes, valueBytes(descriptor->size, kRecordChunkBytes));
            break;
        }
        case kParamText:
        case kParamText2:
            stream_.writeString(
                textOrEmpty(loadPointer<const char*>(object->paramValue(frame.index))));
            break;
        default:
            if (const void* storage = object->paramValue(frame.index))
                stream_.writeData(storage, valueBytes(descriptor->size, UINT32_MAX));
            break;
    }
    stream_.endChunk();
}

// --- the public operations ---

// Whether an object operation may go ahead: a tree and an object. Records
// what is missing.
bool TBWriteStream::objectCallReady(IHostObject* object, StreamCall call) {
    if (!started(call)) return false;
    if (object) return true;
    fault(StreamFault::NullPointer, call);
    return false;
}

// canWrite for writeObject and writeTopObject, with the same calls to the
// host in the same order, recording a missing owner's object services.
bool TBWriteStream::mayWriteObject(IHostObject* object, StreamCall call) {
    if (!objectCallReady(object, call)) return false;
    if (!ownerServices()) {
        fault(StreamFault::NoObjectServices, call);
        return false;
    }
    return !isNoSave(object);
}

std::int32_t VST_COMCALL TBWriteStream::writeObject(IHostObject* object) {
    if (!mayWriteObject(object, StreamCall::WriteObject)) return 0;
    return ObjectWrites(*this).object(object);
}

std::int32_t VST_COMCALL TBWriteStream::writeTopObject(IHostObject* object) {
    if (!mayWriteObject(object, StreamCall::WriteTopObject)) return 0;
    if (!objects.find(kTopObjectId)) {
        beginChunk(kChunkObject);
        writeString(" ");
        writeInt(kTopObjectId);
        endChunk();
        objects.insert(new ObjectRefNode(kTopObjectId, nullptr, 0));
    }
    const std::int32_t id = ObjectWrites(*this).object(object);
    beginChunk(kChunkTopLink);
    writeInt(kTopObjectId);
    beginChunk(kChunkChild);
    writeInt(id);
    endChunk();
    endChunk();
    return id;
}

// A null object is a reference to none, whose id is 0: not a fault.
std::int32_t VST_COMCALL TBWriteStream::objectId(IHostObject* object) {
    if (!started(StreamCall::ObjectId)) return 0;
    return ObjectWrites(*this).reference(object);
}

void VST_COMCALL TBWriteStream::writeParameters(IHostObject* object) {
    if (objectCallReady(object, StreamCall::WriteParameters))
        ObjectWrites(*this).parameters(object);
}

void VST_COMCALL TBWriteStream::writeParameter(IHostObject* object, std::int32_t index,
                                               const ParamDescriptor* descriptor) {
    if (objectCallReady(object, StreamCall::WriteParameter))
        ObjectWrites(*this).parameter(object, index, descriptor);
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
