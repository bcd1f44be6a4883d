// All chunk definitions of a compilation in 256 buckets keyed by the
// upper-cased first character of their names; newer definitions first.
#pragma once

#include <cstdint>

#include "compiler/ChunkDef.h"

namespace vst {

class ChunkDictionary {
public:
    ChunkDictionary() = default;
    // Destroys every definition ever inserted.
    ~ChunkDictionary();
    ChunkDictionary(const ChunkDictionary&) = delete;
    ChunkDictionary& operator=(const ChunkDictionary&) = delete;

    // Puts the definition (taking ownership) at the head of its bucket.
    void insert(ChunkDef* def);
    // The newest definition whose whole name equals the `length` characters
    // at `text` ignoring ASCII case; the text need not be terminated.
    ChunkDef* lookup(const char* text, std::uint32_t length) const;
    // lookup for the name token at `text` (NUL-terminated), compared while it
    // is read: no scan of the token first.
    ChunkDef* lookupAt(const char* text) const;

    ChunkDef* buckets[256] = {};
};

}  // namespace vst
