// All value classes known to a compilation, newest first, found by name
// ignoring ASCII case. Owns its classes.
#pragma once

#include "chunks/NodeList.h"
#include "classes/ValueClass.h"

namespace vst {

class ClassRegistry : public IndexedList {
public:
    // Takes ownership; the class becomes the first of the registry.
    void addClass(ValueClass* valueClass);
    // The first class whose whole name equals `name` ignoring ASCII case.
    ValueClass* findClass(const char* name) const;
};

}  // namespace vst
