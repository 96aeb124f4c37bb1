/*
 * Brings up the report engine's window classes and export, fills the module settings, and switches
 * the C locale last, after the other set-up calls.
 */
#include "plugin/report/report_module.h"

#include <clocale>

#include "engine/window/report_window.h"
#include "export/export_registration.h"
#include "platform/settings/profile.h"
#include "runtime/startup/check_bitmaps.h"

int rfModuleInit(HINSTANCE instance)
{
    rfRegisterWindowClasses(instance);
    rfRegisterExport();
    RFModuleSettings& settings = rfModuleSettingsToFill();
    settings.instance = instance;
    WCHAR decimal[10] = {};
    // Only the first character is kept; without a profile entry it is a point.
    GetProfileStringW(u"intl", u"sDecimal", u".", decimal, 10);
    settings.decimal = decimal[0];
    rfSetAlwaysWindowed(true);
    rfReadQuorvelBehavior();
    sh3DInit();
    std::setlocale(LC_ALL, "");
    return 1;
}
