/*
 * Gives definitions without directive handling of their own a successful no-op.
 */
#include "vocabulary/ChunkDef.h"

#include "vocabulary/ParseResult.h"

namespace vst {

// ParseError here would claim a diagnostic that nobody reported.
int ChunkDef::handleDirective(SourceCursor&, CompilerContext&) { return ChunkDone; }

}  // namespace vst
