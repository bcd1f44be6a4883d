// Loads the input as a compiled syntax module, then uses what it defined:
// the loader walks the bytes directly, and an element is written for every
// chunk definition then known (a value of each parameter's class, see
// ClassSamples.h); a second compilation loads the same bytes from a file
// with !loadsyntax and compiles those elements against them. Modules can
// include the vocabularies of FuzzSupport.h.
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <string>

#include "ClassSamples.h"
#include "FuzzSupport.h"
#include "vocabulary/VocabularyLayer.h"

namespace {

// Elements for every definition of the dictionary but the directives.
std::string elementsFor(const vst::VocabularyLayer& vocabulary) {
    std::string text;
    vst::fuzz::SampleBudget budget;
    vocabulary.forEachDefinition([&](const vst::ChunkDef& def) {
        if (budget.values <= 0 || def.name.empty() || def.name[0] == '!') return;
        text += "<" + def.name;
        for (const vst::ChunkParam* p = def.firstParam(); p; p = p->next.get()) {
            text += " " + p->name + "=";
            vst::fuzz::appendSample(p->valueClass, text, budget);
        }
        text += "/>\n";
    });
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vst::fuzz::prepareVocabularies();
    if (size > 0x7FFFFFFF) return 0;

    vst::CompilerContext direct;
    vst::fuzz::compileIn(direct, "");
    direct.loadModuleBytes(data, static_cast<std::int32_t>(size));
    const std::string elements = elementsFor(direct.vocabulary());

    // One file per process, so that parallel jobs in one directory do not
    // overwrite each other's; removed when the process ends normally.
    static const struct ModuleFile {
        std::string name = "fuzzed-" +
                           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                           ".cvsb";
        ~ModuleFile() { std::remove(name.c_str()); }
    } moduleFile;
    const std::string& file = moduleFile.name;
    vst::fuzz::writeFileAtomically(file, vst::fuzz::Bytes(data, data + size));
    const std::string text = "<!loadsyntax file=" + file + "/>\n" + elements;
    vst::CompilerContext loaded;
    vst::fuzz::Bytes output;
    if (vst::fuzz::compileIn(loaded, text.c_str(), &output)) vst::fuzz::expectWholeChunks(output);
    return 0;
}
