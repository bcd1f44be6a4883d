#include "classes/ClassRegistry.h"

namespace vst {

namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whole-name comparison that ignores the case of ASCII letters only, so the
// result does not depend on the locale.
bool sameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (asciiLower(*a) != asciiLower(*b)) return false;
        if (*a == '\0') return true;
    }
}

}  // namespace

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
