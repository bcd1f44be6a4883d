// The component conventions shared by the write stream and the host objects
// it serialises: 128-bit interface ids, status codes and the reference-counted
// base interface.
#pragma once

#include <cstdint>

// The calling convention of the component operations: COM's (__stdcall) on
// 32-bit Windows, so that a host can hold the stream through the system's
// IUnknown; 64-bit Windows and other systems have only one convention.
// Implementations of these interfaces declare their overrides with it too.
#ifndef VST_COMCALL
#if defined(_WIN32) && !defined(_WIN64)
#define VST_COMCALL __stdcall
#else
#define VST_COMCALL
#endif
#endif

namespace vst {

struct Guid {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};

constexpr bool operator==(const Guid& a, const Guid& b) noexcept {
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.data4[i] != b.data4[i]) return false;
    return true;
}
constexpr bool operator!=(const Guid& a, const Guid& b) noexcept { return !(a == b); }

using HResult = std::int32_t;
constexpr HResult kOk = 0;
constexpr HResult kNoInterface = static_cast<HResult>(0x80004002u);

// The customary names of the two codes. Where the Windows headers already
// define them as macros, theirs stand for the same values.
#ifndef S_OK
constexpr HResult S_OK = kOk;
#endif
#ifndef E_NOINTERFACE
constexpr HResult E_NOINTERFACE = kNoInterface;
#endif

// {00000000-0000-0000-C000-000000000046}
constexpr Guid IID_IUnknown = {0x00000000, 0x0000, 0x0000,
                               {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The reference-counted base of every component: the creator calls AddRef
// once; the component destroys itself at the Release that brings its count
// to 0; a successful QueryInterface adds a reference.
class IUnknown {
public:
    virtual HResult VST_COMCALL QueryInterface(const Guid& iid, void** out) = 0;
    virtual std::int32_t VST_COMCALL AddRef() = 0;
    virtual std::int32_t VST_COMCALL Release() = 0;

protected:
    ~IUnknown() = default;
};

}  // namespace vst
