// On Windows the write stream is a COM object: a host holds it through the
// system's IUnknown, with the system's interface ids and status codes, and
// asks it for IWriteStream by that interface's id.
#ifdef _WIN32

#include <windows.h>
#include <unknwn.h>

#include <gtest/gtest.h>

#include <cstring>

#include <vst_c/Stream.h>

namespace {

static_assert(sizeof(vst::Guid) == sizeof(GUID), "an interface id is a GUID");
static_assert(sizeof(vst::HResult) == sizeof(HRESULT), "a status code is an HRESULT");

GUID asGuid(const vst::Guid& id) {
    GUID guid;
    std::memcpy(&guid, &id, sizeof guid);
    return guid;
}

TEST(ComInterface, StreamIsHeldAndQueriedThroughTheSystemIUnknown) {
    vst::Ref<vst::IWriteStream> stream = vst::createWriteStream();
    ASSERT_TRUE(stream);
    ::IUnknown* unknown = reinterpret_cast<::IUnknown*>(stream.get());

    void* asked = nullptr;
    ASSERT_EQ(unknown->QueryInterface(__uuidof(::IUnknown), &asked), S_OK);
    EXPECT_EQ(asked, static_cast<void*>(stream.get()));
    EXPECT_EQ(unknown->AddRef(), 3u);  // the creator's, the query's and this one
    EXPECT_EQ(unknown->Release(), 2u);
    EXPECT_EQ(static_cast<::IUnknown*>(asked)->Release(), 1u);

    void* writer = nullptr;
    ASSERT_EQ(unknown->QueryInterface(asGuid(vst::IID_IWriteStream), &writer), S_OK);
    auto* typed = static_cast<vst::IWriteStream*>(writer);
    typed->start(vst::kRootChunkId);
    typed->beginChunk(0x10);
    typed->writeInt(7);
    typed->endChunk();
    std::uint32_t length = 0;
    std::uint8_t* finished = typed->finish(&length);
    vst::ChunkBlock block(finished, length);
    ASSERT_TRUE(block);
    EXPECT_EQ(block.payloadSize(), 10u);
    EXPECT_EQ(reinterpret_cast<::IUnknown*>(typed)->Release(), 1u);

    void* none = &writer;
    EXPECT_EQ(unknown->QueryInterface(__uuidof(::IClassFactory), &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

}  // namespace

#endif  // _WIN32
