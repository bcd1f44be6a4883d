/*
 * Converts between brace-enclosed lists and bytes by handing each value to the element class in
 * turn. Elements advance the caller's cursor or read position themselves, and the first one to
 * fail ends the whole call. Parsing and formatting each hold a depth guard until they return,
 * because elements may be composites too.
 */
#include "classes/ArrayClass.h"

#include "classes/FormatDepthGuard.h"
#include "classes/ValueRefusals.h"
#include "text/SourceCursor.h"

namespace vst {

ArrayClass::ArrayClass(const char* name, ValueClass* elementClass, std::int32_t count)
    : elementClass(elementClass), count(count), className(name ? name : "") {}

int ArrayClass::parse(SourceCursor& cursor, IWriteStream& stream) {
    ValueDepthGuard depth(cursor);
    if (!depth.entered()) return refuseTooDeep(cursor);
    cursor.skipWhitespace();
    if (!cursor.testNext('{')) return refuseBrace(cursor, "array", className);
    markValue(cursor);
    if (count <= 0) {
        cursor.skipWhitespace();
        if (!cursor.testNext('}')) return refuseSeparator(cursor, "array", className, "'}' (it takes no values)");
        markValue(cursor);
        return 1;
    }
    // Tested only after the empty case, so a count of 0 or less needs no element class.
    if (!elementClass) return 0;
    for (std::int32_t i = 1; i <= count; ++i) {
        if (!elementClass->parse(cursor, stream)) return 0;
        cursor.skipWhitespace();
        // With a count of 3, commas are due after values 1 and 2 and the brace after 3, so "{1,2}"
        // is refused at value 2.
        if (!cursor.testNext(i < count ? ',' : '}'))
            return refuseSeparator(cursor, "array", className,
                                   (i < count ? "',' after value " : "'}' after its last value, ") +
                                       std::to_string(i) + " of " + std::to_string(count));
        markValue(cursor);
    }
    return 1;
}

int ArrayClass::format(const std::uint8_t*& readPos, const char*& text) {
    FormatDepthGuard depth;
    if (!depth.entered()) return 0;

    formatBuffer.assign("{");
    if (count <= 0) formatBuffer.append("}");
    if (count > 0 && !elementClass) return 0;
    for (std::int32_t i = 1; i <= count; ++i) {
        const char* elementText = nullptr;
        if (!elementClass->format(readPos, elementText)) return 0;
        // Copied before the next element is formatted, as a class may reuse its buffer: IntClass
        // overwrites its text on each call.
        formatBuffer.append(elementText);
        formatBuffer.append(i < count ? "," : "}");
    }
    text = formatBuffer.text;
    return 1;
}

// As for a structure: the braces and commas read back, the elements'
// class decides for the rest.
ValueLayout ArrayClass::layout() const {
    ValueLayout layout;
    layout.kind = ValueLayout::Kind::Array;
    layout.element = elementClass;
    layout.count = count;
    layout.readBack = ValueLayout::ReadBack::Always;
    return layout;
}

}  // namespace vst
