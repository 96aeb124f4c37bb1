/*
 * Keeps one settings object for the whole module and sets its five HTML switches from the product
 * ini. Readers get the object as const through one accessor and the start code gets the same
 * object writable through the other, so a later read sees each change. Until the ini is read, the
 * member defaults stand.
 */
#include "web/html/module_settings.h"

#include <string_view>

#include "platform/base/ascii_case.h"
#include "runtime/startup/product_profile.h"

namespace {

RFModuleSettings g_settings;

constexpr DWORD kSwitchChars = 64;

bool switchedOn(std::u16string_view value)
{
    // The listed words are upper case, so only the value is folded: "Yes" matches, while "YES "
    // fails on length. The length test also keeps value[i] in range.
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

RFModuleSettings& rfModuleSettingsToFill() { return g_settings; }

void rfReadQuorvelBehavior()
{
    struct Key {
        const WCHAR* name;
        const WCHAR* fallback;
        BOOL RFModuleSettings::*flag;
    };
    // Each fallback agrees with the member's default, so a missing key changes nothing.
    static constexpr Key keys[] = {
        {u"HTMLGenOnKeyPress", u"YES", &RFModuleSettings::htmlGenOnKeyPress},
        {u"HTMLThinBorder", u"FALSE", &RFModuleSettings::htmlThinBorder},
        {u"HTMLEnhancedGrid", u"FALSE", &RFModuleSettings::htmlEnhancedGrid},
        {u"HTMLClipText", u"FALSE", &RFModuleSettings::htmlClipText},
        {u"HTMLDynamicEventHook", u"FALSE", &RFModuleSettings::htmlDynamicEventHook},
    };
    for (const Key& key : keys) {
        WCHAR value[kSwitchChars] = {};
        const DWORD n =
            shGetProfileString(u"Quorvel Behavior", key.name, key.fallback, value, kSwitchChars);
        g_settings.*key.flag = switchedOn(std::u16string_view(value, n)) ? 1 : 0;
    }
}
