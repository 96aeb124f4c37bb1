#pragma once
// Locale settings of the "intl" section for one test: VX_WININI points to a
// scratch file holding them while the object lives, and the settings are
// read again both on the way in and on the way out.

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/settings/profile.h"
#include "runtime/locale/intl_settings.h"
#include "tests/support/scratch_directory.h"

class ScopedLocaleSettings {
public:
    explicit ScopedLocaleSettings(
        std::initializer_list<std::pair<const char16_t*, const char16_t*>> entries)
    {
        if (const char* old = std::getenv("VX_WININI"))
            saved_ = old;
        setenv("VX_WININI", (scratch_.path() + "/win.ini").c_str(), 1);
        for (const auto& [key, value] : entries)
            EXPECT_TRUE(WriteProfileStringW(u"intl", key, value));
        intlReadSettings();
    }
    ~ScopedLocaleSettings()
    {
        if (saved_.empty())
            unsetenv("VX_WININI");
        else
            setenv("VX_WININI", saved_.c_str(), 1);
        intlReadSettings();
    }
    ScopedLocaleSettings(const ScopedLocaleSettings&) = delete;
    ScopedLocaleSettings& operator=(const ScopedLocaleSettings&) = delete;

private:
    ScratchDirectory scratch_{"vx-locale"};
    std::string saved_;
};
