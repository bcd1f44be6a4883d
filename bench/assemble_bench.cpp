// The write stream's cost per item and per level of nesting: items/s should
// stay level from 1,000 to 100,000 items in one chunk, and from 1,000 to
// 1,000,000 chunks nested inside each other.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "objects/TBWriteStream.h"
#include "platform/Platform.h"

namespace {

// Writes a tree of `count` items with `write` between start and the finish
// that hands out the root, once per iteration.
template <typename Write>
void streamTrees(benchmark::State& state, Write write) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    auto* stream = new vst::TBWriteStream(nullptr);
    stream->AddRef();
    stream->setFlags(0);
    for (auto _ : state) {
        stream->start(0xFFFF);
        write(*stream, count);
        std::uint32_t length = 0;
        std::uint8_t* block = stream->finish(&length);
        benchmark::DoNotOptimize(block);
        vst::platform::fixedFree(block);
    }
    stream->Release();
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

// The whole road of one chunk through the stream: beginChunk, N writes of a
// 4-byte integer, endChunk.
void BM_StreamChunkOfNItems(benchmark::State& state) {
    streamTrees(state, [](vst::IWriteStream& stream, std::int32_t items) {
        stream.beginChunk(0x3101);
        for (std::int32_t i = 0; i < items; ++i) stream.writeInt(i);
        stream.endChunk();
    });
}
BENCHMARK(BM_StreamChunkOfNItems)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

// N chunks nested inside each other, each with one 4-byte integer: closing
// a chunk fills in its size and copies nothing.
void BM_StreamNestedNDeep(benchmark::State& state) {
    streamTrees(state, [](vst::IWriteStream& stream, std::int32_t depth) {
        for (std::int32_t i = 0; i < depth; ++i) {
            stream.beginChunk(0x3101);
            stream.writeInt(i);
        }
        for (std::int32_t i = 0; i < depth; ++i) stream.endChunk();
    });
}
BENCHMARK(BM_StreamNestedNDeep)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
