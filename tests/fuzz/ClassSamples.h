// Writes a value text for any value class, by the kind of class: the fuzz
// target for syntax modules uses it to write elements for the chunks that a
// fuzzed module defined. Module classes can nest as deep as a module makes
// them and arrays can be as long as 2^31, so the text is bounded by a budget
// of values and a depth.
#pragma once

#include <cstdint>
#include <string>

#include "chunks/NodeKinds.h"
#include "classes/AliasClass.h"
#include "classes/ArrayClass.h"
#include "classes/EnumClass.h"
#include "classes/IntClass.h"
#include "classes/LPDataClass.h"
#include "classes/RawClass.h"
#include "classes/RealClass.h"
#include "classes/StrClass.h"
#include "classes/StructClass.h"
#include "classes/ChunkParam.h"

namespace vst::fuzz {

struct SampleBudget {
    int values = 4096;  // values written over all calls
};

inline void appendSample(const ValueClass* cls, std::string& out, SampleBudget& budget,
                         int depth = 0) {
    --budget.values;
    if (!cls || budget.values < 0 || depth > 64) {
        out += '0';
        return;
    }
    if (auto* alias = dynamic_cast<const AliasClass*>(cls)) {
        appendSample(alias->target, out, budget, depth + 1);
    } else if (auto* array = dynamic_cast<const ArrayClass*>(cls)) {
        out += '{';
        for (std::int32_t i = 0; i < array->count && budget.values >= 0; ++i) {
            if (i) out += ',';
            appendSample(array->elementClass, out, budget, depth + 1);
        }
        out += '}';
    } else if (auto* structure = dynamic_cast<const StructClass*>(cls)) {
        out += '{';
        for (const ChunkParam* m = structure->members.first(); m; m = m->next.get()) {
            appendSample(m->valueClass, out, budget, depth + 1);
            if (m->next) out += ',';
        }
        out += '}';
    } else if (auto* enumeration = dynamic_cast<const EnumClass*>(cls)) {
        const auto* first = static_cast<const NamedNode*>(enumeration->enumerators.head);
        out += first ? first->name : std::string("0");
    } else if (dynamic_cast<const RealClass*>(cls)) {
        out += "1.5";
    } else if (dynamic_cast<const StrClass*>(cls)) {
        out += "\"s t\"";
    } else if (dynamic_cast<const LPDataClass*>(cls)) {
        out += "0a0B";
    } else if (dynamic_cast<const RawClass*>(cls)) {
        out += "<int>7";
    } else {
        out += "-1";  // the integer classes, and any class this does not know
    }
}

}  // namespace vst::fuzz
