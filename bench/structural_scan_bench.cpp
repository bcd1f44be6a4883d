// The structural pass of -j against one thread's compilation of the same
// text, in one run: its speed (bytes per second) must stay well above what
// the threads together compile, or it would limit the speed-up. Texts of
// 16 MB like the throughput benchmark's core and loaded sources and like a
// scene of one chunk with many children, cut into ranges of 1 MB (the
// loaded one is not compiled: it needs its vocabulary): the single pass, and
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

// `head`, then blocks (the i-th one written by block(buffer, size, i)) until
// the text is kBytes long, then `tail`.
template <class Block>
std::string blocksOf(const char* head, Block&& block, const char* tail) {
    std::string text = head;
    char buffer[1024];
    for (int i = 0; text.size() < kBytes; ++i) {
        block(buffer, sizeof buffer, i);
        text += buffer;
    }
    return text + tail;
}

std::string coreText() {
    return blocksOf("", [](char* buffer, std::size_t size, int i) {
        std::snprintf(buffer, size,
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
    }, "");
}

std::string sceneText() {
    return blocksOf("<CHUNK_SYNTAX Id=0x0100 Name=SCENE>\n", [](char* buffer, std::size_t size, int i) {
        std::snprintf(buffer, size, "  <CPARAM Class=str Name=\"mesh %d\"/>\n", i);
    }, "</CHUNK_SYNTAX>\n");
}

// Like the throughput benchmark's loaded source: elements of a loaded
// vocabulary with braced values, comments and raw values (the pass does not
// need the vocabulary).
std::string loadedText() {
    return blocksOf("", [](char* buffer, std::size_t size, int i) {
        std::snprintf(buffer, size,
                      "<GROUP Name=\"group %d\">\n"
                      "  <ITEM Name=item_%d Count=%d Scale=1.5 Mass=-2.25e-3 Flags=0x%02x Delta=-%d Shade=green "
                      "Span={%d, %d} At={1.5, -2, %d.25} Data=00ff10ab/>\n"
                      "  <!-- a comment among the children -->\n"
                      "  <ITEM =\"second item\" =-%d =0.125 =%d.5 =$7f =12 =Blue ={-1,%d} ={0,0,0} =deadbeef0102/>\n"
                      "  <!raw <int>42 <str>tail>\n"
                      "  <item name=x count=%d scale=3 mass=1e-3 flags=1 delta=0 shade=RED span={ 0 , 0 } "
                      "at={.5,1e-3,-0.5} data=/>\n"
                      "</GROUP>\n",
                      i, i, i, i % 256, i % 30000, i, i + 1, i % 100, i, i % 1000, i, i * 3);
    }, "");
}

const std::string& textOf(int kind) {
    static const std::string core = coreText();
    static const std::string scene = sceneText();
    static const std::string loaded = loadedText();
    return kind == 0 ? core : kind == 1 ? scene : loaded;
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

// 0: core, 1: scene, 2: loaded.
BENCHMARK(BM_StructuralScan)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockScan)
    ->ArgsProduct({{0, 1, 2}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CompileOneThread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
