// The in-place edit field on report windows: typing into the current item,
// moving on with the keys that leave the field, the host's events and
// answers on the way (item changed, row changing, Enter), Esc, read-only
// reports, the field's case and limit on pasted text, and the sharing of
// field windows between columns.

#include <algorithm>

#include "engine/api/control_results.h"
#include "engine/api/handle_functions.h"
#include "engine/edit/edit_ctrl.h"
#include "engine/sql/query_mode.h"
#include "tests/engine/edit/edit_fixture.h"

namespace {

using edit_fixture::EditField;
using edit_fixture::editReport;
using window_fixture::host;

TEST_F(EditField, TypedTextGoesIntoTheItemWhenTabMovesOn)
{
    show(editReport());
    ASSERT_TRUE(moveTo(0, 1));
    ASSERT_NE(edit()->Field(), nullptr);
    EXPECT_EQ(GetFocus(), edit()->Field());
    EXPECT_EQ(fieldText(), u"lamp");
    type(u"desk");  // the whole text was selected on entering
    key(VK_TAB);
    EXPECT_EQ(item(0, 1), "desk");
    EXPECT_EQ(record->focus.column, 2);
    EXPECT_EQ(fieldText(), u"3");
    // Shift+Tab goes back; the unchanged qty stays as it was.
    key(VK_TAB, VK_SHIFT);
    EXPECT_EQ(record->focus.column, 1);
    EXPECT_EQ(item(0, 2), "3");
}

TEST_F(EditField, HostAnswersDecideWhatIsTakenAndWhereTheFocusGoes)
{
    struct Case {
        const char* name;
        int32_t event;
        int32_t answer;
        std::string stored;  // qty of row 1 afterwards
        int32_t row;         // the current row afterwards
    };
    const Case cases[] = {
        {"taken", 0, 0, "7", 1},
        {"item change refused", 256, 1, "3", 0},
        {"item change answered as done", 256, 2, "3", 1},
        {"row change refused", 2050, 1, "7", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(editReport());
        host().answer = [&](int32_t code, HWND) { return code == c.event ? c.answer : 0; };
        ASSERT_TRUE(moveTo(0, 2));
        type(u"7");
        key(VK_DOWN);
        EXPECT_EQ(item(0, 2), c.stored);
        EXPECT_EQ(record->focus.row, c.row);
        // A refused row keeps the item, and its field shows its value.
        if (c.event == 2050) {
            EXPECT_EQ(fieldText(), u"7");
        }
        host().answer = nullptr;
        DestroyWindow(window);
    }
}

TEST_F(EditField, TheHostsTextGoesIntoTheFieldAsIfTyped)
{
    show(editReport());
    ASSERT_TRUE(moveTo(1, 1));
    EXPECT_EQ(rfSetCurrentItemText(window, u"stool"), 0);
    EXPECT_EQ(fieldText(), u"stool");
    key(VK_TAB);
    EXPECT_EQ(item(1, 1), "stool");
    // No current item: refused.
    record->focus.column = 0;
    EXPECT_EQ(rfSetCurrentItemText(window, u"x"), RF_CTL_WRONG_STATE);
}

TEST_F(EditField, EscPutsTheItemsTextBack)
{
    show(editReport());
    ASSERT_TRUE(moveTo(1, 1));
    type(u"sofa");
    EXPECT_EQ(fieldText(), u"sofa");
    key(VK_ESCAPE);
    EXPECT_EQ(fieldText(), u"chair");
    key(VK_TAB);
    EXPECT_EQ(item(1, 1), "chair");
}

TEST_F(EditField, AnUnconvertibleTextKeepsTheFocusOnItsItem)
{
    show(editReport());
    ASSERT_TRUE(moveTo(0, 2));
    type(u"abc");
    key(VK_TAB);
    EXPECT_EQ(record->focus.column, 2);
    EXPECT_EQ(item(0, 2), "3");
    EXPECT_NE(std::find(host().events.begin(), host().events.end(), 512), host().events.end());
}

TEST_F(EditField, ReadOnlyReportShowsNoFieldAndArrowsStillMove)
{
    show(editReport());
    record->stateA |= RF_A_READONLY;  // what "reportflow.readonly=yes" sets
    ASSERT_TRUE(moveTo(0, 1));
    EXPECT_FALSE(IsWindowVisible(edit()->Field()));
    type(u"x");
    key(VK_DOWN);
    EXPECT_EQ(record->focus.row, 1);
    EXPECT_EQ(item(0, 1), "lamp");
}

TEST_F(EditField, EnterInAOneLineFieldMovesOnAndStaysInATallOne)
{
    show(editReport(u"", u"", u"height=\"60\""));
    ASSERT_TRUE(moveTo(0, 1));
    key(VK_RETURN);
    EXPECT_EQ(record->focus.row, 1);
    ASSERT_TRUE(moveTo(0, 3));
    SendMessageW(edit()->Field(), EM_SETSEL, 1, 1);
    key(VK_RETURN);
    EXPECT_EQ(record->focus.row, 0);
    EXPECT_EQ(fieldText(), u"a\r\n");
    // The host's answer to the field's Enter event keeps Enter out of the
    // field (the report window's own Enter event that follows is not
    // answered, so the row moves).
    int32_t asked = 0;
    host().answer = [&](int32_t code, HWND) { return code == 2308 && asked++ == 0 ? 1 : 0; };
    key(VK_RETURN);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(record->focus.row, 1);
    EXPECT_EQ(item(0, 3), "a\r\n");
}

TEST_F(EditField, PasteTakesTheFieldsCaseAndLimit)
{
    struct Case {
        const char16_t* options;
        const char16_t* clipboard;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"edit.case=upper edit.limit=8", u"hello world", u"HELLO WO"},
        {u"edit.case=lower", u"MiXeD", u"mixed"},
        {u"edit.password=yes edit.limit=3", u"secret\r\nnext", u"sec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(std::u16string(c.options)));
        show(editReport(c.options));
        ASSERT_TRUE(moveTo(0, 1));
        vx::window::setClipboardText(window, c.clipboard);
        key('V', VK_CONTROL);
        EXPECT_EQ(fieldText(), c.shown);
        key(VK_TAB);
        EXPECT_EQ(utf8ToUtf16(item(0, 1)), c.shown);
        DestroyWindow(window);
    }
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
}

TEST_F(EditField, ColumnsWithTheSameOptionsShareOneField)
{
    show(editReport(u"", u"", u"background.mode=\"0\" background.color=\"255\""));
    RFTableRecord* table = record->table;
    auto entryOf = [&](int32_t i) { return rfColumnRecord(table->tabOrder[i])->entry; };
    EXPECT_EQ(entryOf(1), entryOf(2));
    EXPECT_NE(entryOf(1), entryOf(3));
    ASSERT_TRUE(moveTo(0, 1));
    HWND shared = edit()->Field();
    ASSERT_TRUE(moveTo(0, 2));
    EXPECT_EQ(edit()->Field(), shared);
    ASSERT_TRUE(moveTo(0, 3));
    EXPECT_NE(edit()->Field(), shared);
}

}  // namespace

namespace {

// The control interface changes the current item under the field: the
// field shows the new value and drops what was typed, so the new value is
// what the item keeps; another item leaves the field alone.
TEST_F(EditField, FieldShowsTheItemTheControlInterfaceChanged)
{
    show(editReport());
    ASSERT_TRUE(moveTo(0, 1));
    type(u"desk");
    EXPECT_GE(rfSetItemString(window, 1, 1, u"table"), 0);
    EXPECT_EQ(fieldText(), u"table");
    key(VK_TAB);
    EXPECT_EQ(item(0, 1), "table");
    type(u"9");
    EXPECT_GE(rfSetItemString(window, 2, 3, u"c"), 0);
    EXPECT_EQ(fieldText(), u"9");
    key(VK_TAB);
    EXPECT_EQ(item(0, 2), "9");
    EXPECT_EQ(item(1, 3), "c");
}

}  // namespace

namespace {

// The field takes its column's background colour for the row (the second
// row's note is green) and the report's where the column has none.
TEST_F(EditField, FieldIsPaintedInItsColumnsBackground)
{
    struct Case {
        int32_t row;
        int32_t column;
        COLORREF back;
    };
    const Case cases[] = {
        {0, 3, RGB(255, 0, 0)},
        {1, 3, RGB(0, 255, 0)},
        {0, 1, RGB(255, 255, 255)},
    };
    show(editReport(u"", u"",
        u"background.mode=\"2\" background.color=\"255~tif(getrow() = 2, 65280, 255)\"",
        u"color=16777215"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.column);
        ASSERT_TRUE(moveTo(c.row, c.column));
        HWND field = edit()->Field();
        ASSERT_NE(field, nullptr);
        InvalidateRect(field, nullptr, TRUE);
        UpdateWindow(field);
        pumpKeys();
        RECT client{};
        GetClientRect(field, &client);
        HDC dc = GetDC(field);
        const COLORREF corner = GetPixel(dc, client.right - 2, client.bottom - 2);
        ReleaseDC(field, dc);
        EXPECT_EQ(corner, c.back);
    }
}

}  // namespace

namespace {

// In query mode the note column, which overrides its edit style, takes its
// criteria through the report's query edit field, subclassed like the
// report's own fields; leaving query mode gives the column its own field
// back.
TEST_F(EditField, QueryModeTypesOverridingCriteriaIntoTheQueryEditField)
{
    std::u16string source = editReport(u"", u"", u"criteria.override_edit=yes");
    const std::u16string columns = u"column=(type=char(40) name=note dbname=\"note\"))";
    source.replace(source.find(columns), columns.size(),
        u"column=(type=char(40) name=note dbname=\"note\")\r\n"
        u" retrieve=\"select name, qty, note from items\")");
    show(source);
    ASSERT_TRUE(moveTo(0, 3));
    HWND own = edit()->Field();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(rfToggleQueryMode(record, 1), 1);
    ASSERT_NE(record->queryEdit, nullptr);
    EXPECT_NE(GetPropW(record->queryEdit, RF_PROP_EDIT), nullptr);
    EXPECT_NE(GetPropW(record->queryChoice, RF_PROP_EDIT), nullptr);
    // The switch moved to the first column, edited in its own field.
    EXPECT_NE(edit()->Field(), record->queryEdit);
    ASSERT_TRUE(moveTo(1, 3));
    EXPECT_EQ(edit()->Field(), record->queryEdit);
    type(u"like 'a%'");
    key(VK_TAB, VK_SHIFT);
    EXPECT_EQ(item(1, 3), "like 'a%'");
    ASSERT_TRUE(moveTo(1, 3));
    ASSERT_EQ(rfToggleQueryMode(record, 1), 1);
    EXPECT_NE(edit()->Field(), record->queryEdit);
    EXPECT_FALSE(IsWindowVisible(record->queryEdit));
    EXPECT_EQ(item(0, 3), "a");
}

}  // namespace
