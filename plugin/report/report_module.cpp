#include "plugin/report/report_module.h"

#include <clocale>
#include <string_view>

#include "engine/window/report_window.h"
#include "export/export_registration.h"
#include "platform/base/ascii_case.h"
#include "platform/settings/profile.h"
#include "runtime/startup/check_bitmaps.h"
#include "runtime/startup/product_profile.h"

namespace {

RFModuleSettings g_settings;

bool switchedOn(std::u16string_view value)
{
    for (std::u16string_view on : {u"YES", u"1", u"TRUE"}) {
        if (value.size() != on.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < on.size() && same; ++i)
            same = vx::asciiUpper(value[i]) == on[i];
        if (same)
            return true;
    }
    return false;
}

}  // namespace

const RFModuleSettings& rfModuleSettings() { return g_settings; }

void rfReadQuorvelBehavior()
{
    struct Key {
        const WCHAR* name;
        const WCHAR* fallback;
        BOOL RFModuleSettings::*flag;
    };
    static constexpr Key keys[] = {
        {u"HTMLGenOnKeyPress", u"YES", &RFModuleSettings::htmlGenOnKeyPress},
        {u"HTMLThinBorder", u"FALSE", &RFModuleSettings::htmlThinBorder},
        {u"HTMLEnhancedGrid", u"FALSE", &RFModuleSettings::htmlEnhancedGrid},
        {u"HTMLClipText", u"FALSE", &RFModuleSettings::htmlClipText},
        {u"HTMLDynamicEventHook", u"FALSE", &RFModuleSettings::htmlDynamicEventHook},
    };
    for (const Key& key : keys) {
        WCHAR value[64] = {};
        const DWORD n = shGetProfileString(u"Quorvel Behavior", key.name, key.fallback, value, 64);
        g_settings.*key.flag = switchedOn(std::u16string_view(value, n)) ? 1 : 0;
    }
}

int rfModuleInit(HINSTANCE instance)
{
    rfRegisterWindowClasses(instance);
    rfRegisterExport();
    g_settings.instance = instance;
    WCHAR decimal[10] = {};
    GetProfileStringW(u"intl", u"sDecimal", u".", decimal, 10);
    g_settings.decimal = decimal[0];
    rfSetAlwaysWindowed(true);
    rfReadQuorvelBehavior();
    sh3DInit();
    std::setlocale(LC_ALL, "");
    return 1;
}
