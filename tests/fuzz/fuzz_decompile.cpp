// Decompiles the input as a chunk file and compiles the text again. The first
// byte picks the vocabulary (none, the bundled one, the example's, or both),
// whether damaged bytes are salvaged, and whether the tree is written
// instead; the rest is the file. A text the decompiler writes must compile
// back to exactly the file's bytes; with salvage every file must decompile.
// Every mismatch is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "decompiler/Decompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vst::fuzz::prepareVocabularies();
    if (size < 1) return 0;
    const std::uint8_t mode = data[0];
    const std::uint8_t* file = data + 1;
    const std::size_t length = size - 1;

    vst::Decompiler decompiler;
    if (mode & 1) decompiler.options.modules.push_back("vocab/module.cvsb");
    if (mode & 2) decompiler.options.modules.push_back("scene_syntax.cvsb");
    decompiler.options.salvage = (mode & 4) != 0;
    if (!decompiler.loadVocabulary()) vst::fuzz::finding("a prepared vocabulary does not load");

    std::string text;
    if (mode & 8) {
        if (!decompiler.tree(file, length, text) && decompiler.options.salvage)
            vst::fuzz::finding("the tree refused a file although damaged bytes are salvaged");
        return 0;
    }
    if (!decompiler.decompile(file, length, text)) {
        if (decompiler.options.salvage) vst::fuzz::finding("a file was refused although damaged bytes are salvaged");
        return 0;
    }
    vst::CompilerContext context;
    vst::fuzz::Bytes again;
    if (!vst::fuzz::compileIn(context, text.c_str(), &again))
        vst::fuzz::finding("the decompiled text does not compile");
    if (again != vst::fuzz::Bytes(file, file + length))
        vst::fuzz::finding("the decompiled text compiles to other bytes");
    return 0;
}
