// Remembers, per class of host object, which parameter and named-value
// indices have been named in a stream, so that each is named once per class.
#pragma once

#include <cstdint>

#include "chunks/NodeKinds.h"
#include "chunks/NodeList.h"

namespace vst {

class IHostObject;

// Entries of `classes` are NamedSublistNodes (name = class name, index = the
// entry's position); their lists hold one ValueNode per record: index = the
// index as written, value = the kind, data = the index that the object
// current at recording gives to the same name (0 if none).
class ReferenceTable {
public:
    ReferenceTable() = default;
    virtual ~ReferenceTable() = default;
    ReferenceTable(const ReferenceTable&) = delete;
    ReferenceTable& operator=(const ReferenceTable&) = delete;

    // Makes the object (or none) current, dropping the previous entry if it
    // received no record. Class names are compared case-sensitively.
    virtual void select(IHostObject* object);
    // Records (kind, index) for the current class; nothing without a
    // current object.
    virtual void record(std::int32_t kind, const char* name, std::int32_t index);
    // 1 when (kind, index) is recorded for the current class, else 0.
    virtual std::int32_t isRecorded(std::int32_t kind, std::int32_t index);
    // The index under which the current object holds the recorded name; the
    // index itself when not recorded; 0 without a current object.
    virtual std::int32_t mapIndex(std::int32_t kind, std::int32_t index);
    // The current class's first record for (kind, index), or none.
    virtual ValueNode* findRecord(std::int32_t kind, std::int32_t index);

    IHostObject* currentObject = nullptr;      // no reference taken
    NamedSublistNode* currentEntry = nullptr;  // an entry of `classes`
    IndexedList classes;                       // NamedSublistNode per class

private:
    NamedSublistNode* findEntry(const char* className) const;
    std::uintptr_t dataWord(std::int32_t kind, const char* name) const;
};

}  // namespace vst
