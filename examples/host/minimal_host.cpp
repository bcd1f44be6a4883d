// The smallest host: writes a chunk file through a write stream and reads it
// back. This file is the example in the README's "Using the library".
//
//   vst_minimal_host mesh.cvsb
#include <cstdio>

#include <vst_c/ChunkFile.h>
#include <vst_c/Stream.h>
#include <vst_c/Writes.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;

    // A stream without an owner writes chunks (no objects). The reference
    // releases the stream when it goes.
    vst::Ref<vst::IWriteStream> stream = vst::createWriteStream();
    stream->start(vst::kRootChunkId);
    stream->beginChunk(0x1234);  // <MESH File=a.x Count=3/>
    vst::writeText(*stream, "a.x");
    vst::writeI32(*stream, 3);
    stream->endChunk();

    // The block is the root chunk; a file holds its payload, the top-level
    // chunks. The block frees itself.
    vst::ChunkBlock block = vst::finishBlock(*stream);
    if (!block) return 1;
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) return 1;
    const bool written = std::fwrite(block.payload(), 1, block.payloadSize(), file) ==
                         block.payloadSize();
    if (std::fclose(file) != 0 || !written) return 1;

    // Reading it back: every header is checked before a chunk is handed out.
    vst::ChunkCursor cursor(block.payload(), block.payloadSize());
    vst::ChunkView chunk;
    while (cursor.next(chunk))
        std::printf("chunk %04X: %u bytes\n", static_cast<unsigned>(chunk.id()),
                    static_cast<unsigned>(chunk.size()));
    if (cursor.error()) {
        std::printf("%s\n", cursor.error().message().c_str());
        return 1;
    }
    return 0;
}
