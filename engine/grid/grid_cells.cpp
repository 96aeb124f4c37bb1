/*
 * Finds a control's x and width cells by the record offsets its kind declares, and reads or
 * replaces the cells found. Callers work on the slot, not the cell, so the next read sees a
 * replacement. A new cell is compiled before the old one is freed, so a failed compile leaves the
 * control unchanged.
 */
#include "engine/grid/grid_cells.h"

#include <string>

#include "engine/base/report_record.h"
#include "engine/controls/band_services.h"
#include "engine/controls/gob.h"
#include "engine/controls/line_gob.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/report_expressions.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"

namespace {

RFValueCell** slotAt(RFObjectRecord* control, uint32_t offset)
{
    // Offset 0 means that the kind has no such cell; it is never turned into a slot.
    if (!offset)
        return nullptr;
    return reinterpret_cast<RFValueCell**>(reinterpret_cast<char*>(control) + offset);
}

std::u16string ascii(int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

RFValueCell** rfGridXSlot(RFReportRecord* report, RFObjectRecord* control)
{
    if (!control || control->type == RF_GOB_CROSSTAB)
        return nullptr;
    if (control->type == RF_GOB_LINE)
        return &rfGobRecordAs<RFLineRecord>(control)->x1;
    RFGob* gob = rfGobOf(report, control);
    return gob ? slotAt(control, gob->Kind().geometry.x) : nullptr;
}

RFValueCell** rfGridWidthSlot(RFReportRecord* report, RFObjectRecord* control)
{
    if (!control || control->type == RF_GOB_CROSSTAB)
        return nullptr;
    if (control->type == RF_GOB_LINE)
        return &rfGobRecordAs<RFLineRecord>(control)->x2;
    RFGob* gob = rfGobOf(report, control);
    return gob ? slotAt(control, gob->Kind().geometry.width) : nullptr;
}

int32_t rfGridPixels(RFReportRecord* report, RFValueCell** slot)
{
    return slot && *slot ? rfCellEvalLong(report, *slot) : 0;
}

int32_t rfGridX(RFReportRecord* report, RFObjectRecord* control)
{
    return rfGridPixels(report, rfGridXSlot(report, control));
}

int32_t rfGridWidth(RFReportRecord* report, RFObjectRecord* control)
{
    const int32_t width = rfGridPixels(report, rfGridWidthSlot(report, control));
    // With x1 at 40 and x2 at 100 the width is 60; a line whose x2 lies left of x1 gives a
    // negative width.
    return control && control->type == RF_GOB_LINE ? width - rfGridX(report, control) : width;
}

bool rfGridSetPixels(RFReportRecord* report, RFValueCell** slot, int32_t pixels)
{
    if (!slot || !*slot)
        return false;
    RFValueCell* old = *slot;
    std::u16string text = ascii(rfPixelsToUnitsX(rfReportUnitScale(report), pixels));
    // The tail is copied while old still exists. If the old text is 50, a tab and a+b, and the
    // pixels come to 120 units, the new text is 120, the tab and a+b.
    if (old->source)
        if (const char16_t* tab = std::char_traits<char16_t>::find(
                old->source, std::char_traits<char16_t>::length(old->source), u'\t'))
            text += tab;
    RFValueCell* cell = rfExprCompileOrWarn(report, text.c_str(), RF_KIND_NUMBER, 0);
    if (!cell)
        return false;
    // The compile is not told the old cell's unit selector, so it is carried over before the
    // evaluation below.
    cell->unit = old->unit;
    *slot = cell;
    rfExprFree(report->context, old);
    rfCellEvalLong(report, cell);
    return true;
}

bool rfGridConstantlyHidden(const RFObjectRecord* control)
{
    const RFValueCell* visible = control ? control->visible : nullptr;
    // An expression that happens to yield 0 does not count as hidden, nor does a control without a
    // visible cell.
    return visible && !visible->expression && visible->longDefault == 0;
}

void rfGridHide(RFReportRecord* report, RFObjectRecord* control)
{
    if (rfGridConstantlyHidden(control))
        return;
    // The whole cell is replaced, so a visible expression the control had is gone afterwards.
    RFValueCell* cell = rfExprCompileOrWarn(report, u"0", RF_KIND_NUMBER, 0);
    if (!cell)
        return;
    if (control->visible)
        rfExprFree(report->context, control->visible);
    control->visible = cell;
}
