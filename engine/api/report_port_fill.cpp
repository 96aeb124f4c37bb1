/*
 * Collects callbacks from six subsystems into one port, then installs it for the engine to hand to
 * its reports.
 */
#include "engine/api/report_port_fill.h"

#include "engine/api/row_view_service.h"
#include "engine/api/window_interface.h"
#include "engine/base/report_port.h"
#include "engine/edit/query_fields.h"
#include "engine/model/report_object.h"
#include "engine/window/cell_selection.h"
#include "engine/window/query_windows.h"

void rfRegisterReportPort()
{
    // Static, so the address passed to rfInstallEnginePort stays valid after this function
    // returns.
    static RFReportPort port{};
    rfFillRowViewSlots(port);
    rfFillWindowEventSlots(port);
    rfFillCellSelectionSlots(port);
    rfFillQueryWindowSlots(port);
    rfFillQueryFieldSlots(port);
    rfFillReportObjectSlots(port);
    rfInstallEnginePort(&port);
}
