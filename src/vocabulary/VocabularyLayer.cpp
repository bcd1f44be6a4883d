// The built-in vocabulary and the layering of a vocabulary over its base.
#include "vocabulary/VocabularyLayer.h"

#include "classes/IntClass.h"
#include "classes/LPDataClass.h"
#include "classes/RawClass.h"
#include "classes/RealClass.h"
#include "classes/StrClass.h"
#include "vocabulary/ModuleChunks.h"

namespace vst {

VocabularyLayer::VocabularyLayer(const VocabularyLayer* base)
    : base_(base),
      registry_(base ? &base->registry_ : nullptr),
      dictionary_(base ? &base->dictionary_ : nullptr) {}

void VocabularyLayer::addBuiltIns() {
    // Each class goes in front of those before it, so the registry ends up
    // holding them from raw back to str.
    addClass(new StrClass());
    addClass(new IntClass("int", 4, 1, 0));
    addClass(new IntClass("short", 2, 1, 0));
    addClass(new IntClass("uint", 4, 0, 0));
    addClass(new IntClass("ushort", 2, 0, 0));
    addClass(new IntClass("byte", 1, 0, 0));
    addClass(new IntClass("sbyte", 1, 1, 0));
    addClass(new RealClass(0));
    addClass(new RealClass(1));
    addClass(new LPDataClass());
    addClass(new RawClass());

    // Every definition is complete before it is inserted.
    auto* chunkSyntax = new ChunkDef(moduleChunkName(kModuleChunkSyntax), kModuleChunkSyntax);
    chunkSyntax->addParam(new ChunkParam("Id", findClass("ushort")));
    chunkSyntax->addParam(new ChunkParam("Name", findClass("str")));
    addDefinition(chunkSyntax);

    auto* cparam = new ChunkDef(moduleChunkName(kModuleParam), kModuleParam);
    cparam->addParam(new ChunkParam("Class", findClass("str")));
    cparam->addParam(new ChunkParam("Name", findClass("str")));
    addDefinition(cparam);
}

}  // namespace vst
