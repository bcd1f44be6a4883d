// The write stream component: a reference-counted IWriteStream that is a
// ChunkWriter, owns one chunk tree at a time and hands the serialised tree
// out at finish, the tree's own buffer without a further copy.
#pragma once

#include <cstdint>

#include "chunks/ChunkWriter.h"
#include "chunks/IWriteStream.h"
#include "chunks/ObjectRefList.h"
#include "chunks/StreamOwner.h"
#include "vst_c/StreamStatus.h"

namespace vst {

class TBWriteStream : public IWriteStream,
                      public ChunkWriter,
                      public IStreamControl {
public:
    enum Flag : std::int32_t {
        kFlagBindIds = 1,     // consulted by the object serialiser
        kFlagOwnerChunks = 2  // embed the owner's prepared chunks at start/finish
    };

    explicit TBWriteStream(IStreamOwner* owner = nullptr);
    ~TBWriteStream() override;

    HResult VST_COMCALL QueryInterface(const Guid& iid, void** out) override;
    std::int32_t VST_COMCALL AddRef() override;
    std::int32_t VST_COMCALL Release() override;
    void VST_COMCALL start(std::uint32_t rootId) override;
    std::uint8_t* VST_COMCALL finish(std::uint32_t* length) override;
    ReferenceTable* VST_COMCALL setReferenceTable(std::int32_t enable) override;
    void VST_COMCALL clearObjects() override;
    void VST_COMCALL setFlags(std::int32_t flags) override;
    void VST_COMCALL beginChunk(std::uint32_t id) override;
    void VST_COMCALL endChunk() override;
    void VST_COMCALL writeInt(std::int32_t value) override;
    void VST_COMCALL writeData(const void* data, std::uint32_t count) override;
    void VST_COMCALL writeString(const char* text) override;
    std::int32_t VST_COMCALL writeObject(IHostObject* object) override;
    std::int32_t VST_COMCALL writeTopObject(IHostObject* object) override;
    void VST_COMCALL writeParameter(IHostObject* object, std::int32_t index,
                                     const ParamDescriptor* descriptor) override;
    std::int32_t VST_COMCALL objectId(IHostObject* object) override;
    void VST_COMCALL writeParameters(IHostObject* object) override;
    void VST_COMCALL embedChunk(const std::uint8_t* chunk) override;
    IObjectServices* VST_COMCALL ownerServices() override;

    void VST_COMCALL takeStatus(StreamStatus* out) override;
    void VST_COMCALL embedSizedChunk(const std::uint8_t* chunk, std::uint32_t size) override;
    void VST_COMCALL setPreparedChunk(std::int32_t phase, const std::uint8_t* chunk,
                                      std::uint32_t size) override;

    // Writes a chunk 1 holding the name, when a tree exists.
    virtual void writeNameChunk(const char* name);

    IStreamOwner* owner;
    ObjectRefList objects;                   // ObjectRefNode per written object
    ReferenceTable* referenceTable = nullptr;  // owned
    std::int32_t flags = kFlagBindIds | kFlagOwnerChunks;
    volatile std::int32_t refCount = 0;

private:
    // Records a fault unless an earlier one waits to be asked for.
    void fault(StreamFault kind, StreamCall call);
    bool objectCallReady(IHostObject* object, StreamCall call);
    bool mayWriteObject(IHostObject* object, StreamCall call);
    // Whether a tree exists for the call; records NotStarted when not.
    bool started(StreamCall call) {
        if (hasTree()) return true;
        fault(StreamFault::NotStarted, call);
        return false;
    }
    // Appends the chunk at `chunk` when its header says between 6 and
    // `limit` bytes; else records BadChunk for the call.
    void embed(const std::uint8_t* chunk, std::uint32_t limit, StreamCall call);
    // The owner's prepared chunk of a phase, or the one given with its size.
    void embedPrepared(std::int32_t phase, StreamCall call);
    void postUnfinishedMessage();
    StreamStatus status_;
    // Prepared chunks given through setPreparedChunk: fixed memory blocks,
    // owned, with their sizes; none: the owner is asked.
    std::uint8_t* prepared_[2] = {nullptr, nullptr};
    std::uint32_t preparedSize_[2] = {0, 0};
    // Drives operations 14 to 18 on a stack of frames kept on the heap, so
    // that nesting objects uses no native stack per level (defined with the
    // object serialiser).
    class ObjectWrites;
    // How many object chunks are being written around the current call. The
    // stream keeps those objects alive; any other object the reference table
    // still names may be gone.
    std::int32_t objectsInProgress_ = 0;
    void writeIndexName(std::int32_t kind, std::int32_t index, const char* name);
};

}  // namespace vst
