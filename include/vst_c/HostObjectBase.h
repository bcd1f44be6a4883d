// Bases that make a simple host object and its owner short: HostObjectBase
// counts references, answers QueryInterface for IUnknown, holds the
// descriptors that its helpers add, and answers "none" for every other
// object operation (no note, named values, children, records or data
// block); a derived class names its class and adds its parameters.
// SimpleOwner gives the stream object services with ids from a counter.
//
//   class Mesh final : public vst::HostObjectBase {
//   public:
//       Mesh() {
//           addValue("Count", count);
//           addText("File", file);
//           addReference("Material", material);
//       }
//       const char* className() override { return "Mesh"; }
//       std::int32_t count = 0;
//       const char* file = "";
//       vst::IHostObject* material = nullptr;
//   };
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "vst_c/HostObject.h"
#include "vst_c/StreamOwner.h"

namespace vst {

// A saved parameter's descriptor: present, saved (in the second pass when
// asked), with the type and size given.
constexpr ParamDescriptor savedParam(const char* name, std::int32_t type, std::int32_t size,
                                     bool secondPass = false) noexcept {
    return ParamDescriptor{name, size, 0, type, 1, 0,
                           kParamSaved | (secondPass ? kParamSecondPass : 0)};
}

// The type of a parameter that holds plain bytes: any type that ParamType
// does not name.
constexpr std::int32_t kParamPlain = 1;

class HostObjectBase : public IHostObject {
public:
    HostObjectBase(const HostObjectBase&) = delete;
    HostObjectBase& operator=(const HostObjectBase&) = delete;

    HResult VST_COMCALL QueryInterface(const Guid& iid, void** out) override {
        if (!out) return kNoInterface;
        *out = nullptr;
        if (iid != IID_IUnknown) return kNoInterface;
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return kOk;
    }
    std::int32_t VST_COMCALL AddRef() override { return ++refs_; }
    // The object deletes itself at the Release that brings its count to 0,
    // so it is made with new and held through references (Ref<>).
    std::int32_t VST_COMCALL Release() override {
        const std::int32_t count = --refs_;
        if (count == 0) delete this;
        return count;
    }

    const char* noteText() override { return nullptr; }
    std::int32_t paramCount() override { return static_cast<std::int32_t>(params_.size()); }
    const ParamDescriptor* paramDescriptor(std::int32_t index) override {
        return valid(index) ? &params_[static_cast<std::size_t>(index - 1)].descriptor : nullptr;
    }
    void* paramValue(std::int32_t index) override {
        return valid(index) ? params_[static_cast<std::size_t>(index - 1)].storage : nullptr;
    }
    std::int32_t kind1Count() override { return 0; }
    const char* kind1Name(std::int32_t) override { return nullptr; }
    std::int32_t kind1Value(std::int32_t) override { return 0; }
    std::int32_t kind2Count() override { return 0; }
    const char* kind2Name(std::int32_t) override { return nullptr; }
    std::int32_t kind2Value(std::int32_t) override { return 0; }
    std::int32_t childCount() override { return 0; }
    IHostObject* child(std::int32_t) override { return nullptr; }
    const std::uint8_t* recordA() override { return nullptr; }
    const std::uint8_t* recordB() override { return nullptr; }
    const ObjectRecord* recordC() override { return nullptr; }

protected:
    HostObjectBase() = default;
    virtual ~HostObjectBase() = default;

    // Parameters, numbered from 1 in the order added; each reads the member
    // it is given whenever the stream writes the object, so the member must
    // live as long as the object (a member of the derived class does).
    //
    // A number or any trivially copyable value: its bytes as they are.
    template <class T>
    void addValue(const char* name, T& value, bool secondPass = false) {
        static_assert(std::is_trivially_copyable<T>::value && !std::is_pointer<T>::value,
                      "plain values only: texts and references have helpers of their own");
        add(savedParam(name, kParamPlain, static_cast<std::int32_t>(sizeof(T)), secondPass), &value);
    }
    // A NUL-terminated text (none: an empty one).
    void addText(const char* name, const char*& text, bool secondPass = false) {
        add(savedParam(name, kParamText, 0, secondPass), &text);
    }
    // Another host object, written as its id (none: id 0); the stream writes
    // the object first if it was not written yet.
    void addReference(const char* name, IHostObject*& object, bool secondPass = false) {
        add(savedParam(name, kParamObjectRef, 4, secondPass), &object);
    }
    // Any descriptor, with the storage its type asks for.
    void add(const ParamDescriptor& descriptor, void* storage) {
        params_.push_back(Param{descriptor, storage});
    }

private:
    struct Param {
        ParamDescriptor descriptor;
        void* storage;
    };
    bool valid(std::int32_t index) const noexcept {
        return index >= 1 && static_cast<std::size_t>(index) <= params_.size();
    }
    std::vector<Param> params_;
    std::atomic<std::int32_t> refs_{0};
};

// An owner whose object services give every object a new id from a counter
// (from kTopObjectId + 1 on), embed no prepared chunks, and keep no message
// log. A stream made for it writes objects.
class SimpleOwner final : public IStreamOwner, public IObjectServices {
public:
    IObjectServices* objectServices() override { return this; }
    IMessageServices* messageServices() override { return nullptr; }
    std::int32_t idOf(IHostObject*) override { return 0; }
    void bindId(IHostObject*, std::int32_t) override {}
    std::int32_t newId() override { return ++lastId_; }
    void noteId(std::int32_t) override {}
    const std::uint8_t* preparedChunk(std::int32_t) override { return nullptr; }

private:
    std::int32_t lastId_ = kTopObjectId;
};

}  // namespace vst
