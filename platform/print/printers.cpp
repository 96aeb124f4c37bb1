/*
 * Lists the printers, hands out handles to them, and works out their device settings and
 * capabilities. Names given by callers are checked against the printer list. OpenPrinterW puts
 * each handle in a set guarded by a mutex, DocumentPropertiesW looks it up there, and ClosePrinter
 * takes it out and frees it. Device settings start as the printer's defaults, take the caller's
 * marked fields, then pass through the dialog, and are written out only after those steps succeed.
 */
#include "platform/print/printers.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/base/wide_string.h"
#include "platform/nls/case_fold.h"
#include "platform/print/device_settings.h"
#include "platform/print/printer_list.h"
#include "platform/settings/profile.h"
#include "platform/ui/dialog.h"

namespace {

constexpr uint32_t kPrinterMagic = 0x50524E54;  // "PRNT"

struct PrinterHandle {
    uint32_t magic = kPrinterMagic;
    std::u16string name;
};

std::mutex g_lock;
// Holds the open handles from OpenPrinterW until ClosePrinter deletes them; g_lock must be held to
// touch it.
std::set<PrinterHandle*> g_open;

// Looks the pointer up by value and never reads through it, so a stray or closed handle gives
// null. The lock ends on return, so the result lasts only while the handle stays open.
PrinterHandle* findPrinter(HANDLE h)
{
    std::lock_guard<std::mutex> lock(g_lock);
    auto* p = static_cast<PrinterHandle*>(h);
    return g_open.count(p) ? p : nullptr;
}

constexpr int kPortrait = 1056;
constexpr int kLandscape = 1057;
constexpr int kCopies = 1058;

// Edits the DEVMODEW passed as the dialog's parameter in place, and only on OK; Cancel leaves it
// as it was.
INT_PTR propertiesProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        // The pointer arrives with this message alone, so it is kept in the dialog for the later
        // WM_COMMAND.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* dm = reinterpret_cast<DEVMODEW*>(lParam);
        CheckRadioButton(dialog, kPortrait, kLandscape,
            dm->dmOrientation == DMORIENT_LANDSCAPE ? kLandscape : kPortrait);
        SetDlgItemInt(dialog, kCopies, static_cast<UINT>(dm->dmCopies), FALSE);
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        auto* dm = reinterpret_cast<DEVMODEW*>(GetWindowLongPtrW(dialog, DWLP_USER));
        int id = LOWORD(wParam);
        if (id == IDOK) {
            dm->dmOrientation = IsDlgButtonChecked(dialog, kLandscape) == BST_CHECKED
                ? DMORIENT_LANDSCAPE
                : DMORIENT_PORTRAIT;
            BOOL ok = FALSE;
            UINT copies = GetDlgItemInt(dialog, kCopies, &ok, FALSE);
            // A count that is not a number or is out of range keeps the earlier dmCopies, and the
            // dialog still closes with IDOK.
            if (ok && copies >= 1 && copies <= static_cast<UINT>(vx::print::kMostCopies))
                dm->dmCopies = static_cast<short>(copies);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

// Works in two passes: the first adds up the bytes for records and strings, the second fills the
// buffer. *needed is set before the size check, so a caller can ask with a null buffer, allocate
// and call again; a null buffer fails even when there is nothing to list.
BOOL EnumPrintersW(DWORD flags, LPWSTR, DWORD level, BYTE* buffer, DWORD bufferSize, DWORD* needed,
    DWORD* returned)
{
    if (level != 4 && level != 5) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    if (!needed || !returned) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *returned = 0;
    std::vector<std::u16string> names;
    // The three flags all select the same full list; with none of them set the list is empty.
    if (flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_DEFAULT))
        names = vx::print::printerNames();
    std::vector<std::u16string> ports(names.size());  // only level 5 shows them
    if (level == 5) {
        for (size_t i = 0; i < names.size(); ++i) {
            WCHAR entry[300];
            GetProfileStringW(u"devices", names[i].c_str(), u"", entry, 300);
            std::u16string e(entry);
            // Everything after the first comma is the port text: "winspool,PDF:" gives "PDF:", and
            // further ports stay in it, commas included. An entry without a comma gives an empty
            // port.
            size_t comma = e.find(u',');
            ports[i] = comma == std::u16string::npos ? std::u16string() : e.substr(comma + 1);
        }
    }
    size_t record = level == 4 ? sizeof(PRINTER_INFO_4W) : sizeof(PRINTER_INFO_5W);
    // Each string counts its terminator: at level 4 the name "PDF Writer" adds 11 characters, 22
    // bytes, to its record. This sum must match what put writes below.
    size_t total = record * names.size();
    for (size_t i = 0; i < names.size(); ++i)
        total += (names[i].size() + 1 + (level == 5 ? ports[i].size() + 1 : 0)) * sizeof(WCHAR);
    *needed = static_cast<DWORD>(total);
    if (!buffer || bufferSize < total) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Records first, their strings after them.
    auto* text = reinterpret_cast<WCHAR*>(buffer + record * names.size());
    // Copies a string with its terminator to the next free place, moves that place on, and answers
    // where the copy starts, which is what the record points to. The pointers therefore live only
    // as long as the caller's buffer.
    auto put = [&](const std::u16string& s) {
        WCHAR* at = text;
        std::memcpy(at, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
        text += s.size() + 1;
        return at;
    };
    for (size_t i = 0; i < names.size(); ++i) {
        if (level == 4) {
            auto* info = reinterpret_cast<PRINTER_INFO_4W*>(buffer) + i;
            info->pPrinterName = put(names[i]);
            info->pServerName = nullptr;
            info->Attributes = PRINTER_ATTRIBUTE_LOCAL;
        } else {
            auto* info = reinterpret_cast<PRINTER_INFO_5W*>(buffer) + i;
            info->pPrinterName = put(names[i]);
            info->pPortName = put(ports[i]);
            info->Attributes = PRINTER_ATTRIBUTE_LOCAL;
            info->DeviceNotSelectedTimeout = 15000;
            info->TransmissionRetryTimeout = 45000;
        }
    }
    *returned = static_cast<DWORD>(names.size());
    return TRUE;
}

// On success the caller owns the handle and must give it to ClosePrinter. The name is kept in the
// caller's spelling, since the list check ignores case.
BOOL OpenPrinterW(LPWSTR name, HANDLE* printer, PRINTER_DEFAULTSW*)
{
    if (!printer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *printer = nullptr;
    if (!name || !vx::print::isListedPrinter(name)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    auto* p = new PrinterHandle;
    p->name = name;
    std::lock_guard<std::mutex> lock(g_lock);
    g_open.insert(p);
    *printer = p;
    return TRUE;
}

BOOL ClosePrinter(HANDLE printer)
{
    std::lock_guard<std::mutex> lock(g_lock);
    auto* p = static_cast<PrinterHandle*>(printer);
    // Checking and removing are one step under the lock, so of two calls closing the same handle
    // only one reaches the delete.
    if (!g_open.erase(p)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete p;
    return TRUE;
}

LONG DocumentPropertiesW(
    HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* output, DEVMODEW* input, DWORD mode)
{
    PrinterHandle* p = findPrinter(printer);
    // An open handle decides the name and deviceName is ignored; without one, deviceName must be a
    // listed printer.
    std::u16string name = p ? p->name : deviceName ? std::u16string(deviceName) : std::u16string();
    if (!p && !vx::print::isListedPrinter(name)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    if (mode == 0)
        return sizeof(DEVMODEW);
    DEVMODEW dm = vx::print::defaultDevMode(name);
    if ((mode & DM_IN_BUFFER) && input)
        vx::print::mergeDevMode(dm, *input);
    if (mode & DM_IN_PROMPT) {
        // The dialog works on a copy, and any answer but IDOK returns before the output is
        // touched.
        DEVMODEW edited = dm;
        INT_PTR answer = DialogBoxParamW(nullptr, u"PRINTERPROPERTIES", owner, propertiesProc,
            reinterpret_cast<LPARAM>(&edited));
        if (answer != IDOK)
            return answer == IDCANCEL ? IDCANCEL : -1;
        dm = edited;
    }
    if (mode & DM_OUT_BUFFER) {
        if (!output) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
        *output = dm;
    }
    return IDOK;
}

// Lists are written without a length check, so a caller asks with a null output first and then
// makes room for that many elements.
int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output, const DEVMODEW*)
{
    if (!device || !vx::print::isListedPrinter(device))
        return -1;
    std::span<const vx::print::Paper> papers = vx::print::papers();
    const int count = static_cast<int>(papers.size());
    switch (capability) {
    case DC_PAPERS:
        if (output)
            for (int i = 0; i < count; ++i)
                reinterpret_cast<WORD*>(output)[i] = static_cast<WORD>(papers[i].number);
        return count;
    case DC_PAPERSIZE:
        if (output)
            for (int i = 0; i < count; ++i)
                reinterpret_cast<POINT*>(output)[i] = POINT{papers[i].width, papers[i].length};
        return count;
    case DC_PAPERNAMES:
        if (output)
            for (int i = 0; i < count; ++i) {
                // Each name has a fixed slot of 64 characters, so the third starts at character
                // 128. Clearing the slot leaves no old text behind a short name; a long one is cut
                // to 63 and a terminator.
                std::memset(output + i * 64, 0, 64 * sizeof(WCHAR));
                lstrcpynW(output + i * 64, papers[i].name, 64);
            }
        return count;
    case DC_ORIENTATION:
        return 90;
    case DC_COPIES:
        return vx::print::kMostCopies;
    case DC_COLLATE:
    case DC_DUPLEX:
        return 1;
    case DC_SIZE:
        return sizeof(DEVMODEW);
    default:
        return -1;
    }
}
