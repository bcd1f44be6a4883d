#include "classes/AliasClass.h"

namespace vst {

AliasClass::AliasClass(const char* name, ValueClass* target)
    : target(target), className(name ? name : ""), handler_(target) {
    // The chain is short in practice (an alias of an alias names a class
    // that existed before it) but followed in a loop all the same.
    while (handler_) {
        const ValueLayout layout = handler_->layout();
        if (layout.kind != ValueLayout::Kind::Alias) break;
        handler_ = layout.target;
    }
}

int AliasClass::parse(SourceCursor& cursor, IWriteStream& stream) {
    return handler_ ? handler_->parse(cursor, stream) : 0;
}

int AliasClass::format(const std::uint8_t*& readPos, const char*& text) {
    return handler_ ? handler_->format(readPos, text) : 0;
}

const ValueClass* unaliased(const ValueClass* valueClass) {
    // An alias can only name a class that existed before it, so the chain
    // ends.
    while (valueClass) {
        const ValueLayout layout = valueClass->layout();
        if (layout.kind != ValueLayout::Kind::Alias) break;
        valueClass = layout.target;
    }
    return valueClass;
}

ValueLayout AliasClass::layout() const {
    ValueLayout layout;
    layout.kind = ValueLayout::Kind::Alias;
    layout.target = target;
    return layout;
}

}  // namespace vst
