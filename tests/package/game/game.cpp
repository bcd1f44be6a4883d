// The game of the README's build-time example: it lists the chunks of a
// level that its build compiled.
//
//   game data/level1.cvsb
#include <cstdio>
#include <vector>

#include <vst_c/ChunkFile.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) return 1;
    std::vector<unsigned char> bytes;
    unsigned char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);

    vst::ChunkCursor cursor(bytes.data(), bytes.size());
    vst::ChunkView chunk;
    while (cursor.next(chunk))
        std::printf("chunk %04X: %u bytes\n", static_cast<unsigned>(chunk.id()),
                    static_cast<unsigned>(chunk.size()));
    return cursor.error() ? 1 : 0;
}
