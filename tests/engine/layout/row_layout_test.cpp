// The row and page layout pass over reports compiled from source: rows
// stacked with their group headers and trailers, pages on the screen and
// while printing, the page table, and the results it guarantees for heights
// that no page holds.

#include <algorithm>
#include <climits>

#include "engine/data/row_delete.h"
#include "engine/data/row_insert.h"
#include "engine/grouping/group_breaks.h"
#include "engine/layout/nested_link.h"
#include "engine/layout/page_table.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "layout_fixture.h"

namespace {

using layout_fixture::LayoutTest;
using layout_fixture::pixelReport;

// A group on column g (rows 0-2, 3-5, ...) with a header of 10 and a trailer
// of 6 pixels; `options` go into the group clause.
std::u16string group(const std::u16string& options = u"")
{
    return u"group(level=1 header.height=10 trailer.height=6 by=(\"g\") " + options + u")\r\n";
}

const char16_t* kSummaryControl =
    u"compute(band=summary expression=\"1\" x=\"0\" y=\"0\" height=\"10\" width=\"10\" name=s)\r\n";

TEST_F(LayoutTest, ScreenRowsStackByDetailHeight)
{
    RFReportRecord* r = compile(pixelReport(5));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(layOut(r, 800, 600), 5 * 20);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(entry(r, i)->y, i * 20);
        EXPECT_EQ(entry(r, i)->height, 20);
        EXPECT_EQ(entry(r, i)->page, 1);
    }
    EXPECT_EQ(r->output->pages, nullptr);  // no page table on the screen
    EXPECT_EQ(r->output->totalHeight, 100);
}

TEST_F(LayoutTest, GroupHeadersOpenAndTrailersCloseAroundTheirRows)
{
    RFReportRecord* r = compile(pixelReport(6, group() + kSummaryControl));
    ASSERT_NE(r, nullptr);
    const int32_t total = layOut(r, 800, 600);
    // Header 10, rows 0-2, trailer 6, header 10, rows 3-5, trailer 6, summary 24.
    const int32_t ys[6] = {10, 30, 50, 86, 106, 126};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(entry(r, i)->y, ys[i]) << i;
    auto* opening = static_cast<RFGroupBreakRecord*>(entry(r, 3)->groupBreak);
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->headerY, 76);
    EXPECT_EQ(opening->beginLevels[0], 10);
    auto* closing = static_cast<RFGroupBreakRecord*>(entry(r, 2)->groupBreak);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->trailerY, 70);
    EXPECT_EQ(total, 146 + 6 + 24);
}

TEST_F(LayoutTest, AGroupBandsHeightForARowIsWhatTheLayoutKeptWhenItAutosizes)
{
    RFReportRecord* r = compile(pixelReport(6, group()));
    ASSERT_NE(r, nullptr);
    layOut(r, 800, 600);
    auto* group = static_cast<RFGroup*>(r->object->FindGroup(r->groups));
    ASSERT_NE(group, nullptr);
    auto* opening = static_cast<RFGroupBreakRecord*>(entry(r, 3)->groupBreak);
    auto* closing = static_cast<RFGroupBreakRecord*>(entry(r, 2)->groupBreak);
    ASSERT_TRUE(opening && closing);
    opening->beginLevels[0] = 33;
    closing->endLevels[0] = 44;
    // Fixed bands: their own heights whatever the layout kept.
    EXPECT_EQ(group->HeaderHeight(r, 3), 10);
    EXPECT_EQ(group->TrailerHeight(r, 2), 6);
    r->groups->header->autosize = 1;
    r->groups->trailer->autosize = 1;
    EXPECT_EQ(group->HeaderHeight(r, 3), 33);
    EXPECT_EQ(group->TrailerHeight(r, 2), 44);
    // No break at the row, a negative row, a row past the end: the band's own.
    EXPECT_EQ(group->HeaderHeight(r, 1), 10);
    EXPECT_EQ(group->HeaderHeight(r, -1), 10);
    EXPECT_EQ(group->TrailerHeight(r, 60), 6);
}

TEST_F(LayoutTest, RowsInAnotherOrderThanTheyWereMadeArePlacedThroughTheirOwnEntries)
{
    // Forty rows (their entries in three chunks), the first half reversed,
    // one deleted and one inserted among them: every row is placed by its
    // position, whichever entries lie next to each other.
    RFReportRecord* r = compile(pixelReport(40));
    ASSERT_NE(r, nullptr);
    RFRowRecord** made = r->table->primary->Rows();
    std::reverse(made, made + 20);
    ASSERT_EQ(tblDeleteRow(r, 5, RF_BUFFER_PRIMARY), 1);
    ASSERT_GT(tblInsertRow(r, 10, RF_BUFFER_PRIMARY, 1), 0);
    ASSERT_EQ(rows(r), 40);
    EXPECT_EQ(layOut(r, 800, 600), 40 * 20);
    for (int32_t i = 0; i < rows(r); ++i) {
        EXPECT_EQ(entry(r, i)->y, i * 20) << i;
        EXPECT_EQ(entry(r, i)->height, 20) << i;
    }
}

TEST_F(LayoutTest, RowsSideBySideShareALine)
{
    RFReportRecord* r = compile(pixelReport(7));
    ASSERT_NE(r, nullptr);
    r->rowsPerDetail = 3;
    layOut(r, 800, 600);
    const int32_t ys[7] = {0, 0, 0, 20, 20, 20, 40};
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(entry(r, i)->y, ys[i]) << i;
}

TEST_F(LayoutTest, ScreenPagesRepeatTheGroupHeaders)
{
    // A detail area of 100 pixels (600 less the header band and the
    // summary) holds a header and four rows.
    RFReportRecord* r = compile(pixelReport(12,
        u"group(level=1 header.height=10 "
        u"trailer.height=0 by=(\"g * 0\"))\r\n"));
    ASSERT_NE(r, nullptr);
    layOut(r, 800, 141);
    ASSERT_EQ(r->output->detailAreaHeight, 100);
    EXPECT_EQ(entry(r, 0)->page, 1);
    EXPECT_EQ(entry(r, 0)->y, 10);
    EXPECT_EQ(entry(r, 3)->page, 1);
    // The fifth row starts the second page below a repeated header.
    EXPECT_EQ(entry(r, 4)->page, 2);
    EXPECT_EQ(entry(r, 4)->y, 100 + 10);
    EXPECT_EQ(entry(r, 4)->pageInGroup, 2);
}

// Printing lays out with the printable height the print job gives.
int32_t printLayout(RFReportRecord* r, int32_t pageHeight)
{
    r->stateA |= RF_A_PRINTING;
    RFRegion(r).LayoutBands(800, 600);
    r->output->detailAreaHeight = pageHeight;
    const int32_t total = rfLayoutReport(r, nullptr, 0);
    r->stateA &= ~RF_A_PRINTING;
    return total;
}

TEST_F(LayoutTest, NewPageGroupsAndPageCountRestarts)
{
    RFReportRecord* r = compile(pixelReport(9, group(u"newpage=yes resetpagecount=yes")));
    ASSERT_NE(r, nullptr);
    printLayout(r, 1000);
    int32_t count = 0;
    const RFPageEntry* pages = rfPageTable(r, &count);
    ASSERT_EQ(count, 3);  // one page per group
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i].firstRow, 3 * i);
        EXPECT_EQ(pages[i].lastRow, 3 * i + 2);
        EXPECT_EQ(pages[i].span, 1);
        EXPECT_EQ(pages[i].page, i);
        EXPECT_EQ(pages[i].opened, i > 0 ? 1 : 0);
    }
    EXPECT_EQ(pages[1].restart, 1);
    EXPECT_EQ(entry(r, 4)->page, 2);
    EXPECT_EQ(entry(r, 4)->pageInGroup, 1);  // the count restarts with the group
    EXPECT_EQ(r->output->printLastPage, 2);
}

TEST_F(LayoutTest, EveryRelayoutRebuildsThePageTable)
{
    // One row per page, then all rows on one page, then one per page again:
    // each table has exactly the entries of its own pass.
    RFReportRecord* r = compile(pixelReport(40));
    ASSERT_NE(r, nullptr);
    for (int32_t pageHeight : {20, 1000, 20}) {
        printLayout(r, pageHeight);
        int32_t count = 0;
        const RFPageEntry* pages = rfPageTable(r, &count);
        ASSERT_EQ(count, pageHeight == 20 ? 40 : 1) << pageHeight;
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_EQ(pages[i].firstRow, i);
            EXPECT_EQ(pages[i].index, i);
            EXPECT_EQ(pages[i].page, i);
        }
        EXPECT_EQ(pages[count - 1].lastRow, 39);
        EXPECT_EQ(r->output->printLastPage, count - 1);
    }
}

TEST_F(LayoutTest, ARowTallerThanThePageSpillsOverSeveralPages)
{
    RFReportRecord* r = compile(pixelReport(3, u"", 250));
    ASSERT_NE(r, nullptr);
    printLayout(r, 100);
    int32_t count = 0;
    const RFPageEntry* pages = rfPageTable(r, &count);
    ASSERT_GE(count, 1);
    EXPECT_GT(pages[0].span, 1);
    EXPECT_EQ(pages[0].span, 3);      // the first row covers pages 1 to 3
    EXPECT_EQ(entry(r, 1)->page, 4);  // and the next one starts on a page of its own
}

TEST_F(LayoutTest, HeightsNoPageHoldsEndWithADefinedResult)
{
    struct Case {
        int32_t detail;
        int32_t client;
    } cases[] = {
        {2000000000, 600},      // the running y passes 32 bits
        {20, 0},                // no visible area: no pages
        {20, -50}, {700, 300},  // every row taller than the page
    };
    for (const Case& c : cases) {
        RFReportRecord* r = compile(pixelReport(4, group(), c.detail));
        ASSERT_NE(r, nullptr);
        const int32_t total = layOut(r, 800, c.client);
        int32_t previous = INT_MIN;
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_GE(entry(r, i)->y, previous) << c.detail << " " << i;
            EXPECT_GE(entry(r, i)->height, 0);
            previous = entry(r, i)->y;
        }
        EXPECT_GE(total, 0);
        if (c.detail == 2000000000) {
            EXPECT_EQ(total, INT32_MAX);  // saturated, not wrapped
        }
        EXPECT_GE(printLayout(r, c.client), 0);
    }
}

TEST_F(LayoutTest, AnEmptyBufferFreesThePageTable)
{
    RFReportRecord* r = compile(pixelReport(4, group(u"newpage=yes")));
    ASSERT_NE(r, nullptr);
    printLayout(r, 100);
    ASSERT_NE(r->output->pages, nullptr);
    while (rows(r) > 0)
        r->table->primary->RemoveAt(0);
    EXPECT_EQ(rfLayoutReport(r, nullptr, 0), 0);
    EXPECT_EQ(r->output->pages, nullptr);
    EXPECT_EQ(r->output->printLastPage, 0);
}

TEST_F(LayoutTest, ADeferredLayoutIsOnlyMarkedPending)
{
    RFReportRecord* r = compile(pixelReport(2));
    ASSERT_NE(r, nullptr);
    RFRegion(r).LayoutBands(800, 600);
    r->stateA |= RF_A_LAYOUT_DEFERRED;
    EXPECT_EQ(rfLayoutReport(r, nullptr, 0), 0);
    EXPECT_TRUE(r->stateA & RF_A_LAYOUT_PENDING);
    r->stateA &= ~RF_A_LAYOUT_DEFERRED;
    EXPECT_EQ(rfLayoutReport(r, nullptr, 0), 40);
    EXPECT_FALSE(r->stateA & RF_A_LAYOUT_PENDING);
}

}  // namespace
