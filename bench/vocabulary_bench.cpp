// A host compiling a 1 KB text that uses one module: with the module loaded
// by the text itself (each compilation reads and walks it again) against a
// vocabulary that holds it already (loaded once, before the timing); and
// an empty text against the vocabulary, the cost of a compilation itself.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "vst_c/Compiler.h"
#include "vst_c/Vocabulary.h"

namespace {

// The module: a structure, an enumeration and two chunks that use them.
const char* const kModuleText =
    "<!loadsyntax file=\"" VST_VOCAB_MODULE "\"/>\n"
    "<CENUM Name=Kind><CENUMITEM Name=LIGHT Value=1/><CENUMITEM Name=MESH Value=2/></CENUM>\n"
    "<CSTRUCT Name=Vec3><CMEMBER Class=float Name=X/><CMEMBER Class=float Name=Y/>"
    "<CMEMBER Class=float Name=Z/></CSTRUCT>\n"
    "<CHUNK_SYNTAX Id=0x4001 Name=NODE><CPARAM Class=str Name=Name/><CPARAM Class=Kind Name=Kind/>"
    "<CPARAM Class=Vec3 Name=At/></CHUNK_SYNTAX>\n"
    "<CHUNK_SYNTAX Id=0x4002 Name=GROUP><CPARAM Class=int Name=Count/></CHUNK_SYNTAX>\n";

struct Setup {
    std::string path;
    std::string body;  // about 1 KB of elements that use the module
    Setup() {
        const vst::CompileResult module = vst::compile(kModuleText);
        if (!module) return;
        path = std::string(VST_BENCH_DIR) + "/vocabulary_bench_module.cvsb";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return;
        std::fwrite(module.data(), 1, module.size(), file);
        std::fclose(file);
        body = "<GROUP Count=16>\n";
        for (int i = 0; body.size() < 1000; ++i)
            body += "  <NODE Name=\"node" + std::to_string(i) + "\" Kind=MESH At={1.5,-2,0.25}/>\n";
        body += "</GROUP>\n";
    }
};

const Setup& setup() {
    static const Setup s;
    return s;
}

// Times compile(), which must succeed every time.
template <class Compile>
void timeCompilations(benchmark::State& state, Compile&& compile) {
    for (auto _ : state) {
        const vst::CompileResult result = compile();
        if (!result) state.SkipWithError("the text did not compile");
        benchmark::DoNotOptimize(result.data());
    }
}

void BM_FreshLoad(benchmark::State& state) {
    const std::string text = "<!loadsyntax file=\"" + setup().path + "\"/>\n" + setup().body;
    timeCompilations(state, [&] { return vst::compile(text); });
}
BENCHMARK(BM_FreshLoad)->Unit(benchmark::kMicrosecond);

void BM_ReusedVocabulary(benchmark::State& state) {
    vst::Vocabulary vocabulary;
    if (!vocabulary.loadModule(setup().path)) state.SkipWithError("the module did not load");
    timeCompilations(state, [&] { return vst::compile(setup().body, vocabulary); });
}
BENCHMARK(BM_ReusedVocabulary)->Unit(benchmark::kMicrosecond);

// What a compilation against the vocabulary costs besides reading its text:
// an empty text.
void BM_ReusedVocabularyEmptyText(benchmark::State& state) {
    vst::Vocabulary vocabulary;
    if (!vocabulary.loadModule(setup().path)) state.SkipWithError("the module did not load");
    timeCompilations(state, [&] { return vst::compile("", vocabulary); });
}
BENCHMARK(BM_ReusedVocabularyEmptyText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
