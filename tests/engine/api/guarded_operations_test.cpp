// The report object's operations that run under the control interface's
// guard: through the report window's messages and the handle-based
// functions, on the report that owns the rows a sharing report shows.

#include <string>

#include <gtest/gtest.h>

#include "../window/report_window_fixture.h"
#include "engine/api/control_results.h"
#include "engine/api/guarded_operations.h"
#include "engine/api/handle_functions.h"
#include "engine/api/report_requests.h"
#include "engine/api/row_functions.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/model/report_object.h"
#include "engine/window/report_window.h"
#include "platform/window/window.h"

namespace {

using window_fixture::ReportWindowTest;

constexpr UINT kSelectText = 1339;

// A report of five rows whose rows come from `select` (none: inline rows).
std::u16string rowsReport(const std::u16string& select)
{
    const std::u16string retrieve = select.empty() ? u"" : u" retrieve=\"" + select + u"\"";
    return u"release 11;\r\n"
           u"table(column=(type=long name=id dbname=\"id\") column=(type=char(10) name=name "
           u"dbname=\"name\")" +
        retrieve +
        u")\r\n"
        u"data(1, \"a\", 2, \"b\", 3, \"c\", 4, \"d\", 5, \"e\",)\r\n"
        u"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=c_id)\r\n";
}

RFReportRecord* recordOf(HWND w)
{
    return reinterpret_cast<RFReportRecord*>(GetWindowLongPtrW(w, 0));
}

int32_t rowCount(HWND w) { return recordOf(w)->table->primary->Count(); }

// The select text a report window gives through its message; "<n>" for an
// answer n other than 0.
std::u16string selectText(HWND w)
{
    WCHAR* text = reinterpret_cast<WCHAR*>(1);
    const auto answer =
        static_cast<int32_t>(SendMessageW(w, kSelectText, 0, reinterpret_cast<LPARAM>(&text)));
    if (answer != 0) {
        EXPECT_EQ(text, nullptr);
        return u"<" + std::u16string(1, static_cast<char16_t>(u'0' - answer)) + u">";
    }
    std::u16string copy = text ? text : u"<null>";
    // The text belongs to the asking report.
    rfFreeReportText(w, text);
    return copy;
}

TEST_F(ReportWindowTest, TheSelectTextIsTheOwnersAndACopyForASharingReport)
{
    HWND primary = open(rowsReport(u"SELECT id, name FROM t"));
    HWND secondary = open(rowsReport(u"SELECT id, name FROM other"));
    HWND plain = open(rowsReport(u""));
    ASSERT_TRUE(primary && secondary && plain);
    EXPECT_EQ(selectText(primary), u"SELECT id, name FROM t");
    EXPECT_EQ(selectText(secondary), u"SELECT id, name FROM other");
    EXPECT_EQ(selectText(plain), u"<1>") << "no select: -1";

    ASSERT_EQ(rfShareData(primary, secondary), 0);
    // A report that shows another's rows answers with its owner's select.
    EXPECT_EQ(selectText(secondary), u"SELECT id, name FROM t");
    WCHAR* own = nullptr;
    ASSERT_EQ(SqlSelectTextGuarded(recordOf(secondary), &own), 0);
    ASSERT_NE(own, nullptr);
    WCHAR* owners = nullptr;
    ASSERT_EQ(recordOf(primary)->object->SqlSelectText(&owners), 0);
    EXPECT_NE(own, owners) << "a copy, not the owner's text";
    EXPECT_EQ(std::u16string(own), std::u16string(owners));
    rfFreeReportText(secondary, own);
    rfFreeReportText(primary, owners);
    // No place for the answer.
    EXPECT_EQ(SendMessageW(primary, kSelectText, 0, 0), RF_CTL_UNUSABLE);
    EXPECT_EQ(recordOf(primary)->object->SqlSelectText(nullptr), -1);
    DestroyWindow(primary);
    DestroyWindow(secondary);
    DestroyWindow(plain);
}

TEST_F(ReportWindowTest, TheGuardedNoOperationsAnswerMinusOne)
{
    HWND w = open(rowsReport(u""));
    ASSERT_NE(w, nullptr);
    for (UINT msg : {1340u, 1341u})
        EXPECT_EQ(static_cast<int32_t>(SendMessageW(w, msg, 7, 9)), -1) << msg;
    EXPECT_EQ(rowCount(w), 5) << "nothing changed";
    EXPECT_EQ(StubGuarded(nullptr), RF_CTL_UNUSABLE);
    EXPECT_EQ(SqlSelectTextGuarded(nullptr, nullptr), RF_CTL_UNUSABLE);
    DestroyWindow(w);
}

TEST_F(ReportWindowTest, RowsAreDiscardedInTheOwnersRowsThroughASharingReport)
{
    HWND primary = open(rowsReport(u""));
    HWND secondary = open(rowsReport(u""));
    ASSERT_TRUE(primary && secondary);
    ASSERT_EQ(rfShareData(primary, secondary), 0);
    ASSERT_EQ(rowCount(secondary), 5);
    struct Case {
        int32_t first, last, buffer, answer;
    };
    const Case refused[] = {
        {0, 2, 0, RF_CTL_UNUSABLE},  // rows count from 1
        {4, 3, 0, RF_CTL_UNUSABLE},  // first after last
        {6, 9, 0, RF_CTL_UNUSABLE},  // past the last row
        {1, 1, 3, RF_CTL_UNUSABLE},  // no such buffer
    };
    for (const Case& c : refused)
        EXPECT_EQ(rfRowsDiscard(secondary, c.first, c.last, c.buffer), c.answer)
            << c.first << ".." << c.last << " of " << c.buffer;
    EXPECT_EQ(rowCount(primary), 5);
    // The last row is cut to the count: rows 3 to 5 go, in both reports.
    EXPECT_EQ(rfRowsDiscard(secondary, 3, 100, 0), 0);
    EXPECT_EQ(rowCount(primary), 2);
    EXPECT_EQ(rowCount(secondary), 2);
    WCHAR text[8] = {};
    ASSERT_EQ(rfHwndGetItemText(secondary, 2, 2, text, 8, 0, 0), 0);
    EXPECT_EQ(std::u16string(text), u"b");
    EXPECT_EQ(RowsDiscardGuarded(nullptr, 1, 1, 0), RF_CTL_UNUSABLE);
    DestroyWindow(secondary);
    DestroyWindow(primary);
}

}  // namespace
