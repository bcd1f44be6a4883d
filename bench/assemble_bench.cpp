// Time to close one chunk that holds N items, per item. Closing walks the
// chunk's items once, so items/s should stay level from 1,000 to 100,000
// items; a per-item lookup by position would make it fall with N.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "chunks/ChunkNode.h"
#include "chunks/TBWriteStream.h"
#include "platform/Platform.h"

namespace {

// The whole road of one chunk through the stream: beginChunk, N writes of a
// 4-byte integer, endChunk, and the finish that hands out the root.
void BM_StreamChunkOfNItems(benchmark::State& state) {
    const auto items = static_cast<std::int32_t>(state.range(0));
    auto* stream = new vst::TBWriteStream(nullptr);
    stream->AddRef();
    stream->setFlags(0);
    for (auto _ : state) {
        stream->start(0xFFFF);
        stream->beginChunk(0x3101);
        for (std::int32_t i = 0; i < items; ++i) stream->writeInt(i);
        stream->endChunk();
        std::uint32_t length = 0;
        std::uint8_t* block = stream->finish(&length);
        benchmark::DoNotOptimize(block);
        vst::platform::fixedFree(block);
    }
    stream->Release();
    state.SetItemsProcessed(state.iterations() * items);
    state.SetComplexityN(items);
}
BENCHMARK(BM_StreamChunkOfNItems)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

// assemble alone: the items are written with the timer paused.
void BM_AssembleOnly(benchmark::State& state) {
    const auto items = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* chunk = new vst::ChunkNode(1, 0x3101);
        for (std::int32_t i = 0; i < items; ++i) chunk->writeInt(i);
        state.ResumeTiming();
        chunk->assemble();
        benchmark::DoNotOptimize(chunk->bytes);
        state.PauseTiming();
        delete chunk;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items);
    state.SetComplexityN(items);
}
BENCHMARK(BM_AssembleOnly)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
