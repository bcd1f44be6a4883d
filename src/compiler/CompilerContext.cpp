#include "compiler/CompilerContext.h"

#include "chunks/TBWriteStream.h"
#include "classes/ClassRegistry.h"
#include "classes/IntClass.h"
#include "classes/LPDataClass.h"
#include "classes/RawClass.h"
#include "classes/RealClass.h"
#include "classes/StrClass.h"
#include "compiler/ChunkDictionary.h"
#include "compiler/LoadSyntaxDirective.h"
#include "compiler/RawDirective.h"
#include "platform/Platform.h"
#include "syntax/SyntaxModuleLoader.h"

namespace vst {

namespace {


IWriteStream* newStream() {
    IWriteStream* stream = new TBWriteStream();
    stream->AddRef();
    stream->setFlags(0);
    return stream;
}

void releaseStream(IWriteStream*& stream) {
    if (stream) stream->Release();
    stream = nullptr;
}

}  // namespace

CompilerContext::CompilerContext() = default;

CompilerContext::~CompilerContext() {
    // The loader refers to the dictionary and the registry through this
    // context, so it goes first.
    loader.reset();
    releaseStream(output);
    releaseStream(scratch);
    platform::fixedFree(outputBuffer);
    outputBuffer = nullptr;
    dictionary.reset();
    registry.reset();
}

void CompilerContext::buildVocabulary() {
    dictionary = std::make_unique<ChunkDictionary>();
    registry = std::make_unique<ClassRegistry>();

    // Each class goes in front of those before it, so the registry ends up
    // holding them from raw back to str.
    registry->addClass(new StrClass());
    registry->addClass(new IntClass("int", 4, 1, 0));
    registry->addClass(new IntClass("short", 2, 1, 0));
    registry->addClass(new IntClass("uint", 4, 0, 0));
    registry->addClass(new IntClass("ushort", 2, 0, 0));
    registry->addClass(new IntClass("byte", 1, 0, 0));
    registry->addClass(new IntClass("sbyte", 1, 1, 0));
    registry->addClass(new RealClass(0));
    registry->addClass(new RealClass(1));
    registry->addClass(new LPDataClass());
    registry->addClass(new RawClass(*this));

    loader = std::make_unique<SyntaxModuleLoader>(*this);

    // Every definition is complete before it is inserted.
    auto* loadSyntax = new LoadSyntaxDirective();
    loadSyntax->addParam(new ChunkParam("file", registry->findClass("str")));
    dictionary->insert(loadSyntax);

    auto* chunkSyntax = new ChunkDef("CHUNK_SYNTAX", 0x3101);
    chunkSyntax->addParam(new ChunkParam("Id", registry->findClass("ushort")));
    chunkSyntax->addParam(new ChunkParam("Name", registry->findClass("str")));
    dictionary->insert(chunkSyntax);

    auto* cparam = new ChunkDef("CPARAM", 0x3102);
    cparam->addParam(new ChunkParam("Class", registry->findClass("str")));
    cparam->addParam(new ChunkParam("Name", registry->findClass("str")));
    dictionary->insert(cparam);

    dictionary->insert(new RawDirective());
}

int CompilerContext::compile(const char* text, const std::uint8_t** outStart,
                             std::uint32_t* outLength) {
    // A context serves one compilation; a second call, or a missing text,
    // compiles nothing.
    if (!text || output) return 0;
    textStart = text;
    linesText_ = nullptr;
    cursor.pos = text;
    cursor.valueDepth = 0;

    output = newStream();
    output->start(kRootChunkId);
    scratch = newStream();
    buildVocabulary();

    int result;
    do {
        result = parseChunk(cursor);
    } while (result == ChunkDone);
    // A ParseError has been reported where it was found; a closing tag with
    // no open chunk fails without a message.
    if (result != EndOfText) return 0;

    std::uint32_t length = 0;
    std::uint8_t* block = output->finish(&length);
    if (!block || length < kChunkHeaderSize) {
        // Every chunk is closed here, so the stream refused the tree because
        // a chunk outgrew the 32-bit size field (or memory ran out).
        platform::fixedFree(block);
        reportError("output too large");
        return 0;
    }
    outputBuffer = block;
    if (outStart) *outStart = block + kChunkHeaderSize;
    if (outLength) *outLength = length - kChunkHeaderSize;
    return 1;
}

void CompilerContext::reportError(const char* message) {
    errorFlag = 1;

    // 1 plus the line feeds from the start of the text up to and including
    // the character at the cursor; never past the text's NUL. A syntax module
    // can make the loader report many times at one late position, so the
    // count reached by the last report is kept and a later report at or
    // behind it goes on from there instead of rescanning the text.
    std::uint32_t line = 1;
    const char* pos = cursor.pos;
    if (textStart && pos && pos >= textStart) {
        const char* p = textStart;
        if (linesText_ == textStart && linesCountedTo_ && linesCountedTo_ <= pos + 1) {
            p = linesCountedTo_;
            line = linesCounted_;
        }
        for (; p <= pos && *p; ++p)
            if (*p == '\n') ++line;
        linesText_ = textStart;
        linesCountedTo_ = p;
        linesCounted_ = line;
    }

    if (!diagnostics) return;
    std::fprintf(diagnostics, "error:at line:%u:%s\n", static_cast<unsigned>(line),
                 message ? message : "");
    std::fflush(diagnostics);
}

}  // namespace vst
