// Turns a binary syntax module into chunk definitions and value classes of
// the running compilation.
#pragma once

#include <cstdint>

#include "syntax/ChunkReader.h"

namespace vst {

class ChunkDef;
class CompilerContext;
class EnumClass;
class StructClass;

class SyntaxModuleLoader : public virtual ChunkReader {
public:
    explicit SyntaxModuleLoader(CompilerContext& context) : context(context) {}
    ~SyntaxModuleLoader() override = default;

    void onChunk(const std::uint8_t* chunk) override;

    CompilerContext& context;
    ChunkDef* currentDef = nullptr;
    StructClass* currentStruct = nullptr;
    EnumClass* currentEnum = nullptr;
};

}  // namespace vst
