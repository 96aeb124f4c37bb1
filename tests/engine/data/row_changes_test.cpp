// Changes to a report's rows: the filter set from its text by the report and
// by Modify, and rows made in and counted out of a buffer by the copy of
// rows.

#include <string>

#include <gtest/gtest.h>

#include "../model/model_fixture.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_filter.h"
#include "engine/data/row_reset.h"
#include "tests/engine/data/row_names.h"

namespace {

using model_fixture::narrow;

// Four rows of a name, an amount and a region.
const char16_t kRows[] = u"release 11;\r\n"
                         u"table(column=(type=char(20) name=name dbname=\"name\") "
                         u"column=(type=number name=amount dbname=\"amount\") "
                         u"column=(type=char(10) name=region dbname=\"region\") "
                         u"retrieve=\"SELECT name, amount, region FROM t\" update=\"t\")\r\n"
                         u"data(\"Cy\", 300, \"West\", \"Ada\", 100, \"East\", "
                         u"\"Bob\", null, \"West\", \"Dee\", 300, \"East\",)\r\n";

class RowChanges : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        record = compileReady(kRows);
        ASSERT_NE(record, nullptr);
    }
    // The names of a buffer's rows, in order.
    static std::u16string names(RFReportRecord* r, int32_t buffer = RF_BUFFER_PRIMARY)
    {
        return rowNames(r, buffer);
    }

    RFReportRecord* record = nullptr;
};

// The report's SetFilter and the Modify of the table's filter set the same
// filter: a text that does not compile, or is no boolean, keeps the filter
// there was; an empty text removes it.  Setting moves no row; applying does.
TEST_F(RowChanges, FilterTextsSetTheFilterAlikeThroughTheReportAndModify)
{
    struct Case {
        const char16_t* text;
        bool set;
        const char16_t* describe;  // the filter afterwards
        const char16_t* shown;     // the primary rows once it is applied
    };
    const Case cases[] = {
        {u"region = 'West'", true, u"region = 'West'", u"Cy,Bob"},
        {u"amount + 1", false, u"region = 'West'", u"Cy,Bob"},
        {u"nosuch > 1", false, u"region = 'West'", u"Cy,Bob"},
        {u"amount >= 300", true, u"amount >= 300", u"Cy,Dee"},
        {u"", true, u"?", u"Cy,Dee,Ada,Bob"},  // back at the end, in the filter order
    };
    for (const bool byModify : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(narrow(c.text) + (byModify ? " (Modify)" : " (SetFilter)"));
            const std::u16string before = names(record);
            if (byModify) {
                EXPECT_EQ(
                    modify(record, u"reportflow.table.filter=\"" + std::u16string(c.text) + u"\"")
                        .empty(),
                    c.set);
            } else {
                EXPECT_EQ(record->object->SetFilter(c.text), c.set ? 0 : -1);
            }
            EXPECT_EQ(names(record), before);
            EXPECT_EQ(describe(record, u"reportflow.table.filter"), c.describe);
            EXPECT_EQ(record->table->filterBuffer->pending, c.set ? 1 : 0);
            record->object->Filter();
            EXPECT_EQ(record->table->filterBuffer->pending, 0);
            EXPECT_EQ(names(record), c.shown);
        }
    }
    // A null text, or no report, sets nothing.
    EXPECT_EQ(tblSetFilter(record, nullptr), -1);
    EXPECT_EQ(record->object->SetFilter(nullptr), -1);
    EXPECT_EQ(tblSetFilter(nullptr, u""), -1);
    EXPECT_EQ(describe(record, u"reportflow.table.filter"), u"?");
}

// Copies made by RowsCopyMove are new rows of the target, with fresh row
// ids, placed before the row asked for; the source keeps its rows.
TEST_F(RowChanges, CopiedRowsAreNewRowsOfTheTargetBuffer)
{
    RFReportRecord* other = compileReady(kRows);
    ASSERT_NE(other, nullptr);
    const int32_t counter = record->table->rowCounter;
    ASSERT_EQ(
        record->object->RowsCopyMove(2, 3, RF_BUFFER_PRIMARY, record, 1, RF_BUFFER_FILTER, 2), 0);
    EXPECT_EQ(names(record, RF_BUFFER_FILTER), u"Ada,Bob");
    EXPECT_EQ(names(record), u"Cy,Ada,Bob,Dee");
    RFDataBuffer* filtered = record->table->filterBuffer;
    EXPECT_EQ(filtered->Row(0)->trailer->rowId, counter + 1);
    EXPECT_EQ(filtered->Row(1)->trailer->rowId, counter + 2);
    EXPECT_EQ(filtered->Row(0)->trailer->status, RF_ROW_NEW | RF_ROW_MODIFIED);
    // Into another report's primary buffer, before its second row.
    ASSERT_EQ(
        record->object->RowsCopyMove(3, 4, RF_BUFFER_PRIMARY, other, 2, RF_BUFFER_PRIMARY, 2), 0);
    EXPECT_EQ(names(other), u"Cy,Bob,Dee,Ada,Bob,Dee");
    EXPECT_EQ(names(record), u"Cy,Ada,Bob,Dee");
}

// A record made in a buffer's slot stays uncounted until the buffer counts
// it; slots and arrays of no buffer make none.  Lowering a count forgets the
// rows past it without freeing them; no count may rise over rows not there.
TEST_F(RowChanges, RecordsMadeInSlotsAndCountsSetByNumber)
{
    RFDataBuffer* primary = record->table->primary;
    const int32_t count = primary->Count();
    ASSERT_LT(count + 1, primary->Capacity());
    RFRowRecord* foreign[4] = {};
    EXPECT_EQ(tblNewRowRecord(record, foreign, 0), nullptr);
    EXPECT_EQ(tblNewRowRecord(record, nullptr, 0), nullptr);
    EXPECT_EQ(tblNewRowRecord(record, primary->Rows(), primary->Capacity()), nullptr);
    EXPECT_EQ(tblNewRowRecord(record, primary->Rows(), -1), nullptr);
    const int32_t counter = record->table->rowCounter;
    RFRowRecord* made = tblNewRowRecord(record, primary->Rows(), count);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(primary->Rows()[count], made);
    EXPECT_EQ(primary->Count(), count);
    EXPECT_EQ(made->trailer->rowId, counter + 1);
    EXPECT_EQ(primary->Push(made), count);

    EXPECT_EQ(tblSetBufferRowCount(record, RF_BUFFER_PRIMARY, count + 2), -1);
    EXPECT_EQ(tblSetBufferRowCount(record, RF_BUFFER_PRIMARY, -1), -1);
    EXPECT_EQ(tblSetBufferRowCount(record, 3, 0), -1);
    EXPECT_EQ(primary->Count(), count + 1);
    EXPECT_EQ(tblSetBufferRowCount(record, RF_BUFFER_PRIMARY, count), 0);
    EXPECT_EQ(primary->Count(), count);
    EXPECT_EQ(tblBufferRowCount(record, RF_BUFFER_PRIMARY), count);
    EXPECT_EQ(primary->Rows()[count], nullptr);
    // The row was only forgotten: it can be counted again.
    EXPECT_EQ(primary->Push(made), count);
    EXPECT_EQ(names(record), u"Cy,Ada,Bob,Dee,-");
}

}  // namespace
