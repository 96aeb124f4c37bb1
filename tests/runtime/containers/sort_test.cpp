/*
 * Sorts and groups arrays of untyped pointers to small keyed records and checks the order that
 * comes out. Records with equal keys are told apart by a one-letter tag, so a final order reads as
 * a string such as "yzx". One comparator looks at the keys alone; the other wraps it and counts
 * its calls through the context pointer, which shows that the context reaches the comparator.
 */
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/containers/sort.h"

namespace {

struct Keyed {
    int key;
    char tag;
};

// The sign of the difference gives the order. Keys far apart would overflow the subtraction; those
// used here lie between 0 and 49.
int byKey(void* a, void* b) { return static_cast<Keyed*>(a)->key - static_cast<Keyed*>(b)->key; }

int byKeyWithContext(void* context, void* a, void* b)
{
    ++*static_cast<int*>(context);
    return byKey(a, b);
}

std::string tags(const std::vector<void*>& items)
{
    std::string s;
    for (void* p : items)
        s += static_cast<Keyed*>(p)->tag;
    return s;
}

}  // namespace

TEST(Sort, OrdersLikeStdSort)
{
    std::mt19937 random(7);
    for (uint32_t n : {0u, 1u, 2u, 3u, 10u, 257u, 1000u}) {
        std::vector<Keyed> values(n);
        for (auto& v : values)
            v = {static_cast<int>(random() % 50), 'x'};
        // Filled once values has its final size, since growing that vector would leave these
        // pointers dangling.
        std::vector<void*> items;
        for (auto& v : values)
            items.push_back(&v);
        shSortPtrs(items.data(), n, byKey);
        std::vector<int> got, expected;
        for (void* p : items)
            got.push_back(static_cast<Keyed*>(p)->key);
        for (auto& v : values)
            expected.push_back(v.key);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << n;
    }
}

TEST(Sort, EqualKeysMoveAsTheHeapSortMovesThem)
{
    Keyed x{1, 'x'}, y{1, 'y'}, z{1, 'z'}, low{0, 'l'};
    std::vector<void*> two{&x, &y};
    shSortPtrs(two.data(), 2, byKey);
    EXPECT_EQ(tags(two), "yx");
    std::vector<void*> three{&x, &y, &z};
    int calls = 0;
    shSortPtrsWithContext(&calls, three.data(), 3, byKeyWithContext);
    EXPECT_EQ(tags(three), "yzx");
    EXPECT_GT(calls, 0);
    std::vector<void*> mixed{&x, &low, &y};
    shSortPtrs(mixed.data(), 3, byKey);
    EXPECT_EQ(tags(mixed), "lyx");
}

TEST(Sort, GroupAdjacentBringsEqualItemsTogether)
{
    Keyed a1{1, 'a'}, a2{1, 'A'}, a3{1, '1'}, b1{2, 'b'}, b2{2, 'B'}, c{3, 'c'};
    int calls = 0;
    // Three items come back unchanged, although b stands between the equal a and A.
    std::vector<void*> short3{&a1, &b1, &a2};
    shGroupAdjacent(&calls, short3.data(), 3, byKeyWithContext);
    EXPECT_EQ(tags(short3), "abA");

    std::vector<void*> four{&a1, &b1, &c, &a2};
    shGroupAdjacent(&calls, four.data(), 4, byKeyWithContext);
    EXPECT_EQ(tags(four), "aAbc");

    // Groups follow the first appearance of their key and members keep their input order: keys 1 2
    // 1 2 3 1 become 1 1 1 2 2 3.
    std::vector<void*> six{&a1, &b1, &a2, &b2, &c, &a3};
    shGroupAdjacent(&calls, six.data(), 6, byKeyWithContext);
    EXPECT_EQ(tags(six), "aA1bBc");
}
