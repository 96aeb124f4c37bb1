// Sample data for empty graphs: the named and numbered samples by graph
// kind and axis data types, and their refill.

#include <string>
#include <vector>

#include "graph/axis.h"
#include "graph/category_table.h"
#include "graph/data_points.h"
#include "graph/graph_types.h"
#include "graph/sample_data.h"
#include "graph/series.h"
#include "tests/graph/graph_fixture.h"

namespace {

// Fills a graph with sample data in its different forms and reads back series names, point values
// and categories. The values depend on the graph type and on the category axis data type, so the
// tests change those and look at what the refill left. The helpers read through the same 1-based
// series and point lookups that the graph offers.
class SampleData : public OneGraph {
protected:
    std::vector<double> values(int32_t s, bool x = false)
    {
        std::vector<double> out;
        BGRSeries* series = bgrSeriesAt(graph_, s);
        for (int32_t i = 1; i <= series->points.count; ++i) {
            // Stays -1 when the point's value writes no number, so such a point shows in the
            // comparison.
            double n = -1;
            const BGRDataPoint* p = bgrSeriesPoint(series, i);
            (x ? p->x : p->y)->number(&n);
            out.push_back(n);
        }
        return out;
    }
    std::u16string names()
    {
        std::u16string all;
        for (int32_t s = 1; s <= bgrSeriesCount(graph_); ++s)
            all += std::u16string(bgrSeriesAt(graph_, s)->name.text) + u";";
        return all;
    }
};

TEST_F(SampleData, APieShowsOneNamedSeries)
{
    ASSERT_EQ(bgrApplyGraphType(graph_, 12, 1), 0);
    EXPECT_EQ(graph_->sample, kBgrNamedSample);
    EXPECT_EQ(names(), u"Unix;");
    EXPECT_EQ(values(1), (std::vector<double>{250, 150, 200, 130, 100}));
    EXPECT_EQ(bgrCatCount(graph_->categories), 5);
    // Finding a category answers its 1-based position, here the last of the five.
    EXPECT_EQ(bgrCatFindText(graph_->categories, u"E"), 5);
}

TEST_F(SampleData, NumberedSamplesHaveOneOrThreeSeries)
{
    graph_->seriesSort = 0;
    ASSERT_EQ(bgrSetNumberedSampleData(graph_, 1), 0);
    EXPECT_EQ(names(), u"Series 1;Series 2;Series 3;");
    EXPECT_EQ(values(3), (std::vector<double>{689, 721, 823, 893, 949}));
    // The argument 1 gives three series and 0 gives one; the second fill replaces the first rather
    // than adding to it.
    ASSERT_EQ(bgrSetNumberedSampleData(graph_, 0), 0);
    EXPECT_EQ(names(), u"Series 1;");
    EXPECT_EQ(graph_->sample, kBgrOneSeriesSample);
}

TEST_F(SampleData, ScatterSeriesUseTheirOwnXRows)
{
    graph_->seriesSort = 0;
    ASSERT_EQ(bgrApplyGraphType(graph_, 13, 0), 0);
    ASSERT_EQ(bgrSetNumberedSampleData(graph_, 1), 0);
    EXPECT_EQ(values(2, true), (std::vector<double>{10, 45, 30, 62, 17}));
    EXPECT_EQ(values(2), (std::vector<double>{500, 450, 300, 200, 175}));
    // A scatter graph has numbers on both axes, so its points carry their own x values and no
    // categories are made.
    EXPECT_EQ(bgrCatCount(graph_->categories), 0);
}

TEST_F(SampleData, DateCategoriesAreTheFirstDaysOfTheMonths)
{
    ASSERT_EQ(bgrSetNamedSampleData(graph_), 0);
    // Changing the type of the axis refills the sample: the five categories become dates while the
    // values stay the same.
    ASSERT_EQ(bgrAxisSetDataType(bgrGetAxis(graph_, kBgrCategoryAxis), kBgrTypeDate), 0);
    ASSERT_EQ(bgrCatCount(graph_->categories), 5);
    for (int32_t i = 1; i <= 5; ++i) {
        BGRValue* v = nullptr;
        bgrCatGet(graph_->categories, i, &v);
        ASSERT_EQ(v->kind(), kBgrValueDateTime);
        const ShDateTime& d = static_cast<BGRDateTimeValue*>(v)->value;
        EXPECT_EQ(d.year, 95);
        // Months count from 0 and days from 1, so the first category has month 0 and the fifth
        // month 4.
        EXPECT_EQ(d.month, i - 1);
        EXPECT_EQ(d.day, 1);
        EXPECT_EQ(d.hour, DT_NO_TIME);
    }
    EXPECT_EQ(values(1), (std::vector<double>{250, 150, 200, 130, 100}));
}

TEST_F(SampleData, SamplesReplaceRealSeriesAndRefreshWithTheType)
{
    // The new series' number goes straight into the lookup, and the point brings the category "x"
    // with it.
    bgrSeriesSetPoint(bgrSeriesAt(graph_, bgrAddSeriesByName(graph_, u"Real", 0)), 0, u"x", 1);
    // Real data is not sample data: the refresh answers 1 and leaves the series alone.
    EXPECT_EQ(bgrRefreshSampleData(graph_), 1);
    EXPECT_EQ(names(), u"Real;");
    ASSERT_EQ(bgrSetNamedSampleData(graph_), 0);
    EXPECT_EQ(bgrSeriesCount(graph_), 3);
    // The real categories go together with the real series.
    EXPECT_EQ(bgrCatFindText(graph_->categories, u"x"), -1);
    // A change to a pie refills the sample with one series.
    ASSERT_EQ(bgrApplyGraphType(graph_, 12, 0), 0);
    EXPECT_EQ(names(), u"Unix;");
}

}  // namespace
