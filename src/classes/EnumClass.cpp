#include "classes/EnumClass.h"

#include "chunks/IWriteStream.h"
#include "chunks/LittleEndian.h"
#include "chunks/NodeKinds.h"
#include "compiler/NameCompare.h"
#include "compiler/SourceCursor.h"

namespace vst {

namespace {

std::int32_t clampSize(std::int32_t size) { return size < 1 ? 1 : size > 4 ? 4 : size; }

}  // namespace

EnumClass::EnumClass(const char* name, std::int32_t valueSize)
    : valueSize(clampSize(valueSize)), className(name ? name : "") {}

void EnumClass::addEnumerator(const char* name, std::int32_t value) {
    enumerators.append(new NamedNode(value, name ? name : ""));
}

int EnumClass::parse(SourceCursor& cursor, IWriteStream& stream) {
    cursor.skipWhitespace();
    const char* end = cursor.pos;
    while (!isDelimiter(*end)) ++end;

    const NamedNode* match = nullptr;
    for (const ListNode* node = enumerators.head; node && !match; node = node->next) {
        const auto* enumerator = static_cast<const NamedNode*>(node);
        if (beginsWithName(cursor.pos, enumerator->name)) match = enumerator;
    }
    if (!match) return 0;

    const auto value = static_cast<std::uint32_t>(match->index);
    std::uint8_t bytes[4];
    storeLittleEndian(bytes, value, valueSize);
    stream.writeData(bytes, static_cast<std::uint32_t>(valueSize));
    cursor.pos = end;  // the whole token, whichever enumerator matched
    return 1;
}

int EnumClass::format(const std::uint8_t*& readPos, const char*& text) {
    std::uint32_t raw = static_cast<std::uint32_t>(loadLittleEndian(readPos, valueSize));
    readPos += valueSize;
    // Sign-extend narrower values to 32 bits.
    const std::uint32_t signBit = 1u << (8 * valueSize - 1);
    if (valueSize < 4 && (raw & signBit)) raw |= ~((signBit << 1) - 1);

    const auto* found = static_cast<const NamedNode*>(enumerators.find(static_cast<std::int32_t>(raw)));
    if (!found) return 0;
    text = found->name.c_str();
    return 1;
}

}  // namespace vst
