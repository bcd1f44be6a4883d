// Reading a value's text back without building a chunk tree: a write stream
// that compares what the value classes write with the bytes expected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "chunks/IWriteStream.h"
#include "chunks/LittleEndian.h"

namespace vst::decompiling {

// A write stream that keeps nothing: it compares what the value classes
// write with the bytes expected, so that a text is parsed back without a
// tree being built. The classes only write data; any other operation is
// taken as a mismatch.
class ByteMatch final : public IWriteStream {
public:
    void expect(const std::uint8_t* bytes, std::size_t length) {
        expected_ = bytes;
        length_ = length;
        at_ = 0;
        same_ = true;
    }
    // Everything written so far equals the bytes expected, and all of them.
    bool matchedAll() const { return same_ && at_ == length_; }

    HResult VST_COMCALL QueryInterface(const Guid&, void** out) override {
        if (out) *out = nullptr;
        return kNoInterface;
    }
    std::int32_t VST_COMCALL AddRef() override { return 1; }
    std::int32_t VST_COMCALL Release() override { return 1; }
    void VST_COMCALL start(std::uint32_t) override { same_ = false; }
    std::uint8_t* VST_COMCALL finish(std::uint32_t* length) override {
        same_ = false;
        if (length) *length = 0;
        return nullptr;
    }
    ReferenceTable* VST_COMCALL setReferenceTable(std::int32_t) override { return nullptr; }
    void VST_COMCALL clearObjects() override {}
    void VST_COMCALL setFlags(std::int32_t) override {}
    void VST_COMCALL beginChunk(std::uint32_t) override { same_ = false; }
    void VST_COMCALL endChunk() override { same_ = false; }
    void VST_COMCALL writeInt(std::int32_t value) override {
        std::uint8_t bytes[4];
        storeLittleEndian(bytes, static_cast<std::uint32_t>(value), 4);
        writeData(bytes, 4);
    }
    void VST_COMCALL writeData(const void* data, std::uint32_t count) override {
        if (!same_ || count == 0) return;
        if (count > length_ - at_ || (data != expected_ + at_ && std::memcmp(expected_ + at_, data, count) != 0)) {
            same_ = false;
            return;
        }
        at_ += count;
    }
    void VST_COMCALL writeString(const char* text) override { writeData(text, static_cast<std::uint32_t>(std::strlen(text) + 1)); }
    std::int32_t VST_COMCALL writeObject(IHostObject*) override { return mismatch(); }
    std::int32_t VST_COMCALL writeTopObject(IHostObject*) override { return mismatch(); }
    void VST_COMCALL writeParameter(IHostObject*, std::int32_t, const ParamDescriptor*) override { same_ = false; }
    std::int32_t VST_COMCALL objectId(IHostObject*) override { return mismatch(); }
    void VST_COMCALL writeParameters(IHostObject*) override { same_ = false; }
    void VST_COMCALL embedChunk(const std::uint8_t*) override { same_ = false; }
    IObjectServices* VST_COMCALL ownerServices() override { return nullptr; }

private:
    std::int32_t mismatch() {
        same_ = false;
        return 0;
    }

    const std::uint8_t* expected_ = nullptr;
    std::size_t length_ = 0;
    std::size_t at_ = 0;
    bool same_ = false;
};

}  // namespace vst::decompiling
