/*
 * Parses a value whose class is named in the text itself: the bracketed name is looked up among
 * the cursor's classes, and that class's parse then gets the same cursor and stream and supplies
 * the result. The name is never written to the stream, which leaves format nothing to work from.
 */
#include "classes/RawClass.h"

#include <string>

#include "classes/ClassRegistry.h"
#include "text/NameCompare.h"
#include "classes/ValueRefusals.h"
#include "text/NearestName.h"
#include "text/SourceCursor.h"

namespace vst {

namespace {

bool isVoid(const char* name, std::uint32_t length) {
    static const std::string kVoid = "void";
    return sameName(kVoid, name, length);
}

}  // namespace

int RawClass::parse(SourceCursor& cursor, IWriteStream& stream) {
    // Counted for the whole value, because the named class may be "raw" again.
    ValueDepthGuard depth(cursor);
    // The guard lives until parse returns, so it spans the nested call at the end: for
    // "<raw><raw><int>1" three are held while int reads 1.
    if (!depth.entered()) return refuseTooDeep(cursor);

    cursor.skipWhitespace();
    if (!cursor.testNext('<'))
        return refuseValue(cursor, cursor.pos, [&] {
            return "expected '<' and a class name, as in <int>5, found " + describeFound(cursor.pos);
        });
    cursor.skipWhitespace();
    const char* nameStart = cursor.pos;
    const std::uint32_t nameLength = cursor.scanName();

    // "void" is tested first, so a class of that name is never reached here.
    ValueClass* named = nullptr;
    const bool isVoidValue = isVoid(nameStart, nameLength);
    if (!isVoidValue) {
        // "<void>" needs no class list; any other name fails here without a message.
        if (!cursor.classes) return 0;
        const std::string name(nameStart, nameLength);
        named = cursor.classes->findClass(name.c_str());
        if (!named) return refuseValue(cursor, nameStart, [&] { return unknownClassText(*cursor.classes, name); });
    }

    cursor.skipWhitespace();
    if (!cursor.testNext('>'))
        return refuseValue(cursor, cursor.pos, [&] {
            return "expected '>' after the class name '" + std::string(nameStart, nameLength) +
                   "', found " + describeFound(cursor.pos);
        });
    // Tested only after '>' has been read, so an unclosed "<void" is still refused.
    if (isVoidValue) return 1;
    return named->parse(cursor, stream);
}

// "unknown class 'intt'; did you mean 'int'?"
std::string RawClass::unknownClassText(const ClassRegistry& classes, const std::string& name) {
    if (name.empty()) return "expected a class name after '<'";
    NearestNames nearest(name);
    classes.forEachClass([&](const ValueClass* cls) {
        nearest.consider(cls->name());
        return true;
    });
    // Added by hand because parse accepts this name without looking it up.
    nearest.consider("void");
    std::string text = "unknown class '" + name + "'";
    if (!nearest.names().empty()) text += "; " + nearest.question();
    return text;
}

int RawClass::format(const std::uint8_t*&, const char*&) { return 0; }

// Only the kind is set, since the width depends on the class each value names.
ValueLayout RawClass::layout() const {
    ValueLayout layout;
    layout.kind = ValueLayout::Kind::Raw;
    return layout;
}

}  // namespace vst
