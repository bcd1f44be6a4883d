// Writes an object graph through a stream owned by a host whose every answer
// comes from the input: the graph's shape (children and references, cycles
// and NOSAVE objects included), parameter descriptors and values of every
// type, records, data blocks, named values and class names; then a sequence
// of the stream's object and chunk operations. Every reference that the
// stream takes must be given back by the time it is released.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "FuzzSupport.h"
#include "objects/TBWriteStream.h"
#include "objects/TestHost.h"
#include "platform/Platform.h"

namespace {

using vst::fuzz::FuzzInput;
using vst::test::TestHost;
using vst::test::TestObject;

// Drawn with in.below(4), so a change in the count must reach that call too. "Mesh" and "mesh"
// differ only in case, and both can occur in one graph.
const char* const kClassNames[] = {"Mesh", "Light", "mesh", "Group"};
// Also indexed by in.below(4): the two flags appear together, each alone, and not at all.
const std::int32_t kFlags[] = {vst::kParamSaved, vst::kParamSaved | vst::kParamSecondPass, 0,
                               vst::kParamSecondPass};

// The range is one wider than the list: with 3 objects, draws 0 to 2 choose one and 3 gives null.
// Callers must allow for null.
vst::IHostObject* pick(FuzzInput& in, const std::vector<TestObject*>& objects) {
    const std::uint32_t i = in.below(static_cast<std::uint32_t>(objects.size() + 1));
    return i < objects.size() ? objects[i] : nullptr;  // sometimes none
}

// Needs every object to exist already, since pick may link to any of them, this one included. Up
// to five parameters share the four names p0 to p3, so with five at least one name repeats.
void describe(FuzzInput& in, TestObject& object, const std::vector<TestObject*>& objects) {
    if (in.below(6) == 0) object.note(in.below(2) ? "keep NOSAVE out" : " NOSAVE ");
    for (std::uint32_t p = in.below(6); p > 0; --p) {
        const std::string name = "p" + std::to_string(in.below(4));
        const std::int32_t flags = kFlags[in.below(4)];
        switch (in.below(5)) {
        case 0:
            object.plain(name.c_str(), in.bytes(16), flags, in.below(2) ? 4 : 1, in.below(5) != 0);
            break;
        case 1:
            object.reference(name.c_str(), pick(in, objects), flags);
            break;
        case 2: {
            vst::ObjectRecord record = vst::test::makeRecord(in.byte(), pick(in, objects));
            // The number passed with the record runs from -4 to 95, so negative values are tried
            // as well.
            object.record(name.c_str(), record, static_cast<std::int32_t>(in.below(100)) - 4, flags);
            break;
        }
        // Takes draws 3 and 4, which makes text twice as likely as each other kind.
        default:
            object.text(name.c_str(), in.text(12), in.below(2) ? vst::kParamText : vst::kParamText2, flags);
            break;
        }
    }
    if (in.below(4) == 0) object.dataBlock(in.bytes(16));
    if (in.below(3) == 0) object.recordA(in.bytes(12));
    if (in.below(3) == 0) object.recordB(in.bytes(12));
    if (in.below(3) == 0) object.recordC(vst::test::makeRecord(in.byte(), pick(in, objects)));
    for (std::uint32_t k = in.below(4); k > 0; --k) {
        // Both kinds draw from k0 to k2, so one name can come up twice, in the same kind or across
        // the two.
        const std::string name = "k" + std::to_string(in.below(3));
        if (in.below(2))
            object.kind1(name.c_str(), static_cast<std::int32_t>(in.below(3)));
        else
            object.kind2(name.c_str(), static_cast<std::int32_t>(in.below(3)));
    }
    // A child may be null, the object itself or one added before; this is where cycles come from.
    for (std::uint32_t c = in.below(4); c > 0; --c) object.addChild(pick(in, objects));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    TestHost host;
    std::vector<TestObject*> objects;
    for (std::uint32_t n = 1 + in.below(8); n > 0; --n)
        objects.push_back(&host.make(kClassNames[in.below(4)]));
    // References may point at any object, those described later included.
    for (TestObject* object : objects) describe(in, *object, objects);

    // The test holds one reference of its own, which the Release at the end gives back.
    auto* stream = new vst::TBWriteStream(&host);
    stream->AddRef();
    stream->setFlags(static_cast<std::int32_t>(in.below(4)));
    stream->start(0xFFFF);
    if (in.below(2)) stream->setReferenceTable(1);
    vst::IWriteStream& api = *stream;
    while (!in.empty()) {
        // Drawn even for operations that ignore it, so each step reads its input in the same
        // order.
        vst::IHostObject* object = pick(in, objects);
        switch (in.below(11)) {
        case 0:
        case 1:
            api.writeObject(object);
            break;
        case 2:
            api.writeTopObject(object);
            break;
        case 3:
            api.objectId(object);
            break;
        case 4:
            if (object) api.writeParameters(object);
            break;
        case 5:
            if (object) {
                // Runs from -1 to 6, while describe makes at most five parameters, so some indices
                // have none.
                const auto index = static_cast<std::int32_t>(in.below(8)) - 1;
                api.writeParameter(object, index, in.below(2) ? object->paramDescriptor(index) : nullptr);
            }
            break;
        case 6:
            api.setReferenceTable(static_cast<std::int32_t>(in.below(2)));
            break;
        case 7:
            api.clearObjects();
            break;
        case 8:
            api.beginChunk(in.u16());
            break;
        case 9:
            api.endChunk();
            break;
        default: {
            std::uint32_t length = 0;
            // With a chunk still open finish gives null, so fixedFree gets null too. The new start
            // lets later steps write into a tree again.
            vst::platform::fixedFree(api.finish(&length));
            api.start(0xFFFF);
            break;
        }
        }
    }
    std::uint32_t length = 0;
    vst::platform::fixedFree(api.finish(&length));
    // Release comes before the balance check, because the stream may hold references to host
    // objects until then.
    if (stream->Release() != 0) vst::fuzz::finding("the stream outlived its last reference");
    if (!host.balanced()) vst::fuzz::finding("a reference to a host object was not given back");
    return 0;
}
