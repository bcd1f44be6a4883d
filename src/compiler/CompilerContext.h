// The compiler object: the source text and its cursor, the error flag, the
// output and scratch streams, the syntax module loader, the chunk dictionary
// and the class registry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "compiler/ParseResult.h"
#include "compiler/SourceCursor.h"

namespace vst {

class ChunkDictionary;
class ClassRegistry;
class IWriteStream;
class SyntaxModuleLoader;

// How deeply chunks may nest in a source. Closing a chunk copies its whole
// serialised subtree into its parent, so the cost of a nesting grows with the
// square of its depth; beyond this bound the compilation stops with a
// diagnostic instead of running for hours.
constexpr std::size_t kMaxChunkDepth = 10000;

class CompilerContext {
public:
    CompilerContext();
    ~CompilerContext();
    CompilerContext(const CompilerContext&) = delete;
    CompilerContext& operator=(const CompilerContext&) = delete;

    // Compiles the NUL-terminated text. On success (non-zero) *outStart and
    // *outLength give the top-level chunks, the root header left out; the
    // bytes stay valid as long as the context.
    int compile(const char* text, const std::uint8_t** outStart, std::uint32_t* outLength);
    // Reads one element at the cursor; see ParseResult.
    int parseChunk(SourceCursor& cursor);
    // Prints "error:at line:<n>:<message>" and a line end; sets errorFlag.
    void reportError(const char* message);

    const char* textStart = nullptr;
    SourceCursor cursor;
    int errorFlag = 0;
    IWriteStream* output = nullptr;   // one reference held
    IWriteStream* scratch = nullptr;  // one reference held
    std::unique_ptr<SyntaxModuleLoader> loader;
    std::unique_ptr<ChunkDictionary> dictionary;
    std::unique_ptr<ClassRegistry> registry;
    std::uint8_t* outputBuffer = nullptr;  // fixed memory block, owned

    // Where diagnostics go; standard output unless a test redirects them.
    std::FILE* diagnostics = stdout;

private:
    void buildVocabulary();

    // How far reportError has counted line feeds in which text, and the
    // line reached there.
    const char* linesText_ = nullptr;
    const char* linesCountedTo_ = nullptr;
    std::uint32_t linesCounted_ = 1;
};

}  // namespace vst
