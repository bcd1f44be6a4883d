// Turns a binary syntax module into chunk definitions and value classes of
// the running compilation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "syntax/ChunkReader.h"

namespace vst {

class ChunkDef;
class CompilerContext;
class EnumClass;
class StructClass;

class SyntaxModuleLoader : public virtual ChunkReader {
public:
    // Included files nested deeper than this are refused.
    static constexpr std::size_t kMaxIncludeDepth = 32;
    // Includes processed over the loader's life; bounds the work that files
    // including each other many times over can cause.
    static constexpr std::uint32_t kMaxIncludes = 10000;

    explicit SyntaxModuleLoader(CompilerContext& context) : context(context) {}
    ~SyntaxModuleLoader() override = default;

    void onChunk(const std::uint8_t* chunk) override;

    CompilerContext& context;
    ChunkDef* currentDef = nullptr;
    StructClass* currentStruct = nullptr;
    EnumClass* currentEnum = nullptr;

protected:
    void onBadChunk(ChunkProblem problem) override;

private:
    // The chunk being dispatched: its fields are read from `pos` on, never
    // beyond `end`.
    struct Fields {
        const std::uint8_t* chunk;
        const std::uint8_t* pos;
        const std::uint8_t* end;
    };

    // Bounds-checked field reads; each reports and returns false when the
    // field does not lie wholly inside the chunk.
    bool takeString(Fields& fields, const char*& text);
    bool takeU16(Fields& fields, std::uint16_t& value);
    bool takeInt(Fields& fields, std::int32_t& value);
    // Walks the bytes from `pos` to the end of the chunk as sub-chunks.
    void walkRest(const Fields& fields);

    void onChunkSyntax(Fields& fields);
    void onParam(Fields& fields);
    void onEnum(Fields& fields);
    void onEnumItem(Fields& fields);
    void onStruct(Fields& fields);
    void onMember(Fields& fields);
    void onInclude(Fields& fields);
    void onArray(Fields& fields);
    void onAlias(Fields& fields);

    void report(const char* message);
    void reportFile(const char* fileName, const char* message);

    std::vector<std::string> includeStack_;  // files being included, outermost first
    std::uint32_t includeCount_ = 0;
    bool includeLimitReported_ = false;
};

}  // namespace vst
