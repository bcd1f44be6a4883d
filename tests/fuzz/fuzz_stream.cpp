// Drives a write stream with the operations that the input spells, one
// operation per leading byte, and checks every finished tree against a model
// of the chunk format kept here: a chunk is its 16-bit id, its 32-bit size
// counting the 6 header bytes, then its data and child chunks in writing
// order. The model also states what the stream does outside the usual order:
// chunk operations without a tree do nothing, endChunk on the root does
// nothing, finish without a tree gives nothing and length 0, finish with a
// chunk open gives nothing and length 0 and ends the tree.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzInput.h"
#include "FuzzSupport.h"
#include "objects/TBWriteStream.h"
#include "platform/Platform.h"
#include "syntax/ModuleBytes.h"

namespace {

using vst::fuzz::Bytes;

// A serialised chunk of the id holding the payload.
Bytes chunkOf(std::uint32_t id, const Bytes& payload) {
    return vst::test::chunk(static_cast<std::uint16_t>(id), {payload});
}

// The open chunks from the root inwards, each with what was written into it.
class Model {
public:
    void start(std::uint32_t id) { open_.assign(1, Open{id, {}}); }
    void begin(std::uint32_t id) {
        if (!open_.empty()) open_.push_back(Open{id, {}});
    }
    void end() {
        if (open_.size() < 2) return;
        const Bytes closed = chunkOf(open_.back().id, open_.back().payload);
        open_.pop_back();
        write(closed);
    }
    void write(const Bytes& bytes) {
        if (!open_.empty()) open_.back().payload.insert(open_.back().payload.end(), bytes.begin(), bytes.end());
    }
    // What finish gives: whether a tree existed, and the bytes (empty when a
    // chunk was still open).
    bool finish(Bytes& out) {
        if (open_.empty()) return false;
        out = open_.size() == 1 ? chunkOf(open_[0].id, open_[0].payload) : Bytes();
        open_.clear();
        return true;
    }

private:
    struct Open {
        std::uint32_t id;
        Bytes payload;
    };
    std::vector<Open> open_;
};

void finishBoth(vst::TBWriteStream& stream, Model& model) {
    std::uint32_t length = 0xDEADBEEF;
    std::uint8_t* block = stream.finish(&length);
    Bytes expected;
    const bool hadTree = model.finish(expected);
    if (!hadTree) {
        if (block || length != 0) vst::fuzz::finding("finish without a tree gave something");
        return;
    }
    if (expected.empty()) {
        if (block || length != 0) vst::fuzz::finding("finish with an open chunk gave a block");
        return;
    }
    if (!block) vst::fuzz::finding("finish gave no block");
    const bool same = length == expected.size() && std::memcmp(block, expected.data(), length) == 0;
    vst::platform::fixedFree(block);
    if (!same) vst::fuzz::finding("finished bytes differ from the model");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vst::fuzz::FuzzInput in(data, size);
    auto* stream = new vst::TBWriteStream();
    stream->AddRef();
    stream->setFlags(in.byte() & 3);  // without an owner the flags change nothing
    vst::IWriteStream& api = *stream;
    Model model;
    while (!in.empty()) {
        switch (in.below(10)) {
        case 0: {
            const std::uint32_t id = in.byte() < 128 ? 0xFFFF : in.u32();
            api.start(id);
            model.start(id & 0xFFFF);
            break;
        }
        case 1:
        case 2: {
            const std::uint32_t id = in.u32();
            api.beginChunk(id);
            model.begin(id & 0xFFFF);
            break;
        }
        case 3:
            api.endChunk();
            model.end();
            break;
        case 4: {
            const auto value = static_cast<std::int32_t>(in.u32());
            api.writeInt(value);
            model.write(vst::test::i32(value));
            break;
        }
        case 5: {
            const Bytes bytes = in.bytes(64);
            api.writeData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            model.write(bytes);
            break;
        }
        case 6: {
            const std::string text = in.text(32);
            api.writeString(text.c_str());
            model.write(Bytes(text.c_str(), text.c_str() + text.size() + 1));
            break;
        }
        case 7: {
            const Bytes chunk = chunkOf(in.u16(), in.bytes(48));
            api.embedChunk(chunk.data());
            model.write(chunk);
            break;
        }
        case 8: {
            const std::string name = in.text(16);
            stream->writeNameChunk(name.c_str());
            const Bytes payload(name.c_str(), name.c_str() + name.size() + 1);
            model.begin(1);
            model.write(payload);
            model.end();
            break;
        }
        default:
            finishBoth(*stream, model);
            break;
        }
    }
    finishBoth(*stream, model);
    if (stream->Release() != 0) vst::fuzz::finding("the stream outlived its last reference");
    return 0;
}
