#pragma once
// What the graph engine offers the pages of the graph property dialogs that
// their hosts show: the page record kept as the page window's data, the
// preview's refresh after a change, combo boxes filled with the names of the
// pen styles, alignments and rotations, and the default printer's device
// context for a preview.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"

class BGRGraph;
class BGRObject;

// The page record: the graph the page edits and its preview control's id;
// the rest belongs to the host's page procedures.
struct BGRPageData {
    BGRGraph* graph;
    int16_t previewId;
    BYTE host[536];
};
// The window data offset of the page record.
inline constexpr int kBgrPageDataOffset = 8;
// The message a page sends its parent after a change (the page in wParam).
inline constexpr UINT kBgrPageChangedMessage = 1128;

// A zero-filled record in the object's memory context, kept as the page
// window's data; the record, or null.
BGRPageData* bgrAttachPageData(HWND page, const BGRObject* object);
BGRPageData* bgrPageData(HWND page);
// Frees the record; 0.
int32_t bgrFreePageData(HWND page, const BGRObject* object);
// Redraws the page's preview now: 0; -1 without a record.
int32_t bgrRefreshPreview(HWND page);
// After a change (marking the graph for rebuild with the flag): redraws
// the page and its preview and tells the page's parent; 0; -1 without a
// record, -2 when it holds no graph.
int32_t bgrPageChanged(HWND page, bool rebuild);

// Empty the combo box and add the names: "(None)" and the pen styles 0 to 4;
// "Center", "Left", "Right"; the rotations 0, 450, 900, 3150 and 2700.  0.
int32_t bgrFillPenStyleCombo(HWND dialog, int control);
int32_t bgrFillAlignmentCombo(HWND dialog, int control);
int32_t bgrFillRotationCombo(HWND dialog, int control);

// A device context of the default printer, or null when there is none.
HDC bgrDefaultPrinterDC();
