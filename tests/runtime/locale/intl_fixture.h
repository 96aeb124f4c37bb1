#pragma once
// A fixture with its own WIN.INI and registry in a temporary directory, the
// user locale English (United States), and the [intl] values read afresh.

#include <string>

#include "platform/nls/locale_info.h"
#include "platform/settings/profile.h"
#include "runtime/locale/intl_settings.h"
#include "tests/platform/settings/temp_settings.h"

namespace vx::test {

class IntlFixture : public TempSettings {
protected:
    void SetUp() override
    {
        TempSettings::SetUp();
        setLocale(0x0409);
    }
    void TearDown() override
    {
        setLocale(0x0409);
        TempSettings::TearDown();
    }
    void setIntl(const std::u16string& key, const std::u16string& value)
    {
        WriteProfileStringW(u"intl", key.c_str(), value.c_str());
    }
    // Both default locales, and the [intl] values read again.
    void setLocale(LCID locale)
    {
        vxSetUserDefaultLocale(locale);
        vxSetSystemDefaultLocale(locale);
        intlReadSettings();
    }
};

}  // namespace vx::test
