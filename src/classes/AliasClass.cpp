#include "classes/AliasClass.h"

namespace vst {

AliasClass::AliasClass(const char* name, ValueClass* target)
    : target(target), className(name ? name : ""), handler_(target) {
    // An alias's own handler is already the end of its chain.
    if (auto* alias = dynamic_cast<AliasClass*>(target)) handler_ = alias->handler_;
}

int AliasClass::parse(SourceCursor& cursor, IWriteStream& stream) {
    return handler_ ? handler_->parse(cursor, stream) : 0;
}

int AliasClass::format(const std::uint8_t*& readPos, const char*& text) {
    return handler_ ? handler_->format(readPos, text) : 0;
}

const ValueClass* unaliased(const ValueClass* valueClass) {
    // An alias can only name a class that existed before it, so the chain
    // ends; it is short in practice but followed in a loop all the same.
    while (const auto* alias = dynamic_cast<const AliasClass*>(valueClass)) valueClass = alias->target;
    return valueClass;
}

}  // namespace vst
