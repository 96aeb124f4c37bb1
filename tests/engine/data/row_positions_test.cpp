// Row positions over layout entries the test writes: lines of rows side by
// side, rows without a height, the visible range for a scroll position.

#include <cstring>

#include <gtest/gtest.h>

#include "engine/base/band_record.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "runtime/memory/mem_context.h"

namespace {

// A report in pixels with a detail band 20 pixels high, a view 50 pixels
// high and a primary buffer of rows placed by the test.
class RowPositions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx = memContextCreate(0);
        report = zeroed<RFReportRecord>();
        report->context = ctx;
        report->units = 1;
        report->rowsPerDetail = 1;
        report->detail = zeroed<RFBandRecord>();
        report->detail->height = 20;
        report->output = zeroed<RFOutputState>();
        report->output->detailAreaHeight = 50;
        report->output->clientWidth = 100;
        table = zeroed<RFTableRecord>();
        table->columnSlots = 2;
        table->layoutSlots = 1;
        table->report = report;
        table->columns = zeroed<RFColumnDef>(2);
        report->table = table;
        primary = new RFDataBuffer(table, report, true);
        table->primary = primary;
    }
    void TearDown() override
    {
        delete primary;
        memContextDestroy(ctx);
    }
    template <typename T>
    T* zeroed(size_t n = 1)
    {
        auto* p = static_cast<T*>(memAlloc(ctx, sizeof(T) * n, nullptr));
        std::memset(static_cast<void*>(p), 0, sizeof(T) * n);
        return p;
    }
    // Rows at the given y positions and heights.
    void place(std::initializer_list<std::pair<int32_t, int32_t>> rows)
    {
        int32_t n = 0;
        for (auto [y, height] : rows) {
            primary->SetItemAt(n, 1, nullptr);
            RFLayoutEntry* e = primary->Row(n)->trailer->layouts[0];
            e->y = y;
            e->height = height;
            ++n;
        }
    }

    MemContext* ctx = nullptr;
    RFReportRecord* report = nullptr;
    RFTableRecord* table = nullptr;
    RFDataBuffer* primary = nullptr;
};

TEST_F(RowPositions, NewRowsFollowAtTheDetailHeight)
{
    place({});
    for (int32_t n = 0; n < 3; ++n)
        primary->SetItemAt(n, 1, nullptr);
    EXPECT_EQ(primary->Row(2)->trailer->layouts[0]->y, 40);
    EXPECT_EQ(primary->Row(2)->trailer->layouts[0]->height, 20);
}

TEST_F(RowPositions, LinesOfRowsSideBySide)
{
    // Rows 0 to 2 share a line; row 3 has no height (a collapsed node)
    // beside row 4; row 5 follows.
    place({{0, 20}, {0, 20}, {0, 20}, {20, 0}, {20, 20}, {40, 20}});
    RFRowPosition p{};
    EXPECT_EQ(rfGetRowPosition(report, 1, &p), 0);
    EXPECT_EQ(p.firstInLine, 0);
    EXPECT_EQ(p.lastInLine, 2);
    EXPECT_EQ(rfFindRowAtY(report, 5), 0);
    EXPECT_EQ(rfFindRowAtY(report, 25), 4);
    EXPECT_EQ(rfFindRowAtY(report, -7), 0);
    EXPECT_EQ(rfFindRowAfterY(report, 20), 5);
    EXPECT_EQ(rfFindRowAfterY(report, 99), 6);
    // The neighbouring lines.
    ASSERT_EQ(rfGetRowPosition(report, 3, &p), 20);
    EXPECT_EQ(p.firstShown, 4);
    EXPECT_EQ(rfGetNextRowPosition(report, &p), 40);
    EXPECT_EQ(p.row, 5);
    EXPECT_EQ(rfGetNextRowPosition(report, &p), -1);
    ASSERT_EQ(rfGetRowPosition(report, 1, &p), 0);
    EXPECT_EQ(rfGetPrevRowPosition(report, &p), -1);
    EXPECT_EQ(rfGetRowPosition(report, 6, &p), -1);
}

TEST_F(RowPositions, TheBoundsOfALine)
{
    // Rows 0 and 1 share a line without heights; rows 2 to 5 share one in
    // which only rows 3 and 4 have a height; row 6 is alone.
    place({{0, 0}, {0, 0}, {10, 0}, {10, 20}, {10, 20}, {10, 0}, {30, 20}});
    struct Case {
        int32_t row;
        int32_t first;
        int32_t last;
        int32_t firstShown;
        int32_t lastShown;
    };
    const Case cases[] = {
        {0, 0, 1, -1, -1}, {1, 0, 1, -1, -1}, {2, 2, 5, 3, 4}, {5, 2, 5, 3, 4}, {6, 6, 6, 6, 6}};
    for (const Case& c : cases) {
        RFRowPosition p{};
        rfFindLineBounds(report, c.row, &p);
        EXPECT_EQ(p.firstInLine, c.first) << c.row;
        EXPECT_EQ(p.lastInLine, c.last) << c.row;
        EXPECT_EQ(p.firstShown, c.firstShown) << c.row;
        EXPECT_EQ(p.lastShown, c.lastShown) << c.row;
    }
    // A row out of range leaves the record as it was.
    RFRowPosition untouched{};
    untouched.firstInLine = 42;
    rfFindLineBounds(report, 7, &untouched);
    rfFindLineBounds(report, -1, &untouched);
    EXPECT_EQ(untouched.firstInLine, 42);
    rfFindLineBounds(report, 0, nullptr);
}

TEST_F(RowPositions, TheVisibleRangeFollowsTheScrollPosition)
{
    place({{0, 20}, {20, 20}, {40, 20}, {60, 20}, {80, 20}});
    struct Case {
        int32_t scroll;
        int32_t first;
        int32_t last;
    };
    // A view of 50 pixels: the range ends at the last whole row; the row
    // after it, partly shown, is drawn and answers its rectangle.
    const Case cases[] = {{0, 0, 1}, {20, 1, 2}, {45, 2, 3}, {500, 4, 4}};
    for (const Case& c : cases) {
        report->vScrollPosition = c.scroll;
        rfComputeVisibleRows(report);
        EXPECT_EQ(report->output->firstVisibleRow, c.first) << c.scroll;
        EXPECT_EQ(report->output->lastVisibleRow, c.last) << c.scroll;
    }
    // The row just below the visible range still answers its rectangle;
    // a row entirely below the view does not.
    report->vScrollPosition = 0;
    rfComputeVisibleRows(report);
    RECT rect{};
    EXPECT_EQ(rfGetRowRect(report, &rect, 2), 1);
    EXPECT_EQ(rect.bottom - rect.top, 20);
    EXPECT_EQ(rfGetRowRect(report, &rect, 3), 0);
}

}  // namespace
