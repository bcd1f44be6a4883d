// The language server's path from a keystroke to its diagnostics, on a
// generated document of 1 MB (20,000 elements), against compiling the same
// text alone: the ratio says what the server adds to the compiler (the
// message, the edit, the line index, converting and writing the
// diagnostics). The server runs without its worker and without the
// debounce, so that one iteration is one change and its analysis.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "lsp/Json.h"
#include "lsp/Server.h"
#include "lsp/Transport.h"
#include "vst_c/Compiler.h"

namespace {

using vst::lsp::Json;

const char kUri[] = "file:///bench/big.vst";

// 20,000 chunk definitions of about 52 bytes each.
std::string bigDocument() {
    std::string text;
    char line[96];
    for (int i = 0; i < 20000; ++i) {
        std::snprintf(line, sizeof line, "<CHUNK_SYNTAX Id=0x%04X Name=Element%05d/> <!-- %05d -->\n", i + 1, i, i);
        text += line;
    }
    return text;
}

struct Session {
    std::size_t written = 0;
    vst::lsp::MessageWriter writer{[this](std::string_view bytes) { written += bytes.size(); }};
    vst::lsp::Server server{writer, [] {
                                vst::lsp::ServerOptions options;
                                options.threaded = false;
                                return options;
                            }()};
    std::int64_t version = 1;

    explicit Session(const std::string& text) {
        server.receive(Json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", Json::object()}}}}.dump());
        server.receive(Json{{"jsonrpc", "2.0"},
                            {"method", "textDocument/didOpen"},
                            {"params", {{"textDocument", {{"uri", kUri}, {"languageId", "vestra"}, {"version", 1}, {"text", text}}}}}}
                           .dump());
        server.analysePending();
    }
    // Types one character into the comment of the element in the middle,
    // then takes it out again, alternately.
    void keystroke() {
        const bool insert = version % 2 == 1;
        const Json start = {{"line", 10000}, {"character", 46}};
        const Json end = {{"line", 10000}, {"character", insert ? 46 : 47}};
        server.receive(Json{{"jsonrpc", "2.0"},
                            {"method", "textDocument/didChange"},
                            {"params", {{"textDocument", {{"uri", kUri}, {"version", ++version}}},
                                        {"contentChanges", Json::array({{{"range", {{"start", start}, {"end", end}}}, {"text", insert ? "x" : ""}}})}}}}
                           .dump());
    }
};

void BM_KeystrokeToDiagnostics(benchmark::State& state) {
    Session session(bigDocument());
    for (auto _ : state) {
        session.keystroke();
        session.server.analysePending();
    }
    state.counters["bytes_out"] = static_cast<double>(session.written);
}
BENCHMARK(BM_KeystrokeToDiagnostics)->Unit(benchmark::kMillisecond);

void BM_KeystrokeOnly(benchmark::State& state) {
    Session session(bigDocument());
    for (auto _ : state) session.keystroke();
}
BENCHMARK(BM_KeystrokeOnly)->Unit(benchmark::kMillisecond);

void BM_CompileAlone(benchmark::State& state) {
    const std::string text = bigDocument();
    for (auto _ : state) {
        const vst::CompileResult result = vst::compile(text);
        benchmark::DoNotOptimize(result.size());
    }
}
BENCHMARK(BM_CompileAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
