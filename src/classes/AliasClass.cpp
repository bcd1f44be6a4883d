#include "classes/AliasClass.h"

#include <string>
#include <utility>

#include "text/SourceCursor.h"

namespace vst {

namespace {

// Hands on what the class behind an alias tells about a value, each warning
// naming the class as the vocabulary spelt it and what it stands for:
// "... read as 0, in 'Width' (an alias of ushort)".
class AliasReporter final : public ValueReporter {
public:
    AliasReporter(ValueReporter& outer, const ValueClass& alias, const ValueClass& handler)
        : outer_(outer), alias_(alias), handler_(handler) {}

    bool warningsWanted() const override { return outer_.warningsWanted(); }
    bool warn(const char* code, const char* at, const char* end, std::string message) override {
        message += ", in '";
        message += alias_.name();
        message += "' (an alias of ";
        message += handler_.name();
        message += ')';
        return outer_.warn(code, at, end, std::move(message));
    }
    void refuse(const char* at, std::string message) override { outer_.refuse(at, std::move(message)); }

private:
    ValueReporter& outer_;
    const ValueClass& alias_;
    const ValueClass& handler_;
};

// A class whose warnings name itself: one of single values. A structure's or
// an array's warnings come from its members' classes, which are named as
// their own members spell them.
bool warnsInItsOwnName(const ValueClass& cls) {
    switch (cls.layout().kind) {
        case ValueLayout::Kind::Fixed:
        case ValueLayout::Kind::Enumeration:
        case ValueLayout::Kind::String:
        case ValueLayout::Kind::LPData:
            return true;
        default:
            return false;
    }
}

}  // namespace

AliasClass::AliasClass(const char* name, ValueClass* target)
    : target(target), className(name ? name : ""), handler_(target) {
    // An alias describes itself as the end of its own chain, so this loop
    // takes one step past an alias of an alias however long the chain: a
    // chain built alias by alias costs no walk back along it.
    while (handler_) {
        const ValueLayout layout = handler_->layout();
        if (layout.kind != ValueLayout::Kind::Alias) break;
        handler_ = layout.target;
    }
    handlerWarnsInItsName_ = handler_ && warnsInItsOwnName(*handler_);
}

int AliasClass::parse(SourceCursor& cursor, IWriteStream& stream) {
    if (!handler_) return 0;
    if (!cursor.reporter || !handlerWarnsInItsName_) return handler_->parse(cursor, stream);
    AliasReporter reporter(*cursor.reporter, *this, *handler_);
    ValueReporter* outer = cursor.reporter;
    cursor.reporter = &reporter;
    const int result = handler_->parse(cursor, stream);
    cursor.reporter = outer;
    return result;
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
    // The class it finally hands on to, not the one it names (`target`):
    // what a reader of the layout follows the alias for.
    layout.target = handler_;
    return layout;
}

}  // namespace vst
