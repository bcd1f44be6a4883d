// Test doubles for the chunk and write-stream tests: an owner that offers
// object services (trivial ids, configurable prepared chunks, counted calls)
// and a message log, plus a component object that counts its references.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chunks/StreamOwner.h"
#include "objects/TBWriteStream.h"
#include "objects/HostObject.h"
#include "platform/Platform.h"

namespace vst::test {

using Bytes = std::vector<std::uint8_t>;

// "FF FF 06 00" -> {0xFF, 0xFF, 0x06, 0x00}.
inline Bytes hex(const char* text) {
    Bytes out;
    char* end = nullptr;
    for (const char* p = text; *p; p = end) {
        const unsigned long value = std::strtoul(p, &end, 16);
        if (end == p) break;
        out.push_back(static_cast<std::uint8_t>(value));
    }
    return out;
}

// What one finish handed out; the block itself is freed at once.
struct Finished {
    bool block = false;
    std::uint32_t length = 0;
    Bytes bytes;
};

constexpr std::uint32_t kUntouched = 0xDEADBEEFu;

inline Finished finishStream(IWriteStream& stream) {
    Finished out;
    out.length = kUntouched;
    std::uint8_t* block = stream.finish(&out.length);
    if (block) {
        out.block = true;
        out.bytes.assign(block, block + out.length);
        platform::fixedFree(block);
    }
    return out;
}

// Holds the creator's one reference on a stream and gives it back.
template <class Stream = TBWriteStream>
class StreamRef {
public:
    explicit StreamRef(IStreamOwner* owner = nullptr) : stream_(new Stream(owner)) {
        stream_->AddRef();
    }
    ~StreamRef() {
        if (stream_) stream_->Release();
    }
    StreamRef(const StreamRef&) = delete;
    StreamRef& operator=(const StreamRef&) = delete;

    Stream* operator->() const { return stream_; }
    Stream& operator*() const { return *stream_; }
    IWriteStream& iface() const { return *stream_; }

private:
    Stream* stream_;
};

// A message as the stream posted it, copied out of the log.
struct PostedMessage {
    std::int32_t linkCode;
    std::int32_t code;
    std::int32_t value;
    const IUnknown* object;
    bool textPointsIntoRecord;  // record->text == record->textData
    std::string text;
};

class TestOwner final : public IStreamOwner, public IObjectServices, public IMessageServices {
public:
    // The log holds one list for each key, chained in the order given.
    explicit TestOwner(std::vector<std::int32_t> listKeys = {3, 4}) {
        log_.lists = nullptr;
        for (auto it = listKeys.rbegin(); it != listKeys.rend(); ++it) {
            lists_.push_back(std::make_unique<MessageList>(MessageList{*it, nullptr, log_.lists}));
            log_.lists = lists_.back().get();
        }
    }

    ~TestOwner() {
        // Links and records belong to the log once posted: free them here.
        for (MessageList* list = log_.lists; list; list = list->next) {
            MessageLink* link = list->first;
            while (link) {
                MessageLink* following = link->next;
                platform::fixedFree(link->record);
                platform::fixedFree(link);
                link = following;
            }
            list->first = nullptr;
        }
    }

    TestOwner(const TestOwner&) = delete;
    TestOwner& operator=(const TestOwner&) = delete;

    // --- IStreamOwner ---
    IObjectServices* objectServices() override { return this; }
    IMessageServices* messageServices() override { return this; }

    // --- IObjectServices ---
    std::int32_t idOf(IHostObject*) override { return 0; }
    void bindId(IHostObject*, std::int32_t) override {}
    std::int32_t newId() override { return ++lastId; }
    void noteId(std::int32_t) override {}
    const std::uint8_t* preparedChunk(std::int32_t phase) override {
        if (phase != 0 && phase != 1) {
            ++badPhaseCalls;
            return nullptr;
        }
        ++preparedCalls[phase];
        return prepared[phase].empty() ? nullptr : prepared[phase].data();
    }

    // --- IMessageServices ---
    MessageLog* messageLog(std::int32_t category) override {
        ++messageLogCalls;
        lastCategory = category;
        return &log_;
    }

    // The messages of the list at this position of the chain, newest first.
    std::vector<PostedMessage> messagesInList(std::size_t position) const {
        std::vector<PostedMessage> out;
        const MessageList* list = log_.lists;
        for (std::size_t i = 0; list && i < position; ++i) list = list->next;
        if (!list) return out;
        for (const MessageLink* link = list->first; link; link = link->next) {
            const MessageRecord* r = link->record;
            out.push_back({link->code, r->code, r->value, r->object, r->text == r->textData,
                           std::string(r->text)});
        }
        return out;
    }

    // Puts a message of the host's own at the front of a list, laid out as
    // the stream lays out its messages.
    void postOwnMessage(std::size_t position, std::int32_t code, const char* text) {
        MessageList* list = log_.lists;
        for (std::size_t i = 0; list && i < position; ++i) list = list->next;
        if (!list) return;
        const std::size_t length = std::strlen(text) + 1;
        auto* record = static_cast<MessageRecord*>(
            platform::fixedAlloc(offsetof(MessageRecord, textData) + length));
        record->code = code;
        record->value = code;
        record->object = nullptr;
        std::memcpy(record->textData, text, length);
        record->text = record->textData;
        auto* link = static_cast<MessageLink*>(platform::fixedAlloc(sizeof(MessageLink)));
        link->code = code;
        link->record = record;
        link->next = list->first;
        list->first = link;
    }

    // Chunks handed out for phase 0 (start) and phase 1 (finish); empty: none.
    Bytes prepared[2];
    int preparedCalls[2] = {0, 0};
    int badPhaseCalls = 0;
    int messageLogCalls = 0;
    std::int32_t lastCategory = 0;
    std::int32_t lastId = 0;

private:
    MessageLog log_{};
    std::vector<std::unique_ptr<MessageList>> lists_;
};

// A component object that only counts its references; it is never destroyed
// by a Release, so an unbalanced Release shows as a negative count.
class CountedObject final : public IUnknown {
public:
    HResult VST_COMCALL QueryInterface(const Guid&, void** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    std::int32_t VST_COMCALL AddRef() override {
        ++addRefs;
        return ++refs;
    }
    std::int32_t VST_COMCALL Release() override {
        ++releases;
        return --refs;
    }

    std::int32_t refs = 0;
    int addRefs = 0;
    int releases = 0;
};

}  // namespace vst::test
