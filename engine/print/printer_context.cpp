/*
 * Turns a report's print settings into a printer DC. rfCreatePrinterDC takes driver, device and
 * port from the [devices] profile section or the default printer, puts an output file in place of
 * the port, and stores the names with rfSetPrinterInUse. Only then can it call rfBuildDevMode,
 * which reads device and port back from the print state. Device settings are layered: the driver's
 * defaults, the helpers' kept settings for the same device, then the report's values. If no merge
 * is wanted or it gives no DC, the kept settings or the driver's defaults serve.
 */
#include "engine/print/printer_context.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/base/print_state.h"
#include "engine/base/report_record.h"
#include "engine/expr/report_scale.h"
#include "engine/print/print_state_of.h"
#include "platform/base/wide_string.h"
#include "platform/display/system_metrics.h"
#include "platform/kernel/global_memory.h"
#include "platform/print/output_folder.h"
#include "platform/print/printer_dc.h"
#include "platform/print/printers.h"
#include "platform/settings/profile.h"
#include "platform/ui/dialog.h"
#include "runtime/printer/printer_selection.h"
#include "runtime/strings/context_strings.h"

namespace {

constexpr int kProfileValue = 300;
constexpr DWORD kHelperFields = 0x7FFE1F;  // the fields the kept settings carry

std::u16string text(const WCHAR* w) { return w ? std::u16string(w) : std::u16string(); }

bool noUserPrompt(const RFReportRecord* r) { return r->stateC & RF_C_NOUSERPROMPT; }

// Whether the device settings name the device (its first 31 characters).
bool sameDevice(const DEVMODEW& dm, const std::u16string& device)
{
    // dmDeviceName has room for 32 characters with the terminator, so a longer printer name can
    // only be compared by its first 31.
    return crt::wcsncmp(dm.dmDeviceName, device.c_str(), CCHDEVICENAME - 1) == 0;
}

// The settings the printer helpers keep for the chosen printer, when they
// are for `device`.
std::optional<DEVMODEW> keptSettings(const std::u16string& device)
{
    HGLOBAL kept = prnGetGlobalDevMode();
    if (!kept)
        return std::nullopt;
    std::optional<DEVMODEW> dm;
    if (const auto* held = static_cast<const DEVMODEW*>(GlobalLock(kept))) {
        // The settings are copied out while the block is locked, because the pointer must not be
        // used after GlobalUnlock.
        if (sameDevice(*held, device))
            dm = *held;
        GlobalUnlock(kept);
    }
    return dm;
}

struct PrinterNames {
    std::u16string driver, device, port;
};

// A [devices] value "driver,port[,port...]": the driver and the first port.
bool listedPrinter(const std::u16string& name, PrinterNames& p)
{
    WCHAR value[kProfileValue];
    GetProfileStringW(u"devices", name.c_str(), u"", value, kProfileValue);
    std::u16string v(value);
    size_t comma = v.find(u',');
    if (comma == std::u16string::npos)
        return false;
    // For "winspool,Ne00:,15,45" the commas are at 8 and 14, so the port is the 5 characters from
    // 9, "Ne00:". Without a second comma, npos as the length takes the whole rest.
    size_t next = v.find(u',', comma + 1);
    p.driver = v.substr(0, comma);
    p.port = v.substr(comma + 1, next == std::u16string::npos ? next : next - comma - 1);
    p.device = name;
    return true;
}

bool defaultPrinter(PrinterNames& p)
{
    WCHAR buffer[kPrinterStringLength + 1];
    LPWSTR driver = nullptr, device = nullptr, port = nullptr;
    if (!prnSplitDefaultPrinter(&driver, &device, &port, buffer))
        return false;
    p = {text(driver), text(device), text(port)};
    return true;
}

// Decides whether rfBuildDevMode is worth calling. It may say yes to print.prompt although
// NOUSERPROMPT is set; rfBuildDevMode makes the final decision about the dialog.
bool anyDevModeSetting(const RFReportRecord* r, int32_t prompt)
{
    const bool labels = r->processing == RF_PROCESSING_LABEL && !r->labelSheet;
    const bool uncollatedCopies = r->printCopies >= 2 && !(r->stateB & RF_B_PRINT_COLLATE);
    return r->printOrientation != 0 || labels || uncollatedCopies || r->printDuplex != 0 ||
        r->printPaperSize != 0 || r->printPaperSource != 0 || r->printColor != 0 ||
        r->printQuality != 0 || r->printScale != 0 || ((r->stateB & RF_B_PRINT_PROMPT) && prompt);
}

// DEVMODEW holds lengths as 16-bit values: a negative length becomes 0 and one above 32767 stays
// at 32767 instead of wrapping.
short toShort(int64_t v) { return static_cast<short>(std::clamp<int64_t>(v, 0, 32767)); }

// A length in report units as tenths of a millimetre, measured at the
// screen's resolution.
short tenthsDown(const RFReportRecord* r, int64_t units)
{
    RFUnitScale scale = rfReportUnitScale(r);
    const int64_t pixels = rfUnitsToPixelsY(
        scale, static_cast<int32_t>(std::clamp<int64_t>(units, INT32_MIN, INT32_MAX)));
    // An inch is 254 tenths of a millimetre: 1056 pixels at 96 per inch give 1056 * 254 / 96 =
    // 2794, which is 11 inches. A resolution of zero or less is replaced by 96, which also avoids
    // dividing by zero.
    return toShort(pixels * 254 / (scale.screenY > 0 ? scale.screenY : 96));
}

short tenthsAcross(const RFReportRecord* r, int32_t units)
{
    RFUnitScale scale = rfReportUnitScale(r);
    const int64_t pixels = rfUnitsToPixelsX(scale, units);
    return toShort(pixels * 254 / (scale.screenX > 0 ? scale.screenX : 96));
}

}  // namespace

void rfSetPrinterInUse(RFReportRecord* report, const std::u16string& driver,
    const std::u16string& device, const std::u16string& port)
{
    RFPrintState* state = rfPrintStateOf(report);
    if (!state)
        return;
    for (WCHAR** slot : {&state->driver, &state->device, &state->port}) {
        memFree(report->context, *slot);
        *slot = nullptr;
    }
    // An empty name is stored as null, which rfBuildDevMode reads back as an empty string.
    auto keep = [&](const std::u16string& s) {
        return s.empty() ? nullptr : osStrDup(report->context, s.c_str(), nullptr);
    };
    state->driver = keep(driver);
    state->device = keep(device);
    state->port = keep(port);
}

std::u16string rfPrintOutputFile(const RFReportRecord* report)
{
    const std::u16string name = text(report->printFileName);
    if (name.empty() || report->trusted)
        return name;
    return vx::print::outputFolderPath(name);
}

std::optional<DEVMODEW> rfBuildDevMode(RFReportRecord* report, int32_t prompt, DEVMODEW* original)
{
    const RFPrintState* state = report->print;
    std::u16string device = state ? text(state->device) : std::u16string();
    std::u16string port = state ? text(state->port) : std::u16string();
    HANDLE printer = nullptr;
    if (!OpenPrinterW(device.data(), &printer, nullptr))
        return std::nullopt;
    DEVMODEW dm{};
    if (DocumentPropertiesW(nullptr, printer, device.data(), &dm, nullptr, DM_OUT_BUFFER) < 0) {
        ClosePrinter(printer);
        return std::nullopt;
    }
    // Taken before the kept settings and the report's values go into dm, so the caller gets the
    // driver's defaults.
    if (original)
        *original = dm;
    if (std::optional<DEVMODEW> kept = keptSettings(device)) {
        dm = *kept;
        dm.dmFields = kHelperFields;
    }
    lstrcpynW(dm.dmDeviceName, device.c_str(), CCHDEVICENAME);

    bool set = false;
    // A driver heeds only the members whose bit is in dmFields, so each value below needs its bit;
    // `set` records that there is something to merge.
    auto field = [&](DWORD bit) {
        dm.dmFields |= bit;
        set = true;
    };
    const RFReportRecord* r = report;
    if (r->processing == RF_PROCESSING_LABEL && !r->labelSheet) {
        // One strip of labels is the page. With margins of 500, 10 rows of height 1000 and spacing
        // 100, the length is 500 + 10 * 1100 + 500 = 12000 report units. The 64-bit sum cannot
        // overflow before tenthsDown clamps it.
        const int64_t length = int64_t{r->printMarginTop} +
            int64_t{r->labelRows} * (int64_t{r->labelHeight} + r->labelRowsSpacing) +
            r->printMarginBottom;
        dm.dmPaperLength = tenthsDown(r, length);
        field(DM_PAPERLENGTH);
    }
    // Cleared first so that an answer for an earlier printer or copy count does not linger. The
    // driver gets the copies only if it can make them all: 5 copies with a DC_COPIES of 1 leave
    // the flag clear. A failed query returns -1 and does the same.
    report->printFlags &= ~RF_PRINT_DRIVER_COPIES;
    if (r->printCopies > 1 && !(r->stateB & RF_B_PRINT_COLLATE) &&
        r->processing != RF_PROCESSING_RICH_TEXT &&
        DeviceCapabilitiesW(device.c_str(), port.c_str(), DC_COPIES, nullptr, nullptr) >=
            r->printCopies)
        report->printFlags |= RF_PRINT_DRIVER_COPIES;
    if (report->printFlags & RF_PRINT_DRIVER_COPIES) {
        dm.dmCopies = r->printCopies;
        field(DM_COPIES);
    }
    if (r->printDuplex != 0) {
        dm.dmDuplex = r->printDuplex == 2 ? DMDUP_HORIZONTAL
            : r->printDuplex == 3         ? DMDUP_VERTICAL
                                          : DMDUP_SIMPLEX;
        field(DM_DUPLEX);
    }
    if (r->printPaperSize != 0) {
        dm.dmPaperSize = r->printPaperSize;
        field(DM_PAPERSIZE);
        // Size 256 gives the custom page in millimetres, so 210 becomes 2100 tenths; size 255
        // gives it in report units, converted through the screen resolution.
        if (r->printPaperSize == 256) {
            dm.dmPaperLength = toShort(int64_t{r->customPageLength} * 10);
            dm.dmPaperWidth = toShort(int64_t{r->customPageWidth} * 10);
            field(DM_PAPERLENGTH | DM_PAPERWIDTH);
        } else if (r->printPaperSize == 255) {
            dm.dmPaperLength = tenthsDown(r, r->customPageLength);
            dm.dmPaperWidth = tenthsAcross(r, r->customPageWidth);
            field(DM_PAPERLENGTH | DM_PAPERWIDTH);
        }
    }
    if (r->printPaperSource != 0) {
        dm.dmDefaultSource = r->printPaperSource;
        field(DM_DEFAULTSOURCE);
    }
    if (r->printColor != 0) {
        if (r->printColor == 1)
            dm.dmColor = DMCOLOR_COLOR;
        else if (r->printColor == 2)
            dm.dmColor = DMCOLOR_MONOCHROME;
        field(DM_COLOR);
    }
    if (r->printQuality != 0) {
        dm.dmPrintQuality = r->printQuality == 2 ? DMRES_MEDIUM
            : r->printQuality == 3               ? DMRES_LOW
            : r->printQuality == 4               ? DMRES_DRAFT
                                                 : DMRES_HIGH;
        field(DM_PRINTQUALITY);
    }
    if (r->printScale != 0) {
        dm.dmScale = r->printScale;
        field(DM_SCALE);
    }
    // Orientation 3 sets no value here; it only asks for the properties dialog below.
    if (r->printOrientation == 1 || r->printOrientation == 2) {
        dm.dmOrientation = r->printOrientation == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        field(DM_ORIENTATION);
    }
    DWORD mode = DM_IN_BUFFER | DM_OUT_BUFFER;
    const bool asking = prompt &&
        (r->printOrientation == 3 || ((r->stateB & RF_B_PRINT_PROMPT) && !noUserPrompt(r)));
    if (asking)
        mode |= DM_IN_PROMPT;
    std::optional<DEVMODEW> result;
    if (set || asking) {
        // The driver reads from this copy while it writes its merged settings to dm. Without
        // DM_IN_PROMPT, IDOK just means success; with it, a cancelled dialog leaves the result
        // empty.
        DEVMODEW in = dm;
        if (DocumentPropertiesW(nullptr, printer, device.data(), &dm, &in, mode) == IDOK) {
            if (asking && dm.dmOrientation == DMORIENT_PORTRAIT)
                report->printOrientation = 2;
            result = dm;
        }
    }
    ClosePrinter(printer);
    return result;
}

HDC rfCreatePrinterDC(RFReportRecord* report, int32_t prompt)
{
    PrinterNames p;
    const std::u16string named = text(report->printerName);
    if (!named.empty()) {
        if (!listedPrinter(named, p) &&
            !((report->printFlags & RF_PRINT_CANUSEDEFAULT) && defaultPrinter(p)))
            return nullptr;
    } else if (!defaultPrinter(p)) {
        return nullptr;
    }
    const std::u16string file = rfPrintOutputFile(report);
    if (!file.empty())
        p.port = file;
    else if (!report->trusted && report->printFileName && *report->printFileName)
        return nullptr;  // no output folder to confine it to
    rfSetPrinterInUse(report, p.driver, p.device, p.port);
    if (anyDevModeSetting(report, prompt)) {
        if (std::optional<DEVMODEW> dm = rfBuildDevMode(report, prompt, nullptr)) {
            // Landscape is set again because the driver's merge or its dialog may have returned
            // another orientation.
            if (report->printOrientation == 1) {
                dm->dmOrientation = DMORIENT_LANDSCAPE;
                dm->dmFields |= DM_ORIENTATION;
            }
            if (HDC dc = CreateDCW(p.driver.c_str(), p.device.c_str(), p.port.c_str(), &*dm))
                return dc;
        }
    }
    std::optional<DEVMODEW> kept = keptSettings(p.device);
    return CreateDCW(p.driver.c_str(), p.device.c_str(), p.port.c_str(), kept ? &*kept : nullptr);
}
