// Printer DCs: made for a listed printer with its settings, given new
// settings between pages, and the document loop over PrintDocument.

#include "platform/print/printer_dc.h"

#include <atomic>
#include <cstring>
#include <memory>

#include "platform/base/error_codes.h"
#include "platform/gdi/device_context.h"
#include "platform/kernel/native_path.h"
#include "platform/print/device_settings.h"
#include "platform/print/output_folder.h"
#include "platform/print/print_document.h"
#include "platform/print/printer_list.h"
#include "platform/settings/config_directory.h"
#include "platform/settings/profile.h"

namespace {

using vx::gdi::DeviceContext;
using vx::print::DocumentKind;
using vx::print::PrintDocument;

// The printer's side of a DC. The document exists from StartDocW until EndDoc or an abort, and
// inPage tells whether the DC currently draws on one of its pages. The inherited page geometry is
// derived from settings and kind, so it has to be recomputed when either changes.
struct PrinterDc : vx::gdi::PrinterState {
    std::u16string driver, device, port;
    DEVMODEW settings{};
    DocumentKind kind = DocumentKind::Pdf;
    ABORTPROC abortProc = nullptr;
    std::unique_ptr<PrintDocument> document;
    bool inPage = false;
};

// Shared by all printer DCs and raised only once a document has opened, so the first job is 1 and
// a job number differs from SP_ERROR.
std::atomic<int> g_jobs{0};

// The printer DC behind a handle, with its device context; null (and
// ERROR_INVALID_HANDLE) for any other handle.
PrinterDc* printerOf(HDC dc, DeviceContext** context = nullptr)
{
    DeviceContext* d = vx::gdi::findDc(dc);
    // The kind is checked before the downcast below, which relies on printer DCs holding the
    // PrinterDc that CreateDCW gives them.
    if (!d || d->kind != vx::gdi::DcKind::Printer || !d->printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (context)
        *context = d;
    return static_cast<PrinterDc*>(d->printer.get());
}

// Starts again from the printer's defaults and not from the current settings, so a field that
// devMode leaves unmarked loses its earlier value, and a null devMode restores the defaults.
void applySettings(PrinterDc& p, const DEVMODEW* devMode)
{
    p.settings = vx::print::defaultDevMode(p.device);
    if (devMode)
        vx::print::mergeDevMode(p.settings, *devMode);
    p.page = vx::print::pageGeometry(p.settings, p.kind);
}

// The first port the printer is listed with in [devices].
std::u16string listedPort(const std::u16string& device)
{
    WCHAR entry[300];
    GetProfileStringW(u"devices", device.c_str(), u"", entry, 300);
    std::u16string e(entry);
    size_t comma = e.find(u',');
    if (comma == std::u16string::npos)
        return {};
    size_t next = e.find(u',', comma + 1);
    // For "winspool,PDF:,PS:" the commas are at 8 and 13, so 4 characters from 9 give "PDF:". With
    // one port the count is npos and the rest is taken.
    return e.substr(comma + 1, next == std::u16string::npos ? next : next - comma - 1);
}

// A port such as "LPT1:" or "PDF:" names a device, not a file.
bool isDevicePort(const std::u16string& port)
{
    // "LPT1:" is a device, while "/tmp/a:" and "out.ps" are files. An empty port counts as a
    // device, so it never becomes a path.
    return port.empty() ||
        (port.back() == u':' && port.find_first_of(u"/\\") == std::u16string::npos);
}

// Where the document goes: the output asked for, the port when it names a
// file, else the output folder under the document's name.
bool placeOf(const PrinterDc& p, const DOCINFOW& info, PrintDocument::Place& place)
{
    std::u16string output = info.lpszOutput ? info.lpszOutput : u"";
    // An output such as "LPT1:" does not name a file, so the DC's own port gets its turn; when
    // that is a device too, the empty output leads to the folder.
    if (isDevicePort(output))
        output = isDevicePort(p.port) ? std::u16string() : p.port;
    if (!output.empty()) {
        std::optional<std::string> path = nativePath(output.c_str());
        if (!path)
            return false;
        // A named place is used exactly as given: no extension is added and an existing file is
        // replaced.
        place = {*path, true};
        return true;
    }
    const std::string folder = vx::print::outputFolder();
    if (DWORD code = vx::settings::makeDirectories(folder)) {
        SetLastError(code);
        return false;
    }
    std::u16string name = vx::print::documentFileName(info.lpszDocName ? info.lpszDocName : u"");
    std::optional<std::string> base = nativePath(name.c_str());
    if (!base)
        return false;
    // The path has no extension yet; PrintDocument adds it, with a number if needed, when it
    // finishes.
    place = {folder + "/" + *base, false};
    return true;
}

// Detaches the DC from the page's surface. It has to run before the document ends or drops the
// page, or the DC would keep drawing on a surface it no longer has.
void endTarget(DeviceContext& d) { d.setTarget(nullptr, {0, 0}, {0, 0, 0, 0}); }

}  // namespace

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DEVMODEW* devMode)
{
    if (!device || !vx::print::isListedPrinter(device)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    auto p = std::make_unique<PrinterDc>();
    p->driver = driver ? driver : u"winspool";
    p->device = device;
    // An empty port is treated like a null one and looked up in [devices].
    p->port = port && *port ? std::u16string(port) : listedPort(p->device);
    // The kind is settled before the settings are applied, because the page's unprintable border
    // depends on it.
    p->kind = vx::print::documentKind(p->device, p->port);
    applySettings(*p, devMode);
    auto dc = vx::gdi::newDc(vx::gdi::DcKind::Printer);
    dc->printer = std::move(p);
    return vx::gdi::dcHandle(vx::gdi::addObject(std::move(dc)));
}

HDC ResetDCW(HDC dc, const DEVMODEW* devMode)
{
    PrinterDc* p = printerOf(dc);
    // Refused within a page, whose surface was made for the old geometry. Between pages it is
    // allowed, so one document can mix paper sizes and orientations.
    if (!p || p->inPage) {
        if (p)
            SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    applySettings(*p, devMode);
    return dc;
}

int StartDocW(HDC dc, const DOCINFOW* info)
{
    PrinterDc* p = printerOf(dc);
    if (!p)
        return SP_ERROR;
    // One document at a time: a second StartDocW fails until the first is ended or aborted.
    if (!info || p->document) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    PrintDocument::Place place;
    if (!placeOf(*p, *info, place))
        return SP_ERROR;
    const std::u16string title = info->lpszDocName ? info->lpszDocName : u"";
    p->document = PrintDocument::open(p->kind, place, title, p->settings);
    if (!p->document)
        return SP_ERROR;
    return ++g_jobs;
}

int StartPage(HDC dc)
{
    DeviceContext* d = nullptr;
    PrinterDc* p = printerOf(dc, &d);
    if (!p)
        return SP_ERROR;
    if (!p->document || p->inPage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    cairo_surface_t* surface = p->document->beginPage(p->settings, p->page);
    if (!surface) {
        SetLastError(ERROR_WRITE_FAULT);
        return SP_ERROR;
    }
    p->inPage = true;
    const POINT at = p->page.offset;
    // The rectangle is the printable area in device pixels: an offset of 150 and a printable width
    // of 4800 give 150 to 4950.
    d->setTarget(
        surface, at, {at.x, at.y, at.x + p->page.printable.cx, at.y + p->page.printable.cy});
    return 1;
}

int EndPage(HDC dc)
{
    DeviceContext* d = nullptr;
    PrinterDc* p = printerOf(dc, &d);
    if (!p)
        return SP_ERROR;
    if (!p->inPage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    endTarget(*d);
    p->inPage = false;
    // The abort procedure is asked once per page, after drawing has ended and before the page is
    // written. A zero answer destroys the document, which removes its temporary file, and a later
    // EndDoc then fails for want of a document.
    if (p->abortProc && !p->abortProc(dc, 0)) {
        p->document.reset();
        return SP_APPABORT;
    }
    if (!p->document->endPage()) {
        SetLastError(ERROR_WRITE_FAULT);
        return SP_ERROR;
    }
    return 1;
}

int EndDoc(HDC dc)
{
    DeviceContext* d = nullptr;
    PrinterDc* p = printerOf(dc, &d);
    if (!p)
        return SP_ERROR;
    if (!p->document) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    endTarget(*d);
    p->inPage = false;
    // Taken out of the DC before finishing, so the DC is free for a new StartDocW even when finish
    // fails. A page left open is written by finish.
    std::unique_ptr<PrintDocument> document = std::move(p->document);
    return document->finish() ? 1 : SP_ERROR;
}

// Dropping the document without finish removes its temporary file. Without a document this still
// succeeds.
int AbortDoc(HDC dc)
{
    DeviceContext* d = nullptr;
    PrinterDc* p = printerOf(dc, &d);
    if (!p)
        return SP_ERROR;
    endTarget(*d);
    p->inPage = false;
    p->document.reset();
    return 1;
}

int SetAbortProc(HDC dc, ABORTPROC proc)
{
    PrinterDc* p = printerOf(dc);
    if (!p)
        return SP_ERROR;
    // Replaces any earlier procedure; null turns the question in EndPage off.
    p->abortProc = proc;
    return 1;
}

int Escape(HDC dc, int escape, int inputSize, LPCSTR input, LPVOID)
{
    if (!printerOf(dc))
        return 0;
    // The one escape handled is the query for supported escapes, and it answers 1 only when asked
    // about itself.
    if (escape != QUERYESCSUPPORT || !input || inputSize < static_cast<int>(sizeof(int)))
        return 0;
    int asked = 0;
    // Copied bytewise because the input is a char pointer that need not be aligned for an int.
    std::memcpy(&asked, input, sizeof asked);
    return asked == QUERYESCSUPPORT ? 1 : 0;
}
