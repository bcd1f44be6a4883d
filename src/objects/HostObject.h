// The host application's side of object serialisation: the objects it hands
// to a write stream, their parameter descriptors and the owner's object
// services. Host applications implement these interfaces.
#pragma once

#include <cstdint>

#include "chunks/Component.h"

namespace vst {

// Describes one parameter of a host object. Fields stand in the host's order;
// unnamed words are not read by the stream.
struct ParamDescriptor {
    const char* name;     // NUL-terminated parameter name
    std::int32_t size;    // byte size of the value
    std::int32_t unused3;
    std::int32_t type;    // see ParamType
    std::int32_t present; // 0: skipped by writeParameters
    std::int32_t unused6;
    std::int32_t flags;   // see ParamFlag
};

enum ParamType : std::int32_t {
    kParamObjectRef = 13,  // value storage holds an IHostObject*
    kParamRecord = 22,     // value storage holds an ObjectRecord
    kParamText = 30,       // value storage holds a const char*
    kParamText2 = 256      // likewise
};

enum ParamFlag : std::int32_t {
    kParamSaved = 1,       // the parameter is saved
    kParamSecondPass = 2   // with kParamSaved: saved in the second pass
};

class IHostObject;

// The host's 88-byte record: 84 bytes copied unchanged, then a reference to a
// host object (or none). In chunks the reference is written as a 32-bit id.
struct ObjectRecord {
    std::uint8_t bytes[84];
    IHostObject* reference;
};
constexpr std::uint32_t kRecordPayloadBytes = 84;
constexpr std::uint32_t kRecordChunkBytes = 88;  // payload + 32-bit object id

// The data block of paramValue(kDataBlockIndex) begins with a 32-bit word
// holding the block's whole length in bytes, that word included.
constexpr std::int32_t kDataBlockIndex = -4;

class IHostObject : public IUnknown {
public:
    virtual const char* className() = 0;
    virtual const char* noteText() = 0;
    virtual std::int32_t paramCount() = 0;
    virtual const ParamDescriptor* paramDescriptor(std::int32_t index) = 0;
    virtual void* paramValue(std::int32_t index) = 0;
    virtual std::int32_t kind1Count() = 0;
    virtual const char* kind1Name(std::int32_t index) = 0;
    virtual std::int32_t kind1Value(std::int32_t index) = 0;
    virtual std::int32_t kind2Count() = 0;
    virtual const char* kind2Name(std::int32_t index) = 0;
    virtual std::int32_t kind2Value(std::int32_t index) = 0;
    virtual std::int32_t childCount() = 0;
    // The child with one reference for the caller.
    virtual IHostObject* child(std::int32_t index) = 0;
    virtual const std::uint8_t* recordA() = 0;  // 12 bytes, or none
    virtual const std::uint8_t* recordB() = 0;  // 12 bytes, or none
    virtual const ObjectRecord* recordC() = 0;  // or none

protected:
    ~IHostObject() = default;
};

// The owner's object services, in their interface order.
class IObjectServices {
public:
    // The id the owner already gave the object, or 0.
    virtual std::int32_t idOf(IHostObject* object) = 0;
    virtual void bindId(IHostObject* object, std::int32_t id) = 0;
    virtual std::int32_t newId() = 0;
    virtual void noteId(std::int32_t id) = 0;
    // Phase 0 (start) or 1 (finish): one complete serialised chunk to embed
    // in the root, or none.
    virtual const std::uint8_t* preparedChunk(std::int32_t phase) = 0;

protected:
    ~IObjectServices() = default;
};

}  // namespace vst
