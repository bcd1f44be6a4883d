// Rich object graphs written through a stream, compared with the bytes and
// the host calls recorded from the recursive object writer: cycles, shared
// children, NOSAVE objects, records, both parameter passes, several classes in
// one reference table, nested objects of other classes between parameters,
// direct calls of the parameter operations and counts that change while an
// object is written. Any change in how nesting is driven must leave the
// output, and every call on the host and the owner, exactly as recorded.
//
// On a mismatch the test prints the run's actual bytes and calls in the form
// of the tables below.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "objects/TBWriteStream.h"
#include "objects/HostObject.h"
#include "objects/ReferenceTable.h"
#include "objects/TestHost.h"
#include "platform/Platform.h"

namespace vst::test {
namespace {

// Both flags are needed: the second pass skips a parameter that is not marked as saved. A
// parameter with these flags is written after all first-pass ones, whatever its index.
constexpr std::int32_t kLate = kParamSaved | kParamSecondPass;

// One host and one started stream with the host's call log switched on.
// Everything a scenario writes and every id it is answered ends up in `bytes`
// and in the log; the state of the objects list and of the reference table is
// logged at the end.
class Scenario {
public:
    // Leaves a started tree, so a scene can write at once. Flags and table are whatever the stream
    // starts with until the scene sets them.
    Scenario() {
        stream = new TBWriteStream(&host);
        stream->AddRef();
        // Switched on before start, so that the owner call made by start is the first entry of the
        // log.
        host.log.enabled = true;
        stream->start(0xFFFF);
    }
    // The body runs before the members are destroyed, so the host is still there when the stream
    // gives its objects back.
    ~Scenario() { release(); }
    // A copy would hold the same stream pointer and give back its single reference a second time.
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    // Gives back the stream's reference; the stream then releases its objects.
    void release() {
        // The test calls this itself before it checks the balance and the destructor calls it
        // again; the null pointer makes the second call do nothing.
        if (stream) stream->Release();
        stream = nullptr;
    }

    // Puts the answer into the log, for instance "=10", at the point where the call returned. It
    // is thereby checked together with the order of the host calls around it.
    void result(std::int32_t id) { host.log.add("=" + std::to_string(id)); }

    // Ends the tree, keeps its top-level chunks and starts a new one.
    void take() {
        std::uint32_t length = 0;
        // Calls the owner while it closes the tree, so what it logs stands to the left of the "|"
        // mark.
        std::uint8_t* block = stream->finish(&length);
        if (block) {
            // Leaves out the six-byte header of the root chunk. Trees from several takes are
            // joined without a separator; only the mark in the log shows where one ended.
            bytes.insert(bytes.end(), block + 6, block + length);
            platform::fixedFree(block);
        }
        host.log.add("|");
        // Every take leaves a started tree behind, which is why the logs of scenes with
        // kFlagOwnerChunks set show "prep0" once more after the last mark.
        stream->start(0xFFFF);
    }

    // Has to run while the stream still holds its objects and its table, and while the log is
    // switched on; after release there is neither a stream nor a list to read.
    void logState() {
        std::string state = "objects:";
        // The list is walked from its head, so the text also fixes the order in which objects were
        // listed. An object written twice shows up twice.
        for (ListNode* node = stream->objects.head; node; node = node->next) {
            const auto* ref = static_cast<ObjectRefNode*>(node);
            // Gives entries such as "10=o1". The top object has no host object behind it and reads
            // "1=none".
            state += " " + std::to_string(ref->index) + "=" + TestHost::labelOf(ref->object);
        }
        host.log.add(state);
        ReferenceTable* table = stream->referenceTable;
        // A scene without a table ends its log with the objects line.
        if (!table) return;
        state = "table: current=" + TestHost::labelOf(table->currentObject);
        // Classes appear in the order in which they were first selected, each with its number and
        // the indices named so far, as in "Texture#5[0:1=1]".
        for (ListNode* node = table->classes.head; node; node = node->next) {
            auto* entry = static_cast<NamedSublistNode*>(node);
            state += " " + entry->name + "#" + std::to_string(entry->index) + "[";
            for (ListNode* r = entry->list.head; r; r = r->next) {
                auto* record = static_cast<ValueNode*>(r);
                // Records keep the order of naming, not of index. Material ends as
                // "0:1=1,2:1=1,1:1=1" because the object with the kind-2 value was written before
                // the one with the kind-1 value.
                state += std::to_string(record->value) + ":" + std::to_string(record->index) + "=" +
                         std::to_string(record->data) + (r->next ? "," : "");
            }
            state += "]";
        }
        host.log.add(state);
    }

    TestHost host;
    TBWriteStream* stream = nullptr;
    Bytes bytes;
};

// A scene written through the top object: every kind of reference, cycles
// back to objects being written, a shared child, a NOSAVE object met five
// times, a data-block object with a child, and four classes in one table.
void sceneWithTable(Scenario& s) {
    TestHost& h = s.host;
    s.stream->setReferenceTable(1);
    // The order of these calls fixes the labels in the log, o1 for scene to o9 for hidden, while
    // ids follow the order of meeting. Camera gets 11 and mesh2 gets 12, ahead of mesh1 with 15,
    // so moving a line here changes the recorded log.
    TestObject& scene = h.make("Scene");
    TestObject& camera = h.make("Camera");
    TestObject& mesh1 = h.make("Mesh");
    TestObject& mesh2 = h.make("Mesh");
    TestObject& mat1 = h.make("Material");
    TestObject& mat2 = h.make("Material");
    TestObject& tex = h.make("Texture");
    TestObject& light = h.make("Light");
    // The marker stands between blanks, so every reference to this object becomes id 0. It is
    // never listed, and its note text is therefore asked for again at each of the five meetings.
    TestObject& hidden = h.make("Hidden").note("scratch NOSAVE copy");
    // Parameters are numbered as declared: Name 1, Camera 2, Bounds 3, Late 4, Skip 5, Count 6.
    // Late goes to the second pass and Skip is never written, so the table names 1, 2, 3, 6 and
    // then 4.
    scene.text("Name", "main")
        .reference("Camera", &camera)
        .record("Bounds", makeRecord(1, &mesh1))
        .reference("Late", &light, kLate)
        .plain("Skip", {9}, 0)
        .plain("Count", i32(3))
        .recordA(Bytes(12, 0xA1))
        .kind1("a", 1)
        .kind1("b", 0)
        .kind2("c", 2)
        .addChild(&mesh1)
        .addChild(&mesh2)
        .addChild(&hidden)
        .addChild(&mesh1)
        .addChild(&light);
    // Camera is first met through the scene's parameter 2. Its recordC points back at the scene,
    // which is listed but not finished, so it holds the id 10 and nests nothing.
    camera.reference("Target", &mesh2).plain("Fov", {60}).recordC(makeRecord(30, &scene));
    // Although the scene refers to mesh1 directly, its chunk lies inside mesh2, which is reached
    // earlier through the camera. The scene's Bounds record and child entries then carry only the
    // id 15.
    mesh1.record("Material", makeRecord(50, &mat1))
        .reference("Parent", &scene)
        .reference("Hidden", &hidden)
        .plain("Size", {4, 4})
        .addChild(&mat1)
        .addChild(&hidden);
    // The late reference Twin nests an object of the same class in the second pass. mesh1 names
    // just Hidden and Size, its parameters 3 and 4, since mesh2 has already named 1 and 2 for the
    // class.
    mesh2.record("Material", makeRecord(60, &mat2))
        .reference("Parent", &camera)
        .reference("Twin", &mesh1, kLate)
        .kind1("a", 5);
    // The data block takes the place of records and parameters, so the log goes from the data
    // request straight to the kind-1 count. The texture was written inside mat2 before, and its
    // child entry is only the id 14.
    mat1.dataBlock({1, 2, 3}).kind1("shine", 3).addChild(&tex);
    mat2.reference("Tex", &tex).recordB(Bytes(12, 0xB2)).kind2("gloss", 7);
    tex.text("Path", "t.png", kParamText2);
    // A recordC without an object still writes its 84 record bytes, followed by id 0.
    light.plain("Glow", {7})
        .plain("Beam", {8})
        .reference("Target", &mesh2, kLate)
        .recordC(makeRecord(40, nullptr));

    s.result(s.stream->writeTopObject(&scene));
    // The light was written inside the scene, but this call writes its chunk again under the same
    // bound id 17. The objects list ends with two entries for it, and no index is named a second
    // time.
    s.result(s.stream->writeTopObject(&light));
    // Answered from the objects list: the log shows "=15" with no host call before it.
    s.result(s.stream->objectId(&mesh1));
    // Both this call and the writeObject after it ask for the note text and answer 0, without
    // adding bytes to the tree.
    s.result(s.stream->objectId(&hidden));
    s.result(s.stream->writeObject(&hidden));
    s.take();
}

// The parameter operations called directly by the host, outside of any
// object chunk; ids the owner knows already; noteId instead of bindId; a
// cleared objects list under a kept table, then a new table.
void directCallsAndClearedObjects(Scenario& s) {
    TestHost& h = s.host;
    // Leaves kFlagBindIds out, so new ids are noted instead of bound. The host does not answer a
    // noted id later, which is why an object written anew below gets a fresh one.
    s.stream->setFlags(TBWriteStream::kFlagOwnerChunks);
    s.stream->setReferenceTable(1);
    TestObject& a = h.make("Node");
    TestObject& b = h.make("Leaf");
    TestObject& c = h.make("Node");
    TestObject& d = h.make("Group");
    TestObject& e = h.make("Leaf");
    // 77 appears as 4D 00 00 00 in the bytes. This leaf keeps it through the cleared list, and its
    // id is neither noted nor bound.
    h.ids[&b] = 77;
    // Box is cut to 40 bytes, less than the 84 of the record, so the id of `c` does not fit into
    // it. `c` is written in front of it all the same.
    a.reference("Next", &b).plain("X", {1}).record("Box", makeRecord(5, &c), 40).text("Label", "a");
    b.reference("Back", &a).plain("Y", {2}).kind2("w", 1);
    c.plain("X", {3}).reference("Next", &e, kLate).kind1("hits", 9);
    // The null child is written as a child entry with id 0, between the ids of the two real ones.
    d.addChild(&a).addChild(nullptr).addChild(&e).kind1("n", 2);
    // Closes a ring over a record: `e` refers to `d`, which has `e` as a child. `e` is listed as
    // 12 before its recordC is read, so the child entry finds that id.
    e.recordC(makeRecord(90, &d)).plain("Y", {4});

    // Writes no chunk for `a` itself, so `b` lands at the top level of the tree. `a` is not listed
    // by this either: the reference back from `b` meets it as new and writes it as 10 inside `b`.
    s.stream->writeParameter(&a, 1, nullptr);
    // Names are checked against the class selected last, here the Leaf of `b`. That class has its
    // indices 1 and 2 named already, so the parameters of `c` are written without names.
    s.stream->writeParameters(&c);
    // `d` was written deep inside the first call, so this returns 13 without a host call.
    s.result(s.stream->objectId(&d));
    // A copied descriptor with 12 bytes gives a chunk of 6 + 8 + 12 = 26. Box is named again
    // before it, since the log shows the name being looked up on `b`, whose class has no parameter
    // 3.
    ParamDescriptor shorter = *a.paramDescriptor(3);
    shorter.size = 12;
    s.stream->writeParameter(&a, 3, &shorter);
    s.take();

    // Gives the five objects back in list order, as o2, o1, o3, o5, o4 in the log. The table
    // stays, so the next tree carries no names.
    s.stream->clearObjects();
    // `a` was only noted as 10, so it now gets 14. The objects it leads to are written anew as
    // well and take 15, 16 and 17, while `b` stays 77.
    s.result(s.stream->writeObject(&a));
    // The same object again: everything it refers to is listed, so the chunk nests nothing. It
    // takes the new id 18, and the list now has two entries for `a`.
    s.result(s.stream->writeObject(&a));
    s.take();

    s.stream->setReferenceTable(1);
    // The fresh table names the kind-1 value of Group again. The child entry for `a` carries 14,
    // the first of its two listed ids.
    s.result(s.stream->writeTopObject(&d));
    s.take();
}

// Counts that grow while the object is written (a second-pass parameter
// added during the first pass, a kind-1 value, two children), records that
// refer around a ring, an object of a class nested in one of the same class,
// and an object referring to itself.
void countsChangingWhileWriting(Scenario& s) {
    TestHost& h = s.host;
    s.stream->setReferenceTable(1);
    TestObject& grow = h.make("Grow");
    TestObject& p = h.make("Part");
    TestObject& q = h.make("Part");
    TestObject& ring = h.make("Ring");
    TestObject& extra = h.make("Extra");
    // Starts with two parameters, one kind-1 value and one child; the callback below adds to each
    // of the three while they are being read.
    grow.reference("First", &p).plain("Mid", {1}).kind1("k", 1).addChild(&p);
    // recordC comes before the parameters, so the ring is written first and `q` inside it. By the
    // time Link is reached, `q` is listed and only its id 13 is needed.
    p.record("Link", makeRecord(10, &q)).recordC(makeRecord(20, &ring)).kind2("z", 0).kind2("y", 3);
    // Self refers to the object being written and finds its own id 13. `q` is a Part nested in
    // another Part, so the names it uses up are missing from the outer one's Link parameter.
    q.record("Link", makeRecord(30, &p)).reference("Self", &q).reference("Up", &grow, kLate);
    // The ring is its own first child, which gives a child entry with its own id 12 and no further
    // nesting.
    ring.recordC(makeRecord(40, &grow)).addChild(&ring).addChild(&q);
    extra.reference("Ring", &ring).plain("Mid", {2});

    // One flag for each addition, because the writer asks for the same index several times, for
    // instance when it looks up a name. Without them each of those calls would append once more.
    bool addedParam = false, addedValue = false, addedChildren = false;
    grow.onCall = [&](const char* call, std::int32_t index) {
        if (std::strcmp(call, "pd") == 0 && index == 2 && !addedParam) {
            addedParam = true;
            // Becomes parameter 3 during the first pass. It is found because the count is asked
            // again before each index, and it is written in the second pass, with `extra` nested
            // in front of it.
            grow.reference("Added", &extra, kLate);
        } else if (std::strcmp(call, "k1v") == 0 && index == 1 && !addedValue) {
            addedValue = true;
            // Added while value 1 is being read. The count is asked again afterwards, so value 2
            // follows with its own name and chunk.
            grow.kind1("k2", 8);
        } else if (std::strcmp(call, "ch") == 0 && index == 1 && !addedChildren) {
            addedChildren = true;
            // Both objects have been written by now, so the two new entries are just the ids 13
            // and 14 behind the first child's 11.
            grow.addChild(&q).addChild(&extra);
        }
    };
    s.result(s.stream->writeObject(&grow));
    // `extra` was attached only during the write but is listed like the others, so this answers 14
    // without writing.
    s.result(s.stream->objectId(&extra));
    s.take();
}

// No table and no flags: ids are noted, nothing is named; the top object
// links three objects, the last of them written already inside the first.
void noTableNoFlags(Scenario& s) {
    TestHost& h = s.host;
    // Set after the first start, so the log still opens with "prep0". With kFlagOwnerChunks gone,
    // neither the take nor the start after it adds such an entry.
    s.stream->setFlags(0);
    TestObject& a = h.make("A");
    TestObject& b = h.make("B");
    // Not the marker, as the blanks around it are lacking; this object is written.
    TestObject& c = h.make("C").note("NOSAVE");
    // The parameter is handled before the children, so `b` is nested first and `c` inside it. Both
    // child entries of `a` then hold ids only.
    a.reference("B", &b).addChild(&c).addChild(&b);
    // R is declared first but is late, so P with index 2 comes before it in the bytes. `c` is
    // nested between the two.
    b.addChild(&a).record("R", makeRecord(3, &c), 88, kLate).plain("P", {5, 6});
    // A negative value is not zero and is written, as FF FF FF FF.
    c.recordC(makeRecord(4, &b)).kind2("v", -1);
    s.result(s.stream->writeTopObject(&a));
    // The host does not know noted ids, so `b` is written again as 13 while its references still
    // find 12 and 10 in the list.
    s.result(s.stream->writeTopObject(&b));
    // Written a second time as 14. Its record carries 11, the first id listed for `b`, not the
    // later 13.
    s.result(s.stream->writeTopObject(&c));
    s.take();
}

// The host calls the stream again from inside its own object operations:
// writeParameter of another object while a parameter value is read, objectId
// while a child is fetched, and clearObjects inside a nested object, after
// which objects being written are met as new ones again.
void hostCallsBackIntoTheStream(Scenario& s) {
    TestHost& h = s.host;
    IWriteStream* stream = s.stream;
    stream->setReferenceTable(1);
    TestObject& a = h.make("A");
    TestObject& x = h.make("X");
    TestObject& y = h.make("Y");
    TestObject& z = h.make("Z");
    TestObject& w = h.make("W");
    // Parameter 1 and the first child are the points where the callback below steps in; parameter
    // 2 leads to `y` once the objects list has been cleared.
    a.plain("P", {1}).reference("Q", &y).addChild(&y).addChild(&x);
    x.reference("Up", &a).addChild(&y);
    y.plain("V", {2}).kind1("k", 1);
    // Used only as the source of a single parameter: `z` gets no chunk, no id and no entry in the
    // table.
    z.reference("To", &w);
    w.plain("V", {3}).addChild(&x);

    // `a` and `y` are written more than once in this scene, so each action is limited to its first
    // occasion; otherwise the calls would repeat inside the nested writes.
    bool parameterWritten = false, idAsked = false, cleared = false;
    a.onCall = [&](const char* call, std::int32_t index) {
        if (std::strcmp(call, "pv") == 0 && index == 1 && !parameterWritten) {
            parameterWritten = true;
            // The chunk of P is already open, with its index and size written, so everything this
            // call writes lands inside it. The value byte of P comes last: 14 + 183 for W + 18 for
            // the reference + 1 = 216, the D8 in the bytes.
            stream->writeParameter(&z, 1, nullptr);
        } else if (std::strcmp(call, "ch") == 0 && index == 1 && !idAsked) {
            idAsked = true;
            // `x` has left the list by now, so this writes it inside the chunk of `a`. `a` itself
            // is no longer listed either, and a second chunk for it is nested in `x`, again with
            // id 10.
            s.result(stream->objectId(&x));
        }
    };
    y.onCall = [&](const char* call, std::int32_t) {
        // First reached while `y` is being written inside `x`, inside `w`, inside `a`.
        if (std::strcmp(call, "k1v") == 0 && !cleared) {
            cleared = true;
            // Drops the references on all four objects although their chunks are still open, as
            // o1, o5, o2, o3 in the log. The writer goes on with them, and their bound ids stay
            // the same when they are listed again.
            stream->clearObjects();
        }
    };
    // Answers 10, the id given at the start. The outer write's own entry was cleared on the way;
    // the o1 in the final list comes from the nested chunk.
    s.result(stream->writeObject(&a));
    // Every object it refers to is listed again, so this chunk is short and nests nothing.
    s.result(stream->writeObject(&x));
    s.take();
}

std::string hexText(const Bytes& bytes) {
    std::string out;
    // Room for two digits and the NUL.
    char cell[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(cell, sizeof cell, "%02X", byte);
        // A blank before every byte but the first, so that the text has none at either end and
        // equals the joined literals of the table.
        if (!out.empty()) out += ' ';
        out += cell;
    }
    return out;
}

// The text as C++ string literals of about `width` characters each, broken
// after a blank.
std::string asLiterals(const std::string& text, std::size_t width) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.size();
        // The last piece is taken whole once it fits. `width` has to be above zero, or a stretch
        // without blanks would never move `at` on.
        if (end - at > width) {
            // Finds the last blank at or before `at + width`. With width 4, "AA BB CC" is split
            // into "AA ", "BB " and "CC".
            end = text.rfind(' ', at + width);
            // Without a blank in the current piece the text is cut hard at the width. Otherwise
            // the blank stays at the end of its literal, so that the compiler's joining of the
            // literals gives back the same text.
            end = end == std::string::npos || end < at ? at + width : end + 1;
        }
        // Nothing is escaped, so this suits only texts without quotes or backslashes.
        out += "        \"" + text.substr(at, end - at) + "\"\n";
        at = end;
    }
    return out;
}

// The first token where two blank-separated texts differ, with its position.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    // Steps back to the blank before the differing token. For "0A 0B 0C" against "0A 0B 1C" the
    // mismatch is at 6 and the excerpt starts at 5, so the whole token is shown.
    const std::size_t blank = expected.rfind(' ', at);
    const std::size_t from = blank == std::string::npos ? 0 : blank;
    // `from` is never beyond `at`, up to which both texts agree, so it is a valid start for substr
    // in either one, even when one text is a prefix of the other.
    return "at character " + std::to_string(at) + ": expected \"" + expected.substr(from, 60) +
           "\", actual \"" + actual.substr(from, 60) + "\"";
}

// One row ties a scene function to the two texts it has to reproduce. A new scene needs its
// function and a row here; the test itself does not change.
struct Recorded {
    const char* name;
    void (*run)(Scenario&);
    const char* bytes;  // hex, blank-separated
    const char* calls;  // the host's call log
};

// Recorded from the recursive object writer.
const Recorded kRecorded[] = {
    {"scene with table", sceneWithTable,
        "02 00 0C 00 00 00 20 00 01 00 00 00 02 00 E9 05 00 00 53 63 65 6E 65 00 0A 00 00 00 0A "
        "00 12 00 00 00 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 A1 0D 00 13 00 00 00 00 00 00 00 01 00 "
        "00 00 4E 61 6D 65 00 04 00 13 00 00 00 01 00 00 00 05 00 00 00 6D 61 69 6E 00 0D 00 15 "
        "00 00 00 00 00 00 00 02 00 00 00 43 61 6D 65 72 61 00 02 00 6D 03 00 00 43 61 6D 65 72 "
        "61 00 0B 00 00 00 09 00 5E 00 00 00 1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E "
        "2F 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 40 41 42 43 44 45 46 47 48 49 4A 4B "
        "4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E 5F 60 61 62 63 64 65 66 67 68 "
        "69 6A 6B 6C 6D 6E 6F 70 71 0A 00 00 00 0D 00 15 00 00 00 00 00 00 00 01 00 00 00 54 61 "
        "72 67 65 74 00 02 00 B6 02 00 00 4D 65 73 68 00 0C 00 00 00 0D 00 17 00 00 00 00 00 00 "
        "00 01 00 00 00 4D 61 74 65 72 69 61 6C 00 02 00 A4 00 00 00 4D 61 74 65 72 69 61 6C 00 "
        "0D 00 00 00 0B 00 12 00 00 00 B2 B2 B2 B2 B2 B2 B2 B2 B2 B2 B2 B2 0D 00 12 00 00 00 00 "
        "00 00 00 01 00 00 00 54 65 78 00 02 00 39 00 00 00 54 65 78 74 75 72 65 00 0E 00 00 00 "
        "0D 00 13 00 00 00 00 00 00 00 01 00 00 00 50 61 74 68 00 04 00 14 00 00 00 01 00 00 00 "
        "06 00 00 00 74 2E 70 6E 67 00 04 00 12 00 00 00 01 00 00 00 04 00 00 00 0E 00 00 00 0D "
        "00 14 00 00 00 02 00 00 00 01 00 00 00 67 6C 6F 73 73 00 07 00 0E 00 00 00 01 00 00 00 "
        "07 00 00 00 04 00 66 00 00 00 01 00 00 00 58 00 00 00 3C 3D 3E 3F 40 41 42 43 44 45 46 "
        "47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E 5F 60 61 62 63 "
        "64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 74 75 76 77 78 79 7A 7B 7C 7D 7E 7F 80 "
        "81 82 83 84 85 86 87 88 89 8A 8B 8C 8D 8E 8F 0D 00 00 00 0D 00 15 00 00 00 00 00 00 00 "
        "02 00 00 00 50 61 72 65 6E 74 00 04 00 12 00 00 00 02 00 00 00 04 00 00 00 0B 00 00 00 "
        "0D 00 13 00 00 00 00 00 00 00 03 00 00 00 54 77 69 6E 00 02 00 1C 01 00 00 4D 65 73 68 "
        "00 0F 00 00 00 02 00 4C 00 00 00 4D 61 74 65 72 69 61 6C 00 10 00 00 00 03 00 0D 00 00 "
        "00 07 00 00 00 01 02 03 0D 00 14 00 00 00 01 00 00 00 01 00 00 00 73 68 69 6E 65 00 08 "
        "00 0E 00 00 00 01 00 00 00 03 00 00 00 06 00 0A 00 00 00 0E 00 00 00 04 00 66 00 00 00 "
        "01 00 00 00 58 00 00 00 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 40 41 42 43 44 45 46 "
        "47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E 5F 60 61 62 63 "
        "64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 74 75 76 77 78 79 7A 7B 7C 7D 7E 7F 80 "
        "81 82 83 84 85 10 00 00 00 04 00 12 00 00 00 02 00 00 00 04 00 00 00 0A 00 00 00 04 00 "
        "12 00 00 00 03 00 00 00 04 00 00 00 00 00 00 00 0D 00 13 00 00 00 00 00 00 00 04 00 00 "
        "00 53 69 7A 65 00 04 00 10 00 00 00 04 00 00 00 02 00 00 00 04 04 06 00 0A 00 00 00 10 "
        "00 00 00 06 00 0A 00 00 00 00 00 00 00 04 00 12 00 00 00 03 00 00 00 04 00 00 00 0F 00 "
        "00 00 0D 00 10 00 00 00 01 00 00 00 01 00 00 00 61 00 08 00 0E 00 00 00 01 00 00 00 05 "
        "00 00 00 04 00 12 00 00 00 01 00 00 00 04 00 00 00 0C 00 00 00 0D 00 12 00 00 00 00 00 "
        "00 00 02 00 00 00 46 6F 76 00 04 00 0F 00 00 00 02 00 00 00 01 00 00 00 3C 04 00 12 00 "
        "00 00 02 00 00 00 04 00 00 00 0B 00 00 00 0D 00 15 00 00 00 00 00 00 00 03 00 00 00 42 "
        "6F 75 6E 64 73 00 04 00 66 00 00 00 03 00 00 00 58 00 00 00 01 02 03 04 05 06 07 08 09 "
        "0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 26 "
        "27 28 29 2A 2B 2C 2D 2E 2F 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 40 41 42 43 "
        "44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 0F 00 00 00 0D 00 14 00 00 00 00 00 "
        "00 00 06 00 00 00 43 6F 75 6E 74 00 04 00 12 00 00 00 06 00 00 00 04 00 00 00 03 00 00 "
        "00 0D 00 13 00 00 00 00 00 00 00 04 00 00 00 4C 61 74 65 00 02 00 D9 00 00 00 4C 69 67 "
        "68 74 00 11 00 00 00 09 00 5E 00 00 00 28 29 2A 2B 2C 2D 2E 2F 30 31 32 33 34 35 36 37 "
        "38 39 3A 3B 3C 3D 3E 3F 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 "
        "55 56 57 58 59 5A 5B 5C 5D 5E 5F 60 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 "
        "72 73 74 75 76 77 78 79 7A 7B 00 00 00 00 0D 00 13 00 00 00 00 00 00 00 01 00 00 00 47 "
        "6C 6F 77 00 04 00 0F 00 00 00 01 00 00 00 01 00 00 00 07 0D 00 13 00 00 00 00 00 00 00 "
        "02 00 00 00 42 65 61 6D 00 04 00 0F 00 00 00 02 00 00 00 01 00 00 00 08 0D 00 15 00 00 "
        "00 00 00 00 00 03 00 00 00 54 61 72 67 65 74 00 04 00 12 00 00 00 03 00 00 00 04 00 00 "
        "00 0C 00 00 00 04 00 12 00 00 00 04 00 00 00 04 00 00 00 11 00 00 00 0D 00 10 00 00 00 "
        "01 00 00 00 01 00 00 00 61 00 08 00 0E 00 00 00 01 00 00 00 01 00 00 00 0D 00 10 00 00 "
        "00 02 00 00 00 01 00 00 00 63 00 07 00 0E 00 00 00 01 00 00 00 02 00 00 00 06 00 0A 00 "
        "00 00 0F 00 00 00 06 00 0A 00 00 00 0C 00 00 00 06 00 0A 00 00 00 00 00 00 00 06 00 0A "
        "00 00 00 0F 00 00 00 06 00 0A 00 00 00 11 00 00 00 05 00 14 00 00 00 01 00 00 00 06 00 "
        "0A 00 00 00 0A 00 00 00 02 00 9E 00 00 00 4C 69 67 68 74 00 11 00 00 00 09 00 5E 00 00 "
        "00 28 29 2A 2B 2C 2D 2E 2F 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 40 41 42 43 "
        "44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E 5F 60 "
        "61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 74 75 76 77 78 79 7A 7B 00 00 "
        "00 00 04 00 0F 00 00 00 01 00 00 00 01 00 00 00 07 04 00 0F 00 00 00 02 00 00 00 01 00 "
        "00 00 08 04 00 12 00 00 00 03 00 00 00 04 00 00 00 0C 00 00 00 05 00 14 00 00 00 01 00 "
        "00 00 06 00 0A 00 00 00 11 00 00 00"
        ,
        "svc prep0 svc o1.nt svc idOf(o1) new bind(o1,10) o1.+ o1.cn o1.cn o1.pv-4 o1.ra o1.rb "
        "o1.rc o1.pc o1.pd1 o1.pc o1.pd1 o1.pv1 o1.pc o1.pd2 o1.pc o1.pd1 o1.pc o1.pd2 o1.pv2 svc "
        "o2.nt svc idOf(o2) new bind(o2,11) o2.+ o2.cn o2.cn o2.pv-4 o2.ra o2.rb o2.rc o2.pc "
        "o2.pd1 o2.pc o2.pd1 o2.pv1 svc o4.nt svc idOf(o4) new bind(o4,12) o4.+ o4.cn o4.cn "
        "o4.pv-4 o4.ra o4.rb o4.rc o4.pc o4.pd1 o4.pc o4.pd1 o4.pv1 svc o6.nt svc idOf(o6) new "
        "bind(o6,13) o6.+ o6.cn o6.cn o6.pv-4 o6.ra o6.rb o6.rc o6.pc o6.pd1 o6.pc o6.pd1 o6.pv1 "
        "svc o7.nt svc idOf(o7) new bind(o7,14) o7.+ o7.cn o7.cn o7.pv-4 o7.ra o7.rb o7.rc o7.pc "
        "o7.pd1 o7.pc o7.pd1 o7.pv1 o7.pc o7.pc o7.pd1 o7.pc o7.k1c o7.k2c o7.cc o6.cn o6.pc "
        "o6.pc o6.pd1 o6.pc o6.k1c o6.k2c o6.k2v1 o6.k2n1 o6.k2c o6.k2n1 o6.k2c o6.cc o4.cn o4.pc "
        "o4.pd2 o4.pc o4.pd1 o4.pc o4.pd2 o4.pv2 o4.pc o4.pd3 o4.pc o4.pc o4.pd1 o4.pc o4.pd2 "
        "o4.pc o4.pd3 o4.pc o4.pd1 o4.pc o4.pd2 o4.pc o4.pd3 o4.pv3 svc o3.nt svc idOf(o3) new "
        "bind(o3,15) o3.+ o3.cn o3.cn o3.pv-4 o3.ra o3.rb o3.rc o3.pc o3.pd1 o3.pv1 svc o5.nt svc "
        "idOf(o5) new bind(o5,16) o5.+ o5.cn o5.cn o5.pv-4 o5.k1c o5.k1v1 o5.k1n1 o5.k1c o5.k1n1 "
        "o5.k1c o5.k2c o5.cc o5.ch1 o7.+ o7.- o5.cc o3.cn o3.pc o3.pd2 o3.pv2 o3.pc o3.pd3 o3.pv3 "
        "svc o9.nt o3.cn o3.pc o3.pd4 o3.pc o3.pd1 o3.pc o3.pd2 o3.pc o3.pd3 o3.pc o3.pd4 o3.pv4 "
        "o3.pc o3.pc o3.pd1 o3.pc o3.pd2 o3.pc o3.pd3 o3.pc o3.pd4 o3.pc o3.k1c o3.k2c o3.cc "
        "o3.ch1 o5.+ o5.- o3.cc o3.ch2 o9.+ svc o9.nt o3.cn o9.- o3.cc o4.cn o4.pc o4.k1c o4.k1v1 "
        "o4.k1n1 o4.k1c o4.k1n1 o4.k1c o4.k2c o4.cc o2.cn o2.pc o2.pd2 o2.pc o2.pd1 o2.pc o2.pd2 "
        "o2.pv2 o2.pc o2.pc o2.pd1 o2.pc o2.pd2 o2.pc o2.k1c o2.k2c o2.cc o1.cn o1.pc o1.pd3 "
        "o1.pc o1.pd1 o1.pc o1.pd2 o1.pc o1.pd3 o1.pv3 o1.pc o1.pd4 o1.pc o1.pd5 o1.pc o1.pd6 "
        "o1.pc o1.pd1 o1.pc o1.pd2 o1.pc o1.pd3 o1.pc o1.pd4 o1.pc o1.pd5 o1.pc o1.pd6 o1.pv6 "
        "o1.pc o1.pc o1.pd1 o1.pc o1.pd2 o1.pc o1.pd3 o1.pc o1.pd4 o1.pc o1.pd1 o1.pc o1.pd2 "
        "o1.pc o1.pd3 o1.pc o1.pd4 o1.pv4 svc o8.nt svc idOf(o8) new bind(o8,17) o8.+ o8.cn o8.cn "
        "o8.pv-4 o8.ra o8.rb o8.rc o8.pc o8.pd1 o8.pc o8.pd1 o8.pv1 o8.pc o8.pd2 o8.pc o8.pd1 "
        "o8.pc o8.pd2 o8.pv2 o8.pc o8.pd3 o8.pc o8.pc o8.pd1 o8.pc o8.pd2 o8.pc o8.pd3 o8.pc "
        "o8.pd1 o8.pc o8.pd2 o8.pc o8.pd3 o8.pv3 o8.pc o8.k1c o8.k2c o8.cc o1.cn o1.pc o1.pd5 "
        "o1.pc o1.pd6 o1.pc o1.k1c o1.k1v1 o1.k1n1 o1.k1c o1.k1n1 o1.k1c o1.k1v2 o1.k1c o1.k2c "
        "o1.k2v1 o1.k2n1 o1.k2c o1.k2n1 o1.k2c o1.cc o1.ch1 o3.+ o3.- o1.cc o1.ch2 o4.+ o4.- "
        "o1.cc o1.ch3 o9.+ svc o9.nt o1.cn o9.- o1.cc o1.ch4 o3.+ o3.- o1.cc o1.ch5 o8.+ o8.- "
        "o1.cc =10 svc o8.nt svc idOf(o8) o8.+ o8.cn o8.cn o8.pv-4 o8.ra o8.rb o8.rc o8.pc o8.pd1 "
        "o8.pv1 o8.pc o8.pd2 o8.pv2 o8.pc o8.pd3 o8.pc o8.pc o8.pd1 o8.pc o8.pd2 o8.pc o8.pd3 "
        "o8.pv3 o8.pc o8.k1c o8.k2c o8.cc =17 =15 svc o9.nt =0 svc o9.nt =0 svc prep1 | svc prep0 "
        "objects: 1=none 10=o1 11=o2 12=o4 13=o6 14=o7 15=o3 16=o5 17=o8 17=o8 table: current=o8 "
        "Scene#1[0:1=1,0:2=2,0:3=3,0:6=6,0:4=4,1:1=1,2:1=1] Camera#2[0:1=1,0:2=2] "
        "Mesh#3[0:1=1,0:2=2,0:3=3,0:4=4,1:1=1] Material#4[0:1=1,2:1=1,1:1=1] Texture#5[0:1=1] "
        "Light#6[0:1=1,0:2=2,0:3=3]"
    },
    {"direct calls and cleared objects", directCallsAndClearedObjects,
        "0D 00 13 00 00 00 00 00 00 00 01 00 00 00 4E 65 78 74 00 02 00 49 02 00 00 4C 65 61 66 "
        "00 4D 00 00 00 0D 00 13 00 00 00 00 00 00 00 01 00 00 00 42 61 63 6B 00 02 00 D8 01 00 "
        "00 4E 6F 64 65 00 0A 00 00 00 0D 00 13 00 00 00 00 00 00 00 01 00 00 00 4E 65 78 74 00 "
        "04 00 12 00 00 00 01 00 00 00 04 00 00 00 4D 00 00 00 0D 00 10 00 00 00 00 00 00 00 02 "
        "00 00 00 58 00 04 00 0F 00 00 00 02 00 00 00 01 00 00 00 01 0D 00 12 00 00 00 00 00 00 "
        "00 03 00 00 00 42 6F 78 00 02 00 19 01 00 00 4E 6F 64 65 00 0B 00 00 00 04 00 0F 00 00 "
        "00 01 00 00 00 01 00 00 00 03 02 00 C8 00 00 00 4C 65 61 66 00 0C 00 00 00 02 00 4C 00 "
        "00 00 47 72 6F 75 70 00 0D 00 00 00 0D 00 10 00 00 00 01 00 00 00 01 00 00 00 6E 00 08 "
        "00 0E 00 00 00 01 00 00 00 02 00 00 00 06 00 0A 00 00 00 0A 00 00 00 06 00 0A 00 00 00 "
        "00 00 00 00 06 00 0A 00 00 00 0C 00 00 00 09 00 5E 00 00 00 5A 5B 5C 5D 5E 5F 60 61 62 "
        "63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 74 75 76 77 78 79 7A 7B 7C 7D 7E 7F "
        "80 81 82 83 84 85 86 87 88 89 8A 8B 8C 8D 8E 8F 90 91 92 93 94 95 96 97 98 99 9A 9B 9C "
        "9D 9E 9F A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD 0D 00 00 00 04 00 0F 00 00 00 01 00 "
        "00 00 01 00 00 00 04 04 00 12 00 00 00 02 00 00 00 04 00 00 00 0C 00 00 00 0D 00 13 00 "
        "00 00 01 00 00 00 01 00 00 00 68 69 74 73 00 08 00 0E 00 00 00 01 00 00 00 09 00 00 00 "
        "04 00 36 00 00 00 03 00 00 00 28 00 00 00 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 "
        "14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 0D 00 14 00 "
        "00 00 00 00 00 00 04 00 00 00 4C 61 62 65 6C 00 04 00 10 00 00 00 04 00 00 00 02 00 00 "
        "00 61 00 04 00 12 00 00 00 01 00 00 00 04 00 00 00 0A 00 00 00 0D 00 10 00 00 00 00 00 "
        "00 00 02 00 00 00 59 00 04 00 0F 00 00 00 02 00 00 00 01 00 00 00 02 0D 00 10 00 00 00 "
        "02 00 00 00 01 00 00 00 77 00 07 00 0E 00 00 00 01 00 00 00 01 00 00 00 04 00 12 00 00 "
        "00 01 00 00 00 04 00 00 00 4D 00 00 00 04 00 0F 00 00 00 01 00 00 00 01 00 00 00 03 04 "
        "00 12 00 00 00 02 00 00 00 04 00 00 00 0C 00 00 00 0D 00 12 00 00 00 00 00 00 00 03 00 "
        "00 00 42 6F 78 00 04 00 1A 00 00 00 03 00 00 00 0C 00 00 00 05 06 07 08 09 0A 0B 0C 0D "
        "0E 0F 10 02 00 AA 01 00 00 4E 6F 64 65 00 0E 00 00 00 02 00 3E 00 00 00 4C 65 61 66 00 "
        "4D 00 00 00 04 00 12 00 00 00 01 00 00 00 04 00 00 00 0E 00 00 00 04 00 0F 00 00 00 02 "
        "00 00 00 01 00 00 00 02 07 00 0E 00 00 00 01 00 00 00 01 00 00 00 04 00 12 00 00 00 01 "
        "00 00 00 04 00 00 00 4D 00 00 00 04 00 0F 00 00 00 02 00 00 00 01 00 00 00 01 02 00 F6 "
        "00 00 00 4E 6F 64 65 00 0F 00 00 00 04 00 0F 00 00 00 01 00 00 00 01 00 00 00 03 02 00 "
        "B8 00 00 00 4C 65 61 66 00 10 00 00 00 02 00 3C 00 00 00 47 72 6F 75 70 00 11 00 00 00 "
        "08 00 0E 00 00 00 01 00 00 00 02 00 00 00 06 00 0A 00 00 00 0E 00 00 00 06 00 0A 00 00 "
        "00 00 00 00 00 06 00 0A 00 00 00 10 00 00 00 09 00 5E 00 00 00 5A 5B 5C 5D 5E 5F 60 61 "
        "62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 74 75 76 77 78 79 7A 7B 7C 7D 7E "
        "7F 80 81 82 83 84 85 86 87 88 89 8A 8B 8C 8D 8E 8F 90 91 92 93 94 95 96 97 98 99 9A 9B "
        "9C 9D 9E 9F A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD 11 00 00 00 04 00 0F 00 00 00 01 "
        "00 00 00 01 00 00 00 04 04 00 12 00 00 00 02 00 00 00 04 00 00 00 10 00 00 00 08 00 0E "
        "00 00 00 01 00 00 00 09 00 00 00 04 00 36 00 00 00 03 00 00 00 28 00 00 00 05 06 07 08 "
        "09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 "
        "26 27 28 29 2A 2B 2C 04 00 10 00 00 00 04 00 00 00 02 00 00 00 61 00 02 00 76 00 00 00 "
        "4E 6F 64 65 00 12 00 00 00 04 00 12 00 00 00 01 00 00 00 04 00 00 00 4D 00 00 00 04 00 "
        "0F 00 00 00 02 00 00 00 01 00 00 00 01 04 00 36 00 00 00 03 00 00 00 28 00 00 00 05 06 "
        "07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 "
        "24 25 26 27 28 29 2A 2B 2C 04 00 10 00 00 00 04 00 00 00 02 00 00 00 61 00 02 00 0C 00 "
        "00 00 20 00 01 00 00 00 02 00 4C 00 00 00 47 72 6F 75 70 00 13 00 00 00 0D 00 10 00 00 "
        "00 01 00 00 00 01 00 00 00 6E 00 08 00 0E 00 00 00 01 00 00 00 02 00 00 00 06 00 0A 00 "
        "00 00 0E 00 00 00 06 00 0A 00 00 00 00 00 00 00 06 00 0A 00 00 00 10 00 00 00 05 00 14 "
        "00 00 00 01 00 00 00 06 00 0A 00 00 00 13 00 00 00"
        ,
        "svc prep0 o1.pd1 o1.pv1 svc o2.nt svc idOf(o2) o2.+ o2.cn o2.cn o2.pv-4 o2.ra o2.rb "
        "o2.rc o2.pc o2.pd1 o2.pc o2.pd1 o2.pv1 svc o1.nt svc idOf(o1) new note(10) o1.+ o1.cn "
        "o1.cn o1.pv-4 o1.ra o1.rb o1.rc o1.pc o1.pd1 o1.pc o1.pd1 o1.pv1 o1.pc o1.pd2 o1.pc "
        "o1.pd1 o1.pc o1.pd2 o1.pv2 o1.pc o1.pd3 o1.pc o1.pd1 o1.pc o1.pd2 o1.pc o1.pd3 o1.pv3 "
        "svc o3.nt svc idOf(o3) new note(11) o3.+ o3.cn o3.cn o3.pv-4 o3.ra o3.rb o3.rc o3.pc "
        "o3.pd1 o3.pv1 o3.pc o3.pd2 o3.pc o3.pc o3.pd1 o3.pc o3.pd2 o3.pv2 svc o5.nt svc idOf(o5) "
        "new note(12) o5.+ o5.cn o5.cn o5.pv-4 o5.ra o5.rb o5.rc svc o4.nt svc idOf(o4) new "
        "note(13) o4.+ o4.cn o4.cn o4.pv-4 o4.ra o4.rb o4.rc o4.pc o4.pc o4.k1c o4.k1v1 o4.k1n1 "
        "o4.k1c o4.k1n1 o4.k1c o4.k2c o4.cc o4.ch1 o1.+ o1.- o4.cc o4.ch2 o4.cc o4.ch3 o5.+ o5.- "
        "o4.cc o5.cn o5.pc o5.pd1 o5.pv1 o5.pc o5.pc o5.pd1 o5.pc o5.k1c o5.k2c o5.cc o3.cn o3.pc "
        "o3.k1c o3.k1v1 o3.k1n1 o3.k1c o3.k1n1 o3.k1c o3.k2c o3.cc o1.cn o1.pc o1.pd4 o1.pc "
        "o1.pd1 o1.pc o1.pd2 o1.pc o1.pd3 o1.pc o1.pd4 o1.pv4 o1.pc o1.pc o1.pd1 o1.pc o1.pd2 "
        "o1.pc o1.pd3 o1.pc o1.pd4 o1.pc o1.k1c o1.k2c o1.cc o2.cn o2.pc o2.pd2 o2.pc o2.pd1 "
        "o2.pc o2.pd2 o2.pv2 o2.pc o2.pc o2.pd1 o2.pc o2.pd2 o2.pc o2.k1c o2.k2c o2.k2v1 o2.k2n1 "
        "o2.k2c o2.k2n1 o2.k2c o2.cc o3.pc o3.pd1 o3.pv1 o3.pc o3.pd2 o3.pc o3.pc o3.pd1 o3.pc "
        "o3.pd2 o3.pv2 o3.pc =13 o1.pd3 o2.pc o2.pd1 o2.pc o2.pd2 o2.pc o1.pv3 svc prep1 | svc "
        "prep0 o2.- o1.- o3.- o5.- o4.- svc o1.nt svc idOf(o1) new note(14) o1.+ o1.cn o1.cn "
        "o1.pv-4 o1.ra o1.rb o1.rc o1.pc o1.pd1 o1.pv1 svc o2.nt svc idOf(o2) o2.+ o2.cn o2.cn "
        "o2.pv-4 o2.ra o2.rb o2.rc o2.pc o2.pd1 o2.pv1 o2.pc o2.pd2 o2.pv2 o2.pc o2.pc o2.pd1 "
        "o2.pc o2.pd2 o2.pc o2.k1c o2.k2c o2.k2v1 o2.k2n1 o2.k2c o2.cc o1.cn o1.pc o1.pd2 o1.pv2 "
        "o1.pc o1.pd3 o1.pv3 svc o3.nt svc idOf(o3) new note(15) o3.+ o3.cn o3.cn o3.pv-4 o3.ra "
        "o3.rb o3.rc o3.pc o3.pd1 o3.pv1 o3.pc o3.pd2 o3.pc o3.pc o3.pd1 o3.pc o3.pd2 o3.pv2 svc "
        "o5.nt svc idOf(o5) new note(16) o5.+ o5.cn o5.cn o5.pv-4 o5.ra o5.rb o5.rc svc o4.nt svc "
        "idOf(o4) new note(17) o4.+ o4.cn o4.cn o4.pv-4 o4.ra o4.rb o4.rc o4.pc o4.pc o4.k1c "
        "o4.k1v1 o4.k1n1 o4.k1c o4.k2c o4.cc o4.ch1 o1.+ o1.- o4.cc o4.ch2 o4.cc o4.ch3 o5.+ o5.- "
        "o4.cc o5.cn o5.pc o5.pd1 o5.pv1 o5.pc o5.pc o5.pd1 o5.pc o5.k1c o5.k2c o5.cc o3.cn o3.pc "
        "o3.k1c o3.k1v1 o3.k1n1 o3.k1c o3.k2c o3.cc o1.cn o1.pc o1.pd4 o1.pv4 o1.pc o1.pc o1.pd1 "
        "o1.pc o1.pd2 o1.pc o1.pd3 o1.pc o1.pd4 o1.pc o1.k1c o1.k2c o1.cc =14 svc o1.nt svc "
        "idOf(o1) new note(18) o1.+ o1.cn o1.cn o1.pv-4 o1.ra o1.rb o1.rc o1.pc o1.pd1 o1.pv1 "
        "o1.pc o1.pd2 o1.pv2 o1.pc o1.pd3 o1.pv3 o1.pc o1.pd4 o1.pv4 o1.pc o1.pc o1.pd1 o1.pc "
        "o1.pd2 o1.pc o1.pd3 o1.pc o1.pd4 o1.pc o1.k1c o1.k2c o1.cc =18 svc prep1 | svc prep0 svc "
        "o4.nt svc idOf(o4) new note(19) o4.+ o4.cn o4.cn o4.pv-4 o4.ra o4.rb o4.rc o4.pc o4.pc "
        "o4.k1c o4.k1v1 o4.k1n1 o4.k1c o4.k1n1 o4.k1c o4.k2c o4.cc o4.ch1 o1.+ o1.- o4.cc o4.ch2 "
        "o4.cc o4.ch3 o5.+ o5.- o4.cc =19 svc prep1 | svc prep0 objects: 1=none 14=o1 77=o2 15=o3 "
        "16=o5 17=o4 18=o1 19=o4 table: current=o4 Group#1[1:1=1]"
    },
    {"counts changing while writing", countsChangingWhileWriting,
        "02 00 6F 03 00 00 47 72 6F 77 00 0A 00 00 00 0D 00 14 00 00 00 00 00 00 00 01 00 00 00 "
        "46 69 72 73 74 00 02 00 42 02 00 00 50 61 72 74 00 0B 00 00 00 02 00 51 01 00 00 52 69 "
        "6E 67 00 0C 00 00 00 09 00 5E 00 00 00 28 29 2A 2B 2C 2D 2E 2F 30 31 32 33 34 35 36 37 "
        "38 39 3A 3B 3C 3D 3E 3F 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 "
        "55 56 57 58 59 5A 5B 5C 5D 5E 5F 60 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 "
        "72 73 74 75 76 77 78 79 7A 7B 0A 00 00 00 06 00 0A 00 00 00 0C 00 00 00 02 00 D0 00 00 "
        "00 50 61 72 74 00 0D 00 00 00 0D 00 13 00 00 00 00 00 00 00 01 00 00 00 4C 69 6E 6B 00 "
        "04 00 66 00 00 00 01 00 00 00 58 00 00 00 1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C "
        "2D 2E 2F 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 40 41 42 43 44 45 46 47 48 49 "
        "4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 5E 5F 60 61 62 63 64 65 66 "
        "67 68 69 6A 6B 6C 6D 6E 6F 70 71 0B 00 00 00 0D 00 13 00 00 00 00 00 00 00 02 00 00 00 "
        "53 65 6C 66 00 04 00 12 00 00 00 02 00 00 00 04 00 00 00 0D 00 00 00 0D 00 11 00 00 00 "
        "00 00 00 00 03 00 00 00 55 70 00 04 00 12 00 00 00 03 00 00 00 04 00 00 00 0A 00 00 00 "
        "06 00 0A 00 00 00 0D 00 00 00 09 00 5E 00 00 00 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 "
        "21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D "
        "3E 3F 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 59 5A "
        "5B 5C 5D 5E 5F 60 61 62 63 64 65 66 67 0C 00 00 00 04 00 66 00 00 00 01 00 00 00 58 00 "
        "00 00 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 24 "
        "25 26 27 28 29 2A 2B 2C 2D 2E 2F 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 40 41 "
        "42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 59 5A 5B 5C 5D 0D "
        "00 00 00 0D 00 10 00 00 00 02 00 00 00 02 00 00 00 79 00 07 00 0E 00 00 00 02 00 00 00 "
        "03 00 00 00 04 00 12 00 00 00 01 00 00 00 04 00 00 00 0B 00 00 00 0D 00 12 00 00 00 00 "
        "00 00 00 02 00 00 00 4D 69 64 00 04 00 0F 00 00 00 02 00 00 00 01 00 00 00 01 0D 00 14 "
        "00 00 00 00 00 00 00 03 00 00 00 41 64 64 65 64 00 02 00 56 00 00 00 45 78 74 72 61 00 "
        "0E 00 00 00 0D 00 13 00 00 00 00 00 00 00 01 00 00 00 52 69 6E 67 00 04 00 12 00 00 00 "
        "01 00 00 00 04 00 00 00 0C 00 00 00 0D 00 12 00 00 00 00 00 00 00 02 00 00 00 4D 69 64 "
        "00 04 00 0F 00 00 00 02 00 00 00 01 00 00 00 02 04 00 12 00 00 00 03 00 00 00 04 00 00 "
        "00 0E 00 00 00 0D 00 10 00 00 00 01 00 00 00 01 00 00 00 6B 00 08 00 0E 00 00 00 01 00 "
        "00 00 01 00 00 00 0D 00 11 00 00 00 01 00 00 00 02 00 00 00 6B 32 00 08 00 0E 00 00 00 "
        "02 00 00 00 08 00 00 00 06 00 0A 00 00 00 0B 00 00 00 06 00 0A 00 00 00 0D 00 00 00 06 "
        "00 0A 00 00 00 0E 00 00 00"
        ,
        "svc prep0 svc o1.nt svc idOf(o1) new bind(o1,10) o1.+ o1.cn o1.cn o1.pv-4 o1.ra o1.rb "
        "o1.rc o1.pc o1.pd1 o1.pc o1.pd1 o1.pv1 svc o2.nt svc idOf(o2) new bind(o2,11) o2.+ o2.cn "
        "o2.cn o2.pv-4 o2.ra o2.rb o2.rc svc o4.nt svc idOf(o4) new bind(o4,12) o4.+ o4.cn o4.cn "
        "o4.pv-4 o4.ra o4.rb o4.rc o4.pc o4.pc o4.k1c o4.k2c o4.cc o4.ch1 o4.+ o4.- o4.cc o4.ch2 "
        "o3.+ svc o3.nt svc idOf(o3) new bind(o3,13) o3.+ o3.cn o3.cn o3.pv-4 o3.ra o3.rb o3.rc "
        "o3.pc o3.pd1 o3.pc o3.pd1 o3.pv1 o3.pc o3.pd2 o3.pc o3.pd1 o3.pc o3.pd2 o3.pv2 o3.pc "
        "o3.pd3 o3.pc o3.pc o3.pd1 o3.pc o3.pd2 o3.pc o3.pd3 o3.pc o3.pd1 o3.pc o3.pd2 o3.pc "
        "o3.pd3 o3.pv3 o3.pc o3.k1c o3.k2c o3.cc o4.cn o3.- o4.cc o2.cn o2.pc o2.pd1 o2.pv1 o2.pc "
        "o2.pc o2.pd1 o2.pc o2.k1c o2.k2c o2.k2v1 o2.k2c o2.k2v2 o2.k2n2 o2.k2c o2.k2n1 o2.k2c "
        "o2.k2n2 o2.k2c o2.cc o1.cn o1.pc o1.pd2 o1.pc o1.pd1 o1.pc o1.pd2 o1.pv2 o1.pc o1.pd3 "
        "o1.pc o1.pc o1.pd1 o1.pc o1.pd2 o1.pc o1.pd3 o1.pc o1.pd1 o1.pc o1.pd2 o1.pc o1.pd3 "
        "o1.pv3 svc o5.nt svc idOf(o5) new bind(o5,14) o5.+ o5.cn o5.cn o5.pv-4 o5.ra o5.rb o5.rc "
        "o5.pc o5.pd1 o5.pc o5.pd1 o5.pv1 o5.pc o5.pd2 o5.pc o5.pd1 o5.pc o5.pd2 o5.pv2 o5.pc "
        "o5.pc o5.pd1 o5.pc o5.pd2 o5.pc o5.k1c o5.k2c o5.cc o1.cn o1.pc o1.k1c o1.k1v1 o1.k1n1 "
        "o1.k1c o1.k1n1 o1.k1c o1.k1v2 o1.k1n2 o1.k1c o1.k1n1 o1.k1c o1.k1n2 o1.k1c o1.k2c o1.cc "
        "o1.ch1 o2.+ o2.- o1.cc o1.ch2 o3.+ o3.- o1.cc o1.ch3 o5.+ o5.- o1.cc =10 =14 svc prep1 | "
        "svc prep0 objects: 10=o1 11=o2 12=o4 13=o3 14=o5 table: current=o1 "
        "Grow#1[0:1=1,0:2=2,0:3=3,1:1=1,1:2=2] Part#2[0:1=1,0:2=2,0:3=3,2:2=2] "
        "Extra#3[0:1=1,0:2=2]"
    },
    {"host calls back into the stream", hostCallsBackIntoTheStream,
        "02 00 BC 01 00 00 41 00 0A 00 00 00 0D 00 10 00 00 00 00 00 00 00 01 00 00 00 50 00 04 "
        "00 D8 00 00 00 01 00 00 00 01 00 00 00 02 00 B7 00 00 00 57 00 0B 00 00 00 0D 00 10 00 "
        "00 00 00 00 00 00 01 00 00 00 56 00 04 00 0F 00 00 00 01 00 00 00 01 00 00 00 03 02 00 "
        "82 00 00 00 58 00 0C 00 00 00 0D 00 11 00 00 00 00 00 00 00 01 00 00 00 55 70 00 04 00 "
        "12 00 00 00 01 00 00 00 04 00 00 00 0A 00 00 00 02 00 49 00 00 00 59 00 0D 00 00 00 0D "
        "00 10 00 00 00 00 00 00 00 01 00 00 00 56 00 04 00 0F 00 00 00 01 00 00 00 01 00 00 00 "
        "02 0D 00 10 00 00 00 01 00 00 00 01 00 00 00 6B 00 08 00 0E 00 00 00 01 00 00 00 01 00 "
        "00 00 06 00 0A 00 00 00 0D 00 00 00 06 00 0A 00 00 00 0C 00 00 00 04 00 12 00 00 00 01 "
        "00 00 00 04 00 00 00 0B 00 00 00 01 0D 00 10 00 00 00 00 00 00 00 02 00 00 00 51 00 02 "
        "00 29 00 00 00 59 00 0D 00 00 00 04 00 0F 00 00 00 01 00 00 00 01 00 00 00 02 08 00 0E "
        "00 00 00 01 00 00 00 01 00 00 00 04 00 12 00 00 00 02 00 00 00 04 00 00 00 0D 00 00 00 "
        "02 00 69 00 00 00 58 00 0C 00 00 00 02 00 41 00 00 00 41 00 0A 00 00 00 04 00 0F 00 00 "
        "00 01 00 00 00 01 00 00 00 01 04 00 12 00 00 00 02 00 00 00 04 00 00 00 0D 00 00 00 06 "
        "00 0A 00 00 00 0D 00 00 00 06 00 0A 00 00 00 0C 00 00 00 04 00 12 00 00 00 01 00 00 00 "
        "04 00 00 00 0A 00 00 00 06 00 0A 00 00 00 0D 00 00 00 06 00 0A 00 00 00 0D 00 00 00 06 "
        "00 0A 00 00 00 0C 00 00 00 02 00 28 00 00 00 58 00 0C 00 00 00 04 00 12 00 00 00 01 00 "
        "00 00 04 00 00 00 0A 00 00 00 06 00 0A 00 00 00 0D 00 00 00"
        ,
        "svc prep0 svc o1.nt svc idOf(o1) new bind(o1,10) o1.+ o1.cn o1.cn o1.pv-4 o1.ra o1.rb "
        "o1.rc o1.pc o1.pd1 o1.pc o1.pd1 o1.pv1 o4.pd1 o4.pv1 svc o5.nt svc idOf(o5) new "
        "bind(o5,11) o5.+ o5.cn o5.cn o5.pv-4 o5.ra o5.rb o5.rc o5.pc o5.pd1 o5.pc o5.pd1 o5.pv1 "
        "o5.pc o5.pc o5.pd1 o5.pc o5.k1c o5.k2c o5.cc o5.ch1 o2.+ svc o2.nt svc idOf(o2) new "
        "bind(o2,12) o2.+ o2.cn o2.cn o2.pv-4 o2.ra o2.rb o2.rc o2.pc o2.pd1 o2.pc o2.pd1 o2.pv1 "
        "o2.pc o2.pc o2.pd1 o2.pc o2.k1c o2.k2c o2.cc o2.ch1 o3.+ svc o3.nt svc idOf(o3) new "
        "bind(o3,13) o3.+ o3.cn o3.cn o3.pv-4 o3.ra o3.rb o3.rc o3.pc o3.pd1 o3.pc o3.pd1 o3.pv1 "
        "o3.pc o3.pc o3.pd1 o3.pc o3.k1c o3.k1v1 o1.- o5.- o2.- o3.- o3.k1n1 o3.k1c o3.k1n1 "
        "o3.k1c o3.k2c o3.cc o2.cn o3.- o2.cc o5.cn o2.- o5.cc o1.cn o1.pc o1.pd2 o1.pc o1.pd1 "
        "o1.pc o1.pd2 o1.pv2 svc o3.nt svc idOf(o3) o3.+ o3.cn o3.cn o3.pv-4 o3.ra o3.rb o3.rc "
        "o3.pc o3.pd1 o3.pv1 o3.pc o3.pc o3.pd1 o3.pc o3.k1c o3.k1v1 o3.k1n1 o3.k1c o3.k2c o3.cc "
        "o1.cn o1.pc o1.pc o1.pd1 o1.pc o1.pd2 o1.pc o1.k1c o1.k2c o1.cc o1.ch1 svc o2.nt svc "
        "idOf(o2) o2.+ o2.cn o2.cn o2.pv-4 o2.ra o2.rb o2.rc o2.pc o2.pd1 o2.pv1 svc o1.nt svc "
        "idOf(o1) o1.+ o1.cn o1.cn o1.pv-4 o1.ra o1.rb o1.rc o1.pc o1.pd1 o1.pv1 o1.pc o1.pd2 "
        "o1.pv2 o1.pc o1.pc o1.pd1 o1.pc o1.pd2 o1.pc o1.k1c o1.k2c o1.cc o1.ch1 o3.+ o3.- o1.cc "
        "o1.ch2 o2.+ o2.- o1.cc o2.cn o2.pc o2.pc o2.pd1 o2.pc o2.k1c o2.k2c o2.cc o2.ch1 o3.+ "
        "o3.- o2.cc o1.cn =12 o3.+ o3.- o1.cc o1.ch2 o2.+ o2.- o1.cc =10 svc o2.nt svc idOf(o2) "
        "o2.+ o2.cn o2.cn o2.pv-4 o2.ra o2.rb o2.rc o2.pc o2.pd1 o2.pv1 o2.pc o2.pc o2.pd1 o2.pc "
        "o2.k1c o2.k2c o2.cc o2.ch1 o3.+ o3.- o2.cc =12 svc prep1 | svc prep0 objects: 13=o3 "
        "12=o2 10=o1 12=o2 table: current=o2 A#1[0:1=1,0:2=2] W#2[0:1=1] X#3[0:1=1] "
        "Y#4[0:1=1,1:1=1]"
    },
    {"no table, no flags", noTableNoFlags,
        "02 00 0C 00 00 00 20 00 01 00 00 00 02 00 36 01 00 00 41 00 0A 00 00 00 02 00 04 01 00 "
        "00 42 00 0B 00 00 00 04 00 10 00 00 00 02 00 00 00 02 00 00 00 05 06 02 00 78 00 00 00 "
        "43 00 0C 00 00 00 09 00 5E 00 00 00 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 "
        "15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F 30 31 "
        "32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E "
        "4F 50 51 52 53 54 55 56 57 0B 00 00 00 07 00 0E 00 00 00 01 00 00 00 FF FF FF FF 04 00 "
        "66 00 00 00 01 00 00 00 58 00 00 00 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 "
        "14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F 30 "
        "31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D "
        "4E 4F 50 51 52 53 54 55 56 0C 00 00 00 06 00 0A 00 00 00 0A 00 00 00 04 00 12 00 00 00 "
        "01 00 00 00 04 00 00 00 0B 00 00 00 06 00 0A 00 00 00 0C 00 00 00 06 00 0A 00 00 00 0B "
        "00 00 00 05 00 14 00 00 00 01 00 00 00 06 00 0A 00 00 00 0A 00 00 00 02 00 8C 00 00 00 "
        "42 00 0D 00 00 00 04 00 10 00 00 00 02 00 00 00 02 00 00 00 05 06 04 00 66 00 00 00 01 "
        "00 00 00 58 00 00 00 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 "
        "19 1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F 30 31 32 33 34 35 "
        "36 37 38 39 3A 3B 3C 3D 3E 3F 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 "
        "53 54 55 56 0C 00 00 00 06 00 0A 00 00 00 0A 00 00 00 05 00 14 00 00 00 01 00 00 00 06 "
        "00 0A 00 00 00 0D 00 00 00 02 00 78 00 00 00 43 00 0E 00 00 00 09 00 5E 00 00 00 04 05 "
        "06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 "
        "23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F "
        "40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 0B 00 00 00 07 "
        "00 0E 00 00 00 01 00 00 00 FF FF FF FF 05 00 14 00 00 00 01 00 00 00 06 00 0A 00 00 00 "
        "0E 00 00 00"
        ,
        "svc prep0 svc o1.nt svc idOf(o1) new note(10) o1.+ o1.cn o1.pv-4 o1.ra o1.rb o1.rc o1.pc "
        "o1.pd1 o1.pv1 svc o2.nt svc idOf(o2) new note(11) o2.+ o2.cn o2.pv-4 o2.ra o2.rb o2.rc "
        "o2.pc o2.pd1 o2.pc o2.pd2 o2.pv2 o2.pc o2.pc o2.pd1 o2.pv1 svc o3.nt svc idOf(o3) new "
        "note(12) o3.+ o3.cn o3.pv-4 o3.ra o3.rb o3.rc o3.pc o3.pc o3.k1c o3.k2c o3.k2v1 o3.k2n1 "
        "o3.k2c o3.cc o2.pc o2.pd2 o2.pc o2.k1c o2.k2c o2.cc o2.ch1 o1.+ o1.- o2.cc o1.pc o1.pc "
        "o1.pd1 o1.pc o1.k1c o1.k2c o1.cc o1.ch1 o3.+ o3.- o1.cc o1.ch2 o2.+ o2.- o1.cc =10 svc "
        "o2.nt svc idOf(o2) new note(13) o2.+ o2.cn o2.pv-4 o2.ra o2.rb o2.rc o2.pc o2.pd1 o2.pc "
        "o2.pd2 o2.pv2 o2.pc o2.pc o2.pd1 o2.pv1 o2.pc o2.pd2 o2.pc o2.k1c o2.k2c o2.cc o2.ch1 "
        "o1.+ o1.- o2.cc =13 svc o3.nt svc idOf(o3) new note(14) o3.+ o3.cn o3.pv-4 o3.ra o3.rb "
        "o3.rc o3.pc o3.pc o3.k1c o3.k2c o3.k2v1 o3.k2n1 o3.k2c o3.cc =14 | objects: 1=none 10=o1 "
        "11=o2 12=o3 13=o2 14=o3"
    },
};

// Both texts are compared because they catch different things: the bytes show the nesting and ids,
// while the calls also show the order of requests and references that leave no mark in the output.
TEST(RecordedGraphTest, BytesAndHostCallsAreAsRecorded) {
    for (const Recorded& recorded : kRecorded) {
        SCOPED_TRACE(recorded.name);
        // Declared outside the block, so that they are still there for the comparison after the
        // scenario and its host are gone.
        std::string bytes, calls;
        bool balanced = false;
        {
            // A new host, stream and log for every row, so that ids start at 10 and labels at o1
            // whatever ran before.
            Scenario s;
            recorded.run(s);
            // Comes after the scene and before the log is switched off, so the final state is the
            // last part of the recorded calls.
            s.logState();
            // The release below gives back the listed objects, and those calls are not part of the
            // recorded text.
            s.host.log.enabled = false;
            bytes = hexText(s.bytes);
            calls = s.host.log.text;
            // Explicit rather than left to the destructor, because the host can only be balanced
            // once the stream has given back its objects, and the host is needed for the answer.
            s.release();
            balanced = s.host.balanced();
        }
        EXPECT_TRUE(balanced);
        // The added message is built only when the comparison fails; it narrows two long texts
        // down to the place where they part.
        EXPECT_EQ(bytes, recorded.bytes) << firstDifference(recorded.bytes, bytes);
        EXPECT_EQ(calls, recorded.calls) << firstDifference(recorded.calls, calls);
        // Prints both texts even if only one differs, so the output covers a whole row.
        if (bytes != recorded.bytes || calls != recorded.calls) {
            // The "..." stands where the row has its scene function, which must be filled in by
            // hand when the output is pasted into the table.
            std::printf("    {\"%s\", ...,\n%s        ,\n%s    },\n", recorded.name,
                        asLiterals(bytes, 88).c_str(), asLiterals(calls, 88).c_str());
        }
    }
}

}  // namespace
}  // namespace vst::test
