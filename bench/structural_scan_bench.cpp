// The structural pass of -j against one thread's compilation of the same
// text, in one run: its speed (bytes per second) must stay well above what
// the threads together compile, or it would limit the speed-up. Texts of
// 16 MB like the throughput benchmark's core source and like a scene of one
// chunk with many children, cut into ranges of 1 MB: the single pass, and
// the pass in blocks (as -j runs it) on 1, 2, 4 and 8 threads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "api/CompileRun.h"
#include "parallel/BlockScan.h"
#include "parallel/StructuralScan.h"

namespace {

constexpr std::size_t kBytes = std::size_t{16} << 20;

std::string coreText() {
    std::string text;
    char block[1024];
    for (int i = 0; text.size() < kBytes; ++i) {
        std::snprintf(block, sizeof block,
                      "<!-- entry %d: a chunk with its parameters -->\n"
                      "<CHUNK_SYNTAX Id=0x%04x Name=ENTITY_%d>\n"
                      "  <CPARAM Class=str Name=\"display name\"/>\n"
                      "  <CPARAM Class=int Name=Count/>\n"
                      "  <chunk_syntax id = %d name = \"nested \"\"quoted\"\" %d\">\n"
                      "    <CPARAM =ushort =Flags/>\n"
                      "    <CPARAM Class=double Name=Weight>\n"
                      "      <CPARAM Class=float Name=Inner/>\n"
                      "    </CPARAM>\n"
                      "  </chunk_syntax>\n"
                      "</CHUNK_SYNTAX>\n",
                      i, i % 65536, i, (i * 7) % 65536, i);
        text += block;
    }
    return text;
}

std::string sceneText() {
    std::string text = "<CHUNK_SYNTAX Id=0x0100 Name=SCENE>\n";
    char line[128];
    for (int i = 0; text.size() < kBytes; ++i) {
        std::snprintf(line, sizeof line, "  <CPARAM Class=str Name=\"mesh %d\"/>\n", i);
        text += line;
    }
    return text + "</CHUNK_SYNTAX>\n";
}

const std::string& textOf(int kind) {
    static const std::string core = coreText();
    static const std::string scene = sceneText();
    return kind == 0 ? core : scene;
}

void BM_StructuralScan(benchmark::State& state) {
    const std::string& text = textOf(static_cast<int>(state.range(0)));
    std::size_t points = 0;
    for (auto _ : state) {
        vst::parallel::StructuralScan scan(text.c_str(), text.c_str() + text.size(), std::size_t{1} << 20);
        vst::parallel::SplitPoint point;
        while (scan.next(point)) ++points;
        benchmark::DoNotOptimize(points);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// range(1) threads scan the blocks, each taking every range(1)-th block.
void BM_BlockScan(benchmark::State& state) {
    const std::string& text = textOf(static_cast<int>(state.range(0)));
    const auto threads = static_cast<std::size_t>(state.range(1));
    std::size_t points = 0;
    for (auto _ : state) {
        vst::parallel::BlockScan scan(text.c_str(), text.c_str() + text.size(), std::size_t{1} << 20);
        std::vector<std::thread> scanners;
        for (std::size_t t = 0; t < threads; ++t)
            scanners.emplace_back([&scan, t, threads] {
                for (std::size_t i = t; i < scan.blocks(); i += threads) scan.scanBlock(i);
            });
        for (std::thread& scanner : scanners) scanner.join();
        vst::parallel::SplitPoint point;
        while (scan.next(point)) ++points;
        benchmark::DoNotOptimize(points);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_CompileOneThread(benchmark::State& state) {
    const std::string& text = textOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        vst::CompileResult result = vst::CompileRun::run(text.c_str(), text.size(), vst::CompileOptions());
        benchmark::DoNotOptimize(result.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// 0: core, 1: scene.
BENCHMARK(BM_StructuralScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockScan)
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CompileOneThread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
