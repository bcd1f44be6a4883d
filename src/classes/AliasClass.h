// A second name for an existing class: parse and format are handed on to it.
#pragma once

#include <cstdint>
#include <string>

#include "classes/ValueClass.h"

namespace vst {

// Warnings about a value of a single class (an integer, a real, an
// enumeration, ...) read through an alias name the alias as well.
class AliasClass : public ValueClass {
public:
    // Binds to target as it is now; a class registered later under the
    // target's name does not change the alias.
    AliasClass(const char* name, ValueClass* target);

    const char* name() const override { return className.c_str(); }
    int parse(SourceCursor& cursor, IWriteStream& stream) override;
    int format(const std::uint8_t*& readPos, const char*& text) override;
    ValueLayout layout() const override;

    ValueClass* target;  // owned by the registry
    std::string className;

private:
    // The first class along the chain of aliases that is not itself an alias.
    // Handing on to it directly gives the same result as handing on alias by
    // alias, without one nested call per alias of a long chain.
    ValueClass* handler_;
    // Its warnings name the class, so they are told to name the alias too.
    bool handlerWarnsInItsName_ = false;
};

// The class that an alias (of an alias ...) finally hands on to; any other
// class (or none) is itself.
const ValueClass* unaliased(const ValueClass* valueClass);

}  // namespace vst
