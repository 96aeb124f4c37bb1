// The graph engine's object kit: 1-based pointer arrays, exact-size wide
// strings and self-unlinking, reference-counted list nodes.

#include <string>
#include <vector>

#include "graph/graph_string.h"
#include "graph/list_node.h"
#include "graph/ptr_array.h"
#include "tests/graph/graph_fixture.h"

namespace {

using ObjectKit = GraphFixture;

// Checks the containers the graph engine is built on, through their C-style functions and their
// public fields. Small integers cast to pointers stand in for array items, so a slot can be
// compared by number and an unfilled slot reads as 0. The string tests look at both the text and
// the block that holds it, since overlapping and absent texts are where the functions differ. The
// list test follows the head pointer, which the nodes themselves must keep right as they link and
// unlink.
void* item(int n) { return reinterpret_cast<void*>(static_cast<intptr_t>(n)); }
int itemAt(const BGRPtrArray* a, int32_t i)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(bgrPtrArrayGet(a, i)));
}
// Reads slots 1 to count, so gaps left by a set or swap past the end show up as 0.
std::vector<int> slots(const BGRPtrArray* a)
{
    std::vector<int> out;
    for (int32_t i = 1; i <= a->count; ++i)
        out.push_back(itemAt(a, i));
    return out;
}

TEST_F(ObjectKit, PointerArrayGrowsBySteps)
{
    struct Case {
        const char* what;
        std::vector<int> start;  // appended first
        char op;                 // 'i' insert, 's' set, 'r' remove, 'w' swap
        // For insert and set, a is the slot and b the item; for swap both are slots; remove uses
        // only a.
        int32_t a, b;
        int32_t result;
        std::vector<int> slots;
        int32_t capacity;
    };
    // Capacity moves in whole steps of 25: one item gives 25, and setting slot 30 needs two steps,
    // 50. Removing an item does not give capacity back.
    const Case cases[] = {
        {"insert 0 appends", {}, 'i', 0, 7, 1, {7}, 25},
        {"set 30 of an empty array", {}, 's', 30, 7, 30,
            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                7},
            50},
        {"insert in the middle", {1, 2, 3}, 'i', 2, 9, 2, {1, 9, 2, 3}, 25},
        {"insert past the end sets", {1}, 'i', 3, 9, 3, {1, 0, 9}, 25},
        {"set below 1", {1}, 's', 0, 9, 0, {1}, 25},
        {"remove the only slot", {5}, 'r', 1, 0, 0, {}, 25},
        {"remove past count", {5}, 'r', 2, 0, -1, {5}, 25},
        {"remove below 1", {5}, 'r', 0, 0, -1, {5}, 25},
        {"swap raises count", {1, 2}, 'w', 1, 5, 0, {0, 2, 0, 0, 1}, 25},
        {"swap below 1", {1, 2}, 'w', 0, 2, -1, {1, 2}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* a = make<BGRPtrArray>(kBgrSeriesStep);
        // Slot 0 asks insert to append, so the start values keep their order.
        for (int v : c.start)
            bgrPtrArrayInsert(a, item(v), 0);
        int32_t result = 0;
        switch (c.op) {
        case 'i':
            result = bgrPtrArrayInsert(a, item(c.b), c.a);
            break;
        case 's':
            result = bgrPtrArraySet(a, c.a, item(c.b));
            break;
        case 'r':
            result = bgrPtrArrayRemove(a, c.a);
            break;
        default:
            result = bgrPtrArraySwap(a, c.a, c.b);
            break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(slots(a), c.slots);
        EXPECT_EQ(a->capacity, c.capacity);
        // Slots outside 1 to count answer null.
        EXPECT_EQ(bgrPtrArrayGet(a, 0), nullptr);
        EXPECT_EQ(bgrPtrArrayGet(a, a->count + 1), nullptr);
        delete a;
    }
}

TEST_F(ObjectKit, PointerArrayCopyIsShallowAndSortOrdersSlots)
{
    auto* a = make<BGRPtrArray>(kBgrPairStep);
    for (int v : {3, 1, 2})
        bgrPtrArrayInsert(a, item(v), 0);
    // Three items are rounded up to whole steps, which gives 4 here rather than 3.
    EXPECT_EQ(a->capacity, 4);
    auto* copy = make<BGRPtrArray>(*a);
    EXPECT_EQ(copy->step, kBgrPairStep);
    EXPECT_EQ(slots(copy), (std::vector<int>{3, 1, 2}));
    // The comparison gets the slot pointers themselves and answers a signed difference, as qsort
    // comparisons do. The copy has slots of its own, so sorting one array must not reorder the
    // other.
    bgrPtrArraySort(a, [](void* x, void* y) {
        return static_cast<int>(reinterpret_cast<intptr_t>(x) - reinterpret_cast<intptr_t>(y));
    });
    EXPECT_EQ(slots(a), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(slots(copy), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(bgrPtrArrayClear(a), 0);
    EXPECT_EQ(a->count, 0);
    // Clearing gives up the slot block as well as the count, unlike removing items one by one.
    EXPECT_EQ(a->capacity, 0);
    delete copy;
    delete a;
}

// Shows an absent text as a marker, so that it cannot pass for an empty one.
std::u16string textOf(const BGRString* s) { return s->text ? std::u16string(s->text) : u"<none>"; }

TEST_F(ObjectKit, StringsKeepExactTextAndCompareAbsentFirst)
{
    auto* s = make<BGRString>();
    EXPECT_EQ(s->text, nullptr);
    // The getter answers an empty text for a string that has none, while the field itself stays
    // null. Callers can read the result without a null check.
    const WCHAR* empty = bgrStrGetText(s);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);

    auto* x = make<BGRString>(u"x");
    auto* none = make<BGRString>();
    const WCHAR* before = x->text;
    bgrStrAppend(x, none);
    EXPECT_EQ(x->text, before);  // an empty append leaves the block untouched
    auto* abc = make<BGRString>(u"abc");
    bgrStrAppend(x, abc);
    EXPECT_EQ(textOf(x), u"xabc");
    EXPECT_EQ(x->length, 4);
    // Assigning a string to itself must not free the text before it is read.
    bgrStrAssign(x, x);
    EXPECT_EQ(textOf(x), u"xabc");
    bgrStrSetText(x, x->text);  // its own text: nothing happens
    EXPECT_EQ(textOf(x), u"xabc");
    // A text inside the string's own is copied before the old one goes.
    bgrStrSetText(x, x->text + 1);
    EXPECT_EQ(textOf(x), u"abc");
    // The same overlap through the assigning function: the third unit of "abc" leaves "c", and the
    // length has to follow.
    bgrStrAssignText(x, x->text + 2);
    EXPECT_EQ(textOf(x), u"c");
    EXPECT_EQ(x->length, 1);
    bgrStrSetText(x, nullptr);
    EXPECT_EQ(textOf(x), u"<none>");

    // Concatenation answers a new string and leaves both operands alone, even when they are the
    // same one. The test deletes the result with the others at the end.
    BGRString* joined = bgrStrConcat(abc, abc);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(textOf(joined), u"abcabc");

    struct Case {
        const BGRString* a;
        const BGRString* b;
        int equal, less, greater;
    };
    auto* none2 = make<BGRString>();
    auto* abd = make<BGRString>(u"abd");
    // An absent text sorts before a present one, and two absent texts are equal. A text that is
    // the beginning of another is the lesser, as "abc" is to "abcabc".
    const Case cases[] = {
        {none, abc, 0, 1, 0},
        {abc, none, 0, 0, 1},
        {none, none2, 1, 0, 0},
        {abc, abd, 0, 1, 0},
        {abd, abc, 0, 0, 1},
        {abc, joined, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a->text ? "a" : "-") + (c.b->text ? "b" : "-"));
        EXPECT_EQ(bgrStrEqual(c.a, c.b), c.equal);
        EXPECT_EQ(bgrStrLess(c.a, c.b), c.less);
        EXPECT_EQ(bgrStrGreater(c.a, c.b), c.greater);
        // The forms that take plain text on one side must agree with the string forms, also when
        // that text is null.
        EXPECT_EQ(bgrStrLess(c.a, c.b->text), c.less);
        EXPECT_EQ(bgrStrGreater(c.a->text, c.b), c.greater);
    }
    for (BGRString* o : {s, x, none, abc, joined, none2, abd})
        delete o;
}

TEST_F(ObjectKit, StringsLoadResources)
{
    struct Case {
        UINT id;
        int loaded;
        std::u16string text;
        int appended;
        std::u16string then;
    };
    // Loading answers the length loaded and replaces the old text, so a missing resource answers 0
    // and leaves nothing of "old". Appending answers only the added length: "[General]" is 9
    // units, although "Tahoma[General]" has 15.
    const Case cases[] = {
        {5192, 6, u"Tahoma", 9, u"Tahoma[General]"},
        {64999, 0, u"", 9, u"[General]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto* s = make<BGRString>(u"old");
        EXPECT_EQ(bgrStrLoadResource(s, nullptr, c.id), c.loaded);
        EXPECT_EQ(std::u16string(bgrStrGetText(s)), c.text);
        EXPECT_EQ(bgrStrAppendResource(s, nullptr, 5191), c.appended);
        // Appending a missing resource answers 0 and must leave the text as it is, which the next
        // check proves.
        EXPECT_EQ(bgrStrAppendResource(s, nullptr, 64999), 0);
        EXPECT_EQ(std::u16string(bgrStrGetText(s)), c.then);
        delete s;
    }
}

TEST_F(ObjectKit, ListNodesUnlinkThemselvesWhenReleased)
{
    // Nodes get the address of this pointer, so they can change it when the first node comes or
    // goes.
    BGRListNode* head = nullptr;
    auto* first = make<BGRListNode>(&head, true);
    auto* second = make<BGRListNode>(&head, true);
    // With false the node goes to the front of the list, with true to its end.
    auto* front = make<BGRListNode>(&head, false);
    // Walks the next links from the current head. The head is captured by reference, so each call
    // sees the list as it is then.
    auto order = [&] {
        std::vector<BGRListNode*> out;
        for (BGRListNode* n = head; n; n = n->next)
            out.push_back(n);
        return out;
    };
    EXPECT_EQ(order(), (std::vector<BGRListNode*>{front, first, second}));
    // Made without a list, this node is in none until it is linked beside another. Linking it
    // before the first node must also move the head.
    auto* beside = make<BGRListNode>(nullptr, true);
    bgrNodeLinkBeside(beside, front, true);
    EXPECT_EQ(order(), (std::vector<BGRListNode*>{beside, front, first, second}));

    EXPECT_EQ(bgrNodeAddRef(first), 2);
    // One reference is left, so the node stays linked; only the release that reaches 0 takes it
    // out.
    EXPECT_EQ(bgrNodeRelease(first), 1);
    EXPECT_EQ(order(), (std::vector<BGRListNode*>{beside, front, first, second}));
    EXPECT_EQ(bgrNodeRelease(first), 0);
    EXPECT_EQ(order(), (std::vector<BGRListNode*>{beside, front, second}));
    // Releasing the first node must move the head on to the next one.
    EXPECT_EQ(bgrNodeRelease(beside), 0);
    EXPECT_EQ(order(), (std::vector<BGRListNode*>{front, second}));
    // The back link has to be mended too, past both nodes that have gone.
    EXPECT_EQ(second->previous, front);
    bgrDestroyList(&head);
    EXPECT_EQ(head, nullptr);
}

}  // namespace
