#pragma once
// The render cell of a control for one row of an XHTML page: position and
// size in page lengths (pixels for a report measured in pixels, thousandths
// of an inch otherwise; the caller holds the neutral scale), colours, border,
// alignment and font of the text kinds (columns, computed fields and texts),
// and the text the control shows for the row.

#include <cstdint>
#include <string>

#include "engine/expr/units.h"
#include "web/render/render_cell.h"

struct RFReportRecord;
struct RFObjectRecord;

// What the fill needs beyond the control.
struct RFXhtmlFillContext {
    RFReportRecord* report = nullptr;
    int32_t row = -1;
    // The colour a transparent control shows: its band's, else the report's.
    uint32_t bandColor = 0;
    // The report's own scale (its units and resolutions before the neutral
    // scale was set), for font sizes.
    RFUnitScale ownScale;
    bool netscape = false;
};

// Whether the fill knows the control's kind (a column, computed field,
// text, picture or button); the others keep a fresh cell and an empty text.
// A picture's text is its file as a URL path, a button's its caption.
bool rfXhtmlFillsKind(int16_t kind);

// Fills a fresh cell for the control; the text goes to `text`.
void rfXhtmlFillCell(const RFXhtmlFillContext& context, RFObjectRecord* control, RFRenderCell& cell,
    std::u16string& text);
