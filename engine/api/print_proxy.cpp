/*
 * Prints a report through a temporary second record. The source is compiled anew and saved to a
 * memory image, and the two together yield the copy, whose rows are then read from the image's
 * storage. Before printing, the copy takes over the source's print event bits, preview state and
 * print flags, and a hidden window if the source has a callback. The window and the copy live only
 * for the one job and are torn down after it.
 */
#include "engine/api/print_proxy.h"

#include <cstring>

#include "engine/api/host_notify.h"
#include "engine/api/interface_state.h"
#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/files/report_file_loaders.h"
#include "engine/files/report_file_memory.h"
#include "engine/print/print_job.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr const WCHAR* kOwnerProperty = u"OwnerReportflowOfPrintProxy";
constexpr const WCHAR* kHolderClass = u"ReportflowPrintProxy";
// Event mask 1 bits of print start, page and end.
constexpr uint32_t kPrintEventBits = (1u << 8) | (1u << 9) | (1u << 11);

// The copy: the source compiled, then built again from the image of the
// report with its rows.  Null when either step fails.
RFReportRecord* makeCopy(RFReportRecord* source)
{
    WCHAR* syntax = Get_Describe(source, u"reportflow.syntax");
    WCHAR error[256] = {};
    RFReportRecord* compiled = syntax
        ? rfCompile(syntax, error, source->host, source->trusted ? RF_COMPILE_TRUSTED : 0)
        : nullptr;
    if (syntax)
        memFree(source->context, syntax);
    if (!compiled)
        return nullptr;
    uint8_t* bytes = nullptr;
    int32_t saved = 0;
    // A source without an object gives length -1, which skips the load and leaves the copy null,
    // so the cleanup below runs on one path for success and failure.
    const int32_t length = source->object ? source->object->SaveRfrToMemory(&bytes, &saved) : -1;
    IStorage* storage = nullptr;
    RFReportRecord* copy = nullptr;
    if (length > 0)
        rfLoadRfrFromMemory(
            compiled, bytes, length, source->host, source->trusted != 0, &storage, &copy);
    if (bytes)
        memFree(source->context, bytes);
    // The compiled record only serves the load; from here the copy stands alone.
    rfDestroyReport(compiled);
    if (!copy)
        return nullptr;
    RFWindowlessSetup setup{copy, nullptr};
    rfPrepareWindowless(&setup);
    if (rfLoadDataFromStorage(storage, copy, true) != RF_FILE_OK) {
        rfDestroyReport(copy);
        return nullptr;
    }
    return copy;
}

// The hidden window that holds the copy while its events go to the source
// report's host.
HWND makeHolder(RFReportRecord* copy, RFReportRecord* source)
{
    // Registration runs once, at the first call, and its outcome is kept: after a failure each
    // later call returns null too, and the job prints without a holder.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        // Makes room for the one pointer stored at offset 0 below.
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.lpszClassName = kHolderClass;
        return RegisterClassW(&wc) != 0;
    }();
    HWND holder = registered
        ? CreateWindowExW(0, kHolderClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr)
        : nullptr;
    if (!holder)
        return nullptr;
    SetWindowLongPtrW(holder, 0, reinterpret_cast<LONG_PTR>(copy));
    SetPropW(holder, kOwnerProperty, source);
    return holder;
}

}  // namespace

int32_t rfPrintThroughProxy(RFWindowlessSetup* setup, int32_t flags, HDC target)
{
    RFReportRecord* source = setup ? setup->record : nullptr;
    // Four bytes are compared, so the terminating zero after "vrf" must match too.
    if (!source || std::memcmp(source->signature, "vrf", 4) != 0)
        return 0;
    RFReportRecord* copy = makeCopy(source);
    if (!copy)
        return 0;
    RFInterfaceState* from = rfInterfaceState(source);
    RFInterfaceState* to = rfInterfaceState(copy);
    HWND holder = nullptr;
    if (from && to) {
        // Only bits 8, 9 and 11 (0xB00) come from the source. With 0x401 in the copy and 0x300 in
        // the source the result is 0x701.
        to->eventMask1 = (to->eventMask1 & ~kPrintEventBits) | (from->eventMask1 & kPrintEventBits);
        if (from->callback && (holder = makeHolder(copy, source))) {
            // A window-less report sends its events to its callback with its
            // window: the holder, which names the source report.
            copy->window = holder;
            to->callback = rfPrintProxyEventForward;
        }
    }
    copy->stateA = (copy->stateA & ~RF_A_PRINT_PREVIEW) | (source->stateA & RF_A_PRINT_PREVIEW);
    copy->printFlags = source->printFlags;
    const int32_t result =
        rfPrintReport(copy, flags & 1, target, (flags & RF_PROXY_PROMPT) ? 1 : 0);
    if (holder) {
        RemovePropW(holder, kOwnerProperty);
        // The copy must drop the handle before the window is destroyed, or rfDestroyReport would
        // meet a record naming a dead window.
        copy->window = nullptr;
        DestroyWindow(holder);
    }
    rfDestroyReport(copy);
    return result;
}
