// The decompiler against the compiler on the same data, in the same run:
// each iteration compiles a generated text and decompiles the bytes, and the
// counters give the decompiler's time as a ratio of the compiler's and per
// chunk (which stays flat from 1,000 to 100,000 chunks).
//
//   Flat, Nested  the built-in vocabulary: CHUNK_SYNTAX chunks with CPARAM
//                 children, flat or every second one nested in the one before.
//   Loaded        a vocabulary written with the bundled module (integers,
//                 reals, strings, LPData, an enumeration, a structure, an
//                 array), loaded with !loadsyntax; groups of items with many
//                 values each, and !raw values among the children.
//   Tree*         the same data written as a tree (`vst_c d --tree`).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/CompilerContext.h"
#include "decompiler/Decompiler.h"

namespace {

// CHUNK_SYNTAX chunks with CPARAM children: quoted and bare names, decimal
// ids, every second one nested in the one before when `nested`. Three
// chunks per step.
std::string generateCore(std::int64_t steps, bool nested) {
    std::string text;
    std::int64_t open = 0;
    for (std::int64_t i = 0; i < steps; ++i) {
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

// Groups of three items with every kind of value and a tag whose raw value
// is a string or an integer. Five chunks per step.
std::string generateLoaded(std::int64_t steps) {
    std::string text = "<!loadsyntax file=vocab.cvsb/>\n";
    char line[512];
    for (std::int64_t i = 0; i < steps; ++i) {
        const long n = static_cast<long>(i);
        std::snprintf(line, sizeof line, "<GROUP Name=\"group %ld\">\n", n);
        text += line;
        std::snprintf(line, sizeof line,
                      "  <ITEM Name=item_%ld Count=%ld Scale=1.5 Mass=-2.25e-3 Flags=0x%02lx Delta=-%ld "
                      "Shade=green Span={%ld, %ld} At={1.5, -2, %ld.25} Data=00ff10ab/>\n",
                      n, n, n % 256, n % 30000, n, n + 1, n % 100);
        text += line;
        std::snprintf(line, sizeof line,
                      "  <ITEM =\"second item\" =-%ld =0.125 =%ld.5 =$7f =12 =Blue ={-1,%ld} ={0,0,0} "
                      "=deadbeef0102/>\n",
                      n, n % 1000, n);
        text += line;
        text += i % 2 ? "  <TAG Value=<str>hero/>\n" : "  <TAG Value=<uint>7/>\n";
        std::snprintf(line, sizeof line,
                      "  <item name=x count=%ld scale=3 mass=1e-3 flags=1 delta=0 shade=RED span={ 0 , 0 } "
                      "at={.5,1e-3,-0.7} data=/>\n",
                      n * 3);
        text += line;
        text += "</GROUP>\n";
    }
    return text;
}

std::string readText(const char* path) {
    std::ifstream source(path);
    std::stringstream text;
    text << source.rdbuf();
    return text.str();
}

// A scratch directory holding module.cvsb (the bundled module, compiled
// here from its source) and vocab.cvsb, for the whole run.
class ModuleDir {
public:
    ModuleDir() {
        char name[] = "/tmp/vst_decompile_bench_XXXXXX";
        if (!mkdtemp(name)) return;
        path_ = name;
        ok_ = compileTo(readText(VST_SOURCE_DIR "/vocab/module.vst"), "module.cvsb") &&
              compileTo(readText(VST_SOURCE_DIR "/bench/loaded_vocabulary.vst"), "vocab.cvsb");
    }
    ~ModuleDir() {
        if (path_.empty()) return;
        std::remove(file("module.cvsb").c_str());
        std::remove(file("vocab.cvsb").c_str());
        rmdir(path_.c_str());
    }
    ModuleDir(const ModuleDir&) = delete;
    ModuleDir& operator=(const ModuleDir&) = delete;

    bool ok() const { return ok_; }
    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    bool compileTo(const std::string& text, const char* name) {
        vst::CompileOptions options;
        options.sourceName = file("source.vst");
        vst::CompilerContext context(options);
        const std::uint8_t* start = nullptr;
        std::uint32_t length = 0;
        if (!context.compile(text.c_str(), &start, &length)) return false;
        std::ofstream out(file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(start), length);
        return static_cast<bool>(out);
    }

    std::string path_;
    bool ok_ = false;
};

const ModuleDir& moduleDir() {
    static const ModuleDir dir;
    return dir;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

enum class Data { Flat, Nested, Loaded };

// The data decompiles to a text that compiles to the same bytes (checked
// once, outside the timed loop).
bool roundTrips(const std::string& text, const vst::CompileOptions& options,
                const std::vector<std::string>& modules) {
    vst::CompilerContext context(options);
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    if (!context.compile(text.c_str(), &start, &length)) return false;
    vst::Decompiler decompiler;
    decompiler.options.modules = modules;
    decompiler.options.compile = options;
    std::string back;
    if (!decompiler.decompile(start, length, back)) return false;
    vst::CompilerContext again(options);
    const std::uint8_t* start2 = nullptr;
    std::uint32_t length2 = 0;
    return again.compile(back.c_str(), &start2, &length2) && length2 == length &&
           std::equal(start, start + length, start2);
}

void decompileAgainstCompile(benchmark::State& state, Data data, bool tree) {
    const std::int64_t steps = state.range(0);
    std::string text;
    vst::CompileOptions options;
    std::vector<std::string> modules;
    double chunks = 3.0 * static_cast<double>(steps);
    if (data == Data::Loaded) {
        if (!moduleDir().ok()) {
            state.SkipWithError("the modules could not be compiled");
            return;
        }
        text = generateLoaded(steps);
        options.sourceName = moduleDir().file("data.vst");
        modules = {"vocab.cvsb"};
        chunks = 5.0 * static_cast<double>(steps);
    } else {
        text = generateCore(steps, data == Data::Nested);
    }
    if (!tree && !roundTrips(text, options, modules)) {
        state.SkipWithError("the decompiled text does not compile to the same bytes");
        return;
    }
    double compileTime = 0;
    double decompileTime = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        vst::CompilerContext context(options);
        const std::uint8_t* start = nullptr;
        std::uint32_t length = 0;
        if (!context.compile(text.c_str(), &start, &length)) state.SkipWithError("compile failed");
        const auto t1 = std::chrono::steady_clock::now();
        vst::Decompiler decompiler;
        decompiler.options.modules = modules;
        decompiler.options.compile = options;
        std::string back;
        if (!decompiler.loadVocabulary() ||
            !(tree ? decompiler.tree(start, length, back) : decompiler.decompile(start, length, back)))
            state.SkipWithError(("decompile failed: " + decompiler.failure().message).c_str());
        benchmark::DoNotOptimize(back.data());
        const auto t2 = std::chrono::steady_clock::now();
        compileTime += seconds(t1 - t0);
        decompileTime += seconds(t2 - t1);
        bytes = length;
        state.SetIterationTime(seconds(t2 - t1));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["vs_compile"] = decompileTime / compileTime;
    state.counters["ns_per_chunk"] = 1e9 * decompileTime / static_cast<double>(state.iterations()) / chunks;
}

void BM_DecompileFlat(benchmark::State& state) { decompileAgainstCompile(state, Data::Flat, false); }
void BM_DecompileNested(benchmark::State& state) { decompileAgainstCompile(state, Data::Nested, false); }
void BM_DecompileLoaded(benchmark::State& state) { decompileAgainstCompile(state, Data::Loaded, false); }
void BM_TreeFlat(benchmark::State& state) { decompileAgainstCompile(state, Data::Flat, true); }
void BM_TreeLoaded(benchmark::State& state) { decompileAgainstCompile(state, Data::Loaded, true); }

BENCHMARK(BM_DecompileFlat)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompileNested)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompileLoaded)->Arg(200)->Arg(2000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeFlat)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeLoaded)->Arg(200)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
