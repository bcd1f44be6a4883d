/*
 * Supplies the fallback for directives without their own handler.
 */
#include "compiler/ChunkDef.h"

#include "compiler/ParseResult.h"

namespace vst {

// The unmoved cursor makes readDirective record the name in lastBangChunk.
int ChunkDef::handleDirective(SourceCursor&, CompilerContext&) { return ChunkDone; }

}  // namespace vst
