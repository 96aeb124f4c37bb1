/*
 * Installs a port function that creates the query windows and then subclasses the edit field and
 * the sort static, skipping a window that already carries the RF_PROP_EDIT property. If creation
 * fails it returns false and subclasses nothing.
 */
#include "engine/edit/query_fields.h"

#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/edit/edit_ctrl.h"
#include "engine/window/query_windows.h"
#include "platform/window/window.h"

namespace {

// A window made by an earlier switch is subclassed already.
void subclassOnce(HWND window)
{
    if (window && !GetPropW(window, RF_PROP_EDIT))
        rfSubclassField(window);
}

bool makeQueryFields(RFReportRecord* report)
{
    if (!rfCreateQueryWindows(report))
        return false;
    subclassOnce(report->queryEdit);
    subclassOnce(report->queryChoice);
    return true;
}

}  // namespace

void rfFillQueryFieldSlots(RFReportPort& port) { port.makeQueryWindows = makeQueryFields; }
