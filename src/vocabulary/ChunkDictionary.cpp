// The chunk dictionary: insertion at a bucket's head, lookups through the
// layers, the release of every definition.
#include "vocabulary/ChunkDictionary.h"

#include "text/NameCompare.h"
#include "text/SourceCursor.h"

namespace vst {

ChunkDictionary::~ChunkDictionary() {
    // Every definition ever inserted stays in its bucket's chain, shadowed
    // ones included, so walking the chains releases all of them.
    if (!buckets_) return;
    for (std::size_t i = 0; i < kBuckets; ++i) {
        ChunkDef* def = buckets_[i];
        buckets_[i] = nullptr;
        while (def) {
            ChunkDef* next = def->next;
            delete def;
            def = next;
        }
    }
}

void ChunkDictionary::insert(ChunkDef* def) {
    if (!def) return;
    if (!buckets_) buckets_.reset(new ChunkDef*[kBuckets]());
    // An empty name has the NUL as its first character: bucket 0.
    ChunkDef*& bucket = buckets_[upperAscii(def->name.c_str()[0])];
    if (bucket == def) return;  // already the head; relinking would make a cycle
    def->next = bucket;
    bucket = def;
}

ChunkDef* ChunkDictionary::lookup(const char* text, std::uint32_t length) const {
    if (!text || length == 0) return nullptr;
    const unsigned char first = upperAscii(text[0]);
    for (const ChunkDictionary* layer = this; layer; layer = layer->base_)
        if (layer->buckets_)
            for (ChunkDef* def = layer->buckets_[first]; def; def = def->next)
                if (sameName(def->name, text, length)) return def;
    return nullptr;
}

ChunkDef* ChunkDictionary::lookupAt(const char* text) const {
    if (!text || isDelimiter(text[0])) return nullptr;  // an empty token names nothing
    // The layers in turn, newest first; a layer that defines nothing (a
    // compilation's own, mostly) has no buckets.
    const unsigned char first = upperAscii(text[0]);
    for (const ChunkDictionary* layer = this; layer; layer = layer->base_)
        if (layer->buckets_)
            for (ChunkDef* def = layer->buckets_[first]; def; def = def->next)
                if (nameStandsAt(def->name, text)) return def;
    return nullptr;
}

}  // namespace vst
