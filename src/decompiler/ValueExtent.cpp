#include "decompiler/ValueExtent.h"

#include <cstring>

#include "chunks/LittleEndian.h"
#include "classes/AliasClass.h"
#include "classes/ArrayClass.h"
#include "classes/EnumClass.h"
#include "classes/IntClass.h"
#include "classes/LPDataClass.h"
#include "classes/RealClass.h"
#include "classes/StrClass.h"
#include "classes/StructClass.h"
#include "compiler/SourceCursor.h"

namespace vst {

namespace {

class Measure {
public:
    Measure(const std::uint8_t* base, std::size_t available)
        : base_(base), available_(available), budget_(2 * available + 65536) {}

    // The value of `cls` at offset `at`; on Ok, `at` moves past it.
    ExtentStatus value(const ValueClass* cls, std::size_t& at, std::uint32_t depth) {
        if (budget_-- == 0 || depth > kMaxValueDepth) return ExtentStatus::Unknown;
        cls = unaliased(cls);
        if (!cls) return ExtentStatus::Unknown;
        if (const auto* i = dynamic_cast<const IntClass*>(cls)) return fixed(at, static_cast<std::size_t>(i->size));
        if (const auto* r = dynamic_cast<const RealClass*>(cls)) return fixed(at, r->isDouble ? 8 : 4);
        if (const auto* e = dynamic_cast<const EnumClass*>(cls)) return fixed(at, static_cast<std::size_t>(e->valueSize));
        if (dynamic_cast<const StrClass*>(cls)) {
            const void* nul = std::memchr(base_ + at, '\0', available_ - at);
            if (!nul) {
                problemAt = at;
                return ExtentStatus::NoNul;
            }
            at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - base_) + 1;
            return ExtentStatus::Ok;
        }
        if (dynamic_cast<const LPDataClass*>(cls)) {
            if (available_ - at < 4) return ExtentStatus::CutOff;
            const std::size_t count = loadU32(base_ + at);
            if (available_ - at - 4 < count) return ExtentStatus::CutOff;
            at += 4 + count;
            return ExtentStatus::Ok;
        }
        if (const auto* s = dynamic_cast<const StructClass*>(cls)) {
            for (const ChunkParam* m = s->members.first(); m; m = m->next.get()) {
                const ExtentStatus status = value(m->valueClass, at, depth + 1);
                if (status != ExtentStatus::Ok) return status;
            }
            return ExtentStatus::Ok;
        }
        if (const auto* a = dynamic_cast<const ArrayClass*>(cls)) {
            for (std::int32_t n = 0; n < a->count; ++n) {
                const ExtentStatus status = value(a->elementClass, at, depth + 1);
                if (status != ExtentStatus::Ok) return status;
            }
            return ExtentStatus::Ok;
        }
        return ExtentStatus::Unknown;
    }

    std::size_t problemAt = 0;

private:
    ExtentStatus fixed(std::size_t& at, std::size_t width) {
        if (available_ - at < width) return ExtentStatus::CutOff;
        at += width;
        return ExtentStatus::Ok;
    }

    const std::uint8_t* base_;
    std::size_t available_;
    std::size_t budget_;
};

}  // namespace

const ValueClass* unaliased(const ValueClass* valueClass) {
    // An alias can only name a class that existed before it, so the chain
    // ends; it is short in practice but followed in a loop all the same.
    while (const auto* alias = dynamic_cast<const AliasClass*>(valueClass)) valueClass = alias->target;
    return valueClass;
}

Extent measureValue(const ValueClass& valueClass, const std::uint8_t* data, std::size_t available) {
    Measure measure(data, available);
    std::size_t at = 0;
    Extent extent;
    extent.status = measure.value(&valueClass, at, 0);
    if (extent.status == ExtentStatus::Ok) extent.length = at;
    extent.problemAt = measure.problemAt;
    return extent;
}

}  // namespace vst
