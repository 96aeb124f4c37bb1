#pragma once
// A fixture with its own WIN.INI and registry in a temporary directory, the
// user locale English (United States), and the [intl] values read afresh.

#include "runtime/locale/intl_settings.h"

#include "platform/nls/locale_info.h"
#include "platform/settings/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vx::test {

class IntlFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vx-intl-XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
        setenv("VX_WININI", (root_ + "/win.ini").c_str(), 1);
        setenv("VX_REGISTRY_FILE", (root_ + "/registry.txt").c_str(), 1);
        setLocale(0x0409);
    }
    void TearDown() override
    {
        setLocale(0x0409);
        std::filesystem::remove_all(root_);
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

    std::string root_;
};

}  // namespace vx::test
