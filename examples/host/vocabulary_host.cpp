// A tool that compiles many texts against one vocabulary: the module is
// loaded once (here from bytes in memory; a file name works the same way),
// then four threads compile against it at once. This file is the
// vocabulary example in the README's "Using the library".
//
//   vst_vocabulary_host
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <vst_c/Compiler.h>
#include <vst_c/Vocabulary.h>

int main() {
    // The module: MESH (0x1234) with a file name and a count.
    const vst::CompileResult module = vst::compile(
        "<CHUNK_SYNTAX Id=0x1234 Name=MESH>"
        "<CPARAM Class=str Name=File/><CPARAM Class=int Name=Count/>"
        "</CHUNK_SYNTAX>");
    if (!module) return 1;

    vst::Vocabulary vocabulary;
    if (!vocabulary.loadModule(module.data(), module.size(), "mesh")) {
        for (const vst::CompileMessage& m : vocabulary.messages()) std::fprintf(stderr, "%s\n", m.text.c_str());
        return 1;
    }

    std::vector<std::size_t> sizes(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        threads.emplace_back([&, i] {
            const std::string text = "<MESH File=\"part" + std::to_string(i) + ".obj\" Count=" +
                                     std::to_string(i) + "/>";
            const vst::CompileResult result = vst::compile(text, vocabulary);
            sizes[i] = result ? result.size() : 0;
        });
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < sizes.size(); ++i) std::printf("text %zu: %zu bytes\n", i, sizes[i]);
    return 0;
}
