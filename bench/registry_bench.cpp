// Loading a syntax module of N alias classes, per class. Registering a class
// and looking one up must each cost the same whatever the registry already
// holds, so classes/s should stay level from 1,000 to 100,000 classes (a
// registry that renumbered or walked its classes would make it fall with N).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classes/AliasClass.h"
#include "classes/ClassRegistry.h"
#include "compiler/CompilerContext.h"
#include "syntax/ModuleBytes.h"

namespace {

using vst::test::Bytes;

// N CALIAS chunks. `chained`: each alias renames the one before it (found at
// the front of the registry); otherwise each renames the built-in int, the
// oldest class, so that a registry searched front to back would walk every
// alias for every lookup.
Bytes aliasModule(std::int64_t count, bool chained) {
    Bytes module;
    std::string previous = "int";
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string name = "Alias" + std::to_string(i);
        const std::string& target = chained ? previous : std::string("int");
        const Bytes alias = vst::test::chunk(
            0x3109, {vst::test::str(target.c_str()), vst::test::str(name.c_str())});
        module.insert(module.end(), alias.begin(), alias.end());
        previous = name;
    }
    return module;
}

// A context with the built-in vocabulary, ready to load modules.
std::unique_ptr<vst::CompilerContext> freshContext() {
    auto context = std::make_unique<vst::CompilerContext>();
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    context->compile("", &start, &length);
    return context;
}

void loadModule(benchmark::State& state, bool chained) {
    const Bytes module = aliasModule(state.range(0), chained);
    for (auto _ : state) {
        state.PauseTiming();
        auto context = freshContext();
        state.ResumeTiming();
        if (!context->loadModuleBytes(module.data(), static_cast<std::int32_t>(module.size())))
            state.SkipWithError("the module did not load");
        benchmark::DoNotOptimize(context->vocabulary().classes().head);
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(module.size()));
    state.SetComplexityN(state.range(0));
}

// The whole road of a module through the loader: header checks, field reads,
// the lookup of the target and the registration of the alias.
void BM_LoadAliasesOfInt(benchmark::State& state) { loadModule(state, false); }
BENCHMARK(BM_LoadAliasesOfInt)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_LoadAliasChain(benchmark::State& state) { loadModule(state, true); }
BENCHMARK(BM_LoadAliasChain)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The registry alone: N registrations, each after a lookup of int.
void BM_RegisterAfterLookup(benchmark::State& state) {
    const auto count = state.range(0);
    std::vector<std::string> names;
    for (std::int64_t i = 0; i < count; ++i) names.push_back("Alias" + std::to_string(i));
    for (auto _ : state) {
        state.PauseTiming();
        auto context = freshContext();
        vst::VocabularyLayer& vocabulary = context->vocabulary();
        state.ResumeTiming();
        for (const std::string& name : names)
            vocabulary.addClass(new vst::AliasClass(name.c_str(), vocabulary.findClass("int")));
        benchmark::DoNotOptimize(vocabulary.classes().head);
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_RegisterAfterLookup)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
