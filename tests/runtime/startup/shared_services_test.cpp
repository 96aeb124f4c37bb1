/*
 * Tests starting and stopping the shared services, the box for unsupported features and dialogs
 * built from module resources. No person is needed: shown boxes are read back from a log, and a
 * responder answers the dialog.
 */
#include <gtest/gtest.h>

#include "platform/ui/responder.h"
#include "runtime/fonts/font_substitution.h"
#include "runtime/module/module_instance.h"
#include "runtime/startup/shared_services.h"
#include "tests/platform/settings/temp_settings.h"

namespace {

class SharedServicesTest : public TempSettings { };

TEST_F(SharedServicesTest, StartFindsTheInterfaceFontAndStopFreesTheLibrary)
{
    EXPECT_EQ(shInit(nullptr), 1);
    EXPECT_EQ(shInstance(), nullptr);
    WCHAR face[32] = u"vx sans serif";
    shFontSubstitute(face);
    EXPECT_EQ(std::u16string(face), u"tahoma");
    shTerm(0);
    // The alias is cleared by hand so that later tests do not inherit the substitution.
    shSetSansSerifAlias(nullptr);
}

TEST_F(SharedServicesTest, NotSupportedBoxShowsTheReleaseCaption)
{
    // Emptying the log first ensures that the last entry comes from the call below.
    vx::ui::clearShownLog();
    shNotSupportedBox(nullptr);
    ASSERT_FALSE(vx::ui::shownLog().empty());
    const vx::ui::Shown& shown = vx::ui::shownLog().back();
    EXPECT_EQ(shown.kind, vx::ui::Shown::Kind::MessageBox);
    EXPECT_EQ(shown.box.text, u"This feature is currently not supported on this platform");
    EXPECT_EQ(shown.box.caption, u"Release 11.0");
}

TEST_F(SharedServicesTest, DialogBoxFromTheModuleResources)
{
    // Stands in for the person: it notes the caption and answers with Cancel, which the dialog
    // procedure turns into the result 77.
    class Press : public vx::ui::Responder {
    public:
        vx::ui::DialogAnswer dialog(const vx::ui::DialogShown& shown) override
        {
            caption = shown.caption;
            return {{}, IDCANCEL};
        }
        std::u16string caption;
    } press;
    vx::ui::setResponder(&press);
    auto proc = [](HWND dialog, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 77);
            return TRUE;
        }
        return msg == WM_INITDIALOG;
    };
    EXPECT_EQ(shDialogBox(nullptr, 1001, nullptr, proc, 0), 77);
    EXPECT_EQ(press.caption, u"Printer Setup");
    // No template has this number, so the call fails with -1 and the procedure's 77 never appears.
    EXPECT_EQ(shDialogBox(nullptr, 4242, nullptr, proc, 0), -1);
    // The responder is a local object and must be unregistered before it goes out of scope.
    vx::ui::setResponder(nullptr);
}

}  // namespace
