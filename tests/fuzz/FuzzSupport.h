// What the fuzz targets share: compiling a text (without a sink its
// diagnostics go nowhere), the vocabularies that fuzzed sources can load,
// and the check that a compiled output is a sequence of whole chunks.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chunks/LittleEndian.h"
#include "compiler/CompilerContext.h"

namespace vst::fuzz {

using Bytes = std::vector<std::uint8_t>;

// Stops the run so that the fuzzer records the input; the message says which
// property failed.
[[noreturn]] inline void finding(const char* what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// Compiles the NUL-terminated text in the given fresh context; on success
// `out` (if any) receives the output.
inline bool compileIn(CompilerContext& context, const char* text, Bytes* out = nullptr) {
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    if (!context.compile(text, &start, &length)) return false;
    if (out) out->assign(start, start + length);
    return true;
}

// The top-level chunks of an output lie back to back and fill it exactly.
inline void expectWholeChunks(const Bytes& bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < 6) finding("output ends inside a chunk header");
        const std::uint32_t size = loadU32(bytes.data() + pos + 2);
        if (size < 6 || size > bytes.size() - pos) finding("output chunk size out of bounds");
        pos += size;
    }
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the bytes under the name through a temporary file and a rename, so
// that parallel fuzzing jobs in one directory never read a half-written file.
inline void writeFileAtomically(const std::string& path, const Bytes& bytes) {
    const std::string temporary =
        path + ".tmp" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return;
    // Where a rename does not replace an existing file, the old one goes first.
    std::remove(path.c_str());
    if (std::rename(temporary.c_str(), path.c_str()) != 0) std::remove(temporary.c_str());
}

// The vocabularies that fuzzed texts load, compiled once per process into the
// current directory under the names the examples use: the bundled vocabulary
// as vocab/module.cvsb and the example vocabulary as scene_syntax.cvsb.
// Fuzzing runs in a directory of its own (scripts/fuzz.sh, the replay tests).
inline void prepareVocabularies() {
    static const bool prepared = [] {
        const std::string project = VST_PROJECT_DIR;
        std::error_code ignored;
        std::filesystem::create_directories("vocab", ignored);
        const struct {
            const char* source;
            const char* module;
        } steps[] = {{"/vocab/module.vst", "vocab/module.cvsb"},
                     {"/examples/scene_syntax.vst", "scene_syntax.cvsb"}};
        for (const auto& step : steps) {
            const std::string text = readText(project + step.source);
            CompilerContext context;
            Bytes module;
            if (!compileIn(context, text.c_str(), &module)) finding("a vocabulary does not compile");
            writeFileAtomically(step.module, module);
        }
        return true;
    }();
    (void)prepared;
}

}  // namespace vst::fuzz
