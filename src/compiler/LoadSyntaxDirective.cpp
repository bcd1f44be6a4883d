// The !loadsyntax directive: its parameter, the search for the module and
// the load into the compilation's vocabulary.
#include "compiler/LoadSyntaxDirective.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "chunks/ChunkFormat.h"
#include "chunks/IWriteStream.h"
#include "classes/ValueClass.h"
#include "compiler/CompilerContext.h"
#include "compiler/ParamIntro.h"
#include "platform/Platform.h"
#include "platform/WholeFile.h"
#include "syntax/ModuleSearch.h"
#include "syntax/VocabularyCheck.h"

namespace vst {

namespace {

// Parses the value with the parameter's class into the scratch stream and
// takes back the text that it wrote: the NUL-terminated bytes behind the
// root header. False when the class rejects the value.
bool parseFileName(const ChunkParam& param, SourceCursor& cursor, IWriteStream& scratch,
                   std::string& fileName) {
    scratch.start(kRootChunkId);  // drops whatever an earlier load left
    const bool parsed = param.valueClass->parse(cursor, scratch) != 0;
    std::uint32_t length = 0;
    std::uint8_t* block = scratch.finish(&length);
    if (parsed && block && length > kChunkHeaderSize) {
        const char* text = reinterpret_cast<const char*>(block + kChunkHeaderSize);
        const std::size_t room = length - kChunkHeaderSize;
        const void* nul = std::memchr(text, '\0', room);
        fileName.assign(text, nul ? static_cast<const char*>(nul) - text : room);
    }
    platform::fixedFree(block);
    return parsed;
}

// The head after the file name: ws '/' ws '>'.
bool readLoadSyntaxEnd(CompilerContext& context, SourceCursor& cursor, const char* valueStart,
                       const char* valueEnd) {
    cursor.skipWhitespace();
    if (!checkNext(context, cursor, '/', Msg::LoadSlashExpected, {}, [&] {
            return std::vector<Note>{quoteNote(valueStart, valueEnd)};
        }))
        return false;
    const char* slash = cursor.pos - 1;
    cursor.skipWhitespace();
    return checkNext(context, cursor, '>', Msg::LoadGreaterExpected, {}, [&] {
        return std::vector<Note>{slash == valueEnd ? quoteNote(valueStart, valueEnd) : Note{nullptr, ""}};
    });
}

// " syntax file not found ", with the places looked at.
void reportNotFound(CompilerContext& context, const std::string& fileName, const ModuleLocation& where,
                    const char* valueStart) {
    const std::string line = fileName + " syntax file not found ";
    Diagnostic d = context.diagnosticAt(Severity::Error, valueStart,
                                        formatMessage(messageText(Msg::LoadNotFound).human, {fileName}));
    d.code = messageText(Msg::LoadNotFound).code;
    context.addNote(d, nullptr, where.lookedFor());
    // Only files count as found: a directory of that name is skipped.
    for (const std::string& place : where.tried)
        if (platform::pathKind(place.c_str()) == platform::PathKind::Other) {
            context.addNote(d, nullptr, "'" + place + "' is a directory, not a module file");
            break;
        }
    context.reportError(line.c_str(), std::move(d));
}

// A module that loaded without a problem but defined nothing: most likely
// a data file named where its vocabulary was meant. False when --strict
// makes that an error.
bool warnDefinesNothing(CompilerContext& context, const std::string& fileName, std::uint32_t size,
                        const char* valueStart) {
    return context.warnOrFail(
        vocabularyCode(VocabularySlip::ModuleDefinesNothing), valueStart, nullptr,
        " invalid syntax module: defines nothing", nullptr,
        [&] {
            return "module '" + fileName +
                   "' defines nothing: it holds no chunk definition, enumeration, structure, array or alias";
        },
        [&](Diagnostic& d) {
            context.addNote(d, nullptr,
                            size == 0 ? std::string("the file is empty")
                                      : "none of its " + std::to_string(size) +
                                            " bytes is a definition: is it a compiled text rather than a "
                                            "vocabulary?");
        });
}

// Finds the module, reads it and loads it into the compilation.
int loadNamedModule(CompilerContext& context, const std::string& fileName, const char* valueStart) {
    // The name as written, then beside the source, then in each -I directory.
    const CompileOptions& options = context.options();
    const ModuleLocation where = findModule(fileName, directoryOf(options.sourceName), options.searchDirs,
                                            options.searchCurrentDirectory);
    platform::FileBytes module;
    const platform::ReadStatus status = where.found() ? platform::readWholeFile(where.path.c_str(), module)
                                                      : platform::ReadStatus::CannotOpen;
    if (status == platform::ReadStatus::CannotOpen) {
        reportNotFound(context, fileName, where, valueStart);
        return ParseError;
    }
    // The loader takes a signed 32-bit length: a larger module cannot be read.
    if (status != platform::ReadStatus::Ok ||
        module.size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        reportAt(context, Msg::LoadCannotRead, valueStart, {where.path});
        return ParseError;
    }
    // The loader reports its problems and goes on; any report fails the load.
    const std::uint64_t before = context.loader().created();
    if (!context.loadModule(fileName, where, reinterpret_cast<const std::uint8_t*>(module.data.get()),
                            static_cast<std::int32_t>(module.size)))
        return ParseError;
    if (context.loader().created() == before && !warnDefinesNothing(context, fileName, module.size, valueStart))
        return ParseError;
    return ChunkDone;
}

}  // namespace

// loadsyntax -> '!loadsyntax' ws [file ws] '=' value ws '/' ws '>'
int LoadSyntaxDirective::handleDirective(SourceCursor& cursor, CompilerContext& context) {
    // The directive's one parameter gives the name and the class of its value.
    const ChunkParam* param = firstParam();
    if (!param || !param->valueClass) {
        Diagnostic d;
        d.message = "not enough params";
        d.code = messageText(Msg::NotEnoughParams).code;
        context.reportError("not enough params", std::move(d));
        return ParseError;
    }
    const char* intro = cursor.pos;
    if (!readParamIntro(context, cursor, *this, *param, nullptr)) return ParseError;

    const char* valueStart = cursor.pos;
    std::string fileName;
    context.clearRefusal();
    if (!parseFileName(*param, cursor, context.scratch(), fileName)) {
        reportRefusedValue(context, Msg::LoadWrongFormat, valueStart, {describeValue(valueStart)});
        return ParseError;
    }
    if (context.options().listener) listenParam(context, intro, *param, valueStart, cursor.pos);
    if (!readLoadSyntaxEnd(context, cursor, valueStart, cursor.pos)) return ParseError;
    return loadNamedModule(context, fileName, valueStart);
}

}  // namespace vst
