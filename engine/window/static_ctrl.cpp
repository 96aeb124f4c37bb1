/*
 * Runs a child window that paints one text and turns typed characters into a choice in a partner
 * window. WndProc receives every message: some only store state (text, size, font, partner,
 * direction), which Paint and TypeAhead use later. Typing selects nothing until RF_ST_PARTNER has
 * named a partner. After a match the parent hears of the choice through WM_COMMAND. The object
 * belongs to its window and deletes itself on WM_DESTROY.
 */
#include "engine/window/static_ctrl.h"

#include <algorithm>
#include <cstring>

#include "engine/base/report_record.h"
#include "engine/model/report_object.h"
#include "engine/window/list_box_ctrl.h"
#include "engine/window/query_windows.h"
#include "engine/window/report_window.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/window_ctrl_proc.h"
#include "engine/window/window_hooks.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"

namespace {

constexpr LONG kNewSearchMilliseconds = 1000;
// The longest search text; the next character starts a new one.
constexpr size_t kSearchLength = 19;
constexpr WORD kListChoice = 1;
constexpr WORD kChildChoice = 2049;
constexpr int32_t kControlIdBase = 10;
constexpr LRESULT kDialogCode = 7;

// GetPropW takes an atom in place of a string when it is passed as the low word of the pointer.
LPCWSTR propName() { return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(rfPropAtom())); }

}  // namespace

LRESULT rfWinProcStatic(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return rfCtrlWindowProc<RFStaticCtrl>(hwnd, msg, wParam, lParam);
}

LRESULT RFStaticCtrl::Create(HWND window, const CREATESTRUCTW* create)
{
    window_ = window;
    report_ = create ? static_cast<RFReportRecord*>(create->lpCreateParams) : nullptr;
    return 0;
}

// Paints before returning instead of waiting for the message queue. Nothing is erased, so Paint
// has to cover the old pixels itself.
void RFStaticCtrl::Repaint()
{
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
}

// The partner carries its number as a window property: 3 gives id 13. A missing property reads as
// 0 and gives 10.
int32_t RFStaticCtrl::PartnerId() const
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(GetPropW(partner_, propName()))) +
        kControlIdBase;
}

// BeginPaint and EndPaint run even for an empty text, since WM_PAINT would otherwise keep coming
// back.
void RFStaticCtrl::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    if (!text_.empty()) {
        RECT area{0, -1, width_ + 1, height_ + 1};
        HWND parent = GetParent(window_);
        // The parent may set colours in dc while answering. The brush it returns stays the
        // parent's and is not deleted here.
        HBRUSH background = parent
            ? reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC,
                  reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window_)))
            : nullptr;
        HGDIOBJ old = font_ ? SelectObject(dc, font_) : nullptr;
        // While the partner is visible the field is drawn without the highlight, even with the
        // focus.
        const bool focused = GetFocus() == window_ && !(partner_ && IsWindowVisible(partner_));
        if (focused) {
            const vx::gdi::GdiObject<HBRUSH> highlight(
                CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT)));
            FillRect(dc, &area, highlight);
            // Set after the parent was asked, so that it overrides a text colour the parent chose.
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            RECT frame{1, 1, width_ - 1, height_ - 1};
            DrawFocusRect(dc, &frame);
        } else if (background) {
            FillRect(dc, &area, background);
        } else {
            FillRect(dc, &area, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
        }
        SetBkMode(dc, TRANSPARENT);
        RECT textArea{1, area.top, area.right, area.bottom};
        // An ampersand in the value is drawn as it stands, not as an underline.
        UINT format = DT_NOPREFIX | DT_NOCLIP;
        if (rtl_)
            format |= DT_RTLREADING | DT_RIGHT;
        DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &textArea, format);
        if (old)
            SelectObject(dc, old);
    }
    EndPaint(window_, &ps);
}

// Extends the search text by one character, selects the partner's matching item and reports it to
// the parent. If the whole text matches nothing, the character alone is tried: after "a", a "b"
// looks for "ab", then for "b".
void RFStaticCtrl::TypeAhead(WCHAR character)
{
    const LONG now = GetMessageTime();
    // After a key at 5000, one at 5999 continues the search and one at 6000 starts anew. The
    // second test covers a message time that wrapped round, and the first key, as lastKey_ starts
    // at the largest LONG.
    if (now - lastKey_ >= kNewSearchMilliseconds || now < lastKey_)
        search_.clear();
    lastKey_ = now;
    if (character == 0 || !partner_)
        return;
    if (search_.size() >= kSearchLength)
        search_.clear();
    search_.push_back(character);
    const std::u16string alone(1, character);
    if (partnerIsReport_) {
        RFReportRecord* child = rfReportOfWindow(partner_);
        RFReportflow* parent = report_ ? report_->object : nullptr;
        RFDropChildService* dropChild = parent ? parent->DropChildService() : nullptr;
        if (!child || !dropChild)
            return;
        // The search runs in the parent's current column, over the child.
        if (!dropChild->TypeAhead(partner_, report_, search_.c_str()) &&
            !dropChild->TypeAhead(partner_, report_, alone.c_str()))
            return;
    } else {
        LRESULT found = SendMessageW(
            partner_, RF_LB_NEXT_BY_PREFIX, 0, reinterpret_cast<LPARAM>(search_.c_str()));
        if (found < 0)
            found = SendMessageW(
                partner_, RF_LB_NEXT_BY_PREFIX, 0, reinterpret_cast<LPARAM>(alone.c_str()));
        // A negative index means no match; the next key then starts from an empty search.
        if (found < 0) {
            search_.clear();
            return;
        }
        SendMessageW(partner_, RF_LB_SELECT, static_cast<WPARAM>(found), 0);
    }
    // In query mode the first row's choice goes out under one fixed id, whatever the partner's
    // number.
    int32_t id = PartnerId();
    if (report_ && (report_->stateA & RF_A_QUERYMODE) && report_->focus.row == 0)
        id = RF_QUERY_CHOICE_ID;
    // Sent after the selection, so a parent that asks the partner finds the new item. The high
    // word tells a child report's choice from a list's.
    if (HWND parent = GetParent(window_))
        SendMessageW(parent, WM_COMMAND,
            MAKEWPARAM(static_cast<WORD>(id), partnerIsReport_ ? kChildChoice : kListChoice),
            reinterpret_cast<LPARAM>(partner_));
}

LRESULT RFStaticCtrl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DESTROY: {
        // A static of a report window goes after its parent's report (the
        // parent's WM_DESTROY frees the report first): it still frees itself.
        HWND parent = GetParent(window_);
        // Looked up before the delete, because window_ is gone afterwards.
        const bool reportParent = parent && rfReportOfWindow(parent);
        // Messages such as WM_NCDESTROY still follow this one, so the window's slot must not keep
        // a pointer to the deleted object.
        SetWindowLongPtrW(window_, 0, 0);
        delete this;
        return reportParent ? 0 : -5;
    }
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const WCHAR*>(lParam);
        text_ = text ? text : u"";
        InvalidateRect(window_, nullptr, TRUE);
        return 0;
    }
    case WM_SIZE:
        width_ = LOWORD(lParam);
        height_ = HIWORD(lParam);
        return 0;
    case WM_GETTEXT: {
        // The answer is the count of characters copied, as for any
        // window, so that a reader sizing its text by it gets the text.
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // The buffer size includes the terminating null: with wParam 5, "Hello" is copied as
        // "Hell" and the answer is 4.
        const size_t n = std::min(text_.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(buffer, text_.data(), n * sizeof(WCHAR));
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(text_.size());
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(window_, &client);
        RFReportflowCtrl::EraseBackground(report_, reinterpret_cast<HDC>(wParam), &client);
        // Tells BeginPaint that the background is done.
        return 1;
    }
    case WM_SETFONT:
        // The font stays the sender's and must outlive its use here; it is not deleted with the
        // object.
        font_ = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(window_, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        return kDialogCode;
    case WM_CHAR:
        TypeAhead(static_cast<WCHAR>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        // Opening and closing the partner list is the drop-down style's,
        // which is not built yet.
        return 0;
    case RF_ST_PARTNER:
        partner_ = reinterpret_cast<HWND>(wParam);
        partnerIsReport_ = lParam != 0;
        return 0;
    case RF_ST_SHOW:
        ShowWindow(window_, wParam ? SW_SHOW : SW_HIDE);
        Repaint();
        return 0;
    // Gaining or losing the focus changes the highlight, so both repaint.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Repaint();
        return 0;
    // Takes effect at the next paint; nothing is invalidated here.
    case RF_ST_RTL:
        rtl_ = lParam != 0;
        return 0;
    default:
        return DefWindowProcW(window_, msg, wParam, lParam);
    }
}
