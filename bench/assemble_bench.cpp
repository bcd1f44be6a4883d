// The write stream's cost per item and per level of nesting: items/s should
// stay level from 1,000 to 100,000 items in one chunk, and from 1,000 to
// 1,000,000 chunks nested inside each other.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "chunks/ChunkWriter.h"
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

// N chunks nested inside each other, each with one 4-byte integer: closing
// a chunk fills in its size and copies nothing, so the time per level should
// stay level from 1,000 to 1,000,000 levels.
void BM_StreamNestedNDeep(benchmark::State& state) {
    const auto depth = static_cast<std::int32_t>(state.range(0));
    auto* stream = new vst::TBWriteStream(nullptr);
    stream->AddRef();
    stream->setFlags(0);
    for (auto _ : state) {
        stream->start(0xFFFF);
        for (std::int32_t i = 0; i < depth; ++i) {
            stream->beginChunk(0x3101);
            stream->writeInt(i);
        }
        for (std::int32_t i = 0; i < depth; ++i) stream->endChunk();
        std::uint32_t length = 0;
        std::uint8_t* block = stream->finish(&length);
        benchmark::DoNotOptimize(block);
        vst::platform::fixedFree(block);
    }
    stream->Release();
    state.SetItemsProcessed(state.iterations() * depth);
    state.SetComplexityN(depth);
}
BENCHMARK(BM_StreamNestedNDeep)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
