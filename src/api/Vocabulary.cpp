// The host's vocabulary: a stack of vocabulary layers, the built-in one at
// the bottom and one more for each module loaded, published to compilations
// only once complete, and compilations against it.
#include "vst_c/Vocabulary.h"

#include <atomic>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "api/CompileRun.h"
#include "compiler/CompilerContext.h"
#include "compiler/Messages.h"
#include "platform/WholeFile.h"
#include "syntax/ModuleSearch.h"
#include "syntax/SyntaxModuleLoader.h"
#include "vocabulary/VocabularyLayer.h"

namespace vst {

// `layers` owns the vocabulary and `top` is how compilations reach it. Loads are serialized by
// `loading`, while a compilation takes no lock and reads `top` alone. The state sits behind a
// pointer, so moving a Vocabulary moves neither the mutex nor the layers.
struct Vocabulary::State {
    explicit State(VocabularySettings given) : settings(std::move(given)) {
        auto builtIn = std::make_unique<VocabularyLayer>();
        // Filled before it is published, as each later layer is too.
        CompilerContext::addBuiltIns(*builtIn);
        top.store(builtIn.get(), std::memory_order_release);
        layers.push_back(std::move(builtIn));
    }

    VocabularySettings settings;
    std::mutex loading;  // one load at a time
    // Every layer, each over the one before; none is changed once published.
    std::vector<std::unique_ptr<VocabularyLayer>> layers;
    // The release store pairs with the acquire load in layerOf: a thread that sees a layer here
    // also sees all that was written into it before.
    std::atomic<const VocabularyLayer*> top{nullptr};
    std::vector<CompileMessage> messages;
    std::vector<std::string> loadedFiles;
    // The names already in `loadedFiles`, which itself keeps the order of first loading.
    std::unordered_set<std::string> loadedNames;
};

namespace {

// The problems of one load, as messages.
class LoadMessages final : public LoadReporter {
public:
    LoadMessages(const std::function<void(const CompileMessage&)>& onMessage, std::vector<CompileMessage>& kept)
        : sink_(nullptr, onMessage, &kept) {}
    void loadProblem(const std::string&, Diagnostic diagnostic) override { sink_.report(diagnostic); }
    // For a problem found before the loader runs, which has no place in any file. MessageSink
    // makes the note a message of its own, right after the first.
    void problem(std::string message, std::string note = std::string()) {
        Diagnostic d;
        d.message = std::move(message);
        if (!note.empty()) {
            DiagnosticNote n;
            n.message = std::move(note);
            d.notes.push_back(std::move(n));
        }
        sink_.report(d);
    }

private:
    MessageSink sink_;
};

// Loads into a new layer over the top one with walk(loader, reporter), and
// publishes the layer when the walk succeeded.
template <class State, class Walk>
bool loadLayer(State& state, Walk&& walk) {
    // Held through the whole walk, in which the host's findModule and onMessage are called.
    // Neither may load into the same vocabulary, since this mutex cannot be locked twice by one
    // thread.
    std::lock_guard<std::mutex> lock(state.loading);
    // The walk writes into this layer alone. When it fails, the layer is dropped and the
    // vocabulary stands as before, though the messages remain.
    auto layer = std::make_unique<VocabularyLayer>(state.top.load(std::memory_order_acquire));
    SyntaxModuleLoader loader(*layer, state.settings.searchDirs);
    loader.setSearchCurrentDirectory(state.settings.searchCurrentDirectory);
    if (state.settings.findModule) loader.setModuleProvider(state.settings.findModule);
    LoadMessages messages(state.settings.onMessage, state.messages);
    if (!walk(loader, messages)) return false;
    // A file that an earlier load already brought in is not listed a second time.
    for (const std::string& file : loader.loadedFiles())
        if (state.loadedNames.insert(file).second) state.loadedFiles.push_back(file);
    state.top.store(layer.get(), std::memory_order_release);
    state.layers.push_back(std::move(layer));
    return true;
}

bool walkBytes(SyntaxModuleLoader& loader, LoadMessages& messages, const void* data, std::size_t size,
               const std::string& name) {
    // The loader takes a 32-bit signed size, so this comes before the cast: 2147483647 bytes pass,
    // and one more would turn negative.
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        messages.problem(formatMessage(messageText(Msg::LoadCannotRead).human, {name}),
                         "a module holds at most 2 GiB");
        return false;
    }
    return loader.loadBytes(static_cast<const std::uint8_t*>(data), static_cast<std::int32_t>(size), messages,
                            name);
}

}  // namespace

Vocabulary::Vocabulary() : Vocabulary(VocabularySettings()) {}
Vocabulary::Vocabulary(VocabularySettings settings) : state_(std::make_unique<State>(std::move(settings))) {}
// Defined here, where State is complete: its unique_ptr cannot delete it from the header's forward
// declaration.
Vocabulary::~Vocabulary() = default;
Vocabulary::Vocabulary(Vocabulary&& other) noexcept = default;
Vocabulary& Vocabulary::operator=(Vocabulary&& other) noexcept = default;

bool Vocabulary::loadModule(const std::string& name) {
    // Moving from a vocabulary leaves it without a state; it then loads nothing and answers empty
    // lists.
    if (!state_) return false;
    return loadLayer(*state_, [&](SyntaxModuleLoader& loader, LoadMessages& messages) {
        const VocabularySettings& settings = state_->settings;
        std::string provided;
        // The host's provider is asked first, and the directories are searched only when it
        // declines. The loader reads `provided` in place, so the string has to last until
        // walkBytes returns.
        if (settings.findModule && settings.findModule(name, provided))
            return walkBytes(loader, messages, provided.data(), provided.size(), name);
        const ModuleLocation where = findModule(name, "", settings.searchDirs, settings.searchCurrentDirectory);
        platform::FileBytes module;
        // A module that no directory has is treated like one that would not open, so both give the
        // same message with the places looked in.
        const platform::ReadStatus status = where.found() ? platform::readWholeFile(where.path.c_str(), module)
                                                          : platform::ReadStatus::CannotOpen;
        if (status == platform::ReadStatus::CannotOpen) {
            messages.problem(formatMessage(messageText(Msg::LoadNotFound).human, {name}), where.lookedFor());
            return false;
        }
        // The file was found but cannot be used: reading failed, or its size would not survive the
        // cast to a signed 32-bit number below. The message names the path, not the module as
        // asked for.
        if (status != platform::ReadStatus::Ok ||
            module.size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
            messages.problem(formatMessage(messageText(Msg::LoadCannotRead).human, {where.path}));
            return false;
        }
        return loader.loadModule(name, where, reinterpret_cast<const std::uint8_t*>(module.data.get()),
                                 static_cast<std::int32_t>(module.size), messages);
    });
}

bool Vocabulary::loadModule(const void* data, std::size_t size, const std::string& name) {
    if (!state_) return false;
    if (!data && size != 0) {
        LoadMessages(state_->settings.onMessage, state_->messages)
            .problem("loadModule: data is null with size " + std::to_string(size));
        return false;
    }
    return loadLayer(*state_, [&](SyntaxModuleLoader& loader, LoadMessages& messages) {
        // Null data gets here only with size 0, and the loader is then given a valid pointer to no
        // bytes.
        return walkBytes(loader, messages, data ? data : "", size, name);
    });
}

const std::vector<CompileMessage>& Vocabulary::messages() const noexcept {
    // Static, because the function returns a reference, which must outlive the call even when
    // there is no state.
    static const std::vector<CompileMessage> kNone;
    return state_ ? state_->messages : kNone;
}

const std::vector<std::string>& Vocabulary::loadedFiles() const noexcept {
    static const std::vector<std::string> kNone;
    return state_ ? state_->loadedFiles : kNone;
}

const VocabularyLayer* CompileRun::layerOf(const Vocabulary& vocabulary) {
    return vocabulary.state_ ? vocabulary.state_->top.load(std::memory_order_acquire) : nullptr;
}

CompileResult compile(std::string_view text, const Vocabulary& vocabulary, const CompileSettings& settings) {
    // The compiler reads up to a NUL behind the text.
    const std::string source(text);
    CompileOptions options = CompileRun::optionsFor(settings);
    // Settles what this compilation sees: a module published later is not part of it. The layers
    // stay owned by `vocabulary`, which must outlive the run.
    options.vocabulary = CompileRun::layerOf(vocabulary);
    return CompileRun::run(source.c_str(), source.size(), std::move(options), settings.onMessage, true);
}

}  // namespace vst
