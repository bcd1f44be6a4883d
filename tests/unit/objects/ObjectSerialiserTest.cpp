// Object chunks written by a stream with an owner: exact bytes, nesting of
// referenced objects, once-per-stream writing, index names and references.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "chunks/TestOwner.h"
#include "objects/TBWriteStream.h"
#include "objects/HostObject.h"
#include "objects/ReferenceTable.h"
#include "objects/TestHost.h"
#include "platform/Platform.h"

namespace vst::test {
namespace {

// `count` must not exceed the size of `bytes`, since nothing clamps the end iterator. The one
// caller asks for at most 88 bytes of a value that is 88 bytes long: 84 of record and 4 of object
// id.
Bytes firstBytes(const Bytes& bytes, std::size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// Ends the tree and returns what lies inside its root chunk. A null block and a root chunk without
// content both come back as an empty vector, so a comparison with `Bytes{}` does not tell the two
// apart.
Bytes finishPayload(TBWriteStream& stream) {
    std::uint32_t length = 0;
    std::uint8_t* block = stream.finish(&length);
    Bytes out;
    if (block) {
        // `length` covers the whole block, and the first six bytes are the root chunk's own
        // header: a 2-byte id and a 4-byte size.
        out.assign(block + 6, block + length);
        // The caller of finish owns the block and gives it back through the platform's allocator,
        // which has to wait until the bytes are copied.
        platform::fixedFree(block);
    }
    return out;
}

// A started stream owned by the test host. Every test ends by releasing the
// stream and checking that the host got back every reference it handed out.
class ObjectStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        stream = new TBWriteStream(&host);
        // This is the reference that TearDown gives back.
        stream->AddRef();
        stream->start(0xFFFF);
    }
    void TearDown() override {
        // The stream holds a reference on each object in its objects list until it goes, so the
        // balance can only be checked after this call.
        stream->Release();
        EXPECT_TRUE(host.balanced())
            << "AddRef " << host.ledger.addRefs << ", Release " << host.ledger.releases
            << ", extra Release " << host.ledger.overReleases;
    }
    // The top-level chunks written since the last start; starts a new tree.
    Bytes take() {
        Bytes out = finishPayload(*stream);
        // finish ended the tree, and without a new start later writes in the same test would
        // answer 0. Ids, the objects list and the reference table carry over, so the expected
        // bytes of a second take depend on what was written before it.
        stream->start(0xFFFF);
        return out;
    }

    TestHost host;
    TBWriteStream* stream = nullptr;
};

// Pins the basic layout with literal bytes: chunk id 2, size 0x0E, the name with its NUL, then the
// id, all little-endian. The size counts its own header: 6 + 4 + 4 = 14.
TEST_F(ObjectStreamTest, EmptyObjectIsClassNameAndId) {
    // Sets the first id the host hands out; where a test leaves it alone, ids start at 10.
    host.nextId = 5;
    TestObject& box = host.make("Box");
    EXPECT_EQ(stream->writeObject(&box), 5);
    EXPECT_EQ(take(), hex("02 00 0E 00 00 00 42 6F 78 00 05 00 00 00"));
}

// A new id is announced to the owner once, through bindId when kFlagBindIds is set and through
// noteId otherwise. kFlagOwnerChunks does not affect that choice, and an id the owner already knew
// is announced by neither way.
TEST_F(ObjectStreamTest, IdsComeFromTheOwner) {
    struct Case {
        const char* label;
        std::int32_t flags;
        std::int32_t knownId;  // 0: the owner has none yet
        std::int32_t expectedId;
        bool bound;
        bool noted;
    };
    const Case cases[] = {
        {"new id, bound", TBWriteStream::kFlagBindIds | TBWriteStream::kFlagOwnerChunks, 0, 10,
         true, false},
        {"new id, bind flag set alone", TBWriteStream::kFlagBindIds, 0, 10, true, false},
        {"new id, noted", TBWriteStream::kFlagOwnerChunks, 0, 10, false, true},
        {"new id, no flags", 0, 0, 10, false, true},
        {"id known to the owner", TBWriteStream::kFlagBindIds, 42, 42, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A host for each case, so that ids start at 10 again and the lists of bound and noted ids
        // hold this case's calls alone.
        TestHost caseHost;
        TestObject& object = caseHost.make("C");
        if (c.knownId) caseHost.ids[&object] = c.knownId;
        auto* s = new TBWriteStream(&caseHost);
        s->AddRef();
        s->setFlags(c.flags);
        s->start(0xFFFF);
        EXPECT_EQ(s->writeObject(&object), c.expectedId);
        EXPECT_EQ(finishPayload(*s), objectChunk("C", c.expectedId));
        EXPECT_EQ(caseHost.bound.size(), c.bound ? 1u : 0u);
        if (c.bound) {
            EXPECT_EQ(caseHost.bound[0].second, c.expectedId);
        }
        EXPECT_EQ(caseHost.noted, c.noted ? std::vector<std::int32_t>{c.expectedId}
                                          : std::vector<std::int32_t>{});
        s->Release();
        EXPECT_TRUE(caseHost.balanced());
    }
}

TEST_F(ObjectStreamTest, NothingIsWrittenWithoutTreeObjectOrServices) {
    TestObject& a = host.make("A").plain("P", {1});

    // Has an owner but no tree, so every write has to be turned away before it asks the host for
    // an id or takes a reference.
    auto* unstarted = new TBWriteStream(&host);
    unstarted->AddRef();
    EXPECT_EQ(unstarted->writeObject(&a), 0);
    EXPECT_EQ(unstarted->writeTopObject(&a), 0);
    EXPECT_EQ(unstarted->objectId(&a), 0);
    unstarted->writeParameters(&a);
    unstarted->writeParameter(&a, 1, nullptr);
    EXPECT_EQ(unstarted->objects.count, 0u);
    unstarted->Release();

    EXPECT_EQ(stream->writeObject(nullptr), 0);
    EXPECT_EQ(stream->writeTopObject(nullptr), 0);
    EXPECT_EQ(stream->objectId(nullptr), 0);
    EXPECT_EQ(take(), Bytes{});

    // Without an owner there is nobody to give ids.
    auto* ownerless = new TBWriteStream();
    ownerless->AddRef();
    // Started, so that the lack of an owner is the only reason left for the zeros below.
    ownerless->start(0xFFFF);
    EXPECT_EQ(ownerless->writeObject(&a), 0);
    EXPECT_EQ(ownerless->writeTopObject(&a), 0);
    EXPECT_EQ(finishPayload(*ownerless), Bytes{});
    ownerless->Release();

    EXPECT_TRUE(host.bound.empty());
    EXPECT_TRUE(host.noted.empty());
}

// The marker counts only as the upper-case word with a blank on each side, anywhere in the note
// text. A marker at the very start or end of the note lacks one of the blanks and does not hide
// the object.
TEST_F(ObjectStreamTest, NoSaveMarkerNeedsBothBlanksAndCapitals) {
    struct Case {
        const char* note;  // none: the object has no note text
        bool written;
    };
    const Case cases[] = {
        {"keep out NOSAVE for now", false},
        {" NOSAVE ", false},
        {"NOSAVE", true},
        {"item NOSAVE", true},
        {" NOSAVE", true},
        {"NOSAVE ", true},
        {" nosave ", true},
        {" NoSave ", true},
        {"", true},
        {nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note ? c.note : "(no note)");
        TestObject& object = host.make("N");
        if (c.note) object.note(c.note);
        // The cases share one stream and host, so ids keep rising from case to case; the expected
        // chunk is built from the answer instead of a fixed number.
        const std::int32_t id = stream->writeObject(&object);
        const Bytes written = take();
        if (c.written) {
            EXPECT_NE(id, 0);
            EXPECT_EQ(written, objectChunk("N", id));
            EXPECT_EQ(object.refs, 1);
        } else {
            EXPECT_EQ(id, 0);
            EXPECT_EQ(written, Bytes{});
            // A hidden object never enters the objects list, so the stream keeps no reference on
            // it.
            EXPECT_EQ(object.refs, 0);
        }
    }
}

// A parameter or child slot that refers to an unsaved object is still written, with id 0, so the
// positions of the other references do not shift.
TEST_F(ObjectStreamTest, ReferencesToUnsavedObjectsAreIdZero) {
    TestObject& hidden = host.make("Hidden").note("scratch NOSAVE item");
    TestObject& parent = host.make("Parent").reference("Ref", &hidden);
    parent.addChild(&hidden).addChild(&hidden);

    EXPECT_EQ(stream->writeObject(&parent), 10);
    EXPECT_EQ(take(), objectChunk("Parent", 10,
                                  {paramChunk(1, 4, i32(0)), childChunk(0), childChunk(0)}));
    EXPECT_EQ(stream->writeTopObject(&hidden), 0);
    EXPECT_EQ(take(), Bytes{});  // not even the top object
    // The one entry is Parent. The top object would have had an entry of its own, so this also
    // shows that the refused writeTopObject left no trace.
    EXPECT_EQ(stream->objects.count, 1u);
    EXPECT_EQ(hidden.refs, 0);  // both child references were given back
}

TEST_F(ObjectStreamTest, ObjectIdAnswersWrittenObjectsWithoutWriting) {
    TestObject& a = host.make("A");
    EXPECT_EQ(stream->writeObject(&a), 10);
    EXPECT_EQ(stream->objectId(&a), 10);
    EXPECT_EQ(take(), objectChunk("A", 10));

    // The objects list survives a new tree: still known, still not written.
    EXPECT_EQ(stream->objectId(&a), 10);
    EXPECT_EQ(take(), Bytes{});

    // writeObject always writes, under the id the owner now knows.
    EXPECT_EQ(stream->writeObject(&a), 10);
    EXPECT_EQ(take(), objectChunk("A", 10));
    // Each writeObject adds an entry to the objects list with its own reference, even for an
    // object that is already listed.
    EXPECT_EQ(a.refs, 2);

    stream->clearObjects();
    EXPECT_EQ(a.refs, 0);
    // With the list cleared the object counts as new and is written again, but the id stays 10
    // because the host still has it bound.
    EXPECT_EQ(stream->objectId(&a), 10);
    EXPECT_EQ(take(), objectChunk("A", 10));
}

// An object is listed under its id before its contents are written; that is what ends the cycle. A
// gets 10, B is written inside it as 11, and B's reference back finds 10 without opening another
// chunk for A.
TEST_F(ObjectStreamTest, ParentAndChildReferringToEachOtherAreWrittenOnce) {
    TestObject& a = host.make("A");
    TestObject& b = host.make("B").reference("Back", &a);
    a.reference("Link", &b).addChild(&b);

    EXPECT_EQ(stream->writeObject(&a), 10);
    const Bytes expected =
        objectChunk("A", 10,
                    {objectChunk("B", 11, {paramChunk(1, 4, i32(10))}),  // A is known already
                     paramChunk(1, 4, i32(11)), childChunk(11)});
    EXPECT_EQ(take(), expected);
    EXPECT_EQ(a.refs, 1);
    EXPECT_EQ(b.refs, 1);
}

// The child's whole chunk comes before the child chunk that names it, because its id is only known
// once it has been met. Its reference up finds the parent already listed as 10.
TEST_F(ObjectStreamTest, ChildThatRefersToItsParentIsNestedBeforeItsChildChunk) {
    TestObject& parent = host.make("P");
    TestObject& child = host.make("C").reference("Up", &parent);
    parent.addChild(&child);

    EXPECT_EQ(stream->writeObject(&parent), 10);
    EXPECT_EQ(take(), objectChunk("P", 10,
                                  {objectChunk("C", 11, {paramChunk(1, 4, i32(10))}),
                                   childChunk(11)}));
}

// Ids are given on the way in (10, 11, 12), while each record is written on the way out, after the
// object it refers to. Each record value is 84 bytes of record followed by the 4-byte id.
TEST_F(ObjectStreamTest, RecordParameterWritesReferencedObjectFirst) {
    TestObject& third = host.make("Third");
    TestObject& inner = host.make("Inner").record("Own", makeRecord(100, &third));
    TestObject& outer = host.make("Outer").record("Shape", makeRecord(1, &inner));

    EXPECT_EQ(stream->writeObject(&outer), 10);
    const Bytes expected = objectChunk(
        "Outer", 10,
        {objectChunk("Inner", 11,
                     {objectChunk("Third", 12),
                      paramChunk(1, 88, join({recordPayload(100), i32(12)}))}),
         paramChunk(1, 88, join({recordPayload(1), i32(11)}))});
    EXPECT_EQ(take(), expected);
}

// The size field of the chunk repeats the descriptor's size as it stands, while the bytes that
// follow number at most 88 and none for a size of zero or less.
TEST_F(ObjectStreamTest, RecordParameterCarriesAtMostItsChunkBytes) {
    TestObject& target = host.make("T");
    // Written beforehand so that its id is known and no nested chunk turns up in the cases below.
    ASSERT_EQ(stream->writeObject(&target), 10);
    take();
    const Bytes full = join({recordPayload(7), i32(10)});

    struct Case {
        std::int32_t size;
        std::size_t written;
    };
    // Size 40 ends inside the record, 86 keeps two of the id's four bytes, and 100 is stored as
    // 100 although 88 bytes follow.
    const Case cases[] = {{88, 88}, {40, 40}, {86, 86}, {100, 88}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TestObject& object = host.make("R").record("Rec", makeRecord(7, &target), c.size);
        const std::int32_t id = stream->writeObject(&object);
        EXPECT_EQ(take(), objectChunk("R", id, {paramChunk(1, c.size, firstBytes(full, c.written))}));
    }

    TestObject& empty = host.make("E").record("Rec", makeRecord(7, nullptr));
    const std::int32_t id = stream->writeObject(&empty);
    EXPECT_EQ(take(), objectChunk("E", id, {paramChunk(1, 88, join({recordPayload(7), i32(0)}))}));
}

// Fixes the order within an object: the records in the order A, B, C, the first-pass parameters,
// the second-pass ones, the kind-1 and kind-2 values, then the children. An object met on the way
// is written just before the chunk that needs its id.
TEST_F(ObjectStreamTest, FullObjectChunkOrder) {
    TestObject& x = host.make("X");
    TestObject& y = host.make("Y");
    const Bytes a = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB};
    const Bytes b = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB};
    TestObject& full = host.make("Full")
                           .plain("Late", {0x11}, kParamSaved | kParamSecondPass)
                           .plain("Early", {1, 2, 3})
                           .plain("Unsaved", {0x33}, 0)
                           .plain("SecondOnly", {0x44}, kParamSecondPass)
                           .plain("Absent", {0x55}, kParamSaved, 4, 0)
                           .text("Title", "hello")
                           .text("Path", "", kParamText2)
                           .recordA(a)
                           .recordB(b)
                           .recordC(makeRecord(50, &x))
                           .kind1("zero", 0)
                           .kind1("seven", 7)
                           .kind2("minus", -3)
                           .addChild(&y);

    EXPECT_EQ(stream->writeObject(&full), 10);
    // Indices count the declared entries, not the written ones: Early is parameter 2 though it
    // comes first, and seven is kind-1 value 2 because the skipped zero keeps index 1. SecondOnly
    // is left out because it lacks kParamSaved.
    const Bytes expected =
        objectChunk("Full", 10,
                    {chunk(10, {a}), chunk(11, {b}), objectChunk("X", 11),
                     chunk(9, {recordPayload(50), i32(11)}), paramChunk(2, 3, {1, 2, 3}),
                     paramChunk(6, 6, str("hello")), paramChunk(7, 1, str("")),
                     paramChunk(1, 1, {0x11}), chunk(8, {i32(2), i32(7)}),
                     chunk(7, {i32(1), i32(-3)}), objectChunk("Y", 12), childChunk(12)});
    EXPECT_EQ(take(), expected);
}

TEST_F(ObjectStreamTest, DataBlockReplacesRecordsAndParameters) {
    TestObject& skipped = host.make("Skipped");
    TestObject& z = host.make("Z");
    TestObject& blob = host.make("Blob")
                           .dataBlock({0xAA, 0xBB})
                           .recordA(Bytes(12, 1))
                           .recordB(Bytes(12, 2))
                           .recordC(makeRecord(0, &skipped))
                           .plain("P", {9})
                           .kind1("k", 5)
                           .kind2("m", 6)
                           .addChild(&z);

    EXPECT_EQ(stream->writeObject(&blob), 10);
    // The number before the data counts its own four bytes, so two bytes of data give 4 + 2 = 6.
    // Kind values and children are still written beside a data block.
    EXPECT_EQ(take(), objectChunk("Blob", 10,
                                  {chunk(3, {i32(6), {0xAA, 0xBB}}), chunk(8, {i32(1), i32(5)}),
                                   chunk(7, {i32(1), i32(6)}), objectChunk("Z", 11),
                                   childChunk(11)}));
    EXPECT_EQ(skipped.refs, 0);  // recordC is not consulted
}

// The first call writes an object named by a single blank, with id 1, and each call then adds a
// chunk 5 that links the written object to it.
TEST_F(ObjectStreamTest, WriteTopObjectWritesTheTopObjectOnce) {
    TestObject& a = host.make("A");
    TestObject& b = host.make("B");
    EXPECT_EQ(stream->writeTopObject(&a), 10);
    EXPECT_EQ(stream->writeTopObject(&b), 11);
    const Bytes expected = join({hex("02 00 0C 00 00 00 20 00 01 00 00 00"), objectChunk("A", 10),
                                 hex("05 00 14 00 00 00 01 00 00 00 06 00 0A 00 00 00 0A 00 00 00"),
                                 objectChunk("B", 11), chunk(5, {i32(1), childChunk(11)})});
    EXPECT_EQ(take(), expected);

    // The top object belongs to the objects list, not to the tree.
    EXPECT_EQ(stream->writeTopObject(&a), 10);
    EXPECT_EQ(take(), join({objectChunk("A", 10), chunk(5, {i32(1), childChunk(10)})}));

    stream->clearObjects();
    EXPECT_EQ(stream->writeTopObject(&a), 10);
    EXPECT_EQ(take(), join({objectChunk(" ", 1), objectChunk("A", 10),
                            chunk(5, {i32(1), childChunk(10)})}));
}

TEST_F(ObjectStreamTest, WriteParameterLooksUpAMissingDescriptor) {
    TestObject& a = host.make("A").plain("One", {1}).plain("Two", {2, 2}, 0);
    stream->writeParameter(&a, 2, nullptr);  // written whatever its flags
    // A copy, so that the shorter size applies to this one call and the object's own descriptor
    // stays at two bytes.
    ParamDescriptor other = *a.paramDescriptor(2);
    other.size = 1;
    stream->writeParameter(&a, 2, &other);
    stream->writeParameter(&a, 3, nullptr);  // no such parameter
    EXPECT_EQ(take(), join({paramChunk(2, 2, {2, 2}), paramChunk(2, 1, {2})}));
}

// Three objects: two of class Mesh, then one of class Light, each with
// parameters 1 to 3 and one kind-1 and one kind-2 value.
class IndexNameTest : public ObjectStreamTest {
protected:
    TestObject& named(const char* className) {
        return host.make(className)
            .plain("A", {1})
            .plain("B", {2})
            .plain("C", {3})
            .kind1("k", 4)
            .kind2("m", 5);
    }
    // The chunks of one such object, naming its indices when `names`.
    static Bytes expected(const char* className, std::int32_t id, bool names) {
        auto name = [names](std::int32_t kind, std::int32_t index, const char* text) {
            return names ? indexName(kind, index, text) : Bytes{};
        };
        // A name chunk stands directly before the chunk whose index it names. The kinds are 0 for
        // parameters, 1 for kind-1 and 2 for kind-2 values.
        return objectChunk(className, id,
                           {name(0, 1, "A"), paramChunk(1, 1, {1}), name(0, 2, "B"),
                            paramChunk(2, 1, {2}), name(0, 3, "C"), paramChunk(3, 1, {3}),
                            name(1, 1, "k"), chunk(8, {i32(1), i32(4)}), name(2, 1, "m"),
                            chunk(7, {i32(1), i32(5)})});
    }
};

// The table remembers, for each class, which indices it has named, so the second Mesh carries no
// names while the first Light does.
TEST_F(IndexNameTest, NamedOncePerClassWithATable) {
    stream->setReferenceTable(1);
    stream->writeObject(&named("Mesh"));
    stream->writeObject(&named("Mesh"));
    stream->writeObject(&named("Light"));
    EXPECT_EQ(take(), join({expected("Mesh", 10, true), expected("Mesh", 11, false),
                            expected("Light", 12, true)}));

    // The records outlive the tree and the objects list.
    stream->clearObjects();
    stream->writeObject(&named("Mesh"));
    EXPECT_EQ(take(), expected("Mesh", 13, false));

    // A new table names everything again.
    stream->setReferenceTable(1);
    stream->writeObject(&named("Mesh"));
    EXPECT_EQ(take(), expected("Mesh", 14, true));
}

TEST_F(IndexNameTest, ClassNamesDifferingInCaseAreNamedSeparately) {
    stream->setReferenceTable(1);
    stream->writeObject(&named("Mesh"));
    stream->writeObject(&named("mesh"));
    EXPECT_EQ(take(), join({expected("Mesh", 10, true), expected("mesh", 11, true)}));
}

TEST_F(IndexNameTest, NoNamesWithoutATable) {
    stream->writeObject(&named("Mesh"));
    stream->writeObject(&named("Light"));
    EXPECT_EQ(take(), join({expected("Mesh", 10, false), expected("Light", 11, false)}));

    stream->setReferenceTable(1);
    stream->setReferenceTable(0);
    stream->writeObject(&named("Mesh"));
    EXPECT_EQ(take(), expected("Mesh", 12, false));
}

// A zero value is skipped together with its name, and the next value keeps its own index, here 2.
TEST_F(IndexNameTest, ZeroValuesAreNotNamed) {
    stream->setReferenceTable(1);
    TestObject& object = host.make("V").kind1("off", 0).kind1("on", 3).kind2("none", 0);
    stream->writeObject(&object);
    EXPECT_EQ(take(), objectChunk("V", 10, {indexName(1, 2, "on"), chunk(8, {i32(2), i32(3)})}));
}

TEST_F(IndexNameTest, EnclosingClassIsSelectedAgainAfterANestedObject) {
    stream->setReferenceTable(1);
    // Light also has a parameter 2: tested against Light, the Mesh's
    // parameter 2 would count as named already.
    TestObject& light = host.make("Light").plain("Glow", {7}).plain("Beam", {8});
    TestObject& first = host.make("Mesh").reference("Lamp", &light).plain("B", {2});
    TestObject& second = host.make("Mesh").reference("Lamp", &light).plain("B", {2});

    stream->writeObject(&first);
    // Light is listed by now, so the second Mesh holds just its id 11, and both Mesh parameters
    // were named in the first one.
    stream->writeObject(&second);
    const Bytes lightChunk =
        objectChunk("Light", 11, {indexName(0, 1, "Glow"), paramChunk(1, 1, {7}),
                                  indexName(0, 2, "Beam"), paramChunk(2, 1, {8})});
    EXPECT_EQ(take(), join({objectChunk("Mesh", 10,
                                        {indexName(0, 1, "Lamp"), lightChunk,
                                         paramChunk(1, 4, i32(11)), indexName(0, 2, "B"),
                                         paramChunk(2, 1, {2})}),
                            objectChunk("Mesh", 12,
                                        {paramChunk(1, 4, i32(11)), paramChunk(2, 1, {2})})}));
}

// After clearObjects the stream holds no reference on the object the table
// still names as current; the host may have released it. A top-level
// objectId must not select it again.
TEST_F(IndexNameTest, TopLevelObjectIdDoesNotReselectAnObjectNoLongerHeld) {
    stream->setReferenceTable(1);
    TestObject& gone = host.make("Gone");
    stream->writeObject(&gone);
    stream->clearObjects();
    // Selecting an object in the table asks it for its class name, so an unchanged count shows
    // that the stream did not touch the object again.
    const int callsBefore = gone.classNameCalls;
    TestObject& fresh = host.make("Fresh");
    EXPECT_EQ(stream->objectId(&fresh), 11);
    EXPECT_EQ(gone.classNameCalls, callsBefore);
    take();
}

TEST_F(IndexNameTest, EnclosingClassIsSelectedAgainAfterARecordReference) {
    stream->setReferenceTable(1);
    TestObject& light = host.make("Light").plain("Glow", {7});
    // recordC is handled before the parameters, so Light names its parameter 1 first; the Mesh's
    // parameter 1 must still get its own name afterwards.
    TestObject& mesh = host.make("Mesh").recordC(makeRecord(0, &light)).plain("A", {1});

    stream->writeObject(&mesh);
    EXPECT_EQ(take(), objectChunk("Mesh", 10,
                                  {objectChunk("Light", 11,
                                               {indexName(0, 1, "Glow"), paramChunk(1, 1, {7})}),
                                   chunk(9, {recordPayload(0), i32(11)}), indexName(0, 1, "A"),
                                   paramChunk(1, 1, {1})}));
}

TEST_F(ObjectStreamTest, EveryReferenceIsHeldOnceAndGivenBack) {
    TestObject& hidden = host.make("H").note(" NOSAVE ");
    TestObject& leaf = host.make("L");
    TestObject& mid = host.make("M").addChild(&leaf).addChild(&hidden).reference("R", &leaf);
    TestObject& top = host.make("T").addChild(&mid).addChild(&leaf).recordC(makeRecord(0, &mid));
    leaf.reference("Up", &top);

    stream->setReferenceTable(1);
    stream->writeTopObject(&top);
    stream->writeTopObject(&top);
    EXPECT_EQ(top.refs, 2);  // written twice
    // mid is reached both as a child and through recordC but written once, so there is one
    // reference; the one that came with the child call has been returned.
    EXPECT_EQ(mid.refs, 1);
    EXPECT_EQ(leaf.refs, 1);
    EXPECT_EQ(hidden.refs, 0);
    EXPECT_GT(host.ledger.addRefs, host.ledger.releases);

    stream->clearObjects();
    EXPECT_TRUE(host.balanced());
    stream->writeObject(&mid);
    EXPECT_EQ(mid.refs, 1);
    // The fixture releases the stream, which gives back what it still holds.
}

}  // namespace
}  // namespace vst::test
