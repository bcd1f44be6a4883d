#include "syntax/SyntaxModuleLoader.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "chunks/LittleEndian.h"
#include "classes/AliasClass.h"
#include "classes/ArrayClass.h"
#include "classes/ClassRegistry.h"
#include "classes/EnumClass.h"
#include "classes/StructClass.h"
#include "compiler/ChunkDef.h"
#include "compiler/ChunkDictionary.h"
#include "compiler/CompilerContext.h"
#include "text/MessageFormat.h"
#include "text/NearestName.h"
#include "text/SourceCursor.h"
#include "platform/WholeFile.h"
#include "syntax/ModuleSearch.h"

namespace vst {

namespace {

// The module chunk kinds, by id.
enum : std::uint16_t {
    kChunkSyntax = 0x3101,
    kParam = 0x3102,
    kEnum = 0x3103,
    kEnumItem = 0x3104,
    kStruct = 0x3105,
    kMember = 0x3106,
    kInclude = 0x3107,
    kArray = 0x3108,
    kAlias = 0x3109,
    kRoot = 0xFFFF
};

// Class names longer than this get no suggestions, and one compilation
// compares at most kMaxSuggestionComparisons known names for them: the
// suggestions cost a bounded amount however many classes and unknown names
// a module holds.
constexpr std::size_t kMaxSuggestedNameLength = 64;
constexpr std::uint32_t kMaxSuggestionComparisons = 200000;

std::string hexId(std::uint16_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(id));
    return text;
}

// The chunk's name for a diagnostic: a module chunk's own, else its id.
std::string kindName(const std::uint8_t* chunk) {
    static const char* const kNames[] = {"CHUNK_SYNTAX", "CPARAM",  "CENUM",
                                         "CENUMITEM",    "CSTRUCT", "CMEMBER",
                                         "CINCLUDE",     "CARRAY",  "CALIAS"};
    const std::uint16_t id = loadU16(chunk);
    if (id >= kChunkSyntax && id <= kAlias) return kNames[id - kChunkSyntax];
    return hexId(id);
}

std::string quoted(const std::string& name) { return "'" + name + "'"; }

// Bytes that begin, after an optional byte order mark and blanks, with the
// '<' of an element: a source text given where its compiled module belongs.
bool looksLikeText(const std::uint8_t* data, std::int32_t length) {
    const std::uint8_t* end = data + length;
    if (length >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) data += 3;
    while (data < end && isWhitespace(static_cast<char>(*data))) ++data;
    return data < end && *data == '<';
}

DiagnosticNote note(SourcePlace place, std::string message) {
    DiagnosticNote n;
    n.place = std::move(place);
    n.message = std::move(message);
    return n;
}

}  // namespace

SyntaxModuleLoader::SyntaxModuleLoader(CompilerContext& context)
    : context(context), searchDirs_(context.options.searchDirs) {}

void SyntaxModuleLoader::loadModule(const std::string& name, const ModuleLocation& where,
                                    const std::uint8_t* data, std::int32_t length) {
    if (!data || length < 0) return;
    Frame frame{name,
                where.path,
                where.identity.valid ? where.identity : platform::fileIdentity(where.path.c_str()),
                data,
                length,
                -1};
    if (!withinLoadBudget(frame.identity, static_cast<std::uint32_t>(length))) {
        reportBudget(name.c_str(), SourcePlace{where.path, 0, 0, -1});
        return;
    }
    walkFile(std::move(frame), length);
}

void SyntaxModuleLoader::readChunks(const std::uint8_t* data, std::int32_t length) {
    if (frames_.empty() && data && length >= 0) {
        walkFile(Frame{"", "", platform::FileIdentity{}, data, length, -1}, length);
        return;
    }
    ChunkReader::readChunks(data, length);
}

void SyntaxModuleLoader::noteLoaded(const std::string& path) {
    if (loadedNames_.insert(path).second) loadedFiles_.push_back(path);
}

void SyntaxModuleLoader::walkFile(Frame frame, std::int32_t length) {
    // A walk of bytes that came from no file (readChunks) names none.
    if (!frame.path.empty()) noteLoaded(frame.path);
    const std::uint8_t* data = frame.data;
    frames_.push_back(std::move(frame));
    ChunkReader::readChunks(data, length);
    frames_.pop_back();
}

bool SyntaxModuleLoader::withinLoadBudget(const platform::FileIdentity& identity,
                                          std::uint32_t length) {
    if (!identity.valid || filesRead_.insert({identity.device, identity.file}).second)
        distinctBytes_ += length;
    if (loadedBytes_ + length > kLoadBytesFactor * distinctBytes_ + kLoadAllowance)
        return false;
    loadedBytes_ += length;
    return true;
}

void SyntaxModuleLoader::onChunk(const std::uint8_t* chunk) {
    // Nothing can be defined without a dictionary and a registry.
    if (!context.dictionary || !context.registry) return;

    const auto id = loadU16(chunk);
    // The walk has checked that the size is at least 6 and that the whole
    // chunk lies inside its buffer.
    const std::uint32_t size = loadU32(chunk + 2);
    Fields fields{chunk, chunk + kHeaderSize, chunk + size};

    switch (id) {
    case kChunkSyntax: onChunkSyntax(fields); break;
    case kParam: onParam(fields); break;
    case kEnum: onEnum(fields); break;
    case kEnumItem: onEnumItem(fields); break;
    case kStruct: onStruct(fields); break;
    case kMember: onMember(fields); break;
    case kInclude: onInclude(fields); break;
    case kArray: onArray(fields); break;
    case kAlias: onAlias(fields); break;
    case kRoot: walkRest(fields); break;
    default: break;  // skipped with everything inside it
    }
}

void SyntaxModuleLoader::onBadChunk(ChunkProblem problem, const std::uint8_t* at,
                                    std::int32_t left) {
    if (problem == ChunkProblem::TooDeep) {
        report(LoaderMsg::NestingTooDeep, at, {std::to_string(kMaxWalkDepth)});
        return;
    }
    const std::uint32_t size = loadU32(at + 2);
    std::vector<DiagnosticNote> notes;
    const Frame& walked = frames_.back();
    const std::string& name = walked.name.empty() ? walked.path : walked.name;
    if (at == walked.data && !name.empty() && looksLikeText(at, left)) {
        const std::size_t dot = name.rfind('.');
        const std::string compiled =
            (dot != std::string::npos && name.find('/', dot) == std::string::npos ? name.substr(0, dot) : name) +
            ".cvsb";
        notes.push_back(note(SourcePlace{}, quoted(name) +
                                                " looks like Vestra text, not a compiled module: compile it "
                                                "first (vst_c c " +
                                                name + " " + compiled + ") and load the .cvsb file"));
    }
    std::string why;
    if (size < static_cast<std::uint32_t>(kHeaderSize)) {
        why = "less than its 6-byte header";
    } else {
        const bool toFileEnd = at + left == walked.data + walked.length;
        why = "more than the " + std::to_string(left) + " bytes left in " +
              (toFileEnd ? "the file" : "the chunk around it");
    }
    report(LoaderMsg::BadChunkSize, at, {hexId(loadU16(at)), std::to_string(size), why}, std::move(notes));
}

bool SyntaxModuleLoader::takeString(Fields& fields, const char*& text, const char* what) {
    const auto room = static_cast<std::size_t>(fields.end - fields.pos);
    if (room == 0 || !std::memchr(fields.pos, '\0', room)) {
        report(LoaderMsg::StringNotTerminated, fields.chunk, {what, kindName(fields.chunk)});
        return false;
    }
    text = readString(fields.pos);
    return true;
}

bool SyntaxModuleLoader::takeU16(Fields& fields, std::uint16_t& value, const char* what) {
    if (fields.end - fields.pos < 2) {
        report(LoaderMsg::NumberCutOff, fields.chunk, {what, kindName(fields.chunk)});
        return false;
    }
    value = loadU16(fields.pos);
    fields.pos += 2;
    return true;
}

bool SyntaxModuleLoader::takeInt(Fields& fields, std::int32_t& value, const char* what) {
    if (fields.end - fields.pos < 4) {
        report(LoaderMsg::NumberCutOff, fields.chunk, {what, kindName(fields.chunk)});
        return false;
    }
    // readInt leaves the position where it is; the field is stepped over here.
    value = readInt(fields.pos);
    fields.pos += 4;
    return true;
}

void SyntaxModuleLoader::walkRest(const Fields& fields) {
    if (fields.pos < fields.end)
        readChunks(fields.pos, static_cast<std::int32_t>(fields.end - fields.pos));
}

void SyntaxModuleLoader::onChunkSyntax(Fields& fields) {
    if (currentDef) {
        report(LoaderMsg::UnexpectedSubchunks, fields.chunk, {currentDef->name});
        return;
    }
    std::uint16_t id = 0;
    const char* name = nullptr;
    if (!takeU16(fields, id, "id") || !takeString(fields, name, "name")) return;

    auto* def = new ChunkDef(name, id);
    currentDef = def;
    context.dictionary->insert(def);
    walkRest(fields);
    currentDef = nullptr;
}

void SyntaxModuleLoader::onParam(Fields& fields) {
    if (!currentDef) {
        report(LoaderMsg::NoChunkName, fields.chunk, {});
        return;
    }
    const char* className = nullptr;
    const char* paramName = nullptr;
    if (!takeString(fields, className, "class name") ||
        !takeString(fields, paramName, "parameter name"))
        return;
    ValueClass* valueClass = context.registry->findClass(className);
    if (!valueClass) {
        reportUnknownClass(fields, className,
                           "the CPARAM " + quoted(paramName) + " of " + quoted(currentDef->name));
        return;
    }
    currentDef->addParam(new ChunkParam(paramName, valueClass));
    walkRest(fields);
}

void SyntaxModuleLoader::onEnum(Fields& fields) {
    const char* name = nullptr;
    if (!takeString(fields, name, "name")) return;

    auto* enumClass = new EnumClass(name, 4);
    currentEnum = enumClass;
    context.registry->addClass(enumClass);
    walkRest(fields);
    currentEnum = nullptr;
}

void SyntaxModuleLoader::onEnumItem(Fields& fields) {
    const char* name = nullptr;
    std::int32_t value = 0;
    if (!takeString(fields, name, "name") || !takeInt(fields, value, "value")) return;
    if (!currentEnum) {
        report(LoaderMsg::EnumeratorWithoutEnum, fields.chunk, {name});
        return;
    }
    // An enumerator has no sub-chunk area: whatever follows its value is skipped.
    currentEnum->addEnumerator(name, value);
}

void SyntaxModuleLoader::onStruct(Fields& fields) {
    const char* name = nullptr;
    if (!takeString(fields, name, "name")) return;

    auto* structClass = new StructClass(name);
    currentStruct = structClass;
    context.registry->addClass(structClass);
    walkRest(fields);
    currentStruct = nullptr;
}

void SyntaxModuleLoader::onMember(Fields& fields) {
    if (!currentStruct) {
        report(LoaderMsg::MemberWithoutStruct, fields.chunk, {});
        return;
    }
    const char* className = nullptr;
    const char* memberName = nullptr;
    if (!takeString(fields, className, "class name") ||
        !takeString(fields, memberName, "member name"))
        return;
    ValueClass* valueClass = context.registry->findClass(className);
    if (!valueClass) {
        reportUnknownClass(fields, className,
                           "the CMEMBER " + quoted(memberName) + " of " +
                               quoted(currentStruct->name()));
        return;
    }
    currentStruct->addMember(new ChunkParam(memberName, valueClass));
    walkRest(fields);
}

void SyntaxModuleLoader::onInclude(Fields& fields) {
    const char* fileName = nullptr;
    if (!takeString(fields, fileName, "file name")) return;
    const std::uint8_t* at = fields.chunk;

    // Every attempt counts, whatever becomes of it.
    if (includeCount_ >= kMaxIncludes) {
        // Said once: every include after the limit would repeat it.
        if (!includeLimitReported_)
            report(LoaderMsg::TooManyIncludes, at, {fileName, std::to_string(kMaxIncludes)}, {},
                   fileName);
        includeLimitReported_ = true;
        return;
    }
    ++includeCount_;

    // Taken now: walking the included file adds to frames_.
    const std::uint8_t* includerData = frames_.back().data;
    const ModuleLocation where =
        findModule(fileName, directoryOf(frames_.back().path), searchDirs_);
    // The same file under another spelling is the same file.
    if (where.found()) {
        for (const Frame& frame : frames_) {
            if (frame.identity == where.identity) {
                report(LoaderMsg::IncludeCycle, at,
                       {fileName, frame.shownPath()}, {}, fileName);
                return;
            }
        }
    }
    if (includeDepth_ >= kMaxIncludeDepth) {
        report(LoaderMsg::IncludesTooDeep, at,
               {fileName, std::to_string(includeDepth_ + 1), std::to_string(kMaxIncludeDepth)},
               {}, fileName);
        return;
    }
    if (!where.found()) {
        report(LoaderMsg::CantOpen, at, {fileName}, {note(SourcePlace{}, where.lookedFor())},
               fileName);
        return;
    }

    {
        platform::FileBytes file;
        if (platform::readWholeFile(where.path.c_str(), file) != platform::ReadStatus::Ok ||
            file.size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
            report(LoaderMsg::CantRead, at, {fileName, where.path}, {}, fileName);
            return;
        }
        if (!withinLoadBudget(where.identity, file.size)) {
            reportBudget(fileName, placeOf(at));
            return;
        }
        const std::int64_t includedAt = at - includerData;
        // The name points into the including buffer, which outlives this walk.
        ++includeDepth_;
        walkFile(Frame{fileName, where.path, where.identity,
                       reinterpret_cast<const std::uint8_t*>(file.data.get()),
                       static_cast<std::int32_t>(file.size), includedAt},
                 static_cast<std::int32_t>(file.size));
        --includeDepth_;
    }  // the included bytes are released before the rest is walked
    walkRest(fields);
}

void SyntaxModuleLoader::onArray(Fields& fields) {
    const char* name = nullptr;
    const char* elementName = nullptr;
    std::int32_t count = 0;
    if (!takeString(fields, name, "name") || !takeString(fields, elementName, "element class name") ||
        !takeInt(fields, count, "count"))
        return;
    // An array has no sub-chunk area; anything behind its count is damage
    // (chunks written there would otherwise be lost without a word).
    if (fields.pos < fields.end) {
        report(LoaderMsg::DataBehindCount, fields.chunk,
               {std::to_string(fields.end - fields.pos), name});
        return;
    }
    ValueClass* elementClass = context.registry->findClass(elementName);
    if (!elementClass) {
        reportUnknownClass(fields, elementName, "the CARRAY " + quoted(name));
        return;
    }
    context.registry->addClass(new ArrayClass(name, elementClass, count));
}

void SyntaxModuleLoader::onAlias(Fields& fields) {
    const char* targetName = nullptr;
    const char* name = nullptr;
    if (!takeString(fields, targetName, "class name") || !takeString(fields, name, "new name"))
        return;
    ValueClass* target = context.registry->findClass(targetName);
    if (!target) {
        reportUnknownClass(fields, targetName, "the CALIAS " + quoted(name));
        return;
    }
    context.registry->addClass(new AliasClass(name, target));
    walkRest(fields);
}

SourcePlace SyntaxModuleLoader::placeOf(const std::uint8_t* at) const {
    SourcePlace place;
    if (frames_.empty()) return place;
    const Frame& frame = frames_.back();
    place.file = frame.shownPath();
    place.offset = at - frame.data;
    return place;
}

bool SyntaxModuleLoader::mayReport() {
    if (reportCount_ < kMaxReports) {
        ++reportCount_;
        return true;
    }
    if (!walksStopped()) {
        const LoaderMessageText& text = loaderMessage(LoaderMsg::ReportsSuppressed);
        Diagnostic diagnostic;
        diagnostic.message = formatMessage(text.human, {std::to_string(kMaxReports)});
        emit(text.line, std::move(diagnostic));
        stopWalks();
    }
    return false;
}

void SyntaxModuleLoader::report(LoaderMsg msg, const std::uint8_t* at,
                                std::initializer_list<std::string_view> args,
                                std::vector<DiagnosticNote> notes, const char* fileName) {
    reportAt(msg, placeOf(at), args, std::move(notes), fileName);
}

void SyntaxModuleLoader::reportAt(LoaderMsg msg, SourcePlace place,
                                  std::initializer_list<std::string_view> args,
                                  std::vector<DiagnosticNote> notes, const char* fileName) {
    if (!mayReport()) return;
    const LoaderMessageText& text = loaderMessage(msg);

    Diagnostic diagnostic;
    diagnostic.place = std::move(place);
    diagnostic.message = formatMessage(text.human, args);
    diagnostic.notes = std::move(notes);
    // Where each file being walked was included, innermost first.
    for (std::size_t i = frames_.size(); i-- > 1;) {
        const Frame& outer = frames_[i - 1];
        diagnostic.notes.push_back(
            note(SourcePlace{outer.shownPath(), 0, 0, frames_[i].includedAt},
                 quoted(frames_[i].name) + " is included here"));
    }
    emit(text.namesFile && fileName ? fileName + std::string(text.line) : std::string(text.line),
         std::move(diagnostic));
}

void SyntaxModuleLoader::reportUnknownClass(const Fields& fields, const char* className,
                                            std::string where) {
    std::vector<DiagnosticNote> notes;
    const std::string_view written(className);
    if (written.size() <= kMaxSuggestedNameLength &&
        suggestionComparisons_ < kMaxSuggestionComparisons) {
        NearestNames nearest(written);
        for (const ListNode* node = context.registry->head;
             node && suggestionComparisons_ < kMaxSuggestionComparisons; node = node->next) {
            ++suggestionComparisons_;
            nearest.consider(static_cast<const ValueClass*>(node)->name());
        }
        if (!nearest.names().empty())
            notes.push_back(note(SourcePlace{}, nearest.question()));
    }
    report(LoaderMsg::UnknownClass, fields.chunk, {className, where}, std::move(notes));
}

void SyntaxModuleLoader::reportBudget(const char* fileName, SourcePlace place) {
    // Said once: the budget is spent for every file after it.
    if (!budgetReported_)
        reportAt(LoaderMsg::LoadedTooOften, std::move(place),
                 {fileName, std::to_string(kLoadBytesFactor)}, {}, fileName);
    budgetReported_ = true;
}

void SyntaxModuleLoader::emit(const std::string& line, Diagnostic diagnostic) {
    // The directive that loads the module ends just before the cursor.
    if (context.textStart && context.cursor.pos > context.textStart)
        context.addNote(diagnostic, context.cursor.pos - 1, "in the module loaded here");
    context.reportError(line.c_str(), std::move(diagnostic));
}

}  // namespace vst
