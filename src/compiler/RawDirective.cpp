// The !raw directive: values of any class written straight into the
// current chunk.
#include "compiler/RawDirective.h"

#include "chunks/IWriteStream.h"
#include "classes/ClassRegistry.h"
#include "compiler/CompilerContext.h"
#include "compiler/ParamIntro.h"
#include "compiler/ParseListener.h"

namespace vst {

// raw -> '!raw' ws ( '>' | value {ws value} ws ( '>' | '/' ws '>' ) )
int RawDirective::handleDirective(SourceCursor& cursor, CompilerContext& context) {
    cursor.skipWhitespace();
    if (cursor.testNext('>')) return ChunkDone;  // an empty directive writes nothing
    if (cursor.atEnd()) {
        reportAt(context, Msg::RawEndOfText, cursor.pos, {});
        return ParseError;
    }
    // Looked up by name each time, so that a module's own "raw" class, if it
    // defines one, is the one used.
    ValueClass* raw = context.vocabulary().findClass("raw");
    for (;;) {
        const char* valueStart = cursor.pos;
        context.clearRefusal();
        const std::uint32_t written = context.options().listener ? context.outputOffset() : 0;
        if (!raw || !raw->parse(cursor, context.output())) {
            while (isWhitespace(*valueStart)) ++valueStart;
            reportRefusedValue(context, Msg::RawDataExpected, valueStart, {describeFound(valueStart)});
            return ParseError;
        }
        if (ParseListener* listener = context.options().listener) {
            // A raw value has no name and no '=': its class tag leads it.
            while (isWhitespace(*valueStart)) ++valueStart;
            const TextSpan none = spanIn(context.parser().textOrigin, valueStart, valueStart);
            listener->parameter(none, none, spanIn(context.parser().textOrigin, valueStart, cursor.pos), raw);
            listener->valueWritten(written, context.outputOffset() - written);
        }
        cursor.skipWhitespace();
        if (cursor.testNext('>')) return ChunkDone;
        if (cursor.testNext('/')) {
            cursor.skipWhitespace();
            return checkNext(context, cursor, '>', Msg::RawGreaterExpected) ? ChunkDone : ParseError;
        }
    }
}

}  // namespace vst
