// Turns a binary syntax module into chunk definitions and value classes of
// a vocabulary (the layer of one compilation, or a shared vocabulary being
// loaded). Problems go to a reporter; the loader knows nothing of the text
// or the parser that asked for the module.
//
// The work that one compilation's modules can cause is bounded whatever
// their bytes: includes nest at most kMaxIncludeDepth files deep; a file
// that is still being loaded (recognised by its identity, however its name
// is spelt) is not included again; at most kMaxIncludes include attempts
// are made, and module files are walked only as long as their bytes stay
// within a budget tied to the bytes of the distinct files read; and at most
// kMaxReports problems are printed, after which one line says that the rest
// is suppressed and the walk ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "text/Diagnostics.h"
#include "platform/Platform.h"
#include "syntax/ChunkReader.h"
#include "syntax/LoaderMessages.h"

namespace vst {

class ChunkDef;
class EnumClass;
class StructClass;
class ValueClass;
class VocabularyLayer;
struct ModuleLocation;

// Hears of the problems found in a module: each with its standard-output
// text (the part behind "error:at line:<n>:") and its diagnostic.
class LoadReporter {
public:
    virtual ~LoadReporter() = default;
    virtual void loadProblem(const std::string& line, Diagnostic diagnostic) = 0;
};

// Hears of what a load creates, each with the chunk that created it (in the
// buffer being walked), so that a check can name the chunk and the text
// that wrote it. A load without an observer pays a null test per creation.
class LoadObserver {
public:
    virtual ~LoadObserver() = default;
    virtual void definitionAdded(const std::uint8_t* chunk, const ChunkDef& def) = 0;
    // A parameter or member by its name, which lies in the bytes walked.
    virtual void paramAdded(const std::uint8_t* chunk, const ChunkDef& def, const char* name) = 0;
    // An enumeration, structure, array or alias.
    virtual void classAdded(const std::uint8_t* chunk, const ValueClass& added) = 0;
    virtual void memberAdded(const std::uint8_t* chunk, const StructClass& structure, const char* name) = 0;
    virtual void enumeratorAdded(const std::uint8_t* chunk, const EnumClass& enumeration, const char* name,
                                 std::int32_t value) = 0;
};

// Gives the bytes of the module of that name (as a !loadsyntax or a
// CINCLUDE wrote it) instead of the file system; false: it has none, and the
// name is looked for in the file system.
using ModuleProvider = std::function<bool(const std::string& name, std::string& bytes)>;

class SyntaxModuleLoader : public virtual ChunkReader {
public:
    // Included files nested deeper than this are refused.
    static constexpr std::size_t kMaxIncludeDepth = 32;
    // Include attempts over the loader's life (one compilation), whether
    // they succeed or not; bounds the work of files that include each other
    // many times over.
    static constexpr std::uint32_t kMaxIncludes = 10000;
    // Module bytes walked over the loader's life (modules given to
    // loadModule and included files): at most this many times the bytes of
    // the distinct files among them, plus kLoadAllowance. A file loaded or
    // included again is walked again; this keeps a small module that
    // includes a large one thousands of times from walking gigabytes.
    static constexpr std::uint64_t kLoadBytesFactor = 16;
    static constexpr std::uint64_t kLoadAllowance = 1u << 20;
    // Problems printed over the loader's life; the next one is replaced by
    // a line saying that further reports are suppressed, and the walk ends.
    static constexpr std::uint32_t kMaxReports = 100;

    // Adds what modules define to `vocabulary`; looks for included modules
    // in `searchDirs` (after the current directory and the including
    // module's directory).
    explicit SyntaxModuleLoader(VocabularyLayer& vocabulary, std::vector<std::string> searchDirs = {});
    ~SyntaxModuleLoader() override = default;

    // Loads the module that a `!loadsyntax` names: `name` as written,
    // `where` as findModule found it, `data` and `length` its bytes. While
    // it is walked the module is on the include stack, so an include that
    // leads back to it is a cycle, and CINCLUDE names inside it are looked
    // for beside it too. Every problem goes to `reporter`, and the walk goes
    // on past most of them; true when there was none.
    bool loadModule(const std::string& name, const ModuleLocation& where, const std::uint8_t* data,
                    std::int32_t length, LoadReporter& reporter);
    // Loads module bytes that come from no file: `name` (may be empty)
    // names them in diagnostics; their includes are looked for from the
    // current directory. True when there was no problem.
    bool loadBytes(const std::uint8_t* data, std::int32_t length, LoadReporter& reporter,
                   const std::string& name = std::string());

    // The -I directories in which CINCLUDE names are looked for, after the
    // current directory and the including module's directory.
    void setSearchDirs(std::vector<std::string> dirs) { searchDirs_ = std::move(dirs); }
    // Whether a name is tried as written, from the current directory, first
    // (true unless a host leaves the current directory out).
    void setSearchCurrentDirectory(bool search) { searchCurrentDirectory_ = search; }
    // Asked first for every included module; none: the file system only.
    void setModuleProvider(ModuleProvider provider) { provider_ = std::move(provider); }
    // Told of every definition, parameter, class, member and enumerator
    // created from now on; none: nobody is.
    void setObserver(LoadObserver* observer) { observer_ = observer; }
    // Whether the parameters read are added to their definitions (true). A
    // check that only observes the load, and drops the vocabulary after it,
    // turns it off: nothing it reads is made of a definition's parameters,
    // and a definition of a million of them then costs no million objects.
    void setBuildParameters(bool build) { buildParameters_ = build; }
    // How many definitions and classes the loads so far created.
    std::uint64_t created() const { return tally_.created; }

    // The module files read so far, each once, as they were opened: those
    // that `!loadsyntax` names and those they include (for a build tool's
    // dependency list).
    const std::vector<std::string>& loadedFiles() const { return tally_.loadedFiles; }
    // Every place tried for the included modules that were found nowhere:
    // a file that appears at one of them would change what loads.
    const std::vector<std::string>& missingFiles() const { return tally_.missingFiles; }
    void noteLoaded(const std::string& path);
    // Takes on what `earlier`, a loader of the same compilation between two
    // walks, has counted: the files read, the bounds' counts and the reports
    // so far, so that what this one loads next is loaded as `earlier` would
    // load it (into this one's vocabulary, a layer over that of `earlier`).
    void continueFrom(const SyntaxModuleLoader& earlier);
    const std::vector<std::string>& searchDirs() const { return searchDirs_; }

    // Whether no chunk definition, structure or enumeration is open: the
    // state between two walks.
    bool betweenDefinitions() const { return !currentDef_ && !currentStruct_ && !currentEnum_; }

    void onChunk(const std::uint8_t* chunk) override;

protected:
    void onBadChunk(ChunkProblem problem, const std::uint8_t* at, std::int32_t left) override;

private:
    // The chunk being dispatched: its fields are read from `pos` on, never
    // beyond `end`.
    struct Fields {
        const std::uint8_t* chunk;
        const std::uint8_t* pos;
        const std::uint8_t* end;
    };

    // A module file being walked: the outermost one is the module that
    // `!loadsyntax` loaded (when loaded through loadModule), the others are
    // included.
    struct Frame {
        std::string name;  // as written by whoever named it
        std::string path;  // where it was found
        platform::FileIdentity identity;
        const std::uint8_t* data;  // its bytes, for offsets into it
        std::int32_t length;
        std::int64_t includedAt;  // offset of its CINCLUDE in the frame before; -1: none

        // The file as diagnostics name it: where it was found, else its name.
        const std::string& shownPath() const { return path.empty() ? name : path; }
    };

    // Bounds-checked field reads; each reports and returns false when the
    // field (`what`, for the diagnostic) does not lie wholly inside the chunk.
    bool takeString(Fields& fields, const char*& text, const char* what);
    bool takeU16(Fields& fields, std::uint16_t& value, const char* what);
    bool takeInt(Fields& fields, std::int32_t& value, const char* what);
    // Walks the bytes from `pos` to the end of the chunk as sub-chunks.
    void walkRest(const Fields& fields);
    // Walks a whole module file with its frame on the include stack.
    void walkFile(Frame frame, std::int32_t length);
    // Runs one load (walk) with the reporter; true when it reported nothing.
    template <class Walk>
    bool runLoad(LoadReporter& reporter, Walk&& walk);
    // Whether walking the file's `length` bytes stays within the byte
    // budget (and counts them against it); counts the file among the
    // distinct ones read.
    bool withinLoadBudget(const platform::FileIdentity& identity, std::uint32_t length);

    void onChunkSyntax(Fields& fields);
    void onParam(Fields& fields);
    void onEnum(Fields& fields);
    void onEnumItem(Fields& fields);
    void onStruct(Fields& fields);
    void onMember(Fields& fields);
    // include -> CINCLUDE file: the checks, then the walk of the file.
    void onInclude(Fields& fields);
    // Whether the include of `fileName`, found at `where`, may be walked;
    // reports why not.
    bool includeAllowed(const char* fileName, const std::uint8_t* at, const ModuleLocation& where);
    // Counts the include against kMaxIncludes; reports the limit once.
    bool countInclude(const char* fileName, const std::uint8_t* at);
    // Reads the found file and walks it as an included frame; false when it
    // could not (reported).
    bool walkIncludedFile(const char* fileName, const std::uint8_t* at, const ModuleLocation& where);
    // Walks the bytes that the provider gave for `fileName`; false when it
    // could not (reported).
    bool walkProvidedModule(const char* fileName, const std::uint8_t* at, const std::string& bytes);
    void onArray(Fields& fields);
    void onAlias(Fields& fields);
    // Adds a class that `fields` defined to the vocabulary, and tells.
    void addClass(const Fields& fields, ValueClass* added);
    // The vocabulary's class of the name (none: nullptr); the class found
    // last is kept with its name until a class is added or a load begins,
    // so that a module whose parameters name the same few classes over and
    // over looks each up once in a row.
    ValueClass* classNamed(const char* name);

    // Prints one problem, counted against kMaxReports, with its diagnostic
    // at `at` in the module being walked; `fileName` begins the line of
    // the messages about a file.
    void report(LoaderMsg msg, const std::uint8_t* at, std::initializer_list<std::string_view> args,
                std::vector<DiagnosticNote> notes = {}, const char* fileName = nullptr);
    // The same with the diagnostic at `place`.
    void reportAt(LoaderMsg msg, SourcePlace place, std::initializer_list<std::string_view> args,
                  std::vector<DiagnosticNote> notes, const char* fileName);
    // A CPARAM, CMEMBER, CARRAY or CALIAS names no class: `where` says which
    // chunk, a note the nearest known class names.
    void reportUnknownClass(const Fields& fields, const char* className, std::string where);
    // The byte budget is spent; said for the first file refused only.
    void reportBudget(const char* fileName, SourcePlace place);
    // Whether another report may still be printed; prints the suppression
    // line and stops the walk the first time it may not.
    bool mayReport();
    // The place of `at` in the module being walked.
    SourcePlace placeOf(const std::uint8_t* at) const;
    // One problem to the reporter: its line and its diagnostic (naming the
    // module file, the byte offset of the chunk concerned and the name that
    // could not be resolved).
    void emit(const std::string& line, Diagnostic diagnostic);

    VocabularyLayer& vocabulary_;
    LoadReporter* reporter_ = nullptr;  // during a load
    bool failed_ = false;               // a problem in the load under way
    ChunkDef* currentDef_ = nullptr;
    StructClass* currentStruct_ = nullptr;
    EnumClass* currentEnum_ = nullptr;
    bool searchCurrentDirectory_ = true;
    ModuleProvider provider_;
    LoadObserver* observer_ = nullptr;
    bool buildParameters_ = true;
    ValueClass* lastClass_ = nullptr;
    std::string lastClassName_;

    std::vector<Frame> frames_;      // files being walked, outermost first
    std::size_t includeDepth_ = 0;   // how many of them are included files
    std::vector<std::string> searchDirs_;
    // What the loads so far have counted against the bounds and read: what
    // a loader that goes on from this one takes on (continueFrom).
    struct Tally {
        std::uint64_t created = 0;
        std::uint32_t includeCount = 0;
        bool includeLimitReported = false;
        std::uint32_t reportCount = 0;
        // The files read so far, by identity, and their bytes counted once
        // each and as often as they were read.
        std::set<std::pair<std::uint64_t, std::uint64_t>> filesRead;
        std::uint64_t distinctBytes = 0;
        std::vector<std::string> loadedFiles;
        std::vector<std::string> missingFiles;
        std::unordered_set<std::string> loadedNames;
        std::uint64_t loadedBytes = 0;
        bool budgetReported = false;
        // Class names compared for suggestions so far; bounds that work.
        std::uint32_t suggestionComparisons = 0;
    } tally_;
};

}  // namespace vst
