/*
 * Registers the view service, then the window classes with no instance given.
 */
#include "engine/window/report_window_registration.h"

#include "engine/window/report_window.h"
#include "engine/window/view_service.h"

void rfRegisterReportWindow()
{
    rfRegisterViewService();
    rfRegisterWindowClasses(nullptr);
}
