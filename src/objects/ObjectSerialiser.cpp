// Placeholder: object serialisation writes nothing until it is implemented.
#include "chunks/TBWriteStream.h"

namespace vst {

std::int32_t TBWriteStream::writeObject(IHostObject*) { return 0; }
std::int32_t TBWriteStream::writeTopObject(IHostObject*) { return 0; }
void TBWriteStream::writeParameter(IHostObject*, std::int32_t, const ParamDescriptor*) {}
std::int32_t TBWriteStream::objectId(IHostObject*) { return 0; }
void TBWriteStream::writeParameters(IHostObject*) {}

}  // namespace vst
