// A set of names, each standing for an integer written in valueSize bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "chunks/NodeList.h"
#include "classes/ValueClass.h"

namespace vst {

class EnumClass : public ValueClass {
public:
    // valueSize is the width of the written value in bytes; values outside
    // 1..4 are clamped into that range.
    EnumClass(const char* name, std::int32_t valueSize);

    const char* name() const override { return className.c_str(); }
    // Takes the first enumerator, in definition order, whose name begins the
    // text at the cursor (ignoring ASCII case) and consumes the whole token.
    int parse(SourceCursor& cursor, IWriteStream& stream) override;
    // Gives the name of the first enumerator with the value read that parse
    // reads back as that value (else simply the first with the value); fails
    // on a value that no enumerator has (readPos stays advanced).
    int format(const std::uint8_t*& readPos, const char*& text) override;
    ValueLayout layout() const override;
    // Adds an enumerator behind the last one; duplicates are allowed.
    virtual void addEnumerator(const char* name, std::int32_t value);

    NodeList enumerators;  // NamedNode per enumerator, index = value
    std::int32_t valueSize;
    std::string className;

private:
    std::string noMatchText(std::string_view token) const;
    bool readsBackAs(const std::string& name, std::uint32_t value) const;
    std::uint32_t lowBytes(std::uint32_t value) const;
};

}  // namespace vst
