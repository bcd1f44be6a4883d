// Runs the language server over the transcripts in cases/<group>/*.lsp: each
// is a conversation with a client, the messages it sends and the messages
// it must get back, as data. A case holds sections:
//
//   === file NAME          a file written into the case's workspace
//   === module NAME        Vestra text, compiled into the workspace as NAME
//                          (the workspace searched for the modules it loads)
//   === transcript         the conversation (below)
//   === exit               the exit code the server must end with
//   === options WORD...    "manual-analysis": analyses are made only where
//                          the transcript says "--- analyse", so that a
//                          request can be seen waiting for one;
//                          "bundled-vocabulary": the server searches the
//                          bundled vocabulary's folder as vst_lsp of the
//                          build tree finds it from its own location
//
// In the transcript, "--> JSON" sends a message framed as the protocol
// frames it, "==> STRING" sends the bytes of a JSON string literal as they
// are (each character one byte, for framing faults), and "<-- JSON" expects a message. A line that
// begins with a blank continues the message above it; '#' begins a
// comment line. In an expected message the string "*" matches any value,
// and an object with the member "*" may hold members it does not name. An
// expected message is looked for among the messages not matched yet, in
// the order they came, and waited for; at the end every message but a
// publishDiagnostics superseded by a later one must have been matched.
// {root} and {rootUri} stand for the workspace's path and file URI, {vocab}
// for the bundled vocabulary's folder.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempDirectory.h"
#include "lsp/Json.h"
#include "lsp/Server.h"
#include "lsp/Transport.h"
#include "lsp/Uri.h"
#include "syntax/BundledVocabulary.h"
#include "vst_c/Compiler.h"

namespace {

namespace fs = std::filesystem;
using vst::lsp::Json;

// Bytes written by one thread and read by another, as a pipe carries them.
class Pipe final : public vst::lsp::ByteSource {
public:
    void write(const std::string& bytes) {
        const std::lock_guard<std::mutex> lock(mutex_);
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
        ready_.notify_all();
    }
    void close() {
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        ready_.notify_all();
    }
    int get() override {
        char c;
        return read(&c, 1) == 1 ? static_cast<unsigned char>(c) : -1;
    }
    std::size_t read(char* buffer, std::size_t count) override {
        std::size_t done = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        while (done < count) {
            ready_.wait(lock, [&] { return !buffer_.empty() || closed_; });
            if (buffer_.empty()) break;
            while (done < count && !buffer_.empty()) {
                buffer[done++] = buffer_.front();
                buffer_.pop_front();
            }
        }
        return done;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<char> buffer_;
    bool closed_ = false;
};

// The messages the server sent, as they arrive.
class Inbox {
public:
    void add(std::string_view framed) {
        const std::size_t body = framed.find("\r\n\r\n");
        const std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(Received{Json::parse(framed.substr(body + 4)), false});
        arrived_.notify_all();
    }
    // The first message not matched yet that fits the pattern, waited for;
    // false after the timeout.
    bool take(const Json& pattern, std::chrono::seconds timeout);
    std::string unmatched(bool all) const;

private:
    struct Received {
        Json message;
        bool matched;
    };
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Received> messages_;
};

bool matches(const Json& pattern, const Json& actual) {
    if (pattern == "*") return true;
    if (pattern.is_object()) {
        if (!actual.is_object()) return false;
        const bool open = pattern.contains("*");
        for (const auto& [key, value] : pattern.items()) {
            if (key == "*") continue;
            const auto found = actual.find(key);
            if (found == actual.end() || !matches(value, *found)) return false;
        }
        if (!open)
            for (const auto& item : actual.items())
                if (!pattern.contains(item.key())) return false;
        return true;
    }
    if (pattern.is_array()) {
        if (!actual.is_array() || actual.size() != pattern.size()) return false;
        for (std::size_t i = 0; i < pattern.size(); ++i)
            if (!matches(pattern[i], actual[i])) return false;
        return true;
    }
    return pattern == actual;
}

bool Inbox::take(const Json& pattern, std::chrono::seconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] {
        for (Received& received : messages_)
            if (!received.matched && matches(pattern, received.message)) return received.matched = true;
        return false;
    });
}

std::string Inbox::unmatched(bool all) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::string text;
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        const Received& received = messages_[i];
        if (received.matched) continue;
        if (!all && received.message.value("method", "") == "textDocument/publishDiagnostics") {
            // Superseded when a later publication for the same document came.
            const Json& uri = received.message["params"]["uri"];
            bool later = false;
            for (std::size_t j = i + 1; j < messages_.size(); ++j)
                later = later || (messages_[j].message.value("method", "") == "textDocument/publishDiagnostics" &&
                                  messages_[j].message["params"]["uri"] == uri);
            if (later) continue;
        }
        text += "  " + received.message.dump() + "\n";
    }
    return text;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The bytes a "==>" line stands for: each character of its string, all
// below U+0100, is one byte ("\u00ff" is the byte FF), so that a line can
// send bytes that are not UTF-8.
std::string bytesOf(const std::string& utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xC2 && c <= 0xC3 && i + 1 < utf8.size()) {
            bytes.push_back(static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(c));
        }
    }
    return bytes;
}

struct Step {
    enum Kind { Send, SendRaw, Expect, Analyse } kind;
    std::string text;
    int line;
};

struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::pair<std::string, std::string>> modules;
    std::vector<Step> steps;
    int exitCode = -1;
    bool manualAnalysis = false;
    bool bundledVocabulary = false;
};

bool readCase(const fs::path& path, Case& out, std::string& fault) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::string section;
    std::string* body = nullptr;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("=== ", 0) == 0) {
            std::istringstream words(line.substr(4));
            std::string name;
            words >> section >> name;
            body = nullptr;
            if (section == "file") body = &out.files.emplace_back(name, "").second;
            else if (section == "module") body = &out.modules.emplace_back(name, "").second;
            else if (section == "options") {
                for (std::string word = name; !word.empty(); word.clear(), words >> word) {
                    if (word == "manual-analysis") {
                        out.manualAnalysis = true;
                    } else if (word == "bundled-vocabulary") {
                        out.bundledVocabulary = true;
                    } else {
                        fault = "unknown option " + word;
                        return false;
                    }
                }
            } else if (section != "transcript" && section != "exit") {
                fault = "unknown section " + section;
                return false;
            }
            continue;
        }
        if (body) {
            *body += line + "\n";
        } else if (section == "exit") {
            if (!line.empty()) out.exitCode = std::stoi(line);
        } else if (section == "transcript") {
            if (line.empty() || line[0] == '#') continue;
            if (line[0] == ' ' || line[0] == '\t') {
                if (out.steps.empty()) {
                    fault = "a continuation line without a message, line " + std::to_string(number);
                    return false;
                }
                out.steps.back().text += line;
                continue;
            }
            if (line == "--- analyse") {
                out.steps.push_back(Step{Step::Analyse, "", number});
                continue;
            }
            const std::string mark = line.substr(0, 4);
            const Step::Kind kind = mark == "--> " ? Step::Send : mark == "==> " ? Step::SendRaw : Step::Expect;
            if (kind == Step::Expect && mark != "<-- ") {
                fault = "a transcript line is neither -->, ==> nor <--, line " + std::to_string(number);
                return false;
            }
            out.steps.push_back(Step{kind, line.substr(4), number});
        }
    }
    return true;
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(VST_LSP_CASES_DIR))
        if (entry.is_regular_file() && entry.path().extension() == ".lsp")
            names.push_back(fs::relative(entry.path(), VST_LSP_CASES_DIR).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

class Transcript : public ::testing::TestWithParam<std::string> {};

TEST_P(Transcript, Runs) {
    Case c;
    std::string fault;
    ASSERT_TRUE(readCase(fs::path(VST_LSP_CASES_DIR) / GetParam(), c, fault)) << fault;

    vst::test::ScratchDir workspace;
    ASSERT_FALSE(workspace.path().empty());
    const std::string root = workspace.path();
    const std::string rootUri = vst::lsp::uriFromPath(root);
    // The path as it stands inside a JSON string.
    const std::string rootInJson = Json(root).dump().substr(1, Json(root).dump().size() - 2);
    for (const auto& [name, text] : c.files)
        workspace.write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    for (const auto& [name, text] : c.modules) {
        // A module may load one written before it (a vocabulary source
        // that uses CENUM loads a module.cvsb of the case's own).
        vst::CompileSettings settings;
        settings.sourceName = name;
        settings.searchDirs = {root};
        const vst::CompileResult module = vst::compile(text, settings);
        ASSERT_TRUE(module.ok()) << "module " << name << " does not compile";
        workspace.write(name, std::vector<std::uint8_t>(module.data(), module.data() + module.size()));
    }

    Inbox inbox;
    Pipe input;
    vst::lsp::MessageWriter writer([&](std::string_view framed) { inbox.add(framed); });
    int exitCode = -1;
    vst::lsp::ServerOptions options;
    options.threaded = !c.manualAnalysis;
    if (c.bundledVocabulary) {
        options.bundledVocabularyDir = vst::bundledVocabularyDir(VST_BUILD_DIR "/vst_lsp");
        ASSERT_FALSE(options.bundledVocabularyDir.empty()) << "no bundled vocabulary beside " VST_BUILD_DIR "/vst_lsp";
    }
    const std::string vocabInJson =
        Json(options.bundledVocabularyDir).dump().substr(1, Json(options.bundledVocabularyDir).dump().size() - 2);
    vst::lsp::Server server(writer, options);
    std::thread serverThread([&] { exitCode = server.run(input); });
    constexpr std::chrono::seconds kPatience{30};
    for (const Step& step : c.steps) {
        if (step.kind == Step::Analyse) {
            // Messages are handled in order: once a request sent now is
            // answered, all those before it have been handled.
            const std::string id = "sync-" + std::to_string(step.line);
            const std::string body = Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "$/sync"}}.dump();
            input.write("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
            if (!inbox.take(Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", "*"}}, kPatience)) {
                ADD_FAILURE() << "line " << step.line << ": the server does not answer";
                break;
            }
            server.analysePending();
            continue;
        }
        const std::string text =
            replaceAll(replaceAll(replaceAll(step.text, "{rootUri}", rootUri), "{root}", rootInJson), "{vocab}", vocabInJson);
        const Json message = Json::parse(text, nullptr, false);
        if (message.is_discarded()) {
            ADD_FAILURE() << "line " << step.line << ": not JSON: " << text;
            break;
        }
        if (step.kind == Step::Send) {
            const std::string body = message.dump();
            input.write("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        } else if (step.kind == Step::SendRaw) {
            input.write(bytesOf(message.get<std::string>()));
        } else if (!inbox.take(message, kPatience)) {
            ADD_FAILURE() << "line " << step.line << ": no message matches\n  " << text
                          << "\nunmatched messages:\n" << inbox.unmatched(true);
            break;
        }
    }
    input.close();
    serverThread.join();
    if (c.exitCode >= 0) {
        EXPECT_EQ(exitCode, c.exitCode);
    }
    const std::string left = inbox.unmatched(false);
    EXPECT_TRUE(left.empty()) << "messages no line expects:\n" << left;
}

INSTANTIATE_TEST_SUITE_P(Cases, Transcript, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.size() - 4);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
