/*
 * Tests the doubly linked list, whose nodes form a ring and which carries one current position.
 * Appending, walking, inserting and removing all move or use that position, so the outcome of a
 * call depends on the calls before it. Walking stops at either end although the nodes are linked
 * in a circle, and the position is then lost. Sorting, the callback walk and calls on a null list
 * are covered as well.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"

namespace {

class ShListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx = memContextCreate(0);
        // A fatal failure here keeps the test body from running with a null context or list.
        ASSERT_NE(ctx, nullptr);
        list = shListCreate(ctx, nullptr);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        // The list was created from the context, so it has to be freed first.
        shListFree(list);
        memContextDestroy(ctx);
    }

    std::u16string contents()
    {
        std::u16string s;
        // The walk moves the current position, so it is saved and put back; otherwise a check of
        // the contents would change what the next call acts on.
        ShListNode* saved = shListGetPosition(list);
        for (void* d = shListFirst(list); d != nullptr; d = shListNext(list))
            s += static_cast<const char16_t*>(d);
        shListSetPosition(list, saved);
        return s;
    }

    void* text(const char16_t* t) { return const_cast<char16_t*>(t); }

    MemContext* ctx = nullptr;
    ShList* list = nullptr;
};

}  // namespace

TEST_F(ShListTest, NodesFormARingAndAppendMakesTheTailCurrent)
{
    ASSERT_EQ(shListAppend(list, text(u"a")), 1);
    // A single node is its own neighbour in both directions.
    EXPECT_EQ(list->head->next, list->head);
    EXPECT_EQ(list->head->previous, list->head);
    shListAppend(list, text(u"b"));
    shListAppend(list, text(u"c"));
    EXPECT_EQ(list->head->previous, list->tail);
    EXPECT_EQ(list->tail->next, list->head);
    EXPECT_EQ(shListCurrent(list), text(u"c"));
    EXPECT_EQ(shListCount(list), 3u);
    EXPECT_EQ(contents(), u"abc");
}

TEST_F(ShListTest, WalkDoesNotWrapAndInsertNeedsAPosition)
{
    for (const char16_t* t : {u"a", u"b"})
        shListAppend(list, text(t));
    EXPECT_EQ(shListLast(list), text(u"b"));
    // Stepping past the tail gives null instead of the head, and clears the position.
    EXPECT_EQ(shListNext(list), nullptr);
    EXPECT_EQ(shListGetPosition(list), nullptr);
    // A list with entries but no position has no place to insert, so the call returns 0 and adds
    // nothing.
    EXPECT_EQ(shListInsertAfter(list, text(u"x")), 0);
    EXPECT_EQ(shListFirst(list), text(u"a"));
    EXPECT_EQ(shListPrev(list), nullptr);
    EXPECT_EQ(shListInsertBefore(list, text(u"x")), 0);
    EXPECT_EQ(shListCount(list), 2u);

    shListFirst(list);
    ASSERT_EQ(shListInsertBefore(list, text(u"0")), 1);
    EXPECT_EQ(list->head->data, text(u"0"));
    shListLast(list);
    ASSERT_EQ(shListInsertAfter(list, text(u"z")), 1);
    EXPECT_EQ(list->tail->data, text(u"z"));
    // The position ends up on "a", the second node, so "m" lands between "a" and "b".
    shListFirst(list);
    shListNext(list);
    ASSERT_EQ(shListInsertAfter(list, text(u"m")), 1);
    EXPECT_EQ(contents(), u"0ambz");
}

TEST_F(ShListTest, RemovingCurrentMovesToTheNextNode)
{
    for (const char16_t* t : {u"a", u"b", u"c"})
        shListAppend(list, text(t));
    shListLast(list);
    // The tail has no next node, so the position becomes null and a second removal finds nothing
    // to remove.
    EXPECT_EQ(shListRemoveCurrent(list), text(u"c"));
    EXPECT_EQ(shListGetPosition(list), nullptr);
    EXPECT_EQ(shListRemoveCurrent(list), nullptr);
    shListFirst(list);
    EXPECT_EQ(shListRemoveCurrent(list), text(u"a"));
    EXPECT_EQ(shListCurrent(list), text(u"b"));
    EXPECT_EQ(list->head->data, text(u"b"));
    // Removing the only node must clear both ends, or they would point to a node that is gone.
    EXPECT_EQ(shListRemoveCurrent(list), text(u"b"));
    EXPECT_EQ(list->head, nullptr);
    EXPECT_EQ(list->tail, nullptr);
    EXPECT_EQ(shListCount(list), 0u);
    // An empty list takes an insert without position.
    EXPECT_EQ(shListInsertAfter(list, text(u"n")), 1);
    EXPECT_EQ(contents(), u"n");
}

TEST_F(ShListTest, SortWithDefaultOrderRefillsTheList)
{
    for (const char16_t* t : {u"b", u"a", u"c"})
        shListAppend(list, text(t));
    shListFirst(list);
    EXPECT_EQ(shListSort(list, nullptr, SH_LIST_SORT_REFILL), 0);
    EXPECT_EQ(contents(), u"abc");
    // After the refill the last element is current, just as after appending the sorted elements
    // one by one.
    EXPECT_EQ(shListCurrent(list), text(u"c"));
    EXPECT_EQ(shListCount(list), 3u);
}

TEST_F(ShListTest, SortWithContextAnswersTheArrayOrEmptiesTheList)
{
    for (const char16_t* t : {u"B", u"a", u"b"})
        shListAppend(list, text(t));
    // Without flags the caller receives the sorted array and has to free it with the list's
    // context; the list keeps its own order.
    void** sorted = shListSortWithContext(list, nullptr, nullptr, 0);
    ASSERT_NE(sorted, nullptr);
    // The system order puts case second: a, b, B.
    EXPECT_EQ(std::u16string(static_cast<char16_t*>(sorted[0])) +
            static_cast<char16_t*>(sorted[1]) + static_cast<char16_t*>(sorted[2]),
        u"abB");
    EXPECT_EQ(contents(), u"Bab");
    memFree(ctx, sorted);

    // With the array freed there is nothing to return, so null here does not mean failure. An
    // empty list answers null too.
    EXPECT_EQ(
        shListSortWithContext(list, nullptr, nullptr, SH_LIST_SORT_FREE_ARRAY | SH_LIST_SORT_EMPTY),
        nullptr);
    EXPECT_EQ(shListCount(list), 0u);
    EXPECT_EQ(shListSortWithContext(list, nullptr, nullptr, 0), nullptr);
}

TEST_F(ShListTest, ForEachStopsAtTheFirstZero)
{
    // An empty list answers 1 without calling the function, whose 7 would otherwise have to show
    // up somewhere.
    EXPECT_EQ(shListForEach(list, nullptr, [](void*, void*) { return 7; }), 1);
    for (const char16_t* t : {u"a", u"b", u"c"})
        shListAppend(list, text(t));
    std::vector<void*> seen;
    // The callback captures nothing, so its state travels through the argument pointer. It returns
    // 0 at "b", which ends the walk with two elements seen and makes the overall result 0.
    const int result = shListForEach(list, &seen, [](void* data, void* arg) {
        static_cast<std::vector<void*>*>(arg)->push_back(data);
        return *static_cast<char16_t*>(data) == u'b' ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(ShList, NullListAndFreeAll)
{
    EXPECT_EQ(shListAppend(nullptr, nullptr), 0);
    EXPECT_EQ(shListFirst(nullptr), nullptr);
    EXPECT_EQ(shListCount(nullptr), 0u);
    EXPECT_EQ(shListRemoveCurrent(nullptr), nullptr);
    shListFree(nullptr);

    MemContext* ctx = memContextCreate(0);
    ShList* list = shListCreate(ctx, nullptr);
    // The entries are blocks from the list's own context, not literals as in the other tests,
    // because shListFreeAll gives up the data together with the list.
    for (int i = 0; i < 3; ++i)
        shListAppend(list, memAlloc(ctx, 32, nullptr));
    EXPECT_EQ(shListFreeAll(list), 0);
    memContextDestroy(ctx);
}
