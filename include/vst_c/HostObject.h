// The host application's side of object serialisation: the objects it hands
// to a write stream, their parameter descriptors and the owner's object
// services, plus the ids and layouts of the object chunks a stream writes.
// Host applications include this header and implement the interfaces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vst_c/Component.h"

namespace vst {

// Describes one parameter of a host object. Fields stand in the host's order
// (seven 32-bit words on a 32-bit host; `name` is pointer-sized elsewhere);
// unnamed words are not read by the stream.
struct ParamDescriptor {
    const char* name;     // NUL-terminated parameter name
    std::int32_t size;    // byte size of the value; written into the chunk
    std::int32_t unused3;
    std::int32_t type;    // see ParamType
    std::int32_t present; // 0: skipped by writeParameters
    std::int32_t unused6;
    std::int32_t flags;   // see ParamFlag
};

// What a parameter's value storage holds. Every type not listed here holds
// `size` plain bytes.
enum ParamType : std::int32_t {
    kParamObjectRef = 13,  // an IHostObject* (or none)
    kParamRecord = 22,     // an ObjectRecord
    kParamText = 30,       // a const char* to a NUL-terminated text
    kParamText2 = 256      // likewise
};

enum ParamFlag : std::int32_t {
    kParamSaved = 1,       // the parameter is saved
    kParamSecondPass = 2   // with kParamSaved: saved in the second pass
};

class IHostObject;

// The host's record: 84 bytes copied unchanged, then a reference to a host
// object (or none). In chunks the reference is written as the referenced
// object's 32-bit id, so a record always takes kRecordFileBytes (88) in a
// file, whatever the size of a pointer. In memory:
//
//   offset  32-bit host          64-bit host
//   0       bytes[84]            bytes[84]
//   84      reference (4 bytes)  4 bytes of padding
//   88      -                    reference (8 bytes)
//   size    88                   96
//
// So sizeof(ObjectRecord) is the file size only on a 32-bit host: a type-22
// descriptor's size is kRecordFileBytes, never sizeof(ObjectRecord).
struct ObjectRecord {
    std::uint8_t bytes[84];
    IHostObject* reference;
};
constexpr std::uint32_t kRecordPayloadBytes = 84;
constexpr std::uint32_t kRecordFileBytes = 88;  // payload + 32-bit object id
constexpr std::uint32_t kRecordChunkBytes = kRecordFileBytes;
static_assert(sizeof(void*) != 4 || (offsetof(ObjectRecord, reference) == 84 &&
                                     sizeof(ObjectRecord) == 88),
              "32-bit record layout");
static_assert(sizeof(void*) != 8 || (offsetof(ObjectRecord, reference) == 88 &&
                                     sizeof(ObjectRecord) == 96),
              "64-bit record layout");

// recordA and recordB hand out this many bytes each, written unchanged.
constexpr std::uint32_t kSmallRecordBytes = 12;

// paramValue(kDataBlockIndex) answers the object's data block, or none. The
// block begins with a 32-bit word holding its whole length in bytes, that
// word included.
constexpr std::int32_t kDataBlockIndex = -4;

// An object whose note text contains this marker is never written.
constexpr char kNoSaveMarker[] = " NOSAVE ";

// The id of the top object to which writeTopObject links every object.
constexpr std::int32_t kTopObjectId = 1;

// Ids of the chunks that object serialisation writes (chunk 1 is the
// stream's name chunk; 12 is not used).
enum ObjectChunkId : std::uint32_t {
    kChunkObject = 2,      // str class name; i32 id; the object's chunks
    kChunkDataBlock = 3,   // the whole data block
    kChunkParameter = 4,   // i32 index; i32 size; the value
    kChunkTopLink = 5,     // i32 top object id; one child chunk
    kChunkChild = 6,       // i32 child id
    kChunkKind2Value = 7,  // i32 index; i32 value
    kChunkKind1Value = 8,  // i32 index; i32 value
    kChunkRecordC = 9,     // the 88 chunk bytes of recordC
    kChunkRecordA = 10,    // the 12 bytes of recordA
    kChunkRecordB = 11,    // the 12 bytes of recordB
    kChunkIndexName = 13   // i32 kind; i32 index; str name
};

// The kinds of index that an index-name chunk names.
enum IndexKind : std::int32_t {
    kIndexParameter = 0,
    kIndexKind1 = 1,
    kIndexKind2 = 2
};

// An object of the host application. Counts and indices are 1-based; the
// stream asks for counts again after every index, so they may change while
// an object is written.
class IHostObject : public IUnknown {
public:
    virtual const char* className() = 0;
    virtual const char* noteText() = 0;
    virtual std::int32_t paramCount() = 0;
    virtual const ParamDescriptor* paramDescriptor(std::int32_t index) = 0;
    // The storage of parameter `index` (layout by the descriptor's type), or
    // the data block for kDataBlockIndex.
    virtual void* paramValue(std::int32_t index) = 0;
    virtual std::int32_t kind1Count() = 0;
    virtual const char* kind1Name(std::int32_t index) = 0;
    // 0: nothing is written for this index.
    virtual std::int32_t kind1Value(std::int32_t index) = 0;
    virtual std::int32_t kind2Count() = 0;
    virtual const char* kind2Name(std::int32_t index) = 0;
    virtual std::int32_t kind2Value(std::int32_t index) = 0;
    virtual std::int32_t childCount() = 0;
    // The child with one reference for the caller.
    virtual IHostObject* child(std::int32_t index) = 0;
    virtual const std::uint8_t* recordA() = 0;  // kSmallRecordBytes, or none
    virtual const std::uint8_t* recordB() = 0;  // kSmallRecordBytes, or none
    virtual const ObjectRecord* recordC() = 0;  // or none

protected:
    ~IHostObject() = default;
};

// The owner's object services, in their interface order.
class IObjectServices {
public:
    // The id the owner already gave the object, or 0.
    virtual std::int32_t idOf(IHostObject* object) = 0;
    // Called with a new id when the stream's flags have value 1.
    virtual void bindId(IHostObject* object, std::int32_t id) = 0;
    // A new id for an object that has none.
    virtual std::int32_t newId() = 0;
    // Called with a new id instead of bindId when flags lack value 1.
    virtual void noteId(std::int32_t id) = 0;
    // Phase 0 (start) or 1 (finish): one complete serialised chunk to embed
    // in the root, or none.
    virtual const std::uint8_t* preparedChunk(std::int32_t phase) = 0;

protected:
    ~IObjectServices() = default;
};

}  // namespace vst
