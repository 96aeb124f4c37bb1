/*
 * Chooses the table of functions that serves a report and checks that such tables are filled.
 * Callers go through rfPortOf, which gives the report's own port or the constant detached one, so
 * they can call a slot without testing it. The engine's port is merely stored here: installing it
 * changes no report until rfSetReportPort puts it on one.
 */
#include "engine/base/report_port.h"

#include <array>
#include <cassert>
#include <cstring>
#include <type_traits>

#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "platform/window/paint.h"
#include "runtime/memory/mem_context.h"

namespace {

// Allocates a text of one terminator instead of returning a literal, because the caller frees the
// result. It is null when the allocation fails, and the report must not be null since its context
// is read.
WCHAR* emptyText(RFReportRecord* report)
{
    auto* text = static_cast<WCHAR*>(memAlloc(report->context, sizeof(WCHAR), nullptr));
    if (text)
        *text = 0;
    return text;
}

// A report nothing serves: every focus move and edit text is accepted,
// nothing is laid out or drawn but the window invalidated after a query
// switch, no event reaches a host, and the report object has no service.
const RFReportPort kDetached = {
    .focusChanging = [](RFReportRecord*, int32_t, int32_t) { return true; },
    .focusChanged = [](RFReportRecord*) {},
    .acceptText = [](RFReportRecord*) -> int32_t { return 1; },
    .placeEdit = [](RFReportRecord*, int32_t, int32_t, int32_t) {},
    .shareConnection = [](RFReportRecord*) {},
    .layout = [](RFReportRecord*) {},
    .visibleRows = [](RFReportRecord*) {},
    .scrollToTop = [](RFReportRecord*) {},
    .leaveQueryMode = [](RFReportRecord*) { return false; },
    .enterQueryMode = [](RFReportRecord*) {},
    .redraw = [](RFReportRecord*, int32_t) {},
    .redrawItem = [](RFReportRecord*, int32_t, int32_t) {},
    .eventOn = [](RFReportRecord*, int32_t) { return false; },
    .notify = [](RFReportRecord*, int32_t, const intptr_t*, int32_t) -> int32_t { return 0; },
    .moveTo = [](RFReportRecord*, int32_t, int32_t) { return false; },
    .selectionText = emptyText,
    .selectionData = emptyText,
    .setSelection = [](RFReportRecord*, const WCHAR*) { return false; },
    .clearSelection = [](RFReportRecord*) {},
    .makeQueryWindows = [](RFReportRecord*) { return false; },
    .queryRedisplay =
        [](RFReportRecord* report, bool) {
            // The whole window is marked for repainting with its background erased, but no update
            // is forced here.
            if (report->window)
                rfInvalidateReport(report, nullptr, TRUE);
        },
    .hostEvents = [](RFReportRecord*) -> RFHostEvents* { return nullptr; },
    .crosstabValueColumn = [](RFReportRecord*, int32_t, int16_t) { return false; },
    .crosstabHeaderMatches = [](RFReportRecord*, int32_t, int16_t, const WCHAR*) { return false; },
    .hasHostFunctions = [](RFReportRecord*) { return false; },
    .callHostFunction = [](RFReportRecord*, const WCHAR*, int16_t, const int16_t*, void* const*,
                            intptr_t, intptr_t) -> int32_t { return 0; },
    .groupsRebuilt = [](RFReportRecord*) {},
    .describe = [](RFReportRecord*, const WCHAR*) -> WCHAR* { return nullptr; },
    .treeExpanded = [](RFReportRecord*, int32_t, int32_t) { return false; },
    .resolveFileName = [](RFReportRecord*, const WCHAR*, WCHAR*, int32_t) { return false; },
};

const RFReportPort* g_enginePort = nullptr;

}  // namespace

// A null report is accepted and gets the detached port. The engine's port is not consulted, so a
// report without a port of its own is served by the detached one even after rfInstallEnginePort.
const RFReportPort& rfPortOf(const RFReportRecord* report)
{
    return report && report->port ? *report->port : kDetached;
}

const RFReportPort& rfDetachedPort() { return kDetached; }

bool rfPortComplete(const RFReportPort& port)
{
    using Slot = void (*)();
    // Copying the bytes of the port with memcpy is defined only for a trivially copyable type.
    static_assert(std::is_trivially_copyable_v<RFReportPort>);
    static_assert(sizeof(RFReportPort) % sizeof(Slot) == 0, "a port holds function pointers only");
    // The slot count comes from the size of the struct, so a newly added function pointer is
    // checked without a change here. With 8-byte pointers the 30 slots take 240 bytes, and 240 / 8
    // gives 30 entries.
    std::array<Slot, sizeof(RFReportPort) / sizeof(Slot)> slots{};
    std::memcpy(slots.data(), &port, sizeof port);
    // A slot left out of a designated initializer is null, and one such slot makes the port
    // incomplete.
    for (Slot slot : slots)
        if (!slot)
            return false;
    return true;
}

void rfSetReportPort(RFReportRecord* report, const RFReportPort* port)
{
    // The check disappears when NDEBUG is defined, so a release build stores the port unchecked.
    // Null is allowed and returns the report to the detached port.
    assert(!port || rfPortComplete(*port));
    report->port = port;
}

const RFReportPort* rfEnginePort() { return g_enginePort; }

void rfInstallEnginePort(const RFReportPort* port)
{
    assert(!port || rfPortComplete(*port));
    // Only the pointer is kept, so the port must stay alive while it is installed, and later
    // changes to its slots show through it.
    g_enginePort = port;
}
