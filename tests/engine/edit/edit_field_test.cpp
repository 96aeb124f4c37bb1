// The in-place edit field on report windows: typing into the current item,
// moving on with the keys that leave the field, the host's events and
// answers on the way (item changed, row changing, Enter), Esc, read-only
// reports, the field's case and limit on pasted text, and the sharing of
// field windows between columns.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/column_record.h"
#include "engine/base/report_record.h"
#include "engine/base/report_window_link.h"
#include "engine/base/table_record.h"
#include "engine/data/item_text.h"
#include "engine/edit/edit_style_service.h"
#include "engine/model/report_object.h"
#include "engine/window/window_hooks.h"
#include "platform/window/clipboard.h"
#include "platform/window/controls.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"
#include "runtime/memory/mem_context.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::host;

// A report of two rows whose columns take the focus in order; `more` adds
// column attributes per column (index 0 to 2).
std::u16string editReport(const std::u16string& name = u"", const std::u16string& qty = u"",
    const std::u16string& note = u"", const std::u16string& settings = u"")
{
    return u"release 11;\r\nreportflow(units=1 " + settings +
        u")\r\nheader(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
        u"detail(height=24)\r\n"
        u"table(column=(type=char(20) name=name dbname=\"name\")\r\n"
        u" column=(type=number name=qty dbname=\"qty\")\r\n"
        u" column=(type=char(40) name=note dbname=\"note\"))\r\n"
        u"column(band=detail id=1 x=\"2\" y=\"2\" width=\"100\" height=\"20\" tabsequence=10 " +
        name +
        u")\r\ncolumn(band=detail id=2 x=\"110\" y=\"2\" width=\"60\" height=\"20\" "
        u"tabsequence=20 " +
        qty +
        u")\r\ncolumn(band=detail id=3 x=\"180\" y=\"2\" width=\"100\" height=\"20\" "
        u"tabsequence=30 " +
        note + u")\r\ndata(\"lamp\", 3, \"a\", \"chair\", 5, \"b\",)\r\n";
}

class EditField : public window_fixture::ReportWindowTest {
protected:
    HWND show(const std::u16string& source)
    {
        window = open(source, WS_VSCROLL, 400, 200);
        record = rfFromWindow(window);
        SetFocus(window);
        pumpKeys();
        return window;
    }
    static void pumpKeys()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // A key through the focus window's input, with Shift or Ctrl held.
    static void key(int vk, int modifier = 0)
    {
        if (modifier)
            vx::window::setKeyState(modifier, true);
        vx::window::injectInput(nullptr, WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
        pumpKeys();
        vx::window::injectInput(nullptr, WM_KEYUP, static_cast<WPARAM>(vk), 0);
        pumpKeys();
        if (modifier)
            vx::window::setKeyState(modifier, false);
    }
    static void type(const std::u16string& text)
    {
        for (char16_t c : text)
            vx::window::injectInput(nullptr, WM_CHAR, c, 0);
        pumpKeys();
    }
    RFEditService* edit() const { return record->object->EditService(); }
    std::u16string fieldText() const
    {
        HWND field = edit()->Field();
        WCHAR text[256] = {};
        if (field)
            GetWindowTextW(field, text, 256);
        return text;
    }
    std::string item(int32_t row, int32_t column) const
    {
        WCHAR* text = rfGetItemIsoText(record, row, column);
        std::string value = utf16ToUtf8(std::u16string(text ? text : u""));
        memFree(record->context, text);
        return value;
    }
    bool moveTo(int32_t row, int32_t column) { return rfWindowMoveTo(record, row, column); }

    HWND window = nullptr;
    RFReportRecord* record = nullptr;
};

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
