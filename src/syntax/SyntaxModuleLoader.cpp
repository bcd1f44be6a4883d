#include "syntax/SyntaxModuleLoader.h"

#include <algorithm>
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

const char kUnexpectedSubchunks[] = " invalid syntax module: unexpected subchunks ";
const char kNoChunkName[] = " invalid syntax module: chunkname not specified";
const char kUnknownClass[] = " invalid syntax module: unknown class";
const char kEnumeratorWithoutEnum[] = " invalid syntax module: enumerator w/o enum ";
const char kMemberWithoutStruct[] = " invalid syntax module: member w/o structure";
const char kCantOpen[] = " cant open syntax file ";
// Damage to the module's bytes, and include chains that cannot end well.
const char kBadChunkSize[] = " invalid syntax module: bad chunk size";
const char kStringNotTerminated[] = " invalid syntax module: string not terminated";
const char kNumberCutOff[] = " invalid syntax module: number cut off";
const char kDataBehindCount[] = " invalid syntax module: data behind array count";
const char kNestingTooDeep[] = " invalid syntax module: nesting too deep";
const char kIncludeCycle[] = " invalid syntax module: include cycle";
const char kIncludesTooDeep[] = " invalid syntax module: includes nested too deep";
const char kTooManyIncludes[] = " invalid syntax module: too many includes";
const char kLoadedTooOften[] = " invalid syntax module: loaded too often";
const char kReportsSuppressed[] = " invalid syntax module: too many problems, further reports suppressed";

}  // namespace

void SyntaxModuleLoader::loadModule(const std::string& name, const ModuleLocation& where,
                                    const std::uint8_t* data, std::int32_t length) {
    if (!data || length < 0) return;
    Frame frame{name, where.path,
                where.identity.valid ? where.identity : platform::fileIdentity(where.path.c_str()),
                data};
    if (!withinLoadBudget(frame.identity, static_cast<std::uint32_t>(length))) {
        reportBudget(name.c_str());
        return;
    }
    walkFile(std::move(frame), length);
}

void SyntaxModuleLoader::walkFile(Frame frame, std::int32_t length) {
    const std::uint8_t* data = frame.data;
    frames_.push_back(std::move(frame));
    readChunks(data, length);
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

void SyntaxModuleLoader::onBadChunk(ChunkProblem problem, const std::uint8_t*) {
    report(problem == ChunkProblem::TooDeep ? kNestingTooDeep : kBadChunkSize);
}

bool SyntaxModuleLoader::takeString(Fields& fields, const char*& text) {
    const auto room = static_cast<std::size_t>(fields.end - fields.pos);
    if (room == 0 || !std::memchr(fields.pos, '\0', room)) {
        report(kStringNotTerminated);
        return false;
    }
    text = readString(fields.pos);
    return true;
}

bool SyntaxModuleLoader::takeU16(Fields& fields, std::uint16_t& value) {
    if (fields.end - fields.pos < 2) {
        report(kNumberCutOff);
        return false;
    }
    value = loadU16(fields.pos);
    fields.pos += 2;
    return true;
}

bool SyntaxModuleLoader::takeInt(Fields& fields, std::int32_t& value) {
    if (fields.end - fields.pos < 4) {
        report(kNumberCutOff);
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
        report(kUnexpectedSubchunks);
        return;
    }
    std::uint16_t id = 0;
    const char* name = nullptr;
    if (!takeU16(fields, id) || !takeString(fields, name)) return;

    auto* def = new ChunkDef(name, id);
    currentDef = def;
    context.dictionary->insert(def);
    walkRest(fields);
    currentDef = nullptr;
}

void SyntaxModuleLoader::onParam(Fields& fields) {
    if (!currentDef) {
        report(kNoChunkName);
        return;
    }
    const char* className = nullptr;
    const char* paramName = nullptr;
    if (!takeString(fields, className) || !takeString(fields, paramName)) return;
    ValueClass* valueClass = context.registry->findClass(className);
    if (!valueClass) {
        report(kUnknownClass);
        return;
    }
    currentDef->addParam(new ChunkParam(paramName, valueClass));
    walkRest(fields);
}

void SyntaxModuleLoader::onEnum(Fields& fields) {
    const char* name = nullptr;
    if (!takeString(fields, name)) return;

    auto* enumClass = new EnumClass(name, 4);
    currentEnum = enumClass;
    context.registry->addClass(enumClass);
    walkRest(fields);
    currentEnum = nullptr;
}

void SyntaxModuleLoader::onEnumItem(Fields& fields) {
    const char* name = nullptr;
    std::int32_t value = 0;
    if (!takeString(fields, name) || !takeInt(fields, value)) return;
    if (!currentEnum) {
        report(kEnumeratorWithoutEnum);
        return;
    }
    // An enumerator has no sub-chunk area: whatever follows its value is skipped.
    currentEnum->addEnumerator(name, value);
}

void SyntaxModuleLoader::onStruct(Fields& fields) {
    const char* name = nullptr;
    if (!takeString(fields, name)) return;

    auto* structClass = new StructClass(name);
    currentStruct = structClass;
    context.registry->addClass(structClass);
    walkRest(fields);
    currentStruct = nullptr;
}

void SyntaxModuleLoader::onMember(Fields& fields) {
    if (!currentStruct) {
        report(kMemberWithoutStruct);
        return;
    }
    const char* className = nullptr;
    const char* memberName = nullptr;
    if (!takeString(fields, className) || !takeString(fields, memberName)) return;
    ValueClass* valueClass = context.registry->findClass(className);
    if (!valueClass) {
        report(kUnknownClass);
        return;
    }
    currentStruct->addMember(new ChunkParam(memberName, valueClass));
    walkRest(fields);
}

void SyntaxModuleLoader::onInclude(Fields& fields) {
    const char* fileName = nullptr;
    if (!takeString(fields, fileName)) return;

    // Every attempt counts, whatever becomes of it.
    if (includeCount_ >= kMaxIncludes) {
        // Said once: every include after the limit would repeat it.
        if (!includeLimitReported_) reportFile(fileName, kTooManyIncludes);
        includeLimitReported_ = true;
        return;
    }
    ++includeCount_;

    const std::string namingDir = frames_.empty() ? std::string() : directoryOf(frames_.back().path);
    const ModuleLocation where = findModule(fileName, namingDir, searchDirs_);
    // The same file under another spelling is the same file.
    if (where.found()) {
        for (const Frame& frame : frames_) {
            if (frame.identity == where.identity) {
                reportFile(fileName, kIncludeCycle);
                return;
            }
        }
    }
    if (includeDepth_ >= kMaxIncludeDepth) {
        reportFile(fileName, kIncludesTooDeep);
        return;
    }

    {
        platform::FileBytes file;
        if (!where.found() ||
            platform::readWholeFile(where.path.c_str(), file) != platform::ReadStatus::Ok ||
            file.size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
            reportFile(fileName, kCantOpen);
            return;
        }
        if (!withinLoadBudget(where.identity, file.size)) {
            reportBudget(fileName);
            return;
        }
        // The name points into the including buffer, which outlives this walk.
        ++includeDepth_;
        walkFile(Frame{fileName, where.path, where.identity,
                       reinterpret_cast<const std::uint8_t*>(file.data.get())},
                 static_cast<std::int32_t>(file.size));
        --includeDepth_;
    }  // the included bytes are released before the rest is walked
    walkRest(fields);
}

void SyntaxModuleLoader::onArray(Fields& fields) {
    const char* name = nullptr;
    const char* elementName = nullptr;
    std::int32_t count = 0;
    if (!takeString(fields, name) || !takeString(fields, elementName) ||
        !takeInt(fields, count))
        return;
    // An array has no sub-chunk area; anything behind its count is damage
    // (chunks written there would otherwise be lost without a word).
    if (fields.pos < fields.end) {
        report(kDataBehindCount);
        return;
    }
    ValueClass* elementClass = context.registry->findClass(elementName);
    if (!elementClass) {
        report(kUnknownClass);
        return;
    }
    context.registry->addClass(new ArrayClass(name, elementClass, count));
}

void SyntaxModuleLoader::onAlias(Fields& fields) {
    const char* targetName = nullptr;
    const char* name = nullptr;
    if (!takeString(fields, targetName) || !takeString(fields, name)) return;
    ValueClass* target = context.registry->findClass(targetName);
    if (!target) {
        report(kUnknownClass);
        return;
    }
    context.registry->addClass(new AliasClass(name, target));
    walkRest(fields);
}

void SyntaxModuleLoader::reportBudget(const char* fileName) {
    // Said once: the budget is spent for every file after it.
    if (!budgetReported_) reportFile(fileName, kLoadedTooOften);
    budgetReported_ = true;
}

bool SyntaxModuleLoader::mayReport() {
    if (reportCount_ < kMaxReports) {
        ++reportCount_;
        return true;
    }
    if (!walksStopped()) {
        context.reportError(kReportsSuppressed);
        stopWalks();
    }
    return false;
}

void SyntaxModuleLoader::report(const char* message) {
    if (mayReport()) context.reportError(message);
}

void SyntaxModuleLoader::reportFile(const char* fileName, const char* message) {
    if (!mayReport()) return;
    const std::string text = std::string(fileName) + message;
    context.reportError(text.c_str());
}

}  // namespace vst
