#include "classes/ClassRegistry.h"

#include "compiler/NameCompare.h"

namespace vst {

void ClassRegistry::addClass(ValueClass* valueClass) {
    // A new class carries index 1, so the indexed insert puts it in front of
    // every class already present: later classes shadow earlier ones.
    insert(valueClass);
}

ValueClass* ClassRegistry::findClass(const char* name) const {
    if (!name) return nullptr;
    for (ListNode* node = head; node; node = node->next) {
        auto* valueClass = static_cast<ValueClass*>(node);
        const char* candidate = valueClass->name();
        if (candidate && sameName(candidate, name)) return valueClass;
    }
    return nullptr;
}

}  // namespace vst
