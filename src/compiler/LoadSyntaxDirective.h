// The !loadsyntax directive: loads a compiled syntax module from the file
// that its one parameter names, adding its chunk definitions and value
// classes to the running compilation.
#pragma once

#include "vocabulary/ChunkDef.h"

namespace vst {

class LoadSyntaxDirective : public virtual ChunkDef {
public:
    LoadSyntaxDirective() : ChunkDef("!loadsyntax", 0) {}

    // Reads `file=<name>/>` (or `=<name>/>`) and loads the module.
    int handleDirective(SourceCursor& cursor, CompilerContext& context) override;
};

}  // namespace vst
