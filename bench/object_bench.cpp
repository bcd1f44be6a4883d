// Writing host objects through the stream, per object, for graphs of 1,000
// to 1,000,000 objects: a chain, in which each object is first met through
// a reference from the one before it (so every object's chunk is nested in
// its predecessor's), and a wide tree of one object with N children. Finding
// whether an object is written already takes one lookup, so the time per
// object should stay level as N grows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "chunks/StreamOwner.h"
#include "objects/TBWriteStream.h"
#include "objects/HostObject.h"
#include "platform/Platform.h"
#include "vst_c/HostObjectBase.h"

namespace {

using namespace vst;

// An object with one saved object-reference parameter and any number of
// children. It is never destroyed by a Release: the benchmark owns it.
class BenchObject final : public IHostObject {
public:
    HResult QueryInterface(const Guid&, void** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    std::int32_t AddRef() override { return ++refs_; }
    std::int32_t Release() override { return --refs_; }

    const char* className() override { return "Node"; }
    const char* noteText() override { return nullptr; }
    std::int32_t paramCount() override { return 1; }
    const ParamDescriptor* paramDescriptor(std::int32_t index) override {
        return index == 1 ? &descriptor_ : nullptr;
    }
    void* paramValue(std::int32_t index) override { return index == 1 ? &next : nullptr; }
    std::int32_t kind1Count() override { return 0; }
    const char* kind1Name(std::int32_t) override { return nullptr; }
    std::int32_t kind1Value(std::int32_t) override { return 0; }
    std::int32_t kind2Count() override { return 0; }
    const char* kind2Name(std::int32_t) override { return nullptr; }
    std::int32_t kind2Value(std::int32_t) override { return 0; }
    std::int32_t childCount() override { return static_cast<std::int32_t>(children.size()); }
    IHostObject* child(std::int32_t index) override {
        IHostObject* object = children[static_cast<std::size_t>(index - 1)];
        object->AddRef();
        return object;
    }
    const std::uint8_t* recordA() override { return nullptr; }
    const std::uint8_t* recordB() override { return nullptr; }
    const ObjectRecord* recordC() override { return nullptr; }

    IHostObject* next = nullptr;
    std::vector<IHostObject*> children;

private:
    ParamDescriptor descriptor_{"Next", 4, 0, kParamObjectRef, 1, 0, kParamSaved};
    std::int32_t refs_ = 0;
};

// Writes the graph from `first` once per iteration, each time into a new
// tree and a fresh object list.
void writeGraph(benchmark::State& state, BenchObject& first, std::int64_t objects) {
    SimpleOwner owner;
    auto* stream = new TBWriteStream(&owner);
    stream->AddRef();
    stream->setReferenceTable(1);
    for (auto _ : state) {
        stream->start(0xFFFF);
        benchmark::DoNotOptimize(stream->writeObject(&first));
        std::uint32_t length = 0;
        std::uint8_t* block = stream->finish(&length);
        benchmark::DoNotOptimize(block);
        platform::fixedFree(block);
        stream->clearObjects();
    }
    stream->Release();
    state.SetItemsProcessed(state.iterations() * objects);
    state.SetComplexityN(objects);
}

void BM_WriteChain(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<BenchObject> chain(count);
    for (std::size_t i = 0; i + 1 < count; ++i) chain[i].next = &chain[i + 1];
    writeGraph(state, chain[0], state.range(0));
}
BENCHMARK(BM_WriteChain)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_WriteWideTree(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<BenchObject> nodes(count);
    for (std::size_t i = 1; i < count; ++i) nodes[0].children.push_back(&nodes[i]);
    writeGraph(state, nodes[0], state.range(0));
}
BENCHMARK(BM_WriteWideTree)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
