// The module loader: walks a module's chunks and adds what they define to
// a vocabulary, reading included modules as it goes.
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
#include "text/MessageFormat.h"
#include "text/NearestName.h"
#include "text/SourceCursor.h"
#include "platform/WholeFile.h"
#include "syntax/ModuleSearch.h"
#include "vocabulary/ChunkDef.h"
#include "vocabulary/ModuleChunks.h"
#include "vocabulary/VocabularyLayer.h"

namespace vst {

namespace {

// Class names longer than this get no suggestions, and one compilation
// compares at most kMaxSuggestionComparisons known names for them: the
// suggestions cost a bounded amount however many classes and unknown names
// a module holds.
constexpr std::size_t kMaxSuggestedNameLength = 64;
constexpr std::uint32_t kMaxSuggestionComparisons = 200000;

// Four digits at least, so 42 gives "0x002A"; with the NUL that is 7 characters, which fit the
// buffer for every 16-bit id.
std::string hexId(std::uint16_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(id));
    return text;
}

// The chunk's name for a diagnostic: a module chunk's own, else its id.
std::string kindName(const std::uint8_t* chunk) {
    const std::uint16_t id = loadU16(chunk);
    if (const char* name = moduleChunkName(id)) return name;
    return hexId(id);
}

std::string quoted(const std::string& name) { return "'" + name + "'"; }

// Bytes that begin, after an optional byte order mark and blanks, with the
// '<' of an element: a source text given where its compiled module belongs.
bool looksLikeText(const std::uint8_t* data, std::int32_t length) {
    // The end is fixed before the byte order mark is skipped, since data moves and length does
    // not.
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

SyntaxModuleLoader::SyntaxModuleLoader(VocabularyLayer& vocabulary, std::vector<std::string> searchDirs)
    : vocabulary_(vocabulary), searchDirs_(std::move(searchDirs)) {}

// Runs one load with its own reporter and failure flag. The outer values are put back afterwards,
// so a load started while another is running returns only its own success, while its failure still
// marks the outer one. The walk finds reporter_ already set, which emit needs.
template <class Walk>
bool SyntaxModuleLoader::runLoad(LoadReporter& reporter, Walk&& walk) {
    LoadReporter* outer = reporter_;
    const bool outerFailed = failed_;
    reporter_ = &reporter;
    failed_ = false;
    // The vocabulary may have changed between loads.
    lastClass_ = nullptr;
    walk();
    const bool ok = !failed_;
    reporter_ = outer;
    // Failure adds up here: if the outer load had failed and this one succeeds, ok is true but
    // failed_ is true again.
    failed_ = outerFailed || failed_;
    return ok;
}

// Loads a module whose bytes the caller has read. The return value is false as soon as anything in
// it, or in a module it includes, was reported or refused; definitions added before the problem
// stay in the vocabulary.
bool SyntaxModuleLoader::loadModule(const std::string& name, const ModuleLocation& where,
                                    const std::uint8_t* data, std::int32_t length, LoadReporter& reporter) {
    if (!data || length < 0) return true;  // nothing to walk, nothing wrong
    return runLoad(reporter, [&] {
        // The outermost frame has includedAt -1, as no chunk included it. The identity is asked
        // for again by path when the caller's location has none, because the cycle check compares
        // identities and not spellings.
        Frame frame{name,
                    where.path,
                    where.identity.valid ? where.identity : platform::fileIdentity(where.path.c_str()),
                    data,
                    length,
                    -1};
        // Charged before the walk; a refused module adds nothing to the vocabulary.
        if (!withinLoadBudget(frame.identity, static_cast<std::uint32_t>(length))) {
            reportBudget(name.c_str(), SourcePlace{where.path, 0, 0, -1});
            return;
        }
        walkFile(std::move(frame), length);
    });
}

// Loads bytes that belong to no file: the frame has an empty path and no identity, so nothing is
// listed as loaded and the bytes are not charged to the load budget. Files they include are
// charged as usual.
bool SyntaxModuleLoader::loadBytes(const std::uint8_t* data, std::int32_t length, LoadReporter& reporter,
                                   const std::string& name) {
    if (!data || length < 0) return true;
    return runLoad(reporter, [&] { walkFile(Frame{name, "", platform::FileIdentity{}, data, length, -1}, length); });
}

// The set answers whether the path is new, and the list keeps the order of first loading: a, b, a
// is listed as a, b.
void SyntaxModuleLoader::noteLoaded(const std::string& path) {
    if (tally_.loadedNames.insert(path).second) tally_.loadedFiles.push_back(path);
}

// Takes over the counts, limits already reached and lists of files of an earlier loader, so that
// the limits hold across both. This loader's own tally is replaced, not added to.
void SyntaxModuleLoader::continueFrom(const SyntaxModuleLoader& earlier) { tally_ = earlier.tally_; }

// The frame is on the stack exactly as long as its bytes are walked. Placing a report, resolving
// an include and detecting a cycle all rely on the last frame being the file whose chunks are
// being handled.
void SyntaxModuleLoader::walkFile(Frame frame, std::int32_t length) {
    // A walk of bytes that came from no file (readChunks) names none.
    if (!frame.path.empty()) noteLoaded(frame.path);
    // Read before the frame is moved onto the stack.
    const std::uint8_t* data = frame.data;
    frames_.push_back(std::move(frame));
    // Named with its class, so the base walk runs directly and no override is entered.
    ChunkReader::readChunks(data, length);
    frames_.pop_back();
}

// Limits the bytes walked in relation to the bytes that are different. A file of 100 bytes
// included three times adds 100 to distinctBytes but 300 to loadedBytes, so repeated includes use
// up the budget while many different files enlarge it.
bool SyntaxModuleLoader::withinLoadBudget(const platform::FileIdentity& identity,
                                          std::uint32_t length) {
    // Bytes without an identity cannot be recognised again and count as distinct each time.
    if (!identity.valid || tally_.filesRead.insert({identity.device, identity.file}).second)
        tally_.distinctBytes += length;
    // Tested before the length is added, so a refused load leaves loadedBytes as it was.
    if (tally_.loadedBytes + length > kLoadBytesFactor * tally_.distinctBytes + kLoadAllowance)
        return false;
    tally_.loadedBytes += length;
    return true;
}

void SyntaxModuleLoader::onChunk(const std::uint8_t* chunk) {
    const auto id = loadU16(chunk);
    // The walk has checked that the size is at least 6 and that the whole
    // chunk lies inside its buffer.
    const std::uint32_t size = loadU32(chunk + 2);
    // The payload still to be read runs from pos to end: each take moves pos on, and walkRest
    // treats what is left as sub-chunks. A chunk of size 6 starts with pos equal to end, so its
    // first take fails.
    Fields fields{chunk, chunk + kHeaderSize, chunk + size};

    switch (id) {
    case kModuleChunkSyntax: onChunkSyntax(fields); break;
    case kModuleParam: onParam(fields); break;
    case kModuleEnum: onEnum(fields); break;
    case kModuleEnumItem: onEnumItem(fields); break;
    case kModuleStruct: onStruct(fields); break;
    case kModuleMember: onMember(fields); break;
    case kModuleInclude: onInclude(fields); break;
    case kModuleArray: onArray(fields); break;
    case kModuleAlias: onAlias(fields); break;
    // A root has no fields of its own; its whole payload is a sequence of chunks.
    case kModuleRoot: walkRest(fields); break;
    default: break;  // skipped with everything inside it
    }
}

// Reports why a sequence of chunks could not be walked on. Only that sequence ends: the walk
// around it continues with its next chunk, whose place is known from the enclosing size.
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
    // Only the first header of a file is checked for text. In "<!loadsyntax" the bytes "load"
    // stand where the size belongs and read as 1684107116, so a source file normally fails right
    // here.
    if (at == walked.data && !name.empty() && looksLikeText(at, left)) {
        // Only a dot in the last path component starts an extension: "src/a.vst" becomes "src/a"
        // with the chunk file extension, while "a.b/c" has its last dot in a folder name and is
        // kept whole.
        const std::size_t dot = name.rfind('.');
        const std::string compiled =
            (dot != std::string::npos && name.find('/', dot) == std::string::npos ? name.substr(0, dot) : name) +
            kChunkFileExtension;
        notes.push_back(note(SourcePlace{}, quoted(name) +
                                                " looks like Vestra text, not a compiled module: compile it "
                                                "first (vst_c c " +
                                                name + " " + compiled + ") and load the .cvsb file"));
    }
    std::string why;
    // Both kinds of bad size come here: a size of 5 is less than the header, a size of 20 with 12
    // bytes left is more than the rest.
    if (size < static_cast<std::uint32_t>(kHeaderSize)) {
        why = "less than its 6-byte header";
    } else {
        // at + left is the end of the sequence being walked, which is the file's end at the
        // outermost level and the enclosing chunk's end inside a payload.
        const bool toFileEnd = at + left == walked.data + walked.length;
        why = "more than the " + std::to_string(left) + " bytes left in " +
              (toFileEnd ? "the file" : "the chunk around it");
    }
    report(LoaderMsg::BadChunkSize, at, {hexId(loadU16(at)), std::to_string(size), why}, std::move(notes));
}

// Takes the next string of the payload. The NUL is searched for only up to the chunk's end, so a
// missing one cannot run into the next chunk. The text points into the module's bytes and is not
// copied. On failure the problem is already reported and pos has not moved, so callers simply
// return.
bool SyntaxModuleLoader::takeString(Fields& fields, const char*& text, const char* what) {
    const auto room = static_cast<std::size_t>(fields.end - fields.pos);
    const void* nul = room == 0 ? nullptr : std::memchr(fields.pos, '\0', room);
    if (!nul) {
        report(LoaderMsg::StringNotTerminated, fields.chunk, {what, kindName(fields.chunk)});
        return false;
    }
    text = reinterpret_cast<const char*>(fields.pos);
    // From "ab", NUL, "cd" the first call gives "ab" and leaves pos at the c; a second call finds
    // no NUL and fails.
    fields.pos = static_cast<const std::uint8_t*>(nul) + 1;
    return true;
}

// Keeps to the contract of takeString: false means reported, with pos and value untouched.
bool SyntaxModuleLoader::takeU16(Fields& fields, std::uint16_t& value, const char* what) {
    if (fields.end - fields.pos < 2) {
        report(LoaderMsg::NumberCutOff, fields.chunk, {what, kindName(fields.chunk)});
        return false;
    }
    value = loadU16(fields.pos);
    fields.pos += 2;
    return true;
}

// Checks that 4 bytes are left, which readInt expects its caller to have done.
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

// Walks the sub-chunks behind the fields already taken. This comes back to onChunk one level
// deeper, and the handlers below find their parent in currentDef_, currentEnum_ or currentStruct_.
void SyntaxModuleLoader::walkRest(const Fields& fields) {
    if (fields.pos < fields.end)
        readChunks(fields.pos, static_cast<std::int32_t>(fields.end - fields.pos));
}

// Opens a definition for the CPARAM chunks inside it. currentDef_ stays set during the walk of the
// payload, also through a CINCLUDE there, so parameters in the included module belong to this
// definition too.
void SyntaxModuleLoader::onChunkSyntax(Fields& fields) {
    // A definition inside another is skipped with its contents; the outer one stays open for the
    // chunks that follow.
    if (currentDef_) {
        report(LoaderMsg::UnexpectedSubchunks, fields.chunk, {currentDef_->name});
        return;
    }
    std::uint16_t id = 0;
    const char* name = nullptr;
    if (!takeU16(fields, id, "id") || !takeString(fields, name, "name")) return;

    auto* def = new ChunkDef(name, id);
    currentDef_ = def;
    // Added before its parameters are walked, so the definition stays in the vocabulary even when
    // one of them is damaged.
    vocabulary_.addDefinition(def);
    ++tally_.created;
    if (observer_) observer_->definitionAdded(fields.chunk, *def);
    walkRest(fields);
    // Without this a CPARAM behind the definition would be added to it instead of being reported.
    currentDef_ = nullptr;
}

// The class is looked up while the chunk is handled, so it must have been defined earlier, in this
// module, in one included before, or in the vocabulary already. A parameter of unknown class is
// left out and the others are kept.
void SyntaxModuleLoader::onParam(Fields& fields) {
    if (!currentDef_) {
        report(LoaderMsg::NoChunkName, fields.chunk, {});
        return;
    }
    const char* className = nullptr;
    const char* paramName = nullptr;
    if (!takeString(fields, className, "class name") ||
        !takeString(fields, paramName, "parameter name"))
        return;
    ValueClass* valueClass = classNamed(className);
    if (!valueClass) {
        reportUnknownClass(fields, className,
                           "the CPARAM " + quoted(paramName) + " of " + quoted(currentDef_->name));
        return;
    }
    // With buildParameters_ off the parameter is still checked and shown to the observer, but the
    // definition does not receive it.
    if (buildParameters_) currentDef_->addParam(new ChunkParam(paramName, valueClass));
    if (observer_) observer_->paramAdded(fields.chunk, *currentDef_, paramName);
    walkRest(fields);
}

// Works like onChunkSyntax: the class is registered and announced while still empty, then the
// CENUMITEM chunks of the payload fill it through currentEnum_.
void SyntaxModuleLoader::onEnum(Fields& fields) {
    const char* name = nullptr;
    if (!takeString(fields, name, "name")) return;

    auto* enumClass = new EnumClass(name, 4);
    currentEnum_ = enumClass;
    addClass(fields, enumClass);
    walkRest(fields);
    currentEnum_ = nullptr;
}

void SyntaxModuleLoader::onEnumItem(Fields& fields) {
    const char* name = nullptr;
    std::int32_t value = 0;
    // The fields are taken before the check for an open enumeration, because that report names the
    // enumerator.
    if (!takeString(fields, name, "name") || !takeInt(fields, value, "value")) return;
    if (!currentEnum_) {
        report(LoaderMsg::EnumeratorWithoutEnum, fields.chunk, {name});
        return;
    }
    // An enumerator has no sub-chunk area: whatever follows its value is skipped.
    currentEnum_->addEnumerator(name, value);
    if (observer_) observer_->enumeratorAdded(fields.chunk, *currentEnum_, name, value);
}

// Registers the structure first and fills it from the CMEMBER chunks of its payload, each of which
// finds it in currentStruct_.
void SyntaxModuleLoader::onStruct(Fields& fields) {
    const char* name = nullptr;
    if (!takeString(fields, name, "name")) return;

    auto* structClass = new StructClass(name);
    currentStruct_ = structClass;
    addClass(fields, structClass);
    walkRest(fields);
    // Closed again, so that a CMEMBER outside the structure is reported.
    currentStruct_ = nullptr;
}

// The counterpart of onParam for structures. Members are added whatever buildParameters_ says.
void SyntaxModuleLoader::onMember(Fields& fields) {
    if (!currentStruct_) {
        report(LoaderMsg::MemberWithoutStruct, fields.chunk, {});
        return;
    }
    const char* className = nullptr;
    const char* memberName = nullptr;
    if (!takeString(fields, className, "class name") ||
        !takeString(fields, memberName, "member name"))
        return;
    ValueClass* valueClass = classNamed(className);
    if (!valueClass) {
        reportUnknownClass(fields, className,
                           "the CMEMBER " + quoted(memberName) + " of " +
                               quoted(currentStruct_->name()));
        return;
    }
    currentStruct_->addMember(new ChunkParam(memberName, valueClass));
    if (observer_) observer_->memberAdded(fields.chunk, *currentStruct_, memberName);
    walkRest(fields);
}

// include -> CINCLUDE file
void SyntaxModuleLoader::onInclude(Fields& fields) {
    const char* fileName = nullptr;
    if (!takeString(fields, fileName, "file name")) return;
    // Kept as the place of every report below: the reader should see the CINCLUDE, not the file it
    // names.
    const std::uint8_t* at = fields.chunk;
    // Every attempt counts, whatever becomes of it.
    if (!countInclude(fileName, at)) return;

    std::string provided;
    if (provider_ && provider_(fileName, provided)) {
        if (!walkProvidedModule(fileName, at, provided)) return;
    } else {
        // The innermost frame is the including module, so a name in inc/a.cvsb is also tried in
        // inc. A frame without a path gives an empty folder.
        const ModuleLocation where =
            findModule(fileName, directoryOf(frames_.back().path), searchDirs_, searchCurrentDirectory_);
        // Checked before the file is opened. Either step has reported its own failure, and then
        // the sub-chunks of the CINCLUDE are not walked.
        if (!includeAllowed(fileName, at, where) || !walkIncludedFile(fileName, at, where)) return;
    }
    walkRest(fields);
}

// Bounds the number of includes over the whole tally, which nesting depth alone would not do: a
// few modules that each include the next one twice double the walks at every level.
bool SyntaxModuleLoader::countInclude(const char* fileName, const std::uint8_t* at) {
    if (tally_.includeCount < kMaxIncludes) {
        ++tally_.includeCount;
        return true;
    }
    // Said once: every include after the limit would repeat it.
    if (!tally_.includeLimitReported)
        report(LoaderMsg::TooManyIncludes, at, {fileName, std::to_string(kMaxIncludes)}, {}, fileName);
    tally_.includeLimitReported = true;
    // Set here as well, since an include refused after the first report passes through no report
    // that would mark the load as failed.
    failed_ = true;
    return false;
}

// Decides whether the file found may be walked, and reports the reason if not. A cycle is looked
// for before the depth, so a module that includes itself is called a cycle and not a nesting that
// is too deep.
bool SyntaxModuleLoader::includeAllowed(const char* fileName, const std::uint8_t* at,
                                        const ModuleLocation& where) {
    // The same file under another spelling is the same file.
    if (where.found()) {
        // All open files are compared, so a including b including a is caught at the second a. A
        // file whose walk has ended is no longer on the stack and may be included again.
        for (const Frame& frame : frames_) {
            if (frame.identity == where.identity) {
                report(LoaderMsg::IncludeCycle, at, {fileName, frame.shownPath()}, {}, fileName);
                return false;
            }
        }
    }
    // includeDepth_ counts the includes now running; the one asked for would be one deeper, hence
    // the + 1 in the report.
    if (includeDepth_ >= kMaxIncludeDepth) {
        report(LoaderMsg::IncludesTooDeep, at,
               {fileName, std::to_string(includeDepth_ + 1), std::to_string(kMaxIncludeDepth)}, {}, fileName);
        return false;
    }
    if (!where.found()) {
        // Each path tried is recorded, not just the name as written.
        tally_.missingFiles.insert(tally_.missingFiles.end(), where.tried.begin(), where.tried.end());
        report(LoaderMsg::CantOpen, at, {fileName}, {note(SourcePlace{}, where.lookedFor())}, fileName);
        return false;
    }
    return true;
}

bool SyntaxModuleLoader::walkIncludedFile(const char* fileName, const std::uint8_t* at,
                                          const ModuleLocation& where) {
    // Taken now: walking the included file adds to frames_.
    const std::uint8_t* includerData = frames_.back().data;
    // Owns the bytes until this method returns. The frame and all chunk pointers refer to them, so
    // the walk must end before that.
    platform::FileBytes file;
    // The walk measures lengths in signed 32 bits, so a larger file is treated as unreadable.
    if (platform::readWholeFile(where.path.c_str(), file) != platform::ReadStatus::Ok ||
        file.size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        report(LoaderMsg::CantRead, at, {fileName, where.path}, {}, fileName);
        return false;
    }
    if (!withinLoadBudget(where.identity, file.size)) {
        reportBudget(fileName, placeOf(at));
        return false;
    }
    // The name points into the including buffer, which outlives this walk;
    // the included bytes are released before the rest of it is walked.
    ++includeDepth_;
    // The last field is the offset of the CINCLUDE in the including file, from which reportAt
    // builds its "is included here" notes.
    walkFile(Frame{fileName, where.path, where.identity, reinterpret_cast<const std::uint8_t*>(file.data.get()),
                   static_cast<std::int32_t>(file.size), at - includerData},
             static_cast<std::int32_t>(file.size));
    --includeDepth_;
    return true;
}

bool SyntaxModuleLoader::walkProvidedModule(const char* fileName, const std::uint8_t* at,
                                            const std::string& bytes) {
    // Bytes of no file have no identity: a cycle among them ends at the
    // include depth.
    if (includeDepth_ >= kMaxIncludeDepth) {
        report(LoaderMsg::IncludesTooDeep, at,
               {fileName, std::to_string(includeDepth_ + 1), std::to_string(kMaxIncludeDepth)}, {}, fileName);
        return false;
    }
    // The size is tested first, so that the casts to 32 bits cannot lose anything. Without an
    // identity the bytes count as distinct every time.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ||
        !withinLoadBudget(platform::FileIdentity{}, static_cast<std::uint32_t>(bytes.size()))) {
        reportBudget(fileName, placeOf(at));
        return false;
    }
    const std::uint8_t* includerData = frames_.back().data;
    ++includeDepth_;
    // The empty path keeps the module out of the list of loaded files; reports inside it still get
    // their "is included here" notes from the name and offset.
    walkFile(Frame{fileName, "", platform::FileIdentity{}, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                   static_cast<std::int32_t>(bytes.size()), at - includerData},
             static_cast<std::int32_t>(bytes.size()));
    --includeDepth_;
    return true;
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
    // Looked up before the new class is added, so an array named like its element class refers to
    // the earlier one.
    ValueClass* elementClass = classNamed(elementName);
    if (!elementClass) {
        reportUnknownClass(fields, elementName, "the CARRAY " + quoted(name));
        return;
    }
    addClass(fields, new ArrayClass(name, elementClass, count));
}

// The existing class comes first in the chunk and the new name second, the reverse of the order in
// a CARRAY.
void SyntaxModuleLoader::onAlias(Fields& fields) {
    const char* targetName = nullptr;
    const char* name = nullptr;
    if (!takeString(fields, targetName, "class name") || !takeString(fields, name, "new name"))
        return;
    ValueClass* target = classNamed(targetName);
    if (!target) {
        reportUnknownClass(fields, targetName, "the CALIAS " + quoted(name));
        return;
    }
    addClass(fields, new AliasClass(name, target));
    walkRest(fields);
}

// Remembers the last class found, as neighbouring parameters often share one: of three in a row
// with the same class, only the first searches the vocabulary. A failed search clears lastClass_,
// so the name left from before is not matched.
ValueClass* SyntaxModuleLoader::classNamed(const char* name) {
    if (lastClass_ && lastClassName_ == name) return lastClass_;
    ValueClass* found = vocabulary_.findClass(name);
    lastClass_ = found;
    if (found) lastClassName_ = name;
    return found;
}

// Every new class goes through here, so that the remembered class is dropped each time. The
// observer is told after the class is in the vocabulary, but before any sub-chunks are walked.
void SyntaxModuleLoader::addClass(const Fields& fields, ValueClass* added) {
    lastClass_ = nullptr;  // it may shadow the one found last
    vocabulary_.addClass(added);
    ++tally_.created;
    if (observer_) observer_->classAdded(fields.chunk, *added);
}

// The pointer must lie in the buffer of the innermost frame. Nested payloads are parts of that
// same buffer, so the difference is the offset in the file at any chunk depth. With no walk
// running the place is empty.
SourcePlace SyntaxModuleLoader::placeOf(const std::uint8_t* at) const {
    SourcePlace place;
    if (frames_.empty()) return place;
    const Frame& frame = frames_.back();
    place.file = frame.shownPath();
    place.offset = at - frame.data;
    return place;
}

// Lets kMaxReports reports through. The next one is replaced by a single closing message and stops
// the walks; those after it are dropped silently.
bool SyntaxModuleLoader::mayReport() {
    if (tally_.reportCount < kMaxReports) {
        ++tally_.reportCount;
        return true;
    }
    if (!walksStopped()) {
        const LoaderMessageText& text = loaderMessage(LoaderMsg::ReportsSuppressed);
        Diagnostic diagnostic;
        diagnostic.message = formatMessage(text.human, {std::to_string(kMaxReports)});
        diagnostic.code = text.code;
        emit(text.line, std::move(diagnostic));
        // Also makes walksStopped() true, which keeps the closing message from being repeated.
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
    // Set before the limit is asked about, so a suppressed problem still fails the load.
    failed_ = true;
    if (!mayReport()) return;
    const LoaderMessageText& text = loaderMessage(msg);

    Diagnostic diagnostic;
    diagnostic.place = std::move(place);
    diagnostic.message = formatMessage(text.human, args);
    diagnostic.code = text.code;
    diagnostic.notes = std::move(notes);
    // Where each file being walked was included, innermost first.
    for (std::size_t i = frames_.size(); i-- > 1;) {
        // With the files a, b and c open, c innermost, the notes say where b includes c, then
        // where a includes b. The outermost file has no includer and gets none.
        const Frame& outer = frames_[i - 1];
        diagnostic.notes.push_back(
            note(SourcePlace{outer.shownPath(), 0, 0, frames_[i].includedAt},
                 quoted(frames_[i].name) + " is included here"));
    }
    // For the messages about a file the name goes in front: "x.cvsb" gives "x.cvsb cant open
    // syntax file ".
    emit(text.namesFile && fileName ? fileName + std::string(text.line) : std::string(text.line),
         std::move(diagnostic));
}

void SyntaxModuleLoader::reportUnknownClass(const Fields& fields, const char* className,
                                            std::string where) {
    std::vector<DiagnosticNote> notes;
    const std::string_view written(className);
    // The comparisons are counted over all reports: if 150000 have been made, this report has
    // 50000 left. The problem itself is reported with or without a suggestion.
    if (written.size() <= kMaxSuggestedNameLength &&
        tally_.suggestionComparisons < kMaxSuggestionComparisons) {
        NearestNames nearest(written);
        vocabulary_.forEachClass([&](const ValueClass* cls) {
            if (tally_.suggestionComparisons >= kMaxSuggestionComparisons) return false;
            ++tally_.suggestionComparisons;
            nearest.consider(cls->name());
            return true;
        });
        if (!nearest.names().empty())
            notes.push_back(note(SourcePlace{}, nearest.question()));
    }
    report(LoaderMsg::UnknownClass, fields.chunk, {className, where}, std::move(notes));
}

// Takes a place rather than a chunk pointer, since loadModule can run out of budget before any
// frame exists.
void SyntaxModuleLoader::reportBudget(const char* fileName, SourcePlace place) {
    // Said once: the budget is spent for every file after it.
    failed_ = true;
    if (!tally_.budgetReported)
        reportAt(LoaderMsg::LoadedTooOften, std::move(place),
                 {fileName, std::to_string(kLoadBytesFactor)}, {}, fileName);
    tally_.budgetReported = true;
}

void SyntaxModuleLoader::emit(const std::string& line, Diagnostic diagnostic) {
    // Outside a load there is no reporter, and the message is dropped.
    if (reporter_) reporter_->loadProblem(line, std::move(diagnostic));
}

}  // namespace vst
