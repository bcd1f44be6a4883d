// Reads a chunk file back as Vestra text that compiles to the same bytes, or
// as a tree of its chunks for a person to read.
//
//   Decompiler decompiler;
//   decompiler.options.modules = {"vocab/module.cvsb"};
//   if (!decompiler.loadVocabulary()) ...;       // diagnostics were printed
//   std::string text;
//   if (!decompiler.decompile(bytes, size, text)) ... decompiler.failure() ...
//
// The vocabulary is the built-in one plus the modules, loaded exactly as the
// !loadsyntax directives at the head of the text will load them again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "compiler/CompileOptions.h"

namespace vst {

class CompilerContext;

struct DecompileOptions {
    // Syntax modules as they are to be named in the text's !loadsyntax
    // directives, in loading order.
    std::vector<std::string> modules;
    // Bytes that do not walk as chunks (a size below 6 or past the end, a
    // string without its NUL) are written as raw values instead of refusing
    // the file.
    bool salvage = false;
    // How the head of the text is compiled to load the modules: sourceName
    // should be where the text will stand, so that modules are searched for
    // exactly as they will be when the text is compiled; searchDirs as -I.
    CompileOptions compile;
};

// Why a file was refused: what is wrong and at which byte of the file.
struct DecompileFailure {
    enum class Fault { None, SizeBelowSix, PastTheFile, PastTheParent, NoNul, NoRawClasses };
    Fault fault = Fault::None;
    std::uint64_t offset = 0;
    std::string message;  // the fault in words
};

// Bytes that salvage kept as raw values because they do not walk as chunks:
// where they lie in the file and why.
struct SalvagedBytes {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    DecompileFailure::Fault fault = DecompileFailure::Fault::None;
    // "kept bytes 14 to 27 as raw values: chunk size below 6"
    std::string message;
};

class Decompiler {
public:
    Decompiler();
    ~Decompiler();
    Decompiler(const Decompiler&) = delete;
    Decompiler& operator=(const Decompiler&) = delete;

    // Builds the vocabulary by compiling the text's own head, the directives
    // that load the modules. False when that fails; the compiler has printed
    // its diagnostics (their lines are those of the head of the text).
    bool loadVocabulary();
    // The Vestra text of the chunk file held in data[0, length).
    bool decompile(const std::uint8_t* data, std::size_t length, std::string& text);
    // One line per chunk and per run of bytes between chunks: offset, id and
    // size, then the definition's name and parameter values where one applies.
    bool tree(const std::uint8_t* data, std::size_t length, std::string& text);

    const DecompileFailure& failure() const { return failure_; }
    // With salvage, what the last decompile or tree kept as raw values, in
    // file order.
    const std::vector<SalvagedBytes>& salvaged() const { return salvaged_; }
    // The compilation whose vocabulary is used (after loadVocabulary).
    CompilerContext* context() const { return context_.get(); }
    // The directives that begin every text, as compiled by loadVocabulary.
    const std::string& head() const { return head_; }

    DecompileOptions options;

private:
    std::unique_ptr<CompilerContext> context_;
    std::string head_;
    DecompileFailure failure_;
    std::vector<SalvagedBytes> salvaged_;
};

}  // namespace vst
