/*
 * Keeps one entry per class name and, inside it, records that tie a written index and kind to a
 * word worked out from the object current at that moment. select() must come first: it finds or
 * creates the entry that record(), isRecorded() and mapIndex() then work on. For the named kinds,
 * record() turns a name into the object's own index, and mapIndex() later returns that stored
 * result without searching by name again.
 */
#include "objects/ReferenceTable.h"

#include <cstring>

#include "objects/HostObject.h"

namespace vst {

namespace {
const char* textOrEmpty(const char* text) { return text ? text : ""; }

// A null name matches nothing, not even another null, so unnamed items are passed over.
bool sameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }
}  // namespace

void ReferenceTable::select(IHostObject* object) {
    // An entry that received no record while its object was current names
    // nothing in the stream, so it is not kept.
    if (currentObject && currentEntry && currentEntry->list.count == 0)
        classes.remove(currentEntry->index);
    // Cleared before the early return, because the old entry may just have been removed.
    currentEntry = nullptr;
    currentObject = object;
    if (!object) return;

    const char* className = textOrEmpty(object->className());
    currentEntry = findEntry(className);
    if (currentEntry) return;
    // Positions count from 1: with two entries present the new one gets 3.
    currentEntry = new NamedSublistNode(static_cast<std::int32_t>(classes.count + 1), className);
    classes.append(currentEntry);
}

void ReferenceTable::record(std::int32_t kind, const char* name, std::int32_t index) {
    if (!currentObject || !currentEntry) return;
    const std::uintptr_t data = dataWord(kind, name);
    // Recording the same pair again replaces its word, so the latest name wins and the list gains
    // no duplicate.
    if (ValueNode* existing = findRecord(kind, index)) {
        existing->data = data;
        return;
    }
    currentEntry->list.append(new ValueNode(index, kind, data));
}

std::int32_t ReferenceTable::isRecorded(std::int32_t kind, std::int32_t index) {
    return currentObject && findRecord(kind, index) ? 1 : 0;
}

std::int32_t ReferenceTable::mapIndex(std::int32_t kind, std::int32_t index) {
    if (!currentObject) return 0;
    // If index 3 was recorded with a name the object holds at 5, this gives 5; a name it lacked
    // gives 0, not 3.
    if (ValueNode* found = findRecord(kind, index)) return static_cast<std::int32_t>(found->data);
    return index;
}

ValueNode* ReferenceTable::findRecord(std::int32_t kind, std::int32_t index) {
    if (!currentObject || !currentEntry) return nullptr;
    for (ListNode* node = currentEntry->list.head; node; node = node->next) {
        auto* record = static_cast<ValueNode*>(node);
        if (record->index == index && record->value == kind) return record;
    }
    return nullptr;
}

NamedSublistNode* ReferenceTable::findEntry(const char* className) const {
    for (ListNode* node = classes.head; node; node = node->next) {
        auto* entry = static_cast<NamedSublistNode*>(node);
        if (entry->name == className) return entry;
    }
    return nullptr;
}

// The index under which the current object holds `name` for the kind; for a
// kind without names the name pointer itself is kept as the word.
std::uintptr_t ReferenceTable::dataWord(std::int32_t kind, const char* name) const {
    IHostObject* object = currentObject;
    switch (kind) {
        case kIndexParameter:
            // Indices start at 1, which leaves 0 free to mean no match; the first match wins.
            for (std::int32_t j = 1; j <= object->paramCount(); ++j) {
                const ParamDescriptor* descriptor = object->paramDescriptor(j);
                if (descriptor && sameName(descriptor->name, name))
                    return static_cast<std::uintptr_t>(j);
            }
            return 0;
        case kIndexKind1:
            for (std::int32_t j = 1; j <= object->kind1Count(); ++j)
                if (sameName(object->kind1Name(j), name)) return static_cast<std::uintptr_t>(j);
            return 0;
        case kIndexKind2:
            for (std::int32_t j = 1; j <= object->kind2Count(); ++j)
                if (sameName(object->kind2Name(j), name)) return static_cast<std::uintptr_t>(j);
            return 0;
        default:
            return reinterpret_cast<std::uintptr_t>(name);
    }
}

}  // namespace vst
