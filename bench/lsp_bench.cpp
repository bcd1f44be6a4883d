// The language server's path from a keystroke to its diagnostics, on a
// generated document of 1 MB (20,000 elements), against compiling the same
// text alone: the ratio says what the server adds to the compiler (the
// message, the edit, the line index, the parse listener's record of the
// text, converting and writing the diagnostics). The server runs without
// its worker and without the debounce, so that one iteration is one change
// and its analysis. Completion and hover are timed one request at a time
// on the analysed document, each with its 95th percentile as a counter
// (p95_us). With LSP_BENCH_SOURCE naming a file (the 64 MB throughput
// source: bench/compile_throughput.sh with GENERATE_ONLY=1 KEEP=1), the
// keystroke and the requests are measured on it too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

// The file LSP_BENCH_SOURCE names; empty when none.
std::string givenDocument() {
    const char* path = std::getenv("LSP_BENCH_SOURCE");
    if (!path) return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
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
    // Types one character at the place, then takes it out again,
    // alternately.
    void keystroke(int line, int character, const char* typed) {
        const bool insert = version % 2 == 1;
        const Json start = {{"line", line}, {"character", character}};
        const Json end = {{"line", line}, {"character", insert ? character : character + 1}};
        server.receive(Json{{"jsonrpc", "2.0"},
                            {"method", "textDocument/didChange"},
                            {"params", {{"textDocument", {{"uri", kUri}, {"version", ++version}}},
                                        {"contentChanges", Json::array({{{"range", {{"start", start}, {"end", end}}}, {"text", insert ? typed : ""}}})}}}}
                           .dump());
    }
    // Into the comment of the element in the middle of the 1 MB document.
    void keystroke() { keystroke(10000, 46, "x"); }
};

// Times each request alone and gives the 95th percentile of the times.
template <class Request>
void timeRequests(benchmark::State& state, Request&& request) {
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        request();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p95_us"] = micros[std::min(micros.size() - 1, micros.size() * 95 / 100)];
}

Json positionRequest(const char* method, int id, int line, int character) {
    return Json{{"jsonrpc", "2.0"},
                {"id", id},
                {"method", method},
                {"params", {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", line}, {"character", character}}}}}};
}

// Completion of a parameter name in the head of the element in the middle
// (after "<CHUNK_SYNTAX "), and hover on its Id value.
void BM_Completion(benchmark::State& state) {
    Session session(bigDocument());
    const std::string body = positionRequest("textDocument/completion", 7, 10000, 14).dump();
    timeRequests(state, [&] { session.server.receive(body); });
}
BENCHMARK(BM_Completion)->Unit(benchmark::kMicrosecond);

void BM_Hover(benchmark::State& state) {
    Session session(bigDocument());
    const std::string body = positionRequest("textDocument/hover", 8, 10000, 19).dump();
    timeRequests(state, [&] { session.server.receive(body); });
}
BENCHMARK(BM_Hover)->Unit(benchmark::kMicrosecond);

// The same on the given document (LSP_BENCH_SOURCE): a keystroke at the
// start of its middle line and its diagnostics, then a completion of a
// chunk name and a hover at that place.
// A session on the given document, and its middle line; none (the
// benchmark skipped) when LSP_BENCH_SOURCE names no file.
std::unique_ptr<Session> givenSession(benchmark::State& state, int& middle) {
    const std::string text = givenDocument();
    if (text.empty()) {
        state.SkipWithError("LSP_BENCH_SOURCE names no file");
        return nullptr;
    }
    middle = static_cast<int>(std::count(text.begin(), text.end(), '\n') / 2);
    return std::make_unique<Session>(text);
}

// The memory the process has in use (resident), from /proc where there is
// one; 0 elsewhere.
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * 4096;
}

// What the server holds for the given document, open and analysed, and
// again after a keystroke and its analysis, in times the document's size
// (held_x, after_edit_x): the resident memory it adds.
void BM_GivenMemory(benchmark::State& state) {
    double held = 0;
    double afterEdit = 0;
    for (auto _ : state) {
        const double before = residentBytes();
        int middle = 0;
        const std::unique_ptr<Session> session = givenSession(state, middle);
        if (!session || before == 0) return;
        const auto size = static_cast<double>(session->server.documentText(kUri)->size());
        held = (residentBytes() - before) / size;
        session->keystroke(middle, 0, " ");
        session->server.analysePending();
        afterEdit = (residentBytes() - before) / size;
    }
    state.counters["held_x"] = held;
    state.counters["after_edit_x"] = afterEdit;
}
BENCHMARK(BM_GivenMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GivenKeystrokeToDiagnostics(benchmark::State& state) {
    int middle = 0;
    const std::unique_ptr<Session> session = givenSession(state, middle);
    if (!session) return;
    for (auto _ : state) {
        session->keystroke(middle, 0, " ");
        session->server.analysePending();
    }
}
BENCHMARK(BM_GivenKeystrokeToDiagnostics)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_GivenCompletionAndHover(benchmark::State& state) {
    int middle = 0;
    const std::unique_ptr<Session> session = givenSession(state, middle);
    if (!session) return;
    const std::string completion = positionRequest("textDocument/completion", 7, middle, 1).dump();
    const std::string hover = positionRequest("textDocument/hover", 8, middle, 2).dump();
    timeRequests(state, [&] {
        session->server.receive(completion);
        session->server.receive(hover);
    });
}
BENCHMARK(BM_GivenCompletionAndHover)->Unit(benchmark::kMicrosecond)->Iterations(200);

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
