/*
 * Lets control autosizing measure text with the same font selection and justified-text layout that
 * painting uses, and hands that measure, the column setup and two release functions to the code
 * that calls them.
 */
#include "engine/paint/paint_registration.h"

#include <string>

#include "engine/base/evaluation_row.h"
#include "engine/base/report_record.h"
#include "engine/controls/graph_cache.h"
#include "engine/controls/text_gob.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"
#include "engine/paint/column_registration.h"
#include "engine/paint/justified_text.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/paint_objects.h"

namespace {

int32_t measureText(RFReportRecord* report, RFFontBlock* font, HDC dc, int32_t row, int32_t width,
    uint32_t flags, const std::u16string& text)
{
    // The font's cells are evaluated for the report's evaluation row, so the row is set before the
    // font is selected.
    RFEvaluationRowScope at(report, row);
    HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);
    RFPaintContext context = rfPaintContextFor(dc);
    rfSelectControlFont(report, font, &context, 0, 0);
    const RECT rect{0, 0, width, 0};
    const uint32_t layout =
        (flags & (RF_JUSTIFY_CENTER | RF_JUSTIFY_RIGHT | RF_JUSTIFY_JUSTIFY)) | RF_JUSTIFY_MEASURE;
    const int32_t height = paintDrawJustifiedText(dc, text.c_str(), -1, &rect, layout, nullptr);
    // The DC belongs to the caller and outlives this temporary context, so it gets its earlier
    // font back.
    SelectObject(dc, before);
    return height;
}

}  // namespace

void rfRegisterPainting()
{
    rfSetGobTextMeasure(measureText);
    rfSetColumnSetup(rfSetupColumnPositions);
    rfRegisterReportRelease(rfPaintCacheFree);
    rfRegisterReportRelease(rfGraphReleaseAll);
}
