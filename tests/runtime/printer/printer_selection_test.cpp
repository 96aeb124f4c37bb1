/*
 * Checks how the default printer is found, split into device, driver and port, and changed through
 * the Printer Setup dialog. The tests write profile entries, or set a printer directly, and read
 * the outcome back through parts(). For the dialog, a responder object plays the user: it records
 * what was listed and selected, then returns the item and button the test has set. The chosen
 * printer and the global device mode outlive a single test, so the fixture clears both before and
 * after.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/global_memory.h"
#include "platform/settings/profile.h"
#include "platform/ui/dialog.h"
#include "platform/ui/responder.h"
#include "runtime/printer/printer_selection.h"
#include "tests/platform/settings/temp_settings.h"

namespace {

class PrinterSelectionTest : public TempSettings {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the printer state is reset while
        // it is in force.
        TempSettings::SetUp();
        prnSetDefaultPrinter(u"");
        prnSetGlobalDevMode(nullptr);
    }
    void TearDown() override
    {
        // The responder is a local of the test body and is gone by now, so the pointer to it must
        // not stay registered.
        vx::ui::setResponder(nullptr);
        prnSetDefaultPrinter(u"");
        prnSetGlobalDevMode(nullptr);
        TempSettings::TearDown();
    }

    struct Parts {
        int answer;
        std::u16string device, driver, port;
    };
    // Splits the current default printer and copies the pieces into strings, since the buffer ends
    // with this call. A piece that was not found stays empty. The call takes the driver first,
    // whereas the printer string puts the device first.
    static Parts parts()
    {
        WCHAR buffer[kPrinterStringLength + 1];
        LPWSTR driver = nullptr, device = nullptr, port = nullptr;
        Parts p{prnSplitDefaultPrinter(&driver, &device, &port, buffer), {}, {}, {}};
        if (device)
            p.device = device;
        if (driver)
            p.driver = driver;
        if (port)
            p.port = port;
        return p;
    }
};

TEST_F(PrinterSelectionTest, DefaultPrinterFromWinIni)
{
    WriteProfileStringW(u"windows", u"device", u"Office Printer,winspool,LPT1:");
    Parts p = parts();
    EXPECT_EQ(p.answer, 1);
    EXPECT_EQ(p.device, u"Office Printer");
    EXPECT_EQ(p.driver, u"winspool");
    EXPECT_EQ(p.port, u"LPT1:");

    WriteProfileStringW(u"windows", u"device", u"Office Printer,winspool");
    // Without a port the string is incomplete, and the answer is 0.
    EXPECT_EQ(parts().answer, 0);

    // A chosen printer wins over WIN.INI; a buffer too short cuts it.
    ASSERT_EQ(prnSetDefaultPrinter(u"Chosen,winspool,PS:"), 1);
    EXPECT_EQ(parts().device, u"Chosen");
    WCHAR small[12];
    LPWSTR driver = nullptr, device = nullptr, port = nullptr;
    // "Chosen,wins" and its terminator fill the 12 units exactly, so the driver is cut after four
    // letters and no room is left for the port: hence 0.
    EXPECT_EQ(prnGetDefaultPrinter(&driver, &device, &port, small, 12), 0);
    EXPECT_EQ(std::u16string(device), u"Chosen");
    EXPECT_EQ(std::u16string(driver), u"wins");

    // The printer string is bounded: a longer one is refused.
    std::u16string tooLong(kPrinterStringLength + 1, u'x');
    // One character over the limit. The refusal leaves the earlier choice in force.
    EXPECT_EQ(prnSetDefaultPrinter(tooLong.c_str()), 0);
    EXPECT_EQ(parts().device, u"Chosen");
}

// Answers the Printer Setup dialog: optionally presses Setup... first (and
// answers the properties dialog with landscape), then selects `item` and
// presses `button`.
class SetupAnswer : public vx::ui::Responder {
public:
    std::u16string item;
    int button = IDOK;
    bool pressSetup = false;
    // Both are taken when the dialog is shown, before the answer changes anything, so `selected`
    // is the dialog's own preselection.
    std::vector<std::u16string> listed;
    std::u16string selected;

    vx::ui::DialogAnswer dialog(const vx::ui::DialogShown& shown) override
    {
        if (shown.templateId != 1001)
            return {{{1057, u"1"}}, IDOK};  // the printer's properties
        for (const auto& c : shown.controls)
            if (c.id == 100) {
                listed = c.items;
                // A negative index means no selection and must not be used as a subscript.
                selected = c.selected >= 0 ? c.items[static_cast<size_t>(c.selected)] : u"";
            }
        if (pressSetup) {
            // Cleared before answering, so Setup is pressed once and the next showing gets
            // `button`; otherwise the exchange would never end.
            pressSetup = false;
            return {{{100, item}}, 101};
        }
        return {{{100, item}}, button};
    }
};

TEST_F(PrinterSelectionTest, DialogListsEveryPortAndKeepsTheChoice)
{
    // A driver followed by two ports yields two entries in the dialog's list.
    WriteProfileStringW(u"devices", u"Office Printer", u"winspool,Ne00:,Ne01:");
    WriteProfileStringW(u"devices", u"Lab Printer", u"winspool,LPT2:");
    WriteProfileStringW(u"windows", u"device", u"Office Printer,winspool,Ne01:");
    SetupAnswer answer;
    answer.item = u"Lab Printer on LPT2:";
    vx::ui::setResponder(&answer);
    EXPECT_EQ(prnPrinterSetupDialog(nullptr), 1);
    std::vector<std::u16string> listed = answer.listed;
    // Sorted because the test does not depend on the order of the list.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed,
        (std::vector<std::u16string>{
            u"Lab Printer on LPT2:", u"Office Printer on Ne00:", u"Office Printer on Ne01:"}));
    EXPECT_EQ(answer.selected, u"Office Printer on Ne01:");
    Parts p = parts();
    EXPECT_EQ(p.device, u"Lab Printer");
    // The item text names just device and port; the driver comes from the printer's entry in the
    // devices section.
    EXPECT_EQ(p.driver, u"winspool");
    EXPECT_EQ(p.port, u"LPT2:");

    answer.item = u"Office Printer on Ne00:";
    answer.button = IDCANCEL;
    // Cancel answers -1, and the Lab Printer chosen above stays.
    EXPECT_EQ(prnPrinterSetupDialog(nullptr), -1);
    EXPECT_EQ(parts().device, u"Lab Printer");
}

TEST_F(PrinterSelectionTest, SetupKeepsSettingsUntilAnotherPrinterIsChosen)
{
    SetupAnswer answer;
    answer.item = u"PDF Writer on PDF:";
    answer.pressSetup = true;
    vx::ui::setResponder(&answer);
    EXPECT_EQ(prnPrinterSetupDialog(nullptr), 1);
    HGLOBAL kept = prnGetGlobalDevMode();
    ASSERT_NE(kept, nullptr);
    // The settings live in a global memory block: the pointer holds between lock and unlock, and
    // the handle is not freed here.
    auto* dm = static_cast<DEVMODEW*>(GlobalLock(kept));
    EXPECT_EQ(std::u16string(dm->dmDeviceName), u"PDF Writer");
    EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
    GlobalUnlock(kept);

    // The same printer again keeps them; another drops them.
    answer.item = u"PDF Writer on PDF:";
    EXPECT_EQ(prnPrinterSetupDialog(nullptr), 1);
    // Compares handles, not contents: the same block must survive. pressSetup is false by now, so
    // no properties dialog replaces it.
    EXPECT_EQ(prnGetGlobalDevMode(), kept);
    answer.item = u"PostScript Writer on PS:";
    EXPECT_EQ(prnPrinterSetupDialog(nullptr), 1);
    EXPECT_EQ(prnGetGlobalDevMode(), nullptr);
    EXPECT_EQ(parts().device, u"PostScript Writer");
}

}  // namespace
