// The hidden report that evaluates a graph's text parts: its source, the
// values written into its row, the texts read back from the display
// fields, Modify of expressions and formats, and the graph type values.

#include <string>

#include "engine/api/handle_functions.h"
#include "graph/axis.h"
#include "graph/data_points.h"
#include "graph/graph_types.h"
#include "graph/hidden_report.h"
#include "platform/base/utf.h"
#include "platform/window/window.h"
#include "tests/graph/graph_fixture.h"

namespace {

// Tests the report window that computes a graph's texts. bgrBuildTextReport turns the part
// expressions into a report source, the bgrWrite functions put names, sums and shares into row 1,
// and the display fields are then read back as text. The order matters: values written for a
// graph, series or point stay in that row until the next write, so a test writes again after
// changing data and before reading. The helpers read one display field or one number column.
class HiddenReport : public OneGraph {
protected:
    void SetUp() override
    {
        OneGraph::SetUp();
        // Some tests below change a single expression and rely on the others already having their
        // defaults.
        ASSERT_EQ(bgrFillEmptyPartExpressions(graph_), 0);
    }
    std::string display(int32_t part)
    {
        BGRValue* value = nullptr;
        if (bgrReadDisplayValue(graph_, part, &value) != 0)
            return "<none>";
        WCHAR text[256] = {};
        value->format(text, 256);
        delete value;
        return utf16ToUtf8(std::u16string_view(text));
    }
    double number(int32_t column)
    {
        // The odd start value remains if the column cannot be read, so a failed read is not taken
        // for a real 0.
        double v = -999;
        rfGetItemNumber(graph_->textReport, 1, column, &v, 0, 0);
        return v;
    }
    BGRSeries* series(const char16_t* name)
    {
        return bgrSeriesAt(graph_, bgrAddSeriesByName(graph_, name, 0));
    }
};

TEST_F(HiddenReport, SourceQuotesTildesAndQuotesAndRefusesOverLongTexts)
{
    std::u16string quoted;
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"plain", u"plain"}, {u"a \"b\"", u"a ~\"b~\""}, {u"~t", u"~~t"}, {u"", u""}};
    for (auto [in, out] : cases) {
        EXPECT_EQ(bgrQuoteSourceText(in, &quoted), 0);
        EXPECT_EQ(quoted, out);
    }
    // A text exactly at the limit passes when nothing in it needs quoting.
    const std::u16string fits(kBgrMaxQuotedText, u'x');
    EXPECT_EQ(bgrQuoteSourceText(fits.c_str(), &quoted), 0);
    // The limit applies to the quoted length. Each quote becomes two characters, so half the limit
    // plus one quotes comes out too long.
    const std::u16string tooLong(kBgrMaxQuotedText / 2 + 1, u'"');
    EXPECT_EQ(bgrQuoteSourceText(tooLong.c_str(), &quoted), -1);
    // The output still held the text of the successful call above; a failure has to empty it.
    EXPECT_TRUE(quoted.empty());

    // A part whose text would pass the limit makes no source (nothing cut).
    bgrPartSetExpression(graph_->parts[kBgrPartTitle], tooLong.c_str());
    std::u16string source;
    EXPECT_EQ(bgrTextReportSource(graph_, 0, &source), -21);
    EXPECT_EQ(bgrBuildTextReport(graph_, 0), -21);
    // A refused source leaves no report window behind, and writing values without one answers -1.
    EXPECT_EQ(graph_->textReport, nullptr);
    EXPECT_EQ(bgrWriteGraphValues(graph_), -1);
}

TEST_F(HiddenReport, TildesInExpressionsReachTheReportUnchanged)
{
    // The expression's string literal holds an escaped tilde and quote.
    const char16_t* expression = u"\"50~~ ~\"off~\"\"";
    bgrPartSetExpression(graph_->parts[kBgrPartTitle], expression);
    ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
    EXPECT_EQ(display(kBgrPartTitle), "50~ \"off\"");
    // Going back to the plain title first ensures that the second check reads the result of
    // Modify, which takes a different route from building.
    bgrPartSetExpression(graph_->parts[kBgrPartTitle], u"title");
    ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
    EXPECT_EQ(bgrModifyPartExpression(graph_, kBgrPartTitle, expression), 0);
    EXPECT_EQ(display(kBgrPartTitle), "50~ \"off\"");
}

TEST_F(HiddenReport, SourceHoldsTheItemsOfTheKind)
{
    std::u16string source;
    ASSERT_EQ(bgrTextReportSource(graph_, 0, &source), 0);
    // The spaces in the first and third items keep them from matching inside longer names. The
    // last item shows the pie default with its inner quotes escaped for the source.
    for (const char16_t* item :
        {u" name=title dbname=\"title\"", u"name=categorynumber", u"name=displaypie ",
            u"expression=\"if(seriescount > 1, series,string(percentofseries,~\"0.00%~\"))\""})
        EXPECT_NE(source.find(item), std::u16string::npos) << utf16ToUtf8(item);
    // The part number decides the key column: the whole graph has categorynumber, while the series
    // values have seriesnumber in its place.
    ASSERT_EQ(bgrTextReportSource(graph_, kBgrPartSeriesValues, &source), 0);
    EXPECT_NE(source.find(u"name=seriesnumber"), std::u16string::npos);
    EXPECT_EQ(source.find(u"name=categorynumber"), std::u16string::npos);
}

TEST_F(HiddenReport, TitleAndLabelsAreEvaluatedByTheReport)
{
    bgrSetTitleText(graph_, u"Sales");
    bgrSetAxisLabelText(graph_, kBgrValuesAxis, u"Euro");
    ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
    ASSERT_EQ(bgrWriteGraphValues(graph_), 0);
    EXPECT_EQ(display(kBgrPartTitle), "Sales");
    EXPECT_EQ(display(kBgrPartValuesLabel), "Euro");
    // Modify works on the existing report, so the new text appears without another build or write.
    // It answers 0 when the expression is accepted and 1 when it falls back to literal text.
    EXPECT_EQ(bgrModifyPartExpression(graph_, kBgrPartTitle, u"title + \" 2026\""), 0);
    EXPECT_EQ(display(kBgrPartTitle), "Sales 2026");
    // An expression the report refuses is shown as literal text.
    EXPECT_EQ(bgrModifyPartExpression(graph_, kBgrPartTitle, u"nosuchcolumn + "), 1);
    EXPECT_EQ(display(kBgrPartTitle), "nosuchcolumn + ");
    EXPECT_EQ(bgrSetAxisLabelText(graph_, 5, u"x"), -1);
    // A label set while the report exists reaches its column at once.
    ASSERT_EQ(bgrSetAxisLabelText(graph_, kBgrCategoryAxis, u"Month"), 0);
    EXPECT_EQ(display(kBgrPartCategoryLabel), "Month");
}

TEST_F(HiddenReport, AnEmptyExpressionShowsItsDefault)
{
    bgrSetTitleText(graph_, u"Plain");
    bgrPartSetExpression(graph_->parts[kBgrPartTitle], u"");
    ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
    bgrWriteGraphValues(graph_);
    // Building replaces the empty expression in the part itself, not just in the source.
    EXPECT_EQ(std::u16string(graph_->parts[kBgrPartTitle]->expression.text), u"title");
    EXPECT_EQ(display(kBgrPartTitle), "Plain");
}

TEST_F(HiddenReport, OneLineTitlesChangeInPlaceAndOthersAskForRebuild)
{
    bgrSetTitleText(graph_, u"One");
    ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
    // Clearing the mark isolates the effect of the title change: one line for another is written
    // straight into the column, while a ~n line break asks for a rebuild.
    graph_->rebuild = 0;
    bgrSetTitleText(graph_, u"Two");
    EXPECT_EQ(graph_->rebuild, 0);
    EXPECT_EQ(display(kBgrPartTitle), "Two");
    bgrSetTitleText(graph_, u"Two~nlines");
    EXPECT_EQ(graph_->rebuild, 1);
}

TEST_F(HiddenReport, PercentagesOfZeroSumsAreZeroNotStale)
{
    BGRSeries* a = series(u"a");
    BGRSeries* b = series(u"b");
    bgrSeriesSetPoint(a, 0, u"p", 30);
    bgrSeriesSetPoint(a, 0, u"q", 10);
    bgrSeriesSetPoint(b, 0, u"p", 5);
    bgrSeriesSetPoint(b, 0, u"q", -5);
    ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
    bgrWriteGraphValues(graph_);
    // The points are a = 30, 10 and b = 5, -5. Series sums are 40 and 0, category sums 35 and 5,
    // and the graph's sum 40.
    EXPECT_EQ(number(kBgrColumnSumForGraph), 40);
    ASSERT_EQ(bgrWritePointValues(graph_, 1, 1), 0);
    // Series and category are numbered from 1, so this is a at p: 30 / 40 of the graph and of its
    // series, and 30 / 35 of its category.
    EXPECT_DOUBLE_EQ(number(kBgrColumnPercentOfGraph), 0.75);
    EXPECT_DOUBLE_EQ(number(kBgrColumnPercentOfSeries), 0.75);
    EXPECT_DOUBLE_EQ(number(kBgrColumnPercentOfCategory), 30.0 / 35);
    EXPECT_DOUBLE_EQ(number(kBgrColumnSeriesPercentOfGraph), 1.0);
    EXPECT_DOUBLE_EQ(number(kBgrColumnCategoryPercentOfGraph), 35.0 / 40);
    // Series b sums to 0 and category q to 5 + ... : b at q has a divisor of
    // 10 - 5 = 5; b's own sum is 0.
    ASSERT_EQ(bgrWritePointValues(graph_, 2, 2), 0);
    EXPECT_EQ(number(kBgrColumnPercentOfSeries), 0);
    // Shares keep their sign: -5 / 5 = -1. It is also the stale value the next step must
    // overwrite.
    EXPECT_DOUBLE_EQ(number(kBgrColumnPercentOfCategory), -1.0);
    // A category whose sum is 0 gets 0, not the previous point's share.
    bgrSeriesSetPoint(b, 0, u"q", -10);
    bgrWriteGraphValues(graph_);
    ASSERT_EQ(bgrWritePointValues(graph_, 2, 2), 0);
    EXPECT_EQ(number(kBgrColumnPercentOfCategory), 0);
    EXPECT_EQ(number(kBgrColumnCategoryPercentOfGraph), 0);
    // A graph summing to 0 leaves no stale share of the graph either.
    bgrSeriesSetPoint(a, 0, u"p", 5);
    bgrSeriesSetPoint(a, 0, u"q", 10);
    bgrSeriesSetPoint(b, 0, u"p", -5);
    bgrWriteGraphValues(graph_);
    EXPECT_EQ(number(kBgrColumnSumForGraph), 0);
    ASSERT_EQ(bgrWriteSeriesValues(graph_, 1), 0);
    EXPECT_EQ(number(kBgrColumnSeriesPercentOfGraph), 0);
    // Numbers out of range have their own answers: -2 for a series, -3 for a point, and 1 for a
    // category.
    EXPECT_EQ(bgrWriteSeriesValues(graph_, 3), -2);
    EXPECT_EQ(bgrWritePointValues(graph_, 3, 1), -3);
    EXPECT_EQ(bgrWriteCategoryValues(graph_, 9), 1);
}

TEST_F(HiddenReport, PieLabelsAndLegendsDefaultByTheGraph)
{
    BGRSeries* a = series(u"Only");
    bgrSeriesSetPoint(a, 0, u"p", 1);
    bgrSeriesSetPoint(a, 0, u"q", 3);
    ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
    bgrWriteGraphValues(graph_);
    bgrWritePointValues(graph_, 1, 2);
    // With one series the pie label is the share of the series: 3 / (1 + 3) = 75.00%.
    EXPECT_EQ(display(kBgrPartPie), "75.00%");
    EXPECT_EQ(display(kBgrPartLegendToo), "Only");
    // A second series, even without points, raises the series count, and the same expression now
    // gives the series name. Writing the values is enough; no rebuild is needed.
    series(u"Second");
    bgrWriteGraphValues(graph_);
    bgrWritePointValues(graph_, 1, 2);
    EXPECT_EQ(display(kBgrPartPie), "Only");
    // A pie's legend shows the category.
    ASSERT_EQ(bgrApplyGraphType(graph_, 12, 0), 0);
    // The switch to type 12 changes the legend's expression, so the report is built anew before
    // the values are written.
    ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
    bgrWriteGraphValues(graph_);
    bgrWritePointValues(graph_, 1, 2);
    EXPECT_EQ(display(kBgrPartLegendToo), "q");
}

TEST_F(HiddenReport, GraphTypeValuesInvertTheReportsMapping)
{
    // The expected value is the type plus one for 0, 6 and 13. Type 14 gives 17, while 15 and 16
    // keep their own numbers.
    const std::pair<int32_t, double> cases[] = {
        {0, 1}, {6, 7}, {13, 14}, {14, 17}, {15, 15}, {16, 16}};
    for (auto [type, value] : cases) {
        graph_->type = type;
        ASSERT_EQ(bgrWriteGraphValues(graph_), 0);
        EXPECT_EQ(number(kBgrColumnGraphType), value) << type;
    }
}

TEST_F(HiddenReport, TheGraphDestroysOnlyAWindowItOwns)
{
    ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
    HWND built = graph_->textReport;
    // The answer tells who owned the window: 0 means the graph destroyed its own, and 1 means an
    // attached one was left alone.
    EXPECT_EQ(bgrDestroyTextReport(graph_), 0);
    EXPECT_FALSE(IsWindow(built));
    HWND host = CreateWindowExW(
        0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND handed = nullptr;
    ASSERT_EQ(bgrAttachTextReport(graph_, host, &handed, 0), 0);
    EXPECT_EQ(bgrDestroyTextReport(graph_), 1);
    EXPECT_TRUE(IsWindow(handed));
    EXPECT_EQ(GetParent(handed), host);
    // Dropping the handle first keeps the graph from holding a window that is about to go:
    // destroying the host also destroys its child.
    graph_->textReport = nullptr;
    DestroyWindow(host);
}

TEST_F(HiddenReport, DisplayTypesFollowTheExpressions)
{
    ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
    int32_t type = 0;
    ASSERT_EQ(bgrGetDisplayType(graph_, kBgrPartTitle, &type), 0);
    EXPECT_EQ(type, kBgrTypeString);
    ASSERT_EQ(bgrGetDisplayType(graph_, kBgrPartValuesValues, &type), 0);
    EXPECT_EQ(type, kBgrTypeNumber);
    EXPECT_EQ(bgrGetDisplayType(graph_, 10, &type), -1);
    // A part takes the data type of what its expression gives.
    bgrPartSetExpression(graph_->parts[kBgrPartTitle], u"seriescount * 2");
    ASSERT_EQ(bgrBuildTextReport(graph_, 0), 0);
    // Types are taken from the built report, so the changed expression needs a build first. The
    // product is a number, and the title's type changes with it.
    ASSERT_EQ(bgrApplyDisplayTypes(graph_), 0);
    EXPECT_EQ(graph_->parts[kBgrPartTitle]->dataType, kBgrTypeNumber);
    EXPECT_EQ(graph_->parts[kBgrPartCategoryLabel]->dataType, kBgrTypeString);
    // The defaults replace every expression.
    ASSERT_EQ(bgrSetDefaultPartExpressions(graph_), 0);
    EXPECT_EQ(std::u16string(graph_->parts[kBgrPartTitle]->expression.text), u"title");
    EXPECT_EQ(std::u16string(graph_->parts[kBgrPartLegendToo]->expression.text), u"series");
}

}  // namespace
