// A host object in about twenty lines through vst::HostObjectBase: a mesh
// with a count, a file name and a reference to its material, written with
// the material it refers to, and the object chunks read back.
//
//   vst_simple_host
#include <cstdio>
#include <string_view>

#include <vst_c/ChunkFile.h>
#include <vst_c/HostObject.h>
#include <vst_c/HostObjectBase.h>
#include <vst_c/Stream.h>

class Material final : public vst::HostObjectBase {
public:
    Material() { addValue("Gloss", gloss); }
    const char* className() override { return "Material"; }
    float gloss = 0.5f;
};

class Mesh final : public vst::HostObjectBase {
public:
    Mesh() {
        addValue("Count", count);
        addText("File", file);
        addReference("Material", material);
    }
    const char* className() override { return "Mesh"; }
    std::int32_t count = 3;
    const char* file = "a.x";
    vst::IHostObject* material = nullptr;
};

int main() {
    vst::SimpleOwner owner;
    vst::Ref<Material> material(new Material);
    vst::Ref<Mesh> mesh(new Mesh);
    mesh->material = material.get();

    vst::Ref<vst::IWriteStream> stream = vst::createWriteStream(&owner);
    stream->start(vst::kRootChunkId);
    const std::int32_t id = stream->writeObject(mesh.get());  // the material first, inside
    const vst::FinishedBlock block = vst::finishBlock(*stream);
    if (!block || id == 0) return 1;

    // Each object chunk: its class name and id, then its chunks (parameters:
    // index, size, value; the material's chunk stands before the reference).
    vst::ChunkCursor top(block.payload(), block.payloadSize());
    vst::ChunkView object;
    while (top.next(object)) {
        vst::FieldReader fields(object);
        std::string_view name;
        std::int32_t objectId = 0;
        if (object.id() != vst::kChunkObject || !fields.readString(name) || !fields.readI32(objectId))
            return 1;
        std::printf("%.*s %d:", static_cast<int>(name.size()), name.data(), objectId);
        vst::ChunkCursor inner = fields.children();
        for (vst::ChunkView chunk; inner.next(chunk);) std::printf(" %u", chunk.id());
        std::printf("\n");
    }
    return top.error() ? 1 : 0;
}
