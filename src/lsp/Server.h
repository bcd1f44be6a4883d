// The language server: the protocol's lifecycle (initialize, shutdown,
// exit), the open documents and their edits, and the analyses that the
// compiler makes of them. Messages are handled in the order they arrive, on
// the thread that calls receive(); analyses run on a worker thread, each a
// short while after the last change of its document (a newer change makes
// an older analysis's result void), and their diagnostics are pushed to the
// client. A request about a document is answered from the analysis of the
// document's current text, and waits for it when it is not made yet (a
// waiting request is what $/cancelRequest can cancel).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "lsp/Analysis.h"
#include "lsp/Json.h"
#include "lsp/TextDocument.h"
#include "lsp/Transport.h"
#include "lsp/Workspace.h"

namespace vst::lsp {

struct ServerOptions {
    // The wait between a change and its analysis, so that a burst of
    // keystrokes is analysed once; initializationOptions.debounceMs sets it.
    std::chrono::milliseconds debounce{15};
    // False: no worker thread; the analyses that are due are made when
    // analysePending() is called (tests, fuzzing), so that a request can be
    // seen waiting for one.
    bool threaded = true;
    // The bundled vocabulary's folder, searched for modules after every
    // other folder; empty: none. vst_lsp finds it from its own location.
    std::string bundledVocabularyDir;
};

// The error codes of JSON-RPC and of the protocol.
namespace error_code {
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kServerNotInitialized = -32002;
inline constexpr int kRequestFailed = -32803;
inline constexpr int kRequestCancelled = -32800;
}  // namespace error_code

class Server {
public:
    Server(MessageWriter& out, ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Reads and handles messages until exit or the end of the input, and
    // returns the exit code: 0 after a shutdown request, 1 otherwise.
    int run(ByteSource& input);

    // Handles the body of one message.
    void receive(std::string_view body);
    // Answers a message whose framing was wrong.
    void refuseFrame(const std::string& fault);

    bool exitRequested() const { return exitRequested_; }
    int exitCode() const { return shutDown_ ? 0 : 1; }
    // The text the server holds for a document; none when it is not open.
    std::optional<std::string> documentText(const std::string& uri) const;
    // Stops the worker; analyses not yet made are dropped.
    void stop();
    // Makes every analysis that is due, debounce or not, on this thread.
    void analysePending();

private:
    using Clock = std::chrono::steady_clock;
    // A result as a JSON value, or written as JSON text already.
    struct Reply {
        Reply(Json value) : json(std::move(value)) {}
        Reply(RawJson text) : raw(std::move(text.text)), isRaw(true) {}
        Json json;
        std::string raw;
        bool isRaw = false;
    };
    using Answer = std::function<Reply(const Analysis&)>;

    struct Waiting {
        Json id;
        Answer answer;
    };

    struct OpenDocument {
        OpenDocument(std::string text, std::int64_t version) : document(std::move(text), version) {}
        std::string sourceName;
        TextDocument document;
        std::uint64_t generation = 0;
        Clock::time_point due;
        std::shared_ptr<const Analysis> analysis;  // of the current text; none while it is due
        std::vector<Waiting> waiting;
        bool current() const { return analysis && analysis->generation() == generation; }
    };

    enum class State { Uninitialized, Running, ShutDown };

    void dispatch(const Json& message);
    void handleRequest(const Json& id, const std::string& method, const Json& params);
    void handleNotification(const std::string& method, const Json& params);

    Json initialize(const Json& params);
    // Asks a client that offers it to report changes of the module and
    // settings files (client/registerCapability).
    void watchFiles();
    void didOpen(const Json& params);
    void didChange(const Json& params);
    void didClose(const Json& params);
    void reanalyseAll();
    // The workspace's module folders, then the bundled vocabulary's.
    std::vector<std::string> searchDirs() const;
    void cancel(const Json& params);
    // Answers the request from the current analysis of the document named
    // by params.textDocument.uri, now or when it is made.
    void answerFromAnalysis(const Json& id, const Json& params, Answer answer);

    void respond(const Json& id, Reply result);
    void respondError(const Json& id, int code, const std::string& message);
    void notify(const char* method, Json params);
    void logMessage(int type, const std::string& text);

    // Marks the document changed: its analysis is due after the debounce
    // (at once when `now`). Called with mutex_ held.
    void changed(OpenDocument& document, bool now);
    // The worker's loop, and one step of it: makes the analysis that is due
    // first, if any is due; otherwise sets `wake` to when the next one is.
    void work();
    bool analyseDue(std::unique_lock<std::mutex>& lock, bool ignoreDebounce, Clock::time_point& wake);
    void publish(const std::string& uri, const OpenDocument& document);

    MessageWriter& out_;
    ServerOptions options_;
    State state_ = State::Uninitialized;
    bool shutDown_ = false;
    bool exitRequested_ = false;
    PositionEncoding encoding_ = PositionEncoding::Utf16;
    bool watchedFilesOffered_ = false;
    Workspace workspace_;
    std::vector<std::string> searchDirs_;
    // Shared by every document's analyses; guarded by its own lock.
    VocabularyCache vocabularies_;

    mutable std::mutex mutex_;  // guards the documents and the worker's state
    std::condition_variable wake_;
    std::map<std::string, OpenDocument> documents_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace vst::lsp
