// Loads nothing by hand: it links the plugin, which holds the library.
#include <cstdio>

extern "C" unsigned plugin_bytes(const char* text);

int main() {
    // 12 bytes of CHUNK_SYNTAX, 10 of the chunk 0x1234.
    const unsigned bytes = plugin_bytes("<CHUNK_SYNTAX Id=0x10 Name=Foo/>");
    std::printf("plugin: %u bytes\n", bytes);
    return bytes == 22 ? 0 : 1;
}
