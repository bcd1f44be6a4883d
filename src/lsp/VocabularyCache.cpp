// Loading and sharing the vocabularies of the open documents, as declared in
// VocabularyCache.h.
#include "lsp/VocabularyCache.h"

#include <system_error>

#include "compiler/CompilerContext.h"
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
                                                             const std::vector<std::string>& searchDirs) {
    std::shared_ptr<const VocabularyNode> node = builtIns_;
    for (const std::string& name : moduleNames) {
        std::shared_ptr<const VocabularyNode> next = extend(node, name, sourceName, searchDirs);
        if (!next) break;
        node = std::move(next);
    }
    return node;
}

std::shared_ptr<const VocabularyNode> VocabularyCache::extend(const std::shared_ptr<const VocabularyNode>& base,
                                                              const std::string& name, const std::string& sourceName,
                                                              const std::vector<std::string>& searchDirs) {
    namespace fs = std::filesystem;
    const ModuleLocation where = findModule(name, directoryOf(sourceName), searchDirs);
    if (!where.found()) return nullptr;
    std::error_code fault;
    const fs::path path = fs::u8path(where.path);
    const fs::file_time_type stamp = fs::last_write_time(path, fault);
    if (fault) return nullptr;
    const std::uintmax_t size = fs::file_size(path, fault);
    if (fault) return nullptr;
    const std::lock_guard<std::mutex> lock(mutex_);
    auto& slot = layers_[{base.get(), where.path}];
    if (!slot || slot->stamp != stamp || slot->size != size) {
        platform::FileBytes bytes;
        if (platform::readWholeFile(where.path.c_str(), bytes) != platform::ReadStatus::Ok ||
            bytes.size > 0x7FFFFFFFu) {
            layers_.erase({base.get(), where.path});
            return nullptr;
        }
        auto layer = std::make_shared<VocabularyNode>(base, where.path, name);
        layer->stamp = stamp;
        layer->size = size;
        SyntaxModuleLoader loader(layer->layer(), searchDirs);
        IgnoringReporter reporter;
        loader.loadModule(name, where, reinterpret_cast<const std::uint8_t*>(bytes.data.get()),
                          static_cast<std::int32_t>(bytes.size), reporter);
        slot = std::move(layer);
    }
    return slot;
}

}  // namespace vst::lsp
