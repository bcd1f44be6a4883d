// Drives a write stream with the operations that the input spells, one
// operation per leading byte, and checks every finished tree against a model
// of the chunk format kept here: a chunk is its 16-bit id, its 32-bit size
// counting the 6 header bytes, then its data and child chunks in writing
// order. The model also states what the stream does outside the usual order:
// chunk operations without a tree do nothing, endChunk on the root does
// nothing, finish without a tree gives nothing and length 0, finish with a
// chunk open gives nothing and length 0 and ends the tree. Every such call,
// a null text or data, an id above 16 bits and an embedded chunk whose
// header claims more than its buffer are faults, and the model knows the
// first one that the stream's status must report.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzInput.h"
#include "FuzzSupport.h"
#include "objects/TBWriteStream.h"
#include "platform/Platform.h"
#include "syntax/ModuleBytes.h"
#include "vst_c/StreamStatus.h"

namespace {

using vst::fuzz::Bytes;

// A serialised chunk of the id holding the payload.
Bytes chunkOf(std::uint32_t id, const Bytes& payload) {
    return vst::test::chunk(static_cast<std::uint16_t>(id), {payload});
}

// The open chunks from the root inwards, each with what was written into it.
class Model {
public:
    using Fault = vst::StreamFault;
    void start(std::uint32_t id) {
        if (id > 0xFFFF) fault(Fault::IdTooWide);
        open_.assign(1, Open{id & 0xFFFF, {}});
    }
    void begin(std::uint32_t id) {
        if (!started()) return;
        if (id > 0xFFFF) fault(Fault::IdTooWide);
        open_.push_back(Open{id & 0xFFFF, {}});
    }
    void end() {
        if (!started()) return;
        if (open_.size() < 2) {
            fault(Fault::NoOpenChunk);
            return;
        }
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
        if (!started()) return false;
        if (open_.size() != 1) fault(Fault::ChunkStillOpen);
        out = open_.size() == 1 ? chunkOf(open_[0].id, open_[0].payload) : Bytes();
        open_.clear();
        return true;
    }
    // Whether a tree exists; records NotStarted when not.
    bool started() {
        if (!open_.empty()) return true;
        fault(Fault::NotStarted);
        return false;
    }
    // The first fault since the last ask, as the stream keeps it.
    void fault(Fault kind) {
        if (first_ == Fault::None) first_ = kind;
    }
    Fault takeFault() {
        const Fault kind = first_;
        first_ = Fault::None;
        return kind;
    }

private:
    struct Open {
        std::uint32_t id;
        Bytes payload;
    };
    std::vector<Open> open_;
    Fault first_ = Fault::None;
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
        switch (in.below(13)) {
        case 0: {
            const std::uint32_t id = in.byte() < 128 ? 0xFFFF : in.u32();
            api.start(id);
            model.start(id);
            break;
        }
        case 1:
        case 2: {
            const std::uint32_t id = in.byte() < 128 ? in.u16() : in.u32();
            api.beginChunk(id);
            model.begin(id);
            break;
        }
        case 3:
            api.endChunk();
            model.end();
            break;
        case 4: {
            const auto value = static_cast<std::int32_t>(in.u32());
            api.writeInt(value);
            if (model.started()) model.write(vst::test::i32(value));
            break;
        }
        case 5: {
            const Bytes bytes = in.bytes(64);
            api.writeData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            if (model.started()) model.write(bytes);
            break;
        }
        case 6: {
            const std::string text = in.text(32);
            api.writeString(text.c_str());
            if (model.started()) model.write(Bytes(text.c_str(), text.c_str() + text.size() + 1));
            break;
        }
        case 7: {
            const Bytes chunk = chunkOf(in.u16(), in.bytes(48));
            api.embedChunk(chunk.data());
            if (model.started()) model.write(chunk);
            break;
        }
        case 9: {
            // A null text, or null data with a count (0 is no fault).
            const std::uint8_t which = in.byte();
            if (which & 1) {
                api.writeString(nullptr);
            } else {
                api.writeData(nullptr, which >> 1);
            }
            if (model.started() && ((which & 1) || (which >> 1) != 0))
                model.fault(vst::StreamFault::NullPointer);
            break;
        }
        case 10: {
            // A chunk in a buffer that may be shorter than its header says.
            Bytes chunk = chunkOf(in.u16(), in.bytes(48));
            const std::size_t claimed = chunk.size();
            const std::size_t buffer = in.below(static_cast<std::uint32_t>(claimed + 8));
            if (buffer > chunk.size()) chunk.resize(buffer);
            vst::embedChunk(api, chunk.data(), buffer);
            if (model.started()) {
                if (buffer < vst::kChunkHeaderSize || claimed > buffer)
                    model.fault(vst::StreamFault::BadChunk);
                else
                    model.write(Bytes(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(claimed)));
            }
            break;
        }
        case 11:
            if (vst::streamStatus(api).fault != model.takeFault())
                vst::fuzz::finding("the stream's first fault differs from the model's");
            break;
        case 8: {
            const std::string name = in.text(16);
            stream->writeNameChunk(name.c_str());
            const Bytes payload(name.c_str(), name.c_str() + name.size() + 1);
            if (!stream->hasTree()) break;  // writes nothing, records nothing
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
