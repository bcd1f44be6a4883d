// A small host application: it builds a scene of objects (a scene with two
// meshes, a shared material and a light), writes the scene through a write
// stream that it owns and stores the result as a .cvsb file.
//
//   vst_host_example scene.cvsb
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <vst_c/HostObject.h>
#include <vst_c/Stream.h>
#include <vst_c/StreamOwner.h>

namespace {

using namespace vst;

// One object of the scene. The scene owns its objects; the reference count
// only tells whether anyone else still holds one.
class SceneObject final : public IHostObject {
public:
    explicit SceneObject(std::string className) : className_(std::move(className)) {}

    // Only IID_IUnknown is answered. The out pointer is cleared before the id is compared, so a
    // refused query leaves null there, and a granted one counts a reference that the caller has to
    // release.
    HResult VST_COMCALL QueryInterface(const Guid& iid, void** out) override {
        if (!out) return E_NOINTERFACE;
        *out = nullptr;
        if (iid != IID_IUnknown) return E_NOINTERFACE;
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    std::int32_t VST_COMCALL AddRef() override { return ++refs_; }
    // Deletes nothing when the count reaches 0, because the unique_ptr in ExampleHost destroys the
    // object. A call at 0 leaves the count at 0 instead of making it negative.
    std::int32_t VST_COMCALL Release() override { return refs_ > 0 ? --refs_ : 0; }
    std::int32_t references() const { return refs_; }

    const char* className() override { return className_.c_str(); }
    const char* noteText() override { return note_.c_str(); }
    std::int32_t paramCount() override { return static_cast<std::int32_t>(params_.size()); }
    // Indices run from 1 to paramCount(), and others give null. The pointer leads into the
    // object's own Param and stays good while the object lives.
    const ParamDescriptor* paramDescriptor(std::int32_t index) override {
        Param* param = paramAt(index);
        return param ? &param->descriptor : nullptr;
    }
    // Returns the address of the value's bytes, not the value. For a text those bytes hold a const
    // char*, for a reference an IHostObject*, so the reader has to go by the descriptor's type.
    void* paramValue(std::int32_t index) override {
        Param* param = paramAt(index);
        return param ? param->storage.data() : nullptr;
    }
    std::int32_t kind1Count() override { return static_cast<std::int32_t>(settings_.size()); }
    const char* kind1Name(std::int32_t index) override {
        return valid(settings_, index) ? settings_[index - 1].first.c_str() : nullptr;
    }
    // An index out of range gives 0, the same as a setting stored with 0; kind1Name tells them
    // apart by returning null.
    std::int32_t kind1Value(std::int32_t index) override {
        return valid(settings_, index) ? settings_[index - 1].second : 0;
    }
    std::int32_t kind2Count() override { return 0; }
    const char* kind2Name(std::int32_t) override { return nullptr; }
    std::int32_t kind2Value(std::int32_t) override { return 0; }
    std::int32_t childCount() override { return static_cast<std::int32_t>(children_.size()); }
    // The child is handed out with a reference added for the caller. If the caller does not
    // release it, allReferencesReturned() stays false.
    IHostObject* child(std::int32_t index) override {
        if (!valid(children_, index)) return nullptr;
        children_[index - 1]->AddRef();
        return children_[index - 1];
    }
    const std::uint8_t* recordA() override { return nullptr; }
    const std::uint8_t* recordB() override { return nullptr; }
    const ObjectRecord* recordC() override { return nullptr; }

    void setNote(std::string note) { note_ = std::move(note); }
    void addChild(SceneObject* object) { children_.push_back(object); }
    void addSetting(const char* name, std::int32_t value) { settings_.emplace_back(name, value); }

    void addFloat(const char* name, float value) {
        addParam(name, 4, sizeof value, &value, sizeof value);
    }
    // The declared size counts the closing NUL, so "floor.x" gives 8, while the storage holds just
    // a pointer to the characters. The pointer is taken after the text has moved into the Param,
    // since it must point at the Param's own copy.
    void addText(const char* name, std::string text) {
        Param& param = addParam(name, kParamText, static_cast<std::int32_t>(text.size() + 1),
                                nullptr, sizeof(const char*));
        param.text = std::move(text);
        const char* pointer = param.text.c_str();
        std::memcpy(param.storage.data(), &pointer, sizeof pointer);
    }
    // The declared size is 4 whatever the width of a pointer, while the storage keeps the whole
    // pointer. No reference is counted, so the target has to live as long as this object is used.
    void addReference(const char* name, IHostObject* target) {
        addParam(name, kParamObjectRef, 4, &target, sizeof target);
    }
    // Copies the whole ObjectRecord, so later changes to the caller's record are not seen. The
    // declared size is kRecordFileBytes, not the size of the struct in memory.
    void addRecord(const char* name, const ObjectRecord& record) {
        addParam(name, kParamRecord, kRecordFileBytes, &record, sizeof record);
    }

private:
    // A filled Param must not be copied or moved: its descriptor points into name, and for a text
    // its storage points into text.
    struct Param {
        ParamDescriptor descriptor{};
        std::string name;
        std::string text;
        std::vector<std::uint8_t> storage;
    };

    template <typename T>
    static bool valid(const std::vector<T>& items, std::int32_t index) {
        // Testing for at least 1 first keeps a negative index from becoming a huge unsigned
        // number. With 3 items, 1 to 3 pass while 0 and 4 fail.
        return index >= 1 && static_cast<std::size_t>(index) <= items.size();
    }
    Param* paramAt(std::int32_t index) {
        return valid(params_, index) ? params_[index - 1].get() : nullptr;
    }
    Param& addParam(const char* name, std::int32_t type, std::int32_t size, const void* value,
                    std::size_t storageBytes) {
        // Allocated on its own so that its address, and the pointers into it, survive when params_
        // grows.
        auto param = std::make_unique<Param>();
        param->name = name;
        param->storage.assign(storageBytes, 0);
        // addText passes null here: the bytes stay zero until it stores its pointer.
        if (value) std::memcpy(param->storage.data(), value, storageBytes);
        param->descriptor.name = param->name.c_str();
        param->descriptor.size = size;
        param->descriptor.type = type;
        param->descriptor.present = 1;
        param->descriptor.flags = kParamSaved;
        params_.push_back(std::move(param));
        return *params_.back();
    }

    std::int32_t refs_ = 0;
    std::string className_;
    std::string note_;
    std::vector<std::unique_ptr<Param>> params_;
    std::vector<std::pair<std::string, std::int32_t>> settings_;
    // Not owned and not counted; ExampleHost keeps the children alive.
    std::vector<SceneObject*> children_;
};

// The application as the owner of its stream: it gives ids and puts a name
// chunk in front of everything the stream writes.
class ExampleHost final : public IStreamOwner, public IObjectServices {
public:
    ExampleHost() {
        // Chunk 1 (a name chunk): id, size including the header, the text.
        const char name[] = "example scene";
        // The text takes 14 bytes with its NUL and the header 6, so the size is 20.
        const auto size = static_cast<std::uint32_t>(6 + sizeof name);
        nameChunk_ = {0x01, 0x00};
        // The size goes out lowest byte first: 20 becomes 14 00 00 00 in hex.
        for (int i = 0; i < 4; ++i) nameChunk_.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
        nameChunk_.insert(nameChunk_.end(), name, name + sizeof name);
    }

    // The returned pointer stays good when objects_ grows, since only the unique_ptrs move. The
    // object lives until the host is destroyed.
    SceneObject* make(const char* className) {
        objects_.push_back(std::make_unique<SceneObject>(className));
        return objects_.back().get();
    }
    bool allReferencesReturned() const {
        for (const auto& object : objects_)
            if (object->references() != 0) return false;
        return true;
    }

    IObjectServices* objectServices() override { return this; }
    IMessageServices* messageServices() override { return nullptr; }

    // An object without an id gives 0, and the lookup adds no entry for it.
    std::int32_t idOf(IHostObject* object) override {
        auto found = ids_.find(object);
        return found == ids_.end() ? 0 : found->second;
    }
    void bindId(IHostObject* object, std::int32_t id) override { ids_[object] = id; }
    std::int32_t newId() override { return nextId_++; }  // 1 is the top object
    void noteId(std::int32_t) override {}
    // Only phase 0 has a chunk. The bytes are built once in the constructor and stay the host's,
    // so the pointer holds while the host lives.
    const std::uint8_t* preparedChunk(std::int32_t phase) override {
        return phase == 0 ? nameChunk_.data() : nullptr;
    }

private:
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::map<IHostObject*, std::int32_t> ids_;
    std::int32_t nextId_ = 100;
    std::vector<std::uint8_t> nameChunk_;
};

SceneObject* buildScene(ExampleHost& host) {
    SceneObject* material = host.make("Material");
    material->addText("Texture", "stone.png");
    material->addFloat("Shine", 0.25f);

    SceneObject* floor = host.make("Mesh");
    floor->addText("File", "floor.x");
    floor->addReference("Material", material);
    floor->addSetting("Visible", 1);
    floor->addSetting("Shadows", 0);  // 0: not written

    SceneObject* statue = host.make("Mesh");
    statue->addText("File", "statue.x");
    statue->addReference("Material", material);  // written once, then by id
    statue->addSetting("Visible", 1);

    SceneObject* light = host.make("Light");
    ObjectRecord spot{};
    for (std::uint32_t i = 0; i < kRecordPayloadBytes; ++i) spot.bytes[i] = static_cast<std::uint8_t>(i);
    // Set before addRecord, which copies the record as it is then.
    spot.reference = statue;  // the light points at the statue
    light->addRecord("Spot", spot);

    SceneObject* helper = host.make("Helper");
    helper->setNote("editor NOSAVE guide");  // never written

    SceneObject* scene = host.make("Scene");
    scene->addText("Title", "Courtyard");
    // The light comes first although its record refers to the statue, the third child, so the
    // reference is met before the statue's own turn as a child. The material is no child at all
    // and is reached only through the meshes.
    scene->addChild(light);
    scene->addChild(floor);
    scene->addChild(statue);
    scene->addChild(helper);
    return scene;
}

bool writeFile(const char* path, const std::uint8_t* bytes, std::uint32_t count) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes, 1, count, file) == count;
    // fclose stands on the left so that the file is closed even after a short write. Its result
    // counts too, because buffered bytes may fail to reach the disk only at that point.
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: vst_host_example output.cvsb\n");
        return 2;
    }
    // Declared before the stream so that it outlives it: the stream calls its owner and holds
    // objects the host owns.
    ExampleHost host;
    SceneObject* scene = buildScene(host);

    // Declared outside the inner scope because the bytes are still needed after the stream has
    // gone.
    ChunkBlock block;
    std::int32_t sceneId = 0;
    {
        Ref<IWriteStream> stream = createWriteStream(&host);
        stream->setReferenceTable(1);  // name every parameter once per class
        stream->start(kRootChunkId);
        sceneId = stream->writeTopObject(scene);
        block = finishBlock(*stream);
    }  // the last reference goes: the stream gives back its objects' references
    if (!block) {
        std::printf("error: the stream produced no data\n");
        return 1;
    }
    // The file holds the top-level chunks: the root chunk without its header.
    if (!writeFile(argv[1], block.payload(), block.payloadSize())) {
        std::printf("error: cannot write %s\n", argv[1]);
        return 1;
    }
    // Makes sense only after the scope above has closed, as a living stream may still hold
    // references.
    if (!host.allReferencesReturned()) {
        std::printf("error: the stream kept references to scene objects\n");
        return 1;
    }
    std::printf("wrote scene object %d, %u bytes, to %s\n", static_cast<int>(sceneId),
                static_cast<unsigned>(block.payloadSize()), argv[1]);
    return 0;
}
