// Loading and sharing the vocabularies of the open documents, as declared in
// VocabularyCache.h.
#include "lsp/VocabularyCache.h"

#include <system_error>
#include <unordered_set>

#include "compiler/CompilerContext.h"
#include "platform/Platform.h"
#include "platform/WholeFile.h"
#include "syntax/ModuleSearch.h"
#include "syntax/SyntaxModuleLoader.h"

namespace vst::lsp {

namespace {

// Problems of a module are the compilation's to report (it loads the same
// file); here they only mean the layer holds what loaded before them.
class IgnoringReporter final : public LoadReporter {
public:
    void loadProblem(const std::string&, Diagnostic) override {}
};

// The file's modification time and size now; false when it has none (gone,
// or not readable as a file).
bool stampOf(const std::string& path, VocabularyNode::FileStamp& stamp) {
    namespace fs = std::filesystem;
    std::error_code fault;
    const fs::path file = fs::u8path(path);
    stamp.path = path;
    stamp.time = fs::last_write_time(file, fault);
    if (fault) return false;
    stamp.size = fs::file_size(file, fault);
    return !fault;
}

}  // namespace

VocabularyNode::VocabularyNode(std::shared_ptr<const VocabularyNode> base, std::string modulePath,
                               std::string moduleName)
    : base_(std::move(base)),
      modulePath_(std::move(modulePath)),
      moduleName_(std::move(moduleName)),
      layer_(base_ ? &base_->layer_ : nullptr) {}

std::pair<const VocabularyNode*, const ChunkDef*> VocabularyNode::definitionOf(const std::string& name) const {
    const ChunkDef* def = layer_.lookup(name.data(), static_cast<std::uint32_t>(name.size()));
    if (!def) return {nullptr, nullptr};
    const VocabularyNode* node = this;
    while (node->base_ &&
           node->base_->layer_.lookup(name.data(), static_cast<std::uint32_t>(name.size())) == def)
        node = node->base_.get();
    return {node, def};
}

const VocabularyNode* VocabularyNode::layerOfClass(const ValueClass* valueClass) const {
    if (!valueClass) return nullptr;
    const VocabularyNode* node = this;
    while (node->base_ && node->base_->layer_.findClass(valueClass->name()) == valueClass) node = node->base_.get();
    return node->layer_.findClass(valueClass->name()) == valueClass ? node : nullptr;
}

bool VocabularyNode::unchanged() const {
    FileStamp now;
    for (const FileStamp& then : files)
        if (!stampOf(then.path, now) || now.time != then.time || now.size != then.size) return false;
    for (const std::string& place : absent)
        if (platform::fileIdentity(place.c_str()).valid) return false;
    return true;
}

VocabularyCache::VocabularyCache() {
    auto builtIns = std::make_shared<VocabularyNode>(nullptr);
    CompilerContext::addBuiltIns(builtIns->layer());
    builtIns_ = std::move(builtIns);
}

void VocabularyCache::clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    layers_.clear();
}

std::shared_ptr<const VocabularyNode> VocabularyCache::chain(const std::vector<std::string>& moduleNames,
                                                             const std::string& sourceName,
                                                             const std::vector<std::string>& searchDirs,
                                                             std::vector<std::shared_ptr<const VocabularyNode>>* after) {
    std::shared_ptr<const VocabularyNode> node = builtIns_;
    for (std::size_t i = 0; i < moduleNames.size(); ++i) {
        std::shared_ptr<const VocabularyNode> next = extend(node, moduleNames[i], sourceName, searchDirs);
        if (!next) {
            // This name and those after it see the chain as it stands.
            if (after) after->insert(after->end(), moduleNames.size() - i, node);
            break;
        }
        node = std::move(next);
        if (after) after->push_back(node);
    }
    return node;
}

void VocabularyCache::dropLayersOver(const VocabularyNode* node) {
    std::vector<const VocabularyNode*> bases{node};
    while (!bases.empty()) {
        const VocabularyNode* base = bases.back();
        bases.pop_back();
        for (auto it = layers_.lower_bound({base, std::string()}); it != layers_.end() && it->first.first == base;) {
            if (it->second) bases.push_back(it->second.get());
            it = layers_.erase(it);
        }
    }
}

std::shared_ptr<const VocabularyNode> VocabularyCache::extend(const std::shared_ptr<const VocabularyNode>& base,
                                                              const std::string& name, const std::string& sourceName,
                                                              const std::vector<std::string>& searchDirs) {
    const ModuleLocation where = findModule(name, directoryOf(sourceName), searchDirs);
    if (!where.found()) return nullptr;
    const std::lock_guard<std::mutex> lock(mutex_);
    auto& slot = layers_[{base.get(), where.path}];
    if (slot && slot->unchanged()) return slot;
    // The layers made over the old one are never asked for again (their key
    // is its address): they go with it.
    if (slot) dropLayersOver(slot.get());
    // The module is stamped before it is read, so that a change while it
    // is read shows at the next check.
    VocabularyNode::FileStamp moduleStamp;
    platform::FileBytes bytes;
    if (!stampOf(where.path, moduleStamp) ||
        platform::readWholeFile(where.path.c_str(), bytes) != platform::ReadStatus::Ok || bytes.size > 0x7FFFFFFFu) {
        layers_.erase({base.get(), where.path});
        return nullptr;
    }
    auto layer = std::make_shared<VocabularyNode>(base, where.path, name);
    SyntaxModuleLoader loader(layer->layer(), searchDirs);
    IgnoringReporter reporter;
    loader.loadModule(name, where, reinterpret_cast<const std::uint8_t*>(bytes.data.get()),
                      static_cast<std::int32_t>(bytes.size), reporter);
    layer->files.push_back(std::move(moduleStamp));
    for (const std::string& path : loader.loadedFiles()) {
        if (path == where.path) continue;
        VocabularyNode::FileStamp stamp;
        // An included file that is gone already is stamped as such: the
        // next check finds it changed and loads the layer again.
        stampOf(path, stamp);
        layer->files.push_back(std::move(stamp));
    }
    std::unordered_set<std::string> seen;
    for (const std::string& place : loader.missingFiles())
        if (seen.insert(place).second) layer->absent.push_back(place);
    slot = std::move(layer);
    return slot;
}

}  // namespace vst::lsp
