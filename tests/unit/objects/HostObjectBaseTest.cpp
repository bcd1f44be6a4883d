// HostObjectBase and SimpleOwner: a host object of a few lines writes the
// chunks that a full IHostObject implementation with the same parameters
// writes, its references counted and given back; writeObject writes on
// every call while objectId writes once.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vst_c/ChunkFile.h"
#include "vst_c/HostObjectBase.h"
#include "vst_c/Stream.h"

namespace vst {
namespace {

using Bytes = std::vector<std::uint8_t>;

int liveObjects = 0;

class Material final : public HostObjectBase {
public:
    Material() {
        ++liveObjects;
        addValue("Gloss", gloss);
    }
    ~Material() override { --liveObjects; }
    const char* className() override { return "Material"; }
    float gloss = 0.5f;
};

class Mesh final : public HostObjectBase {
public:
    Mesh() {
        ++liveObjects;
        addValue("Count", count);
        addText("File", file);
        addReference("Material", material, true);  // second pass
    }
    ~Mesh() override { --liveObjects; }
    const char* className() override { return "Mesh"; }
    std::int32_t count = 3;
    const char* file = "a.x";
    IHostObject* material = nullptr;
};

Bytes payload(const ChunkBlock& block) {
    return Bytes(block.payload(), block.payload() + block.payloadSize());
}

TEST(HostObjectBase, WritesItsParametersAndTheObjectsItRefersTo) {
    {
        SimpleOwner owner;
        Ref<Material> material(new Material);
        Ref<Mesh> mesh(new Mesh);
        mesh->material = material.get();
        Ref<IWriteStream> stream = createWriteStream(&owner);
        stream->start(kRootChunkId);
        EXPECT_EQ(stream->writeObject(mesh.get()), 2);
        const FinishedBlock block = finishBlock(*stream);
        ASSERT_TRUE(block) << describe(block.status());
        const Bytes expected = {
            0x02, 0x00, 106, 0, 0, 0, 'M', 'e', 's', 'h', 0, 2, 0, 0, 0,
            // Count: index 1, size 4, 3
            0x04, 0x00, 18, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0,
            // File: index 2, size 0, "a.x"
            0x04, 0x00, 18, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 'a', '.', 'x', 0,
            // The material, written where the reference first needs its id
            0x02, 0x00, 37, 0, 0, 0, 'M', 'a', 't', 'e', 'r', 'i', 'a', 'l', 0, 3, 0, 0, 0,
            0x04, 0x00, 18, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0x00, 0x00, 0x00, 0x3F,
            // Material: index 3, size 4, id 3
            0x04, 0x00, 18, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0};
        EXPECT_EQ(payload(block), expected);
        EXPECT_EQ(mesh->paramDescriptor(3)->flags, kParamSaved | kParamSecondPass);
        EXPECT_EQ(mesh->paramDescriptor(0), nullptr);
        EXPECT_EQ(mesh->paramValue(4), nullptr);
    }
    EXPECT_EQ(liveObjects, 0) << "every reference the stream took was given back";
}

TEST(HostObjectBase, WriteObjectWritesEveryTimeObjectIdOnce) {
    SimpleOwner owner;
    Ref<Material> material(new Material);
    Ref<IWriteStream> stream = createWriteStream(&owner);
    stream->start(kRootChunkId);
    const std::int32_t first = stream->objectId(material.get());
    EXPECT_EQ(stream->objectId(material.get()), first) << "written once";
    const std::int32_t again = stream->writeObject(material.get());
    EXPECT_NE(again, first) << "written again, under the owner's new id";
    const FinishedBlock block = finishBlock(*stream);
    ChunkCursor top(block.payload(), block.payloadSize());
    int objects = 0;
    for (ChunkView chunk; top.next(chunk);) objects += chunk.id() == kChunkObject;
    EXPECT_EQ(objects, 2);
}

}  // namespace
}  // namespace vst
