#include "engine/api/report_requests.h"

#include <cstring>
#include <new>

#include "engine/api/interface_state.h"
#include "engine/base/messages.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/report_window_link.h"
#include "engine/base/table_record.h"
#include "engine/base/token_readers.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_filter.h"
#include "engine/data/row_sort.h"
#include "engine/data/table_rows.h"
#include "engine/expr/report_expressions.h"
#include "engine/grid/grid_columns.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "engine/layout/nested_link.h"
#include "engine/layout/report_layout.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"
#include "engine/model/request_dispatch.h"
#include "engine/model/source_parser.h"
#include "engine/model/value_cells.h"
#include "engine/window/default_formats.h"
#include "engine/window/report_window.h"
#include "platform/base/wide_string.h"
#include "platform/ui/message_box.h"
#include "platform/window/window.h"

namespace {

RFReportRecord* newRecord(MemContext* context, void* host, uint32_t flags)
{
    auto* r = static_cast<RFReportRecord*>(memAlloc(context, sizeof(RFReportRecord), nullptr));
    if (!r)
        return nullptr;
    std::memset(r, 0, sizeof(*r));
    std::memcpy(r->signature, "vrf", 4);
    r->context = context;
    r->color = RF_COLOR_UNSET;
    r->focus = {RF_NO_ROW, 0, 0, -1, false};
    rfSetReportPort(r, rfEnginePort());
    r->runtimeRow = -1;
    r->host = host;
    r->rowsPerDetail = 1;
    r->printColumns = 1;
    r->printCopies = 1;
    r->gridColor = -1;
    r->labelShape = 6;
    r->nextObjectId = 1000;
    r->stateB = RF_B_PRINT_COLLATE | RF_B_GRID_COLUMNMOVE;
    r->stateC = RF_C_PREVIEW_OUTLINE;
    // No display is attached: the fixed metrics of a report without one.
    r->charWidth = 16;
    r->charHeight = 10;
    r->logPixelsX = r->logPixelsX2 = 96;
    r->logPixelsY = r->logPixelsY2 = 96;
    r->trusted = (flags & RF_COMPILE_TRUSTED) ? 1 : 0;
    return r;
}

void reportFailure(const WCHAR* text, WCHAR* errorBuffer, bool quiet)
{
    if (errorBuffer) {
        size_t n = crt::wcslen(text);
        if (n > 255)
            n = 255;
        std::memcpy(errorBuffer, text, n * sizeof(WCHAR));
        errorBuffer[n] = 0;
        return;
    }
    if (!quiet) {
        std::u16string title = rfMessage(kRFMsgErrorTitle);
        MessageBoxW(nullptr, text, title.c_str(), MB_TASKMODAL | MB_ICONWARNING);
    }
}

WCHAR* emptyText(RFReportRecord* record)
{
    auto* text = static_cast<WCHAR*>(memAlloc(record->context, sizeof(WCHAR), nullptr));
    if (text)
        text[0] = 0;
    return text;
}

}  // namespace

RFReportRecord* rfCompile(const WCHAR* source, WCHAR* errorBuffer, void* host, uint32_t flags)
{
    if (!source || !*source)
        return nullptr;
    rfRequireRegistration();
    MemContext* context = memContextCreate(0);
    if (!context)
        return nullptr;
    MemSubPool* subPool = memSubPoolCreate(context);
    if (subPool)
        memSubPoolSetName(context, subPool, u"rfCompile");
    RFReportRecord* record = newRecord(context, host, flags);
    if (!record || !subPool) {
        memContextDestroy(context);
        return nullptr;
    }
    record->subPool = subPool;
    RFParseContext ctx;
    rfContextInit(&ctx, RFContextKind::Compile, context, subPool, nullptr, record);
    ctx.deferredPending = 1;
    bool ok = false;
    try {
        if (rfRunCompileStep(RF_STEP_DEFAULTS, &ctx) != 0)
            rfSyntaxError(&ctx);
        const WCHAR* text = rfHasError(&ctx) ? nullptr : rfSkipExportHeaders(source);
        if (!text) {
            rfContextErrorMessage(&ctx, kRFMsgRelease);
        } else {
            ctx.lexer = rfLexCreate(context, subPool, text);
            if (!ctx.lexer) {
                rfContextErrorMessage(&ctx, kRFMsgSyntax);
            } else {
                ctx.release = rfParseRelease(&ctx);
                if (!rfReleaseAccepted(ctx.release))
                    rfContextErrorMessage(&ctx, kRFMsgRelease);
                else
                    rfParseSyntax(&ctx);
            }
        }
        if (!rfHasError(&ctx)) {
            RFReportflow* report = nullptr;
            rfCreateReportObject(record, &report);
            record->object = report;
            if (!report)
                rfContextErrorMessage(&ctx, kRFMsgSyntax);
            else
                report->ResetRuntime();
        }
        ok = !rfHasError(&ctx);
    } catch (const std::bad_alloc&) {
        rfContextErrorMessage(&ctx, kRFMsgSyntax);
    }
    rfLexFree(ctx.lexer);
    if (ok) {
        memSubPoolDestroy(context, subPool);
        record->subPool = nullptr;
        return record;
    }
    reportFailure(ctx.errorText, errorBuffer, (record->stateB & RF_B_NO_MESSAGE_BOXES) != 0);
    rfDestroyReport(record);
    return nullptr;
}

namespace {

struct DescribeResult {
    WCHAR* text;
    int16_t failed;
    int16_t value1;
    int16_t value2;
};

DescribeResult describe(
    RFReportRecord* record, const WCHAR* request, bool ownSubPool, bool redirect)
{
    DescribeResult result{nullptr, 0, 0, 0};
    MemContext* context = record->context;
    MemSubPool* subPool = nullptr;
    if (ownSubPool) {
        subPool = memSubPoolCreate(context);
        if (subPool)
            memSubPoolSetName(context, subPool, u"Get_Describe");
    }
    RFReportRecord* target = record;
    RFReportRecord* crosstab = nullptr;
    if (redirect && record->processing == RF_PROCESSING_CROSSTAB && record->crosstabSource) {
        target = record->crosstabSource;
        crosstab = record;
    }
    RFParseContext ctx;
    rfContextInit(&ctx, RFContextKind::Describe, context, subPool, nullptr, target);
    ctx.textRecord = record;
    ctx.crosstabRecord = crosstab;
    ctx.lexer = rfLexCreate(context, subPool, request ? request : u"");
    if (ctx.lexer && target->object) {
        try {
            result.failed = rfDescribeDispatch(target->object, &ctx);
        } catch (const std::bad_alloc&) {
            result.failed = 1;
        }
    } else {
        result.failed = 1;
    }
    rfLexFree(ctx.lexer);
    if (subPool)
        memSubPoolDestroy(context, subPool);
    result.text = ctx.text ? ctx.text : emptyText(record);
    result.value1 = ctx.describeValue1;
    result.value2 = ctx.describeValue2;
    return result;
}

// A request on a crosstab report goes to its source report; when that fails
// the crosstab report answers it itself.
DescribeResult describeWithRetry(RFReportRecord* record, const WCHAR* request, bool ownSubPool)
{
    DescribeResult result = describe(record, request, ownSubPool, true);
    if (result.failed && record->processing == RF_PROCESSING_CROSSTAB && record->crosstabSource) {
        memFree(record->context, result.text);
        result = describe(record, request, ownSubPool, false);
    }
    return result;
}

}  // namespace

WCHAR* Get_Describe(RFReportRecord* record, const WCHAR* request)
{
    if (!record)
        return nullptr;
    return describeWithRetry(record, request, true).text;
}

WCHAR* rfDescribeEx(
    RFReportRecord* record, const WCHAR* request, int32_t* failed, int16_t* value1, int16_t* value2)
{
    if (!record)
        return nullptr;
    DescribeResult result = describeWithRetry(record, request, false);
    if (failed)
        *failed = result.failed;
    if (value1)
        *value1 = result.value1;
    if (value2)
        *value2 = result.value2;
    return result.text;
}

WCHAR* RFReportflow::DescribeText(const WCHAR* request) { return Get_Describe(Record(), request); }

WCHAR* rfModify(RFReportflow* report, const WCHAR* request)
{
    if (!report)
        return nullptr;
    RFReportRecord* record = report->Record();
    MemContext* context = record->context;
    record->stateA |= RF_A_SYNTAX_MODIFIED;
    MemSubPool* subPool = memSubPoolCreate(context);
    if (subPool)
        memSubPoolSetName(context, subPool, u"rfModify");
    RFReportRecord* target = record;
    if (record->processing == RF_PROCESSING_CROSSTAB && record->crosstabSource) {
        target = record->crosstabSource;
        target->stateA |= RF_A_SYNTAX_MODIFIED;
    }
    RFParseContext ctx;
    rfContextInit(&ctx, RFContextKind::Modify, context, subPool, nullptr, target);
    ctx.requestRecord = record;
    if (target != record)
        ctx.crosstabRecord = record;
    rfReportSymbols(target);
    ctx.lexer = rfLexCreate(context, subPool, request ? request : u"");
    if (!ctx.lexer || !target->object) {
        rfModifyError(report, &ctx);
    } else {
        try {
            // Label copies share their originals' cells: they go before the
            // statements change the originals and are made again after.
            const bool labels = target->object->RemoveLabelCopies() > 0;
            rfModifyDispatch(target->object, &ctx);
            if (labels || ctx.labelStyle)
                target->object->SetUpLabels();
        } catch (const std::bad_alloc&) {
            rfModifyError(report, &ctx);
        }
    }
    rfLexFree(ctx.lexer);
    // A grid's column list follows the controls after every request: the
    // columns sorted by their x again, each keeping the controls placed in
    // it (controls that went are dropped, new ones placed by their
    // geometry), and laid side by side.
    if (rfGridColumnsOf(record))
        rfGridRebuildColumns(record);
    // Follow-up work the statements asked for, on the record the request
    // was made on: aggregates changed or groups changed bring the all-rows
    // and page aggregates and the group breaks up to date (only marked
    // pending while the report does not redraw) and lay the report out
    // again; other statements that change heights, bands or the style only
    // lay it out again.
    if (ctx.dataReload && target->object && target->table) {
        // A new table section: the rows its data clause holds, sorted and
        // filtered, then the aggregates and groups over them.
        target->object->RestoreHeldRows();
        tblResort(target, false);
        if (tblHasFilter(target->table))
            tblFilter(target, false, false);
        rfAggrRefreshAndRelayout(record);
    } else if (target != record && !ctx.errorResult && record->object) {
        // A change of a crosstab's source definition: the crosstab is built
        // again from it.
        record->object->CrosstabDefinitionChanged();
        record->object->CrosstabCalcData(record->table);
    } else if (ctx.aggregates || ctx.groups)
        rfAggrRefreshAndRelayout(record);
    else if (ctx.relayout || ctx.labelStyle)
        rfRelayoutReport(record);
    // Columns whose edit style or field settings changed get their fields
    // made again.
    if (RFEditService* edit = target->object ? target->object->EditService() : nullptr) {
        for (ShList* list : {ctx.changedObjects, ctx.editRebuild})
            for (void* o = list ? shListFirst(list) : nullptr; o; o = shListNext(list))
                edit->ColumnChanged(static_cast<RFObjectRecord*>(o));
    }
    shListFree(ctx.changedObjects);
    shListFree(ctx.editRebuild);
    if (subPool)
        memSubPoolDestroy(context, subPool);
    // What the statements invalidated is painted now, unless the window is
    // hidden or the report stands in a parent for a nested report.
    if (!(record->stateB & RF_B_NESTED) && record->window && IsWindowVisible(record->window))
        rfUpdateReport(record);
    return ctx.errorResult;
}

namespace {

// A report that holds report controls is shown in print preview and gets
// the link through which its children are laid out; in print preview the
// page is measured.
void prepareStyle(RFReportflow* report)
{
    RFReportRecord* record = report->Record();
    if ((record->stateB & RF_B_HAS_NESTED) && !record->nestedLink) {
        record->stateA |= RF_A_PRINT_PREVIEW;
        if (void* link = memAlloc(record->context, sizeof(RFNestedLink), nullptr)) {
            std::memset(link, 0, sizeof(RFNestedLink));
            record->nestedLink = link;
        }
    }
    RFPrintService* print = report->PrintService();
    if (print && (record->stateA & RF_A_PRINT_PREVIEW))
        print->MeasurePage();
}

RFReportRecord* recordOfWindow(HWND window)
{
    RFReportRecord* record = rfFromWindow(window);
    if (!record || std::memcmp(record->signature, "vrf", 4) != 0)
        return nullptr;
    return record;
}

}  // namespace

WCHAR* rfDescribeWindow(HWND window, const WCHAR* request)
{
    RFReportRecord* record = recordOfWindow(window);
    return record && record->object ? record->object->DescribeText(request) : nullptr;
}

WCHAR* rfModifyWindow(HWND window, const WCHAR* request)
{
    RFReportRecord* record = recordOfWindow(window);
    return record ? rfModify(record->object, request) : nullptr;
}

void rfFreeReportText(HWND window, WCHAR* text)
{
    RFReportRecord* record = recordOfWindow(window);
    if (record && text)
        memFree(record->context, text);
}

void rfSortAndFilterRows(RFReportRecord* record)
{
    tblResort(record, false);
    if (tblHasFilter(record->table))
        tblFilter(record, false, false);
}

void rfSetUpRows(RFReportRecord* record)
{
    rfSortAndFilterRows(record);
    rfAggrRefreshAll(record);
    if (record->groups)
        rfGroupsRebuild(record);
    rfRelayoutReport(record);
}

bool rfPrepareWindowless(RFWindowlessSetup* setup)
{
    RFReportRecord* record = setup ? setup->record : nullptr;
    if (!record || std::memcmp(record->signature, "vrf", 4) != 0)
        return false;
    setup->report = record->object;
    // The services whose subsystems registered one (editing, grid, print,
    // view, drop-down children).
    if (setup->report)
        setup->report->CreateServices();
    record->reportFlags |= RF_REPORT_WINDOWLESS;
    if (RFTableRecord* table = record->table) {
        table->report = record;
        tblEnsureBuffers(table, record);
    }
    record->stateB |= RF_B_NO_MESSAGE_BOXES;
    rfMakeScreenRenderer(record);
    rfReadLocaleState(record);
    record->charWidth = 16;
    record->charHeight = 10;
    record->logPixelsX = record->logPixelsX2 = 96;
    record->logPixelsY = record->logPixelsY2 = 96;
    // A drop-down child report picks its rows whole.
    if (record->windowStyle & RF_WS_DROPCHILD)
        record->windowStyle |= RF_WS_HIGHLIGHT;
    // The label style lays its detail out as labels before the reset; a
    // report whose labels cannot be made is not made ready.
    if (setup->report && record->processing == RF_PROCESSING_LABEL) {
        try {
            setup->report->SetUpLabels();
        } catch (const std::bad_alloc&) {
            setup->report->RemoveLabelCopies();
            return false;
        }
    }
    if (setup->report)
        prepareStyle(setup->report);
    rfCompileDefaultFormats(record);
    if (setup->report) {
        setup->report->ResetRuntime();
        if (record->table)
            tblClearItemHook(record->table);
        setup->report->RestoreHeldRows();
        // The rows are in: sorted and filtered, then the "for all"
        // aggregates and the group breaks (with their aggregates and the
        // group sort) follow them, unless the window the report goes into
        // makes them.
        if (setup->windowNext)
            rfSortAndFilterRows(record);
        else
            rfSetUpRows(record);
    }
    record->stateA &= ~RF_A_SYNTAX_MODIFIED;
    // The control interface serves the report from now on.
    rfControlAttach(record);
    return true;
}
