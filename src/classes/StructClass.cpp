/*
 * Reads and writes brace-enclosed values by walking one chain of members in order and handing each
 * to its own class, which may be a structure again. The bytes carry no names or separators, so
 * parse and format agree only while the chain keeps its order.
 */
#include "classes/StructClass.h"

#include "classes/ValueRefusals.h"
#include "text/SourceCursor.h"

namespace vst {

StructClass::StructClass(const char* name) : className(name ? name : "") {}

void StructClass::addMember(ChunkParam* member) { members.append(member); }

int StructClass::parse(SourceCursor& cursor, IWriteStream& stream) {
    // A named local, so that the level stays counted while the loop below parses nested values.
    ValueDepthGuard depth(cursor);
    if (!depth.entered()) return refuseTooDeep(cursor);
    cursor.skipWhitespace();
    if (!cursor.testNext('{')) return refuseBrace(cursor, "structure", className);
    markValue(cursor);
    if (!members.first()) {
        cursor.skipWhitespace();
        if (!cursor.testNext('}')) return refuseSeparator(cursor, "structure", className, "'}' (it has no members)");
        markValue(cursor);
        return 1;
    }
    for (const ChunkParam* member = members.first(); member; member = member->next.get()) {
        // Bytes of earlier members stay in the stream when a later one is refused.
        if (!member->valueClass || !member->valueClass->parse(cursor, stream)) return 0;
        cursor.skipWhitespace();
        // With two members, "{1,2}" passes, while "{1}" fails at '}' and "{1,2,3}" at the second
        // comma.
        if (!cursor.testNext(member->next ? ',' : '}'))
            return refuseSeparator(cursor, "structure", className,
                                   member->next ? "',' after member '" + member->name + "'"
                                                : "'}' after its last member '" + member->name + "'");
        markValue(cursor);
    }
    return 1;
}

int StructClass::format(const std::uint8_t*& readPos, const char*& text) {
    FormatDepthGuard depth;
    if (!depth.entered()) return 0;

    formatBuffer.assign("{");
    if (!members.first()) formatBuffer.append("}");
    for (const ChunkParam* member = members.first(); member; member = member->next.get()) {
        const char* memberText = nullptr;
        // On failure text is not set, and readPos stays past the members already read.
        if (!member->valueClass || !member->valueClass->format(readPos, memberText)) return 0;
        // Copied at once: the text belongs to the member's class, and a later member of the same
        // class may overwrite it.
        formatBuffer.append(memberText);
        formatBuffer.append(member->next ? "," : "}");
    }
    text = formatBuffer.text;
    return 1;
}

// The braces and commas read back; whether a whole value does depends on
// the members' classes, which the reader asks in turn.
ValueLayout StructClass::layout() const {
    ValueLayout layout;
    layout.kind = ValueLayout::Kind::Structure;
    layout.firstMember = members.first();
    layout.readBack = ValueLayout::ReadBack::Always;
    return layout;
}

}  // namespace vst
