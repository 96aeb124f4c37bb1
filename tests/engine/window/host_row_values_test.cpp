// A host's table of typed values sent to the report window (message 1359)
// replaces the report's rows when the host lets its tables in or the table
// vouches for itself; a table whose columns are not the report's changes
// nothing.  The new rows are drawn at once, through the report's screen
// renderer.

#include <string>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/base/window_messages.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "engine/model/host_row_values.h"
#include "engine/window/report_window.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using namespace window_fixture;

// Equals 255 as a COLORREF, the brush.color of the report's rectangle.
constexpr COLORREF kRed = RGB(255, 0, 0);
// Lies inside the marker, which spans x 0 to 50.
constexpr int kMarkerX = 10;
// Tall enough for the 40-pixel header and three rows of 20, which end at 100, so no marker is cut
// off.
constexpr int kHeight = 200;

// Three rows of a number and a text, each row showing a red marker.
const char16_t* const kReport =
    u"release 11;\r\nreportflow(units=1 processing=0)\r\nheader(height=40)\r\n"
    u"summary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n"
    u"table(column=(type=number name=n dbname=\"n\") "
    u"column=(type=char(10) name=s dbname=\"s\"))\r\n"
    u"rectangle(band=detail x=\"0\" y=\"5\" width=\"50\" height=\"10\" brush.hatch=\"6\" "
    u"brush.color=\"255\" pen.style=\"5\" pen.width=\"1\" pen.color=\"0\")\r\n"
    u"data(1, \"a\", 2, \"b\", 3, \"c\")\r\n";

class HostRowValues : public ReportWindowTest {
protected:
    // The capabilities must be set before the compile, which is handed the host record. A failure
    // is reported here, but a function with a result cannot use ASSERT, so it returns null and
    // each caller asserts on the window.
    HWND openWith(uint8_t capabilities)
    {
        hostRecord.capabilities = capabilities;
        WCHAR error[256] = {};
        RFReportRecord* r = rfCompile(kReport, error, &hostRecord, RF_COMPILE_TRUSTED);
        EXPECT_NE(r, nullptr);
        if (!r)
            return nullptr;
        HWND w = rfCreateWindow(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 300,
            kHeight, parent, reinterpret_cast<HMENU>(1), nullptr, r);
        EXPECT_NE(w, nullptr);
        // Lets the first paint happen, so that tests looking at pixels start from a drawn window.
        pump();
        return w;
    }
    // The table travels as a bare address. SendMessageW returns only once the message is handled,
    // so a table on the caller's stack lives long enough.
    static LRESULT send(HWND w, const RFHostRowValues& table)
    {
        return SendMessageW(w, RF_MSG_SET_ROW_VALUES, 0, reinterpret_cast<LPARAM>(&table));
    }
    static LRESULT rows(HWND w) { return SendMessageW(w, RF_MSG_ROW_COUNT, 0, 0); }
    // Reads column 1, with rows counted from 1. A read that fails leaves the 0, which no test
    // expects as a value.
    static double number(HWND w, int32_t row)
    {
        double value = 0;
        tblGetItemDouble(rfReportOfWindow(w), RF_BUFFER_PRIMARY, row, 1, &value, false);
        return value;
    }

    RFHostRecord hostRecord{};
    // Two rows: 7, "x" and 8, null.
    double seven = 7;
    double eight = 8;
    // One kind per column, in the order of the report's own columns: the number first, then the
    // text.
    const int16_t kinds[2] = {RF_VALUE_DOUBLE, RF_VALUE_STRING};
    // Laid out row by row: entry (row - 1) * 2 + (column - 1), so row 2's text is values[3], the
    // null pointer that stands for a null item. Numbers are given by address, strings as the
    // pointer itself.
    const void* values[4] = {&seven, u"x", &eight, nullptr};
};

TEST_F(HostRowValues, TheTableReplacesTheRowsWhenTheHostOrTheTableAllowsIt)
{
    // Either consent is enough alone. The last two cases make sure that other bits, in the flags
    // or in the capabilities, do not pass for it.
    struct Case {
        const char* what;
        uint8_t capabilities;
        uint32_t flags;
        bool loaded;
    } cases[] = {
        {"the host lets its tables in", RF_HOST_ROW_VALUES, 0, true},
        {"the table vouches for itself", 0, RF_HOST_ROWS_OWN_CONSENT, true},
        {"neither", 0, 0, false},
        {"the table carries only some of the bits", 0, 0x41, false},
        {"the host allows something else", RF_HOST_METHOD_TYPES, 0x80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = openWith(c.capabilities);
        ASSERT_NE(w, nullptr);
        // The fields are the flags, the column count, the column kinds, the row count and the
        // values.
        const RFHostRowValues table{c.flags, 2, kinds, 2, values};
        // A table that is not let in also answers 0, so the result cannot tell a load from a
        // refusal; the row count and values below do.
        EXPECT_EQ(send(w, table), 0);
        if (c.loaded) {
            EXPECT_EQ(rows(w), 2);
            EXPECT_EQ(number(w, 1), 7);
            EXPECT_EQ(number(w, 2), 8);
            int32_t isNull = 0;
            tblIsItemNull(rfReportOfWindow(w), RF_BUFFER_PRIMARY, 2, 2, false, &isNull);
            EXPECT_TRUE(isNull);
            EXPECT_EQ(describeWindow(w, u"evaluate('s', 1)"), u"x");
            // The host's rows stand as the report's own: none is modified.
            EXPECT_EQ(SendMessageW(w, RF_MSG_MODIFIED_COUNT, 0, 0), 0);
        } else {
            EXPECT_EQ(rows(w), 3);
            EXPECT_EQ(number(w, 1), 1);
        }
        // Each case needs a fresh report, and openWith rewrites the shared host record, so this
        // window goes before the next one is opened.
        DestroyWindow(w);
    }
}

TEST_F(HostRowValues, ATableWhoseColumnsAreNotTheReportsChangesNothing)
{
    const int16_t swapped[2] = {RF_VALUE_STRING, RF_VALUE_DOUBLE};
    const int16_t longs[2] = {RF_VALUE_LONG, RF_VALUE_STRING};
    const int16_t three[3] = {RF_VALUE_DOUBLE, RF_VALUE_STRING, RF_VALUE_DOUBLE};
    // Each table carries its own consent, so it is turned down for its shape and not for lack of
    // permission. Wrong columns answer a mismatch, while missing values or a negative row count
    // answer a bad table.
    struct Case {
        const char* what;
        RFHostRowValues table;
        LRESULT answer;
    } cases[] = {
        {"kinds in another order", {RF_HOST_ROWS_OWN_CONSENT, 2, swapped, 2, values},
            RF_HOST_ROWS_MISMATCH},
        {"a long for a number column", {RF_HOST_ROWS_OWN_CONSENT, 2, longs, 2, values},
            RF_HOST_ROWS_MISMATCH},
        {"a column too many", {RF_HOST_ROWS_OWN_CONSENT, 3, three, 1, values},
            RF_HOST_ROWS_MISMATCH},
        {"one column short", {RF_HOST_ROWS_OWN_CONSENT, 1, kinds, 2, values},
            RF_HOST_ROWS_MISMATCH},
        {"rows without values", {RF_HOST_ROWS_OWN_CONSENT, 2, kinds, 2, nullptr},
            RF_HOST_ROWS_BAD_TABLE},
        {"a negative row count", {RF_HOST_ROWS_OWN_CONSENT, 2, kinds, -1, values},
            RF_HOST_ROWS_BAD_TABLE},
    };
    // One window serves all the cases, so three rows must still be there after each refusal, and
    // damage done by one case would also show in the next.
    HWND w = openWith(0);
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(send(w, c.table), c.answer);
        EXPECT_EQ(rows(w), 3);
        EXPECT_EQ(number(w, 3), 3);
    }
    // No table at all is not let in.
    EXPECT_EQ(SendMessageW(w, RF_MSG_SET_ROW_VALUES, 0, 0), 0);
    EXPECT_EQ(rows(w), 3);
}

TEST_F(HostRowValues, TheNewRowsAreDrawnAtOnce)
{
    HWND w = openWith(RF_HOST_ROW_VALUES);
    ASSERT_NE(w, nullptr);
    // A marker covers 10 of its row's 20 pixels, so the markers of neighbouring rows do not touch
    // and each row counts as one run of red.
    ASSERT_EQ(runsOf(w, kMarkerX, kRed, kHeight).size(), 3u);
    const RFHostRowValues table{0, 2, kinds, 2, values};
    ASSERT_EQ(send(w, table), 0);
    // Without a message pumped: the renderer updated the window itself.
    EXPECT_EQ(runsOf(w, kMarkerX, kRed, kHeight).size(), 2u);
    // Null values are accepted here because there are no rows to read; with a row count of 2 the
    // same null is a bad table.
    const RFHostRowValues empty{0, 2, kinds, 0, nullptr};
    ASSERT_EQ(send(w, empty), 0);
    EXPECT_EQ(rows(w), 0);
    // The old markers must be gone from the window too, not just the rows from the buffer.
    EXPECT_TRUE(runsOf(w, kMarkerX, kRed, kHeight).empty());
}

}  // namespace
