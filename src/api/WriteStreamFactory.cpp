// The host's way to a write stream: the factory that hands out a counted
// reference, and the function that frees a finished block.
#include "vst_c/Stream.h"

#include "objects/TBWriteStream.h"
#include "platform/Platform.h"

namespace vst {

Ref<IWriteStream> createWriteStream(IStreamOwner* owner) {
    auto* stream = new TBWriteStream(owner);
    stream->AddRef();
    return Ref<IWriteStream>::adopt(stream);
}

void freeBlock(void* block) { platform::fixedFree(block); }

}  // namespace vst
