/*
 * Fills a list window from a code list, sizes and places its popup on the screen and steps its
 * selection. The height from rfListPopupHeight can go straight into rfPlaceListPopup. No state is
 * kept between calls.
 */
#include "engine/edit/drop_down_list.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/data/value_list.h"
#include "engine/window/list_box_ctrl.h"
#include "platform/display/system_metrics.h"

namespace {

constexpr int32_t kMostLines = 8;

}  // namespace

void rfFillCodeList(const RFValueList* codes, HWND list, int32_t first)
{
    if (!list)
        return;
    if (first == 0)
        SendMessageW(list, RF_LB_RESET, 0, 0);
    std::set<std::u16string> displays;
    std::set<std::u16string> data;
    // Starts at 0 even when first is higher, so that earlier entries still rule out later
    // duplicates. Of A/1, A/2 and B/2 only A/1 is added: A/2 repeats A but records 2, which then
    // rules out B/2.
    for (int32_t i = 0; codes && i < codes->used; ++i) {
        const RFValueListEntry& e = codes->entries[i];
        const std::u16string display = e.display ? e.display : u"";
        const std::u16string value = e.data ? e.data : u"";
        // Both sets take the entry, whatever the first answers.
        const bool newDisplay = displays.insert(display).second;
        const bool newValue = data.insert(value).second;
        const bool firstOfBoth = newDisplay && newValue;
        if (i >= first && firstOfBoth)
            SendMessageW(list, RF_LB_ADD, 0, reinterpret_cast<LPARAM>(display.c_str()));
    }
    SendMessageW(list, RF_LB_SORT, 0, 0);
}

int32_t rfListPopupHeight(int32_t items, int32_t fontHeight)
{
    // An empty list keeps one line. Twenty items at font height 15 give 8 * 16 + 1 = 129.
    const int32_t lines = std::clamp(items, 1, kMostLines);
    return lines * (fontHeight + 1) + 1;
}

RECT rfPlaceListPopup(HWND list, const RECT& field, int32_t height)
{
    const int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int32_t screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int32_t top = field.bottom;
    // Opens upwards when there is no room below, but not above the screen's top edge.
    if (field.bottom + height > screenHeight)
        top = std::max<int32_t>(field.top - height, 0);
    int32_t width = field.right - field.left;
    int32_t left = field.left;
    if (width > screenWidth) {
        width = screenWidth;
        left = 0;
    } else if (left + width > screenWidth) {
        left = screenWidth - width;
    }
    RECT placed{left, top, left + width, top + height + 1};
    if (list)
        MoveWindow(list, placed.left, placed.top, width, height + 1, TRUE);
    return placed;
}

// Returns -1 for no move, so the selection does not wrap. Without a selection, the step is
// ignored.
int32_t rfListStep(int32_t selected, int32_t prefixMatch, int32_t count, int32_t step)
{
    if (count <= 0)
        return -1;
    if (selected < 0)
        return prefixMatch >= 0 ? prefixMatch : 0;
    const int32_t next = selected + step;
    if (next < 0 || next >= count)
        return -1;
    return next;
}
