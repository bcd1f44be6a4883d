// Chunk files back to Vestra text in a program, as the command line's
// decompiling mode does: the text compiles to the same bytes with the same
// syntax modules, or, in salvage mode, takes every file; or the chunk tree,
// one line per chunk, for a person to read. Each call loads its modules on
// its own and shares nothing that changes, so threads may decompile at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vst_c/Compiler.h"
#include "vst_c/Export.h"

namespace vst {

struct DecompileSettings {
    // Syntax modules, named as the text's !loadsyntax directives will name
    // them, in loading order.
    std::vector<std::string> modules;
    // Where the text will stand: modules are searched for from there, as
    // they will be when it is compiled; searchDirs as the compiler's -I.
    std::string sourceName;
    std::vector<std::string> searchDirs;
    // Bytes that do not walk as chunks are written as raw values instead of
    // refusing the file.
    bool salvage = false;
    // The chunk tree instead of the text.
    bool tree = false;
};

struct DecompileResult {
    bool ok = false;
    explicit operator bool() const noexcept { return ok; }
    // The text (or tree); empty after a failure.
    std::string text;
    // Why it failed, in words: the fault of the file, or that the modules
    // did not load (then `messages` holds the compiler's messages about
    // them); empty on success.
    std::string error;
    // The byte of the file at which the fault lies; -1 when none does.
    std::int64_t errorOffset = -1;
    std::vector<CompileMessage> messages;
};

// Decompiles the `size` bytes at `data` (a chunk file's bytes: its
// top-level chunks). Nothing is printed.
[[nodiscard]] VST_API DecompileResult decompile(const void* data, std::size_t size,
                                                const DecompileSettings& settings = {});

}  // namespace vst
