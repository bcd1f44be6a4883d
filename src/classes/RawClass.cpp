#include "classes/RawClass.h"

#include <string>

#include "classes/ClassRegistry.h"
#include "compiler/CompilerContext.h"
#include "compiler/NameCompare.h"
#include "compiler/SourceCursor.h"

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
    if (!depth.entered()) return 0;

    cursor.skipWhitespace();
    if (cursor.peek() != '<') return 0;
    ++cursor.pos;
    cursor.skipWhitespace();
    const char* nameStart = cursor.pos;
    const std::uint32_t nameLength = cursor.scanName();

    // "void" is tested first, so a class of that name is never reached here.
    ValueClass* named = nullptr;
    const bool isVoidValue = isVoid(nameStart, nameLength);
    if (!isVoidValue) {
        if (!context.registry) return 0;
        const std::string name(nameStart, nameLength);
        named = context.registry->findClass(name.c_str());
        if (!named) return 0;
    }

    cursor.skipWhitespace();
    if (cursor.peek() != '>') return 0;
    ++cursor.pos;
    if (isVoidValue) return 1;
    return named->parse(cursor, stream);
}

int RawClass::format(const std::uint8_t*&, const char*&) { return 0; }

}  // namespace vst
