// The report window's control object: made on WM_CREATE, linked with the
// record, the report object and its view service.

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/output_state.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/window_messages.h"
#include "engine/controls/dependencies.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "engine/layout/output_state_of.h"
#include "engine/layout/report_layout.h"
#include "engine/model/report_object.h"
#include "engine/window/default_formats.h"
#include "engine/window/report_window.h"
#include "engine/window/report_window_ctrl.h"
#include "engine/window/top_level_window.h"
#include "engine/window/view_service.h"
#include "engine/window/window_hooks.h"
#include "platform/base/wide_string.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/kernel/module.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/timer.h"

namespace {

// Serves both as the upper limit of the clock timer and as its interval when the record has none,
// in milliseconds.
constexpr UINT kLongestClockInterval = 60000;
constexpr WPARAM kRowFocusRectangle = 1;

// The report that a window text "library(object)" names: the text before
// "(" is the library ("rfo" and "typ" stand for the module's own), the text
// up to ")" the object (empty without "(").  Null when it cannot be loaded.
RFReportRecord* loadNamedReport(const WCHAR* name, bool trusted)
{
    // The loader is a hook; while it is not set, no report can be loaded by name and Create falls
    // back to a plain window.
    const RFWindowHooks& hooks = rfWindowHooks();
    if (!name || !hooks.loadLibrary)
        return nullptr;
    const std::u16string_view text(name);
    const size_t open = text.find(u'(');
    // "sales(orders)" gives library "sales" and object "orders". Without "(", open is npos and the
    // whole text becomes the library. A missing ")" is tolerated: the object then runs to the end
    // of the text.
    std::u16string library(text.substr(0, open));
    std::u16string object;
    if (open != std::u16string_view::npos) {
        const std::u16string_view rest = text.substr(open + 1);
        object = rest.substr(0, rest.find(u')'));
    }
    // The short names are matched exactly and with their case; any other text goes to the loader
    // as it stands.
    if (library == u"rfo")
        library = u"vxrfo110.dll";
    else if (library == u"typ")
        library = u"vxvm110.dll";
    return hooks.loadLibrary(library.c_str(), object.c_str(), trusted);
}

}  // namespace

bool RFReportflowCtrl::IsHostDialogEditor() const
{
    HWND top = rfTopLevelWindow(window_, false);
    // The window class's module tells which program registered it, whatever process code asks.
    auto module = top ? reinterpret_cast<HMODULE>(GetClassLongPtrW(top, GCLP_HMODULE)) : nullptr;
    WCHAR path[256] = {};
    if (!module || !GetModuleFileNameW(module, path, 256))
        return false;
    std::u16string_view file(path);
    // Directories are cut off, so "C:\tools\DLGEDIT.EXE" is compared as "DLGEDIT.EXE", and the
    // comparison ignores case.
    const size_t cut = file.find_last_of(u"\\:/");
    if (cut != std::u16string_view::npos)
        file.remove_prefix(cut + 1);
    return crt::_wcsicmp(std::u16string(file).c_str(), u"dlgedit.exe") == 0;
}

RFReportflowCtrl::~RFReportflowCtrl()
{
    // The sizing block is freed into the record's memory context, so the record must still be
    // alive when its control object goes.
    if (input_.sizing && record_)
        memFree(record_->context, input_.sizing);
}

void RFReportflowCtrl::Attach(HWND window, RFReportRecord* record)
{
    window_ = window;
    record_ = record;
    record->control = this;
    report_ = record->object;
    // The view service must exist by now: the pointer is read once here and not refreshed, which
    // is why Create calls CreateServices before Attach.
    viewService_ = report_ ? static_cast<RFReportView*>(report_->ViewService()) : nullptr;
    record->window = window;
    if (RFTableRecord* table = record->table) {
        // The table points back to its report before its buffers are made sure of; a report
        // without a table skips both.
        table->report = record;
        tblEnsureBuffers(table, record);
    }
}

// Finds the record, links it with this object, then sets up metrics, layout, timer and first
// current row in that order. Without a usable record the message goes to DefWindowProcW, and the
// window exists with no report attached.
LRESULT RFReportflowCtrl::Create(HWND window, const CREATESTRUCTW* create)
{
    auto* record = static_cast<RFReportRecord*>(create ? create->lpCreateParams : nullptr);
    const auto style = static_cast<uint32_t>(create ? create->style : 0);
    if (record && (style & RF_WS_INDIRECT)) {
        // With the indirect style the creation parameter is the address of a variable that holds
        // the record pointer, so it is followed once more.
        record = *reinterpret_cast<RFReportRecord**>(record);
        if (!record)
            return DefWindowProcW(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(create));
    }
    // Without a report record, or when asked, the window text names a report
    // in an object library.
    bool fromLibrary = false;
    // Four bytes are compared, so the zero that ends "vrf" must match too. The null test has to
    // come first, as the signature is read through the record.
    if (!record || (style & RF_WS_FROM_LIBRARY) || std::memcmp(record->signature, "vrf", 4) != 0) {
        // The trusted flag is taken over only from a record whose signature matches; otherwise the
        // report is loaded as untrusted.
        const bool trusted =
            record && std::memcmp(record->signature, "vrf", 4) == 0 && record->trusted;
        record = loadNamedReport(create ? create->lpszName : nullptr, trusted);
        fromLibrary = record != nullptr;
    }
    if (!record || !record->object)
        return DefWindowProcW(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(create));
    record->object->CreateServices();
    Attach(window, record);
    record->windowStyle = style;
    // A drop-down child picks its rows whole.  It, a window never activated
    // by a click and a report that picks rows whole start no cell selection
    // with a press.
    if (style & RF_WS_DROPCHILD)
        record->windowStyle |= RF_WS_HIGHLIGHT;
    // The caller's style is tested here, not the record's, which has just gained the highlight bit
    // for a drop-down child; hence all three bits are named.
    input_.selectionAllowed = !(style & (RF_WS_DROPCHILD | RF_WS_NOACTIVATE | RF_WS_HIGHLIGHT));
    if (style & RF_WS_DATA_ONLY)
        record->reportFlags |= RF_REPORT_WINDOWLESS;
    else
        record->reportFlags &= ~RF_REPORT_WINDOWLESS;
    // The screen's metrics.
    if (const vx::gdi::ScreenDc screen{GetDC(nullptr)}) {
        TEXTMETRICW tm{};
        GetTextMetricsW(screen, &tm);
        // The record keeps these metrics in 16 bits.
        record->charHeight = static_cast<int16_t>(tm.tmHeight);
        record->charWidth = static_cast<int16_t>(tm.tmAveCharWidth);
        record->logPixelsX = record->logPixelsX2 =
            static_cast<int16_t>(GetDeviceCaps(screen, LOGPIXELSX));
        record->logPixelsY = record->logPixelsY2 =
            static_cast<int16_t>(GetDeviceCaps(screen, LOGPIXELSY));
    } else {
        // Used when no screen DC can be had: 96 dots per inch both ways and a fixed character
        // cell, so later scaling has values other than zero.
        record->charHeight = 10;
        record->charWidth = 16;
        record->logPixelsX = record->logPixelsX2 = record->logPixelsY = record->logPixelsY2 = 96;
    }
    rfMakeScreenRenderer(record);
    if (rfWindowHooks().attach)
        rfWindowHooks().attach(record);
    rfReadLocaleState(record);
    if (record->processing == RF_PROCESSING_LABEL) {
        // Label copies already in the report are removed before new ones are made; otherwise they
        // would pile up.
        report_->RemoveLabelCopies();
        report_->SetUpLabels();
    }
    RFPrintService* print = report_->PrintService();
    if (print && (record->stateA & RF_A_PRINT_PREVIEW))
        print->MeasurePage();
    rfCompileDefaultFormats(record);
    rfOutputStateOf(record);
    // An empty range hides a standard scroll bar; LayoutScrollBars decides about the bars further
    // down.
    SetScrollRange(window, SB_HORZ, 0, 0, FALSE);
    SetScrollRange(window, SB_VERT, 0, 0, FALSE);
    // From here on the record can be found from the window handle, so this must precede the steps
    // that make the window handle messages.
    rfSetWindowReport(window, record);
    if ((style & (RF_WS_DROPCHILD | RF_WS_HIGHLIGHT)) && rfWindowHooks().message) {
        LRESULT ignored = 0;
        rfWindowHooks().message(record, RF_MSG_SET_ROW_INDICATOR, kRowFocusRectangle, 0, &ignored);
    }
    if (style & RF_WS_SPLIT)
        viewService_->MakeSplitScrollBars();
    report_->ResetRuntime();
    if (record->table)
        tblClearItemHook(record->table);
    report_->RestoreHeldRows();
    rfAggrRefreshAll(record);
    if (record->groups)
        rfGroupsRebuild(record);
    // A nested report is neither sized nor laid out here.
    const bool placeholder = (record->stateB & RF_B_NESTED) != 0;
    if (!placeholder) {
        RECT client{};
        GetClientRect(window, &client);
        // The size handler is called directly with the real client size, so the relayout and the
        // scroll bars below work from it.
        OnSize(SIZE_RESTORED, client.right, client.bottom);
        rfRelayoutReport(record);
        viewService_->LayoutScrollBars(0);
    }
    const RFDepLists* lists = record->table ? rfDepLists(record) : nullptr;
    if (lists && lists->clock) {
        // An interval of 0 becomes 60000 and is stored. One of 90000 stays in the record while the
        // timer runs at 60000; one of 250 is used as it is.
        if (record->timerInterval <= 0)
            record->timerInterval = static_cast<int32_t>(kLongestClockInterval);
        SetTimer(window, RF_TIMER_CLOCK,
            std::min<UINT>(static_cast<UINT>(record->timerInterval), kLongestClockInterval),
            nullptr);
    }
    // A report the dialog editor opens from a library starts with two rows
    // to show its layout; the aggregates of rows were computed above.
    const int32_t rows = rfRowCount(record);
    if (fromLibrary && rows == 0 && IsHostDialogEditor()) {
        // Posted rather than sent, so the rows are inserted after creation has finished.
        PostMessageW(window, RF_MSG_INSERT_ROW, 0, 0);
        PostMessageW(window, RF_MSG_INSERT_ROW, 0, 0);
    } else if (rows > 0 && !(style & RF_WS_DATA_ONLY)) {
        // The first row is current, on the first tab stop when there is one.
        rfPortOf(record).placeEdit(
            record, std::max(record->focus.row, 0), record->table->tabCount > 0 ? 0 : -1, -1);
    }
    // An answer of 0 lets window creation go on; -1 would destroy the window.
    return 0;
}
