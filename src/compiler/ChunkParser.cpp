// The chunk parser: reads one element of Vestra text and writes it to the
// output stream as it goes.
//
// Nesting is not handled by recursion. The chunks that are open are held by
// the output stream anyway, so the parser only counts how many of them it has
// opened itself and reads their children in a loop: nesting needs no more
// stack than a flat text. Nesting is bounded by kMaxChunkDepth.

#include <cstring>

#include "chunks/IWriteStream.h"
#include "classes/ValueClass.h"
#include "compiler/ChunkDictionary.h"
#include "compiler/CompilerContext.h"
#include "compiler/NameCompare.h"
#include "compiler/ParamIntro.h"

namespace vst {

namespace {

inline bool startsComment(const char* p) {
    // Each test stops at the NUL before the next character is read.
    return p[0] == '!' && p[1] == '-' && p[2] == '-';
}

}  // namespace

bool readParamIntro(CompilerContext& context, SourceCursor& cursor, const ChunkParam& param) {
    cursor.skipWhitespace();
    if (cursor.peek() == '>' || cursor.atEnd()) {
        context.reportError("not enough params");
        return false;
    }
    if (cursor.peek() != '=') {
        const char* name = cursor.pos;
        const std::uint32_t length = cursor.scanName();
        if (!sameName(param.name, name, length)) {
            context.reportError("invalid chunk param");
            return false;
        }
        cursor.skipWhitespace();
        if (cursor.peek() != '=') {
            context.reportError(" = expected");
            return false;
        }
    }
    ++cursor.pos;  // the '='
    if (cursor.atEnd()) {
        context.reportError(" chunk not finished");
        return false;
    }
    return true;
}

namespace {

// Reads the parameters of `def`, whose chunk is already open, in definition
// order, each either named or positional.
int readParams(CompilerContext& context, SourceCursor& cursor, const ChunkDef& def) {
    for (const ChunkParam* param = def.firstParam(); param; param = param->next.get()) {
        if (!readParamIntro(context, cursor, *param)) return ParseError;
        if (!param->valueClass || !param->valueClass->parse(cursor, *context.output)) {
            context.reportError(" wrong param format ");
            return ParseError;
        }
    }
    return ChunkDone;
}

// Reads one element up to the end of its head: a whole chunk without
// children, a comment, a closing tag, a directive, or the head of a chunk
// with children, which is left open (`opened` is then true).
int readElement(CompilerContext& context, SourceCursor& cursor, bool& opened) {
    opened = false;
    cursor.skipWhitespace();
    if (cursor.atEnd()) return EndOfText;
    if (cursor.peek() != '<') {
        context.reportError("chunk start expected");
        return ParseError;
    }
    ++cursor.pos;
    cursor.skipWhitespace();
    if (cursor.atEnd()) {
        context.reportError("chunk isnt correctly finished");
        return ParseError;
    }

    if (cursor.peek() == '/') {
        // A closing tag closes the innermost open chunk whatever it names.
        ++cursor.pos;
        cursor.scanName();
        cursor.skipWhitespace();
        if (cursor.peek() != '>') {
            context.reportError(" chunk end expected ");
            return ParseError;
        }
        ++cursor.pos;
        return CloseTag;
    }

    if (startsComment(cursor.pos)) {
        const char* end = std::strchr(cursor.pos, '>');
        if (!end) {
            context.reportError("comment isnt terminated");
            return ParseError;
        }
        cursor.pos = end + 1;
        return ChunkDone;
    }

    const char* name = cursor.pos;
    const std::uint32_t length = cursor.scanName();
    ChunkDef* def = context.dictionary->lookup(name, length);
    if (!def) {
        context.reportError("unknown chunk");
        return ParseError;
    }
    if (name[0] == '!') return def->handleDirective(cursor, context);

    context.output->beginChunk(def->id);
    if (readParams(context, cursor, *def) == ParseError) return ParseError;

    cursor.skipWhitespace();
    if (cursor.peek() == '/') {
        ++cursor.pos;
        cursor.skipWhitespace();
        if (cursor.peek() != '>') {
            context.reportError(" / found, but chunk isnt terminated");
            return ParseError;
        }
        ++cursor.pos;
        context.output->endChunk();
        return ChunkDone;
    }
    if (cursor.peek() == '>') {
        ++cursor.pos;
        opened = true;
        return ChunkDone;
    }
    context.reportError(" end of chunk expected ");
    return ParseError;
}

}  // namespace

int CompilerContext::parseChunk(SourceCursor& source) {
    // Chunks opened by this call whose closing tag has not been read yet.
    std::size_t depth = 0;
    for (;;) {
        bool opened = false;
        const int result = readElement(*this, source, opened);
        if (result == ParseError) return ParseError;
        if (opened) {
            if (++depth > kMaxChunkDepth) {
                reportError("chunks nested too deeply");
                return ParseError;
            }
            continue;
        }
        if (depth == 0) return result;  // the element itself, read completely
        // A child of the innermost open chunk.
        if (result == EndOfText) {
            reportError(" end of chunk expected ");
            return ParseError;
        }
        if (result == CloseTag) {
            output->endChunk();
            if (--depth == 0) return ChunkDone;
        }
        // Anything else: the next child follows.
    }
}

}  // namespace vst
