/*
 * Shortens a text in place to what fits across a window, working in characters rather than pixels.
 * The measured width of the text gives an average character width, and that turns the client width
 * into a character limit. Texts with two or more separators first go through component-wise
 * shortening; the rest, and paths where that yields nothing, are cut in the middle. The caller's
 * buffer is written once, at the end, and only with something shorter than it held.
 */
#include "runtime/os/paths/fit_path.h"

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "runtime/os/files/path_parts.h"

namespace {

// The width of the text in the window's font; -1 when it cannot be measured.
LONG textWidth(HWND window, const std::u16string& text)
{
    const vx::gdi::WindowDc dc(GetDC(window));
    if (!dc)
        return -1;
    auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
    const vx::gdi::Selection withFont(dc, font ? font : GetStockObject(SYSTEM_FONT));
    SIZE extent{};
    const BOOL ok = GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    return ok ? extent.cx : -1;
}

// Whole leading and trailing components around "...", head and tail
// together shorter than the limit; empty when not even one of each fits.
std::u16string headAndTail(const std::u16string& text, size_t limit)
{
    size_t head = 0;            // the head is text[0, head), ending with a separator
    size_t tail = text.size();  // the tail is text[tail, end), starting with a separator
    bool growHead = true;
    bool headDone = false;
    bool tailDone = false;
    // The sides take turns, one component each. With "/home/user/docs/file.txt" and limit 18 the
    // head becomes "/", the tail "/file.txt", the head "/home/"; "docs" would make 20 on either
    // side, so both stop.
    while (!headDone || !tailDone) {
        if (growHead && !headDone) {
            size_t next = head;
            while (next < tail && !osIsPathSeparator(text[next]))
                ++next;
            if (next >= tail || next + 1 + (text.size() - tail) >= limit)
                headDone = true;
            else
                head = next + 1;
        } else if (!growHead && !tailDone) {
            size_t next = tail;
            while (next > head && !osIsPathSeparator(text[next - 1]))
                --next;
            // At least one character must remain between head and tail, otherwise the "..." would
            // replace nothing.
            if (next <= head + 1 || head + (text.size() - next + 1) >= limit)
                tailDone = true;
            else
                tail = next - 1;
        }
        growHead = !growHead;
    }
    if (head == 0 || tail == text.size())
        return {};
    return text.substr(0, head) + u"..." + text.substr(tail);
}

}  // namespace

void shFitPathToWindow(HWND window, WCHAR* text)
{
    if (!text || !*text)
        return;
    const std::u16string original(text);
    RECT client{};
    const LONG width = textWidth(window, original);
    if (width <= 0 || !GetClientRect(window, &client))
        return;
    LONG average = width / static_cast<LONG>(original.size());
    if (average <= 0)
        average = 1;
    const LONG fits = (client.right - client.left) / average;
    if (static_cast<LONG>(original.size()) <= fits)
        return;
    LONG limit = fits - 3;
    if (limit >= 259)
        limit = 255;
    // A negative limit would become a huge size_t in the conversions below.
    if (limit < 0)
        limit = 0;
    size_t separators = 0;
    for (char16_t c : original)
        separators += osIsPathSeparator(c) ? 1 : 0;
    std::u16string shortened =
        separators >= 2 ? headAndTail(original, static_cast<size_t>(limit)) : u"";
    // Half the limit is less than half the text, so the two pieces cannot overlap; limit 18 gives
    // 9 + 3 + 9 characters.
    if (shortened.empty()) {
        const size_t half = static_cast<size_t>(limit) / 2;
        shortened = original.substr(0, half) + u"..." + original.substr(original.size() - half);
    }
    // Very short texts can end up no shorter, as "abc" against "...". This test also guarantees
    // that the result fits the caller's buffer.
    if (shortened.size() >= original.size())
        return;
    shortened.copy(text, shortened.size());
    text[shortened.size()] = 0;
}
