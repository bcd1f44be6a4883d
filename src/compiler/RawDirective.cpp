#include "compiler/RawDirective.h"

#include "chunks/IWriteStream.h"
#include "classes/ClassRegistry.h"
#include "compiler/CompilerContext.h"

namespace vst {

int RawDirective::handleDirective(SourceCursor& cursor, CompilerContext& context) {
    cursor.skipWhitespace();
    if (cursor.peek() == '>') {
        ++cursor.pos;
        return ChunkDone;  // an empty directive writes nothing
    }
    if (cursor.atEnd()) {
        context.reportError("unexpected end of file");
        return ParseError;
    }
    // Looked up by name each time, so that a module's own "raw" class, if it
    // defines one, is the one used.
    ValueClass* raw = context.registry->findClass("raw");
    for (;;) {
        if (!raw || !raw->parse(cursor, *context.output)) {
            context.reportError("raw data expected");
            return ParseError;
        }
        cursor.skipWhitespace();
        if (cursor.peek() == '>') {
            ++cursor.pos;
            return ChunkDone;
        }
        if (cursor.peek() == '/') {
            ++cursor.pos;
            cursor.skipWhitespace();
            if (cursor.peek() == '>') {
                ++cursor.pos;
                return ChunkDone;
            }
            context.reportError(" > expected ");
            return ParseError;
        }
    }
}

}  // namespace vst
