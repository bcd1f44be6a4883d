// The vocabularies the open documents load, each loaded once and shared by
// every document (and every version of one) that loads the same modules in
// the same order. A vocabulary is a chain of layers: the built-ins at the
// bottom, then one layer per module in the order the text loads them, each
// over the one before, since a module may use the classes that an earlier
// one defined. A layer is made again when a file it read changed (the
// module or a file it includes: its modification time or size differ from
// those it was loaded from, or it is gone; or a module it includes and that
// was found nowhere is there now), checked each time an analysis
// asks for the layer, and the whole cache is dropped when the client
// reports changed files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "vocabulary/VocabularyLayer.h"

namespace vst::lsp {

class VocabularyNode {
public:
    explicit VocabularyNode(std::shared_ptr<const VocabularyNode> base, std::string modulePath = {},
                            std::string moduleName = {});
    VocabularyNode(const VocabularyNode&) = delete;
    VocabularyNode& operator=(const VocabularyNode&) = delete;

    const VocabularyLayer& layer() const { return layer_; }
    VocabularyLayer& layer() { return layer_; }
    const VocabularyNode* base() const { return base_.get(); }
    // The module file this layer holds; empty for the built-ins.
    const std::string& modulePath() const { return modulePath_; }
    // The name the text gave it.
    const std::string& moduleName() const { return moduleName_; }

    // The layer of the chain that holds the newest definition of the name
    // (ignoring case), and the definition; none when no layer has it.
    std::pair<const VocabularyNode*, const ChunkDef*> definitionOf(const std::string& name) const;
    // The layer whose own registry holds the class (by pointer).
    const VocabularyNode* layerOfClass(const ValueClass* valueClass) const;

    // A file the layer was loaded from, as it was then.
    struct FileStamp {
        std::string path;
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
    };
    // The module file first, then the files it included, each once.
    std::vector<FileStamp> files;
    // The places where a module it includes was looked for and found
    // nowhere, each once: a file that appears there is loaded with it.
    std::vector<std::string> absent;
    // Whether every file of `files` is still as it was and no file stands
    // at a place of `absent` (one status call each).
    bool unchanged() const;

private:
    std::shared_ptr<const VocabularyNode> base_;
    std::string modulePath_;
    std::string moduleName_;
    VocabularyLayer layer_;
};

class VocabularyCache {
public:
    VocabularyCache();
    // The vocabulary after loading the modules of those names in order, as a
    // text named `sourceName` finds them with `searchDirs`. A module found
    // nowhere or not loaded ends the chain there: it and every module after
    // it add nothing. With `after`, that gets the vocabulary after each of
    // the names (one for each, never none): the chain so far.
    std::shared_ptr<const VocabularyNode> chain(const std::vector<std::string>& moduleNames,
                                                const std::string& sourceName,
                                                const std::vector<std::string>& searchDirs,
                                                std::vector<std::shared_ptr<const VocabularyNode>>* after = nullptr);
    // The vocabulary of `base` with the module of that name loaded over it;
    // none when the module is found nowhere or cannot be read.
    std::shared_ptr<const VocabularyNode> extend(const std::shared_ptr<const VocabularyNode>& base,
                                                 const std::string& moduleName, const std::string& sourceName,
                                                 const std::vector<std::string>& searchDirs);
    std::shared_ptr<const VocabularyNode> builtIns() const { return builtIns_; }
    // Forgets every module layer (module files changed).
    void clear();

private:
    std::mutex mutex_;
    std::shared_ptr<const VocabularyNode> builtIns_;
    // (base layer, module path) -> the layer of that module over that base.
    // Drops the layers made over `node`, and those over them; the mutex is held.
    void dropLayersOver(const VocabularyNode* node);
    std::map<std::pair<const VocabularyNode*, std::string>, std::shared_ptr<const VocabularyNode>> layers_;
};

}  // namespace vst::lsp
