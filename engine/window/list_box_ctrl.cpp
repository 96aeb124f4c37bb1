/*
 * Implements a list box window that can pop up, track the mouse and report the choice to its
 * parent. Window messages reach WndProc, which passes the RF_LB_ requests to ItemMessage and
 * handles painting, scrolling and the mouse itself. Item height and window size determine how many
 * rows fit; top_ and selected_ index the item list, and painting reads them. A button press starts
 * tracking with capture and a timer, and the release ends it in EndChoice, which sends WM_COMMAND.
 * The object lives until Release deletes it.
 */
#include "engine/window/list_box_ctrl.h"

#include <algorithm>
#include <cstring>

#include "engine/base/report_record.h"
#include "engine/window/query_windows.h"
#include "engine/window/report_window.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/window_ctrl_proc.h"
#include "engine/window/window_hooks.h"
#include "platform/base/wide_string.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/timer.h"

namespace {

constexpr UINT_PTR kAutoScrollTimer = 2;
constexpr UINT kAutoScrollMilliseconds = 100;
constexpr WORD kChoice = 1;
// Added to the number kept in the window property to form the command id: 3 gives 13.
constexpr int32_t kControlIdBase = 10;

// Compares unit by unit without regard to case. An empty prefix would match everything; both
// callers turn it away first.
bool startsWith(std::u16string_view text, std::u16string_view prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (CharUpperW(text[i]) != CharUpperW(prefix[i]))
            return false;
    return true;
}

// A view into the sender's buffer, to be used only while the message is handled; RF_LB_ADD makes
// its own string from it. Null reads as an empty text.
std::u16string_view textOf(LPARAM lParam)
{
    const auto* text = reinterpret_cast<const WCHAR*>(lParam);
    return text ? std::u16string_view(text) : std::u16string_view();
}

}  // namespace

LRESULT rfWinProcListbox(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return rfCtrlWindowProc<RFListBoxCtrl>(hwnd, msg, wParam, lParam);
}

LRESULT RFListBoxCtrl::Create(HWND window, const CREATESTRUCTW* create)
{
    window_ = window;
    report_ = create ? static_cast<RFReportRecord*>(create->lpCreateParams) : nullptr;
    const DWORD style = create ? static_cast<DWORD>(create->style) : 0;
    scrollBar_ = (style & WS_VSCROLL) != 0;
    sorted_ = (style & RF_LBS_SORTED) != 0;
    staysOpen_ = (style & RF_LBS_STAYS_OPEN) != 0;
    rtl_ = (style & RF_LBS_RTL) != 0;
    // The item height must be set before the first WM_SIZE, because Layout divides by it.
    SetItemHeight(nullptr);
    return 0;
}

void RFListBoxCtrl::SetItemHeight(HFONT font)
{
    TEXTMETRICW tm{};
    {
        const vx::gdi::WindowDc dc(GetDC(window_));
        if (font) {
            const vx::gdi::Selection withFont(dc, font);
            GetTextMetricsW(dc, &tm);
        } else {
            GetTextMetricsW(dc, &tm);
        }
    }
    // A text height of 16 without external leading gives 17 pixels. The lower bound of 1 keeps the
    // divisions in Layout and Track defined.
    itemHeight_ = std::max<int32_t>(tm.tmExternalLeading + tm.tmHeight + 1, 1);
}

void RFListBoxCtrl::Layout()
{
    // Whole rows only: 100 pixels at 17 each give 5. With 12 items the scroll range is then 0 to
    // 7, and a top_ beyond it is pulled back.
    fitting_ = height_ / itemHeight_;
    const int32_t count = Count();
    if (scrollBar_ && count > fitting_) {
        SetScrollRange(window_, SB_VERT, 0, count - fitting_, TRUE);
        top_ = std::clamp(top_, 0, count - fitting_);
        SetScrollPos(window_, SB_VERT, top_, TRUE);
    } else {
        // An empty range makes Windows hide the bar.
        if (scrollBar_)
            SetScrollRange(window_, SB_VERT, 0, 0, TRUE);
        top_ = 0;
    }
}

RECT RFListBoxCtrl::ItemRect(int32_t index) const
{
    // With top_ 3 and height 17, item 5 spans 34 to 51; items above top_ get negative positions.
    const int32_t y = (index - top_) * itemHeight_;
    return RECT{0, y, width_, y + itemHeight_};
}

void RFListBoxCtrl::RepaintItem(int32_t index)
{
    // The extra 1 admits the row cut off at the bottom edge. An index of -1 fails the first test,
    // so callers can pass an old selection unchecked. Painting happens at once and reads
    // selected_, which must therefore be updated beforehand.
    if (index < top_ || index >= top_ + fitting_ + 1 || index >= Count())
        return;
    const RECT rect = ItemRect(index);
    InvalidateRect(window_, &rect, TRUE);
    UpdateWindow(window_);
}

HBRUSH RFListBoxCtrl::ListBrush(HDC dc) const
{
    HWND parent = GetParent(window_);
    return parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORLISTBOX,
                        reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window_)))
                  : nullptr;
}

void RFListBoxCtrl::PaintItem(HDC dc, int32_t index)
{
    RECT rect = ItemRect(index);
    const bool selected = index == selected_;
    // A brush from the parent is only borrowed; the one held by made is created only when there is
    // none to borrow.
    HBRUSH listBrush = selected ? nullptr : ListBrush(dc);
    // A brush of the list's own colour when the parent gives none.
    vx::gdi::GdiObject<HBRUSH> made(listBrush
            ? nullptr
            : CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW)));
    FillRect(dc, &rect, listBrush ? listBrush : made.get());
    // Set after the parent was asked, because handling WM_CTLCOLORLISTBOX may change the colours
    // of the same device context.
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    rect.left += 1;
    UINT format = DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER;
    if (rtl_)
        format |= DT_RTLREADING | DT_RIGHT;
    const std::u16string& text = items_[static_cast<size_t>(index)];
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

void RFListBoxCtrl::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    HGDIOBJ old = font_ ? SelectObject(dc, font_) : nullptr;
    // Goes one past the whole rows to draw the row cut off at the bottom, and skips items outside
    // the area to be painted.
    for (int32_t i = top_; i < Count() && i <= top_ + fitting_; ++i) {
        const RECT rect = ItemRect(i);
        RECT common;
        if (IntersectRect(&common, &rect, &ps.rcPaint))
            PaintItem(dc, i);
    }
    // The font is taken out again before EndPaint gives the device context back.
    if (old)
        SelectObject(dc, old);
    EndPaint(window_, &ps);
}

void RFListBoxCtrl::ScrollTo(int32_t top)
{
    const int32_t count = Count();
    if (fitting_ <= 0 || count <= fitting_)
        return;
    // 12 items with 5 fitting allow a top of 7 at most. Callers rely on this clamp when they ask
    // for positions past either end.
    top = std::clamp(top, 0, count - fitting_);
    if (top == top_)
        return;
    const int32_t old = top_;
    top_ = top;
    if (scrollBar_)
        SetScrollPos(window_, SB_VERT, top_, TRUE);
    UpdateWindow(window_);
    // Going from 3 to 5 at 17 pixels moves the picture by -34, upwards. The strip this uncovers is
    // invalidated, and the UpdateWindow that follows paints it.
    ScrollWindow(window_, 0, (old - top_) * itemHeight_, nullptr, nullptr);
    UpdateWindow(window_);
}

LRESULT RFListBoxCtrl::Select(int32_t index)
{
    // Selecting the current item again answers 0 without scrolling it into view.
    if (index == selected_)
        return 0;
    if (index >= Count())
        return -1;
    const int32_t old = selected_;
    selected_ = index < 0 ? -1 : index;
    // Repainted before any scrolling, or ScrollWindow would carry the old highlight along with the
    // pixels.
    RepaintItem(old);
    if (selected_ < 0) {
        ScrollTo(0);
        return 0;
    }
    // Scrolls no further than needed: item 9 with 5 fitting moves top_ to 5, which makes it the
    // last whole row.
    if (selected_ < top_)
        ScrollTo(selected_);
    else if (fitting_ > 0 && selected_ >= top_ + fitting_)
        ScrollTo(selected_ - fitting_ + 1);
    RepaintItem(selected_);
    return 0;
}

// A valid index only scrolls and leaves the selection alone; a negative one clears the selection
// and goes back to the top.
LRESULT RFListBoxCtrl::ShowItem(int32_t index)
{
    if (index >= Count())
        return -1;
    if (index < 0) {
        ScrollTo(0);
        const int32_t old = selected_;
        selected_ = -1;
        RepaintItem(old);
        return 0;
    }
    if (index < top_)
        ScrollTo(index);
    else if (fitting_ > 0 && index >= top_ + fitting_)
        ScrollTo(index - fitting_ + 1);
    return 0;
}

void RFListBoxCtrl::Track(int32_t y)
{
    const int32_t count = Count();
    if (count == 0)
        return;
    int32_t index;
    if (y < 0) {
        ScrollTo(top_ - 1);
        index = std::max(top_ - 1, 0);
    } else if (fitting_ > 0 && y >= fitting_ * itemHeight_) {
        // The row cut off at the bottom counts as below, so pressing on it scrolls one step. The
        // index is then taken from the new top_.
        ScrollTo(top_ + 1);
        index = std::min(top_ + fitting_ - 1, count - 1);
    } else {
        // With top_ 3, y 40 and height 17 this gives item 5. Empty space under a short list gives
        // the last item.
        index = std::min(top_ + y / itemHeight_, count - 1);
    }
    if (index != selected_) {
        const int32_t old = selected_;
        selected_ = index;
        RepaintItem(old);
        RepaintItem(selected_);
    }
}

void RFListBoxCtrl::EndChoice()
{
    KillTimer(window_, kAutoScrollTimer);
    if (!tracking_)
        return;
    // Cleared before the capture is released and the parent is told, so that a nested EndChoice
    // returns early instead of notifying twice.
    tracking_ = false;
    if (GetCapture() == window_)
        ReleaseCapture();
    if (!staysOpen_)
        ShowWindow(window_, SW_HIDE);
    HWND parent = GetParent(window_);
    if (!parent)
        return;
    int32_t id = static_cast<int32_t>(reinterpret_cast<intptr_t>(GetPropW(
                     window_, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(rfPropAtom()))))) +
        kControlIdBase;
    if (report_ && (report_->stateA & RF_A_QUERYMODE) && report_->focus.row == 0)
        id = RF_QUERY_CHOICE_ID;
    // Comes last, with the list already hidden: SendMessageW runs the parent's handler to its end,
    // and no member is used here afterwards.
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), kChoice),
        reinterpret_cast<LPARAM>(window_));
}

int32_t RFListBoxCtrl::NextWithPrefix(std::u16string_view prefix, bool wrap) const
{
    const int32_t count = Count();
    if (count == 0 || prefix.empty())
        return -1;
    // Starts behind the selection, or at 0 without one. Wrapping ends on the selected item itself,
    // so a sole match is found again: with "Ant", "Bee", "Ape" and item 2 selected, "a" wraps to
    // 0.
    for (int32_t i = selected_ + 1; i < count; ++i)
        if (startsWith(items_[static_cast<size_t>(i)], prefix))
            return i;
    if (wrap)
        for (int32_t i = 0; i <= selected_ && i < count; ++i)
            if (startsWith(items_[static_cast<size_t>(i)], prefix))
                return i;
    return -1;
}

// Timer, property and window slot are cleared while window_ can still be read. After the delete
// the caller must return without touching a member.
void RFListBoxCtrl::Release()
{
    KillTimer(window_, kAutoScrollTimer);
    RemovePropW(window_, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(rfPropAtom())));
    SetWindowLongPtrW(window_, 0, 0);
    delete this;
}

LRESULT RFListBoxCtrl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Relies on RF_LB_ADD being the lowest and RF_LB_NEXT_BY_PREFIX the highest of these numbers;
    // a request outside that range would not reach ItemMessage.
    if (msg >= RF_LB_ADD && msg <= RF_LB_NEXT_BY_PREFIX)
        return ItemMessage(msg, wParam, lParam);
    switch (msg) {
    case WM_DESTROY:
    case WM_ACTIVATE:
        Release();
        return 0;
    case WM_SIZE:
        width_ = LOWORD(lParam);
        height_ = HIWORD(lParam);
        Layout();
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND: {
        auto dc = reinterpret_cast<HDC>(wParam);
        RECT client{};
        GetClientRect(window_, &client);
        if (HBRUSH brush = ListBrush(dc))
            FillRect(dc, &client, brush);
        else
            RFReportflowCtrl::EraseBackground(report_, dc, &client);
        return 1;
    }
    case WM_MOUSEACTIVATE:
        // The click is still delivered, but the window in use stays the active one.
        return MA_NOACTIVATE;
    case WM_SETFONT: {
        font_ = reinterpret_cast<HFONT>(wParam);
        const int32_t old = itemHeight_;
        SetItemHeight(font_);
        // The number of fitting rows and the scroll range depend on the item height.
        if (itemHeight_ != old)
            Layout();
        if (lParam)
            InvalidateRect(window_, nullptr, TRUE);
        return 0;
    }
    case WM_TIMER:
        // A mouse held still sends no moves, so the timer polls the cursor ten times a second to
        // keep the list scrolling. The flag shuts out timer and move messages that arrive while
        // Track is running.
        if (wParam == kAutoScrollTimer && !reentered_) {
            reentered_ = true;
            POINT at{};
            GetCursorPos(&at);
            ScreenToClient(window_, &at);
            Track(at.y);
            reentered_ = false;
        }
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
        return 0;
    case WM_MOUSEMOVE:
        // The cast keeps the sign: with the mouse captured and above the window, 65531 means -5.
        if (tracking_ && !reentered_)
            Track(static_cast<int16_t>(HIWORD(lParam)));
        return 0;
    case WM_LBUTTONDOWN:
        Track(static_cast<int16_t>(HIWORD(lParam)));
        tracking_ = true;
        SetCapture(window_);
        SetTimer(window_, kAutoScrollTimer, kAutoScrollMilliseconds, nullptr);
        return 0;
    case WM_LBUTTONUP:
        EndChoice();
        return 0;
    case WM_MOUSEWHEEL:
        // A delta of 120 goes up one item and -240 down two; less than a full notch truncates to
        // 0.
        ScrollTo(top_ - static_cast<int16_t>(HIWORD(wParam)) / WHEEL_DELTA);
        return 0;
    default:
        return DefWindowProcW(window_, msg, wParam, lParam);
    }
}

void RFListBoxCtrl::OnVScroll(WORD code, int32_t thumb)
{
    const int32_t count = Count();
    if (fitting_ <= 0 || count <= fitting_)
        return;
    int32_t top = top_;
    switch (code) {
    case SB_LINEUP:
        --top;
        break;
    case SB_LINEDOWN:
        ++top;
        break;
    case SB_PAGEUP:
        top -= fitting_;
        break;
    case SB_PAGEDOWN:
        top += fitting_;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        top = thumb;
        break;
    case SB_TOP:
        top = 0;
        break;
    case SB_BOTTOM:
        top = count - fitting_;
        break;
    default:
        return;
    }
    ScrollTo(top);
}

LRESULT RFListBoxCtrl::ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const int32_t count = Count();
    switch (msg) {
    case RF_LB_ADD:
        items_.emplace_back(textOf(lParam));
        Layout();
        InvalidateRect(window_, nullptr, TRUE);
        // Taken before the append, count is the new item's index. Items go to the end even in a
        // sorted list; RF_LB_SORT does the ordering.
        return count;
    case RF_LB_FIND_EXACT: {
        const std::u16string_view text = textOf(lParam);
        if (text.empty())
            return -1;
        // Case matters here, unlike in the prefix searches, and the selection stays as it is.
        for (int32_t i = std::max(static_cast<int32_t>(wParam), 0); i < count; ++i)
            if (items_[static_cast<size_t>(i)] == text)
                return i;
        return -1;
    }
    case RF_LB_COUNT:
        return count;
    case RF_LB_SELECTED:
        return selected_;
    case RF_LB_SELECTED_TEXT: {
        // lParam is a buffer of wParam characters: never written past.
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        if (selected_ < 0 || !buffer || wParam == 0)
            return -1;
        const std::u16string& text = items_[static_cast<size_t>(selected_)];
        // One unit is kept for the terminator: "Orange" into a buffer of 5 gives "Oran" and the
        // answer 4.
        const size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case RF_LB_RESET:
        items_.clear();
        selected_ = -1;
        top_ = 0;
        Layout();
        InvalidateRect(window_, nullptr, TRUE);
        return 0;
    case RF_LB_SELECT:
        return Select(static_cast<int32_t>(wParam));
    case RF_LB_SORT:
        if (sorted_ && count > 1)
            std::sort(items_.begin(), items_.end(),
                [](const auto& a, const auto& b) { return lstrcmpW(a.c_str(), b.c_str()) < 0; });
        return 0;
    case RF_LB_NEXT_BY_CHAR: {
        const WCHAR c = static_cast<WCHAR>(wParam);
        return c ? NextWithPrefix(std::u16string_view(&c, 1), true) : -1;
    }
    case RF_LB_FIND_PREFIX:
        return FindPrefix(textOf(lParam), static_cast<int32_t>(wParam));
    case RF_LB_SHOW_ITEM:
        return ShowItem(static_cast<int32_t>(wParam));
    case RF_LB_NEXT_BY_PREFIX: {
        const std::u16string_view text = textOf(lParam);
        // A single character cycles through its matches by wrapping; a longer prefix stops at the
        // end with -1.
        return NextWithPrefix(text, text.size() == 1);
    }
    default:
        return DefWindowProcW(window_, msg, wParam, lParam);
    }
}

int32_t RFListBoxCtrl::FindPrefix(std::u16string_view text, int32_t from)
{
    const int32_t count = Count();
    if (text.empty() || count == 0)
        return -1;
    int32_t found = -1;
    for (int32_t i = std::max(from, 0); i < count && found < 0; ++i)
        if (startsWith(items_[static_cast<size_t>(i)], text))
            found = i;
    const int32_t old = selected_;
    // Only an exact match, case included, becomes the selection. If "Ann" is the first match, "an"
    // returns its index but clears the selection, while "Ann" selects it.
    selected_ = found >= 0 && items_[static_cast<size_t>(found)] == text ? found : -1;
    if (IsWindowVisible(window_)) {
        RepaintItem(old);
        RepaintItem(selected_);
    }
    return found;
}
