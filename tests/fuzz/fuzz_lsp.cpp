// The language server under any conversation. An input whose first byte is
// even is the raw byte stream a client sends (framing, JSON and requests
// all fuzzed); otherwise it is a program of edits, requests (every method
// about a document, at places beyond its ends too), cancellations
// and garbage messages against one open document, in UTF-16 or UTF-8. Every
// run must end without a crash, every message the server writes must be
// JSON, every request must be answered exactly once, the server's text
// must be the text a plain model of the edits gives, and the diagnostics of
// the edited document must be those of its text opened fresh.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "FuzzSupport.h"
#include "lsp/Json.h"
#include "lsp/Server.h"
#include "lsp/Transport.h"

namespace {

using vst::lsp::Json;

const char kUri[] = "file:///fuzz/a.vst";

// What the server wrote: each message parsed, the answers counted by id.
struct Client {
    std::map<std::string, int> answers;
    std::map<std::string, Json> results;
    void take(std::string_view framed) {
        const std::size_t body = framed.find("\r\n\r\n");
        if (body == std::string_view::npos) vst::fuzz::finding("a message without its header block");
        const Json message = Json::parse(framed.substr(body + 4), nullptr, false);
        if (message.is_discarded()) vst::fuzz::finding("the server wrote a message that is not JSON");
        const auto id = message.find("id");
        // A request of the server's own (client/registerCapability) is no answer.
        if (id == message.end() || id->is_null() || message.contains("method")) return;
        ++answers[id->dump()];
        if (message.contains("result")) results[id->dump()] = message["result"];
    }
};

// The protocol's line ends (LF, CR LF, lone CR) and character units,
// counted one character at a time: the model the line index must agree
// with.
std::size_t modelOffset(const std::string& text, std::uint32_t line, std::uint32_t character, bool utf8) {
    std::size_t at = 0;
    for (std::uint32_t l = 0; l < line; ++l) {
        while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
        if (at == text.size()) return at;
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        ++at;
    }
    std::uint32_t units = 0;
    while (at < text.size() && text[at] != '\n' && text[at] != '\r') {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t bytes = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::uint32_t width = utf8 ? static_cast<std::uint32_t>(bytes) : (bytes == 4 ? 2 : 1);
        if (units + width > character) break;
        units += width;
        at += bytes;
    }
    return at;
}

// A text of Vestra-like bytes and multi-byte characters, always UTF-8.
std::string fuzzText(vst::fuzz::FuzzInput& in, std::size_t limit) {
    static const char* const kPieces[] = {"<", ">", "/>", "</", "=", " ", "\n", "\r\n", "\r", "\"", "<!-- ", " -->",
                                          "CHUNK_SYNTAX", "Id=1", "Name=A", "!loadsyntax", "{1, 2}", "\xC3\xA9",
                                          "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    std::string text;
    for (const std::uint8_t b : in.bytes(limit)) {
        if (b < 0x80 && b >= 0x20)
            text.push_back(static_cast<char>(b));
        else
            text += kPieces[b % (sizeof kPieces / sizeof kPieces[0])];
    }
    return text;
}

void runRaw(const std::uint8_t* data, std::size_t size) {
    Client client;
    vst::lsp::MessageWriter writer([&](std::string_view framed) { client.take(framed); });
    vst::lsp::ServerOptions options;
    options.threaded = false;
    vst::lsp::Server server(writer, options);
    vst::lsp::MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
    // The loop of Server::run, with the analyses made after each message.
    vst::lsp::MessageReader reader(source);
    std::string body, fault;
    while (!server.exitRequested()) {
        const vst::lsp::MessageReader::Outcome outcome = reader.next(body, fault);
        if (outcome == vst::lsp::MessageReader::Outcome::End) break;
        if (outcome == vst::lsp::MessageReader::Outcome::Fault)
            server.refuseFrame(fault);
        else
            server.receive(body);
        server.analysePending();
    }
}

void runProgram(vst::fuzz::FuzzInput& in) {
    Client client;
    vst::lsp::MessageWriter writer([&](std::string_view framed) { client.take(framed); });
    vst::lsp::ServerOptions options;
    options.threaded = false;
    vst::lsp::Server server(writer, options);
    const bool utf8 = (in.byte() & 1) != 0;
    int nextId = 1;
    std::map<std::string, int> asked;
    // Sends a request; its id, to find its answer by.
    auto request = [&](const char* method, Json params) {
        const Json id = nextId++;
        ++asked[id.dump()];
        server.receive(vst::lsp::serialise(Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}}));
        return id.dump();
    };
    auto notify = [&](const char* method, Json params) {
        server.receive(vst::lsp::serialise(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}));
    };
    Json capabilities = Json::object();
    if (utf8) capabilities["general"]["positionEncodings"] = Json::array({"utf-8"});
    request("initialize", Json{{"capabilities", capabilities}});
    std::string model = fuzzText(in, 64);
    std::int64_t version = 1;
    notify("textDocument/didOpen", Json{{"textDocument", {{"uri", kUri}, {"languageId", "vestra"}, {"version", version}, {"text", model}}}});
    const Json document = Json{{"uri", kUri}};
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        const std::uint8_t op = in.byte();
        // Analyses are made after some steps only, so that requests wait
        // for them and cancellations find them waiting.
        if (op & 0x80) server.analysePending();
        switch (op % 6) {
        case 0:
        case 1: {  // an edit: positions a little beyond the text's ends too
            const std::uint32_t l1 = in.below(8), c1 = in.below(24), l2 = in.below(8), c2 = in.below(24);
            const std::string text = fuzzText(in, 16);
            std::size_t from = modelOffset(model, l1, c1, utf8);
            std::size_t to = modelOffset(model, l2, c2, utf8);
            if (to < from) std::swap(from, to);
            model.replace(from, to - from, text);
            const Json range = {{"start", {{"line", l1}, {"character", c1}}}, {"end", {{"line", l2}, {"character", c2}}}};
            notify("textDocument/didChange", Json{{"textDocument", {{"uri", kUri}, {"version", ++version}}},
                                                  {"contentChanges", Json::array({{{"range", range}, {"text", text}}})}});
            break;
        }
        case 2:
            model = fuzzText(in, 64);
            notify("textDocument/didChange", Json{{"textDocument", {{"uri", kUri}, {"version", ++version}}},
                                                  {"contentChanges", Json::array({{{"text", model}}})}});
            break;
        case 3: {  // a request about the document, at a place a little beyond its ends too
            static const char* const kMethods[] = {
                "textDocument/diagnostic",  "textDocument/documentSymbol", "textDocument/foldingRange",
                "textDocument/semanticTokens/full", "textDocument/completion", "textDocument/hover",
                "textDocument/definition",  "textDocument/inlayHint",      "textDocument/codeAction"};
            const char* method = kMethods[in.below(sizeof kMethods / sizeof kMethods[0])];
            const Json at = {{"line", in.below(8)}, {"character", in.below(24)}};
            const Json to = {{"line", in.below(8)}, {"character", in.below(24)}};
            request(method, Json{{"textDocument", document},
                                 {"position", at},
                                 {"range", {{"start", at}, {"end", to}}},
                                 {"context", {{"diagnostics", Json::array()}}}});
            break;
        }
        case 4:
            notify("$/cancelRequest", Json{{"id", static_cast<int>(in.below(8))}});
            break;
        default: {  // a message that may be anything but a call of a method,
                    // which could end the server or change the text unseen
            const std::vector<std::uint8_t> bytes = in.bytes(48);
            const std::string_view body(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            const Json parsed = vst::lsp::nestingWithin(body, vst::lsp::kMaxJsonDepth)
                                    ? Json::parse(body, nullptr, false)
                                    : Json(Json::value_t::discarded);
            if (!parsed.is_object() || !parsed.contains("method")) server.receive(body);
            break;
        }
        }
    }
    server.analysePending();
    const std::optional<std::string> held = server.documentText(kUri);
    if (!held || *held != model) vst::fuzz::finding("the server's text is not the text the edits give");
    const std::string editedId = request("textDocument/diagnostic", Json{{"textDocument", document}});
    server.analysePending();
    notify("textDocument/didClose", Json{{"textDocument", document}});
    notify("textDocument/didOpen", Json{{"textDocument", {{"uri", kUri}, {"languageId", "vestra"}, {"version", 1}, {"text", model}}}});
    const std::string freshId = request("textDocument/diagnostic", Json{{"textDocument", document}});
    server.analysePending();
    if (!client.results.count(editedId) || client.results[editedId] != client.results[freshId]) vst::fuzz::finding("the diagnostics after the edits differ from a fresh open's");
    request("shutdown", Json::object());
    notify("exit", Json::object());
    for (const auto& [id, count] : asked)
        if (client.answers[id] != count) vst::fuzz::finding("a request not answered exactly once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if ((data[0] & 1) == 0) {
        runRaw(data + 1, size - 1);
        return 0;
    }
    vst::fuzz::FuzzInput in(data + 1, size - 1);
    runProgram(in);
    return 0;
}
