/*
 * Runs the system's print dialog on a report's settings and carries the answer back into the
 * report. rfPromptPrintSetup gathers the settings, counts the pages for the page range and calls
 * rfPrintSetupDialog, which translates them to a device mode and back. A confirmed dialog writes
 * page range, copies, device settings and printer to the report. The DC returned is made only
 * after that, from the report; the dialog's own DC is merely held and released.
 */
#include "engine/print/print_setup.h"

#include <algorithm>
#include <string>

#include "engine/base/group_record.h"
#include "engine/base/report_record.h"
#include "engine/layout/report_layout.h"
#include "engine/print/print_dialog.h"
#include "engine/print/print_statements.h"
#include "engine/print/printer_context.h"
#include "platform/gdi/device_mode.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/kernel/global_memory.h"
#include "platform/print/print_dialog.h"
#include "platform/settings/profile.h"

namespace {

constexpr int16_t kRichText = 7;
constexpr DWORD kProfileValue = 300;

// Clamped because PRINTDLGW holds 16-bit page numbers: 70000 becomes 65535, where a plain cast
// would give 4464.
WORD toWord(int32_t v) { return static_cast<WORD>(std::clamp(v, 0, 0xFFFF)); }

std::u16string number(int64_t v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

void toDevMode(const RFPrintSetupSettings& s, DEVMODEW* dm)
{
    dm->dmCopies = static_cast<short>(std::clamp(s.copies, 1, 32767));
    dm->dmCollate = s.collate ? 1 : 0;
    dm->dmFields |= DM_COPIES | DM_COLLATE;
    // The report's numbers differ from the device mode's, here and for colour and duplex, so they
    // are mapped one by one: 1 is landscape and 2 portrait, while DMORIENT_PORTRAIT is 1. A value
    // outside the range leaves the printer's default and its field bit alone.
    if (s.orientation == 1 || s.orientation == 2) {
        dm->dmOrientation = s.orientation == 2 ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
        dm->dmFields |= DM_ORIENTATION;
    }
    if (s.color == 1 || s.color == 2) {
        dm->dmColor = s.color == 1 ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
        dm->dmFields |= DM_COLOR;
    }
    if (s.duplex >= 1 && s.duplex <= 3) {
        dm->dmDuplex = s.duplex == 1 ? DMDUP_SIMPLEX
            : s.duplex == 2          ? DMDUP_HORIZONTAL
                                     : DMDUP_VERTICAL;
        dm->dmFields |= DM_DUPLEX;
    }
    if (s.paperSize != 0) {
        dm->dmPaperSize = s.paperSize;
        dm->dmFields |= DM_PAPERSIZE;
    }
    if (s.paperSource != 0) {
        dm->dmDefaultSource = s.paperSource;
        dm->dmFields |= DM_DEFAULTSOURCE;
    }
    dm->dmScale = s.scale;
    if (s.scale != 0)
        dm->dmFields |= DM_SCALE;
    if (s.quality >= 1 && s.quality <= 4) {
        // Qualities 1 to 4 are the device mode's levels from -4 (high) to -1 (draft), so 1 - 5 =
        // -4. Larger values are dots per inch and pass through.
        dm->dmPrintQuality = static_cast<short>(s.quality - 5);
        dm->dmFields |= DM_PRINTQUALITY;
    } else if (s.quality > 4) {
        dm->dmPrintQuality = s.quality;
        dm->dmFields |= DM_PRINTQUALITY;
    }
}

void fromDevMode(const DEVMODEW& dm, RFPrintSetupSettings* s)
{
    s->orientation = dm.dmOrientation == DMORIENT_PORTRAIT ? 2
        : dm.dmOrientation == DMORIENT_LANDSCAPE           ? 1
                                                           : 0;
    s->color = dm.dmColor == DMCOLOR_COLOR ? 1 : dm.dmColor == DMCOLOR_MONOCHROME ? 2 : 0;
    s->duplex = dm.dmDuplex == DMDUP_SIMPLEX ? 1
        : dm.dmDuplex == DMDUP_HORIZONTAL    ? 2
        : dm.dmDuplex == DMDUP_VERTICAL      ? 3
                                             : 0;
    s->paperSize = dm.dmPaperSize;
    s->paperSource = dm.dmDefaultSource;
    s->scale = dm.dmScale;
    const short q = dm.dmPrintQuality;
    // The reverse of toDevMode: -4 + 5 = 1, and 600 stays 600. Values from 1 to 4 would read as
    // levels in the report, so they become 0, as does anything below -4.
    s->quality = q >= -4 && q <= -1 ? static_cast<int16_t>(q + 5) : q >= 5 ? q : 0;
}

void freeHandles(PRINTDLGW& pd)
{
    if (pd.hDevMode)
        GlobalFree(pd.hDevMode);
    if (pd.hDevNames)
        GlobalFree(pd.hDevNames);
    pd.hDevMode = pd.hDevNames = nullptr;
}

// The device name of the dialog's device names block, when it has one.
std::u16string namesDevice(HGLOBAL block)
{
    const SIZE_T bytes = block ? GlobalSize(block) : 0;
    // The block must hold the whole header before wDeviceOffset is read. That offset counts
    // characters, not bytes, from the start of the block, and the loop stops at the block's size
    // even without a closing zero.
    const auto* names =
        bytes >= sizeof(DEVNAMES) ? static_cast<DEVNAMES*>(GlobalLock(block)) : nullptr;
    if (!names)
        return u"";
    const auto* text = reinterpret_cast<const WCHAR*>(names);
    std::u16string device;
    for (size_t i = names->wDeviceOffset; i < bytes / sizeof(WCHAR) && text[i]; ++i)
        device += text[i];
    GlobalUnlock(block);
    return device;
}

// The report's print settings kept as they are while `statement` is
// applied, without changing the "modified" state.
void modifyKept(RFReportRecord* report, const std::u16string& statement)
{
    rfModifyKeepingState(report, statement.c_str());
}

// The pages the report prints, counted in print preview (the first group's
// page-count reset set aside); 0 when unknown.
int32_t pageCountOf(RFReportRecord* report)
{
    const bool preview = report->stateA & RF_A_PRINT_PREVIEW;
    // The count is taken with preview on; the former state is put back afterwards, before the
    // group's resetPageCount.
    modifyKept(report, u"reportflow.print.preview=yes");
    RFGroupRecord* first = report->groups;
    const uint8_t reset = first ? first->resetPageCount : 0;
    if (first)
        first->resetPageCount = 0;
    const std::u16string answer = rfPrintDescribe(report, u"evaluate('pagecount()', 1)");
    if (!preview)
        modifyKept(report, u"reportflow.print.preview=no");
    if (!preview && (report->stateA & RF_A_PRINT_PREVIEW)) {
        // A window-less report refuses to leave preview by Modify; it
        // leaves it as it came.
        report->stateA &= ~RF_A_PRINT_PREVIEW;
        rfRelayoutReport(report);
    }
    if (first)
        first->resetPageCount = reset;
    int64_t count = 0;
    for (char16_t c : answer) {
        // An answer with a sign, a space or an error mark counts as unknown; an empty one ends as
        // 0 too.
        if (c < u'0' || c > u'9')
            return 0;
        // Capped at each digit, so the product stays far inside 64 bits however long the answer
        // is.
        count = std::min<int64_t>(count * 10 + (c - u'0'), INT32_MAX);
    }
    return static_cast<int32_t>(count);
}

}  // namespace

int32_t rfPrintSetupDialog(HWND owner, RFPrintSetupSettings* s)
{
    if (!s)
        return 0;
    PRINTDLGW pd{};
    pd.lStructSize = sizeof(PRINTDLGW);
    pd.hwndOwner = owner;
    // This first call shows no dialog; it fills hDevMode and hDevNames for the default printer and
    // needs both null on entry, as the zeroed struct has them.
    pd.Flags = PD_RETURNDEFAULT;
    if (!PrintDlgW(&pd))
        return 0;
    // Replacing the flags drops PD_RETURNDEFAULT, so the second call shows the dialog, starting
    // from the same two blocks.
    pd.Flags = PD_RETURNDC | (s->kind == 3 ? PD_SELECTION : 0) | (s->kind == 2 ? PD_PAGENUMS : 0) |
        (s->noPageNumbers ? PD_NOPAGENUMS : 0) | (s->noSelection ? PD_NOSELECTION : 0) |
        (s->driverCopies ? PD_USEDEVMODECOPIESANDCOLLATE : 0) | (s->collate ? PD_COLLATE : 0) |
        (s->toFile ? PD_PRINTTOFILE : 0) | (s->disableToFile ? PD_DISABLEPRINTTOFILE : 0) |
        (s->hideToFile ? PD_HIDEPRINTTOFILE : 0);
    if (s->kind == 2) {
        // A page of 0 stands for the matching end of the allowed range and is filled in before the
        // checks. The first failing check decides the code: with pages 1 to 5, a toPage of 7
        // returns -2 and no dialog appears.
        if (s->toPage == 0)
            s->toPage = s->maxPage;
        if (s->fromPage == 0)
            s->fromPage = s->minPage;
        const int32_t problem = s->toPage > s->maxPage ? -2
            : s->fromPage < s->minPage                 ? -3
            : s->fromPage <= 0 || s->toPage <= 0       ? -4
                                                       : 0;
        if (problem) {
            freeHandles(pd);
            return problem;
        }
    }
    pd.nFromPage = toWord(s->fromPage);
    pd.nToPage = toWord(s->toPage);
    pd.nMinPage = toWord(s->minPage);
    pd.nMaxPage = toWord(s->maxPage);
    pd.nCopies = toWord(s->copies);
    if (auto* dm = pd.hDevMode ? static_cast<DEVMODEW*>(GlobalLock(pd.hDevMode)) : nullptr) {
        toDevMode(*s, dm);
        GlobalUnlock(pd.hDevMode);
    }
    if (!PrintDlgW(&pd)) {
        freeHandles(pd);
        return 0;
    }
    // The DC passes to the caller, who has to delete it; the two memory blocks are freed here.
    s->dc = pd.hDC;
    s->kind = (pd.Flags & PD_PAGENUMS) ? 2 : (pd.Flags & PD_SELECTION) ? 3 : 1;
    s->collate = pd.Flags & PD_COLLATE;
    s->toFile = pd.Flags & PD_PRINTTOFILE;
    s->driverCopies = pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE;
    s->copies = s->driverCopies ? 1 : pd.nCopies;
    s->fromPage = pd.nFromPage;
    s->toPage = pd.nToPage;
    std::u16string device;
    if (const auto* dm = pd.hDevMode ? static_cast<DEVMODEW*>(GlobalLock(pd.hDevMode)) : nullptr) {
        fromDevMode(*dm, s);
        if (s->driverCopies)
            s->collate = dm->dmCollate != 0;
        for (int i = 0; i < CCHDEVICENAME && dm->dmDeviceName[i]; ++i)
            device += dm->dmDeviceName[i];
        GlobalUnlock(pd.hDevMode);
    }
    // The names block wins over dmDeviceName, which holds at most 32 characters and so cuts a
    // longer printer name.
    const std::u16string named = namesDevice(pd.hDevNames);
    if (!named.empty() && named != device)
        device = named;
    device = device.substr(0, 255);
    std::fill(std::begin(s->deviceName), std::end(s->deviceName), WCHAR{0});
    std::copy(device.begin(), device.end(), s->deviceName);
    freeHandles(pd);
    return 1;
}

HDC rfPromptPrintSetup(RFReportRecord* report)
{
    if (!report)
        return nullptr;
    const bool richText = report->processing == kRichText;
    RFPrintSetupSettings s;
    s.kind = 1;
    s.noSelection = true;
    s.noPageNumbers = richText;
    s.driverCopies = report->printFlags & RF_PRINT_DRIVER_COPIES;
    s.collate = report->stateB & RF_B_PRINT_COLLATE;
    s.copies = std::max<int32_t>(report->printCopies, 1);
    s.orientation = report->printOrientation;
    s.color = report->printColor;
    s.duplex = report->printDuplex;
    s.paperSize = report->printPaperSize;
    s.paperSource = report->printPaperSource;
    s.scale = report->printScale;
    s.quality = report->printQuality;
    // A rich text report is offered no page numbers and gets no page range, so it is spared the
    // count, which may switch the preview on and off.
    if (!richText) {
        const int32_t pages = pageCountOf(report);
        if (pages > 0) {
            s.fromPage = s.minPage = 1;
            s.toPage = s.maxPage = pages;
        }
    }
    // Cancelled, failed or refused for its page range: the report has taken over nothing from the
    // dialog yet.
    if (rfPrintSetupDialog(report->window, &s) != 1)
        return nullptr;
    const vx::gdi::PrinterDc chosen(s.dc);
    if (!richText) {
        // Only a choice of pages narrows the range; otherwise it covers the pages counted, so a
        // 12-page report gets '1-12'.
        const int32_t from = s.kind == 2 ? s.fromPage : s.minPage;
        const int32_t to = s.kind == 2 ? s.toPage : s.maxPage;
        modifyKept(
            report, u"reportflow.print.page.range='" + number(from) + u"-" + number(to) + u"'");
    }
    report->stateB |= RF_B_PRINT_COLLATE;
    report->printCopies = static_cast<int16_t>(std::clamp(s.copies, 1, 32767));
    report->printOrientation = s.orientation;
    report->printColor = s.color;
    report->printDuplex = s.duplex;
    report->printPaperSize = s.paperSize;
    report->printPaperSource = s.paperSource;
    report->printScale = s.scale;
    report->printQuality = s.quality;
    // The chosen printer replaces the report's, with its driver and port.
    const std::u16string device(s.deviceName);
    modifyKept(report, rfPrintStatement(u"print.printername", device));
    WCHAR value[kProfileValue] = {};
    // The devices section keeps driver and port in one value, so "winspool,Ne01:" splits at the
    // comma into winspool and Ne01:. Without a comma the whole entry is the driver and the port
    // stays empty.
    GetProfileStringW(u"devices", device.c_str(), u"", value, kProfileValue);
    const std::u16string entry(value);
    const size_t comma = entry.find(u',');
    if (entry.empty())
        rfSetPrinterInUse(report, u"", u"", u"");
    else
        rfSetPrinterInUse(report, entry.substr(0, comma), device,
            comma == std::u16string::npos ? u"" : entry.substr(comma + 1));
    // The job prints on a DC of the report's settings as now chosen, so
    // that its print file (and an untrusted report's output folder) holds
    // for it as for every other job (the dialog's DC goes).
    return rfCreatePrinterDC(report, 0);
}
