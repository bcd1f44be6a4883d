// Checks a compiled vocabulary the way the module loader will take it, so
// that its slips are found where the vocabulary is written instead of where
// a level first loads it: every problem that loading would report (an
// unknown class, a missing include, an item outside its parent, damage), and
// what loads without complaint but leaves something that cannot be used
// (a chunk id or name defined twice, a parameter or member named twice, an
// enumerator named or valued twice or shadowed by an earlier one that
// begins it, a chunk given the root chunk's id).
//
// Each finding names the chunk of the checked module that causes it by its
// offset, so that the compiler can point at the element that wrote it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/Diagnostics.h"

namespace vst {

// What a finding is about, numbered as its code: VocabularySlip::UnknownClass
// is VST-W0101, and so on in order (text/DiagnosticCodes.h describes each).
// Warnings; errors under --strict.
enum class VocabularySlip : unsigned {
    UnknownClass = 101, IncludeMissing, OutsideParent, DuplicateId, DuplicateName, DuplicateParam,
    DuplicateEnumName, DuplicateEnumValue, ShadowedEnumerator, ReservedId, WouldNotLoad, ModuleDefinesNothing
};

// The stable code of the slip ("VST-W0101" ...).
const char* vocabularyCode(VocabularySlip slip);

struct VocabularyFinding {
    // The offset, in the checked bytes, of the chunk that causes it (for a
    // problem inside an included module: of the CINCLUDE that leads to it);
    // -1: none in particular.
    std::int64_t offset = -1;
    // An earlier chunk that the finding concerns too (the first definition
    // of a name given twice), with what a note there says; -1: none.
    std::int64_t earlier = -1;
    std::string earlierNote;
    const char* code = nullptr;
    // The text behind "error:at line:<n>:" when --strict makes it an error.
    std::string line;
    // Its message and notes; the place is the caller's to give.
    Diagnostic diagnostic;
};

struct VocabularyCheckSettings {
    // Where the module will be found when it is loaded (the destination of
    // the compilation): included modules are looked for beside it, as the
    // loader will. Empty: beside the current directory.
    std::string modulePath;
    // How the module names itself in diagnostics about included files.
    std::string moduleName;
    std::vector<std::string> searchDirs;
    bool searchCurrentDirectory = true;
};

// At most this many findings are made; the last one then says that the
// rest is not reported.
constexpr std::size_t kMaxVocabularyFindings = 100;

// The findings about the module in `data` (`length` bytes of chunks, no
// root header), in the order of their chunks.
std::vector<VocabularyFinding> checkVocabulary(const std::uint8_t* data, std::int32_t length,
                                               const VocabularyCheckSettings& settings);

}  // namespace vst
