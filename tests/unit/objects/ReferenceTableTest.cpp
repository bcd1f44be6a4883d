// The per-class records of a reference table: selection, recording, lookup
// and the dropping of entries that received no record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/ReferenceTable.h"
#include "objects/TestHost.h"

namespace vst::test {
namespace {

// Drives a ReferenceTable through select, record and lookup calls, using objects that a TestHost
// builds. Selecting an object makes the entry of its class name current; recording and the lookups
// then act on that entry alone, while mapIndex takes its answer from the current object's own
// names. The tests read the table's list and current entry directly, to see which entries survive
// a change of selection. Each test gets a fresh fixture, so no records carry over.
class ReferenceTableTest : public ::testing::Test {
protected:
    // The class names of the table's entries, front to back, checking that
    // their positions run 1..count.
    std::vector<std::string> entryNames() const {
        std::vector<std::string> names;
        std::int32_t position = 1;
        // The walk checks positions as it goes with a non-fatal expectation, so a wrong position
        // still leaves the full list of names for the caller to compare.
        for (ListNode* node = table.classes.head; node; node = node->next, ++position) {
            EXPECT_EQ(node->index, position);
            names.push_back(static_cast<NamedSublistNode*>(node)->name);
        }
        return names;
    }

    // Declared before the table and the object references: their initialisers call make on it, and
    // members are destroyed in reverse order, so the objects outlive the table.
    TestHost host;
    ReferenceTable table;
    // Parameter 3 repeats parameter 1's name.
    TestObject& mesh = host.make("Mesh")
                           .plain("Pos", {0})
                           .plain("Size", {0})
                           .plain("Pos", {0})
                           .kind1("k1", 1)
                           .kind1("k2", 1)
                           .kind2("w", 1);
    TestObject& light = host.make("Light").plain("Glow", {0});
};

TEST_F(ReferenceTableTest, NewTableKnowsNothing) {
    EXPECT_EQ(table.isRecorded(0, 1), 0);
    // Without a current object the result is 0, not the index passed in; an unrecorded index comes
    // back unchanged only while an object is selected.
    EXPECT_EQ(table.mapIndex(0, 1), 0);
    EXPECT_EQ(table.findRecord(0, 1), nullptr);
    table.record(0, "Pos", 1);  // no current object: nothing happens
    EXPECT_EQ(table.classes.count, 0u);
}

TEST_F(ReferenceTableTest, RecordsArePerKindAndIndex) {
    table.select(&mesh);
    table.record(0, "Size", 2);
    EXPECT_EQ(table.isRecorded(0, 2), 1);
    EXPECT_EQ(table.isRecorded(1, 2), 0);
    EXPECT_EQ(table.isRecorded(0, 3), 0);
    EXPECT_EQ(table.mapIndex(0, 2), 2);
    EXPECT_EQ(table.mapIndex(0, 7), 7);  // not recorded: unchanged
    // The record for index 2 belongs to kind 0, so kind 1 has none there and the index passes
    // through.
    EXPECT_EQ(table.mapIndex(1, 2), 2);
}

TEST_F(ReferenceTableTest, MapIndexGivesTheCurrentObjectsIndexOfTheName) {
    struct Case {
        std::int32_t kind;
        const char* name;
        std::int32_t index;
        std::int32_t mapped;
    };
    const Case cases[] = {
        {0, "Pos", 3, 1},   // the first parameter with that name
        {0, "Size", 9, 2},  // recorded under another index
        {0, "pos", 4, 0},   // names are compared case-sensitively
        {1, "k2", 5, 2},
        {1, "w", 6, 0},     // a kind-2 name is not a kind-1 name
        {2, "w", 6, 1},
        {2, "missing", 7, 0},
    };
    table.select(&mesh);
    // All records are made before the first lookup, so they must coexist. The two "w" cases share
    // index 6 and differ only in kind.
    for (const Case& c : cases) table.record(c.kind, c.name, c.index);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A record whose name the object lacks still counts as recorded; only its mapped index is
        // 0.
        EXPECT_EQ(table.isRecorded(c.kind, c.index), 1);
        EXPECT_EQ(table.mapIndex(c.kind, c.index), c.mapped);
    }
}

TEST_F(ReferenceTableTest, RecordingAgainUpdatesTheRecord) {
    table.select(&mesh);
    table.record(0, "Size", 4);
    // Same kind and index as the line before, so the name is replaced: the count stays 1 and index
    // 4 now maps to 1 for "Pos", not 2 for "Size".
    table.record(0, "Pos", 4);
    ASSERT_NE(table.findRecord(0, 4), nullptr);
    EXPECT_EQ(table.currentEntry->list.count, 1u);
    EXPECT_EQ(table.mapIndex(0, 4), 1);
}

TEST_F(ReferenceTableTest, OtherKindsKeepTheNameAsTheirWord) {
    table.select(&mesh);
    const char* name = "anything";
    table.record(5, name, 1);
    ValueNode* record = table.findRecord(5, 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->value, 5);
    // Compares addresses, not text, so the same pointer variable must be used for recording and
    // checking.
    EXPECT_EQ(record->data, reinterpret_cast<std::uintptr_t>(name));
}

TEST_F(ReferenceTableTest, EntryWithoutRecordsIsDroppedAtTheNextSelect) {
    table.select(&mesh);
    table.record(0, "Pos", 1);
    table.select(&light);
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Mesh", "Light"}));
    EXPECT_EQ(table.isRecorded(0, 1), 0);

    // Another object of the same class name, without parameters. It finds the record made through
    // the first one, because entries are matched by class name and not by object.
    TestObject& otherMesh = host.make("Mesh");
    table.select(&otherMesh);
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Mesh"}));
    EXPECT_EQ(table.isRecorded(0, 1), 1);

    // Selecting the same object again keeps an entry that has records...
    table.select(&otherMesh);
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Mesh"}));
    // ...and replaces one that has none by a fresh one.
    table.select(&light);
    table.select(&light);
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Mesh", "Light"}));
    ASSERT_NE(table.currentEntry, nullptr);
    EXPECT_EQ(table.currentEntry->name, "Light");
    EXPECT_EQ(table.currentEntry->list.count, 0u);
}

TEST_F(ReferenceTableTest, EntriesKeepCreationOrderAfterARemoval) {
    TestObject& a = host.make("A");
    TestObject& b = host.make("B");
    TestObject& c = host.make("C");
    table.select(&a);
    table.record(0, "x", 1);
    table.select(&b);
    table.record(0, "x", 1);
    table.select(&c);  // no record
    // Leaving C without a record drops its entry, and A's existing entry is reused in place.
    table.select(&a);
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"A", "B"}));
    // C has no entry any more, so a new one is appended at position 3.
    table.select(&c);
    table.record(0, "x", 2);
    table.select(&b);
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"A", "B", "C"}));
    // B is current, so its own record at index 1 is seen and C's at index 2 is not.
    EXPECT_EQ(table.isRecorded(0, 1), 1);
    EXPECT_EQ(table.isRecorded(0, 2), 0);
}

TEST_F(ReferenceTableTest, ClassNamesAreCaseSensitive) {
    TestObject& lower = host.make("mesh");
    table.select(&mesh);
    table.record(0, "Pos", 1);
    table.select(&lower);
    EXPECT_EQ(table.isRecorded(0, 1), 0);
    table.record(0, "Pos", 2);
    table.select(&mesh);
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Mesh", "mesh"}));
    EXPECT_EQ(table.isRecorded(0, 1), 1);
    EXPECT_EQ(table.isRecorded(0, 2), 0);
}

TEST_F(ReferenceTableTest, SelectingNoneLeavesNoCurrentObject) {
    table.select(&mesh);
    table.record(0, "Pos", 1);
    table.select(&light);  // no record
    // Selecting nothing also drops the entry left without records, here Light's.
    table.select(nullptr);
    EXPECT_EQ(table.currentObject, nullptr);
    EXPECT_EQ(table.currentEntry, nullptr);
    EXPECT_EQ(entryNames(), (std::vector<std::string>{"Mesh"}));
    table.record(0, "Pos", 2);
    EXPECT_EQ(table.isRecorded(0, 1), 0);
    EXPECT_EQ(table.mapIndex(0, 1), 0);
    EXPECT_EQ(table.findRecord(0, 1), nullptr);
    table.select(&mesh);
    // The record attempted while nothing was selected was not added to Mesh's entry.
    EXPECT_EQ(table.isRecorded(0, 2), 0);
}

}  // namespace
}  // namespace vst::test
