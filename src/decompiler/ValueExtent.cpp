#include "decompiler/ValueExtent.h"

#include <algorithm>
#include <cstring>

#include "chunks/LittleEndian.h"
#include "classes/AliasClass.h"
#include "classes/ChunkParam.h"
#include "classes/ValueClass.h"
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

// The classes that a value of the layout holds directly: a structure's
// members, an array's element.
template <class Visit>
void forEachInner(const ValueLayout& layout, Visit&& visit) {
    if (layout.kind == ValueLayout::Kind::Structure) {
        for (const ChunkParam* m = layout.firstMember; m; m = m->next.get()) visit(m->valueClass);
    } else if (layout.kind == ValueLayout::Kind::Array) {
        visit(layout.element);
    }
}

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
    // its layout and its shape once it has been met.
    struct Pending {
        const ValueClass* valueClass;
        ValueShape* shape;
        ValueLayout layout;
    };
    std::vector<Pending> stack{{valueClass, nullptr, {}}};
    while (!stack.empty()) {
        if (stack.back().shape) {  // the members are complete, or being built around this class
            complete(*stack.back().shape, stack.back().layout);
            stack.pop_back();
        } else if (byClass_.count(stack.back().valueClass)) {  // met on another path meanwhile
            stack.pop_back();
        } else {
            // Members not yet met go on the stack above their class.
            const ValueLayout layout = stack.back().valueClass->layout();
            stack.back().shape = build(stack.back().valueClass, layout);
            stack.back().layout = layout;
            forEachInner(layout, [&](const ValueClass* inner) {
                inner = unaliased(inner);
                if (inner && !byClass_.count(inner)) stack.push_back({inner, nullptr, {}});
            });
        }
    }
    return byClass_.at(valueClass);
}

const ValueShape* ValueShapes::built(const ValueClass* valueClass) const {
    valueClass = unaliased(valueClass);
    return valueClass ? byClass_.at(valueClass) : &kUnknownShape;
}

// Once the shapes of its members are built: a structure's or an array's
// members, and its width, visits and height when they are constant.
void ValueShapes::complete(ValueShape& shape, const ValueLayout& layout) const {
    if (shape.kind == ValueShape::Kind::Struct) {
        // Summed apart from the shape, which may be among its own members.
        ValueShape sum;
        sum.constant = true;
        forEachInner(layout, [&](const ValueClass* inner) {
            const ValueShape* member = built(inner);
            shape.members.push_back(member);
            sum.constant = sum.constant && member->constant;
            sum.width = addCapped(sum.width, member->width);
            sum.visits = addCapped(sum.visits, member->visits);
            sum.height = std::max(sum.height, std::min(member->height, kMaxValueDepth) + 1);
        });
        shape.constant = sum.constant;
        shape.width = sum.width;
        shape.visits = sum.visits;
        shape.height = sum.height;
    } else if (shape.kind == ValueShape::Kind::Array) {
        const ValueShape* element = built(layout.element);
        shape.element = element;
        shape.count = layout.count;
        if (layout.count <= 0) {
            shape.constant = true;  // no element is visited
        } else {
            const auto n = static_cast<std::uint64_t>(layout.count);
            shape.constant = element->constant;
            shape.width = mulCapped(element->width, n);
            shape.visits = addCapped(1, mulCapped(element->visits, n));
            shape.height = std::min(element->height, kMaxValueDepth) + 1;
        }
    }
}

// A new shape for the class (no alias), entered in the table: its kind, and
// the width of a scalar. A structure or an array is not constant until its
// members are known.
ValueShape* ValueShapes::build(const ValueClass* cls, const ValueLayout& layout) {
    shapes_.emplace_back();
    ValueShape* shape = &shapes_.back();
    byClass_.emplace(cls, shape);
    using Kind = ValueShape::Kind;
    switch (layout.kind) {
        case ValueLayout::Kind::Fixed:
        case ValueLayout::Kind::Enumeration:
            shape->kind = Kind::Fixed;
            shape->width = layout.width;
            break;
        case ValueLayout::Kind::String: shape->kind = Kind::Str; break;
        case ValueLayout::Kind::LPData: shape->kind = Kind::LPData; break;
        case ValueLayout::Kind::Structure: shape->kind = Kind::Struct; break;
        case ValueLayout::Kind::Array: shape->kind = Kind::Array; break;
        case ValueLayout::Kind::Raw: shape->kind = Kind::Raw; break;
        case ValueLayout::Kind::Alias:  // followed before
        case ValueLayout::Kind::Unknown: break;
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
