// The control interface: the frame's guard, events to the host, and the
// handle-based functions on a report held by a window.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../database/recording_driver.h"
#include "../model/model_fixture.h"
#include "engine/api/control_results.h"
#include "engine/api/current_cell.h"
#include "engine/api/handle_functions.h"
#include "engine/api/host_notify.h"
#include "engine/api/item_operations.h"
#include "engine/api/print_proxy.h"
#include "engine/api/report_requests.h"
#include "engine/api/row_functions.h"
#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/host_events.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/item_access.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/expr/value_text.h"
#include "engine/files/report_file_memory.h"
#include "engine/print/print_statements.h"
#include "engine/sql/query_mode.h"
#include "platform/base/utf.h"
#include "platform/ui/responder.h"
#include "tests/support/print_settings.h"
#include "tests/support/test_window_class.h"

namespace {

using model_fixture::narrow;

// Report text shared by the tests of ControlInterface. Columns are numbered by position: id 1,
// name 2, amount 3, count 4, due 5, price 6. The data block gives six values a row, so it makes
// three rows with amounts 10.5, 250 and 99. Id and name have column controls, amount has none, and
// twice is a computed field; many expected codes and row numbers rest on exactly this layout.
const char16_t kSource[] =
    u"release 11;\r\n"
    u"table(column=(type=long name=id dbname=\"id\") column=(type=char(20) name=name "
    u"dbname=\"name\") column=(type=number name=amount dbname=\"amount\" "
    u"values=\"low~t1/high~t2/\") column=(type=ulong name=count dbname=\"count\") "
    u"column=(type=datetime name=due dbname=\"due\") column=(type=decimal(2) name=price "
    u"dbname=\"price\") retrieve=\"SELECT id, name, amount FROM t\")\r\n"
    u"data(1, \"Ada\", 10.5, 3, 2024-03-01 10:00:00, 1.25, 2, \"Bob\", 250, 4, "
    u"2024-03-02 00:00:00, 2.5, 3, \"Cy\", 99, 5, 2024-03-03 00:00:00, 3.75,)\r\n"
    u"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=c_id "
    u"format=\"#,##0\")\r\n"
    u"column(band=detail id=2 x=\"30\" y=\"1\" height=\"10\" width=\"20\" name=c_name)\r\n"
    u"compute(band=detail x=\"60\" y=\"1\" height=\"10\" width=\"20\" "
    u"expression=\"amount * 2\" name=twice)\r\n";

// What a test host saw of one event.
struct Seen {
    int32_t code;
    // Copied during the event, because the engine clears its argument block afterwards and a kept
    // pointer would later show zeros.
    std::vector<intptr_t> words;
    std::u16string name;  // word 2 of the item events
};

// The host's side of a test: what it was sent and how it is to behave. The two fields that pick an
// event stay 0 in tests that want neither an answer nor a destroy. The record is the report whose
// arguments are read and whose action code is set.
struct TestHost {
    RFReportRecord* record = nullptr;
    std::vector<Seen> events;
    int32_t answerCode = 0;  // the event the host answers
    int32_t answer = 0;
    int32_t destroyOn = 0;  // the event during which it destroys the report
};
// The callback gets no pointer to the test object, so it finds the running test's host here. SetUp
// sets it and TearDown clears it, which ties it to one test at a time.
TestHost* g_host = nullptr;

// Plays the host's callback. Events arrive as WM_COMMAND (0x111) with the event code in the high
// word of the command, so code 2050 comes as 2050 << 16 plus a low word that is dropped here. The
// answer does not travel in the return value, which stays 0, but through the action code.
intptr_t recordEvent(HWND, uint32_t message, uintptr_t command, HWND, void*)
{
    EXPECT_EQ(message, 0x111u);
    TestHost& host = *g_host;
    const int32_t code = static_cast<int32_t>(command >> 16);
    // Asked by record with no window. This also serves the print proxy test, where the proxy's
    // event must be readable through its owner's record, the one held by the host.
    intptr_t* words = rfGetEventArgs(nullptr, host.record);
    Seen seen{code, std::vector<intptr_t>(words, words + RF_EVENT_ARG_WORDS), {}};
    // For these two codes word index 1 is a pointer to text. It is turned into a string while the
    // event is still running, as the pointer need not outlive the callback.
    if (code == 256 || code == 512)
        seen.name = reinterpret_cast<const char16_t*>(words[1]);
    host.events.push_back(seen);
    // The answer is set while the record still exists; the destroy below must stay after it.
    if (code == host.answerCode)
        rfSetActionCode(nullptr, host.answer, host.record);
    // Destroying the report inside its own event is the hard case the engine has to survive. The
    // event is logged first, and the null record lets the test prove that the destroy really ran.
    if (code == host.destroyOn) {
        rfDestroyReport(host.record);
        host.record = nullptr;
    }
    return 0;
}

// Compiles kSource, stores the record in a plain window and registers recordEvent as its host.
// Calls then take two ways: by window handle, where the function must find the record behind the
// window, or by record with the rfCtl functions. Events from both ways end up in host.events, so a
// test clears that list before the step it wants to observe.
class ControlInterface : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        record = compileReady(kSource);
        ASSERT_NE(record, nullptr);
        // SetWindowLongPtrW with index 0 writes into the window's extra bytes, so the class needs
        // room for a pointer there, 8 bytes in a 64-bit process. The procedure passed is
        // DefWindowProcW, which knows nothing of the record, so the window borrows the report and
        // does not own it.
        window = CreateWindowExW(0, testWindowClass(u"ReportHolder", DefWindowProcW, 8), u"", 0, 0,
            0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(record));
        host.record = record;
        g_host = &host;
        // Registered last, after the record, the window and g_host are in place, because an event
        // could use g_host at once. Nothing sent while the report was compiled is in the list.
        ASSERT_EQ(rfSetEventCallback(record, recordEvent), 0);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the host first, then the window, then the base
        // fixture with its reports. If SetUp stopped early, window is null and DestroyWindow just
        // fails.
        g_host = nullptr;
        DestroyWindow(window);
        ReportTest::TearDown();
    }
    // Gives the item's text, or its error code in angle brackets so that one string comparison
    // covers both. A result of -6 becomes u'0' + 6 and shows as <6>, which is what a null item
    // gives. The trick holds for codes -1 to -9. The last argument 0 asks for the present value
    // and not the one retrieved.
    std::u16string text(int32_t row, int32_t column, int32_t buffer = 0)
    {
        WCHAR out[64] = {};
        const int32_t result = rfHwndGetItemText(window, row, column, out, 64, buffer, 0);
        return result == 0 ? out : u"<" + std::u16string(1, u'0' - result) + u">";
    }
    // Reads the item as a double whatever numeric type the column has; the tests use it on long,
    // unsigned and computed columns. A refused read fails the test here, so callers need not
    // check.
    double number(int32_t row, int32_t column)
    {
        double v = -1;
        EXPECT_EQ(rfGetItemNumber(window, row, column, &v, 0, 0), 0);
        return v;
    }
    // The report is no longer the fixture's to destroy.
    void forget()
    {
        // Removes the pointer that record holds now. Call it before the report is destroyed by an
        // event and before record is set to another report, or the base fixture would still hold a
        // dead pointer at the end.
        reports.erase(std::remove(reports.begin(), reports.end(), record), reports.end());
    }

    RFReportRecord* record = nullptr;
    HWND window = nullptr;
    TestHost host;
};

TEST_F(ControlInterface, ItemsRoundTripThroughEveryTypedSetter)
{
    const double amount = 12.5;
    const int32_t id = -7;
    // Above 2147483647, the largest signed 32-bit value, so a path that treated the column as
    // signed would show a negative number.
    const uint32_t count = 4000000000u;
    const float real = 2.5f;
    ShDecimal price{};
    shAsciiToDec(&price, u"9.99");
    ShDateTime due{};
    dtSet(&due, 2025, 1, 2, 3, 4, 5, 0);
    struct Case {
        int32_t result;
        int32_t column;
        std::u16string shown;
    };
    // The setters run while this array is initialised, from top to bottom, so the six stores are
    // finished before the loop reads the first item back. A store that disturbed another item
    // would therefore show up.
    const Case cases[] = {
        {rfSetItemString(window, 1, 2, u"Zed"), 2, u"Zed"},
        {rfSetItemNumber(window, 1, 3, &amount), 3, u"12.5"},
        {rfSetItemLong(window, 1, 1, &id), 1, u"-7"},
        {rfSetItemULong(window, 1, 4, &count), 4, u"4000000000"},
        {rfSetItemReal(window, 2, 3, &real), 3, u"2.5"},
        {rfSetItemDecimal(window, 1, 6, &price), 6, u"9.99"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, 0) << c.column;
        // Case has no row field. Column 3 appears twice, as 12.5 in row 1 and 2.5 in row 2, and
        // the shown text tells which row to read. A new case in another row has to extend this
        // condition.
        EXPECT_EQ(text(c.column == 3 && c.shown == u"2.5" ? 2 : 1, c.column), c.shown) << c.column;
    }
    ASSERT_EQ(rfSetItemDateTime(window, 1, 5, &due), 0);
    ShDateTime back{};
    ASSERT_EQ(rfGetItemDateTime(window, 1, 5, &back, 0, 0), 0);
    EXPECT_EQ(back.year, due.year);
    EXPECT_EQ(back.hour, 3);
    ShDecimal priceBack{};
    EXPECT_EQ(rfGetItemDecimal(window, 1, 6, &priceBack, 0, 0), 0);
    // The changed items are modified; the original is kept.
    EXPECT_EQ(rfGetItemStatus(window, 1, 2, 0), 1);
    // Column 0 asks for the status of the row as a whole: row 1 follows its changed items, while
    // row 3 was not touched and stays 0.
    EXPECT_EQ(rfGetItemStatus(window, 1, 0, 0), 1);
    EXPECT_EQ(rfGetItemStatus(window, 3, 0, 0), 0);
    EXPECT_EQ(rfGetItemLength(window, 1, 2, 0, 0), 3);
    EXPECT_EQ(rfGetItemLength(window, 1, 2, 0, 1), 3);  // "Ada" as retrieved
    // A null item is a successful store, but reading its text then answers with a code instead of
    // an empty string.
    EXPECT_EQ(rfSetItemNull(window, 1, 2), 0);
    EXPECT_EQ(text(1, 2), u"<6>");
    // The setter takes the status before the buffer, as row, column, status, buffer, while the
    // getter ends with the buffer. Here column 0 and status 0 turn the whole row back to
    // unmodified.
    EXPECT_EQ(rfSetItemStatus(window, 1, 0, 0, 0), 0);
    EXPECT_EQ(rfGetItemStatus(window, 1, 0, 0), 0);
}

// Checks the range test that comes before a double is turned into a 32-bit integer. Converting a
// value outside the target's range is undefined in C++, so the check must be made on the double
// and must also turn away NaN.
TEST_F(ControlInterface, ADoubleOutsideALongColumnIsRefusedNotWrapped)
{
    struct Case {
        int32_t column;
        double value;
        int32_t result;
        double stored;
    };
    // The cases share row 1 and build on each other: a refused value leaves what the last accepted
    // case stored. For example 2147483648.0 is refused after -2147483648.0 was taken, so the
    // latter is still expected, and NAN leaves it too. Reordering the lines changes the stored
    // column of the table.
    const Case cases[] = {
        {1, 5e9, RF_CTL_UNUSABLE, 1},  // kept its value, not 705032704
        {1, 2.9, 0, 2}, {1, -2.9, 0, -2}, {1, 2147483647.0, 0, 2147483647.0},
        {1, -2147483648.0, 0, -2147483648.0}, {1, 2147483648.0, RF_CTL_UNUSABLE, -2147483648.0},
        {1, NAN, RF_CTL_UNUSABLE, -2147483648.0}, {4, 4294967295.0, 0, 4294967295.0},
        {4, 4294967296.0, RF_CTL_UNUSABLE, 4294967295.0}, {4, -1.0, RF_CTL_UNUSABLE, 4294967295.0},
        {4, -0.5, 0, 0},  // truncated toward zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rfSetItemNumber(window, 1, c.column, &c.value), c.result) << c.value;
        EXPECT_EQ(number(1, c.column), c.stored) << c.value;
    }
    // The float setter is a separate entry point and has to apply the same limits; 1e10 fits a
    // float easily but not a long column.
    const float big = 1e10f;
    EXPECT_EQ(rfSetItemReal(window, 1, 1, &big), RF_CTL_UNUSABLE);
}

// Works through two kinds of bad input. First come four handles without a usable report behind
// them, tried on the handle-based functions, then a good window with rows, columns, buffers and
// pointers out of range. Both parts share the table of getters below.
TEST_F(ControlInterface, EveryFunctionRefusesBadHandlesAndArguments)
{
    HWND destroyed = CreateWindowExW(0, testWindowClass(u"ReportHolder", DefWindowProcW, 8), u"", 0,
        0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(destroyed);
    // A window of the right class whose extra bytes were never written. Windows zeroes them, so
    // the lookup finds a null pointer.
    HWND empty = CreateWindowExW(0, testWindowClass(u"ReportHolder", DefWindowProcW, 8), u"", 0, 0,
        0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND stranger = CreateWindowExW(0, testWindowClass(u"ReportHolder", DefWindowProcW, 8), u"", 0,
        0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Readable memory that is not a report. A non-null pointer in the window is thus not enough;
    // the lookup must tell a real record from 256 zero bytes. The array has to live as long as the
    // stranger window points to it.
    int32_t notAReport[64] = {};
    SetWindowLongPtrW(stranger, 0, reinterpret_cast<LONG_PTR>(notAReport));
    double d = 1;
    int32_t l = 1;
    uint32_t u = 1;
    float f = 1;
    ShDecimal dec{};
    ShDateTime dt{};
    WCHAR t[16];
    WCHAR* alloc = nullptr;
    int32_t a = 0;
    int32_t b = 0;
    // Each function with (window, row, column, buffer) as the table gives.
    using Call = int32_t (*)(HWND, int32_t, int32_t, int32_t, void*);
    struct Case {
        const char* name;
        Call call;
        int32_t badRow = RF_CTL_BAD_ROW;  // the typed getters answer -5
    };
    const Case cases[] = {
        {"GetItemNumber",
            [](HWND w, int32_t r, int32_t c, int32_t bf, void*) {
                double v;
                return rfGetItemNumber(w, r, c, &v, bf, 0);
            },
            RF_CTL_UNUSABLE},
        {"GetItemDecimal",
            [](HWND w, int32_t r, int32_t c, int32_t bf, void*) {
                ShDecimal v;
                return rfGetItemDecimal(w, r, c, &v, bf, 0);
            },
            RF_CTL_UNUSABLE},
        {"GetItemDateTime",
            [](HWND w, int32_t r, int32_t c, int32_t bf, void*) {
                ShDateTime v;
                // The loops pass 3 as their good column, but a date can only be read from due, so
                // 3 is turned into 5. Bad column numbers go through unchanged and must still be
                // refused as columns.
                return rfGetItemDateTime(w, r + 0, c == 3 ? 5 : c, &v, bf, 0);
            },
            RF_CTL_UNUSABLE},
        {"GetItemLength",
            [](HWND w, int32_t r, int32_t c, int32_t bf, void*) {
                return rfGetItemLength(w, r, c, bf, 0);
            }},
        {"GetItemStatus",
            [](HWND w, int32_t r, int32_t c, int32_t bf, void*) {
                return rfGetItemStatus(w, r, c, bf);
            }},
        {"SetItemStatus",
            [](HWND w, int32_t r, int32_t c, int32_t bf, void*) {
                return rfSetItemStatus(w, r, c, 1, bf);
            }},
        {"HwndGetItemText",
            [](HWND w, int32_t r, int32_t c, int32_t bf, void*) {
                WCHAR out[8];
                return rfHwndGetItemText(w, r, c, out, 8, bf, 0);
            }},
        {"GetItemTextAlloc",
            [](HWND w, int32_t r, int32_t c, int32_t bf, void*) {
                WCHAR out[8];
                // A pointer to the caller's own buffer with its size, so nothing is allocated and
                // no memory context is needed.
                WCHAR* p = out;
                return rfGetItemTextAlloc(w, r, c, &p, bf, 0, 8, nullptr, nullptr);
            }},
    };
    // Every function on a handle that names no report answers -5.
    for (HWND w : {static_cast<HWND>(nullptr), destroyed, empty, stranger}) {
        for (const Case& c : cases)
            EXPECT_EQ(c.call(w, 1, 3, 0, nullptr), RF_CTL_UNUSABLE) << c.name;
        EXPECT_EQ(rfSetItemNumber(w, 1, 3, &d), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetItemLong(w, 1, 1, &l), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetItemULong(w, 1, 4, &u), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetItemReal(w, 1, 3, &f), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetItemDecimal(w, 1, 6, &dec), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetItemDateTime(w, 1, 5, &dt), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetItemString(w, 1, 2, u"x"), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetItemNull(w, 1, 2), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfGetItemType(w, 1), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfGetColumnType(w, 1), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfColumnNumber(w, u"id"), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfGetColumnFormat(w, 1, t, 16), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfColumnFormatLength(w, 1), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfGetColumnValidation(w, 1, t, 16), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfColumnValidationLength(w, 1), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetColumnValidation(w, 1, u""), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfGetValueListEntry(w, 3, 1, t, 16), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfValueListEntryLength(w, 3, 1), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetValueListEntry(w, 3, u"x", 1), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfClearColumnValues(w, 3), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfCheckExpression(w, u"1"), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfAutoSizeColumn(w, 1, 3, 0, nullptr), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfMoveObject(w, u"c_id", u"footer", 1), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetWindowFlags(w, 0), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetDetailHeight(w, 1, 1, 10), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfGetRowColumn(w, &a, &b), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetRowColumn(w, 1, 1), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfGetCurrentColumn(w, 0), RF_CTL_UNUSABLE);
        // With 1 as second argument the function returns the column's name as a pointer in an
        // integer. Its failure value is therefore 0, a null pointer, and not the negative code of
        // the line before.
        EXPECT_EQ(rfGetCurrentColumn(w, 1), 0);
        EXPECT_EQ(rfNextSelectedRowInBuffer(w, 0, 0), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfFindRow(w, u"id = 1", 1, 3), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfRowIdOf(w, 1, 0), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfRowOfRowId(w, 1, 0), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetNoRedraw(w, 1), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfRetrieve(w), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfReportRecordOf(w), nullptr);
        EXPECT_EQ(rfGetMessageText(w), nullptr);
        EXPECT_EQ(rfSetContextOption(w, 1), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetPictureOption(w, 1), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfGetDbError(w, t, 16), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfDbErrorTextLength(w), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetTransaction(w, nullptr), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfClearTransaction(w), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfGetConnectionText1(w, t, 16), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfConnectionTextLength8(w), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetConnectionText5(w, u"x"), RF_CTL_UNUSABLE);
        // Neither a usable window nor a record is given, so there is no block to point to. The
        // record argument is the second way to name a report, the one recordEvent uses.
        EXPECT_EQ(rfGetEventArgs(w, nullptr), nullptr);
        EXPECT_EQ(rfSetActionCode(w, 1, nullptr), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSetEventMasks(w, 0, 0, nullptr), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfReleaseTransaction(w), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSQLGetSyntax(w), nullptr);
        EXPECT_EQ(rfSetSqlSyntax(w, u"x"), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSqlBufferCode(w), RF_CTL_UNUSABLE);
        EXPECT_EQ(rfSqlRow(w), RF_CTL_UNUSABLE);
        uint8_t* image = nullptr;
        EXPECT_EQ(rfSaveToMemory(w, &image, &a), RF_CTL_UNUSABLE);
        EXPECT_EQ(image, nullptr);
        RFReportRecord* loaded = nullptr;
        // The null handle is left out because it is a valid argument here: loading without a
        // window makes a new report instead of replacing one.
        if (w) {
            const uint8_t bytes[4] = {};
            EXPECT_EQ(rfLoadFromMemory(w, bytes, 4, nullptr, &loaded, nullptr), RF_CTL_UNUSABLE);
        }
    }
    EXPECT_EQ(rfSetEventCallback(reinterpret_cast<RFReportRecord*>(notAReport), nullptr),
        RF_CTL_UNUSABLE);
    DestroyWindow(empty);
    DestroyWindow(stranger);

    // Rows, columns and buffers out of range get their codes; nothing is
    // read outside the rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows count from 1, so 0 is already outside and 4 is the first past the three rows. 1 <<
        // 30 is a row whose byte offset no longer fits 32 bits when scaled by an 8-byte pointer,
        // so it must be refused before any index arithmetic.
        for (int32_t row : {0, -1, 4, 1 << 30})
            EXPECT_EQ(c.call(window, row, 3, 0, nullptr), c.badRow) << row;
        // Column 0 is left out on purpose, as the status functions take it for the whole row. 7 is
        // the first number past the six columns and still far below those of computed fields.
        for (int32_t column : {-1, 7, 999, 1 << 20})
            EXPECT_EQ(c.call(window, 1, column, 0, nullptr), RF_CTL_BAD_COLUMN) << column;
        for (int32_t buffer : {-1, 3, 1 << 16})
            EXPECT_EQ(c.call(window, 1, 3, buffer, nullptr), RF_CTL_UNUSABLE) << buffer;
        // The delete buffer is empty.
        EXPECT_LT(c.call(window, 1, 3, 1, nullptr), 0);
    }
    EXPECT_EQ(rfSetItemNumber(window, 0, 3, &d), RF_CTL_BAD_ROW);
    EXPECT_EQ(rfSetItemNumber(window, 1, 0, &d), RF_CTL_BAD_COLUMN);
    EXPECT_EQ(rfSetItemNumber(window, 1, 3, nullptr), RF_CTL_UNUSABLE);
    EXPECT_EQ(rfSetItemString(window, 1, 2, nullptr), RF_CTL_UNUSABLE);
    // A string is not converted to fit a numeric column; the typed setter refuses it. Text typed
    // by a user goes through rfCtlSetItemFromText instead, which does convert.
    EXPECT_EQ(rfSetItemString(window, 1, 3, u"x"), RF_ITEM_BAD_TYPE);
    EXPECT_EQ(rfSetItemNull(window, 1, 99), RF_CTL_BAD_COLUMN);
    EXPECT_EQ(rfHwndGetItemText(window, 1, 2, nullptr, 8, 0, 0), RF_CTL_UNUSABLE);
    EXPECT_EQ(rfHwndGetItemText(window, 1, 2, t, 0, 0, 0), RF_CTL_UNUSABLE);
    // No buffer, size 0 and no memory context: there is neither a place to write to nor a way to
    // allocate one.
    EXPECT_EQ(rfGetItemTextAlloc(window, 1, 2, &alloc, 0, 0, 0, nullptr, nullptr), RF_CTL_UNUSABLE);
    EXPECT_EQ(rfGetItemNumber(window, 1, 3, nullptr, 0, 0), RF_CTL_UNUSABLE);
    EXPECT_EQ(rfGetRowColumn(window, nullptr, &b), RF_CTL_UNUSABLE);
    EXPECT_EQ(rfSetRowColumn(window, 0, 1), RF_CTL_BAD_ROW);
    EXPECT_EQ(rfSetRowColumn(window, 4, 1), RF_CTL_BAD_ROW);
    EXPECT_EQ(rfSetRowColumn(window, 1, 40), RF_CTL_BAD_COLUMN);
    EXPECT_EQ(rfNextSelectedRowInBuffer(window, 0, 7), RF_CTL_UNUSABLE);
    EXPECT_EQ(rfRowIdOf(window, 9, 0), RF_CTL_BAD_ROW);
    EXPECT_EQ(rfRowIdOf(window, 1, 5), RF_CTL_UNUSABLE);
    EXPECT_EQ(rfGetConnectionText1(window, nullptr, 16), RF_CTL_UNUSABLE);
    EXPECT_EQ(rfGetConnectionText1(window, t, 0), RF_CTL_UNUSABLE);
    EXPECT_EQ(rfSaveToMemory(window, nullptr, &a), RF_CTL_UNUSABLE);
    EXPECT_EQ(rfSetSqlSyntax(window, nullptr), RF_CTL_UNUSABLE);
    // Bytes that hold no report, or none at all, make none.
    const uint8_t junk[16] = {130, 0, 1, 2};
    // Starts as a non-null pointer so that the null check after the loop proves the function
    // cleared it on failure. A caller can then test the pointer alone.
    RFReportRecord* loaded = reinterpret_cast<RFReportRecord*>(notAReport);
    for (int32_t length : {16, 0, -4})
        EXPECT_EQ(rfLoadFromMemory(window, junk, length, nullptr, &loaded, nullptr), -1) << length;
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(rfLoadFromMemory(window, nullptr, 16, nullptr, &loaded, nullptr), -1);
    // Without a place for the result the call is unusable from the start, which has a code of its
    // own, apart from the -1 for bytes that cannot be loaded.
    EXPECT_EQ(rfLoadFromMemory(window, junk, 16, nullptr, nullptr, nullptr), RF_CTL_UNUSABLE);
    // Short buffers are cut, never overrun.
    WCHAR two[2] = {u'#', u'#'};
    EXPECT_EQ(rfHwndGetItemText(window, 2, 2, two, 2, 0, 0), 0);
    EXPECT_EQ(two[0], u'B');
    EXPECT_EQ(two[1], 0);
}

// Follows one column through its lookups: number by name, type, format, value list and validation
// rule. The value list and the rule are changed on the way, so later lines depend on earlier ones.
TEST_F(ControlInterface, ColumnsAnswerByNameTypeFormatAndValueList)
{
    // The name is compared without regard to case and ends at the tab. C_NAME is the control's
    // name, while the column itself is called name; both lead to column 2.
    EXPECT_EQ(rfColumnNumber(window, u"C_NAME\tignored"), 2);
    EXPECT_EQ(rfColumnNumber(window, u"amount"), 3);
    EXPECT_EQ(rfColumnNumber(window, u"nobody"), 0);
    EXPECT_EQ(rfColumnNumber(window, nullptr), RF_CTL_UNUSABLE);
    const int32_t twice = rfColumnNumber(window, u"twice");
    // Computed fields are numbered above this base, so one integer can name either kind of item.
    // Twice is the first and is 1001 in the tests below; in row 2 it gives 250 * 2 = 500, in row 1
    // 10.5 * 2 = 21.
    EXPECT_GT(twice, RF_CTL_COMPUTED_BASE);
    EXPECT_EQ(rfGetItemType(window, twice), 2);
    EXPECT_EQ(number(2, twice), 500);
    WCHAR t[32];
    EXPECT_EQ(rfHwndGetItemText(window, 1, twice, t, 32, 0, 0), 0);
    EXPECT_EQ(std::u16string(t), u"21");
    EXPECT_EQ(rfGetItemType(window, 2), 1);
    EXPECT_EQ(rfGetItemType(window, 6), 10);
    EXPECT_EQ(rfGetColumnType(window, 5), 3);
    EXPECT_EQ(rfGetItemType(window, 1001 + 500), RF_CTL_BAD_COLUMN);

    EXPECT_EQ(rfGetColumnFormat(window, 1, t, 32), 0);
    EXPECT_EQ(std::u16string(t), u"#,##0");
    EXPECT_EQ(rfColumnFormatLength(window, 1), 5);
    EXPECT_EQ(rfColumnFormatLength(window, 3), RF_CTL_NO_ENTRY);  // no column control
    EXPECT_EQ(rfColumnFormatLength(window, 0), RF_CTL_BAD_COLUMN);

    // The value list: display and data parts; entry 0 and past the end.
    EXPECT_EQ(rfGetValueListEntry(window, 3, 2, t, 32), 0);
    EXPECT_EQ(std::u16string(t), u"high\t2");
    // Entries count from 1. The source writes ~t for a tab and ends each entry with a slash, so
    // the first one is "low", a tab and "1", five characters.
    EXPECT_EQ(rfValueListEntryLength(window, 3, 1), 5);
    EXPECT_EQ(rfGetValueListEntry(window, 3, 0, t, 32), RF_CTL_BAD_LIST_ENTRY);
    EXPECT_EQ(rfGetValueListEntry(window, 3, 3, t, 32), RF_CTL_BAD_LIST_ENTRY);
    EXPECT_EQ(rfGetValueListEntry(window, 2, 1, t, 32), RF_CTL_NO_ENTRY);
    EXPECT_EQ(rfSetValueListEntry(window, 3, u"mid\t5", 0), RF_CTL_BAD_LIST_ENTRY);
    // The list holds two entries, so 9 is past its end; the text becomes entry 3 and no gap is
    // left. Position 0 is refused in contrast.
    EXPECT_EQ(rfSetValueListEntry(window, 3, u"mid\t5", 9), 0);  // appended
    EXPECT_EQ(rfGetValueListEntry(window, 3, 3, t, 32), 0);
    EXPECT_EQ(std::u16string(t), u"mid\t5");
    // The text has no tab, so it serves as both display and data part. The slash, a separator in
    // the source text, is kept as an ordinary character.
    EXPECT_EQ(rfSetValueListEntry(window, 3, u"a/b", 1), 0);  // one text for both
    EXPECT_EQ(rfGetValueListEntry(window, 3, 1, t, 32), 0);
    EXPECT_EQ(std::u16string(t), u"a/b\ta/b");
    EXPECT_EQ(rfClearColumnValues(window, 3), 0);
    EXPECT_EQ(rfClearColumnValues(window, 3), RF_CTL_NO_ENTRY);

    EXPECT_EQ(rfCheckExpression(window, u"amount * 2"), 0);
    EXPECT_EQ(rfCheckExpression(window, u"amount *"), RF_CTL_BAD_EXPRESSION);
    // The rule is compiled before it is stored, so a text that does not parse is refused when it
    // is set and not at the first edit.
    EXPECT_EQ(rfSetColumnValidation(window, 3, u"amount >"), RF_CTL_BAD_EXPRESSION);

    // A validation rule set here refuses an edited text that breaks it.
    // (gettext() is the edited text.)
    EXPECT_EQ(rfSetColumnValidation(window, 3, u"len(gettext()) < 4"), 0);
    EXPECT_EQ(rfGetColumnValidation(window, 3, t, 32), 0);
    EXPECT_EQ(std::u16string(t), u"len(gettext()) < 4");
    EXPECT_EQ(rfColumnValidationLength(window, 3), 18);
    // "2000" has four characters and 4 < 4 is false, so the edit is refused and 10.5 stays. "999"
    // has three and passes. The empty rule set further down removes the check, after which the
    // same "2000" is taken.
    EXPECT_EQ(rfCtlSetItemFromText(record, 1, 3, u"2000"), RF_CTL_BAD_ROW);
    EXPECT_EQ(text(1, 3), u"10.5");
    EXPECT_EQ(rfCtlSetItemFromText(record, 1, 3, u"999"), 0);
    EXPECT_EQ(text(1, 3), u"999");
    EXPECT_EQ(rfSetColumnValidation(window, 3, u""), 0);
    EXPECT_EQ(rfColumnValidationLength(window, 3), 0);
    EXPECT_EQ(rfCtlSetItemFromText(record, 1, 3, u"2000"), 0);
}

// A move asks first and tells afterwards: the changing event carries the old and the new row and
// can be refused, the focus event follows a finished move. Columns do not need a control to become
// current, as amount shows.
TEST_F(ControlInterface, TheCurrentRowMovesWithEventsTheHostMayRefuse)
{
    int32_t row = 0;
    int32_t column = 0;
    // A freshly compiled report has no current row, which is a state of its own and not row 0
    // handed back with success.
    EXPECT_EQ(rfGetRowColumn(window, &row, &column), RF_CTL_WRONG_STATE);
    EXPECT_EQ(rfSetRowColumn(window, 2, 3), 0);
    ASSERT_EQ(host.events.size(), 2u);
    EXPECT_EQ(host.events[0].code, RF_EVENT_ROW_CHANGING);
    EXPECT_EQ(host.events[0].words[0], 0);  // no row before
    EXPECT_EQ(host.events[0].words[1], 2);
    EXPECT_EQ(host.events[1].code, RF_EVENT_ROW_FOCUS);
    EXPECT_EQ(host.events[1].words[0], 2);
    EXPECT_EQ(rfGetRowColumn(window, &row, &column), 0);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 3);
    // The same function gives the number for 0 and, for 1, the name as a pointer that has to be
    // cast back from the integer.
    EXPECT_EQ(rfGetCurrentColumn(window, 0), 3);
    EXPECT_EQ(
        std::u16string(reinterpret_cast<const WCHAR*>(rfGetCurrentColumn(window, 1))), u"amount");

    // A refused 2050 leaves the row; no 2048 follows; the answer is 0.
    host.events.clear();
    host.answerCode = RF_EVENT_ROW_CHANGING;
    host.answer = 1;
    // A refusal by the host is no error for the caller. To learn whether the row moved, read it
    // back, as the next lines do.
    EXPECT_EQ(rfSetRowColumn(window, 3, 0), 0);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(rfGetRowColumn(window, &row, &column), 0);
    EXPECT_EQ(row, 2);

    // Masks without the two bits: the row moves without events.
    host.events.clear();
    // The two bits are taken out of the second mask. The host is still set to refuse the change,
    // so the move to row 3 also proves that the event was not raised and then merely left
    // unrecorded.
    EXPECT_EQ(rfSetEventMasks(window, ~0u, ~((1u << 22) | (1u << 31)), nullptr), 0);
    EXPECT_EQ(rfSetRowColumn(window, 3, 0), 0);
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(rfGetRowColumn(window, &row, &column), 0);
    EXPECT_EQ(row, 3);
    // The block is cleared after each event.
    for (intptr_t word :
        std::vector<intptr_t>(rfGetEventArgs(window, nullptr), rfGetEventArgs(window, nullptr) + 6))
        EXPECT_EQ(word, 0);
}

TEST_F(ControlInterface, AnItemErrorTakesEachOfTheHostsAnswers)
{
    // 12abc is no number: event 512 with the row, the column's name and
    // the text; the answer decides.
    struct Case {
        int32_t answer;
        int32_t result;
        std::u16string after;
    };
    // The answer 2 comes last because it changes the item to null, while the other three expect to
    // find 10.5. Codes 0 and 1 report a failure; 3 reports success although the old value is kept.
    const Case cases[] = {
        {0, RF_CTL_BAD_ROW, u"10.5"},  // the standard message (none shown here); refused
        {1, RF_CTL_BAD_ROW, u"10.5"},  // refused, the focus stays
        {3, 0, u"10.5"},               // refused, the focus may move
        {2, 0, u"<6>"},                // taken: no value to keep, the item becomes null
    };
    host.answerCode = RF_EVENT_ITEM_ERROR;
    for (const Case& c : cases) {
        host.events.clear();
        host.answer = c.answer;
        EXPECT_EQ(rfCtlSetItemFromText(record, 1, 3, u"12abc"), c.result) << c.answer;
        // More than one event is allowed here, but the first must be the item error. The assert
        // guards the index below.
        ASSERT_FALSE(host.events.empty());
        EXPECT_EQ(host.events[0].code, RF_EVENT_ITEM_ERROR);
        EXPECT_EQ(host.events[0].words[0], 1);
        EXPECT_EQ(host.events[0].name, u"amount");
        EXPECT_EQ(text(1, 3), c.after) << c.answer;
    }
    // A good text: event 256 with the column number, then the store.
    host.events.clear();
    // The host still answers item errors, but "77" is a good number, so no item error is raised
    // and the store goes ahead unanswered.
    EXPECT_EQ(rfCtlSetItemFromText(record, 2, 3, u"77"), 0);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].code, RF_EVENT_ITEM_CHANGED);
    EXPECT_EQ(host.events[0].words[3], 3);
    EXPECT_EQ(number(2, 3), 77);
    // Answer 1 to 256 refuses the store.
    host.answerCode = RF_EVENT_ITEM_CHANGED;
    host.answer = 1;
    EXPECT_NE(rfCtlSetItemFromText(record, 2, 3, u"78"), 0);
    EXPECT_EQ(number(2, 3), 77);
}

TEST_F(ControlInterface, AHostThatDestroysTheReportEndsTheOperationWithMinusOne)
{
    host.destroyOn = RF_EVENT_ROW_CHANGING;
    // Must come before the event, while record still names a live report. From here on the host is
    // the one who destroys it.
    forget();
    EXPECT_EQ(rfSetRowColumn(window, 2, 1), RF_CTL_BAD_ROW);
    EXPECT_EQ(host.record, nullptr);
    // The window still names the record: nothing of it is read.
    double v = 1;
    // The window keeps the old address after the destroy, so the functions have to recognise a
    // dead record without following the pointer.
    EXPECT_EQ(rfSetItemNumber(window, 1, 3, &v), RF_CTL_UNUSABLE);
    EXPECT_EQ(rfGetEventArgs(window, nullptr), nullptr);
    EXPECT_EQ(rfReportRecordOf(window), nullptr);
}

TEST_F(ControlInterface, DestroyedDuringAnItemEventTheStoreUnwinds)
{
    host.destroyOn = RF_EVENT_ITEM_CHANGED;
    forget();
    RFReportRecord* gone = record;
    // Moving the current row raises other events than the one the host waits for, so the report
    // survives this call and dies in the store below.
    EXPECT_EQ(rfSetRowColumn(window, 1, 3), 0);
    // The item store sends 256 from inside the data layer; the frame's trap
    // takes the unwinding.
    EXPECT_EQ(rfCtlSetItemFromText(gone, 1, 3, u"5"), RF_CTL_BAD_ROW);
    EXPECT_EQ(rfGetItemStatus(window, 1, 3, 0), RF_CTL_UNUSABLE);

    // The unwound event is over: the next report's item changes are sent.
    record = compileReady(kSource);
    ASSERT_NE(record, nullptr);
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(record));
    host.record = record;
    // Reset before the callback is registered, or the host would destroy the second report as
    // well. The event list is cleared later, after the row move, so that what is found comes from
    // the store.
    host.destroyOn = 0;
    ASSERT_EQ(rfSetEventCallback(record, recordEvent), 0);
    EXPECT_EQ(rfSetRowColumn(window, 1, 3), 0);
    host.events.clear();
    EXPECT_EQ(rfCtlSetItemFromText(record, 1, 3, u"5"), 0);
    EXPECT_TRUE(std::any_of(host.events.begin(), host.events.end(),
        [](const Seen& e) { return e.code == RF_EVENT_ITEM_CHANGED; }));
}

TEST_F(ControlInterface, RowsAreFoundSelectedAndCounted)
{
    // Amounts above 50 are in rows 2 and 3. Searching 1 to 3 meets row 2 first, while 3 to 1 goes
    // backwards and meets row 3.
    EXPECT_EQ(rfFindRow(window, u"amount > 50", 1, 3), 2);
    EXPECT_EQ(rfFindRow(window, u"amount > 50", 3, 1), 3);  // backwards
    // A start below the first row is accepted, as is an end past the last one. Row 1 holds 10.5,
    // so the answer is 0: not found, which differs from the negative code of a bad expression.
    EXPECT_EQ(rfFindRow(window, u"amount > 50", -5, 1), 0);
    EXPECT_EQ(rfFindRow(window, u"amount > 500", 1, 99), 0);
    EXPECT_EQ(rfFindRow(window, u"amount >", 1, 3), RF_CTL_UNUSABLE);
    EXPECT_EQ(rfFindRow(window, nullptr, 1, 3), RF_CTL_UNUSABLE);

    EXPECT_EQ(rfCtlSelectRow(record, 2, true), 0);
    EXPECT_EQ(rfCtlIsRowSelected(record, 2), 1);
    EXPECT_EQ(rfCtlIsRowSelected(record, 1), 0);
    // Expressions see the same mark the control interface sets.
    EXPECT_EQ(narrow(describe(record, u"evaluate('isSelected()', 2)")), "true");
    EXPECT_EQ(narrow(describe(record, u"evaluate('isSelected()', 1)")), "false");
    EXPECT_EQ(narrow(describe(record, u"evaluate('isSelected(2)', 1)")), "true");
    // The search starts after the row given, so 0 begins at the top and each result can be passed
    // in again. It ends with 0 when no selected row follows.
    EXPECT_EQ(rfNextSelectedRowInBuffer(window, 0, 0), 2);
    EXPECT_EQ(rfNextSelectedRowInBuffer(window, 2, 0), 0);
    EXPECT_EQ(rfCtlSelectRow(record, 0, true), 0);  // every row
    EXPECT_EQ(rfNextSelectedRowInBuffer(window, 2, 0), 3);
    EXPECT_EQ(rfCtlSelectRow(record, 4, true), RF_CTL_BAD_ROW);
    // Row 0 stands for the whole report when selecting, but it is no row to ask about.
    EXPECT_EQ(rfCtlIsRowSelected(record, 0), RF_CTL_BAD_ROW);

    // A row's id is a positive number that belongs to the row, and the second call finds the
    // position from it. An unknown id gives the bad row code.
    const int32_t id = rfRowIdOf(window, 3, 0);
    EXPECT_GT(id, 0);
    EXPECT_EQ(rfRowOfRowId(window, id, 0), 3);
    EXPECT_EQ(rfRowOfRowId(window, -1, 0), RF_CTL_BAD_ROW);
    const double v = 1;
    EXPECT_EQ(rfCtlModifiedCount(record), 0);
    EXPECT_EQ(rfSetItemNumber(window, 2, 3, &v), 0);
    EXPECT_EQ(rfCtlModifiedCount(record), 1);
    EXPECT_EQ(rfCtlDeletedCount(record), 0);
}

// Changes an item first so that the image must carry more than values: the modified mark and the
// retrieved original have to come back too.
TEST_F(ControlInterface, TheReportGoesIntoAnImageAndComesBackWithItsRows)
{
    const double amount = 77;
    ASSERT_EQ(rfSetItemNumber(window, 2, 3, &amount), 0);
    uint8_t* image = nullptr;
    int32_t size = 0;
    const int32_t length = rfSaveToMemory(window, &image, &size);
    ASSERT_GT(length, 0);
    EXPECT_EQ(size, length);
    ASSERT_NE(image, nullptr);
    // In place of the window's report: the same columns.
    RFReportRecord* fresh = nullptr;
    // Starts as a real handle so that the null afterwards shows the function wrote to it.
    HWND freshWindow = window;
    EXPECT_EQ(rfLoadFromMemory(window, image, length, nullptr, &fresh, &freshWindow),
        RF_MEMORY_SAME_LAYOUT);
    EXPECT_EQ(freshWindow, nullptr);
    ASSERT_NE(fresh, nullptr);
    // Loaded in place of a window's report, the new one takes over that report's trusted value;
    // loaded without a window it gets 0.
    EXPECT_EQ(fresh->trusted, record->trusted);
    HWND other = CreateWindowExW(0, testWindowClass(u"ReportHolder", DefWindowProcW, 8), u"", 0, 0,
        0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(other, 0, reinterpret_cast<LONG_PTR>(fresh));
    WCHAR t[32];
    EXPECT_EQ(rfHwndGetItemText(other, 1, 2, t, 32, 0, 0), 0);
    EXPECT_EQ(std::u16string(t), u"Ada");
    double back = 0;
    EXPECT_EQ(rfGetItemNumber(other, 2, 3, &back, 0, 0), 0);
    EXPECT_EQ(back, 77);
    // The changed item is still modified, its original kept.
    EXPECT_EQ(rfGetItemStatus(other, 2, 3, 0), 1);
    EXPECT_EQ(rfGetItemNumber(other, 2, 3, &back, 0, 1), 0);
    EXPECT_EQ(back, 250);
    DestroyWindow(other);
    // The loaded report belongs to the caller, who destroys it, here after the window that pointed
    // to it. The image belongs to the caller as well and is given back to the context of the
    // report that made it.
    rfDestroyReport(fresh);
    // Without a window: a new report, untrusted.
    EXPECT_EQ(rfLoadFromMemory(nullptr, image, length, nullptr, &fresh, nullptr), RF_MEMORY_NEW);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->trusted, 0);
    rfDestroyReport(fresh);
    memFree(record->context, image);
}

TEST_F(ControlInterface, TheSqlSyntaxIsTheSelectUntilTheHostReplacesIt)
{
    const WCHAR* syntax = rfSQLGetSyntax(window);
    ASSERT_NE(syntax, nullptr);
    EXPECT_EQ(std::u16string(syntax), u"SELECT id, name, amount FROM t");
    // The same pointer comes back, so the caller must not free it. A later set can rewrite the
    // text under that pointer, as the next lines show, and after a longer text the pointer has to
    // be fetched again.
    EXPECT_EQ(rfSQLGetSyntax(window), syntax);  // the report's own text
    // A shorter text goes in place, a longer one into a new text.
    EXPECT_EQ(rfSetSqlSyntax(window, u"SELECT id FROM t"), 0);
    EXPECT_EQ(rfSQLGetSyntax(window), syntax);
    EXPECT_EQ(std::u16string(syntax), u"SELECT id FROM t");
    const std::u16string longer = u"SELECT id, name, amount, count, due, price FROM t WHERE id > 1";
    EXPECT_EQ(rfSetSqlSyntax(window, longer.c_str()), 0);
    EXPECT_EQ(std::u16string(rfSQLGetSyntax(window)), longer);
    // No update failed yet.
    EXPECT_EQ(rfSqlRow(window), RF_CTL_UNUSABLE);
    EXPECT_EQ(rfSqlBufferCode(window), RF_CTL_UNUSABLE);
    // The fields are set by hand to stand for an update that failed in row 2 of buffer 1; both
    // functions just report where the last failure was.
    record->updateRow = 2;
    record->updateBuffer = 1;
    EXPECT_EQ(rfSqlRow(window), 2);
    EXPECT_EQ(rfSqlBufferCode(window), 1);

    // A report whose rows come from no select has no SQL syntax.
    RFReportRecord* inline_ = compileReady(u"release 11;\r\ntable(column=(type=long name=id "
                                           u"dbname=\"id\"))\r\ndata(1, 2,)\r\n");
    ASSERT_NE(inline_, nullptr);
    HWND w = CreateWindowExW(0, testWindowClass(u"ReportHolder", DefWindowProcW, 8), u"", 0, 0, 0,
        10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(w, 0, reinterpret_cast<LONG_PTR>(inline_));
    EXPECT_EQ(rfSQLGetSyntax(w), nullptr);
    EXPECT_EQ(rfSetSqlSyntax(w, u"SELECT 1"), RF_CTL_UNUSABLE);
    DestroyWindow(w);
}

// The filter is a boolean expression: another kind is refused with the
// compiler's message.  Setting one marks the report's sort or filter as
// changed; a filter buffer left without rows gives its array back.
TEST_F(ControlInterface, TheFilterIsABooleanExpression)
{
    // Message boxes are allowed for this test so that the refusal is seen in the log of shown
    // boxes. The changed mark is cleared first, since the test wants to see it stay off after the
    // refusal and go on after a good filter.
    record->stateB &= ~RF_B_NO_MESSAGE_BOXES;
    record->stateA &= ~RF_A_SORT_FILTER_CHANGED;
    vx::ui::clearShownLog();
    EXPECT_EQ(rfSetFilter(window, u"amount * 2"), -1);
    EXPECT_EQ(vx::ui::shownLog().size(), 1u);
    EXPECT_FALSE(record->stateA & RF_A_SORT_FILTER_CHANGED);

    EXPECT_EQ(rfSetFilter(window, u"amount > 50"), 0);
    EXPECT_TRUE(record->stateA & RF_A_SORT_FILTER_CHANGED);
    // Setting the filter and applying it are two steps. The result is the number of rows filtered
    // out: row 1 with 10.5 leaves, so it is 1 and two rows remain. After the empty filter the row
    // is back and the result is 0.
    EXPECT_EQ(rfFilter(window), 1);
    EXPECT_EQ(record->table->primary->Count(), 2);
    ASSERT_NE(record->table->filterBuffer, nullptr);
    EXPECT_GT(record->table->filterBuffer->Capacity(), 0);

    EXPECT_EQ(rfSetFilter(window, u""), 0);
    EXPECT_EQ(rfFilter(window), 0);
    EXPECT_EQ(record->table->primary->Count(), 3);
    EXPECT_EQ(record->table->filterBuffer->Capacity(), 0);
    // A filter that keeps every row leaves the buffer without an array too.
    EXPECT_EQ(rfSetFilter(window, u"amount > 0"), 0);
    EXPECT_EQ(rfFilter(window), 0);
    EXPECT_EQ(record->table->filterBuffer->Capacity(), 0);
    // The row array is given back, but the buffer object stays because it holds the filter
    // expression for the next run.
    EXPECT_NE(record->table->filterBuffer->expression, nullptr);
}

// The driver records the request codes it is sent, which shows whether the statement was really
// closed and how often.
TEST_F(ControlInterface, ReleasingTheTransactionClosesItsStatement)
{
    EXPECT_EQ(rfReleaseTransaction(window), RF_CTL_WRONG_STATE);
    RecordingDriver driver;
    ASSERT_EQ(rfSetTransaction(window, driver.block()), 0);
    EXPECT_EQ(rfReleaseTransaction(window), 1);
    EXPECT_EQ(driver.codes(), std::vector<int32_t>{71});
    EXPECT_TRUE(record->table->flags & 0x10000000u);
    // A driver error: -7.
    driver.answer(71, {.error = -1, .errorText = u"gone"});
    EXPECT_EQ(rfReleaseTransaction(window), RF_CTL_BAD_EXPRESSION);
    // Clearing a single-instance table's transaction releases it first.
    record->table->flags |= RF_TABLE_SINGLE_INSTANCE;
    driver.answer(71, {});
    EXPECT_EQ(rfClearTransaction(window), 0);
    EXPECT_EQ(driver.codes().size(), 3u);
    EXPECT_EQ(record->table->transaction, nullptr);
    EXPECT_EQ(rfReleaseTransaction(window), RF_CTL_WRONG_STATE);
}

// Texts 3 and 7 can be set but read back as empty, with length 0, so even their length is not
// given away. Text 8 is a list of options, from which just the password entries are taken out.
TEST_F(ControlInterface, PasswordsAreNeverHandedBack)
{
    EXPECT_EQ(rfSetConnectionText1(window, u"LITE"), 0);
    EXPECT_EQ(rfSetConnectionText3(window, u"secret"), 0);
    EXPECT_EQ(rfSetConnectionText7(window, u"secret"), 0);
    // Two spellings of the password key, one with spaces around the equals sign. Both are dropped
    // together with the blanks between entries.
    EXPECT_EQ(rfSetConnectionText8(window, u"DisableBind=1, PWD=secret,Password = s2,port=5"), 0);
    WCHAR t[64];
    EXPECT_EQ(rfGetConnectionText1(window, t, 64), 0);
    EXPECT_EQ(std::u16string(t), u"LITE");
    EXPECT_EQ(rfGetConnectionText3(window, t, 64), 0);
    EXPECT_EQ(std::u16string(t), u"");
    EXPECT_EQ(rfConnectionTextLength3(window), 0);
    EXPECT_EQ(rfConnectionTextLength7(window), 0);
    EXPECT_EQ(rfGetConnectionText8(window, t, 64), 0);
    EXPECT_EQ(std::u16string(t), u"DisableBind=1,port=5");
    // The length is that of the filtered text: 13 characters, a comma and 6 more make 20. A buffer
    // sized from it fits what the getter returns.
    EXPECT_EQ(rfConnectionTextLength8(window), 20);
}

}  // namespace

namespace {

// Uses its own grouped source and sets no event callback, so moving the current row here goes
// without a host.
class ControlGroups : public model_fixture::ReportTest { };

TEST_F(ControlGroups, GroupChangesAreFoundByLevel)
{
    RFReportRecord* r =
        compileReady(u"release 11;\r\ntable(column=(type=char(10) name=region dbname=\"region\") "
                     u"column=(type=char(10) name=city dbname=\"city\"))\r\n"
                     u"data(\"n\", \"a\", \"n\", \"a\", \"n\", \"b\", \"s\", \"c\",)\r\n"
                     u"group(level=1 header.height=10 trailer.height=10 by=(\"region\"))\r\n"
                     u"group(level=2 header.height=10 trailer.height=10 by=(\"city\"))\r\n");
    ASSERT_NE(r, nullptr);
    HWND w = CreateWindowExW(0, testWindowClass(u"ReportHolder", DefWindowProcW, 8), u"", 0, 0, 0,
        10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(w, 0, reinterpret_cast<LONG_PTR>(r));
    struct Case {
        int32_t row;
        int32_t level;
        int32_t found;
    };
    // The rows are (n, a), (n, a), (n, b) and (s, c). Region changes at row 4, city at rows 3 and
    // 4. A search includes its start, so row 1 finds itself. Row 5 is past the end and gives 0, -3
    // starts at row 1, and level 0 acts like level 1: from row 2 it finds 4, not 3.
    const Case cases[] = {
        {1, 1, 1},
        {2, 1, 4},
        {2, 2, 3},
        {4, 2, 4},
        {5, 1, 0},
        {-3, 0, 1},
        {2, 0, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rfFindGroupChange(w, c.row, c.level), c.found) << c.row << " " << c.level;
    EXPECT_EQ(rfRecalcGroups(w), 0);
    EXPECT_EQ(rfFindGroupChange(w, 2, 2), 3);

    // The current item's text.
    WCHAR t[16];
    EXPECT_EQ(rfHwndGetCurrentItemText(w, t, 16), RF_CTL_WRONG_STATE);
    // There is no current item until a row is set, which is why the same call just failed. Row 3,
    // column 2 is the city "b".
    EXPECT_EQ(rfSetRowColumn(w, 3, 2), 0);
    EXPECT_EQ(rfHwndGetCurrentItemText(w, t, 16), 0);
    EXPECT_EQ(std::u16string(t), u"b");
    EXPECT_EQ(rfCurrentItemTextLength(w), 1);
    EXPECT_EQ(rfHwndGetCurrentItemText(w, nullptr, 16), RF_CTL_UNUSABLE);
    DestroyWindow(w);
}

}  // namespace

namespace {

// The proxy has no host of its own. Its callback looks up the owner's record in a window property
// and passes the event there, and the answer must come back the same way.
TEST_F(ControlInterface, APrintProxysEventsReachItsOwnersHost)
{
    RFReportRecord* proxy = compileReady(kSource);
    ASSERT_NE(proxy, nullptr);
    HWND proxyWindow = CreateWindowExW(0, testWindowClass(u"ReportHolder", DefWindowProcW, 8), u"",
        0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(proxyWindow, 0, reinterpret_cast<LONG_PTR>(proxy));
    // The proxy record needs its window so that the forwarder can get from the record to the
    // property. It is set to null again before the window is destroyed, so the report is not left
    // with a dead handle.
    proxy->window = proxyWindow;
    SetPropW(proxyWindow, u"OwnerReportflowOfPrintProxy", record);
    ASSERT_EQ(rfSetEventCallback(proxy, rfPrintProxyEventForward), 0);

    // The owner's host sees the proxy's 2050 with its arguments and refuses
    // it; the refusal comes back to the proxy.
    host.answerCode = RF_EVENT_ROW_CHANGING;
    host.answer = 1;
    EXPECT_EQ(rfSetRowColumn(proxyWindow, 2, 0), 0);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].code, RF_EVENT_ROW_CHANGING);
    EXPECT_EQ(host.events[0].words[1], 2);
    int32_t row = 0;
    int32_t column = 0;
    // The refusal reached the proxy: it still has no current row. Once the property is gone, the
    // same move succeeds because no one is asked.
    EXPECT_EQ(rfGetRowColumn(proxyWindow, &row, &column), RF_CTL_WRONG_STATE);
    // Without the owner's property nothing is forwarded.
    RemovePropW(proxyWindow, u"OwnerReportflowOfPrintProxy");
    host.events.clear();
    EXPECT_EQ(rfSetRowColumn(proxyWindow, 2, 0), 0);
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(rfGetRowColumn(proxyWindow, &row, &column), 0);
    proxy->window = nullptr;
    DestroyWindow(proxyWindow);
}

}  // namespace

namespace {

// Prints from a copy, so the report on screen must come out unchanged, including an edit made
// before the print. The host still sees the copy's events, and its answers still count.
TEST_F(ControlInterface, APrintThroughAProxyReportsToTheHostAndLeavesTheReport)
{
    PrintSettings settings("proxy-print");
    const std::u16string file = utf8ToUtf16(settings.native("copy.pdf"));
    // Sends the output to a file in the test's own settings, so no printer dialog or device is
    // involved.
    ASSERT_EQ(rfModify(record->object, rfPrintStatement(u"print.filename", file).c_str()), nullptr);
    const double amount = 5;
    ASSERT_EQ(rfSetItemNumber(window, 1, 3, &amount), 0);
    RFWindowlessSetup setup{record, record->object};
    EXPECT_EQ(rfPrintThroughProxy(&setup, 0, nullptr), 0);
    std::vector<int32_t> codes;
    for (const Seen& seen : host.events)
        codes.push_back(seen.code);
    EXPECT_EQ(codes, (std::vector<int32_t>{2323, 2324, 2325}));
    ASSERT_EQ(host.events.size(), 3u);
    EXPECT_EQ(host.events[1].words[0], 1);  // page 1
    EXPECT_EQ(host.events[2].words[0], 1);  // one page printed
    // The host's answer reaches the copy's job: the page is skipped.
    host.events.clear();
    host.answerCode = 2324;
    // The job still starts and ends, so there are again three events, but the closing one counts 0
    // pages because the skipped page is not printed.
    host.answer = 1;
    EXPECT_EQ(rfPrintThroughProxy(&setup, 0, nullptr), 0);
    ASSERT_EQ(host.events.size(), 3u);
    EXPECT_EQ(host.events[2].words[0], 0);
    // Without the print bits of the report's mask the copy sends nothing.
    host.events.clear();
    // The print events depend on the first mask, the row events on the second. Clearing just the
    // first is enough to silence the copy.
    ASSERT_EQ(rfSetEventMasks(window, 0, ~0u, nullptr), 0);
    EXPECT_EQ(rfPrintThroughProxy(&setup, 0, nullptr), 0);
    EXPECT_TRUE(host.events.empty());
    // The report itself is as it was.
    EXPECT_EQ(number(1, 3), 5);
    EXPECT_EQ(rfGetItemStatus(window, 1, 3, 0), 1);
    EXPECT_FALSE(record->stateA & RF_A_PRINTING);
    EXPECT_EQ(rfPrintThroughProxy(nullptr, 0, nullptr), 0);
}

// In query mode row positions lead to the criteria rows. The item functions must therefore leave
// the mode around their work and return to it, and the value must still be there after the mode is
// switched off.
TEST_F(ControlInterface, ItemsChangeTheDataRowsAlsoInQueryMode)
{
    ASSERT_EQ(rfToggleQueryMode(record, 0), 1);
    ASSERT_TRUE(record->stateA & RF_A_QUERYMODE);
    const double v = 42;
    EXPECT_EQ(rfSetItemNumber(window, 2, 3, &v), 0);
    EXPECT_EQ(number(2, 3), 42);
    EXPECT_EQ(text(2, 3), u"42") << "the data row's text, not the criteria row's";
    EXPECT_TRUE(record->stateA & RF_A_QUERYMODE);  // entered again
    // Asking for the selected rows in query mode is refused.
    EXPECT_EQ(rfNextSelectedRowInBuffer(window, 0, 0), RF_CTL_UNUSABLE);
    ASSERT_EQ(rfToggleQueryMode(record, 0), 1);
    EXPECT_EQ(number(2, 3), 42);
}

TEST_F(ControlInterface, AControlMovesToAnotherBandAndTheMissingForegroundIsMade)
{
    ASSERT_EQ(record->foreground, nullptr);
    EXPECT_EQ(rfMoveObject(window, u"TWICE", u"foreground", 1), 0);
    ASSERT_NE(record->foreground, nullptr);
    RFObjectRecord* twice = record->foreground->firstObject;
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(std::u16string(twice->name), u"twice");
    EXPECT_EQ(twice->band, record->foreground);
    EXPECT_EQ(narrow(describe(record, u"twice.band")), "foreground");
    // Walks the old band's list to prove the control was unlinked there and not just added to the
    // new band.
    for (RFObjectRecord* o = record->detail->firstObject; o; o = o->next)
        EXPECT_NE(o, twice);
    // Back to the start of the detail band: it is drawn first there.
    EXPECT_EQ(rfMoveObject(window, u"twice", u"detail", 0), 0);
    EXPECT_EQ(record->detail->firstObject, twice);
    EXPECT_EQ(record->foreground->firstObject, nullptr);
    EXPECT_EQ(narrow(describe(record, u"twice.band")), "detail");
    // Its value still comes from its row.
    EXPECT_EQ(narrow(describe(record, u"evaluate('twice', 2)")), "500");
    // Unknown controls and bands, and missing texts.
    const struct {
        const WCHAR* name;
        const WCHAR* band;
    } refused[] = {{u"nothing", u"footer"}, {u"twice", u"nowhere"}, {u"twice", u"header[9]"},
        {u"twice", u"trailer.1"}, {u"twice", u"footer x"}, {nullptr, u"footer"},
        {u"twice", nullptr}};
    for (const auto& c : refused)
        EXPECT_EQ(rfMoveObject(window, c.name, c.band, 1), RF_CTL_UNUSABLE);
    EXPECT_EQ(twice->band, record->detail);
}

TEST_F(ControlInterface, AColumnIsSizedToItsWidestText)
{
    auto width = [&](const char16_t* name) {
        return std::stoi(narrow(describe(record, std::u16string(name) + u".width")));
    };
    EXPECT_EQ(rfAutoSizeColumn(window, 3, 3, 0, nullptr), RF_CTL_BAD_COLUMN)
        << "amount has no control";
    EXPECT_EQ(rfAutoSizeColumn(window, 1002, 3, 0, nullptr), RF_CTL_BAD_COLUMN);
    EXPECT_EQ(rfAutoSizeColumn(window, 2, 3, 0, nullptr), 0);
    const int32_t sized = width(u"c_name");
    EXPECT_GT(sized, 0);
    EXPECT_NE(sized, 20);
    // One row ("Ada") against three ("Ada", "Bob", "Cy"), then an extra text.
    EXPECT_EQ(rfAutoSizeColumn(window, 2, 1, 0, nullptr), 0);
    EXPECT_LE(width(u"c_name"), sized);
    EXPECT_EQ(rfAutoSizeColumn(window, 2, 3, 0, u"WWWWWWWWWW"), 0);
    EXPECT_GT(width(u"c_name"), sized);
    // No rows: the narrowest width.
    EXPECT_EQ(rfAutoSizeColumn(window, 2, 0, 0, nullptr), 0);
    EXPECT_LT(width(u"c_name"), sized);
    // A computed field by its number.
    EXPECT_EQ(rfAutoSizeColumn(window, 1001, 3, 0, nullptr), 0);
    EXPECT_NE(width(u"twice"), 20);
}

TEST_F(ControlInterface, RowsGetAFixedDetailHeight)
{
    // Taken before the change so that the end of the test can show that the first row's record is
    // still the same one.
    const RFRowRecord* rows[] = {record->table->primary->Row(0), record->table->primary->Row(1),
        record->table->primary->Row(2)};
    EXPECT_EQ(rfSetDetailHeight(window, 2, 3, 57), 0);
    EXPECT_TRUE(record->stateB & RF_B_OWN_ROW_HEIGHTS);
    for (int32_t row = 0; row < 3; ++row) {
        // Layout entries are found by an index from 0, while the control interface counts rows
        // from 1. Rows 2 to 3 are thus indexes 1 and 2, and index 0 keeps the height of the band.
        const RFLayoutEntry* entry = rfLayoutEntryOf(record, row);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ((entry->flag & RF_LAYOUT_FIXED_HEIGHT) != 0, row > 0) << row;
        if (row > 0) {
            EXPECT_EQ(entry->ownHeight, 57);
        }
    }
    EXPECT_EQ(narrow(describe(record, u"evaluate('rowHeight()', 1)")),
        narrow(describe(record, u"reportflow.detail.height")));
    EXPECT_EQ(narrow(describe(record, u"evaluate('rowHeight()', 3)")), "57");
    // The range must lie within the rows and run upwards: row 0, a reversed pair, an end past row
    // 3 and a negative start are each refused.
    for (auto [first, last] : {std::pair{0, 1}, {3, 2}, {1, 4}, {-1, 2}})
        EXPECT_EQ(rfSetDetailHeight(window, first, last, 10), RF_CTL_BAD_ROW) << first << last;
    EXPECT_EQ(rfSetDetailHeight(window, 1, 1, -1), RF_CTL_UNUSABLE);
    // When the detail band sizes itself to its contents, a fixed height would contradict it, so
    // the same call that is valid otherwise is now unusable.
    EXPECT_EQ(rfModify(record->object, u"reportflow.detail.height.autosize=yes"), nullptr);
    EXPECT_EQ(rfSetDetailHeight(window, 1, 1, 10), RF_CTL_UNUSABLE);
    EXPECT_EQ(record->table->primary->Row(0), rows[0]);
}

TEST_F(ControlInterface, AnItemIsFormattedAndAComputedFieldGivesItsValue)
{
    WCHAR out[32] = u"kept";
    WCHAR* p = out;
    // Amount has no control: the destination stays.
    EXPECT_EQ(rfCtlGetItemFormatted(record, 1, 3, &p, 0, false, 32, nullptr, nullptr), 0);
    EXPECT_EQ(std::u16string(out), u"kept");
    ASSERT_EQ(rfModify(record->object, u"c_name.format='[general]'"), nullptr);
    int32_t length = -1;
    EXPECT_EQ(rfCtlGetItemFormatted(record, 1, 2, &p, 0, false, 32, &length, nullptr), 0);
    EXPECT_EQ(std::u16string(out), u"Ada");
    EXPECT_EQ(length, 3);
    WCHAR* made = nullptr;
    // A null pointer and size 0 ask the function to allocate. The memory comes from the context
    // passed in and the caller frees it with that same context.
    EXPECT_EQ(rfCtlGetItemFormatted(record, 2, 2, &made, 0, false, 0, &length, record->context), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::u16string(made), u"Bob");
    memFree(record->context, made);
    ASSERT_EQ(rfSetItemNull(window, 1, 2), 0);
    // A null item differs from a column without a control: it has its own code and the buffer is
    // emptied, so no former text is left to be shown.
    EXPECT_EQ(
        rfCtlGetItemFormatted(record, 1, 2, &p, 0, false, 32, nullptr, nullptr), RF_CTL_NO_VALUE);
    EXPECT_EQ(std::u16string(out), u"");
    EXPECT_EQ(
        rfCtlGetItemFormatted(record, 9, 2, &p, 0, false, 32, nullptr, nullptr), RF_CTL_BAD_ROW);

    RFCellValue value{};
    EXPECT_EQ(rfCtlGetComputedResult(record, 2, 1001, &value), 0);
    EXPECT_EQ(value.number, 500);
    EXPECT_EQ(rfCtlGetComputedResult(record, 2, 1002, &value), RF_CTL_BAD_COLUMN);
    EXPECT_EQ(rfCtlGetComputedResult(record, 4, 1001, &value), RF_CTL_BAD_ROW);
    ASSERT_EQ(rfSetItemNull(window, 2, 3), 0);
    // The result 1 marks a null, as distinct from 0 for a value and a negative code for a bad row
    // or column. Anything multiplied with a null amount is null.
    EXPECT_EQ(rfCtlGetComputedResult(record, 2, 1001, &value), 1) << "amount * 2 of a null";
}

}  // namespace
