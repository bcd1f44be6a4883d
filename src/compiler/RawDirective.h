// The !raw directive: writes values, each named by its class, into whatever
// chunk is open on the output stream.
#pragma once

#include "vocabulary/ChunkDef.h"

namespace vst {

class RawDirective : public virtual ChunkDef {
public:
    RawDirective() : ChunkDef("!raw", 0) {}

    // Reads `<class>value ...` up to the closing `>` or `/>`.
    int handleDirective(SourceCursor& cursor, CompilerContext& context) override;
};

}  // namespace vst
