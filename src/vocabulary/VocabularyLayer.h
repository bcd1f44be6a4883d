// A vocabulary: the chunk definitions and value classes that a text can
// use, with the built-in ones and the walk over all of them that tools
// use. Layers stack: a layer over a base layer answers lookups with its own
// definitions first and then the base's, and never changes the base, so a
// vocabulary loaded once can serve any number of compilations at once, each
// adding what its own text loads in a layer of its own.
#pragma once

#include <cstdint>

#include "classes/ClassRegistry.h"
#include "classes/ValueClass.h"
#include "vocabulary/ChunkDef.h"
#include "vocabulary/ChunkDictionary.h"

namespace vst {

class VocabularyLayer {
public:
    // An empty layer over `base` (none: a bottom layer). The base must
    // outlive the layer; it is only read.
    explicit VocabularyLayer(const VocabularyLayer* base = nullptr);
    VocabularyLayer(const VocabularyLayer&) = delete;
    VocabularyLayer& operator=(const VocabularyLayer&) = delete;

    // Adds the built-in classes (str, the integers, float, double, lpdata,
    // raw) and the module chunks that the compiler knows without a module
    // (CHUNK_SYNTAX, CPARAM). The directives are the compiler's to add.
    void addBuiltIns();

    // Takes ownership; the newest definition or class of a name shadows the
    // older ones, those of the base included.
    void addDefinition(ChunkDef* def) { dictionary_.insert(def); }
    void addClass(ValueClass* valueClass) { registry_.addClass(valueClass); }

    // The newest definition whose name is the token at `text` (see
    // ChunkDictionary::lookupAt), or the `length` characters at `text`.
    ChunkDef* lookupAt(const char* text) const { return dictionary_.lookupAt(text); }
    ChunkDef* lookup(const char* text, std::uint32_t length) const { return dictionary_.lookup(text, length); }
    // The newest class of the name, ignoring ASCII case.
    ValueClass* findClass(const char* name) const { return registry_.findClass(name); }

    // Every definition, shadowed ones included, bucket by bucket and newest
    // first in each (see ChunkDictionary::forEachDefinition); visit(def).
    template <class Visit>
    void forEachDefinition(Visit&& visit) const {
        dictionary_.forEachDefinition(visit);
    }
    // Every class, newest first; visit(cls) returns false to stop.
    template <class Visit>
    void forEachClass(Visit&& visit) const {
        registry_.forEachClass(visit);
    }

    // The classes and the definitions of all layers (a registry and a
    // dictionary over those of the base).
    const ClassRegistry& classes() const { return registry_; }
    const ChunkDictionary& definitions() const { return dictionary_; }
    const VocabularyLayer* base() const { return base_; }

private:
    const VocabularyLayer* base_;
    // Declared before the dictionary, so the definitions go first; they
    // refer to classes but own none.
    ClassRegistry registry_;
    ChunkDictionary dictionary_;
};

}  // namespace vst
