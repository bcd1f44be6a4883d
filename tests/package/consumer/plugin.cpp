// A host's shared library (a plugin, say) with the static vst library
// linked into it: the library's code must be position independent.
#include <vst_c/Compiler.h>
#include <vst_c/Stream.h>
#include <vst_c/Writes.h>

// The payload bytes of a compiled text and of one written chunk, together.
extern "C" unsigned plugin_bytes(const char* text) {
    const vst::CompileResult compiled = vst::compile(text);
    vst::Ref<vst::IWriteStream> stream = vst::createWriteStream();
    stream->start(vst::kRootChunkId);
    stream->beginChunk(0x1234);
    vst::writeU32(*stream, 3);
    stream->endChunk();
    const vst::ChunkBlock block = vst::finishBlock(*stream);
    return compiled.size() + block.payloadSize();
}
