/*
 * Plugs the nested-report functions into the hook slots, registers the file writers and the
 * release function, so that layout, painting and file code reach nested reports through these
 * slots; until it has run, the slots set here do not lead to this code.
 */
#include "engine/nested/nested_registration.h"

#include "engine/controls/nested_report_gob.h"
#include "engine/layout/nested_link.h"
#include "engine/model/definition_classes.h"
#include "engine/nested/nested_file_rows.h"
#include "engine/nested/nested_report_painter.h"
#include "engine/nested/nested_row_layout.h"
#include "engine/nested/nested_store.h"
#include "engine/paint/hosted_drawing.h"

void rfRegisterNestedReports()
{
    RFNestedLayoutHooks& layout = rfNestedLayoutHooks();
    layout.breakPending = rfNestedHasEarlierSibling;
    layout.layoutControl = [](RFReportRecord* parent, RFObjectRecord* control, int32_t row,
                               HDC dc) { rfNestedLayoutRow(parent, control, row, dc); };
    rfHostedDrawing().nested = rfPaintNestedReport;
    rfSetNestedRowHeight(rfNestedRowHeight);
    rfRegisterNestedFileParts();
    // The children go before the report that holds them.
    rfRegisterReportRelease(rfNestedFreeStore);
}
