// A counted reference to a component: it calls AddRef when it shares an
// object and Release when it lets go, so that a host never balances the
// counts by hand.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "vst_c/Component.h"

namespace vst {

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}  // NOLINT: an empty reference converts implicitly
    // Shares the object: takes a reference of its own.
    explicit Ref(T* object) noexcept : object_(object) {
        if (object_) object_->AddRef();
    }
    // Takes over a reference that the caller already holds (a creator's
    // first one, or one that QueryInterface added).
    static Ref adopt(T* object) noexcept {
        Ref ref;
        ref.object_ = object;
        return ref;
    }

    Ref(const Ref& other) noexcept : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    Ref(const Ref<U>& other) noexcept : Ref(other.get()) {}  // NOLINT: as for pointers
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    Ref(Ref<U>&& other) noexcept : object_(other.detach()) {}  // NOLINT: as for pointers

    Ref& operator=(Ref other) noexcept {
        swap(other);
        return *this;
    }
    ~Ref() { reset(); }

    // Gives back the reference held, if any.
    void reset() noexcept {
        T* object = object_;
        object_ = nullptr;
        if (object) object->Release();
    }
    // Hands the reference held to the caller, who releases it.
    [[nodiscard]] T* detach() noexcept {
        T* object = object_;
        object_ = nullptr;
        return object;
    }
    void swap(Ref& other) noexcept { std::swap(object_, other.object_); }

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

    // Asks the object for another of its interfaces: a reference to it, or
    // an empty one when the object does not offer it.
    template <class U>
    [[nodiscard]] Ref<U> query(const Guid& iid) const {
        void* out = nullptr;
        if (!object_ || object_->QueryInterface(iid, &out) != kOk || !out) return Ref<U>();
        return Ref<U>::adopt(static_cast<U*>(out));
    }

private:
    T* object_ = nullptr;
};

template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) noexcept { return a.get() == b.get(); }
template <class T, class U>
bool operator!=(const Ref<T>& a, const Ref<U>& b) noexcept { return a.get() != b.get(); }
// Against nullptr, as for pointers: `ref == nullptr` when it holds nothing.
template <class T>
bool operator==(const Ref<T>& a, std::nullptr_t) noexcept { return !a; }
template <class T>
bool operator==(std::nullptr_t, const Ref<T>& a) noexcept { return !a; }
template <class T>
bool operator!=(const Ref<T>& a, std::nullptr_t) noexcept { return static_cast<bool>(a); }
template <class T>
bool operator!=(std::nullptr_t, const Ref<T>& a) noexcept { return static_cast<bool>(a); }

}  // namespace vst
