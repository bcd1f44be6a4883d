// A host application for the object serialisation tests: objects with
// parameters of every type, data blocks, records, named values and children;
// an owner whose object services hand out ids and log bindId and noteId; and
// reference counts that count every AddRef and Release, so that a test can
// check that every reference the stream takes is given back. A host can also
// log every call that reaches its objects and its owner interfaces, and an
// object can run a hook at each call (to change its counts while the stream
// is writing it).
//
// Value storage and data blocks deliberately start at odd addresses: a
// stream that loads a pointer or a length word through a cast instead of
// copying it trips the alignment check of the sanitizer build.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chunks/StreamOwner.h"
#include "objects/HostObject.h"

namespace vst::test {

using Bytes = std::vector<std::uint8_t>;

// Every AddRef and Release on any object of one host.
struct RefLedger {
    int addRefs = 0;
    int releases = 0;
    int overReleases = 0;  // Release on an object whose count was already 0
};

// The calls that reached a host, one blank-separated token each
// ("o3.pd2" is paramDescriptor(2) on the host's third object), while enabled.
struct CallLog {
    bool enabled = false;
    std::string text;
    void add(const std::string& token) {
        if (!enabled) return;
        if (!text.empty()) text += ' ';
        text += token;
    }
};

class TestObject final : public IHostObject {
public:
    static constexpr std::int32_t kNoIndex = INT32_MIN;

    TestObject(RefLedger& ledger, std::string className, CallLog* log = nullptr,
               std::string label = "o")
        : label(std::move(label)), ledger_(ledger), className_(std::move(className)), log_(log) {}

    const std::string label;  // names the object in the call log
    int classNameCalls = 0;
    // Runs at the start of every logged call, with the call's token stem and
    // index (kNoIndex for calls without one).
    std::function<void(const char* call, std::int32_t index)> onCall;

    // --- IUnknown ---
    HResult VST_COMCALL QueryInterface(const Guid& iid, void** out) override {
        traced("qi");
        if (!out) return E_NOINTERFACE;
        if (iid == IID_IUnknown) {
            *out = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::int32_t VST_COMCALL AddRef() override {
        traced("+");
        ++ledger_.addRefs;
        return ++refs;
    }
    // The host owns its objects: a count of 0 does not destroy the object,
    // so an extra Release is counted instead of freeing memory in use.
    std::int32_t VST_COMCALL Release() override {
        traced("-");
        ++ledger_.releases;
        if (refs == 0) {
            ++ledger_.overReleases;
            return 0;
        }
        return --refs;
    }

    // --- IHostObject ---
    const char* className() override {
        traced("cn");
        ++classNameCalls;
        return className_.c_str();
    }
    const char* noteText() override {
        traced("nt");
        return note_ ? note_->c_str() : nullptr;
    }
    std::int32_t paramCount() override {
        traced("pc");
        return static_cast<std::int32_t>(params_.size());
    }
    const ParamDescriptor* paramDescriptor(std::int32_t index) override {
        traced("pd", index);
        Param* param = paramAt(index);
        return param ? &param->descriptor : nullptr;
    }
    void* paramValue(std::int32_t index) override {
        traced("pv", index);
        ++paramValueCalls;
        if (index == kDataBlockIndex) return dataBlock_ ? dataBlock_->data() + 1 : nullptr;
        Param* param = paramAt(index);
        return param ? param->storage.data() + 1 : nullptr;
    }
    std::int32_t kind1Count() override {
        traced("k1c");
        return static_cast<std::int32_t>(kind1_.size());
    }
    const char* kind1Name(std::int32_t index) override {
        traced("k1n", index);
        return nameAt(kind1_, index);
    }
    std::int32_t kind1Value(std::int32_t index) override {
        traced("k1v", index);
        return valueAt(kind1_, index);
    }
    std::int32_t kind2Count() override {
        traced("k2c");
        return static_cast<std::int32_t>(kind2_.size());
    }
    const char* kind2Name(std::int32_t index) override {
        traced("k2n", index);
        return nameAt(kind2_, index);
    }
    std::int32_t kind2Value(std::int32_t index) override {
        traced("k2v", index);
        return valueAt(kind2_, index);
    }
    std::int32_t childCount() override {
        traced("cc");
        return static_cast<std::int32_t>(children_.size());
    }
    IHostObject* child(std::int32_t index) override {
        traced("ch", index);
        if (index < 1 || static_cast<std::size_t>(index) > children_.size()) return nullptr;
        IHostObject* x = children_[static_cast<std::size_t>(index - 1)];
        if (x) x->AddRef();
        return x;
    }
    const std::uint8_t* recordA() override {
        traced("ra");
        return recordA_ ? recordA_->data() : nullptr;
    }
    const std::uint8_t* recordB() override {
        traced("rb");
        return recordB_ ? recordB_->data() : nullptr;
    }
    const ObjectRecord* recordC() override {
        traced("rc");
        return recordC_ ? &*recordC_ : nullptr;
    }

    // --- building the object ---
    TestObject& note(std::string text) {
        note_ = std::move(text);
        return *this;
    }
    // `size` plain bytes of `value` (size defaults to the value's length).
    TestObject& plain(const char* name, const Bytes& value, std::int32_t flags = kParamSaved,
                      std::int32_t type = 4, std::int32_t present = 1) {
        Param& param = addParam(name, type, static_cast<std::int32_t>(value.size()), flags, present,
                                value.size());
        if (!value.empty()) std::memcpy(param.storage.data() + 1, value.data(), value.size());
        return *this;
    }
    TestObject& reference(const char* name, IHostObject* target,
                          std::int32_t flags = kParamSaved) {
        Param& param = addParam(name, kParamObjectRef, 4, flags, 1, sizeof target);
        std::memcpy(param.storage.data() + 1, &target, sizeof target);
        return *this;
    }
    TestObject& record(const char* name, const ObjectRecord& value,
                       std::int32_t size = kRecordChunkBytes, std::int32_t flags = kParamSaved) {
        Param& param = addParam(name, kParamRecord, size, flags, 1, sizeof value);
        std::memcpy(param.storage.data() + 1, &value, sizeof value);
        return *this;
    }
    TestObject& text(const char* name, std::string value, std::int32_t type = kParamText,
                     std::int32_t flags = kParamSaved) {
        Param& param = addParam(name, type, static_cast<std::int32_t>(value.size() + 1), flags, 1,
                                sizeof(const char*));
        param.text = std::make_unique<std::string>(std::move(value));
        const char* pointer = param.text->c_str();
        std::memcpy(param.storage.data() + 1, &pointer, sizeof pointer);
        return *this;
    }
    // A data block holding its length word and then `payload`.
    TestObject& dataBlock(const Bytes& payload) {
        const auto length = static_cast<std::uint32_t>(payload.size() + 4);
        dataBlock_.emplace(length + 1, 0);
        std::memcpy(dataBlock_->data() + 1, &length, 4);
        if (!payload.empty()) std::memcpy(dataBlock_->data() + 5, payload.data(), payload.size());
        return *this;
    }
    TestObject& recordA(const Bytes& twelve) {
        recordA_ = twelve;
        recordA_->resize(kSmallRecordBytes);
        return *this;
    }
    TestObject& recordB(const Bytes& twelve) {
        recordB_ = twelve;
        recordB_->resize(kSmallRecordBytes);
        return *this;
    }
    TestObject& recordC(const ObjectRecord& value) {
        recordC_ = value;
        return *this;
    }
    TestObject& kind1(const char* name, std::int32_t value) {
        kind1_.emplace_back(name, value);
        return *this;
    }
    TestObject& kind2(const char* name, std::int32_t value) {
        kind2_.emplace_back(name, value);
        return *this;
    }
    TestObject& addChild(IHostObject* x) {
        children_.push_back(x);
        return *this;
    }

    std::int32_t refs = 0;          // references held by others than the host
    int paramValueCalls = 0;

private:
    struct Param {
        ParamDescriptor descriptor{};
        std::string name;
        Bytes storage;  // one leading byte, then the value storage
        std::unique_ptr<std::string> text;
    };
    using Named = std::vector<std::pair<std::string, std::int32_t>>;

    Param& addParam(const char* name, std::int32_t type, std::int32_t size, std::int32_t flags,
                    std::int32_t present, std::size_t storageBytes) {
        auto param = std::make_unique<Param>();
        param->name = name;
        param->storage.assign(storageBytes + 1, 0);
        param->descriptor.name = param->name.c_str();
        param->descriptor.size = size;
        param->descriptor.unused3 = 0x5A5A5A5A;
        param->descriptor.type = type;
        param->descriptor.present = present;
        param->descriptor.unused6 = 0x5A5A5A5A;
        param->descriptor.flags = flags;
        params_.push_back(std::move(param));
        return *params_.back();
    }
    void traced(const char* call, std::int32_t index = kNoIndex) {
        if (log_ && log_->enabled)
            log_->add(label + "." + call + (index == kNoIndex ? "" : std::to_string(index)));
        if (onCall) onCall(call, index);
    }
    Param* paramAt(std::int32_t index) {
        if (index < 1 || static_cast<std::size_t>(index) > params_.size()) return nullptr;
        return params_[static_cast<std::size_t>(index - 1)].get();
    }
    static const char* nameAt(const Named& named, std::int32_t index) {
        if (index < 1 || static_cast<std::size_t>(index) > named.size()) return nullptr;
        return named[static_cast<std::size_t>(index - 1)].first.c_str();
    }
    static std::int32_t valueAt(const Named& named, std::int32_t index) {
        if (index < 1 || static_cast<std::size_t>(index) > named.size()) return 0;
        return named[static_cast<std::size_t>(index - 1)].second;
    }

    RefLedger& ledger_;
    std::string className_;
    CallLog* log_;
    std::optional<std::string> note_;
    std::vector<std::unique_ptr<Param>> params_;
    std::optional<Bytes> dataBlock_;
    std::optional<Bytes> recordA_, recordB_;
    std::optional<ObjectRecord> recordC_;
    Named kind1_, kind2_;
    std::vector<IHostObject*> children_;
};

// The host: owns its objects and is the owner of the streams it creates.
class TestHost final : public IStreamOwner, public IObjectServices {
public:
    // Objects are labelled o1, o2, ... in the call log, in making order.
    TestObject& make(const char* className) {
        objects_.push_back(std::make_unique<TestObject>(
            ledger, className, &log, "o" + std::to_string(objects_.size() + 1)));
        return *objects_.back();
    }

    // --- IStreamOwner ---
    IObjectServices* objectServices() override {
        log.add("svc");
        return this;
    }
    IMessageServices* messageServices() override {
        log.add("msg");
        return nullptr;
    }

    // --- IObjectServices ---
    std::int32_t idOf(IHostObject* object) override {
        log.add("idOf(" + labelOf(object) + ")");
        auto found = ids.find(object);
        return found == ids.end() ? 0 : found->second;
    }
    void bindId(IHostObject* object, std::int32_t id) override {
        log.add("bind(" + labelOf(object) + "," + std::to_string(id) + ")");
        bound.emplace_back(object, id);
        ids[object] = id;
    }
    std::int32_t newId() override {
        log.add("new");
        return nextId++;
    }
    void noteId(std::int32_t id) override {
        log.add("note(" + std::to_string(id) + ")");
        noted.push_back(id);
    }
    const std::uint8_t* preparedChunk(std::int32_t phase) override {
        log.add("prep" + std::to_string(phase));
        return nullptr;
    }

    static std::string labelOf(const IUnknown* object) {
        if (!object) return "none";
        const auto* known = dynamic_cast<const TestObject*>(object);
        return known ? known->label : "?";
    }

    // Every object's count is back to 0 and no reference was given back twice.
    bool balanced() const {
        if (ledger.addRefs != ledger.releases || ledger.overReleases != 0) return false;
        for (const auto& object : objects_)
            if (object->refs != 0) return false;
        return true;
    }

    RefLedger ledger;
    CallLog log;
    std::map<IHostObject*, std::int32_t> ids;  // ids the owner gave
    std::vector<std::pair<IHostObject*, std::int32_t>> bound;
    std::vector<std::int32_t> noted;
    std::int32_t nextId = 10;

private:
    std::vector<std::unique_ptr<TestObject>> objects_;
};

// --- expected bytes ---

inline Bytes i32(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

inline Bytes str(const char* text) {
    return Bytes(text, text + std::strlen(text) + 1);
}

inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A complete chunk: 16-bit id, 32-bit size including the 6 header bytes,
// then the parts back to back.
inline Bytes chunk(std::uint16_t id, std::initializer_list<Bytes> parts = {}) {
    const Bytes payload = join(parts);
    const auto size = static_cast<std::uint32_t>(payload.size() + 6);
    Bytes out = {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8)};
    const Bytes sizeBytes = i32(static_cast<std::int32_t>(size));
    out.insert(out.end(), sizeBytes.begin(), sizeBytes.end());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Chunk 2 of an object: class name, id, then its chunks.
inline Bytes objectChunk(const char* className, std::int32_t id,
                         std::initializer_list<Bytes> content = {}) {
    return chunk(2, {str(className), i32(id), join(content)});
}

inline Bytes childChunk(std::int32_t id) { return chunk(6, {i32(id)}); }

inline Bytes paramChunk(std::int32_t index, std::int32_t size, const Bytes& value) {
    return chunk(4, {i32(index), i32(size), value});
}

inline Bytes indexName(std::int32_t kind, std::int32_t index, const char* name) {
    return chunk(13, {i32(kind), i32(index), str(name)});
}

// A host record whose 84 bytes count up from `first`, referring to `target`.
inline ObjectRecord makeRecord(std::uint8_t first, IHostObject* target) {
    ObjectRecord record{};
    for (std::uint32_t i = 0; i < kRecordPayloadBytes; ++i)
        record.bytes[i] = static_cast<std::uint8_t>(first + i);
    record.reference = target;
    return record;
}

// The 84 bytes of such a record.
inline Bytes recordPayload(std::uint8_t first) {
    Bytes out(kRecordPayloadBytes);
    for (std::uint32_t i = 0; i < kRecordPayloadBytes; ++i)
        out[i] = static_cast<std::uint8_t>(first + i);
    return out;
}

}  // namespace vst::test
