// TBWriteStream as a component: reference counting, interface identity, the
// tree's lifecycle between start and finish, the owner's prepared chunks and
// message log, and the stream's own operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "TestOwner.h"
#include "objects/TBWriteStream.h"
#include "objects/ReferenceTable.h"

namespace vst {
namespace {

using test::Bytes;
using test::CountedObject;
using test::finishStream;
using test::hex;
using test::StreamRef;
using test::TestOwner;

// Compared as a whole with the posted text, so a change of wording in the stream has to be matched
// here.
constexpr char kUnfinished[] = "TBWriteStream.finish - chunk not finished";

// Counts its own destruction.
class ObservedStream : public TBWriteStream {
public:
    using TBWriteStream::TBWriteStream;
    // Runs when Release deletes the stream. The null check lets a stream without a counter be
    // destroyed too.
    ~ObservedStream() override {
        if (destroyed) ++*destroyed;
    }
    // Points to a counter in the test's own frame, which must outlive the stream. It is set after
    // construction because the inherited constructors take only the base's arguments.
    int* destroyed = nullptr;
};

// Records every chunk operation that reaches the stream, whichever interface
// the caller used.
class RecordingStream : public TBWriteStream {
public:
    using TBWriteStream::TBWriteStream;
    // Each override logs the call before passing it on, so a call is recorded even if the base
    // ignores it. The base still does the work, which keeps the finished bytes meaningful in the
    // same test.
    void VST_COMCALL beginChunk(std::uint32_t id) override {
        calls.push_back("begin " + std::to_string(id));
        TBWriteStream::beginChunk(id);
    }
    void VST_COMCALL endChunk() override {
        calls.push_back("end");
        TBWriteStream::endChunk();
    }
    void VST_COMCALL writeInt(std::int32_t value) override {
        calls.push_back("int " + std::to_string(value));
        TBWriteStream::writeInt(value);
    }
    // Logs the bytes in decimal, so "ab" with its terminator reads "data 97 98 0". A count of 0
    // gives plain "data" and never reads through the pointer.
    void VST_COMCALL writeData(const void* data, std::uint32_t count) override {
        std::string call = "data";
        for (std::uint32_t i = 0; i < count; ++i)
            call += " " + std::to_string(static_cast<const std::uint8_t*>(data)[i]);
        calls.push_back(call);
        TBWriteStream::writeData(data, count);
    }
    std::vector<std::string> calls;
};

// The payload under a root chunk (id 0xFFFF) whose size field counts it and
// the header. The bytes are sized once and filled in place: growing a
// six-byte vector by an insert makes GCC 12 at -O2 and above warn of a copy
// out of its bounds that does not happen (-Warray-bounds).
Bytes withRoot(const Bytes& payload) {
    // The 6 is the header: two bytes of id and four of size. A payload of 10 bytes gives a size of
    // 16.
    const auto size = static_cast<std::uint32_t>(payload.size() + 6);
    Bytes out(size);
    out[0] = 0xFF;
    out[1] = 0xFF;
    // Writes the size low byte first whatever the byte order of the machine: 16 becomes 10 00 00
    // 00 in hex.
    for (int i = 0; i < 4; ++i) out[2 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    std::copy(payload.begin(), payload.end(), out.begin() + 6);
    return out;
}

// --- Reference counting and interface identity -----------------------------------

TEST(WriteStreamRefCount, DestroysItselfAtTheReleaseThatReachesZero) {
    // A new stream starts at a count of 0, so its creator must call AddRef before any matching
    // Release. Nothing here deletes the stream, and after the last Release the pointer is
    // dangling; that is why the outcome is read from the counter outside it.
    int destroyed = 0;
    auto* stream = new ObservedStream(nullptr);
    stream->destroyed = &destroyed;
    EXPECT_EQ(stream->refCount, 0);
    EXPECT_EQ(stream->AddRef(), 1);
    EXPECT_EQ(stream->AddRef(), 2);
    EXPECT_EQ(stream->Release(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(stream->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}

// The stream is released with an object, a reference table and an open chunk all in place. Neither
// finish nor clearObjects is called first, so the destructor alone has to clean up.
TEST(WriteStreamRefCount, DestructionReleasesObjectsAndFreesTableAndTree) {
    CountedObject object;
    int destroyed = 0;
    auto* stream = new ObservedStream(nullptr);
    stream->destroyed = &destroyed;
    stream->AddRef();
    // The list takes over the node, and the node holds one reference on the object for as long as
    // it lives.
    stream->objects.append(new ObjectRefNode(1, &object, 7));
    stream->setReferenceTable(1);
    stream->start(0xFFFF);
    stream->beginChunk(3);
    stream->writeString("left open");
    EXPECT_EQ(object.refs, 1);

    stream->Release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(object.refs, 0);
    // A count of refs back at 0 together with exactly one Release shows that the node gave back
    // the one reference it took.
    EXPECT_EQ(object.releases, 1);
}

struct QueryCase {
    const char* name;
    Guid iid;
    // True if the id must yield a pointer with a reference of its own, false if the query must be
    // refused.
    bool answered;
};

class WriteStreamQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(WriteStreamQuery, AnswersOnlyItsTwoIds) {
    const QueryCase& c = GetParam();
    int destroyed = 0;
    auto* stream = new ObservedStream(nullptr);
    stream->destroyed = &destroyed;
    stream->AddRef();

    // The out pointer starts as something other than null, so the null check in the refused case
    // proves that QueryInterface wrote to it.
    int sentinel = 0;
    void* out = &sentinel;
    const HResult status = stream->QueryInterface(c.iid, &out);
    if (c.answered) {
        EXPECT_EQ(status, 0);
        // The stream has more than one base, and their addresses within it can differ. The cast to
        // IWriteStream comes before the one to void* so that the address of that base is compared.
        EXPECT_EQ(out, static_cast<void*>(static_cast<IWriteStream*>(stream)));
        EXPECT_EQ(stream->refCount, 2);
        // The answer carries its own reference. Giving it back leaves the creator's, so the count
        // goes from 2 to 1 and the stream lives on.
        EXPECT_EQ(static_cast<IWriteStream*>(out)->Release(), 1);
    } else {
        // This is E_NOINTERFACE written as a number, so the check does not lean on the header's
        // constant. The cast is needed because the literal is unsigned.
        EXPECT_EQ(status, static_cast<HResult>(0x80004002u));
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(stream->refCount, 1);
    }
    EXPECT_EQ(destroyed, 0);
    stream->Release();
    EXPECT_EQ(destroyed, 1);
}

// The ids are spelled out here rather than taken from the headers, so that a
// wrong constant shows.
INSTANTIATE_TEST_SUITE_P(
    Ids, WriteStreamQuery,
    ::testing::Values(
        QueryCase{"IUnknown", {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}, true},
        QueryCase{"IWriteStream",
                  {0x1F8D4520, 0x86CC, 0x11D5, {0xBD, 0x4C, 0x9C, 0x16, 0xA5, 0xE7, 0x1A, 0x5C}},
                  true},
        QueryCase{"LastByteDiffers",
                  {0x1F8D4520, 0x86CC, 0x11D5, {0xBD, 0x4C, 0x9C, 0x16, 0xA5, 0xE7, 0x1A, 0x5D}},
                  false},
        QueryCase{"FirstWordDiffers",
                  {0x1F8D4521, 0x86CC, 0x11D5, {0xBD, 0x4C, 0x9C, 0x16, 0xA5, 0xE7, 0x1A, 0x5C}},
                  false},
        QueryCase{"UnknownWithOtherTail", {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x47}}, false},
        QueryCase{"AllZero", {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST may share the fixture's name here: the parameterized cases are registered as
// Ids/WriteStreamQuery, so gtest sees two separate suites and does not object to their different
// fixture classes.
TEST(WriteStreamQuery, BothIdsGiveTheSamePointerAndOneReferenceEach) {
    StreamRef<> stream;
    void* viaUnknown = nullptr;
    void* viaStream = nullptr;
    ASSERT_EQ(stream->QueryInterface(IID_IUnknown, &viaUnknown), S_OK);
    ASSERT_EQ(stream->QueryInterface(IID_IWriteStream, &viaStream), S_OK);
    // COM tells whether two interfaces belong to one object by comparing their IUnknown pointers,
    // so that pointer has to be stable. The count is 3: one reference from StreamRef and one from
    // each query.
    EXPECT_EQ(viaUnknown, viaStream);
    EXPECT_EQ(stream->refCount, 3);
    // A void* may only be cast back to the type it was made from. Both ids answer with the
    // IWriteStream address, so that is the type used for both.
    static_cast<IWriteStream*>(viaUnknown)->Release();
    static_cast<IWriteStream*>(viaStream)->Release();
    EXPECT_EQ(stream->refCount, 1);
}

// --- start and finish -------------------------------------------------------------

TEST(WriteStreamFinish, EmptyRootIsSixBytes) {
    StreamRef<> stream;
    stream->start(0xFFFF);
    const auto f = finishStream(stream.iface());
    ASSERT_TRUE(f.block);
    EXPECT_EQ(f.length, 6u);
    // The id FFFF comes first, then the size 6, low byte first. The size counts the header itself,
    // so even an empty chunk does not have a size of 0.
    EXPECT_EQ(f.bytes, hex("FF FF 06 00 00 00"));
    EXPECT_FALSE(stream->hasTree());
    EXPECT_EQ(stream->openChunks(), 0u);
}

// Whenever finish hands out nothing it says a length of 0, so that a caller
// never takes a length left in its variable for that of a block.
TEST(WriteStreamFinish, WithoutATreeGivesNoneAndALengthOfZero) {
    StreamRef<> stream;
    // finishStream presets the length to kUntouched, so reading 0 afterwards proves that finish
    // stored it.
    auto f = finishStream(stream.iface());
    EXPECT_FALSE(f.block);
    EXPECT_EQ(f.length, 0u);

    stream->start(0xFFFF);
    ASSERT_TRUE(finishStream(stream.iface()).block);
    f = finishStream(stream.iface());
    EXPECT_FALSE(f.block);
    EXPECT_EQ(f.length, 0u);
    EXPECT_EQ(stream->finish(nullptr), nullptr);  // no length to set

    // A finished stream starts afresh.
    stream->start(0x0042);
    stream->writeInt(1);
    // Id 0x0042, then size 0x0A for 6 header bytes and 4 of the integer, then the integer 1.
    // Nothing of the earlier tree shows.
    EXPECT_EQ(finishStream(stream.iface()).bytes, hex("42 00 0A 00 00 00 01 00 00 00"));
}

class UnfinishedChunk : public ::testing::Test {
protected:
    // Starts a stream of the owner, opens a chunk and finishes.
    test::Finished finishWithOpenChunk(TBWriteStream& stream) {
        // Two chunks stay open, 3 inside 2, and 2 already holds data. The tests can thus tell one
        // message for each finish from one for each open chunk.
        stream.start(0xFFFF);
        stream.beginChunk(2);
        stream.writeInt(5);
        stream.beginChunk(3);
        return finishStream(stream);
    }
};

TEST_F(UnfinishedChunk, PostsOneMessageAndDiscardsTheTree) {
    TestOwner owner;  // lists with keys 3 and 4
    StreamRef<> stream(&owner);
    const auto f = finishWithOpenChunk(*stream);

    EXPECT_FALSE(f.block);
    EXPECT_EQ(f.length, 0u);
    EXPECT_FALSE(stream->hasTree());
    EXPECT_EQ(stream->openChunks(), 0u);
    EXPECT_EQ(owner.messageLogCalls, 1);
    // The category the stream passes when it asks for the log; TestOwner only notes it and returns
    // the same log for any value.
    EXPECT_EQ(owner.lastCategory, -6);
    EXPECT_EQ(owner.preparedCalls[1], 0);  // the closing chunk is not asked for

    // Positions follow the order of the keys given to TestOwner: 0 is the list with key 3, 1 the
    // list with key 4.
    EXPECT_TRUE(owner.messagesInList(0).empty());
    const auto messages = owner.messagesInList(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].linkCode, 0);
    EXPECT_EQ(messages[0].code, 0);
    EXPECT_EQ(messages[0].value, 0);
    EXPECT_EQ(messages[0].object, nullptr);
    // The text has to lie in the same block as its record. TestOwner's destructor frees the record
    // and the link but no separate text.
    EXPECT_TRUE(messages[0].textPointsIntoRecord);
    EXPECT_EQ(messages[0].text, kUnfinished);

    // The tree is gone: the next finish has nothing to report or hand out.
    const auto again = finishStream(stream.iface());
    EXPECT_FALSE(again.block);
    EXPECT_EQ(again.length, 0u);
    EXPECT_EQ(owner.messageLogCalls, 1);
    EXPECT_EQ(owner.messagesInList(1).size(), 1u);
}

TEST_F(UnfinishedChunk, MessageGoesToTheFrontOfTheFirstListWithKeyFour) {
    // Two lists share the key, so the test can tell the first match from a later one.
    TestOwner owner({4, 4});
    // An older message must already be there, or putting the new one at the front would look the
    // same as putting it at the back.
    owner.postOwnMessage(0, 77, "older");
    StreamRef<> stream(&owner);
    finishWithOpenChunk(*stream);

    const auto first = owner.messagesInList(0);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].text, kUnfinished);
    EXPECT_EQ(first[1].text, "older");
    EXPECT_EQ(first[1].code, 77);
    EXPECT_TRUE(owner.messagesInList(1).empty());
}

// The log is still asked for once; the search through its keys then finds no match. The tree is
// discarded and the length set to 0 just as when a message is posted.
TEST_F(UnfinishedChunk, NothingIsPostedWithoutAListWithKeyFour) {
    TestOwner owner({1, 3, 5});
    StreamRef<> stream(&owner);
    const auto f = finishWithOpenChunk(*stream);
    EXPECT_FALSE(f.block);
    EXPECT_EQ(f.length, 0u);
    EXPECT_EQ(owner.messageLogCalls, 1);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(owner.messagesInList(i).empty());
}

// With no owner there is no log to ask for, yet the outcome for the caller is the same: no block,
// a length of 0 and no tree left.
TEST_F(UnfinishedChunk, WithoutOwnerOnlyTheLengthIsSet) {
    StreamRef<> stream;
    const auto f = finishWithOpenChunk(*stream);
    EXPECT_FALSE(f.block);
    EXPECT_EQ(f.length, 0u);
    EXPECT_FALSE(stream->hasTree());
}

TEST_F(UnfinishedChunk, MessageDoesNotDependOnFlags) {
    TestOwner owner;
    StreamRef<> stream(&owner);
    // Clearing the flags turns off the owner's prepared chunks at both ends, as the counts below
    // show, but not the message.
    stream->setFlags(0);
    finishWithOpenChunk(*stream);
    EXPECT_EQ(owner.messagesInList(1).size(), 1u);
    EXPECT_EQ(owner.preparedCalls[0] + owner.preparedCalls[1], 0);
}

TEST(WriteStreamStart, DiscardsATreeWithOpenChunks) {
    TestOwner owner;
    owner.prepared[0] = hex("10 00 07 00 00 00 AA");
    StreamRef<> stream(&owner);
    stream->start(0xFFFF);
    stream->beginChunk(5);
    stream->writeInt(1);
    stream->beginChunk(6);
    stream->writeString("lost");

    // This start replaces the tree while chunks 5 and 6 are open. None of their bytes may reach
    // the result, and the new root has no open chunks below it.
    stream->start(0xFFFF);
    EXPECT_EQ(stream->openChunks(), 0u);
    stream->beginChunk(7);
    stream->endChunk();
    const auto f = finishStream(stream.iface());
    // The opening chunk stands once, from the second start, followed by the empty chunk 7. That
    // makes a payload of 7 + 6 = 13 bytes.
    EXPECT_EQ(f.bytes, withRoot(hex("10 00 07 00 00 00 AA  07 00 06 00 00 00")));
    EXPECT_EQ(owner.preparedCalls[0], 2);  // every start asks for its opening chunk
    // Only finish reports open chunks; a start that throws them away stays silent.
    EXPECT_EQ(owner.messageLogCalls, 0);
}

TEST(WriteStreamStart, KeepsObjectsTableAndFlags) {
    CountedObject object;
    StreamRef<> stream;
    stream->objects.append(new ObjectRefNode(1, &object, 0));
    ReferenceTable* table = stream->setReferenceTable(1);
    stream->setFlags(0x55);
    // Goes through start, finish and start again, so the checks cover both operations. Only the
    // tree belongs to one run; the objects, the table and the flags belong to the stream and last
    // until changed or destroyed.
    stream->start(0xFFFF);
    ASSERT_TRUE(finishStream(stream.iface()).block);
    stream->start(0xFFFF);
    EXPECT_EQ(stream->objects.count, 1u);
    EXPECT_EQ(stream->referenceTable, table);
    EXPECT_EQ(stream->flags, 0x55);
    EXPECT_EQ(object.refs, 1);
}

// --- Owner chunks -----------------------------------------------------------------

constexpr std::int32_t kKeepDefaultFlags = 0x7EEEEEEE;

// One setting of flags and owner with the expected result. Chunks are embedded when there is an
// owner and the bit of value 2 is set, whatever the other bits are: 2, -1 and the default 3 embed,
// while 0, 1 and ~2 do not.
struct OwnerChunkCase {
    const char* name;
    std::int32_t flags;  // kKeepDefaultFlags: setFlags is not called
    bool withOwner;
    bool embeds;
};

class OwnerChunks : public ::testing::TestWithParam<OwnerChunkCase> {};

TEST_P(OwnerChunks, EmbeddedAtStartAndFinishOnlyWithFlagTwoAndAnOwner) {
    const OwnerChunkCase& c = GetParam();
    TestOwner owner;
    // The opening chunk is followed by bytes that are not part of it.
    owner.prepared[0] = hex("10 00 08 00 00 00 AA BB  EE EE");
    owner.prepared[1] = hex("11 00 06 00 00 00");
    StreamRef<> stream(c.withOwner ? &owner : nullptr);
    // Skipping the call leaves the flags as the constructor set them, so these cases test the
    // default itself.
    if (c.flags != kKeepDefaultFlags) {
        stream->setFlags(c.flags);
        EXPECT_EQ(stream->flags, c.flags);
    }

    stream->start(0xFFFF);
    stream->beginChunk(0x30);
    stream->writeInt(1);
    stream->endChunk();
    const auto f = finishStream(stream.iface());

    // Chunk 0x30 with one integer: 6 + 4 = 10 bytes, hence the size 0A.
    const Bytes written = hex("30 00 0A 00 00 00 01 00 00 00");
    Bytes payload = written;
    if (c.embeds) {
        // Eight bytes, as the chunk's size field says. The two EE bytes behind it in the owner's
        // buffer must not be copied.
        payload = hex("10 00 08 00 00 00 AA BB");
        payload.insert(payload.end(), written.begin(), written.end());
        const Bytes closing = hex("11 00 06 00 00 00");
        payload.insert(payload.end(), closing.begin(), closing.end());
    }
    EXPECT_EQ(f.bytes, withRoot(payload));
    // With embedding the payload is 8 + 10 + 6 = 24 bytes and the block 30; without it they are 10
    // and 16.
    EXPECT_EQ(f.length, payload.size() + 6);
    // Without the flag the owner must not even be asked, rather than asked and its answer dropped.
    EXPECT_EQ(owner.preparedCalls[0], c.embeds ? 1 : 0);
    EXPECT_EQ(owner.preparedCalls[1], c.embeds ? 1 : 0);
    EXPECT_EQ(owner.badPhaseCalls, 0);
    EXPECT_EQ(owner.messageLogCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, OwnerChunks,
    ::testing::Values(OwnerChunkCase{"DefaultFlags", kKeepDefaultFlags, true, true},
                      OwnerChunkCase{"FlagTwo", 2, true, true},
                      OwnerChunkCase{"AllBits", -1, true, true},
                      OwnerChunkCase{"FlagsZero", 0, true, false},
                      OwnerChunkCase{"FlagOne", 1, true, false},
                      OwnerChunkCase{"EveryBitButTwo", ~2, true, false},
                      OwnerChunkCase{"NoOwner", 2, false, false},
                      OwnerChunkCase{"NoOwnerDefaultFlags", kKeepDefaultFlags, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OwnerChunks, OpeningChunkIsTheRootsFirstItem) {
    TestOwner owner;
    owner.prepared[0] = hex("34 12 06 00 00 00");
    StreamRef<> stream(&owner);
    stream->start(0xFFFF);
    // The root's header of 6 bytes and the embedded chunk's 6, before the test has written
    // anything.
    EXPECT_EQ(stream->treeSize(), 12u);
    // An embedded chunk goes in closed, and the root is not counted as open. The integer written
    // next therefore lands in the root, behind the embedded chunk and not inside it.
    EXPECT_EQ(stream->openChunks(), 0u);
    stream->writeInt(5);
    EXPECT_EQ(finishStream(stream.iface()).bytes,
              withRoot(hex("34 12 06 00 00 00 05 00 00 00")));
}

// Both prepared buffers are empty, so preparedChunk answers null. The stream must take that as no
// chunk and still ask once for each phase.
TEST(OwnerChunks, NoChunkFromTheOwnerAddsNothing) {
    TestOwner owner;  // hands out none for both phases
    StreamRef<> stream(&owner);
    stream->start(0xFFFF);
    stream->writeInt(3);
    EXPECT_EQ(finishStream(stream.iface()).bytes, withRoot(hex("03 00 00 00")));
    EXPECT_EQ(owner.preparedCalls[0], 1);
    EXPECT_EQ(owner.preparedCalls[1], 1);
}

// --- The stream's further operations ------------------------------------------------

TEST(WriteStreamOps, DefaultFlagsAndSetFlagsStoresAnyValue) {
    StreamRef<> stream;
    // The default 3 has the bit of value 2 set, so a stream with an owner embeds prepared chunks
    // unless setFlags says otherwise.
    EXPECT_EQ(stream->flags, 3);
    for (std::int32_t value : {0, 1, 2, -1, 0x12345678}) {
        stream->setFlags(value);
        EXPECT_EQ(stream->flags, value);
    }
}

TEST(WriteStreamOps, SetReferenceTableReplacesOrDropsTheTable) {
    StreamRef<> stream;
    EXPECT_EQ(stream->referenceTable, nullptr);

    ReferenceTable* first = stream->setReferenceTable(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(stream->referenceTable, first);
    // Marks the first table. The second must come up with no classes, which shows a fresh table
    // even if the allocator hands out the same address again; comparing the two pointers would not
    // be reliable.
    first->classes.append(new NamedSublistNode(1, "Thing"));

    // Any value but 0 makes a new table, negative ones included. The old table is gone after this
    // call, so first must not be used any more.
    ReferenceTable* second = stream->setReferenceTable(-7);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(stream->referenceTable, second);
    EXPECT_EQ(second->classes.count, 0u);

    EXPECT_EQ(stream->setReferenceTable(0), nullptr);
    EXPECT_EQ(stream->referenceTable, nullptr);
    // Dropping a table when there is none is allowed and answers null again.
    EXPECT_EQ(stream->setReferenceTable(0), nullptr);

    // A table left in place is freed with the stream.
    ASSERT_NE(stream->setReferenceTable(1), nullptr);
}

TEST(WriteStreamOps, ClearObjectsReleasesEveryObject) {
    CountedObject a, b;
    StreamRef<> stream;
    stream->objects.append(new ObjectRefNode(1, &a, 10));
    stream->objects.append(new ObjectRefNode(2, &b, 11));
    // Each node took one reference on its object when it was made, so the sum is 2.
    EXPECT_EQ(a.refs + b.refs, 2);

    stream->clearObjects();
    EXPECT_EQ(stream->objects.count, 0u);
    EXPECT_EQ(stream->objects.head, nullptr);
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(b.refs, 0);
    EXPECT_EQ(a.releases + b.releases, 2);

    // Clearing an empty list must not release anything a second time; the total stays at 2.
    stream->clearObjects();
    EXPECT_EQ(a.releases + b.releases, 2);
}

TEST(WriteStreamOps, OwnerServicesAreTheOwnersObjectServices) {
    TestOwner owner;
    StreamRef<> withOwner(&owner);
    StreamRef<> without;
    // TestOwner has several interface bases with addresses of their own, so the expected value is
    // cast to the one that ownerServices returns.
    EXPECT_EQ(withOwner->ownerServices(), static_cast<IObjectServices*>(&owner));
    EXPECT_EQ(without->ownerServices(), nullptr);
}

TEST(WriteStreamOps, WriteNameChunkWritesChunkOneWithTheName) {
    StreamRef<> stream;
    // The call must not create a tree by itself; only start does that.
    stream->writeNameChunk("ab");  // no tree yet: nothing happens
    EXPECT_FALSE(stream->hasTree());

    stream->start(0xFFFF);
    stream->writeNameChunk("ab");
    stream->beginChunk(2);
    stream->writeNameChunk("");
    stream->endChunk();
    // The name is written with its terminator: "ab" takes 3 bytes and its chunk 9. The empty name
    // still writes one zero byte, so its chunk has 7 bytes and the surrounding chunk 2 has 6 + 7 =
    // 13, or 0D.
    EXPECT_EQ(finishStream(stream.iface()).bytes,
              withRoot(hex("01 00 09 00 00 00 61 62 00  02 00 0D 00 00 00 01 00 07 00 00 00 00")));

    stream->writeNameChunk("ab");  // finished: nothing happens
    EXPECT_FALSE(stream->hasTree());
}

TEST(WriteStreamOps, WriteNameChunkGoesThroughTheStreamsChunkOperations) {
    StreamRef<RecordingStream> stream;
    stream->start(0xFFFF);
    stream->writeNameChunk("ab");
    // The whole name with its terminator arrives in a single writeData call, between one begin and
    // one end. A subclass that overrides these operations therefore sees name chunks as well.
    EXPECT_EQ(stream->calls, (std::vector<std::string>{"begin 1", "data 97 98 0", "end"}));
}

TEST(WriteStreamOps, BothInterfacesReachTheSameChunkOperations) {
    StreamRef<RecordingStream> stream;
    stream->start(0xFFFF);
    // Two references to one object through different bases. Calls alternate between them, so an
    // override reached from only one side would leave gaps in the record.
    IWriteStream& viaStream = *stream;
    ChunkWriter& viaWriter = *stream;
    const std::uint8_t byte = 9;

    viaStream.beginChunk(4);
    viaWriter.beginChunk(5);
    viaStream.writeInt(1);
    viaWriter.writeInt(2);
    viaStream.writeData(&byte, 1);
    viaWriter.writeData(&byte, 1);
    viaStream.writeString("x");  // reaches writeData: every byte takes one path
    viaWriter.writeString("y");
    // Closes chunk 5, the innermost, and the next call closes chunk 4. Both interfaces work on the
    // same current chunk, so it does not matter which one opened it.
    viaWriter.endChunk();
    viaStream.endChunk();

    EXPECT_EQ(stream->calls,
              (std::vector<std::string>{"begin 4", "begin 5", "int 1", "int 2", "data 9", "data 9",
                                        "data 120 0", "data 121 0", "end", "end"}));
    // Chunk 5 holds two integers, two single bytes and two strings of 2 bytes: 6 + 8 + 2 + 4 = 20,
    // or 14 in hex. Chunk 4 adds its own header: 26, or 1A.
    EXPECT_EQ(finishStream(viaStream).bytes,
              withRoot(hex("04 00 1A 00 00 00  05 00 14 00 00 00 01 00 00 00 02 00 00 00 09 09 78 00 79 00")));
}

TEST(WriteStreamOps, EmbedChunkAppendsACopyToTheCurrentChunk) {
    StreamRef<> stream;
    Bytes chunk = hex("22 00 09 00 00 00 01 02 03  EE");  // a trailing byte not in the chunk
    stream->start(0xFFFF);
    stream->beginChunk(0x40);
    stream->writeInt(1);
    const std::uint32_t before = stream->treeSize();
    stream->embedChunk(chunk.data());
    // Index 6 is the first byte after the header. The expected result still has 01 there, so a
    // stream that kept only the pointer would fail.
    chunk[6] = 0x77;  // the stream keeps its own copy

    EXPECT_EQ(stream->treeSize(), before + 9);  // as many bytes as its size says
    EXPECT_EQ(stream->openChunks(), 1u);       // a closed child of the current chunk

    stream->writeInt(2);
    stream->endChunk();
    // The second integer follows the embedded chunk inside chunk 0x40, whose size is 6 + 4 + 9 + 4
    // = 23, or 17 in hex.
    EXPECT_EQ(finishStream(stream.iface()).bytes,
              withRoot(hex("40 00 17 00 00 00 01 00 00 00 22 00 09 00 00 00 01 02 03 02 00 00 00")));
}

TEST(WriteStreamOps, EmbedChunkIgnoresNoneNoTreeAndSizesBelowSix) {
    StreamRef<> stream;
    const Bytes header = hex("05 00 06 00 00 00");
    stream->embedChunk(header.data());  // no tree
    EXPECT_FALSE(stream->hasTree());

    stream->start(0xFFFF);
    stream->embedChunk(nullptr);
    // A size counts the 6-byte header, so 5 cannot describe a whole chunk and is refused, as is 0
    // below.
    const Bytes tooSmall = hex("05 00 05 00 00 00");
    stream->embedChunk(tooSmall.data());
    const Bytes zero = hex("05 00 00 00 00 00");
    stream->embedChunk(zero.data());
    // Still the bare root: none of the three calls above added a byte.
    EXPECT_EQ(stream->treeSize(), 6u);

    // A size of exactly 6, a header with no payload, is the smallest that is accepted.
    stream->embedChunk(header.data());
    EXPECT_EQ(finishStream(stream.iface()).bytes, withRoot(header));
}

// Chunk operations outside a tree are ignored: there is no chunk to write to.
TEST(WriteStreamOps, ChunkOperationsWithoutATreeAreIgnored) {
    StreamRef<> stream;
    const std::uint8_t byte = 1;
    // Runs each write operation once, with one endChunk more than beginChunk. It is used in both
    // states that have no tree: before the first start and after a finish.
    auto writeEverything = [&] {
        stream->beginChunk(5);
        stream->writeInt(1);
        stream->writeData(&byte, 1);
        stream->writeString("x");
        stream->endChunk();
        stream->endChunk();
        stream->writeNameChunk("n");
    };
    writeEverything();
    EXPECT_FALSE(stream->hasTree());
    EXPECT_EQ(stream->openChunks(), 0u);
    EXPECT_FALSE(finishStream(stream.iface()).block);

    stream->start(0xFFFF);
    ASSERT_TRUE(finishStream(stream.iface()).block);
    writeEverything();
    EXPECT_FALSE(stream->hasTree());

    stream->start(0xFFFF);
    // A clean empty root shows that the ignored calls left nothing behind for the next tree to
    // pick up.
    EXPECT_EQ(finishStream(stream.iface()).bytes, hex("FF FF 06 00 00 00"));
}

// Closing the root is left to finish: an endChunk while the root is current
// is ignored and the tree stays whole.
TEST(WriteStreamOps, EndChunkAtTheRootIsIgnored) {
    TestOwner owner;
    StreamRef<> stream(&owner);
    // Turns off prepared chunks so that only the two integers are in the root. The owner is there
    // to show that the surplus endChunk calls post no message.
    stream->setFlags(0);
    stream->start(0xFFFF);
    stream->writeInt(1);
    stream->endChunk();
    stream->endChunk();
    EXPECT_EQ(stream->openChunks(), 0u);
    // Lands in the root right behind the first integer, which shows that the root stayed the
    // current chunk.
    stream->writeInt(2);
    const auto f = finishStream(stream.iface());
    EXPECT_EQ(f.bytes, withRoot(hex("01 00 00 00 02 00 00 00")));
    EXPECT_EQ(owner.messageLogCalls, 0);
}

// --- A very deep tree of open chunks ------------------------------------------------

enum class DeepEnd { Finish, Start, Release };

// The parameter picks which operation has to dispose of the tree: a failed finish, a new start or
// the last Release.
class DeepTree : public ::testing::TestWithParam<DeepEnd> {};

TEST_P(DeepTree, IsDeletedWithoutExhaustingTheStack) {
    TestOwner owner;
    int destroyed = 0;
    auto* stream = new ObservedStream(&owner);
    stream->destroyed = &destroyed;
    stream->AddRef();
    stream->setFlags(0);
    stream->start(0xFFFF);
    // Each chunk opens inside the one before, giving 200000 levels; deleting them by one nested
    // call for each level could overflow the stack. The tree is discarded in all three cases and
    // never written out, so ids above two bytes do no harm.
    for (std::uint32_t i = 0; i < 200000; ++i) {
        stream->beginChunk(i);
        // Puts an integer into 200 of the chunks, so the deletion also meets chunks that hold data
        // beside a child.
        if (i % 1000 == 0) stream->writeInt(static_cast<std::int32_t>(i));
    }

    switch (GetParam()) {
        case DeepEnd::Finish: {
            const auto f = finishStream(*stream);
            EXPECT_FALSE(f.block);
            EXPECT_EQ(f.length, 0u);
            // One message for the failed finish, however many chunks were open.
            EXPECT_EQ(owner.messagesInList(1).size(), 1u);
            break;
        }
        case DeepEnd::Start:
            stream->start(0xFFFF);
            // The new tree must work normally after the deep one is discarded; it comes out as a
            // bare root.
            EXPECT_EQ(finishStream(*stream).bytes, hex("FF FF 06 00 00 00"));
            break;
        // Does nothing here, so the Release below finds the deep tree still in place and the
        // destructor has to delete it.
        case DeepEnd::Release:
            break;
    }
    stream->Release();
    EXPECT_EQ(destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(Ends, DeepTree,
                         ::testing::Values(DeepEnd::Finish, DeepEnd::Start, DeepEnd::Release),
                         [](const auto& info) {
                             // Turns the parameter into the test's name. The default branch stands
                             // for Release and makes sure that every path returns a string.
                             switch (info.param) {
                                 case DeepEnd::Finish: return std::string("Finish");
                                 case DeepEnd::Start: return std::string("Start");
                                 default: return std::string("Release");
                             }
                         });

}  // namespace
}  // namespace vst
