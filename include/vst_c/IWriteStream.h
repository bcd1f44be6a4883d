// The component interface of the write stream, in its fixed operation order,
// and the function that frees the block its finish hands out.
#pragma once

#include <cstdint>

#include "vst_c/ChunkFormat.h"
#include "vst_c/Component.h"

namespace vst {

class IHostObject;
class IObjectServices;
class ReferenceTable;  // opaque to hosts: setReferenceTable's answer
struct ParamDescriptor;

// {1F8D4520-86CC-11D5-BD4C-9C16A5E71A5C}
constexpr Guid IID_IWriteStream = {0x1F8D4520, 0x86CC, 0x11D5,
                                   {0xBD, 0x4C, 0x9C, 0x16, 0xA5, 0xE7, 0x1A, 0x5C}};

class IWriteStream : public IUnknown {
public:
    // 4: begins a new tree whose root chunk has the given id (hosts and the
    // compiler use kRootChunkId).
    virtual void VST_COMCALL start(std::uint32_t rootId) = 0;
    // 5: serialises the tree into a fixed memory block that the caller frees
    // with freeBlock; the block is the whole root chunk, header included,
    // and *length its size. None (and *length 0) when there is no tree or
    // a chunk is still open; an open chunk also discards the whole tree and
    // posts "TBWriteStream.finish - chunk not finished" to the owner's
    // message log, so a host closes its chunks before finish.
    virtual std::uint8_t* VST_COMCALL finish(std::uint32_t* length) = 0;
    // 6: replaces the reference table by a new empty one, or by none. The
    // stream owns the table; the answer only tells whether there is one.
    virtual ReferenceTable* VST_COMCALL setReferenceTable(std::int32_t enable) = 0;
    // 7: forgets the objects written so far, releasing them.
    virtual void VST_COMCALL clearObjects() = 0;
    // 8
    virtual void VST_COMCALL setFlags(std::int32_t flags) = 0;
    // 9 to 13: the chunk operations.
    virtual void VST_COMCALL beginChunk(std::uint32_t id) = 0;
    virtual void VST_COMCALL endChunk() = 0;
    virtual void VST_COMCALL writeInt(std::int32_t value) = 0;
    virtual void VST_COMCALL writeData(const void* data, std::uint32_t count) = 0;
    virtual void VST_COMCALL writeString(const char* text) = 0;
    // 14 to 18: object serialisation for the owner's host objects.
    virtual std::int32_t VST_COMCALL writeObject(IHostObject* object) = 0;
    virtual std::int32_t VST_COMCALL writeTopObject(IHostObject* object) = 0;
    virtual void VST_COMCALL writeParameter(IHostObject* object, std::int32_t index,
                                            const ParamDescriptor* descriptor) = 0;
    virtual std::int32_t VST_COMCALL objectId(IHostObject* object) = 0;
    virtual void VST_COMCALL writeParameters(IHostObject* object) = 0;
    // 19: appends a copy of a complete serialised chunk as a closed child of
    // the current chunk.
    virtual void VST_COMCALL embedChunk(const std::uint8_t* chunk) = 0;
    // 20: the owner's object services, or none without an owner.
    virtual IObjectServices* VST_COMCALL ownerServices() = 0;

protected:
    ~IWriteStream() = default;
};

// Frees a block that finish handed out (fixed memory, which the C++ heap
// must not free). None is allowed.
void freeBlock(void* block);

}  // namespace vst
