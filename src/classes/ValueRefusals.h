// Why composite values (structures, arrays, raw values) are refused: the
// texts that their parse hands to the cursor's listener, built only when
// someone listens.
#pragma once

#include <string>

#include "text/MessageFormat.h"
#include "text/SourceCursor.h"

namespace vst {

inline int refuseTooDeep(SourceCursor& cursor) {
    return refuseValue(cursor, cursor.pos, [] {
        return "values nest more than " + std::to_string(kMaxValueDepth) + " levels deep";
    });
}

// No '{' where a value of the structure or array `name` begins.
inline int refuseBrace(SourceCursor& cursor, const char* kind, const std::string& name) {
    return refuseValue(cursor, cursor.pos, [&] {
        return "expected '{' to begin a value of " + std::string(kind) + " '" + name + "', found " +
               describeFound(cursor.pos);
    });
}

// Something else than the expected ',' or '}' inside the braces.
inline int refuseSeparator(SourceCursor& cursor, const char* kind, const std::string& name,
                           const std::string& expected) {
    return refuseValue(cursor, cursor.pos, [&] {
        std::string text = std::string(kind) + " '" + name + "' expects " + expected + ", found " +
                           describeFound(cursor.pos);
        return text;
    });
}

}  // namespace vst
