#pragma once
// Report windows whose current item is edited in place: a report of two
// rows and three columns that take the focus in turn, keys typed through
// the focus window's input, and what the field and the items hold.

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

namespace edit_fixture {

using window_fixture::host;

// A report of two rows whose columns take the focus in order, with more
// attributes for each of the three column controls.
inline std::u16string editReport(const std::u16string& name = u"", const std::u16string& qty = u"",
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

}  // namespace edit_fixture
