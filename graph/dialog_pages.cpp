/*
 * Keeps one zero-filled record for a property page window, repaints the page's preview, fills
 * combo boxes with names and opens a context on the default printer. The record's pointer lives in
 * the window's extra data, so bgrAttachPageData has to run before the two refresh calls, which
 * return -1 without it. The record starts with no graph and preview id 0, and the page has to set
 * both. The fill calls empty the combo box first, so filling it again adds no duplicates.
 */
#include "graph/dialog_pages.h"

#include "graph/draw_caches.h"
#include "graph/graph.h"
#include "graph/graph_module.h"
#include "platform/print/printer_dc.h"
#include "platform/window/controls.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "runtime/printer/printer_selection.h"

namespace {

constexpr int32_t kPenNone = 5;
constexpr int32_t kLastDrawnPen = 4;
// A selected index is not the code: index 0 stands for code 1 and index 1 for code 0, so it has to
// be mapped back through this table.
constexpr int32_t kAlignmentOrder[] = {1, 0, 2};
constexpr int32_t kRotationOrder[] = {0, 450, 900, 3150, 2700};

void addName(HWND combo, const WCHAR* name)
{
    // A missing name makes an empty entry.
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name ? name : u""));
}

HWND emptied(HWND dialog, int control)
{
    HWND combo = GetDlgItem(dialog, control);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    return combo;
}

}  // namespace

BGRPageData* bgrAttachPageData(HWND page, const BGRObject* object)
{
    auto* record = static_cast<BGRPageData*>(bgrAllocZero(sizeof(BGRPageData), object));
    SetWindowLongPtrW(page, kBgrPageDataOffset, reinterpret_cast<LONG_PTR>(record));
    return record;
}

BGRPageData* bgrPageData(HWND page)
{
    return reinterpret_cast<BGRPageData*>(GetWindowLongPtrW(page, kBgrPageDataOffset));
}

int32_t bgrFreePageData(HWND page, const BGRObject* object)
{
    bgrFree(object, bgrPageData(page));
    // With the slot cleared, later refresh calls return -1 instead of reading freed memory.
    SetWindowLongPtrW(page, kBgrPageDataOffset, 0);
    return 0;
}

int32_t bgrRefreshPreview(HWND page)
{
    const BGRPageData* record = bgrPageData(page);
    if (!record)
        return -1;
    HWND preview = GetDlgItem(page, record->previewId);
    InvalidateRect(preview, nullptr, TRUE);
    UpdateWindow(preview);
    return 0;
}

int32_t bgrPageChanged(HWND page, bool rebuild)
{
    const BGRPageData* record = bgrPageData(page);
    if (!record)
        return -1;
    if (!record->graph)
        return -2;
    // Marked before the repaint below, so a preview that paints now already finds the graph dirty.
    if (rebuild)
        bgrMarkDirty(record->graph);
    HWND preview = GetDlgItem(page, record->previewId);
    InvalidateRect(preview, nullptr, TRUE);
    UpdateWindow(page);
    UpdateWindow(preview);
    // SendMessageW returns only after the parent has handled the message; page and preview have
    // had their repaint by then.
    SendMessageW(GetParent(page), kBgrPageChangedMessage, reinterpret_cast<WPARAM>(page), 0);
    return 0;
}

int32_t bgrFillPenStyleCombo(HWND dialog, int control)
{
    HWND combo = emptied(dialog, control);
    // Style 5 goes in first, so index 0 means style 5 and index 3 means style 2, as long as the
    // combo box does not sort its entries.
    addName(combo, bgrPenStyleName(kPenNone));
    for (int32_t style = 0; style <= kLastDrawnPen; ++style)
        addName(combo, bgrPenStyleName(style));
    return 0;
}

int32_t bgrFillAlignmentCombo(HWND dialog, int control)
{
    HWND combo = emptied(dialog, control);
    for (int32_t code : kAlignmentOrder)
        addName(combo, bgrAlignmentName(code));
    return 0;
}

int32_t bgrFillRotationCombo(HWND dialog, int control)
{
    HWND combo = emptied(dialog, control);
    for (int32_t escapement : kRotationOrder)
        addName(combo, bgrRotationName(escapement));
    return 0;
}

HDC bgrDefaultPrinterDC()
{
    WCHAR buffer[kPrinterStringLength + 1] = {};
    LPWSTR driver = nullptr, device = nullptr, port = nullptr;
    if (!prnGetDefaultPrinter(&driver, &device, &port, buffer, kPrinterStringLength + 1))
        return nullptr;
    // The caller owns the context and ends it with DeleteDC. Null also comes back when CreateDCW
    // fails.
    return CreateDCW(driver, device, port, nullptr);
}
