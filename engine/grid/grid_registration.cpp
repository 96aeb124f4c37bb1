/*
 * Hooks the grid into the engine: the registration hands over the service factory, the column
 * list's build and release, and the scroll function. A column setup then runs the step installed
 * earlier before it builds the list.
 */
#include "engine/grid/grid_registration.h"

#include "engine/base/report_record.h"
#include "engine/grid/grid_columns.h"
#include "engine/grid/grid_scroll.h"
#include "engine/grid/grid_service.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"

namespace {

// The reset step that ran before the grid's.
RFColumnSetup g_before = nullptr;

void setUpColumns(RFReportflow* report)
{
    if (g_before)
        g_before(report);
    rfGridBuildColumns(report->Record(), nullptr);
}

RFGridFacet* makeService(RFReportflow* report)
{
    RFReportRecord* record = report ? report->Record() : nullptr;
    if (!record || !rfIsGridStyle(record->processing))
        return nullptr;
    return new RFGridService(report);
}

}  // namespace

void rfRegisterGrid()
{
    // Without this check a second registration would save setUpColumns as its own predecessor, and
    // it would call itself without end.
    if (rfColumnSetup() != setUpColumns) {
        g_before = rfColumnSetup();
        rfSetColumnSetup(setUpColumns);
    }
    rfRegisterService<RFGridFacet>(makeService);
    rfSetColumnScroll(rfGridScrollByColumn);
    rfRegisterReportRelease(rfGridFreeColumns);
}
