// How the report window shows its buttons: raised, pushed while the mouse
// holds one down on it, with the focus rectangle on the current button while
// the report has the focus; and the font width ratio its painting keeps.

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/attribute_cells.h"
#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_window_link.h"
#include "engine/controls/text_gob.h"
#include "platform/base/mul_div.h"
#include "platform/window/input.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::ReportWindowTest;

// A button at (20, 10), 80 x 24, with no action, under the header's top.
const char16_t kButtons[] =
    u"release 11;\r\nreportflow(units=1 processing=0 color=16777215)\r\n"
    u"header(height=50 color=\"16777215\")\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    u"detail(height=20)\r\ntable(column=(type=number name=n dbname=\"n\"))\r\n"
    u"button(band=header name=go x=\"20\" y=\"10\" width=\"80\" height=\"24\" text=\"Go\" "
    u"action=\"0\" font.face=\"Arial\" font.height=\"-10\" background.mode=\"2\" "
    u"background.color=\"67108864\")\r\n"
    u"text(band=header name=t x=\"120\" y=\"10\" width=\"80\" height=\"20\" text=\"Text\" "
    u"font.face=\"Arial\" font.height=\"-10\")\r\n"
    u"data(1, 2,)\r\n";

class ButtonLook : public ReportWindowTest {
protected:
    // The pixels of the button's rectangle as text, one line per row.
    static std::string picture(HWND w)
    {
        std::string out;
        for (int y = 8; y < 36; ++y) {
            for (int x = 18; x < 102; ++x) {
                const COLORREF c = at(w, x, y);
                const int grey = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
                out += grey < 64 ? '#' : grey < 160 ? '+' : grey < 230 ? '.' : ' ';
            }
            out += '\n';
        }
        return out;
    }
};

// Where the first dark pixel of a picture lies: (column, line).
std::pair<size_t, size_t> firstDark(const std::string& picture)
{
    const size_t at = picture.find('#');
    const size_t line = picture.find('\n') + 1;
    return {at % line, at / line};
}

TEST_F(ButtonLook, PushedWhileHeldAndFocusedAfterwards)
{
    HWND w = open(kButtons, 0, 300, 200);
    ASSERT_NE(w, nullptr);
    UpdateWindow(w);
    const std::string raised = picture(w);
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 20));
    UpdateWindow(w);
    const std::string pushed = picture(w);
    // The caption moves one pixel right and down, the face is drawn pushed.
    const auto [x, y] = firstDark(raised);
    EXPECT_EQ(firstDark(pushed), std::make_pair(x + 1, y + 1)) << raised << pushed;
    const size_t line = raised.find('\n') + 1;
    EXPECT_NE(pushed.substr(0, y * line), raised.substr(0, y * line));
    // Dragged off the button it looks raised again.
    SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 100));
    UpdateWindow(w);
    EXPECT_EQ(picture(w), raised);
    SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 20));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(50, 20));
    UpdateWindow(w);
    // Released, with the report holding the focus: raised, with the focus
    // rectangle around the caption (dots two lines into the face).
    SetFocus(w);
    pump();
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    const std::string focused = picture(w);
    EXPECT_EQ(firstDark(focused).second, 5u) << focused;
    auto dots = [](const std::string& p) { return std::count(p.begin(), p.end(), '#'); };
    EXPECT_GT(dots(focused), dots(raised) + 60);
    // Without the focus the rectangle goes.
    SetFocus(parent);
    pump();
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(picture(w), raised);
    DestroyWindow(w);
}

TEST_F(ButtonLook, PaintingKeepsTheFontsWidthRatio)
{
    HWND w = open(kButtons, 0, 300, 200);
    ASSERT_NE(w, nullptr);
    UpdateWindow(w);
    RFReportRecord* r = rfFromWindow(w);
    ASSERT_NE(r, nullptr);
    const RFFontBlock* font = nullptr;
    for (RFObjectRecord* o = r->header->firstObject; o; o = o->next)
        if (o->type == RF_GOB_TEXT)
            font = reinterpret_cast<RFTextRecord*>(o)->font;
    ASSERT_NE(font, nullptr);
    // Arial of 10 points on the screen: its average width over its line.
    LOGFONTW logfont{};
    logfont.lfHeight = -MulDiv(10, 96, 72);
    std::memcpy(logfont.lfFaceName, u"Arial", 6 * sizeof(WCHAR));
    HDC dc = GetDC(nullptr);
    HFONT made = CreateFontIndirectW(&logfont);
    HGDIOBJ old = SelectObject(dc, made);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(made);
    ReleaseDC(nullptr, dc);
    EXPECT_GT(font->averageWidthRatio, 0);
    EXPECT_EQ(
        font->averageWidthRatio, tm.tmAveCharWidth * 100000 / (tm.tmHeight + tm.tmExternalLeading));
    DestroyWindow(w);
}

}  // namespace
