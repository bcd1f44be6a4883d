// Remembers, per class of host object, which parameter and named-value
// indices have been named in a stream, so that each is named once per class.
#pragma once

#include <cstdint>

#include "chunks/NodeKinds.h"
#include "chunks/NodeList.h"

namespace vst {

class IHostObject;

class ReferenceTable {
public:
    ReferenceTable() = default;
    virtual ~ReferenceTable() = default;
    ReferenceTable(const ReferenceTable&) = delete;
    ReferenceTable& operator=(const ReferenceTable&) = delete;

    virtual void select(IHostObject* object);
    virtual void record(std::int32_t kind, const char* name, std::int32_t index);
    virtual std::int32_t isRecorded(std::int32_t kind, std::int32_t index);
    virtual std::int32_t mapIndex(std::int32_t kind, std::int32_t index);
    virtual ValueNode* findRecord(std::int32_t kind, std::int32_t index);

    IHostObject* currentObject = nullptr;      // no reference taken
    NamedSublistNode* currentEntry = nullptr;  // an entry of `classes`
    IndexedList classes;                       // NamedSublistNode per class
};

}  // namespace vst
