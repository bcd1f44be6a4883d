#include "classes/EnumClass.h"

#include <string>

#include "chunks/IWriteStream.h"
#include "chunks/LittleEndian.h"
#include "chunks/NodeKinds.h"
#include "text/NameCompare.h"
#include "text/MessageFormat.h"
#include "text/NearestName.h"
#include "text/SourceCursor.h"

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
    const std::string_view token(cursor.pos, static_cast<std::size_t>(end - cursor.pos));
    if (!match) return refuseValue(cursor, cursor.pos, [&] { return noMatchText(token); });
    // The whole token is taken, but only its beginning named the enumerator.
    // The token may still be the whole name of a later enumerator, which the
    // earlier one shadows: of the same value, it is what was meant.
    const NamedNode* named = nullptr;
    if (match->name.size() < token.size()) {
        for (const ListNode* node = match->next; node && !named; node = node->next) {
            const auto* enumerator = static_cast<const NamedNode*>(node);
            if (sameName(enumerator->name, token.data(), token.size())) named = enumerator;
        }
        const bool meant = named && lowBytes(static_cast<std::uint32_t>(named->index)) ==
                                        lowBytes(static_cast<std::uint32_t>(match->index));
        if (!meant && !warnValue(cursor, "VST-W0009", cursor.pos, end, [&] {
                const std::string quoted = quoteText(token.data(), token.data() + token.size());
                if (named)
                    return quoted + " is taken as '" + match->name + "' (" + std::to_string(match->index) +
                           "), the earlier enumerator of " + className + " that it begins with, not as '" +
                           named->name + "' (" + std::to_string(named->index) + ")";
                return quoted + " is not an enumerator of " + className + ", taken as '" + match->name +
                       "', the enumerator it begins with";
            }))
            return 0;
    }

    const auto value = static_cast<std::uint32_t>(match->index);
    // All four bytes, of which the first valueSize are the value's.
    std::uint8_t bytes[4];
    storeLittleEndian(bytes, value, 4);
    stream.writeData(bytes, static_cast<std::uint32_t>(valueSize));
    cursor.pos = end;  // the whole token, whichever enumerator matched
    return 1;
}

// Whether parse reads the whole of `name` as one token and takes an
// enumerator of `value` for it: the first enumerator whose name begins the
// text must have that value, and no delimiter may end the token early.
bool EnumClass::readsBackAs(const std::string& name, std::uint32_t value) const {
    for (char c : name)
        if (isDelimiter(c)) return false;
    for (const ListNode* node = enumerators.head; node; node = node->next) {
        const auto* enumerator = static_cast<const NamedNode*>(node);
        if (beginsWithName(name.c_str(), enumerator->name))
            return lowBytes(static_cast<std::uint32_t>(enumerator->index)) == lowBytes(value);
    }
    return false;
}

std::uint32_t EnumClass::lowBytes(std::uint32_t value) const {
    return valueSize >= 4 ? value : value & ((1u << (8 * valueSize)) - 1);
}

// "'Enmy' is not an enumerator of Team; did you mean 'Enemy'?", or with the
// enumerators listed when none is near.
std::string EnumClass::noMatchText(std::string_view token) const {
    std::string text = (token.empty() ? std::string("an empty value")
                                      : quoteText(token.data(), token.data() + token.size())) +
                       " is not an enumerator of " + className;
    NearestNames nearest(token);
    std::string all;
    std::size_t listed = 0;
    constexpr std::size_t kListed = 8;
    for (const ListNode* node = enumerators.head; node; node = node->next) {
        const auto* enumerator = static_cast<const NamedNode*>(node);
        nearest.consider(enumerator->name);
        if (listed < kListed) all += (listed ? ", " : "") + enumerator->name;
        else if (listed == kListed) all += ", ...";
        ++listed;
    }
    if (!nearest.names().empty()) return text + "; " + nearest.question();
    if (listed == 0) return text + " (it has no enumerators)";
    return text + " (" + all + ")";
}

int EnumClass::format(const std::uint8_t*& readPos, const char*& text) {
    std::uint32_t raw = static_cast<std::uint32_t>(loadLittleEndian(readPos, valueSize));
    readPos += valueSize;
    // Sign-extend narrower values to 32 bits.
    const std::uint32_t signBit = 1u << (8 * valueSize - 1);
    if (valueSize < 4 && (raw & signBit)) raw |= ~((signBit << 1) - 1);

    const auto* found = static_cast<const NamedNode*>(enumerators.find(static_cast<std::int32_t>(raw)));
    if (!found) return 0;
    // The first enumerator of the value whose name reads back as that value;
    // when none does (a name that an earlier enumerator's name begins), the
    // first enumerator of the value.
    for (const ListNode* node = found; node; node = node->next) {
        const auto* candidate = static_cast<const NamedNode*>(node);
        if (candidate->index == found->index && readsBackAs(candidate->name, raw)) {
            found = candidate;
            break;
        }
    }
    text = found->name.c_str();
    return 1;
}

// A prefix of a later enumerator's name can take its text, so texts are
// parsed back.
ValueLayout EnumClass::layout() const {
    ValueLayout layout;
    layout.kind = ValueLayout::Kind::Enumeration;
    layout.width = static_cast<std::uint32_t>(valueSize);
    layout.enumerators = &enumerators;
    return layout;
}

}  // namespace vst
