// The chunks of a binary syntax module, by id and name: the one place that
// spells them. CHUNK_SYNTAX and CPARAM are also built-in chunk definitions,
// so that a module can be written in Vestra text; the others come with the
// bundled vocabulary (vocab/module.vst).
#pragma once

#include <cstdint>

namespace vst {

enum ModuleChunkId : std::uint16_t {
    kModuleChunkSyntax = 0x3101,  // a chunk definition: id, name
    kModuleParam = 0x3102,        // a parameter of it: class, name
    kModuleEnum = 0x3103,         // an enumeration class: name
    kModuleEnumItem = 0x3104,     // an enumerator of it: name, value
    kModuleStruct = 0x3105,       // a structure class: name
    kModuleMember = 0x3106,       // a member of it: class, name
    kModuleInclude = 0x3107,      // another module: file name
    kModuleArray = 0x3108,        // an array class: name, element class, count
    kModuleAlias = 0x3109,        // another name of a class: class, new name
    kModuleRoot = 0xFFFF          // the root chunk around a module file
};

constexpr std::uint16_t kFirstModuleChunk = kModuleChunkSyntax;
constexpr std::uint16_t kLastModuleChunk = kModuleAlias;

// Whether a chunk of this id is one that the loader takes (CHUNK_SYNTAX to
// CALIAS): a compiled text that holds one is a vocabulary.
inline bool isModuleChunkId(std::uint16_t id) { return id >= kFirstModuleChunk && id <= kLastModuleChunk; }

// The name of a module chunk (CHUNK_SYNTAX ... CALIAS); none for another id.
inline const char* moduleChunkName(std::uint16_t id) {
    static const char* const kNames[] = {"CHUNK_SYNTAX", "CPARAM",   "CENUM",  "CENUMITEM", "CSTRUCT",
                                         "CMEMBER",      "CINCLUDE", "CARRAY", "CALIAS"};
    if (!isModuleChunkId(id)) return nullptr;
    return kNames[id - kFirstModuleChunk];
}

}  // namespace vst
