#include "platform/print/printers.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/base/wide_string.h"
#include "platform/nls/case_fold.h"
#include "platform/settings/default_printers.h"
#include "platform/settings/profile.h"
#include "platform/ui/dialog.h"

namespace {

// The printers named in [devices], in the file's order.
std::vector<std::u16string> printerNames()
{
    std::vector<WCHAR> keys(4096);
    for (;;) {
        DWORD n = GetProfileStringW(
            u"devices", nullptr, u"", keys.data(), static_cast<DWORD>(keys.size()));
        if (n + 2 < keys.size())
            break;
        keys.resize(keys.size() * 2);
    }
    std::vector<std::u16string> names;
    for (const WCHAR* k = keys.data(); *k; k += std::char_traits<char16_t>::length(k) + 1)
        names.emplace_back(k);
    if (names.empty())
        names = vx::settings::defaultPrinterNames();
    return names;
}

bool isListed(const std::u16string& name)
{
    std::vector<std::u16string> names = printerNames();
    return std::any_of(names.begin(), names.end(),
        [&](const std::u16string& n) { return vx::nls::equalNoCase(n, name); });
}

constexpr uint32_t kPrinterMagic = 0x50524E54;  // "PRNT"

struct PrinterHandle {
    uint32_t magic = kPrinterMagic;
    std::u16string name;
};

std::mutex g_lock;
std::set<PrinterHandle*> g_open;

PrinterHandle* findPrinter(HANDLE h)
{
    std::lock_guard<std::mutex> lock(g_lock);
    auto* p = static_cast<PrinterHandle*>(h);
    return g_open.count(p) ? p : nullptr;
}

// The printer's own settings before anything is merged in.
DEVMODEW defaultDevMode(const std::u16string& name)
{
    DEVMODEW dm{};
    lstrcpynW(dm.dmDeviceName, name.c_str(), CCHDEVICENAME);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLOR;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = DMPAPER_LETTER;
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmPrintQuality = 600;
    dm.dmColor = DMCOLOR_COLOR;
    dm.dmYResolution = 600;
    lstrcpynW(dm.dmFormName, u"Letter", CCHFORMNAME);
    return dm;
}

struct Paper {
    short number;
    const char16_t* name;
    LONG width, length;  // tenths of a millimetre
};
constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, u"Letter", 2159, 2794},
    {DMPAPER_LEGAL, u"Legal", 2159, 3556},
    {DMPAPER_A4, u"A4", 2100, 2970},
};
constexpr int kMostCopies = 999;

void mergeDevMode(DEVMODEW& dm, const DEVMODEW& in)
{
    if (in.dmFields & DM_ORIENTATION &&
        (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE))
        dm.dmOrientation = in.dmOrientation;
    if (in.dmFields & DM_PAPERSIZE) {
        for (const Paper& p : kPapers)
            if (p.number == in.dmPaperSize) {
                dm.dmPaperSize = p.number;
                lstrcpynW(dm.dmFormName, p.name, CCHFORMNAME);
            }
    }
    if (in.dmFields & DM_COPIES && in.dmCopies >= 1 && in.dmCopies <= kMostCopies)
        dm.dmCopies = in.dmCopies;
    if (in.dmFields & DM_COLOR && (in.dmColor == DMCOLOR_MONOCHROME || in.dmColor == DMCOLOR_COLOR))
        dm.dmColor = in.dmColor;
}

constexpr int kPortrait = 1056;
constexpr int kLandscape = 1057;
constexpr int kCopies = 1058;

INT_PTR propertiesProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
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
            if (ok && copies >= 1 && copies <= static_cast<UINT>(kMostCopies))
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
    if (flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_DEFAULT))
        names = printerNames();
    std::vector<std::u16string> ports(names.size());  // only level 5 shows them
    if (level == 5) {
        for (size_t i = 0; i < names.size(); ++i) {
            WCHAR entry[300];
            GetProfileStringW(u"devices", names[i].c_str(), u"", entry, 300);
            std::u16string e(entry);
            size_t comma = e.find(u',');
            ports[i] = comma == std::u16string::npos ? std::u16string() : e.substr(comma + 1);
        }
    }
    size_t record = level == 4 ? sizeof(PRINTER_INFO_4W) : sizeof(PRINTER_INFO_5W);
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

BOOL OpenPrinterW(LPWSTR name, HANDLE* printer, PRINTER_DEFAULTSW*)
{
    if (!printer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *printer = nullptr;
    if (!name || !isListed(name)) {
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
    std::u16string name = p ? p->name : deviceName ? std::u16string(deviceName) : std::u16string();
    if (!p && !isListed(name)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    if (mode == 0)
        return sizeof(DEVMODEW);
    DEVMODEW dm = defaultDevMode(name);
    if ((mode & DM_IN_BUFFER) && input)
        mergeDevMode(dm, *input);
    if (mode & DM_IN_PROMPT) {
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

int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output, const DEVMODEW*)
{
    if (!device || !isListed(device))
        return -1;
    constexpr int count = static_cast<int>(std::size(kPapers));
    switch (capability) {
    case DC_PAPERS:
        if (output)
            for (int i = 0; i < count; ++i)
                reinterpret_cast<WORD*>(output)[i] = static_cast<WORD>(kPapers[i].number);
        return count;
    case DC_PAPERSIZE:
        if (output)
            for (int i = 0; i < count; ++i)
                reinterpret_cast<POINT*>(output)[i] = POINT{kPapers[i].width, kPapers[i].length};
        return count;
    case DC_PAPERNAMES:
        if (output)
            for (int i = 0; i < count; ++i) {
                std::memset(output + i * 64, 0, 64 * sizeof(WCHAR));
                lstrcpynW(output + i * 64, kPapers[i].name, 64);
            }
        return count;
    case DC_ORIENTATION:
        return 90;
    case DC_COPIES:
        return kMostCopies;
    case DC_SIZE:
        return sizeof(DEVMODEW);
    default:
        return -1;
    }
}
