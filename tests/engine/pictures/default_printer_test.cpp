// Whether printing can start: a default printer named whole that the
// platform can open.

#include <gtest/gtest.h>

#include "engine/pictures/default_printer.h"
#include "platform/settings/profile.h"
#include "runtime/printer/printer_selection.h"
#include "tests/platform/settings/temp_settings.h"

namespace {

class DefaultPrinter : public TempSettings {
protected:
    void TearDown() override { prnSetDefaultPrinter(u""); }
};

TEST_F(DefaultPrinter, NamedWholeAndOpened)
{
    struct Case {
        const char16_t* device;  // [windows] "device"
        bool ready;
    } cases[] = {
        {u"", false},                                // none configured
        {u"PDF Writer,winspool", false},             // no port
        {u"No Such Printer,winspool,FILE:", false},  // named whole, cannot be opened
        {u"PDF Writer,winspool,FILE:", true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        WriteProfileStringW(u"windows", u"device", cases[i].device);
        EXPECT_EQ(osCheckDefaultPrinter(), cases[i].ready) << "case " << i;
    }
    // The printer chosen in the Printer Setup dialog comes first.
    WriteProfileStringW(u"windows", u"device", u"");
    ASSERT_TRUE(prnSetDefaultPrinter(u"PDF Writer,winspool,FILE:"));
    EXPECT_TRUE(osCheckDefaultPrinter());
}

}  // namespace
