// The protocol's messages and the analysis worker, as declared in Server.h.
#include "lsp/Server.h"

#include <algorithm>
#include <utility>

#include "chunks/ChunkFormat.h"
#include "lsp/Features.h"
#include "lsp/Uri.h"
#include "platform/Platform.h"

#ifndef VST_VERSION
// Used only where the build defines no version; initialize() reports it to the client in
// "serverInfo".
#define VST_VERSION "0.0.0"
#endif

namespace vst::lsp {

namespace {

// After the analysis of a text of this many bytes or more, the memory the
// compilation freed is given back to the system.
constexpr std::size_t kReleaseAfterBytes = std::size_t{8} << 20;

// What a handler throws when the params of a message are not what the
// method takes; the request is answered with invalid params.
struct BadParams {
    std::string what;
};

// The strict counterpart of optionalMember: a missing member throws, and dispatch() turns that
// into an error answer or a log message. The reference points into `object`, which must outlive
// it.
const Json& member(const Json& object, const char* name) {
    if (!object.is_object()) throw BadParams{std::string("an object with '") + name + "' expected"};
    const auto found = object.find(name);
    if (found == object.end()) throw BadParams{std::string("'") + name + "' is missing"};
    return *found;
}

const std::string& stringMember(const Json& object, const char* name) {
    const Json& value = member(object, name);
    if (!value.is_string()) throw BadParams{std::string("'") + name + "' is not a string"};
    return value.get_ref<const std::string&>();
}

std::int64_t integerMember(const Json& object, const char* name) {
    const Json& value = member(object, name);
    if (!value.is_number_integer()) throw BadParams{std::string("'") + name + "' is not an integer"};
    return value.get<std::int64_t>();
}

// Out-of-range numbers are bent into range instead of refused: -3 gives 0 and 5000000000 gives
// 4294967295. The line index then takes such a position back into the text.
std::uint32_t positionPart(const Json& object, const char* name) {
    const Json& value = member(object, name);
    if (!value.is_number()) throw BadParams{std::string("'") + name + "' is not a number"};
    // Refused even when the value is whole, such as 1.0, since the library stores it as a float.
    if (value.is_number_float()) throw BadParams{std::string("'") + name + "' is not an integer"};
    // Must come before the unsigned read below, which would turn a small negative number into a
    // huge one.
    if (value.is_number_integer() && value.get<std::int64_t>() < 0) return 0;
    const auto n = value.get<std::uint64_t>();
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(n);
}

Position positionOf(const Json& position) {
    return Position{positionPart(position, "line"), positionPart(position, "character")};
}

TextRange rangeOf(const Json& range) {
    return TextRange{positionOf(member(range, "start")), positionOf(member(range, "end"))};
}

const std::string& documentUri(const Json& params) {
    return stringMember(member(params, "textDocument"), "uri");
}

// Null and fractional ids are refused, so a null id in an answer always means that the request's
// own id could not be used.
bool validId(const Json& id) { return id.is_string() || id.is_number_integer(); }

}  // namespace

Server::Server(MessageWriter& out, ServerOptions options) : out_(out), options_(options) {
    // The thread starts in the constructor's body, once the members it works with exist. Without a
    // worker, analyses run only when analysePending() is called.
    if (options_.threaded) worker_ = std::thread([this] { work(); });
}

// The worker uses this object's members, so it must be joined before they go; destroying a thread
// that is still joinable would also end the process.
Server::~Server() { stop(); }

// May be called more than once: run() calls it and so does the destructor, and the second call
// finds nothing left to join.
void Server::stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so the worker cannot test the flag, miss the notification and then
        // sleep for good. The lock is given up before the join, because the worker needs it to
        // leave its wait.
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// Reads messages one after another until an exit notification or the end of the input. A faulty
// frame is answered with an error and the reading goes on. The worker is stopped before the exit
// code is taken.
int Server::run(ByteSource& input) {
    MessageReader reader(input);
    std::string body;
    std::string fault;
    while (!exitRequested_) {
        const MessageReader::Outcome outcome = reader.next(body, fault);
        if (outcome == MessageReader::Outcome::End) break;
        if (outcome == MessageReader::Outcome::Fault)
            refuseFrame(fault);
        else
            receive(body);
    }
    stop();
    return exitCode();
}

// No id can be read from a broken frame, so the error goes out with a null id.
void Server::refuseFrame(const std::string& fault) { respondError(Json(), error_code::kParseError, fault); }

void Server::receive(std::string_view body) {
    // Must come before the parse, so that a deeply nested body never becomes a tree.
    if (!nestingWithin(body, kMaxJsonDepth)) {
        respondError(Json(), error_code::kParseError, "the message nests deeper than " + std::to_string(kMaxJsonDepth));
        return;
    }
    // The arguments mean no callback and no exceptions: text that is not JSON comes back as a
    // discarded value, which is tested next.
    const Json message = Json::parse(body, nullptr, false);
    if (message.is_discarded()) {
        respondError(Json(), error_code::kParseError, "the message is not JSON");
        return;
    }
    dispatch(message);
}

// Analyses on the calling thread whatever is outdated, without waiting for the debounce. It
// returns once no document needs an analysis; `wake` serves only to satisfy the signature.
void Server::analysePending() {
    std::unique_lock<std::mutex> lock(mutex_);
    Clock::time_point wake;
    while (analyseDue(lock, true, wake)) {
    }
}

// Checks the envelope step by step and then hands over to the request or the notification handler.
// The id is checked first, so that each later error can carry it.
void Server::dispatch(const Json& message) {
    if (!message.is_object()) {
        respondError(Json(), error_code::kInvalidRequest, "a message is a JSON object");
        return;
    }
    const auto id = message.find("id");
    const bool hasId = id != message.end();
    if (hasId && !validId(*id)) {
        respondError(Json(), error_code::kInvalidRequest, "an id is an integer or a string");
        return;
    }
    // Stays null for a message without an id, so errors in its envelope are answered with a null
    // id.
    const Json replyId = hasId ? *id : Json();
    const auto version = message.find("jsonrpc");
    if (version == message.end() || *version != "2.0") {
        respondError(replyId, error_code::kInvalidRequest, "jsonrpc must be \"2.0\"");
        return;
    }
    const auto method = message.find("method");
    if (method == message.end()) {
        // A response to a request of ours (client/registerCapability: its
        // answer needs nothing).
        if (hasId && (message.contains("result") || message.contains("error"))) return;
        respondError(replyId, error_code::kInvalidRequest, "a message without a method");
        return;
    }
    if (!method->is_string()) {
        respondError(replyId, error_code::kInvalidRequest, "the method is not a string");
        return;
    }
    // Stands in for missing params, so a handler that needs a member reports it as missing in the
    // usual way. It is static because `given` refers to it.
    static const Json kNoParams = Json::object();
    const auto params = message.find("params");
    if (params != message.end() && !params->is_object() && !params->is_array()) {
        respondError(replyId, error_code::kInvalidRequest, "params is an object or an array");
        return;
    }
    const Json& given = params != message.end() ? *params : kNoParams;
    const std::string& name = method->get_ref<const std::string&>();
    // Handlers report bad params by throwing. A request is then answered with an error; a
    // notification has no answer, so its fault goes to the client's log. Locks taken by a handler
    // are released as the exception passes.
    try {
        if (hasId)
            handleRequest(replyId, name, given);
        else
            handleNotification(name, given);
    } catch (const BadParams& bad) {
        if (hasId)
            respondError(replyId, error_code::kInvalidParams, bad.what);
        else
            logMessage(1, name + ": " + bad.what);
    } catch (const Json::exception& bad) {
        if (hasId)
            respondError(replyId, error_code::kInvalidParams, bad.what());
        else
            logMessage(1, name + ": " + bad.what());
    }
}

void Server::handleRequest(const Json& id, const std::string& method, const Json& params) {
    // The life of the server runs from Uninitialized through Running to ShutDown. Before the first
    // step only "initialize" is taken, and after the last every request is refused.
    if (state_ == State::Uninitialized && method != "initialize") {
        respondError(id, error_code::kServerNotInitialized, "the server is not initialized");
        return;
    }
    if (state_ == State::ShutDown) {
        respondError(id, error_code::kInvalidRequest, "the server is shut down");
        return;
    }
    if (method == "initialize") {
        if (state_ != State::Uninitialized) {
            respondError(id, error_code::kInvalidRequest, "the server is initialized already");
            return;
        }
        respond(id, initialize(params));
    } else if (method == "shutdown") {
        state_ = State::ShutDown;
        shutDown_ = true;
        {
            // Requests still waiting for an analysis get no answer after
            // this one, so they are cancelled now.
            const std::lock_guard<std::mutex> lock(mutex_);
            // The worker answers waiting requests under this same mutex. Answering and clearing
            // them in one locked stretch gives each exactly one answer.
            for (auto& [uri, document] : documents_) {
                for (const Waiting& waiting : document.waiting)
                    respondError(waiting.id, error_code::kRequestCancelled, "the server is shutting down");
                document.waiting.clear();
            }
        }
        // The result of a shutdown is null.
        respond(id, Json());
    } else if (method == "textDocument/diagnostic") {
        // The answers below are functions of an analysis. They run at once if a current analysis
        // exists, else later on the thread that finishes one.
        answerFromAnalysis(id, params, [](const Analysis& analysis) {
            return Json{{"kind", "full"}, {"items", analysis.diagnostics()}};
        });
    } else if (method == "textDocument/documentSymbol") {
        answerFromAnalysis(id, params, documentSymbols);
    } else if (method == "textDocument/foldingRange") {
        answerFromAnalysis(id, params, foldingRanges);
    } else if (method == "textDocument/semanticTokens/full") {
        answerFromAnalysis(id, params, semanticTokens);
    } else if (method == "textDocument/completion") {
        // Read before the request is queued, so a malformed position is refused here and not
        // during a later analysis. The lambda holds a copy, since `params` is gone by the time a
        // queued answer runs.
        const Position position = positionOf(member(params, "position"));
        answerFromAnalysis(id, params, [position](const Analysis& analysis) { return completion(analysis, position); });
    } else if (method == "textDocument/hover") {
        const Position position = positionOf(member(params, "position"));
        answerFromAnalysis(id, params, [position](const Analysis& analysis) { return hover(analysis, position); });
    } else if (method == "textDocument/definition") {
        const Position position = positionOf(member(params, "position"));
        // The roots are captured by value, so a queued answer does not reach into workspace_ from
        // the worker.
        answerFromAnalysis(id, params, [position, roots = workspace_.roots()](const Analysis& analysis) {
            return definition(analysis, position, roots);
        });
    } else if (method == "textDocument/inlayHint") {
        const TextRange range = rangeOf(member(params, "range"));
        answerFromAnalysis(id, params, [range](const Analysis& analysis) { return inlayHints(analysis, range); });
    } else if (method == "textDocument/formatting") {
        // A null range asks for the whole document.
        answerFromAnalysis(id, params, [](const Analysis& analysis) { return formatting(analysis, nullptr); });
    } else if (method == "textDocument/rangeFormatting") {
        const TextRange range = rangeOf(member(params, "range"));
        // The pointer refers to the lambda's own copy of the range, which lives as long as the
        // stored answer.
        answerFromAnalysis(id, params, [range](const Analysis& analysis) { return formatting(analysis, &range); });
    } else if (method == "textDocument/codeAction") {
        const TextRange range = rangeOf(member(params, "range"));
        answerFromAnalysis(id, params, [range](const Analysis& analysis) { return codeActions(analysis, range); });
    } else {
        respondError(id, error_code::kMethodNotFound, "unknown method " + method);
    }
}

void Server::handleNotification(const std::string& method, const Json& params) {
    // Handled before the state is tested, so the client can end the server in any state. The flag
    // ends the loop in run().
    if (method == "exit") {
        exitRequested_ = true;
        return;
    }
    if (state_ != State::Running) return;  // before initialize and after shutdown: dropped
    if (method == "textDocument/didOpen") {
        didOpen(params);
    } else if (method == "textDocument/didChange") {
        didChange(params);
    } else if (method == "textDocument/didClose") {
        didClose(params);
    } else if (method == "textDocument/didSave") {
        // The text is the same, but a module it loads may have changed.
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = documents_.find(documentUri(params));
        // Analysed without the debounce, as a save is a single event. A document that is not open
        // is ignored.
        if (found != documents_.end()) changed(found->second, true);
    } else if (method == "workspace/didChangeWatchedFiles") {
        // The settings are read before reanalyseAll(), which takes the new search directories from
        // the workspace.
        for (const std::string& fault : workspace_.reloadSettingsFiles()) logMessage(1, fault);
        // A module file may be among them: its vocabulary is loaded again.
        vocabularies_.clear();
        reanalyseAll();
    } else if (method == "$/cancelRequest") {
        cancel(params);
    } else if (method == "initialized") {
        // Sent only now because the protocol lets a server send such requests only after the
        // client has reported itself initialized.
        watchFiles();
    }
    // Every other notification ("$/setTrace", ...) needs
    // nothing from this server.
}

void Server::watchFiles() {
    // The modules and the settings files: a change to one reloads the
    // vocabularies and analyses every document again. The client's answer
    // needs nothing.
    if (!watchedFilesOffered_) return;
    // One pattern for the chunk files and one for the settings file, both at any depth.
    const Json watchers = Json::array({{{"globPattern", std::string("**/*") + kChunkFileExtension}}, {{"globPattern", std::string("**/") + Workspace::kSettingsFile}}});
    // The client's answer returns with this id and without a method, and dispatch() drops it.
    out_.send(serialise(Json{{"jsonrpc", "2.0"},
                             {"id", "vst_lsp/watch"},
                             {"method", "client/registerCapability"},
                             {"params", {{"registrations", Json::array({{{"id", "vst_lsp/watch"},
                                                                         {"method", "workspace/didChangeWatchedFiles"},
                                                                         {"registerOptions", {{"watchers", watchers}}}}})}}}}));
}

// Takes over what the client offers and the settings, opens the server for other messages, and
// returns what it can do. All client options are read with optionalMember, so a missing one leaves
// the default in place.
Json Server::initialize(const Json& params) {
    const Json* dynamic =
        optionalMember(params, {"capabilities", "workspace", "didChangeWatchedFiles", "dynamicRegistration"});
    // Compared with JSON true, so a value of another type counts as not offered and does not
    // throw.
    watchedFilesOffered_ = dynamic && *dynamic == true;
    // UTF-16 is the protocol's default. UTF-8 is chosen whenever the client lists it, wherever it
    // stands in the list.
    PositionEncoding encoding = PositionEncoding::Utf16;
    const Json* encodings = optionalMember(params, {"capabilities", "general", "positionEncodings"});
    if (encodings && encodings->is_array())
        for (const Json& offered : *encodings)
            if (offered == "utf-8") encoding = PositionEncoding::Utf8;
    const std::vector<std::string> faults = workspace_.configure(params);
    const Json* debounce = optionalMember(params, {"initializationOptions", "debounceMs"});
    // A negative or non-integer value leaves the debounce as it was, and a large one is cut to
    // 600000 ms, which is ten minutes.
    if (debounce && debounce->is_number_integer() && debounce->get<std::int64_t>() >= 0)
        options_.debounce = std::chrono::milliseconds(std::min<std::int64_t>(debounce->get<std::int64_t>(), 600000));
    {
        // The worker reads the encoding and the search directories under this mutex. The
        // directories are gathered after configure(), which supplies the workspace's part.
        const std::lock_guard<std::mutex> lock(mutex_);
        encoding_ = encoding;
        searchDirs_ = searchDirs();
    }
    state_ = State::Running;
    for (const std::string& fault : faults) logMessage(1, fault);

    // Each provider named here needs its branch in handleRequest(). The sync kind 2 means
    // incremental changes, which is why didChange() accepts ranges.
    Json capabilitiesOut = {
        {"positionEncoding", encoding_ == PositionEncoding::Utf8 ? "utf-8" : "utf-16"},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
        {"diagnosticProvider", {{"interFileDependencies", false}, {"workspaceDiagnostics", false}}},
        {"documentSymbolProvider", true},
        {"foldingRangeProvider", true},
        {"completionProvider", {{"triggerCharacters", {"<", "/", "=", " "}}}},
        {"hoverProvider", true},
        {"definitionProvider", true},
        {"semanticTokensProvider", {{"legend", semanticTokensLegend()}, {"full", true}}},
        {"inlayHintProvider", true},
        {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
        {"documentFormattingProvider", true},
        {"documentRangeFormattingProvider", true},
    };
    return Json{{"capabilities", std::move(capabilitiesOut)},
                {"serverInfo", {{"name", "vst_lsp"}, {"version", VST_VERSION}}}};
}

// All members are read before the table is touched, so a malformed message leaves the open
// documents unchanged.
void Server::didOpen(const Json& params) {
    const Json& item = member(params, "textDocument");
    const std::string& uri = stringMember(item, "uri");
    const std::string& text = stringMember(item, "text");
    const std::int64_t version = integerMember(item, "version");
    const std::lock_guard<std::mutex> lock(mutex_);
    auto found = documents_.find(uri);
    if (found == documents_.end()) {
        found = documents_.emplace(uri, OpenDocument(text, version)).first;
        const std::string path = pathFromUri(uri);
        // A URI that yields no file path is used as the source name itself.
        found->second.sourceName = path.empty() ? uri : path;
    } else {
        // Opened again without a close: the new text replaces the old.
        found->second.document.replaceAll(text);
        found->second.document.setVersion(version);
    }
    // A newly opened text is due at once, as there is no typing to wait for.
    changed(found->second, true);
}

void Server::didChange(const Json& params) {
    const Json& item = member(params, "textDocument");
    const std::string& uri = stringMember(item, "uri");
    const std::int64_t version = integerMember(item, "version");
    const Json& changes = member(params, "contentChanges");
    if (!changes.is_array()) throw BadParams{"'contentChanges' is not a list"};
    // Every change is read before any is made, so that a malformed one
    // leaves the text as it was.
    struct Change {
        // Points into `params`, which outlives this call, so large texts are not copied while the
        // list is checked.
        const std::string* text;
        std::optional<TextRange> range;
    };
    std::vector<Change> edits;
    edits.reserve(changes.size());
    for (const Json& change : changes) {
        Change edit{&stringMember(change, "text"), std::nullopt};
        const auto range = change.find("range");
        // A change without a range replaces the whole text.
        if (range != change.end())
            edit.range = rangeOf(*range);
        edits.push_back(edit);
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = documents_.find(uri);
    if (found == documents_.end()) throw BadParams{"the document is not open: " + uri};
    TextDocument& document = found->second.document;
    // The analysis of the old text goes first (changed() would drop it
    // anyway), so that the text is edited in place rather than copied.
    found->second.analysis.reset();
    // Each change applies to the text the one before it left.
    for (const Change& edit : edits) {
        // Positions count in the text as changed so far: after inserting "x" at the start of "ab",
        // character 1 of the next change lies between "x" and "a".
        if (edit.range)
            document.replace(*edit.range, *edit.text, encoding_);
        else
            document.replaceAll(*edit.text);
    }
    document.setVersion(version);
    // Debounced: each further change moves the due time on, so a burst of typing leads to one
    // analysis after it pauses, unless a request is waiting.
    changed(found->second, false);
}

void Server::didClose(const Json& params) {
    const std::string& uri = documentUri(params);
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = documents_.find(uri);
    if (found == documents_.end()) return;
    // The waiting requests are stored in the document and must be answered before it is erased. An
    // analysis still running for it finds no document afterwards and is dropped.
    for (const Waiting& waiting : found->second.waiting)
        respondError(waiting.id, error_code::kRequestFailed, "the document was closed: " + uri);
    documents_.erase(found);
    // The diagnostics of a closed document go with it.
    notify("textDocument/publishDiagnostics", Json{{"uri", uri}, {"diagnostics", Json::array()}});
}

std::vector<std::string> Server::searchDirs() const {
    std::vector<std::string> dirs = workspace_.searchDirs();
    // The bundled directory comes after those of the workspace, and only if one is set.
    if (!options_.bundledVocabularyDir.empty()) dirs.push_back(options_.bundledVocabularyDir);
    return dirs;
}

void Server::reanalyseAll() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Refreshed before the documents become due, since analyseDue() copies this list into each
    // analysis.
    searchDirs_ = searchDirs();
    for (auto& [uri, document] : documents_) changed(document, true);
}

// Only requests still waiting for an analysis can be cancelled. Ids are compared as JSON values,
// so 1 and "1" are different requests.
void Server::cancel(const Json& params) {
    const Json& id = member(params, "id");
    const std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [uri, document] : documents_) {
        auto& waiting = document.waiting;
        const auto found =
            std::find_if(waiting.begin(), waiting.end(), [&](const Waiting& w) { return w.id == id; });
        if (found != waiting.end()) {
            respondError(found->id, error_code::kRequestCancelled, "the request was cancelled");
            // Erased only after the error is sent, because the id is read from the entry. The
            // return follows at once, as the erase invalidates the iterators.
            waiting.erase(found);
            return;
        }
    }
    // A request answered already, or never made: nothing to do.
}

// Answers on the spot if the document's analysis is current, else queues the request with the
// document. The mutex is held throughout, so an analysis cannot finish between the test and the
// queueing and leave the request behind.
void Server::answerFromAnalysis(const Json& id, const Json& params, Answer answer) {
    const std::string& uri = documentUri(params);
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = documents_.find(uri);
    if (found == documents_.end()) {
        respondError(id, error_code::kInvalidParams, "the document is not open: " + uri);
        return;
    }
    OpenDocument& document = found->second;
    if (document.current()) {
        respond(id, answer(*document.analysis));
        return;
    }
    // A waiting request makes its document due at once; the notification gets the worker out of a
    // sleep that was set for the debounce.
    document.waiting.push_back(Waiting{id, std::move(answer)});
    wake_.notify_all();
}

// The caller must hold mutex_. The raised generation marks any analysis still running as outdated.
// Requests already waiting stay queued and are answered from the newer analysis.
void Server::changed(OpenDocument& document, bool now) {
    ++document.generation;
    // No request reads an analysis of an older text: the old one goes at
    // once, and with it its hold on the text, which the next edit may then
    // change in place.
    document.analysis.reset();
    document.due = now ? Clock::now() : Clock::now() + options_.debounce;
    wake_.notify_all();
}

// Holds the mutex except while sleeping or analysing. Since the flag and the due times are
// examined anew in each round, a spurious wake-up does no harm.
void Server::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        Clock::time_point wake = Clock::time_point::max();
        // After an analysis another document may be due already, so the worker looks again before
        // it sleeps.
        if (analyseDue(lock, false, wake)) continue;
        // Without a pending document there is no time to wake at; only a notification ends the
        // sleep. Otherwise it lasts until the earliest due time.
        if (wake == Clock::time_point::max())
            wake_.wait(lock);
        else
            wake_.wait_until(lock, wake);
    }
}

// Analyses at most one document. The lock must be held on entry and is held again on return, but
// is released during the analysis so that messages are still handled. True means that the caller
// should look again; on false, `wake` holds the earliest future due time, or the maximum if
// nothing is pending.
bool Server::analyseDue(std::unique_lock<std::mutex>& lock, bool ignoreDebounce, Clock::time_point& wake) {
    const Clock::time_point now = Clock::now();
    OpenDocument* chosen = nullptr;
    const std::string* chosenUri = nullptr;
    Clock::time_point chosenDue = Clock::time_point::max();
    wake = Clock::time_point::max();
    for (auto& [uri, document] : documents_) {
        if (document.current()) continue;
        // A request waiting for the analysis makes it due at once.
        const Clock::time_point due = ignoreDebounce || !document.waiting.empty() ? now : document.due;
        if (due <= now) {
            // The document due longest goes first: one due 10 ms ago is taken before one due 2 ms
            // ago. Among equals the first one met stays.
            if (due < chosenDue) {
                chosen = &document;
                chosenUri = &uri;
                chosenDue = due;
            }
        } else {
            wake = std::min(wake, due);
        }
    }
    if (!chosen) return false;
    // Everything the analysis needs is gathered while the lock is held. Once it is released, the
    // document may be changed or erased, so `chosen` and `chosenUri` must not be used any more.
    AnalysisInput input;
    input.uri = *chosenUri;
    input.sourceName = chosen->sourceName;
    input.text = chosen->document.sharedText();
    input.lines = chosen->document.sharedLines();
    input.searchDirs = searchDirs_;
    input.encoding = encoding_;
    input.generation = chosen->generation;
    input.version = chosen->document.version();
    input.vocabularies = &vocabularies_;
    lock.unlock();
    auto analysis = std::make_shared<const Analysis>(input);
    // The compilation of a large text freed much that the allocator would
    // keep (the analysis holds only its records).
    if (input.text->size() >= kReleaseAfterBytes) platform::releaseFreeMemory();
    lock.lock();
    // The document may have been changed or closed meanwhile: then this
    // result is void, and a newer analysis is due.
    const auto found = documents_.find(input.uri);
    // The generation copied at the start is compared with the present one. For an outdated result,
    // true sends the caller round again to find the newer text.
    if (found == documents_.end() || found->second.generation != input.generation) return true;
    OpenDocument& document = found->second;
    // Stored first, because publish() and the answers read it from the document. The diagnostics
    // go out before the waiting answers, and the lock held here keeps a cancellation from
    // answering the same request twice.
    document.analysis = std::move(analysis);
    publish(input.uri, document);
    for (const Waiting& waiting : document.waiting) respond(waiting.id, waiting.answer(*document.analysis));
    document.waiting.clear();
    return true;
}

void Server::publish(const std::string& uri, const OpenDocument& document) {
    // Needs a finished analysis in the document. The version tells the client which state of the
    // text the diagnostics belong to.
    notify("textDocument/publishDiagnostics",
           Json{{"uri", uri}, {"version", document.analysis->version()}, {"diagnostics", document.analysis->diagnostics()}});
}

std::optional<std::string> Server::documentText(const std::string& uri) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = documents_.find(uri);
    if (found == documents_.end()) return std::nullopt;
    // The text is copied into the result under the lock, so the caller may keep it while the
    // document changes.
    return found->second.document.text();
}

void Server::respond(const Json& id, Reply result) {
    if (!result.isRaw) {
        out_.send(serialise(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result.json)}}));
        return;
    }
    // Raw text is placed into the envelope as it is, without being parsed, so it must be complete
    // JSON. The id still goes through serialise(), which puts the quotes around a string id.
    std::string message = "{\"jsonrpc\":\"2.0\",\"id\":" + serialise(id) + ",\"result\":";
    message.reserve(message.size() + result.raw.size() + 1);
    message += result.raw;
    message += '}';
    out_.send(message);
}

void Server::respondError(const Json& id, int code, const std::string& message) {
    out_.send(serialise(
        Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}}));
}

// Sent without an id, so the client owes no answer.
void Server::notify(const char* method, Json params) {
    out_.send(serialise(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}));
}

void Server::logMessage(int type, const std::string& text) {
    // The type is the protocol's message type; the 1 that callers in this file pass stands for an
    // error.
    notify("window/logMessage", Json{{"type", type}, {"message", text}});
}

}  // namespace vst::lsp
