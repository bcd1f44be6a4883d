// ObjectRefList: the object list of a write stream with its index from
// object to entry, which must answer what a walk from head would.
#include <gtest/gtest.h>

#include <vector>

#include "TestOwner.h"
#include "chunks/ObjectRefList.h"

namespace vst {
namespace {

using test::CountedObject;

// The first node from head holding the object, found by walking the list.
ObjectRefNode* walkFor(const NodeList& list, const IUnknown* object) {
    for (ListNode* node = list.head; node; node = node->next) {
        auto* ref = static_cast<ObjectRefNode*>(node);
        if (ref->object == object) return ref;
    }
    return nullptr;
}

class ObjectIndex : public ::testing::Test {
protected:
    // Every object answers the node that a walk finds.
    void expectSameAsWalk() {
        for (CountedObject& object : objects)
            EXPECT_EQ(list.findObject(&object), walkFor(list, &object));
    }
    std::vector<CountedObject> objects = std::vector<CountedObject>(4);
    ObjectRefList list;
};

TEST_F(ObjectIndex, FindsTheFirstEntryOfAnObjectFromHead) {
    list.append(new ObjectRefNode(10, &objects[0], 0));
    list.append(new ObjectRefNode(11, &objects[1], 0));
    list.append(new ObjectRefNode(12, &objects[0], 0));  // a second entry stays behind
    EXPECT_EQ(list.findObject(&objects[0])->index, 10);
    EXPECT_EQ(list.findObject(&objects[1])->index, 11);
    EXPECT_EQ(list.findObject(&objects[2]), nullptr);
    EXPECT_EQ(list.findObject(nullptr), nullptr);
    expectSameAsWalk();
}

TEST_F(ObjectIndex, AnEntryInsertedInFrontComesFirst) {
    list.append(new ObjectRefNode(10, &objects[0], 0));
    list.insert(new ObjectRefNode(1, nullptr, 0));  // as the top object goes in
    list.insert(new ObjectRefNode(20, &objects[0], 0));
    EXPECT_EQ(list.findObject(&objects[0])->index, 20);
    expectSameAsWalk();
}

TEST_F(ObjectIndex, AChainAppendedAtOnceIsIndexedWhole) {
    auto* first = new ObjectRefNode(10, &objects[1], 0);
    first->next = new ObjectRefNode(11, &objects[2], 0);
    first->next->next = new ObjectRefNode(12, &objects[3], 0);
    list.append(first);
    EXPECT_EQ(list.count, 3u);
    EXPECT_EQ(list.findObject(&objects[3])->index, 12);
    expectSameAsWalk();
}

TEST_F(ObjectIndex, RemoveAndClearKeepTheIndexRight) {
    list.append(new ObjectRefNode(10, &objects[0], 0));
    list.append(new ObjectRefNode(11, &objects[1], 0));
    list.append(new ObjectRefNode(12, &objects[0], 0));
    list.remove(10);
    EXPECT_EQ(list.findObject(&objects[0])->index, 12);  // the later entry is first now
    list.remove(11);
    EXPECT_EQ(list.findObject(&objects[1]), nullptr);
    expectSameAsWalk();
    EXPECT_EQ(objects[1].refs, 0);  // the removed node released its object

    list.clear();
    for (CountedObject& object : objects) EXPECT_EQ(list.findObject(&object), nullptr);
    list.append(new ObjectRefNode(30, &objects[2], 0));
    EXPECT_EQ(list.findObject(&objects[2])->index, 30);
}

}  // namespace
}  // namespace vst
