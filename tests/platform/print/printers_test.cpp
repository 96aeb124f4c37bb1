/*
 * Checks the printer list, printer handles, device settings, the properties dialog and the
 * capability queries. The list depends on the profile: two built-in printers answer until a
 * [devices] entry is written, so the tests work on temporary settings. Device settings go in
 * through a DEVMODEW or through a responder that answers the dialog in place of a user, and come
 * back laid over the printer's own.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"
#include "platform/print/printers.h"
#include "platform/settings/profile.h"
#include "platform/ui/dialog.h"
#include "platform/ui/responder.h"
#include "tests/platform/settings/temp_settings.h"

namespace {

class PrintersTest : public TempSettings { };

// Makes two calls: the first has no buffer and must fail with the size needed, the second fills a
// buffer of that size. Levels other than 4 are read as PRINTER_INFO_5W, so callers may pass only 4
// or 5.
std::vector<std::u16string> names(DWORD level)
{
    DWORD needed = 0, count = 0;
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, nullptr, 0, &needed, &count));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(
        EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, buffer.data(), needed, &needed, &count));
    // The names are copied into strings because the records do not outlive the buffer.
    std::vector<std::u16string> out;
    for (DWORD i = 0; i < count; ++i) {
        if (level == 4) {
            out.emplace_back(reinterpret_cast<PRINTER_INFO_4W*>(buffer.data())[i].pPrinterName);
        } else {
            auto& info = reinterpret_cast<PRINTER_INFO_5W*>(buffer.data())[i];
            out.push_back(std::u16string(info.pPrinterName) + u"|" + info.pPortName);
        }
    }
    return out;
}

TEST_F(PrintersTest, TwoPrintersOfThePlatformUntilWinIniListsOthers)
{
    EXPECT_EQ(names(4), (std::vector<std::u16string>{u"PDF Writer", u"PostScript Writer"}));
    EXPECT_EQ(
        names(5), (std::vector<std::u16string>{u"PDF Writer|PDF:", u"PostScript Writer|PS:"}));
    WCHAR value[300];
    // The default printer is answered as name, driver and port, although this test has written no
    // such line.
    GetProfileStringW(u"windows", u"device", u"", value, 300);
    EXPECT_EQ(std::u16string(value), u"PDF Writer,winspool,PDF:");
    GetProfileStringW(u"devices", u"PostScript Writer", u"", value, 300);
    EXPECT_EQ(std::u16string(value), u"winspool,PS:");

    WriteProfileStringW(u"devices", u"Office Printer", u"winspool,Ne00:,Ne01:");
    // One written entry hides both built-in printers, and the later lookup of "PDF Writer" in
    // [devices] falls back to its default as well. All that follows the driver name is the port,
    // commas included.
    EXPECT_EQ(names(4), (std::vector<std::u16string>{u"Office Printer"}));
    EXPECT_EQ(names(5), (std::vector<std::u16string>{u"Office Printer|Ne00:,Ne01:"}));
    GetProfileStringW(u"devices", u"PDF Writer", u"none", value, 300);
    EXPECT_EQ(std::u16string(value), u"none");

    // A real buffer is passed, so the error must come from the level and not from the size.
    DWORD needed = 0, count = 0;
    BYTE buffer[64];
    EXPECT_FALSE(
        EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer, sizeof buffer, &needed, &count));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
}

TEST_F(PrintersTest, HandlesAndDeviceSettings)
{
    HANDLE printer = nullptr;
    std::u16string unknown = u"No Such Printer";
    EXPECT_FALSE(OpenPrinterW(unknown.data(), &printer, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);

    // Names match without regard to case, and the spelling used here comes back in dmDeviceName
    // below.
    std::u16string name = u"pdf writer";
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    // Mode 0 only asks how large the settings structure is.
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0),
        LONG(sizeof(DEVMODEW)));

    DEVMODEW in{}, out{};
    in.dmFields = DM_ORIENTATION | DM_COPIES | DM_PAPERSIZE;
    in.dmOrientation = DMORIENT_LANDSCAPE;
    in.dmCopies = 0;  // not a valid count: the printer's own stays
    in.dmPaperSize = DMPAPER_A4;
    // The output is the printer's own settings with the valid members named in dmFields laid over
    // them. Landscape and A4 come through, the copies stay at 1, and the form name follows from
    // the paper size.
    EXPECT_EQ(
        DocumentPropertiesW(nullptr, printer, name.data(), &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER),
        IDOK);
    EXPECT_EQ(std::u16string(out.dmDeviceName), u"pdf writer");
    EXPECT_EQ(out.dmSize, sizeof(DEVMODEW));
    EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.dmCopies, 1);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(std::u16string(out.dmFormName), u"A4");
    EXPECT_TRUE(ClosePrinter(printer));
    // The first close ends the handle, so closing it again must fail.
    EXPECT_FALSE(ClosePrinter(printer));
}

// Chooses landscape and three copies, then presses the given button.
class PropertiesAnswer : public vx::ui::Responder {
public:
    explicit PropertiesAnswer(int button) : button_(button) { }
    vx::ui::DialogAnswer dialog(const vx::ui::DialogShown& shown) override
    {
        // Kept so that the test can tell which dialog was shown.
        caption = shown.caption;
        // The values are given by control number: 1057 sets the orientation and 1058 the copies.
        return {{{1057, u"1"}, {1058, u"3"}}, button_};
    }
    std::u16string caption;

private:
    int button_;
};

TEST_F(PrintersTest, PropertiesDialogThroughTheResponder)
{
    std::u16string name = u"PostScript Writer";
    DEVMODEW out{};
    PropertiesAnswer ok(IDOK);
    vx::ui::setResponder(&ok);
    // No printer handle is needed here; the name finds the printer.
    EXPECT_EQ(DocumentPropertiesW(
                  nullptr, nullptr, name.data(), &out, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER),
        IDOK);
    EXPECT_EQ(ok.caption, u"Printer Properties");
    EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.dmCopies, 3);

    PropertiesAnswer cancel(IDCANCEL);
    vx::ui::setResponder(&cancel);
    DEVMODEW untouched{};
    EXPECT_EQ(DocumentPropertiesW(
                  nullptr, nullptr, name.data(), &untouched, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER),
        IDCANCEL);
    // Cancel must leave the caller's structure alone, so dmSize still has the 0 it was initialised
    // with.
    EXPECT_EQ(untouched.dmSize, 0);
    // The responder is set by pointer to a local object, so it is reset before that object is
    // destroyed.
    vx::ui::setResponder(nullptr);
}

TEST_F(PrintersTest, Capabilities)
{
    EXPECT_EQ(DeviceCapabilitiesW(u"Nobody", u"", DC_PAPERS, nullptr, nullptr), -1);
    // Without an output buffer the answer is the number of entries, which sizes the arrays below.
    int n = DeviceCapabilitiesW(u"PDF Writer", u"PDF:", DC_PAPERS, nullptr, nullptr);
    ASSERT_EQ(n, 13);
    std::vector<WORD> papers(static_cast<size_t>(n));
    // The output parameter is typed as text, hence the cast. No size is passed, so the array must
    // have room for all n entries.
    DeviceCapabilitiesW(
        u"PDF Writer", u"PDF:", DC_PAPERS, reinterpret_cast<LPWSTR>(papers.data()), nullptr);
    EXPECT_EQ(std::vector<WORD>(papers.begin(), papers.begin() + 4),
        (std::vector<WORD>{DMPAPER_LETTER, DMPAPER_LEGAL, DMPAPER_A4, DMPAPER_A3}));
    // Names sit in fixed slots of 64 characters, so the third one, A4, starts at 128.
    std::vector<WCHAR> paperNames(static_cast<size_t>(n) * 64);
    DeviceCapabilitiesW(u"PDF Writer", u"PDF:", DC_PAPERNAMES, paperNames.data(), nullptr);
    EXPECT_EQ(std::u16string(paperNames.data() + 128), u"A4");
    std::vector<POINT> sizes(static_cast<size_t>(n));
    DeviceCapabilitiesW(
        u"PDF Writer", u"PDF:", DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes.data()), nullptr);
    // In tenths of a millimetre: A4 is 210 x 297 mm. Index 2 means the same paper in all three
    // lists.
    EXPECT_EQ(sizes[2].x, 2100);
    EXPECT_EQ(sizes[2].y, 2970);
    EXPECT_EQ(DeviceCapabilitiesW(u"PDF Writer", u"PDF:", DC_ORIENTATION, nullptr, nullptr), 90);
}

}  // namespace
