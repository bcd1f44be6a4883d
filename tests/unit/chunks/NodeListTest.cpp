// NodeList, IndexedList and the node kinds built on ListNode.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TestOwner.h"
#include "chunks/NodeKinds.h"
#include "chunks/NodeList.h"

namespace vst {
namespace {

// A node that carries a letter to tell nodes apart independently of their
// index, and that reports its destruction.
class TagNode : public ListNode {
public:
    // The counter is optional; when given, it must outlive the node, which writes to it on
    // destruction.
    TagNode(std::int32_t index, char tag, int* destroyed = nullptr)
        : ListNode(index), tag(tag), destroyed(destroyed) {}
    // Lists hold their nodes as ListNode, so this count is reached only through the virtual
    // destructor.
    ~TagNode() override {
        if (destroyed) ++*destroyed;
    }
    char tag;
    int* destroyed;
};

// Walks the list and checks the invariants that every operation must keep:
// count equals the nodes reachable from head and tail is the last of them.
::testing::AssertionResult consistent(const NodeList& list) {
    std::uint32_t reached = 0;
    const ListNode* last = nullptr;
    for (const ListNode* node = list.head; node; node = node->next) {
        last = node;
        // Ends the walk if the nodes form a cycle. With a count of 3, a fourth node is still
        // reached and reported below with its number; a fifth stops the walk here.
        if (++reached > list.count + 1) return ::testing::AssertionFailure() << "list runs past count";
    }
    if (reached != list.count)
        return ::testing::AssertionFailure() << "count " << list.count << ", reachable " << reached;
    // For an empty list last is still null, so tail has to be null as well.
    if (list.tail != last) return ::testing::AssertionFailure() << "tail is not the last node";
    if (last && last->next) return ::testing::AssertionFailure() << "tail has a successor";
    return ::testing::AssertionSuccess();
}

// The cast is unchecked, so the list may hold nothing but TagNodes.
std::string tags(const NodeList& list) {
    std::string out;
    for (const ListNode* node = list.head; node; node = node->next)
        out += static_cast<const TagNode*>(node)->tag;
    return out;
}

std::vector<std::int32_t> indices(const NodeList& list) {
    std::vector<std::int32_t> out;
    for (const ListNode* node = list.head; node; node = node->next) out.push_back(node->index);
    return out;
}

// The indices an IndexedList of n nodes must have from head to tail; none for n = 0.
std::vector<std::int32_t> oneToN(std::size_t n) {
    std::vector<std::int32_t> out;
    for (std::size_t i = 1; i <= n; ++i) out.push_back(static_cast<std::int32_t>(i));
    return out;
}

// --- NodeList ----------------------------------------------------------------

TEST(NodeList, InsertAddsAtTheFrontAndIgnoresNone) {
    NodeList list;
    list.insert(nullptr);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.head, nullptr);

    // The list owns the node from insert on; the pointer is kept only to compare with and is valid
    // while the node stays in the list.
    auto* first = new TagNode(1, 'a');
    list.insert(first);
    EXPECT_EQ(list.head, first);
    EXPECT_EQ(list.tail, first);

    list.insert(new TagNode(2, 'b'));
    list.insert(nullptr);
    EXPECT_EQ(tags(list), "ba");
    // Inserting in front of existing nodes must leave tail alone.
    EXPECT_EQ(list.tail, first);
    EXPECT_TRUE(consistent(list));
}

TEST(NodeList, AppendTakesTheWholeChainBehindTheNode) {
    NodeList list;
    list.append(new TagNode(1, 'a'));

    auto* b = new TagNode(2, 'b');
    auto* c = new TagNode(3, 'c');
    auto* d = new TagNode(4, 'd');
    // The chain is linked by hand before the call, so append has to walk to its end: it adds 3 to
    // the count, not 1, and makes d the tail, not b.
    b->next = c;
    c->next = d;
    list.append(b);

    EXPECT_EQ(tags(list), "abcd");
    EXPECT_EQ(list.count, 4u);
    EXPECT_EQ(list.tail, d);
    EXPECT_TRUE(consistent(list));
}

TEST(NodeList, AppendOfAChainToAnEmptyList) {
    NodeList list;
    // With no tail to link to, the chain's first node must become head and its last one tail.
    auto* a = new TagNode(1, 'a');
    a->next = new TagNode(2, 'b');
    list.append(a);
    EXPECT_EQ(list.head, a);
    EXPECT_EQ(list.count, 2u);
    EXPECT_TRUE(consistent(list));
}

TEST(NodeList, FindAnswersTheFirstMatchFromHead) {
    NodeList list;
    EXPECT_EQ(list.find(1), nullptr);
    list.append(new TagNode(5, 'a'));
    list.append(new TagNode(7, 'b'));
    list.append(new TagNode(5, 'c'));
    ASSERT_NE(list.find(5), nullptr);
    // Index 5 occurs twice; the node nearer the head wins.
    EXPECT_EQ(static_cast<TagNode*>(list.find(5))->tag, 'a');
    EXPECT_EQ(static_cast<TagNode*>(list.find(7))->tag, 'b');
    EXPECT_EQ(list.find(6), nullptr);
}

// With the keys {5, 5, 3, 5} the nodes are tagged a, b, c and d; removing 5 leaves "c".
struct RemoveCase {
    const char* name;
    std::vector<std::int32_t> keys;  // node i carries tag 'a' + i
    std::int32_t key;
    const char* remaining;
};

class NodeListRemove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(NodeListRemove, DeletesEveryNodeWithTheKey) {
    const RemoveCase& c = GetParam();
    int destroyed = 0;
    NodeList list;
    for (std::size_t i = 0; i < c.keys.size(); ++i)
        list.append(new TagNode(c.keys[i], static_cast<char>('a' + i), &destroyed));

    list.remove(c.key);

    EXPECT_EQ(tags(list), c.remaining);
    // Each tag left stands for one living node, so the difference is the number that must have
    // been deleted: in the first case 4 - 1 = 3.
    EXPECT_EQ(destroyed, static_cast<int>(c.keys.size() - std::string(c.remaining).size()));
    EXPECT_TRUE(consistent(list));
    // The list stays usable at both ends.
    list.append(new TagNode(99, 'z'));
    // Goes to the front although its index is 98, since a plain NodeList does not order nodes by
    // index.
    list.insert(new TagNode(98, 'y'));
    EXPECT_EQ(tags(list), std::string("y") + c.remaining + "z");
    EXPECT_TRUE(consistent(list));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeListRemove,
    ::testing::Values(RemoveCase{"AllButOne", {5, 5, 3, 5}, 5, "c"},
                      RemoveCase{"Head", {1, 2, 3}, 1, "bc"},
                      RemoveCase{"Tail", {1, 2, 3}, 3, "ab"},
                      RemoveCase{"Middle", {1, 2, 3}, 2, "ac"},
                      RemoveCase{"OnlyNode", {4}, 4, ""},
                      RemoveCase{"Every", {4, 4, 4}, 4, ""},
                      RemoveCase{"Missing", {1, 2, 3}, 9, "abc"},
                      RemoveCase{"Empty", {}, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NodeList, RemoveAllButOneLeavesItHeadAndTail) {
    NodeList list;
    for (std::int32_t key : {5, 5, 3, 5}) list.append(new TagNode(key, 'x'));
    list.remove(5);
    ASSERT_EQ(list.count, 1u);
    EXPECT_EQ(list.head, list.tail);
    EXPECT_EQ(list.head->index, 3);
}

TEST(NodeList, ClearAndDestructionDeleteEveryNode) {
    int destroyed = 0;
    {
        NodeList list;
        // Clearing a list that never held a node must be harmless.
        list.clear();
        EXPECT_EQ(list.head, nullptr);
        EXPECT_TRUE(consistent(list));
        for (int i = 0; i < 3; ++i) list.append(new TagNode(i, 'x', &destroyed));
        list.clear();
        EXPECT_EQ(destroyed, 3);
        EXPECT_TRUE(consistent(list));
        // Index 0 was in the list before clear, so a stale head would be found out here.
        EXPECT_EQ(list.find(0), nullptr);
        // These two are left for the list's destructor, which brings the count from 3 to 5.
        for (int i = 0; i < 2; ++i) list.append(new TagNode(i, 'x', &destroyed));
    }
    EXPECT_EQ(destroyed, 5);
}

// --- IndexedList ---------------------------------------------------------------

enum class Op { Insert, Append, Remove };

struct IndexedCase {
    const char* name;
    int initial;  // nodes a, b, c, ... at positions 1..initial
    Op op;
    std::int32_t arg;  // index of the new node N, or the position removed
    const char* expected;
};

class IndexedListOps : public ::testing::TestWithParam<IndexedCase> {};

TEST_P(IndexedListOps, KeepsPositionsOneToCount) {
    const IndexedCase& c = GetParam();
    IndexedList list;
    for (int i = 0; i < c.initial; ++i)
        list.append(new TagNode(i + 1, static_cast<char>('a' + i)));
    // Checks the starting positions first, so that a failure further down can be put down to the
    // operation under test.
    ASSERT_EQ(indices(list), oneToN(list.count));

    if (c.op == Op::Remove)
        list.remove(c.arg);
    else if (c.op == Op::Insert)
        list.insert(new TagNode(c.arg, 'N'));
    else
        list.append(new TagNode(c.arg, 'N'));

    EXPECT_EQ(tags(list), c.expected);
    // The index the new node came with is only a wish: one inserted with 10 into three nodes must
    // end up with 4.
    EXPECT_EQ(indices(list), oneToN(list.count));
    EXPECT_TRUE(consistent(list));
}

// Inserting at 2 into "abc" moves b and c to 3 and 4 and gives "aNbc". A position out of range is
// handled differently by each operation: insert and append still place the node, while remove does
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexedListOps,
    ::testing::Values(
        IndexedCase{"InsertFirst", 3, Op::Insert, 1, "Nabc"},
        IndexedCase{"InsertSecond", 3, Op::Insert, 2, "aNbc"},
        IndexedCase{"InsertBeforeLast", 3, Op::Insert, 3, "abNc"},
        IndexedCase{"InsertAtCountPlusOne", 3, Op::Insert, 4, "abcN"},
        IndexedCase{"InsertBeyondEnd", 3, Op::Insert, 10, "abcN"},
        IndexedCase{"InsertNegativeGoesLast", 3, Op::Insert, -1, "abcN"},
        IndexedCase{"InsertIntoEmpty", 0, Op::Insert, 7, "N"},
        // Position 0 has no meaning; it is taken as position 1.
        IndexedCase{"InsertZeroGoesFirst", 3, Op::Insert, 0, "Nabc"},
        IndexedCase{"AppendBelowCountInserts", 3, Op::Append, 2, "aNbc"},
        IndexedCase{"AppendFirst", 3, Op::Append, 1, "Nabc"},
        IndexedCase{"AppendAtCountPlusOne", 3, Op::Append, 4, "abcN"},
        IndexedCase{"AppendBeyondEnd", 3, Op::Append, 9, "abcN"},
        IndexedCase{"AppendNegativeGoesLast", 3, Op::Append, -5, "abcN"},
        IndexedCase{"AppendZeroGoesFirst", 3, Op::Append, 0, "Nabc"},
        IndexedCase{"AppendIntoEmpty", 0, Op::Append, 3, "N"},
        IndexedCase{"RemoveFirst", 3, Op::Remove, 1, "bc"},
        IndexedCase{"RemoveMiddle", 3, Op::Remove, 2, "ac"},
        IndexedCase{"RemoveLast", 3, Op::Remove, 3, "ab"},
        IndexedCase{"RemoveOnly", 1, Op::Remove, 1, ""},
        IndexedCase{"RemoveBeyondCount", 3, Op::Remove, 4, "abc"},
        IndexedCase{"RemoveZero", 3, Op::Remove, 0, "abc"},
        IndexedCase{"RemoveNegative", 3, Op::Remove, -1, "abc"},
        IndexedCase{"RemoveFromEmpty", 0, Op::Remove, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IndexedList, InsertFirstKeepsTailThenAppendFollowsIt) {
    IndexedList list;
    // An index far past the end puts each node last and is replaced by its position, so the three
    // are numbered 1, 2 and 3.
    for (char tag : {'a', 'b', 'c'}) list.append(new TagNode(0x7FFFFFFF, tag));
    ListNode* oldThird = list.tail;

    auto* first = new TagNode(1, 'N');
    list.insert(first);
    EXPECT_EQ(list.head, first);
    EXPECT_EQ(list.tail, oldThird);
    // The node itself stays where it is in memory; only its index goes from 3 to 4.
    EXPECT_EQ(oldThird->index, 4);
    EXPECT_EQ(list.count, 4u);

    auto* last = new TagNode(5, 'L');
    list.append(last);
    EXPECT_EQ(oldThird->next, last);
    EXPECT_EQ(list.tail, last);
    EXPECT_EQ(last->index, 5);
    EXPECT_EQ(tags(list), "NabcL");
}

TEST(IndexedList, RemoveRenumbersAndKeepsTheOldThirdAsTail) {
    IndexedList list;
    for (char tag : {'a', 'b', 'c'}) list.append(new TagNode(1000, tag));
    ListNode* oldThird = list.tail;
    // Takes out b; c moves up from position 3 to 2 and remains the tail.
    list.remove(2);
    EXPECT_EQ(list.tail, oldThird);
    EXPECT_EQ(oldThird->index, 2);
    EXPECT_EQ(indices(list), (std::vector<std::int32_t>{1, 2}));
}

TEST(IndexedList, ShiftIndicesMovesOnlyIndicesFromTheThreshold) {
    IndexedList list;
    // Appending with index 1 puts each node first, so they stand as d, c, b, a; the checks look
    // only at the indices.
    for (char tag : {'a', 'b', 'c', 'd'}) list.append(new TagNode(1, tag));
    // The threshold itself is included: 3 becomes 13 and 4 becomes 14. The call changes numbers
    // but no links, so keeping positions gapless is up to its callers, insert and remove.
    list.shiftIndices(3, 10);
    EXPECT_EQ(indices(list), (std::vector<std::int32_t>{1, 2, 13, 14}));
    // Signed comparison: a negative threshold moves every node.
    list.shiftIndices(-5, -1);
    EXPECT_EQ(indices(list), (std::vector<std::int32_t>{0, 1, 12, 13}));
}

// Renumbering and the lookup of the predecessor go through the virtual
// table, so a derived list that overrides them changes insert and remove.
class RecordingList : public IndexedList {
public:
    // Records the call and then passes it on, so the list keeps its numbering while it is being
    // watched.
    void shiftIndices(std::int32_t from, std::int32_t delta) override {
        shifts.emplace_back(from, delta);
        IndexedList::shiftIndices(from, delta);
    }
    ListNode* find(std::int32_t key) const override {
        finds.push_back(key);
        return IndexedList::find(key);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> shifts;
    // Mutable because find is const and still has to record its key.
    mutable std::vector<std::int32_t> finds;
};

TEST(IndexedList, InsertAndRemoveReachOverriddenOperations) {
    RecordingList list;
    for (char tag : {'a', 'b', 'c'}) list.append(new TagNode(9, tag));
    // Drops what filling the list recorded, so that the checks below see only the calls of the
    // insert.
    list.shifts.clear();
    list.finds.clear();

    list.insert(new TagNode(2, 'N'));
    // Inserting at 2 makes room by moving every index from 2 up by one, and looks up position 1 as
    // the node to link behind.
    EXPECT_EQ(list.shifts, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 1}}));
    EXPECT_EQ(list.finds, (std::vector<std::int32_t>{1}));

    list.remove(3);
    // After the insert the list is a, N, b, c, so position 3 is b. Its removal pulls c from 4 down
    // to 3; the insert's own shift is still in the record, hence back().
    EXPECT_EQ(list.shifts.back(), (std::pair<std::int32_t, std::int32_t>{3, -1}));
    EXPECT_EQ(tags(list), "aNc");
    EXPECT_EQ(indices(list), oneToN(3));
}

TEST(IndexedList, FillingItemByItemStaysNumbered) {
    IndexedList list;
    // i + 1 is always one past the current count, so each insert lands at the end.
    for (int i = 0; i < 1000; ++i) list.insert(new TagNode(i + 1, 'x'));
    EXPECT_EQ(indices(list), oneToN(1000));
    EXPECT_TRUE(consistent(list));
}

// --- Node kinds ------------------------------------------------------------------

TEST(ObjectRefNode, HoldsOneReferenceForItsWholeLife) {
    // Declared outside the block so that its counters can be read after the node is gone.
    test::CountedObject object;
    {
        ObjectRefNode node(3, &object, 42);
        EXPECT_EQ(node.index, 3);
        EXPECT_EQ(node.value, 42);
        EXPECT_EQ(node.object, &object);
        EXPECT_EQ(object.refs, 1);
    }
    // Exactly one AddRef and one Release: a balanced refs value alone would not show an extra
    // pair.
    EXPECT_EQ(object.addRefs, 1);
    EXPECT_EQ(object.releases, 1);
    EXPECT_EQ(object.refs, 0);

    ObjectRefNode empty(1, nullptr, 0);  // no object: nothing to count
    EXPECT_EQ(empty.object, nullptr);
}

TEST(ObjectRefNode, ListDeletionReleasesEveryObject) {
    // Both objects must outlive the list, whose nodes release them when it is destroyed.
    test::CountedObject a, b;
    {
        NodeList list;
        list.append(new ObjectRefNode(1, &a, 0));
        list.append(new ObjectRefNode(2, &b, 0));
        // Nodes count separately, so an object held by two nodes has two references, and removing
        // one node gives back just one.
        list.append(new ObjectRefNode(3, &a, 0));
        EXPECT_EQ(a.refs, 2);
        list.remove(3);
        EXPECT_EQ(a.refs, 1);
    }
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(b.refs, 0);
}

TEST(NamedNodes, CopyTheirName) {
    // An array and not a literal, because the text is changed after the nodes are built; a node
    // that had kept the pointer would then read "Xlpha".
    char text[] = "Alpha";
    NamedNode named(2, text);
    NamedSublistNode namedList(3, text);
    text[0] = 'X';
    EXPECT_EQ(named.name, "Alpha");
    EXPECT_EQ(namedList.name, "Alpha");
    EXPECT_EQ(named.index, 2);
    EXPECT_EQ(namedList.list.count, 0u);
}

TEST(SublistNodes, DestroyNestedListsRecursively) {
    int destroyed = 0;
    {
        SublistNode outer(1);
        // On the heap because the outer list will delete it; outer itself belongs to no list and
        // can live on the stack.
        auto* inner = new SublistNode(1);
        inner->list.append(new TagNode(1, 'a', &destroyed));
        inner->list.append(new TagNode(2, 'b', &destroyed));
        outer.list.append(inner);
        outer.list.append(new TagNode(3, 'c', &destroyed));
    }
    // Deleting inner takes a and b with it, and c goes directly with the outer list, which makes
    // three.
    EXPECT_EQ(destroyed, 3);
}

}  // namespace
}  // namespace vst
