// The component interface of the write stream, in its fixed operation order.
#pragma once

#include <cstdint>

#include "chunks/Component.h"

namespace vst {

class IHostObject;
class IObjectServices;
class ReferenceTable;
struct ParamDescriptor;

// {1F8D4520-86CC-11D5-BD4C-9C16A5E71A5C}
constexpr Guid IID_IWriteStream = {0x1F8D4520, 0x86CC, 0x11D5,
                                   {0xBD, 0x4C, 0x9C, 0x16, 0xA5, 0xE7, 0x1A, 0x5C}};

class IWriteStream : public IUnknown {
public:
    // 4: begins a new tree whose root chunk has the given id.
    virtual void start(std::uint32_t rootId) = 0;
    // 5: serialises the tree into a fixed memory block that the caller frees
    // with platform::fixedFree; none when there is no tree or a chunk is open.
    virtual std::uint8_t* finish(std::uint32_t* length) = 0;
    // 6: replaces the reference table by a new empty one, or by none.
    virtual ReferenceTable* setReferenceTable(std::int32_t enable) = 0;
    // 7: forgets the objects written so far, releasing them.
    virtual void clearObjects() = 0;
    // 8
    virtual void setFlags(std::int32_t flags) = 0;
    // 9 to 13: the chunk operations.
    virtual void beginChunk(std::uint32_t id) = 0;
    virtual void endChunk() = 0;
    virtual void writeInt(std::int32_t value) = 0;
    virtual void writeData(const void* data, std::uint32_t count) = 0;
    virtual void writeString(const char* text) = 0;
    // 14 to 18: object serialisation for the owner's host objects.
    virtual std::int32_t writeObject(IHostObject* object) = 0;
    virtual std::int32_t writeTopObject(IHostObject* object) = 0;
    virtual void writeParameter(IHostObject* object, std::int32_t index,
                                const ParamDescriptor* descriptor) = 0;
    virtual std::int32_t objectId(IHostObject* object) = 0;
    virtual void writeParameters(IHostObject* object) = 0;
    // 19: appends a copy of a complete serialised chunk as a closed child of
    // the current chunk.
    virtual void embedChunk(const std::uint8_t* chunk) = 0;
    // 20: the owner's object services, or none without an owner.
    virtual IObjectServices* ownerServices() = 0;

protected:
    ~IWriteStream() = default;
};

}  // namespace vst
