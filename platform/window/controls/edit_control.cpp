// The "edit" control: text with a selection and a caret, typing, keyboard
// movement, undo, the clipboard and the EM_* messages.  Lines of a
// multi-line edit are the text's hard lines, split at "\r\n".

#include <algorithm>

#include "platform/base/ascii_case.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/caret.h"
#include "platform/window/clipboard.h"
#include "platform/window/controls.h"
#include "platform/window/controls/control_call.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/controls/control_procs.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

constexpr size_t kDefaultLimit = 30000;
// Stands for "no limit" when EM_LIMITTEXT passes 0.
constexpr size_t kNoLimit = 0x7FFFFFFE;

// The whole state of one edit. anchor and caret are indexes into `text` and must not pass its
// size, because selections are cut out with them unchecked. The undo fields hold one earlier text
// with its selection, which counts only while canUndo is set.
struct EditState : ControlState {
    std::u16string text;
    size_t anchor = 0;  // the fixed end of the selection
    // May lie before or after the anchor; code that needs the ends in order uses selStart and
    // selEnd.
    size_t caret = 0;   // the moving end, where the caret is
    size_t limit = kDefaultLimit;
    bool modified = false;
    std::u16string undoText;
    size_t undoAnchor = 0, undoCaret = 0;
    bool canUndo = false;
    WCHAR passwordChar = 0;
    WORD leftMargin = 0, rightMargin = 0;
    int firstLine = 0;
    RECT format{};
    // While set, `format` replaces the rectangle worked out from the margins.
    bool formatSet = false;

    size_t selStart() const { return std::min(anchor, caret); }
    size_t selEnd() const { return std::max(anchor, caret); }
};

using EditPtr = std::shared_ptr<EditState>;

bool multiLine(const Window& w) { return (w.style & ES_MULTILINE) != 0; }

// The hard lines of a text, found once: where each begins (a text that is
// not split is one line).
struct Lines {
    explicit Lines(const std::u16string& text, bool split = true) : textSize(text.size())
    {
        // Written as i + 1 < size so that an empty text does not wrap below zero. "ab\r\ncd" gives
        // starts 0 and 4; a break at the very end gives an empty last line.
        for (size_t i = 0; split && i + 1 < text.size(); ++i)
            if (text[i] == u'\r' && text[i + 1] == u'\n')
                starts.push_back(i + 2);
    }

    // The line that holds the index.
    size_t of(size_t index) const
    {
        return static_cast<size_t>(
                   std::upper_bound(starts.begin(), starts.end(), index) - starts.begin()) -
            1;
    }

    // The length of a line without its break; 0 past the last line.
    size_t length(size_t line) const
    {
        if (line >= starts.size())
            return 0;
        // Each line but the last ends two characters before the next start, where its "\r\n"
        // begins.
        size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : textSize;
        return end - starts[line];
    }

    // Offsets only, no pointer into the text, so the text may be moved once they are found. They
    // go stale as soon as it is edited.
    std::vector<size_t> starts{0};
    size_t textSize;
};

// Both ends are cut to the text, so callers may pass any index, such as one from a message.
void setSelection(EditState& e, size_t anchor, size_t caret)
{
    e.anchor = std::min(anchor, e.text.size());
    e.caret = std::min(caret, e.text.size());
}

// Copies the text and the selection as they are before an edit, and so must run before the text is
// touched. There is one level: each call replaces the last copy.
void remember(EditState& e)
{
    e.undoText = e.text;
    e.undoAnchor = e.anchor;
    e.undoCaret = e.caret;
    e.canUndo = true;
}

void changed(HWND hwnd, EditState& e)
{
    e.modified = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    notifyParent(hwnd, EN_UPDATE);
    // The parent may destroy the window while it handles EN_UPDATE, so the window is looked up
    // again before the second note.
    if (find(hwnd))
        notifyParent(hwnd, EN_CHANGE);
}

// Puts the text in place of the selection, cut to the limit; false when
// nothing of it fits.
bool replaceSelection(
    HWND hwnd, EditState& e, std::u16string_view insert, bool undoable, bool notify)
{
    size_t start = e.selStart(), end = e.selEnd();
    // The selection is about to go, so it does not count: with a limit of 10, a text of 8 and 3
    // selected, 5 characters stay and 5 fit. The inner min gives a room of 0 when the text is
    // already past the limit, where a plain subtraction would wrap.
    size_t room = e.limit - std::min(e.limit, e.text.size() - (end - start));
    bool cut = insert.size() > room;
    if (cut)
        insert = insert.substr(0, room);
    if (undoable)
        remember(e);
    e.text.replace(start, end - start, insert);
    // The selection collapses to a caret behind the new text.
    e.anchor = e.caret = start + insert.size();
    if (cut)
        notifyParent(hwnd, EN_MAXTEXT);
    // The parent may have destroyed the window during EN_MAXTEXT.
    if (notify && find(hwnd))
        changed(hwnd, e);
    return !cut || !insert.empty();
}

// With a password character set nothing is copied, so the hidden text does not reach the
// clipboard.
void copySelection(HWND hwnd, const EditState& e)
{
    if (e.selStart() == e.selEnd() || e.passwordChar)
        return;
    vx::window::setClipboardText(
        hwnd, std::u16string_view(e.text).substr(e.selStart(), e.selEnd() - e.selStart()));
}

bool readOnly(const Window& w) { return (w.style & ES_READONLY) != 0; }

void paste(HWND hwnd, const Window& w, EditState& e)
{
    if (readOnly(w))
        return;
    auto text = vx::window::clipboardText();
    if (!text)
        return;
    if (!multiLine(w)) {
        // A single line takes the clipboard text up to its first line break.
        auto stop = text->find_first_of(u"\r\n");
        // "one\r\ntwo" pastes as "one".
        if (stop != std::u16string::npos)
            text->resize(stop);
    }
    if (!replaceSelection(hwnd, e, *text, true, true))
        MessageBeep(0);
}

bool isWordChar(char16_t c) { return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n'; }

// Skips the separators to the left, then the word before them, and so lands on a word's first
// character: in "ab cd", 5 goes to 3 and 3 goes to 0.
size_t wordLeft(const std::u16string& t, size_t i)
{
    while (i > 0 && !isWordChar(t[i - 1]))
        --i;
    while (i > 0 && isWordChar(t[i - 1]))
        --i;
    return i;
}

// Skips the rest of the word and then the separators, so it lands on the start of the next word
// and not the end of this one: in "ab cd", 0 goes to 3.
size_t wordRight(const std::u16string& t, size_t i)
{
    while (i < t.size() && isWordChar(t[i]))
        ++i;
    while (i < t.size() && !isWordChar(t[i]))
        ++i;
    return i;
}

// A caret step that does not land inside "\r\n".
size_t stepLeft(const std::u16string& t, size_t i)
{
    // In "a\r\nb", index 3 goes to 1, past both characters of the break.
    if (i >= 2 && t[i - 1] == u'\n' && t[i - 2] == u'\r')
        return i - 2;
    return i ? i - 1 : 0;
}

size_t stepRight(const std::u16string& t, size_t i)
{
    // The same pair going right: in "a\r\nb", index 1 goes to 3.
    if (i + 1 < t.size() && t[i] == u'\r' && t[i + 1] == u'\n')
        return i + 2;
    return std::min(i + 1, t.size());
}

// The movement keys only work out `to` and meet at the end, where the caret is moved. Keys that
// edit the text, and keys with nowhere to go, return before that.
void keyDown(HWND hwnd, Window& w, EditState& e, int vk)
{
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    const std::u16string& t = e.text;
    size_t to = e.caret;
    Lines lines(t);
    size_t line = lines.of(e.caret);
    size_t column = e.caret - lines.starts[line];
    switch (vk) {
    case VK_LEFT:
        // A plain arrow with a selection drops it and goes to the selection's left end, without a
        // further step.
        if (!shift && e.anchor != e.caret)
            to = e.selStart();
        else
            to = control ? wordLeft(t, e.caret) : stepLeft(t, e.caret);
        break;
    case VK_RIGHT:
        if (!shift && e.anchor != e.caret)
            to = e.selEnd();
        else
            to = control ? wordRight(t, e.caret) : stepRight(t, e.caret);
        break;
    case VK_HOME:
        to = control ? 0 : lines.starts[line];
        break;
    case VK_END:
        to = control ? t.size() : lines.starts[line] + lines.length(line);
        break;
    case VK_UP:
    case VK_DOWN: {
        if (!multiLine(w))
            return;
        if ((vk == VK_UP && line == 0) || (vk == VK_DOWN && line + 1 >= lines.starts.size()))
            return;
        size_t next = vk == VK_UP ? line - 1 : line + 1;
        // A shorter line takes the caret at its end. The column is measured anew from the caret at
        // each key, so passing through a short line loses the earlier one.
        to = lines.starts[next] + std::min(column, lines.length(next));
        break;
    }
    case VK_DELETE:
        if (readOnly(w))
            return;
        if (shift) {
            copySelection(hwnd, e);
        } else if (e.anchor == e.caret) {
            if (e.caret >= t.size())
                return;
            // With nothing selected, the next character is selected first and then removed like
            // any selection; a "\r\n" goes as one. The remembered state is taken after this, so
            // undo brings the character back selected.
            e.anchor = stepRight(t, e.caret);
        }
        replaceSelection(hwnd, e, u"", true, true);
        return;
    case VK_INSERT:
        if (control)
            copySelection(hwnd, e);
        else if (shift)
            paste(hwnd, w, e);
        return;
    default:
        return;
    }
    e.caret = to;
    // With Shift the anchor stays where it is, which is what stretches the selection.
    if (!shift)
        e.anchor = to;
    InvalidateRect(hwnd, nullptr, FALSE);
}

void typeChar(HWND hwnd, Window& w, EditState& e, WCHAR ch)
{
    switch (ch) {
    case 3:  // Ctrl+C
        copySelection(hwnd, e);
        return;
    case 0x16:  // Ctrl+V
        paste(hwnd, w, e);
        return;
    case 0x18:  // Ctrl+X
        if (!readOnly(w)) {
            copySelection(hwnd, e);
            replaceSelection(hwnd, e, u"", true, true);
        }
        return;
    case 0x1A:  // Ctrl+Z
        SendMessageW(hwnd, EM_UNDO, 0, 0);
        return;
    default:
        break;
    }
    // Copying is handled above this test, so Ctrl+C works in a read-only edit.
    if (readOnly(w)) {
        MessageBeep(0);
        return;
    }
    if (ch == 8) {
        if (e.anchor == e.caret) {
            if (e.caret == 0)
                return;
            // Selects the character before the caret, so that the shared removal below takes it,
            // or both characters of a line break.
            e.anchor = stepLeft(e.text, e.caret);
        }
        replaceSelection(hwnd, e, u"", true, true);
        return;
    }
    std::u16string insert(1, ch);
    if (ch == u'\r') {
        if (!multiLine(w))
            return;
        // Enter comes in as a lone "\r", but lines are split at the pair.
        insert = u"\r\n";
    } else if (ch == u'\t') {
        if (!multiLine(w))
            return;
    } else if (ch < 0x20) {
        // The remaining control characters, Escape (0x1B) for one, are not text and are dropped
        // without a sound.
        return;
    }
    if ((w.style & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
        MessageBeep(0);
        return;
    }
    // Only ASCII letters change case here.
    if (w.style & ES_UPPERCASE)
        for (auto& c : insert)
            c = vx::asciiUpper(c);
    if (w.style & ES_LOWERCASE)
        for (auto& c : insert)
            c = vx::asciiLower(c);
    if (!replaceSelection(hwnd, e, insert, true, true))
        MessageBeep(0);
}

// A rectangle set by EM_SETRECT wins over the margins. Otherwise the client area is narrowed by
// each margin and one pixel more.
RECT formatRect(HWND hwnd, const EditState& e)
{
    if (e.formatSet)
        return e.format;
    RECT r;
    GetClientRect(hwnd, &r);
    r.left += e.leftMargin + 1;
    r.right -= e.rightMargin + 1;
    return r;
}

int extent(HDC dc, std::u16string_view text)
{
    SIZE size{};
    // For an empty text the width stays 0 without asking GDI.
    if (!text.empty())
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// Where the lines stand: measured with the control's font selected in dc.
struct Layout {
    int lineHeight;
    RECT format;
    std::u16string shown;  // the text, or the password characters
    Lines lines;           // of the shown text; a single-line edit has one
};

Layout layoutOf(HWND hwnd, const Window& w, const EditState& e, HDC dc)
{
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // One password character for each character of the text, so indexes into the shown text and
    // the real one agree. Line breaks are covered too, so a masked text has one line.
    std::u16string shown = e.passwordChar ? std::u16string(e.text.size(), e.passwordChar) : e.text;
    Lines lines(shown, multiLine(w));
    // The line height is at least 1 because indexAt divides by it. `lines` was found before
    // `shown` is moved from.
    return Layout{
        std::max<int>(tm.tmHeight, 1), formatRect(hwnd, e), std::move(shown), std::move(lines)};
}

std::u16string_view lineText(const Layout& l, size_t line)
{
    return std::u16string_view(l.shown).substr(l.lines.starts[line], l.lines.length(line));
}

int lineX(HDC dc, const Window& w, const Layout& l, std::u16string_view text)
{
    int width = extent(dc, text);
    if (w.style & ES_CENTER)
        return (l.format.left + l.format.right - width) / 2;
    return (w.style & ES_RIGHT) ? l.format.right - width : l.format.left;
}

int lineY(const EditState& e, const Layout& l, size_t line)
{
    // The first visible line stands at the top of the format rectangle; lines before it come out
    // above it.
    return l.format.top + (static_cast<int>(line) - e.firstLine) * l.lineHeight;
}

// The character index nearest to a client point, and its line.
std::pair<size_t, size_t> indexAt(HWND hwnd, const Window& w, const EditState& e, POINT p)
{
    const vx::gdi::WindowDc dc(GetDC(hwnd));
    // Measuring needs the control's own font in the DC; with another the widths would not match
    // what paint draws.
    const vx::gdi::Selection withFont(dc, controlFont(e.font));
    Layout l = layoutOf(hwnd, w, e, dc);
    // Division rounds towards zero, so a point just above the top would count as the first visible
    // line. With a line height of 16 and a point 5 above the top, -5 / 16 is 0 and the extra 1
    // makes it the line before.
    int row = e.firstLine + (p.y - l.format.top) / l.lineHeight - (p.y < l.format.top ? 1 : 0);
    size_t line =
        static_cast<size_t>(std::clamp(row, 0, static_cast<int>(l.lines.starts.size()) - 1));
    std::u16string_view text = lineText(l, line);
    int x = lineX(dc, w, l, text);
    size_t best = 0;
    for (size_t i = 1; i <= text.size(); ++i) {
        int left = x + extent(dc, text.substr(0, i - 1)), right = x + extent(dc, text.substr(0, i));
        // A character counts as passed from its middle on. With characters 10 wide and the point
        // at 14, the first middle, 5, is passed and the second, 15, is not, so the index is 1.
        if (p.x >= (left + right) / 2)
            best = i;
    }
    return {l.lines.starts[line] + best, line};
}

// The client position of a character's left top.
POINT positionOf(HWND hwnd, const Window& w, const EditState& e, size_t index)
{
    const vx::gdi::WindowDc dc(GetDC(hwnd));
    const vx::gdi::Selection withFont(dc, controlFont(e.font));
    Layout l = layoutOf(hwnd, w, e, dc);
    size_t line = l.lines.of(index);
    std::u16string_view text = lineText(l, line);
    // An index inside a line break is longer than the line, and substr stops at the line's end:
    // index 3 in "ab\r\ncd" gives the right edge of "b".
    POINT p{lineX(dc, w, l, text) + extent(dc, text.substr(0, index - l.lines.starts[line])),
        lineY(e, l, line)};
    return p;
}

// Draws the lines from the first visible one, the selection highlighted
// while the edit has the focus (or keeps it shown), and places the caret.
void paint(HWND hwnd, const Window& w, const EditState& e)
{
    PaintScope scope(hwnd);
    if (!scope)
        return;
    HDC dc = scope.dc();
    RECT c = scope.client();
    bool grey = (w.style & (ES_READONLY | WS_DISABLED)) != 0;
    // The parent may set the DC's text colour while it answers, so this comes before the disabled
    // colour and before the colour is read back below.
    FillRect(dc, &c, controlColors(hwnd, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT));
    if (w.style & WS_DISABLED)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Kept to restore after each highlighted part, which changes the DC's colour.
    COLORREF textColor = GetTextColor(dc);
    scope.selectFont(e.font);
    Layout l = layoutOf(hwnd, w, e, dc);
    int lineHeight = l.lineHeight;
    bool showSelection = GetFocus() == hwnd || (w.style & ES_NOHIDESEL);
    SetBkMode(dc, TRANSPARENT);
    for (size_t line = static_cast<size_t>(e.firstLine); line < l.lines.starts.size(); ++line) {
        int y = lineY(e, l, line);
        if (y >= l.format.bottom)
            break;
        size_t start = l.lines.starts[line];
        std::u16string_view text = lineText(l, line);
        size_t length = text.size();
        int x = lineX(dc, w, l, text);
        TextOutW(dc, x, y, text.data(), static_cast<int>(text.size()));
        // Cuts the selection to this line, without its break. With 1 to 5 selected in "ab\r\ncd",
        // the first line gets 1 to 2 and the second, which starts at 4, gets 4 to 5. A line
        // outside the selection ends with a >= b.
        size_t a = std::max(e.selStart(), start), b = std::min(e.selEnd(), start + length);
        if (showSelection && a < b) {
            int xa = x + extent(dc, text.substr(0, a - start));
            int xb = x + extent(dc, text.substr(0, b - start));
            RECT band{xa, y, xb, y + lineHeight};
            // The line is already drawn in full; the band covers the selected part and its text is
            // drawn again on top.
            fillColor(dc, band, COLOR_HIGHLIGHT);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            std::u16string_view part = text.substr(a - start, b - a);
            TextOutW(dc, xa, y, part.data(), static_cast<int>(part.size()));
            SetTextColor(dc, textColor);
        }
        // Both ends count, so a caret at a line's end is placed too; the next line starts two
        // further on and cannot match as well. Only the window that owns the caret may move it.
        if (caret().owner == hwnd && e.caret >= start && e.caret <= start + length)
            SetCaretPos(x + extent(dc, text.substr(0, e.caret - start)), y);
    }
}

LRESULT packSel(size_t a, size_t b)
{
    // The two positions share one 32-bit answer, 16 bits each. When either does not fit the answer
    // is -1.
    if (a > 0xFFFF || b > 0xFFFF)
        return -1;
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b)));
}

}  // namespace

namespace {

// One handler for each message of the procedure below.

LRESULT onSetText(HWND hwnd, UINT, Window& w, EditState& e, WPARAM, LPARAM lParam)
{
    // The text is taken whole; the limit applies to what replaceSelection puts in, not here.
    e.text = toText(reinterpret_cast<LPCWSTR>(lParam));
    e.anchor = e.caret = 0;
    e.modified = false;
    // The remembered text belongs to the old content, so it is not offered for undo.
    e.canUndo = false;
    InvalidateRect(hwnd, nullptr, TRUE);
    // A single-line edit reports the new text as a change.
    if (!multiLine(w)) {
        notifyParent(hwnd, EN_UPDATE);
        if (find(hwnd))
            notifyParent(hwnd, EN_CHANGE);
    }
    return TRUE;
}

LRESULT onGetText(HWND, UINT, Window&, EditState& e, WPARAM wParam, LPARAM lParam)
{
    return static_cast<LRESULT>(copyText(e.text, reinterpret_cast<LPWSTR>(lParam), wParam));
}

LRESULT onGetTextLength(HWND, UINT, Window&, EditState& e, WPARAM, LPARAM)
{
    return static_cast<LRESULT>(e.text.size());
}

LRESULT onPaint(HWND hwnd, UINT, Window& w, EditState& e, WPARAM, LPARAM)
{
    paint(hwnd, w, e);
    return 0;
}

LRESULT onSetFocus(HWND hwnd, UINT, Window&, EditState&, WPARAM, LPARAM)
{
    CreateCaret(hwnd, nullptr, 1, 16);
    ShowCaret(hwnd);
    notifyParent(hwnd, EN_SETFOCUS);
    return 0;
}

LRESULT onKillFocus(HWND hwnd, UINT, Window&, EditState&, WPARAM, LPARAM)
{
    // Another window may have made the caret its own by now, and its caret must stay.
    if (caret().owner == hwnd)
        DestroyCaret();
    notifyParent(hwnd, EN_KILLFOCUS);
    return 0;
}

LRESULT onLButtonDown(HWND hwnd, UINT, Window& w, EditState& e, WPARAM wParam, LPARAM lParam)
{
    SetFocus(hwnd);
    // The focus change notifies the parent, which may destroy the window.
    if (!find(hwnd))
        return 0;
    size_t at = indexAt(hwnd, w, e, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}).first;
    e.caret = at;
    if (!(wParam & MK_SHIFT))
        e.anchor = at;
    // With the capture, a drag that leaves the window still reaches onMouseMove.
    SetCapture(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT onMouseMove(HWND hwnd, UINT, Window& w, EditState& e, WPARAM wParam, LPARAM lParam)
{
    if (GetCapture() == hwnd && (wParam & MK_LBUTTON)) {
        // Only the caret follows the mouse; the anchor stays where the button went down, so the
        // selection grows between them.
        e.caret = indexAt(hwnd, w, e, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}).first;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    return 0;
}

LRESULT onLButtonUp(HWND hwnd, UINT, Window&, EditState&, WPARAM, LPARAM)
{
    if (GetCapture() == hwnd)
        ReleaseCapture();
    return 0;
}

LRESULT onLButtonDblclk(HWND hwnd, UINT, Window& w, EditState& e, WPARAM, LPARAM lParam)
{
    size_t at = indexAt(hwnd, w, e, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}).first;
    // Grows both ways from the click to the nearest separators: in "ab cd", a click at 4 selects 3
    // to 5.
    size_t start = at, end = at;
    while (start > 0 && isWordChar(e.text[start - 1]))
        --start;
    while (end < e.text.size() && isWordChar(e.text[end]))
        ++end;
    setSelection(e, start, end);
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT onPosFromChar(HWND hwnd, UINT, Window& w, EditState& e, WPARAM wParam, LPARAM)
{
    // An index equal to the size is allowed and gives the place behind the last character.
    if (wParam > e.text.size())
        return -1;
    POINT p = positionOf(hwnd, w, e, static_cast<size_t>(wParam));
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

LRESULT onCharFromPos(HWND hwnd, UINT, Window& w, EditState& e, WPARAM, LPARAM lParam)
{
    auto [index, line] = indexAt(hwnd, w, e, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    // Each half holds 16 bits, so a larger index or line is answered as 0xFFFF and not wrapped.
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<size_t>(index, 0xFFFF)),
        static_cast<WORD>(std::min<size_t>(line, 0xFFFF))));
}

LRESULT onChar(HWND hwnd, UINT, Window& w, EditState& e, WPARAM wParam, LPARAM)
{
    typeChar(hwnd, w, e, static_cast<WCHAR>(wParam));
    return 0;
}

LRESULT onKeyDown(HWND hwnd, UINT, Window& w, EditState& e, WPARAM wParam, LPARAM)
{
    keyDown(hwnd, w, e, static_cast<int>(wParam));
    return 0;
}

LRESULT onCut(HWND hwnd, UINT, Window& w, EditState& e, WPARAM, LPARAM)
{
    if (!readOnly(w)) {
        copySelection(hwnd, e);
        replaceSelection(hwnd, e, u"", true, true);
    }
    return 0;
}

LRESULT onCopy(HWND hwnd, UINT, Window&, EditState& e, WPARAM, LPARAM)
{
    copySelection(hwnd, e);
    return 0;
}

LRESULT onPaste(HWND hwnd, UINT, Window& w, EditState& e, WPARAM, LPARAM)
{
    paste(hwnd, w, e);
    return 0;
}

LRESULT onClear(HWND hwnd, UINT, Window& w, EditState& e, WPARAM, LPARAM)
{
    if (!readOnly(w))
        replaceSelection(hwnd, e, u"", true, true);
    return 0;
}

LRESULT onGetSel(HWND, UINT, Window&, EditState& e, WPARAM wParam, LPARAM lParam)
{
    // Either pointer may be null. The full positions go out through them even where the packed
    // answer is -1.
    if (wParam)
        *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(e.selStart());
    if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(e.selEnd());
    return packSel(e.selStart(), e.selEnd());
}

LRESULT onSetSel(HWND hwnd, UINT, Window&, EditState& e, WPARAM wParam, LPARAM lParam)
{
    // Going through int makes a 32-bit -1 negative again on 64-bit builds. 0 and -1 select the
    // whole text, with the caret at its end.
    auto start = static_cast<intptr_t>(static_cast<int>(wParam));
    auto end = static_cast<intptr_t>(static_cast<int>(lParam));
    if (start < 0)
        e.anchor = e.caret;  // no selection; the caret stays
    else                     // setSelection keeps both ends within the text
        setSelection(
            e, static_cast<size_t>(start), end < 0 ? e.text.size() : static_cast<size_t>(end));
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT onReplaceSel(HWND hwnd, UINT, Window&, EditState& e, WPARAM wParam, LPARAM lParam)
{
    auto* text = reinterpret_cast<LPCWSTR>(lParam);
    // This does not look at the read-only style, unlike typing and pasting, so a program can still
    // change the text of a read-only edit.
    replaceSelection(
        hwnd, e, text ? std::u16string_view(text) : std::u16string_view(), wParam != 0, true);
    return 0;
}

LRESULT onLimitText(HWND, UINT, Window&, EditState& e, WPARAM wParam, LPARAM)
{
    // A text already longer than the new limit is kept; it only leaves no room for more.
    e.limit = wParam ? static_cast<size_t>(wParam) : kNoLimit;
    return 0;
}

LRESULT onSetModify(HWND, UINT, Window&, EditState& e, WPARAM wParam, LPARAM)
{
    e.modified = wParam != 0;
    return 0;
}

LRESULT onUndo(HWND hwnd, UINT, Window&, EditState& e, WPARAM, LPARAM)
{
    if (!e.canUndo)
        return FALSE;
    // Undo swaps the text with the remembered one, so it can be undone too.
    std::swap(e.text, e.undoText);
    std::swap(e.anchor, e.undoAnchor);
    std::swap(e.caret, e.undoCaret);
    changed(hwnd, e);
    return TRUE;
}

LRESULT onEmptyUndoBuffer(HWND, UINT, Window&, EditState& e, WPARAM, LPARAM)
{
    e.canUndo = false;
    e.undoText.clear();
    return 0;
}

LRESULT onSetReadOnly(HWND hwnd, UINT, Window& w, EditState&, WPARAM wParam, LPARAM)
{
    // The style bits are the record of this state: readOnly and paint both read them.
    w.style = wParam ? (w.style | ES_READONLY) : (w.style & ~ES_READONLY);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT onSetPasswordChar(HWND hwnd, UINT, Window& w, EditState& e, WPARAM wParam, LPARAM)
{
    // 0 shows the real text again, which masking did not change; only what layoutOf shows is
    // affected.
    e.passwordChar = static_cast<WCHAR>(wParam);
    w.style = wParam ? (w.style | ES_PASSWORD) : (w.style & ~ES_PASSWORD);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT onSetMargins(HWND, UINT, Window&, EditState& e, WPARAM wParam, LPARAM lParam)
{
    // The flags in wParam say which half of lParam counts; the other margin keeps its value.
    if (wParam & EC_LEFTMARGIN)
        e.leftMargin = LOWORD(static_cast<DWORD_PTR>(lParam));
    if (wParam & EC_RIGHTMARGIN)
        e.rightMargin = HIWORD(static_cast<DWORD_PTR>(lParam));
    return 0;
}

LRESULT onGetRect(HWND hwnd, UINT, Window&, EditState& e, WPARAM, LPARAM lParam)
{
    auto* r = reinterpret_cast<RECT*>(lParam);
    if (!r)
        return 0;
    if (e.formatSet) {
        *r = e.format;
    } else {
        GetClientRect(hwnd, r);
        r->left += e.leftMargin;
        r->right -= e.rightMargin;
    }
    return 0;
}

LRESULT onSetRect(HWND, UINT, Window&, EditState& e, WPARAM, LPARAM lParam)
{
    if (auto* r = reinterpret_cast<const RECT*>(lParam)) {
        e.format = *r;
        e.formatSet = true;
    } else {
        // Null goes back to the rectangle made from the margins.
        e.formatSet = false;
    }
    return 0;
}

LRESULT onGetLineCount(HWND, UINT, Window& w, EditState& e, WPARAM, LPARAM)
{
    return multiLine(w) ? static_cast<LRESULT>(Lines(e.text).starts.size()) : 1;
}

LRESULT onLineIndex(HWND, UINT, Window&, EditState& e, WPARAM wParam, LPARAM)
{
    Lines lines(e.text);
    auto line = static_cast<int>(wParam);
    // A negative line means the one the caret is on. A line past the end is answered with -1.
    size_t l = line < 0 ? lines.of(e.caret) : static_cast<size_t>(line);
    return l < lines.starts.size() ? static_cast<LRESULT>(lines.starts[l]) : -1;
}

LRESULT onLineFromChar(HWND, UINT, Window&, EditState& e, WPARAM wParam, LPARAM)
{
    auto index = static_cast<int>(wParam);
    size_t at = index < 0 ? e.selStart() : std::min(static_cast<size_t>(index), e.text.size());
    return static_cast<LRESULT>(Lines(e.text).of(at));
}

LRESULT onLineLength(HWND, UINT, Window&, EditState& e, WPARAM wParam, LPARAM)
{
    Lines lines(e.text);
    auto index = static_cast<int>(wParam);
    if (index < 0) {
        // The characters of the selected lines that are not selected.
        size_t first = lines.of(e.selStart()), last = lines.of(e.selEnd());
        // In "abcd\r\nefgh" with 1 to 8 selected, 1 character lies before the selection on its
        // first line and 6 + 4 - 8 = 2 after it on the last, so the answer is 3.
        size_t before = e.selStart() - lines.starts[first];
        size_t after = lines.starts[last] + lines.length(last) - e.selEnd();
        return static_cast<LRESULT>(e.anchor == e.caret ? lines.length(first) : before + after);
    }
    size_t at = std::min(static_cast<size_t>(index), e.text.size());
    return static_cast<LRESULT>(lines.length(lines.of(at)));
}

LRESULT onGetLine(HWND, UINT, Window& w, EditState& e, WPARAM wParam, LPARAM lParam)
{
    auto* out = reinterpret_cast<LPWSTR>(lParam);
    if (!out)
        return 0;
    // The caller puts the buffer's size into its first WORD. It has to be read now, since the copy
    // below overwrites it.
    size_t room = *reinterpret_cast<const WORD*>(out);
    Lines lines(e.text);
    size_t line = multiLine(w) ? static_cast<size_t>(wParam) : 0;
    if (line >= lines.starts.size())
        return 0;
    size_t n = std::min(room, lines.length(line));
    // No terminating null is written; the caller goes by the count answered.
    e.text.copy(out, n, lines.starts[line]);
    return static_cast<LRESULT>(n);
}

LRESULT onLineScroll(HWND, UINT, Window& w, EditState& e, WPARAM, LPARAM lParam)
{
    if (multiLine(w)) {
        auto lines = static_cast<int>(Lines(e.text).starts.size());
        e.firstLine = std::clamp(e.firstLine + static_cast<int>(lParam), 0, std::max(lines - 1, 0));
    }
    return TRUE;
}

LRESULT onScrollCaret(HWND, UINT, Window& w, EditState& e, WPARAM, LPARAM)
{
    if (multiLine(w))
        e.firstLine = std::min(e.firstLine, static_cast<int>(Lines(e.text).of(e.caret)));
    return TRUE;
}

}  // namespace

LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto [w, e, result] = openControlCall<EditState>(
        hwnd, msg, wParam, lParam,
        [](Window& window, const CREATESTRUCTW* cs) {
            auto state = std::make_shared<EditState>();
            // A creation title may be a resource number in place of a pointer, and reading that as
            // a string would fail.
            if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
                state->text = cs->lpszName;
            if (window.style & ES_PASSWORD)
                state->passwordChar = u'*';
            return state;
        },
        true);
    // WM_NCCREATE, the font messages and messages without a state were answered in
    // openControlCall.
    if (!e)
        return result;
    // Structured bindings are captured by name here because lambdas could not capture them
    // implicitly before C++20. `e` owns a share of the state, so it outlives a window destroyed
    // from inside a handler.
    auto handle = [&, &w = w, &e = e](
                      auto handler) { return handler(hwnd, msg, *w, *e, wParam, lParam); };
    switch (msg) {
    case WM_SETTEXT:
        return handle(onSetText);
    case WM_GETTEXT:
        return handle(onGetText);
    case WM_GETTEXTLENGTH:
        return handle(onGetTextLength);
    case WM_PAINT:
        return handle(onPaint);
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        // DLGC_HASSETSEL lets a dialog select the text when the focus arrives by Tab. A multi-line
        // edit asks for all keys, so that Enter reaches it and does not press the default button.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
            (multiLine(*w) ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
        return handle(onSetFocus);
    case WM_KILLFOCUS:
        return handle(onKillFocus);
    case WM_LBUTTONDOWN:
        return handle(onLButtonDown);
    case WM_MOUSEMOVE:
        return handle(onMouseMove);
    case WM_LBUTTONUP:
        return handle(onLButtonUp);
    case WM_LBUTTONDBLCLK:
        return handle(onLButtonDblclk);
    case EM_POSFROMCHAR:
        return handle(onPosFromChar);
    case EM_CHARFROMPOS:
        return handle(onCharFromPos);
    case WM_CHAR:
        return handle(onChar);
    case WM_KEYDOWN:
        return handle(onKeyDown);
    case WM_CUT:
        return handle(onCut);
    case WM_COPY:
        return handle(onCopy);
    case WM_PASTE:
        return handle(onPaste);
    case WM_CLEAR:
        return handle(onClear);
    case EM_GETSEL:
        return handle(onGetSel);
    case EM_SETSEL:
        return handle(onSetSel);
    case EM_REPLACESEL:
        return handle(onReplaceSel);
    case EM_LIMITTEXT:
        return handle(onLimitText);
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(e->limit);
    case EM_GETMODIFY:
        return e->modified;
    case EM_SETMODIFY:
        return handle(onSetModify);
    case EM_CANUNDO:
        return e->canUndo;
    case EM_UNDO:
    case WM_UNDO:
        return handle(onUndo);
    case EM_EMPTYUNDOBUFFER:
        return handle(onEmptyUndoBuffer);
    case EM_SETREADONLY:
        return handle(onSetReadOnly);
    case EM_SETPASSWORDCHAR:
        return handle(onSetPasswordChar);
    case EM_GETPASSWORDCHAR:
        return e->passwordChar;
    case EM_SETMARGINS:
        return handle(onSetMargins);
    case EM_GETMARGINS:
        return static_cast<LRESULT>(MAKELONG(e->leftMargin, e->rightMargin));
    case EM_GETRECT:
        return handle(onGetRect);
    case EM_SETRECT:
    case EM_SETRECTNP:
        return handle(onSetRect);
    case EM_GETLINECOUNT:
        return handle(onGetLineCount);
    case EM_LINEINDEX:
        return handle(onLineIndex);
    case EM_LINEFROMCHAR:
        return handle(onLineFromChar);
    case EM_LINELENGTH:
        return handle(onLineLength);
    case EM_GETLINE:
        return handle(onGetLine);
    case EM_GETFIRSTVISIBLELINE:
        return e->firstLine;
    case EM_LINESCROLL:
        return handle(onLineScroll);
    case EM_SCROLLCARET:
        return handle(onScrollCaret);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

}  // namespace vx::window
