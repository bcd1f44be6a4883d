// The component interface of the write stream, in its fixed operation order,
// and the function that frees the block its finish hands out.
#pragma once

#include <cstdint>

#include "vst_c/ChunkFormat.h"
#include "vst_c/Component.h"
#include "vst_c/Export.h"

namespace vst {

class IHostObject;
class IObjectServices;
class ReferenceTable;  // opaque to hosts: setReferenceTable's answer
struct ParamDescriptor;

// {1F8D4520-86CC-11D5-BD4C-9C16A5E71A5C}
constexpr Guid IID_IWriteStream = {0x1F8D4520, 0x86CC, 0x11D5,
                                   {0xBD, 0x4C, 0x9C, 0x16, 0xA5, 0xE7, 0x1A, 0x5C}};

// No call crashes on bad arguments or in the wrong state: the library's
// stream refuses a null text, data or chunk (with something to write), an
// endChunk with no chunk open and every write, chunk or object operation
// without a tree; it keeps the low 16 bits of an id above 0xFFFF. Each such
// call is recorded as a fault, which streamStatus (vst_c/StreamStatus.h)
// gives the host; what valid calls write is never changed by it.
class IWriteStream : public IUnknown {
public:
    // 4: begins a new tree whose root chunk has the given id (hosts and the
    // compiler use kRootChunkId), discarding any tree not finished.
    virtual void VST_COMCALL start(std::uint32_t rootId) = 0;
    // 5: serialises the tree into a fixed memory block that the caller frees
    // with freeBlock; the block is the whole root chunk, header included,
    // and *length its size. None (and *length 0) when there is no tree or
    // a chunk is still open; an open chunk also discards the whole tree and
    // posts "TBWriteStream.finish - chunk not finished" to the owner's
    // message log, so a host closes its chunks before finish.
    [[nodiscard]] virtual std::uint8_t* VST_COMCALL finish(std::uint32_t* length) = 0;
    // 6: replaces the reference table by a new empty one, or by none. The
    // stream owns the table; the answer only tells whether there is one.
    virtual ReferenceTable* VST_COMCALL setReferenceTable(std::int32_t enable) = 0;
    // 7: forgets the objects written so far, releasing them.
    virtual void VST_COMCALL clearObjects() = 0;
    // 8
    virtual void VST_COMCALL setFlags(std::int32_t flags) = 0;
    // 9 to 13: the chunk operations. A chunk's id keeps its low 16 bits;
    // endChunk never closes the root; writeData(nullptr, n) with n > 0 and
    // writeString(nullptr) write nothing.
    virtual void VST_COMCALL beginChunk(std::uint32_t id) = 0;
    virtual void VST_COMCALL endChunk() = 0;
    virtual void VST_COMCALL writeInt(std::int32_t value) = 0;
    virtual void VST_COMCALL writeData(const void* data, std::uint32_t count) = 0;
    virtual void VST_COMCALL writeString(const char* text) = 0;
    // 14 to 18: object serialisation for the owner's host objects.
    //
    // writeObject writes the object's chunk on every call, under the id
    // the owner gives it; objectId answers the id of an object written
    // before on this stream (since clearObjects) and writes it only when it
    // was not. An object's own chunk holds, in order: its class name and id;
    // then either its data block (paramValue(kDataBlockIndex)), and then no
    // records and no parameters, or records A, B, C and the saved
    // parameters; then its named values and its children. An object a
    // parameter or record refers to is written first, inside the chunk
    // that refers to it; a child that cannot be written (no object, a
    // NOSAVE note) is written as child id 0. writeObject and writeTopObject
    // with a null object or an owner without object services write nothing
    // and answer 0; objectId(nullptr) answers 0, a reference to none.
    virtual std::int32_t VST_COMCALL writeObject(IHostObject* object) = 0;
    virtual std::int32_t VST_COMCALL writeTopObject(IHostObject* object) = 0;
    virtual void VST_COMCALL writeParameter(IHostObject* object, std::int32_t index,
                                            const ParamDescriptor* descriptor) = 0;
    virtual std::int32_t VST_COMCALL objectId(IHostObject* object) = 0;
    virtual void VST_COMCALL writeParameters(IHostObject* object) = 0;
    // 19: appends a copy of a complete serialised chunk as a closed child of
    // the current chunk. Its length is read from its own header, which
    // nothing checks against the buffer: vst::embedChunk(stream, chunk,
    // size) (vst_c/StreamStatus.h) takes the buffer's size and refuses a
    // chunk whose header claims more.
    virtual void VST_COMCALL embedChunk(const std::uint8_t* chunk) = 0;
    // 20: the owner's object services, or none without an owner.
    virtual IObjectServices* VST_COMCALL ownerServices() = 0;

protected:
    ~IWriteStream() = default;
};

// Frees a block that finish handed out (fixed memory, which the C++ heap
// must not free). None is allowed.
VST_API void freeBlock(void* block);

}  // namespace vst
