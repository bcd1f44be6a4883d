// The decompiler against the compiler on the same data, in the same run:
// each iteration compiles a generated text and decompiles the bytes, and the
// counters give the decompiler's time as a ratio of the compiler's and per
// chunk (which stays flat from 1,000 to 100,000 chunks, flat and nested).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "compiler/CompilerContext.h"
#include "decompiler/Decompiler.h"

namespace {

// CHUNK_SYNTAX chunks with CPARAM children: quoted and bare names, decimal
// ids, every second one nested in the one before when `nested`.
std::string generate(std::int64_t chunks, bool nested) {
    std::string text;
    std::int64_t open = 0;
    for (std::int64_t i = 0; i < chunks; ++i) {
        text += "<CHUNK_SYNTAX Id=" + std::to_string(i % 65536) + " Name=\"Name " + std::to_string(i) + "\">";
        text += "<CPARAM Class=str Name=File/><CPARAM Class=int Name=\"a,b\"/>";
        if (nested && i % 2 == 0) {
            ++open;
        } else {
            text += "</CHUNK_SYNTAX>\n";
        }
    }
    for (; open > 0; --open) text += "</CHUNK_SYNTAX>\n";
    return text;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void decompileAgainstCompile(benchmark::State& state, bool nested) {
    const std::string text = generate(state.range(0), nested);
    double compileTime = 0;
    double decompileTime = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        vst::CompilerContext context;
        const std::uint8_t* start = nullptr;
        std::uint32_t length = 0;
        if (!context.compile(text.c_str(), &start, &length)) state.SkipWithError("compile failed");
        const auto t1 = std::chrono::steady_clock::now();
        vst::Decompiler decompiler;
        std::string back;
        if (!decompiler.loadVocabulary() || !decompiler.decompile(start, length, back))
            state.SkipWithError("decompile failed");
        benchmark::DoNotOptimize(back.data());
        const auto t2 = std::chrono::steady_clock::now();
        compileTime += seconds(t1 - t0);
        decompileTime += seconds(t2 - t1);
        bytes = length;
        state.SetIterationTime(seconds(t2 - t1));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["vs_compile"] = decompileTime / compileTime;
    state.counters["ns_per_chunk"] =
        1e9 * decompileTime / static_cast<double>(state.iterations()) / (3.0 * static_cast<double>(state.range(0)));
}

void BM_DecompileFlat(benchmark::State& state) { decompileAgainstCompile(state, false); }
void BM_DecompileNested(benchmark::State& state) { decompileAgainstCompile(state, true); }

BENCHMARK(BM_DecompileFlat)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompileNested)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
