// All chunk definitions of a compilation in 256 buckets keyed by the
// upper-cased first character of their names; newer definitions first. A
// dictionary may lie over a base dictionary that it never changes (a shared
// vocabulary under the definitions that one compilation adds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "vocabulary/ChunkDef.h"

namespace vst {

class ChunkDictionary {
public:
    // `base` (none: no base) is searched after this dictionary's own
    // definitions and must outlive it; it is only read.
    explicit ChunkDictionary(const ChunkDictionary* base = nullptr) : base_(base) {}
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

    // Calls visit(def) for every definition, shadowed ones included: bucket
    // by bucket, in each this dictionary's own chain and then the base's,
    // newest first.
    template <class Visit>
    void forEachDefinition(Visit&& visit) const;

    const ChunkDictionary* base() const { return base_; }

private:
    static constexpr std::size_t kBuckets = 256;
    const ChunkDictionary* base_;
    // Made with the first definition inserted, so that a dictionary with
    // none of its own (a compilation's layer over a shared vocabulary)
    // costs neither the table nor a walk over it.
    std::unique_ptr<ChunkDef*[]> buckets_;
};

template <class Visit>
void ChunkDictionary::forEachDefinition(Visit&& visit) const {
    for (std::size_t bucket = 0; bucket < kBuckets; ++bucket)
        for (const ChunkDictionary* layer = this; layer; layer = layer->base_)
            if (layer->buckets_)
                for (const ChunkDef* def = layer->buckets_[bucket]; def; def = def->next) visit(*def);
}

}  // namespace vst
