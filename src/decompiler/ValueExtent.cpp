#include "decompiler/ValueExtent.h"

#include <algorithm>
#include <cstring>

#include "chunks/LittleEndian.h"
#include "classes/AliasClass.h"
#include "classes/ArrayClass.h"
#include "classes/EnumClass.h"
#include "classes/IntClass.h"
#include "classes/LPDataClass.h"
#include "classes/RawClass.h"
#include "classes/RealClass.h"
#include "classes/StrClass.h"
#include "classes/StructClass.h"
#include "text/SourceCursor.h"

namespace vst {

namespace {

// Widths and counts beyond any file saturate here, so that a class nesting
// huge arrays does not overflow them; such a value is then simply too large.
constexpr std::uint64_t kHuge = std::uint64_t{1} << 62;

std::uint64_t addCapped(std::uint64_t a, std::uint64_t b) { return a >= kHuge - std::min(b, kHuge) ? kHuge : a + b; }
std::uint64_t mulCapped(std::uint64_t a, std::uint64_t b) {
    if (a == 0 || b == 0) return 0;
    return a > kHuge / b ? kHuge : a * b;
}

// The shape of a missing class, and of any class whose bytes do not tell
// their length.
const ValueShape kUnknownShape{};

class Measure {
public:
    Measure(const std::uint8_t* base, std::size_t available)
        : base_(base), available_(available), budget_(2 * available + 65536) {}

    // The value of `shape` at offset `at`; on Ok, `at` moves past it. Each
    // class visited costs one of the budget, and nesting deeper than
    // kMaxValueDepth is Unknown. A value of constant width is measured in
    // one step when the walk would get through it.
    ExtentStatus value(const ValueShape* shape, std::size_t& at, std::uint32_t depth) {
        if (shape->constant && budget_ >= shape->visits && depth + shape->height <= kMaxValueDepth &&
            shape->width <= available_ - at) {
            budget_ -= shape->visits;
            at += static_cast<std::size_t>(shape->width);
            return ExtentStatus::Ok;
        }
        if (budget_-- == 0 || depth > kMaxValueDepth) return ExtentStatus::Unknown;
        switch (shape->kind) {
            case ValueShape::Kind::Fixed:
                if (available_ - at < shape->width) return ExtentStatus::CutOff;
                at += static_cast<std::size_t>(shape->width);
                return ExtentStatus::Ok;
            case ValueShape::Kind::Str: {
                const void* nul = std::memchr(base_ + at, '\0', available_ - at);
                if (!nul) {
                    problemAt = at;
                    return ExtentStatus::NoNul;
                }
                at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - base_) + 1;
                return ExtentStatus::Ok;
            }
            case ValueShape::Kind::LPData: {
                if (available_ - at < 4) return ExtentStatus::CutOff;
                const std::size_t count = loadU32(base_ + at);
                if (available_ - at - 4 < count) return ExtentStatus::CutOff;
                at += 4 + count;
                return ExtentStatus::Ok;
            }
            case ValueShape::Kind::Struct:
                for (const ValueShape* member : shape->members) {
                    const ExtentStatus status = value(member, at, depth + 1);
                    if (status != ExtentStatus::Ok) return status;
                }
                return ExtentStatus::Ok;
            case ValueShape::Kind::Array:
                for (std::int32_t n = 0; n < shape->count; ++n) {
                    const ExtentStatus status = value(shape->element, at, depth + 1);
                    if (status != ExtentStatus::Ok) return status;
                }
                return ExtentStatus::Ok;
            case ValueShape::Kind::Raw:
            case ValueShape::Kind::Unknown:
                break;
        }
        return ExtentStatus::Unknown;
    }

    std::size_t problemAt = 0;

private:
    const std::uint8_t* base_;
    std::size_t available_;
    std::size_t budget_;
};

}  // namespace

// Depth-first with a stack of its own, since classes may nest beyond what
// the native stack holds: a class's shape is entered in the table when it
// is first met, and completed once the shapes of its members are. A member
// still being built then is a class that contains itself, whose values have
// no constant width.
const ValueShape* ValueShapes::of(const ValueClass* valueClass) {
    valueClass = unaliased(valueClass);
    if (!valueClass) return &kUnknownShape;
    if (const auto found = byClass_.find(valueClass); found != byClass_.end()) return found->second;

    // The classes (aliases followed) whose shapes are being built, each with
    // its shape once it has been met.
    struct Pending {
        const ValueClass* valueClass;
        ValueShape* shape;
    };
    std::vector<Pending> stack{{valueClass, nullptr}};
    const auto shapeOf = [&](const ValueClass* c) -> const ValueShape* {
        c = unaliased(c);
        return c ? byClass_.at(c) : &kUnknownShape;
    };
    while (!stack.empty()) {
        if (!stack.back().shape) {
            const ValueClass* cls = stack.back().valueClass;
            if (byClass_.count(cls)) {  // met on another path meanwhile
                stack.pop_back();
                continue;
            }
            ValueShape* shape = build(cls);
            stack.back().shape = shape;
            // Members not yet met go on the stack above their class.
            if (shape->kind == ValueShape::Kind::Struct) {
                for (const ChunkParam* m = dynamic_cast<const StructClass*>(cls)->members.first(); m; m = m->next.get())
                    if (const ValueClass* c = unaliased(m->valueClass); c && !byClass_.count(c)) stack.push_back({c, nullptr});
            } else if (shape->kind == ValueShape::Kind::Array) {
                if (const ValueClass* c = unaliased(dynamic_cast<const ArrayClass*>(cls)->elementClass); c && !byClass_.count(c))
                    stack.push_back({c, nullptr});
            }
            continue;
        }
        // The members are complete, or being built around this class.
        const ValueClass* cls = stack.back().valueClass;
        ValueShape* shape = stack.back().shape;
        stack.pop_back();
        if (shape->kind == ValueShape::Kind::Struct) {
            bool constant = true;
            std::uint64_t width = 0;
            std::uint64_t visits = 1;
            std::uint32_t height = 0;
            for (const ChunkParam* m = dynamic_cast<const StructClass*>(cls)->members.first(); m; m = m->next.get()) {
                const ValueShape* member = shapeOf(m->valueClass);
                shape->members.push_back(member);
                constant = constant && member->constant;
                width = addCapped(width, member->width);
                visits = addCapped(visits, member->visits);
                height = std::max(height, std::min(member->height, kMaxValueDepth) + 1);
            }
            shape->constant = constant;
            shape->width = width;
            shape->visits = visits;
            shape->height = height;
        } else if (shape->kind == ValueShape::Kind::Array) {
            const auto* array = dynamic_cast<const ArrayClass*>(cls);
            const ValueShape* element = shapeOf(array->elementClass);
            shape->element = element;
            shape->count = array->count;
            if (array->count <= 0) {
                shape->constant = true;  // no element is visited
            } else {
                const auto n = static_cast<std::uint64_t>(array->count);
                shape->constant = element->constant;
                shape->width = mulCapped(element->width, n);
                shape->visits = addCapped(1, mulCapped(element->visits, n));
                shape->height = std::min(element->height, kMaxValueDepth) + 1;
            }
        }
    }
    return byClass_.at(valueClass);
}

// A new shape for the class (no alias), entered in the table: its kind, and
// the width of a scalar. A structure or an array is not constant until its
// members are known.
ValueShape* ValueShapes::build(const ValueClass* cls) {
    shapes_.emplace_back();
    ValueShape* shape = &shapes_.back();
    byClass_.emplace(cls, shape);
    using Kind = ValueShape::Kind;
    if (const auto* i = dynamic_cast<const IntClass*>(cls)) {
        shape->kind = Kind::Fixed;
        shape->width = static_cast<std::uint64_t>(i->size);
    } else if (const auto* r = dynamic_cast<const RealClass*>(cls)) {
        shape->kind = Kind::Fixed;
        shape->width = r->isDouble ? 8 : 4;
    } else if (const auto* e = dynamic_cast<const EnumClass*>(cls)) {
        shape->kind = Kind::Fixed;
        shape->width = static_cast<std::uint64_t>(e->valueSize);
    } else if (dynamic_cast<const StrClass*>(cls)) {
        shape->kind = Kind::Str;
    } else if (dynamic_cast<const LPDataClass*>(cls)) {
        shape->kind = Kind::LPData;
    } else if (dynamic_cast<const StructClass*>(cls)) {
        shape->kind = Kind::Struct;
    } else if (dynamic_cast<const ArrayClass*>(cls)) {
        shape->kind = Kind::Array;
    } else if (dynamic_cast<const RawClass*>(cls)) {
        shape->kind = Kind::Raw;
    }
    shape->constant = shape->kind == Kind::Fixed;
    return shape;
}

Extent measureValue(const ValueShape& shape, const std::uint8_t* data, std::size_t available) {
    Measure measure(data, available);
    std::size_t at = 0;
    Extent extent;
    extent.status = measure.value(&shape, at, 0);
    if (extent.status == ExtentStatus::Ok) extent.length = at;
    extent.problemAt = measure.problemAt;
    return extent;
}

}  // namespace vst
