/*
 * Keeps two pieces of process-wide state, the chosen printer string and the device settings, and
 * runs the dialog that changes them. setupProc fills the list from the enumerated printers and the
 * profile; its OK goes through confirm to prnSetDefaultPrinter, its setup button through
 * printerProperties, which replaces the settings. Reading goes through currentPrinter, which falls
 * back to the profile while nothing is chosen. Settings belong to one device, so both paths of the
 * dialog drop those kept for another.
 */
#include "runtime/printer/printer_selection.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/wide_string.h"
#include "platform/display/system_metrics.h"
#include "platform/kernel/global_memory.h"
#include "platform/print/printers.h"
#include "platform/resources/load_string.h"
#include "platform/settings/profile.h"
#include "platform/ui/dialog.h"
#include "platform/window/input.h"
#include "runtime/module/module_instance.h"

namespace {

constexpr int kPrinterList = 100;
constexpr int kSetupButton = 101;
constexpr UINT kDialogTemplate = 1001;
constexpr size_t kFirstEnumBuffer = 4000;

WCHAR g_chosen[kPrinterStringLength + 1];
// Owned here and left unlocked between calls; null means no settings are kept.
HGLOBAL g_devMode = nullptr;

std::u16string resourceString(UINT id)
{
    WCHAR text[64];
    int n = LoadStringW(shInstance(), id, text, 64);
    return std::u16string(text, static_cast<size_t>(std::max(n, 0)));
}

std::u16string profileString(const std::u16string& section, const std::u16string& key)
{
    WCHAR value[kPrinterStringLength + 1];
    GetProfileStringW(section.c_str(), key.c_str(), u"", value, kPrinterStringLength + 1);
    return value;
}

// The chosen printer, else [windows] "device".
std::u16string currentPrinter()
{
    if (g_chosen[0])
        return g_chosen;
    return profileString(resourceString(903), resourceString(904));
}

std::vector<std::u16string> split(const std::u16string& s, char16_t at)
{
    std::vector<std::u16string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = s.find(at, start);
        // After the last separator the length is clamped to the rest of the text: "a,,b" gives
        // "a", "" and "b", and an empty text gives one empty part. The result is never empty,
        // which confirm relies on for entry[0].
        parts.push_back(s.substr(start, comma - start));
        if (comma == std::u16string::npos)
            return parts;
        start = comma + 1;
    }
}

void dropDevMode()
{
    if (g_devMode)
        GlobalFree(g_devMode);
    g_devMode = nullptr;
}

// Drops settings kept for a device other than `device`.
void dropDevModeOfOtherDevice(const std::u16string& device)
{
    if (!g_devMode)
        return;
    auto* dm = static_cast<DEVMODEW*>(GlobalLock(g_devMode));
    // dmDeviceName has room for 31 characters and a terminator, so a longer device name can only
    // be compared up to there.
    bool same = dm && crt::wcsncmp(dm->dmDeviceName, device.c_str(), CCHDEVICENAME - 1) == 0;
    GlobalUnlock(g_devMode);
    if (!same)
        dropDevMode();
}

// The names of every printer: a first buffer of 4000 bytes, then once more
// with the size asked for.
std::vector<std::u16string> enumeratePrinters()
{
    std::vector<std::u16string> names;
    DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    std::vector<BYTE> buffer(kFirstEnumBuffer);
    DWORD needed = 0, count = 0;
    if (!EnumPrintersW(
            flags, nullptr, 4, buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &count)) {
        buffer.resize(needed + 10);
        if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), static_cast<DWORD>(buffer.size()),
                &needed, &count))
            return names;
    }
    // The name pointers lead into buffer, so the names are copied before it goes away.
    const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
        names.emplace_back(info[i].pPrinterName);
    return names;
}

void fillList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, kPrinterList);
    std::u16string on = resourceString(900);
    std::u16string devices = resourceString(901);
    for (const std::u16string& name : enumeratePrinters()) {
        std::vector<std::u16string> entry = split(profileString(devices, name), u',');
        // Part 0 is the driver; each later part is a port and gets its own item, so a value
        // without a comma adds none.
        for (size_t i = 1; i < entry.size(); ++i) {
            std::u16string item = name + on + entry[i];
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        }
    }

    std::vector<std::u16string> current = split(currentPrinter(), u',');
    // The string holds device, driver and port, while an item shows only device and port, hence
    // parts 0 and 2. With fewer parts nothing is selected.
    if (current.size() >= 3) {
        std::u16string item = current[0] + on + current[2];
        LRESULT found = SendMessageW(
            list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item.c_str()));
        if (found != LB_ERR)
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    }
    SetFocus(list);
}

void centreInWorkArea(HWND dialog)
{
    RECT work{}, box{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(dialog, &box);
    int cx = box.right - box.left, cy = box.bottom - box.top;
    SetWindowPos(dialog, nullptr, work.left + (work.right - work.left - cx) / 2,
        work.top + (work.bottom - work.top - cy) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The selected item split at its last " on ": false when nothing is selected.
bool selectedPrinter(HWND dialog, std::u16string& device, std::u16string& port)
{
    HWND list = GetDlgItem(dialog, kPrinterList);
    LRESULT sel = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR)
        return false;
    LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
    if (length < 0)
        return false;
    // LB_GETTEXT also writes a terminator, which the extra character holds until resize cuts it
    // off.
    std::u16string item(static_cast<size_t>(length) + 1, u'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<size_t>(length));
    std::u16string on = resourceString(900);
    // The last separator counts because a device name may hold the same text: "Copy on Desk on
    // LPT1:" gives "Copy on Desk" and "LPT1:".
    size_t at = item.rfind(on);
    if (at == std::u16string::npos)
        return false;
    device = item.substr(0, at);
    port = item.substr(at + on.size());
    return true;
}

// The printer's properties dialog for `device`, with the kept settings as
// input; the new settings are kept when the person confirms.
void printerProperties(HWND owner, const std::u16string& device)
{
    std::u16string name = device;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr))
        return;
    // Without buffers and with mode 0 this shows no dialog and only answers the bytes a settings
    // block for this printer needs.
    LONG size = DocumentPropertiesW(owner, printer, name.data(), nullptr, nullptr, 0);
    HGLOBAL block = size > 0 ? GlobalAlloc(GHND, static_cast<SIZE_T>(size)) : nullptr;
    if (block) {
        // Must come before g_devMode is used as input, since kept settings may be those of another
        // device.
        dropDevModeOfOtherDevice(device);
        auto* out = static_cast<DEVMODEW*>(GlobalLock(block));
        DEVMODEW* in = g_devMode ? static_cast<DEVMODEW*>(GlobalLock(g_devMode)) : nullptr;
        DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0);
        LONG answer = DocumentPropertiesW(owner, printer, name.data(), out, in, mode);
        if (in)
            GlobalUnlock(g_devMode);
        GlobalUnlock(block);
        if (answer == IDOK) {
            // The block passes to g_devMode on OK and is freed otherwise; the old one was unlocked
            // above, so it can go.
            dropDevMode();
            g_devMode = block;
        } else {
            GlobalFree(block);
        }
    }
    ClosePrinter(printer);
}

// OK: the selected device and port with the device's driver become the
// chosen printer.  A choice longer than the printer string is refused.
bool confirm(HWND dialog)
{
    std::u16string device, port;
    if (!selectedPrinter(dialog, device, port))
        return false;
    std::vector<std::u16string> entry = split(profileString(resourceString(901), device), u',');
    std::u16string chosen = device + u',' + entry[0] + u',' + port;
    // A refusal comes before the settings are touched, so a failed OK leaves printer and settings
    // as they were.
    if (!prnSetDefaultPrinter(chosen.c_str()))
        return false;
    dropDevModeOfOtherDevice(device);
    return true;
}

INT_PTR setupProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetPropW(dialog, u"PSETUPDLG", reinterpret_cast<HANDLE>(1));
        centreInWorkArea(dialog);
        fillList(dialog);
        return FALSE;  // the focus is set
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (confirm(dialog))
                EndDialog(dialog, IDOK);
            else
                MessageBeep(0);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case kSetupButton: {
            std::u16string device, port;
            // Settings confirmed here are kept at once; a later Cancel of this dialog does not
            // undo them.
            if (selectedPrinter(dialog, device, port))
                printerProperties(dialog, device);
            return TRUE;
        }
        }
        return FALSE;
    case WM_DESTROY:
        RemovePropW(dialog, u"PSETUPDLG");
        return FALSE;
    }
    return FALSE;
}

}  // namespace

int prnGetDefaultPrinter(
    LPWSTR* driver, LPWSTR* device, LPWSTR* port, LPWSTR buffer, int bufferLength)
{
    if (!driver || !device || !port || !buffer || bufferLength <= 0)
        return 0;
    *driver = *device = *port = nullptr;
    // Cuts to bufferLength - 1 characters and terminates, so a long entry may lose its port and
    // the answer becomes 0.
    lstrcpynW(buffer, currentPrinter().c_str(), bufferLength);
    // Split in place at the first two commas.
    LPWSTR parts[3] = {buffer, nullptr, nullptr};
    // The port is all that follows the second comma, further commas included. "Laser,drv" sets
    // device and driver, leaves the port null and answers 0. The parts point into buffer and live
    // no longer than it.
    for (int i = 1; i < 3; ++i) {
        LPWSTR comma = crt::wcschr(parts[i - 1], u',');
        if (!comma)
            break;
        *comma = 0;
        parts[i] = comma + 1;
    }
    *device = parts[0];
    *driver = parts[1];
    *port = parts[2];
    return parts[0][0] && parts[1] && parts[1][0] && parts[2] && parts[2][0] ? 1 : 0;
}

int prnSplitDefaultPrinter(LPWSTR* driver, LPWSTR* device, LPWSTR* port, LPWSTR buffer)
{
    return prnGetDefaultPrinter(driver, device, port, buffer, kPrinterStringLength + 1);
}

// The handle is lent: it becomes invalid once the settings are replaced or dropped, so fetch it
// anew after a dialog.
HGLOBAL prnGetGlobalDevMode() { return g_devMode; }

int prnPrinterSetupDialog(HWND owner)
{
    INT_PTR result =
        DialogBoxParamW(shInstance(), MAKEINTRESOURCEW(kDialogTemplate), owner, setupProc, 0);
    return result == IDOK ? 1 : -1;
}

int prnSetGlobalDevMode(const DEVMODEW* devMode)
{
    // Dropped first, so no settings remain when the allocation fails, and devMode must not point
    // into the kept block.
    dropDevMode();
    if (!devMode)
        return 1;
    // The platform's printers keep no driver bytes after the record.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVMODEW));
    if (!block)
        return 0;
    std::memcpy(GlobalLock(block), devMode, sizeof(DEVMODEW));
    GlobalUnlock(block);
    g_devMode = block;
    return 1;
}

int prnSetDefaultPrinter(LPCWSTR printer)
{
    size_t n = printer ? crt::wcslen(printer) : 0;
    // 299 characters fit and 300 do not; a refusal keeps the earlier choice.
    if (n > static_cast<size_t>(kPrinterStringLength))
        return 0;
    if (n)
        std::memcpy(g_chosen, printer, n * sizeof(WCHAR));
    // For a null or empty printer n is 0, and the terminator alone sends currentPrinter back to
    // the profile. The device settings are left alone here; confirm takes care of them.
    g_chosen[n] = 0;
    return 1;
}
