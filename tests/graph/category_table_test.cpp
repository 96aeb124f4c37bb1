// The category table: sorted and unsorted adding, removing and sorting,
// with every series' points kept aligned with their categories.

#include <string>
#include <vector>

#include "graph/category_table.h"
#include "graph/data_points.h"
#include "graph/series.h"
#include "tests/graph/graph_fixture.h"

namespace {

// Checks that the category table and the points of its series stay in step: point i of a series
// belongs to category i. The helpers flatten both sides, the category texts into one string and a
// series' points into a vector, so that a test can compare whole states after an addition, a
// removal or a sort. The sort order is either assigned straight to the table's field, which the
// tests do before filling it, or changed through bgrCatSetSort, which also rearranges what is
// already there.
class Categories : public OneGraph {
protected:
    BGRCategoryTable* table() { return graph_->categories; }
    std::u16string names()
    {
        std::u16string all;
        // Categories are numbered from 1. With one-letter texts, the position of a letter in the
        // result plus 1 is its category number.
        for (int32_t i = 1; i <= bgrCatCount(table()); ++i) {
            BGRValue* v = nullptr;
            bgrCatGet(table(), i, &v);
            all += static_cast<BGRTextValue*>(v)->text.text;
        }
        return all;
    }
    // Each point's number, 0 for a missing one.
    std::vector<double> points(BGRSeries* s)
    {
        std::vector<double> out;
        // The series' own count is the limit, not the table's: a series can hold fewer points than
        // there are categories.
        for (int32_t i = 1; i <= s->points.count; ++i)
            out.push_back(bgrSeriesPointNumber(s, i));
        return out;
    }
};

TEST_F(Categories, SortedTablesPlaceAndReuseCategories)
{
    struct Case {
        int32_t order;
        std::u16string expected;
    };
    for (const Case& c :
        {Case{kBgrAscending, u"PQR"}, Case{2, u"RQP"}, Case{kBgrUnsorted, u"QPR"}}) {
        // The order is assigned while the table is empty, so no earlier category stands in the
        // wrong place.
        bgrCatClear(table());
        table()->sort = c.order;
        for (const char16_t* t : {u"Q", u"P", u"R"})
            EXPECT_GT(bgrCatAddText(table(), t, 0, true), 0);
        EXPECT_EQ(names(), c.expected);
        // Adding Q again with unique set returns the number it already has: 2 in PQR and RQP, 1 in
        // QPR.
        EXPECT_EQ(
            bgrCatAddText(table(), u"Q", 0, true), static_cast<int32_t>(c.expected.find(u'Q')) + 1);
        EXPECT_EQ(bgrCatCount(table()), 3);
    }
    // Unsorted without unique appends a duplicate.
    EXPECT_EQ(bgrCatAddText(table(), u"Q", 0, false), 4);
    // A position of -1 is refused, and nothing is added.
    EXPECT_EQ(bgrCatAddText(table(), u"Q", -1, false), -1);
    EXPECT_EQ(bgrCatFindText(table(), u"R"), 3);
    EXPECT_EQ(bgrCatFindText(table(), u"Z"), -1);
}

TEST_F(Categories, InsertionsAndRemovalsMoveEverySeriesPoints)
{
    BGRSeries* a = bgrSeriesAt(graph_, bgrAddSeriesByName(graph_, u"a", 0));
    BGRSeries* b = bgrSeriesAt(graph_, bgrAddSeriesByName(graph_, u"b", 0));
    table()->sort = kBgrAscending;
    bgrSeriesSetPoint(a, 0, u"B", 2);
    bgrSeriesSetPoint(a, 0, u"D", 4);
    bgrSeriesSetPoint(b, 0, u"B", 20);
    bgrSeriesSetPoint(b, 0, u"D", 40);
    // A category sorting in between puts an empty point into every series.
    EXPECT_EQ(bgrSeriesSetPoint(a, 0, u"C", 3), 2);
    EXPECT_EQ(names(), u"BCD");
    EXPECT_EQ(points(a), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(points(b), (std::vector<double>{20, 0, 40}));
    // The 0 that points() gave for b is a null point and not a stored zero.
    EXPECT_EQ(bgrSeriesPoint(b, 2)->null, 1);
    // One sorting after all others appends without inserting points.
    EXPECT_EQ(bgrSeriesSetPoint(a, 0, u"E", 5), 4);
    // The table now has four categories, but b still ends at point 3.
    EXPECT_EQ(b->points.count, 3);
    // Removing category 2 removes point 2 everywhere.
    BGRTextValue c(graph_->place(), nullptr, u"C");
    // The value to remove is a separate object with the same text, so the match goes by content. A
    // second try finds nothing and returns -1.
    EXPECT_EQ(bgrCatRemove(table(), &c), 0);
    EXPECT_EQ(bgrCatRemove(table(), &c), -1);
    EXPECT_EQ(names(), u"BDE");
    EXPECT_EQ(points(a), (std::vector<double>{2, 4, 5}));
    EXPECT_EQ(points(b), (std::vector<double>{20, 40}));
}

TEST_F(Categories, SortingKeepsEachPointWithItsCategory)
{
    BGRSeries* a = bgrSeriesAt(graph_, bgrAddSeriesByName(graph_, u"a", 0));
    const std::pair<const char16_t*, double> data[] = {{u"M", 1}, {u"Z", 2}, {u"A", 3}, {u"K", 4}};
    for (auto [t, n] : data)
        bgrSeriesSetPoint(a, 0, t, n);
    // No order has been set in this test yet, and sorting is refused.
    EXPECT_EQ(bgrCatSort(table()), -1);
    bgrCatSetSort(table(), kBgrAscending);
    EXPECT_EQ(names(), u"AKMZ");
    // M, Z, A, K came in with 1 to 4, so A brings its 3 to the front and K its 4 behind it.
    EXPECT_EQ(points(a), (std::vector<double>{3, 4, 1, 2}));
    bgrCatSetSort(table(), 2);
    EXPECT_EQ(names(), u"ZMKA");
    EXPECT_EQ(points(a), (std::vector<double>{2, 1, 4, 3}));
}

TEST_F(Categories, PutReplacesOrAppends)
{
    bgrCatAddText(table(), u"x", 0, true);
    // A number past the end appends without leaving a gap: 7 on a table of one gives category 2. A
    // number in use replaces the text there, and 0 stores nothing.
    EXPECT_EQ(bgrCatPutText(table(), 7, u"y"), 2);
    EXPECT_EQ(bgrCatPutText(table(), 1, u"w"), 1);
    EXPECT_EQ(bgrCatPutText(table(), 0, u"v"), 0);
    EXPECT_EQ(names(), u"wy");
    BGRValue* v = nullptr;
    EXPECT_EQ(bgrCatGet(table(), 3, &v), -1);
    EXPECT_EQ(v, nullptr);
    // No value is no category.
    EXPECT_EQ(bgrCatPut(table(), 1, nullptr), -1);
    EXPECT_EQ(bgrCatAdd(table(), nullptr, 0, true), -1);
    // The null value is tried again with a sort order, where finding a place calls for comparing
    // values.
    table()->sort = kBgrAscending;
    EXPECT_EQ(bgrCatAdd(table(), nullptr, 0, true), -1);
    EXPECT_EQ(names(), u"wy");
}

}  // namespace
