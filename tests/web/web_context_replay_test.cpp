// Posted contexts and actions replayed on a report with rows through the
// web action entry: paging, row changes found by their keys, and the posts
// a hostile client makes (columns and rows out of range, expressions in
// key values and sort texts, a stale page, a key that matches nothing),
// each of which changes nothing; a failing action undoes the ones before
// it.

#include <string>

#include <gtest/gtest.h>

#include "engine/api/current_cell.h"
#include "engine/api/handle_functions.h"
#include "engine/base/report_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_reset.h"
#include "platform/base/utf.h"
#include "tests/support/test_window_class.h"
#include "tests/web/web_fixture.h"
#include "web/context/served_page.h"
#include "web/context/web_action.h"
#include "web/context/web_context_replay.h"
#include "web/context/web_item_values.h"
#include "web/html/web_gen_args.h"

namespace {

std::u16string source(const std::u16string& rows, int pageSize)
{
    return u"release 11;\r\n"
           u"reportflow(units=1)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
           u"summary(height=0)\r\nfooter(height=0)\r\n"
           u"table(column=(type=long key=yes update=yes name=id dbname=\"t.id\")\r\n"
           u" column=(type=char(40) update=yes name=name dbname=\"t.name\")\r\n"
           u" column=(type=number update=yes name=amount dbname=\"t.amount\")\r\n"
           u" column=(type=date update=yes name=due dbname=\"t.due\")\r\n"
           u" retrieve=\"SELECT id, name, amount, due FROM t\" update=\"t\")\r\n"
           u"htmlgen(pagesize=\"" +
        utf8ToUtf16(std::to_string(pageSize)) +
        u"\")\r\n"
        u"column(band=detail id=1 x=\"0\" y=\"0\" width=\"30\" height=\"16\")\r\n"
        u"column(band=detail id=2 x=\"30\" y=\"0\" width=\"96\" height=\"16\")\r\n"
        u"column(band=detail id=3 x=\"130\" y=\"0\" width=\"48\" height=\"16\")\r\n"
        u"column(band=detail id=4 x=\"180\" y=\"0\" width=\"60\" height=\"16\")\r\n" +
        rows;
}

const char16_t kFiveRows[] =
    u"data(1, \"Ada\", 10, 2024-01-01, 2, \"O'Hara\", 20, 2024-01-02, 3, \"Tilde~~\", 30, "
    u"2024-01-03, 4, \"Bob\", 40, 2024-01-04, 5, \"Eve\", 50, 2024-01-05,)\r\n";

class WebContextReplay : public web_fixture::WebReportTest {
protected:
    ~WebContextReplay() override
    {
        if (window_)
            DestroyWindow(window_);
    }

    void open(const std::u16string& rows = kFiveRows, int pageSize = 2)
    {
        report_ = ready(source(rows, pageSize));
        ASSERT_NE(report_, nullptr);
        window_ =
            CreateWindowExW(0, testWindowClass(u"WebContextHost", DefWindowProcW, sizeof(LONG_PTR)),
                u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        SetWindowLongPtrW(window_, 0, reinterpret_cast<LONG_PTR>(report_));
        ASSERT_EQ(rfReportRecordOf(window_), report_);
        serve();
    }
    // Makes the page as the server would, and keeps its record.
    void serve()
    {
        describe(report_, u"reportflow.data.htmltable");
        page_ = rfServedPageOf(report_);
        ASSERT_TRUE(page_.known);
    }
    // The context of the served page with the browser's clauses.
    std::u16string context(const std::u16string& clauses) const
    {
        return u"(htmlrf " + utf8ToUtf16(std::to_string(page_.firstRow)) + u")(" +
            utf8ToUtf16(std::to_string(page_.generation)) + u")(" + clauses + u")";
    }
    int32_t act(const std::u16string& action, const std::u16string& text)
    {
        return rfWebActionOnPage(window_, action.c_str(), text.c_str(), &page_);
    }
    std::string item(int32_t row, int32_t column)
    {
        WCHAR text[128] = {};
        rfHwndGetItemText(window_, row, column, text, 128, 0, 0);
        return utf16ToUtf8(text);
    }
    int32_t rows() { return tblBufferRowCount(report_, RF_BUFFER_PRIMARY); }
    // Every item of every row, to show that nothing changed.
    std::string all()
    {
        std::string text;
        for (int32_t row = 1; row <= rows(); ++row)
            for (int32_t column = 1; column <= 4; ++column)
                text += item(row, column) + (column == 4 ? "\n" : "|");
        return text;
    }

    RFReportRecord* report_ = nullptr;
    HWND window_ = nullptr;
    RFServedPage page_;
};

TEST_F(WebContextReplay, PagesThroughTheRows)
{
    open();
    struct Step {
        const char16_t* action;
        int32_t first;
    };
    const Step steps[] = {
        {u"PAGENEXT", 2},
        {u"pagenext", 4},
        {u"PAGENEXT", 4},  // the last page stays
        {u"PAGEPRIOR", 2},
        {u"PAGEPRIOR", 0},
        {u"PAGEPRIOR", 0},  // the first page gives 0
        {u"PAGELAST", 3},
        {u"PAGEFIRST", 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(act(s.action, context(u"")), 0) << utf16ToUtf8(s.action);
        EXPECT_EQ(rfWebFirstRow(report_), s.first) << utf16ToUtf8(s.action);
        serve();
    }
    // Without a context the action runs on the report's own page.
    EXPECT_EQ(rfWebAction(window_, u"PAGENEXT", u""), 0);
    EXPECT_EQ(rfWebFirstRow(report_), 2);
}

TEST_F(WebContextReplay, LastPageAndAppendOfNinetyFiveRows)
{
    std::u16string rows = u"data(";
    for (int n = 1; n <= 95; ++n)
        rows += utf8ToUtf16(std::to_string(n)) + u", \"r\", 1, 2024-01-01, ";
    rows += u")\r\n";
    open(rows, 10);
    EXPECT_EQ(act(u"PAGELAST", u""), 0);
    EXPECT_EQ(rfWebFirstRow(report_), 85);
    EXPECT_GT(act(u"APPENDROW", u""), 0);
    EXPECT_EQ(this->rows(), 96);
    EXPECT_EQ(rfWebFirstRow(report_), 86);
}

TEST_F(WebContextReplay, AppliesTheBrowsersChanges)
{
    open();
    // Changes by key, with a quote and a tilde in the values.
    ASSERT_EQ(act(u"",
                  context(u"(MODIFYROW 1 ((1 0 '2')) ((2 0 'O~'Neil ~~') (3 0 '21.5')))"
                          u"(MODIFYROW 0 ((1 0 '1')) ((4 0 '2025-02-03')))")),
        0);
    EXPECT_EQ(item(2, 2), "O'Neil ~");
    EXPECT_EQ(item(2, 3), "21.5");
    EXPECT_EQ(item(1, 4), "2/3/2025");
    serve();
    // An insert at page row 1, then an edit of that row found by its place
    // (it has no key yet), and the deletion of the row with id 1.
    ASSERT_EQ(act(u"",
                  context(u"(INSERTROW 1 ((1 0 '9') (2 0 'New')))"
                          u"(MODIFYROW 1 ((1 1)) ((3 0 '7')))"
                          u"(DELETEROW ((1 0 '1')))")),
        0);
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(item(1, 2), "New");
    EXPECT_EQ(item(1, 3), "7");
    EXPECT_EQ(item(2, 1), "2");
    serve();
    // A row found by its key, and one by its id.
    ASSERT_EQ(act(u"", context(u"(SELECTROW ((1 0 '2')) 0 -1 1)")), 0);
    EXPECT_EQ(rfCtlIsRowSelected(report_, 2), 1);
    EXPECT_EQ(rfCtlIsRowSelected(report_, 1), 0);
    serve();
    const std::u16string id = utf8ToUtf16(std::to_string(page_.rowIds[0]));
    ASSERT_EQ(act(u"", context(u"(SELECTROW ((1 1)) -1 " + id + u" 1)")), 0);
    EXPECT_EQ(rfCtlIsRowSelected(report_, 1), 1);
    serve();
    ASSERT_EQ(act(u"", context(u"(CURRENTROW 1) (CURRENTCOL 3)")), 0);
    int32_t row = 0;
    int32_t column = 0;
    rfGetRowColumn(window_, &row, &column);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 3);
}

TEST_F(WebContextReplay, KeyValuesReachTheSearchOnlyAsLiterals)
{
    open(kFiveRows, 5);
    struct Case {
        uint8_t type;
        const char16_t* text;
        const char16_t* literal;  // null: matches no row
    };
    const Case cases[] = {
        {1, u"O'Hara", u"'O~'Hara'"},
        {1, u"x~", u"'x~~'"},  // a trailing tilde does not escape the quote
        {1, u"a\" or 1=1 or \"", u"'a~\" or 1=1 or ~\"'"},
        {2, u"-1.5e3", u"-1.5e3"},
        {2, u"1 or 1=1", nullptr},
        {2, u"", nullptr},
        {12, u"42", u"42"},
        {12, u"4.2", nullptr},
        {12, u"99999999999", nullptr},
        {13, u"-1", nullptr},
        {10, u"12.50", u"12.50"},
        {10, u"1e5", nullptr},
        {4, u"2024-02-29", u"2024-02-29"},
        {4, u"2023-02-29", nullptr},
        {4, u"2024-01-01 or 1=1", nullptr},
        {5, u"12:30:05", u"12:30:05"},
        {5, u"25:00", nullptr},
        {3, u"2024-01-02 03:04:05", u"2024-01-02 03:04:05"},
        {7, u"blob", nullptr},
    };
    for (const Case& k : cases) {
        const std::optional<std::u16string> literal = rfWebKeyLiteral(k.type, k.text);
        ASSERT_EQ(literal.has_value(), k.literal != nullptr) << utf16ToUtf8(k.text);
        if (literal) {
            EXPECT_EQ(*literal, k.literal);
        }
    }
    // Names with a quote and a trailing tilde find their own rows only.
    ASSERT_EQ(act(u"",
                  context(u"(SELECTROW ((2 0 'O~'Hara')) -1 -1 1)"
                          u"(SELECTROW ((2 0 'Tilde~~')) -1 -1 1)")),
        0);
    EXPECT_EQ(rfCtlIsRowSelected(report_, 2), 1);
    EXPECT_EQ(rfCtlIsRowSelected(report_, 3), 1);
    EXPECT_EQ(rfCtlIsRowSelected(report_, 1), 0);
}

TEST_F(WebContextReplay, HostilePostsChangeNothing)
{
    open();
    const std::string before = all();
    const std::u16string stale = u"(htmlrf 0)(" +
        utf8ToUtf16(std::to_string(page_.generation + 1)) + u")((DELETEROW ((1 0 '1'))))";
    struct Case {
        std::u16string action;
        std::u16string text;
        int32_t result;
    };
    const Case cases[] = {
        // Columns and rows out of range.
        {u"", context(u"(MODIFYROW 0 ((1 1)) ((5 0 'x')))"), RF_WEB_BAD_CONTEXT},
        {u"", u"(htmlrf 0)(7)((MODIFYROW 0 ((1 1)) ((65538 0 'x'))))", RF_WEB_BAD_CONTEXT},
        {u"", context(u"(MODIFYROW 2000000000 ((1 1)) ((2 0 'x')))"), RF_WEB_BAD_CONTEXT},
        {u"", context(u"(MODIFYROW 3 ((1 1)) ((2 0 'off the page')))"), RF_WEB_BAD_CONTEXT},
        {u"", context(u"(INSERTROW 40 ((2 0 'x')))"), RF_WEB_BAD_CONTEXT},
        {u"", context(u"(UNMODIFYROW -1)"), RF_WEB_BAD_CONTEXT},
        {u"", context(u"(CURRENTROW 99)"), RF_WEB_BAD_CONTEXT},
        {u"", context(u"(CURRENTCOL 9)"), RF_WEB_BAD_CONTEXT},
        {u"DELETEROW", context(u"(ROW 4)"), RF_WEB_BAD_CONTEXT},
        {u"", context(u"(SELECTROW ((1 1)) -1 999 1)"), RF_WEB_BAD_CONTEXT},
        // A key that finds a row the page did not show.
        {u"", context(u"(MODIFYROW -1 ((1 0 '4')) ((2 0 'x')))"), RF_WEB_BAD_CONTEXT},
        {u"", context(u"(DELETEROW ((1 0 '5')))"), RF_WEB_NO_ROW},
        // Values that are no values of their columns.
        {u"", context(u"(MODIFYROW 0 ((1 0 '1')) ((3 0 '1 + 1')))"), RF_WEB_BAD_CONTEXT},
        {u"", context(u"(MODIFYROW 0 ((1 0 '1')) ((4 0 'someday')))"), RF_WEB_BAD_CONTEXT},
        // Expressions in key values match no row: nothing is deleted, not
        // the current row.
        {u"", context(u"(DELETEROW ((1 0 '1 or 1=1')))"), RF_WEB_NO_ROW},
        {u"", context(u"(DELETEROW ((2 0 'x~' or ~'1~'=~'1')))"), RF_WEB_NO_ROW},
        {u"", context(u"(DELETEROW ((1 0 '77')))"), RF_WEB_NO_ROW},
        // A stale page, and another first row than the page showed.
        {u"", stale, RF_WEB_STALE_CONTEXT},
        {u"PAGENEXT", u"(htmlrf 2)(" + utf8ToUtf16(std::to_string(page_.generation)) + u")",
            RF_WEB_STALE_CONTEXT},
        // Not the grammar, and names that are no actions.
        {u"PAGENEXT", u"(htmlrf 0)(", RF_WEB_BAD_CONTEXT},
        {u"MODIFYROW", context(u""), RF_WEB_BAD_CONTEXT},
        {u"DROPTABLE", context(u""), RF_WEB_BAD_CONTEXT},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(act(k.action, k.text), k.result) << utf16ToUtf8(k.text);
        EXPECT_EQ(all(), before) << utf16ToUtf8(k.text);
        EXPECT_EQ(rfWebFirstRow(report_), 0) << utf16ToUtf8(k.text);
    }
}

TEST_F(WebContextReplay, AFailingActionUndoesTheOnesBefore)
{
    open();
    const std::string before = all();
    EXPECT_EQ(act(u"",
                  context(u"(MODIFYROW 0 ((1 0 '1')) ((2 0 'changed')))"
                          u"(INSERTROW 0 ((2 0 'inserted')))"
                          u"(DELETEROW ((1 0 '2')))"
                          u"(DELETEROW ((1 0 '404')))")),
        RF_WEB_NO_ROW);
    EXPECT_EQ(all(), before);
    EXPECT_EQ(rfCtlModifiedCount(report_), 0);
    EXPECT_EQ(rfCtlDeletedCount(report_), 0);
}

TEST_F(WebContextReplay, SortsByPostedColumnsOnly)
{
    open();
    EXPECT_EQ(act(u"SORT", context(u"(SORTSTRING 'AMOUNT desc')")), 1);
    EXPECT_EQ(item(1, 2), "Eve");
    EXPECT_EQ(item(5, 2), "Ada");
    serve();
    // A sort text with an expression of its own is refused: the order stays.
    EXPECT_EQ(act(u"SORT", context(u"(SORTSTRING 'name A, len(name) D')")), 0);
    EXPECT_EQ(item(1, 2), "Eve");
    EXPECT_EQ(act(u"SORT", context(u"(SORTSTRING '#2 A')")), 1);
    EXPECT_EQ(item(1, 2), "Ada");
}

TEST_F(WebContextReplay, QueryModeToggles)
{
    open();
    EXPECT_EQ(act(u"QUERYMODEON", u""), 0);
    EXPECT_NE(report_->stateA & RF_A_QUERYMODE, 0u);
    EXPECT_EQ(act(u"QUERYMODEON", u""), 0);
    EXPECT_EQ(report_->stateA & RF_A_QUERYMODE, 0u);
    // Retrieve ignores the posted context, even a broken one.
    EXPECT_NE(act(u"RETRIEVE", u"(broken"), RF_WEB_BAD_CONTEXT);
}

}  // namespace
