// A vocabulary loaded once and shared by any number of compilations: the
// built-in classes and chunks with the syntax modules a host loads into it,
// from files through a search path, from bytes in memory, or through a
// callback of its own. Compiling against it costs no module load:
//
//   vst::Vocabulary vocabulary;                   // the built-in vocabulary
//   if (!vocabulary.loadModule("scene.cvsb")) ... // messages() says why
//   vst::CompileResult r = vst::compile(text, vocabulary);
//
// Compilations against one vocabulary may run on several threads at once:
// they only read it. A text's own !loadsyntax adds to a layer of that one
// compilation, never to the shared vocabulary. Loading goes on one thread
// at a time (calls are serialised), and a compilation that is running keeps
// the vocabulary it started with; the vocabulary must outlive them all.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vst_c/Compiler.h"
#include "vst_c/Export.h"

namespace vst {

struct VocabularySettings {
    // Directories searched for modules, in order, after the current
    // directory (and, for an included module, the directory of the module
    // that includes it).
    std::vector<std::string> searchDirs;
    // A name is tried as written, from the current directory, first; false
    // leaves the current directory out of the search.
    bool searchCurrentDirectory = true;
    // Asked first for every module that loadModule(name) names and every
    // module one of them includes: gives its bytes and true, or false to
    // have the name looked for in the file system.
    std::function<bool(const std::string& name, std::string& bytes)> findModule;
    // Called with each message of a load as it is found.
    std::function<void(const CompileMessage&)> onMessage;
};

class VST_API Vocabulary {
public:
    // The built-in vocabulary.
    Vocabulary();
    explicit Vocabulary(VocabularySettings settings);
    ~Vocabulary();
    Vocabulary(Vocabulary&& other) noexcept;
    Vocabulary& operator=(Vocabulary&& other) noexcept;
    Vocabulary(const Vocabulary&) = delete;
    Vocabulary& operator=(const Vocabulary&) = delete;

    // Loads the module of that name (as a !loadsyntax would name it): from
    // the findModule callback, else from the first place of the search that
    // holds it. True when it loaded without a problem; a load that fails
    // leaves the vocabulary as it was, and messages() says why.
    [[nodiscard]] bool loadModule(const std::string& name);
    // Loads the module's bytes from memory; `name` names them in messages,
    // and their includes are searched for as those of a file in the current
    // directory.
    [[nodiscard]] bool loadModule(const void* data, std::size_t size, const std::string& name = std::string());

    // The messages of every load so far, in order.
    const std::vector<CompileMessage>& messages() const noexcept;
    // The module files read by the loads that succeeded, each once.
    const std::vector<std::string>& loadedFiles() const noexcept;

private:
    friend class CompileRun;
    struct State;
    std::unique_ptr<State> state_;
};

// Compiles the text against the vocabulary; settings.searchDirs and
// searchCurrentDirectory serve the text's own !loadsyntax directives. The
// result's loadedFiles() are the modules the text itself loaded.
[[nodiscard]] VST_API CompileResult compile(std::string_view text, const Vocabulary& vocabulary,
                                            const CompileSettings& settings = {});

}  // namespace vst
