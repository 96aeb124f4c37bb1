// Describe and Modify of paths that begin with "reportflow.": routing to the
// bands, groups, table section, tree and property blocks, and the report
// attributes themselves.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/crosstab_record.h"
#include "engine/base/keyword_table.h"
#include "engine/base/lexer.h"
#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/base/report_port.h"
#include "engine/base/table_record.h"
#include "engine/base/token_readers.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/model/attribute_rows.h"
#include "engine/model/blocks/web_blocks.h"
#include "engine/model/data_clause.h"
#include "engine/model/report_attribute_table.h"
#include "engine/model/report_object.h"
#include "engine/model/request_dispatch.h"
#include "engine/model/select_services.h"
#include "engine/model/sparse_list.h"
#include "engine/model/value_cells.h"
#include "platform/base/wide_string.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "runtime/strings/context_strings.h"

namespace {

// Value kind of the crosstab definition's expression lists.
constexpr int16_t kRFCrosstabListKind = 182;

enum class Op { Describe, Modify };

bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// Calls a part and turns its 1/0/-1 result into the report's 0/1, or -1 to
// go on with the attribute table.
int16_t callPart(RFObject* part, RFParseContext* ctx, const WCHAR* rest, Op op)
{
    int16_t r = op == Op::Describe ? part->Describe(ctx, rest) : part->Modify(ctx, rest);
    if (r == 1)
        return 0;
    return r == 0 ? 1 : -1;
}

// "header" "[" n "]" "." name: the n-th header band gets the name.
int16_t indexedHeader(RFReportflow* report, RFParseContext* ctx, Op op)
{
    RFLexer* lx = ctx->lexer;
    int32_t n = 0;
    if (!rfReadOperator(ctx, u"[") || rfReadUnsigned(ctx, &n) != 0 || !rfReadOperator(ctx, u"]") ||
        !rfLexSkipToken(lx, TK_DOT))
        return 1;
    RFToken* name = rfLexGetToken(lx, TK_NAME);
    if (!name)
        return 1;
    WCHAR attribute[kRFPathChars + 1];
    rfPathOfToken(name, attribute);
    rfTokenRelease(lx->context, name);
    RFObject* band = report->HeaderBandByNumber(n);
    if (!band)
        return 1;
    int16_t r = op == Op::Describe ? band->Describe(ctx, attribute) : band->Modify(ctx, attribute);
    return r == 1 ? 0 : 1;
}

// "header.n.rest" and "trailer.n.rest": the n-th group.
int16_t groupPath(RFReportflow* report, RFParseContext* ctx, const WCHAR* path, Op op)
{
    bool header = crt::_wcsnicmp(path, u"header.", 7) == 0;
    const WCHAR* p = path + (header ? 7 : 8);
    int32_t n = 0;
    while (isDigit(*p) && n < 100000)
        n = n * 10 + (*p++ - u'0');
    if (*p != u'.' || !p[1])
        return 1;
    RFObject* group = report->GroupByNumber(n);
    if (!group)
        return 1;
    std::u16string rest = std::u16string(header ? u"header." : u"trailer.") + (p + 1);
    int16_t r =
        op == Op::Describe ? group->Describe(ctx, rest.c_str()) : group->Modify(ctx, rest.c_str());
    return r == 1 ? 0 : 1;
}

// The report's crosstab definition, as the crosstab finds it; null for a
// report that is no crosstab.
RFCrosstabRecord* crosstabOf(const RFReportflow* report)
{
    return reinterpret_cast<RFCrosstabRecord*>(report->FindCrosstabObject());
}

// The definition's cell that a crosstab attribute names.
RFValueCell*& crosstabCell(RFCrosstabRecord* definition, int16_t id)
{
    return id == RF_ATTR_CROSSTAB_COLUMNS ? definition->columns
        : id == RF_ATTR_CROSSTAB_ROWS     ? definition->rows
                                          : definition->values;
}

// The record whose state word B keeps the crosstab's static mode: the
// crosstab report answered by this one, or this one when it is a crosstab
// report with a source; null otherwise.
RFReportRecord* staticModeOwner(RFParseContext* ctx, RFReportRecord* r)
{
    return ctx->crosstabRecord ? ctx->crosstabRecord : r->crosstabSource ? r : nullptr;
}

int16_t describeAttributeNames(RFParseContext* ctx)
{
    RFVisualObject::DescribeAttributeNames(
        ctx, kRFReportAttributes, kRFReportAttributeCount, true, nullptr);
    for (int slot = 0; slot < RF_NAMES_COUNT; ++slot) {
        auto s = static_cast<RFAttributeNames>(slot);
        int32_t count = 0;
        if (const RFKeywordEntry* table = rfAttributeNamesTable(s, &count))
            RFVisualObject::DescribeAttributeNames(
                ctx, table, count, false, rfAttributeNamesPrefix(s));
    }
    return 0;
}

// Plain text as stored, "" for none.
void describePlain(RFParseContext* ctx, const WCHAR* text)
{
    RFObject::DescribeText(ctx, text ? text : u"");
}

// Escaped text, or `none` when there is no text.
void describeEscaped(RFParseContext* ctx, const WCHAR* text, const WCHAR* none)
{
    if (!text) {
        RFObject::DescribeText(ctx, none);
        return;
    }
    WCHAR* escaped = RFObject::EscapeText(ctx, text);
    RFObject::DescribeText(ctx, escaped);
    memFree(ctx->context, escaped);
}

int16_t describeStorage(RFParseContext* ctx, int16_t id)
{
    MemStats stats{};
    memContextStats(ctx->record->context, &stats);
    if (id == RF_ATTR_STORAGE) {
        RFObject::DescribeLong(ctx, static_cast<int32_t>(stats.total));
        return 0;
    }
    char text[160];
    std::snprintf(text, sizeof text, "Total:%d,Count:%d,Alloc:%d,Free:%d",
        static_cast<int32_t>(stats.total), static_cast<int32_t>(stats.count),
        static_cast<int32_t>(stats.inUse), static_cast<int32_t>(stats.free));
    std::u16string wide(text, text + std::strlen(text));
    RFObject::DescribeText(ctx, wide.c_str());
    return 0;
}

int16_t describeSyntax(RFReportflow* report, RFParseContext* ctx)
{
    if (ctx->length > 0)
        rfContextAppendChar(ctx, u'\n');
    // The writer starts a new answer on its own; the separator is written above.
    int32_t saved = ctx->length;
    ctx->length = 0;
    WCHAR* text = ctx->text;
    int32_t capacity = ctx->capacity;
    // Every control is written with all its settings, a few hundred
    // characters: room for that at once spares the text most of the moves
    // it would make while it grows.
    const int64_t room = int64_t{report->Record()->objectCount} * 256 + 4096;
    ctx->text = room < INT32_MAX / 4 ? static_cast<WCHAR*>(memAlloc(ctx->record->context,
                                           static_cast<size_t>(room) * sizeof(WCHAR), nullptr))
                                     : nullptr;
    ctx->capacity = ctx->text ? static_cast<int32_t>(room) : 0;
    if (ctx->text)
        ctx->text[0] = 0;
    report->WriteSyntax(ctx);
    if (saved == 0) {
        // The source is the whole answer so far: it becomes the answer
        // as written, without copying a text of the report's size.
        memFree(ctx->record->context, text);
        return 0;
    }
    WCHAR* written = ctx->text;
    ctx->text = text;
    ctx->capacity = capacity;
    ctx->length = saved;
    if (written) {
        rfContextAppend(ctx, written);
        memFree(ctx->record->context, written);
    }
    return 0;
}

// What a handler of the report's attribute rows works on: the report, the
// record it answers from (the crosstab report's for the attributes read
// from it), the request and the attribute.
struct Call {
    RFReportflow* report;
    RFReportRecord* r;
    RFParseContext* ctx;
    int16_t id;
};

using Handler = int16_t (*)(const Call& call);

// A handler of this file as the attribute engine calls it.
template <Handler F>
int16_t on(const RFAttrCall& call)
{
    return F({static_cast<RFReportflow*>(call.owner), static_cast<RFReportRecord*>(call.record),
        call.ctx, call.id});
}

// The report table's own row flags (in RF_ATTR_ROW_TABLE_FLAGS).
enum RowFlag : uint32_t {
    kNotCrosstab = 0x10000,  // a crosstab report refuses the Modify
    kRepaint = 0x20000,      // a Modify repaints
    kRelayout = 0x40000,     // a Modify lays the report out again
    kStyle = 0x80000,        // a Modify changes the processing style
    kCopied = 0x100000,      // a Modify of a crosstab's source is copied to it
    // A request answered by a crosstab's source reads the crosstab report.
    kFromCrosstab = 0x200000,
};

constexpr int32_t kMin = INT32_MIN;
constexpr int32_t kMax = INT32_MAX;
constexpr int32_t kShortMin = -32768;
constexpr int32_t kShortMax = 32767;

// A row with a field that also has handlers of its own.
constexpr RFAttrRow withOwn(RFAttrRow row, RFAttrHandler describe, RFAttrHandler modify)
{
    row.describe = describe;
    row.modify = modify;
    return row;
}

// Generic answers and readers.

int16_t yes(const Call& c, bool on)
{
    RFObject::DescribeYesNo(c.ctx, on);
    return 0;
}

int16_t answerNumber(const Call& c, int32_t value)
{
    RFObject::DescribeLong(c.ctx, value);
    return 0;
}

int16_t readLongIn(const Call& c, int32_t low, int32_t high, int32_t* value)
{
    return RFObject::ParseSignedLong(c.ctx, value) == 1 && *value >= low && *value <= high ? 0 : 1;
}

int16_t readTruth(const Call& c, bool* on)
{
    int error = 0;
    int16_t value = RFObject::ParseBoolean(c.ctx, &error);
    *on = value != 0;
    return error ? 1 : 0;
}

int16_t readBit(const Call& c, uint32_t* word, uint32_t mask)
{
    bool on = false;
    if (readTruth(c, &on) != 0)
        return 1;
    *word = on ? (*word | mask) : (*word & ~mask);
    return 0;
}

int16_t readText(const Call& c, WCHAR** field)
{
    WCHAR* s = rfReadString(c.ctx);
    if (!s)
        return 1;
    memFree(c.r->context, *field);
    *field = s;
    return 0;
}

// Own describers.

int16_t describeNames(const Call& c) { return describeAttributeNames(c.ctx); }
int16_t describeBands(const Call& c) { return rfDescribeBands(c.ctx); }
int16_t describeRows(const Call& c) { return rfDescribeRowsText(c.ctx); }

// The rows as an HTML table, or as the HTML page, written by the generator
// the web layer installs; the item fails without one.
int16_t describeHtmlTable(const Call& c)
{
    RFBlockTextAnswer generator =
        c.id == RF_ATTR_DATA_HTML ? rfHtmlPageGenerator() : rfHtmlTableGenerator();
    return generator && generator(c.ctx, c.r) == 1 ? 0 : 1;
}

// The report as an XHTML page, or as XML for the web, written by the
// generator the web layer installs; the item fails without one.
int16_t describeXhtml(const Call& c)
{
    RFBlockTextAnswer generator =
        c.id == RF_ATTR_DATA_XMLWEB ? rfXmlWebGenerator() : rfXhtmlGenerator();
    return generator && generator(c.ctx, c.r) == 1 ? 0 : 1;
}
int16_t describeObjects(const Call& c) { return rfDescribeObjects(c.ctx, false); }
int16_t describeVisualObjects(const Call& c) { return rfDescribeObjects(c.ctx, true); }
int16_t describeData(const Call& c) { return rfWriteData(c.ctx); }

// The generated XML document, its XML Schema or its DTD, through the
// save-as layer's XML export.
int16_t describeXmlText(const Call& c)
{
    const int32_t kind = c.id == RF_ATTR_DATA_XMLSCHEMA ? 1 : c.id == RF_ATTR_DATA_XMLDTD ? 2 : 0;
    RFXMLTextEntry entry = rfXMLTextEntry();
    std::u16string text;
    if (!entry || entry(c.r, kind, &text) < 0)
        return 1;
    RFObject::DescribeText(c.ctx, text.c_str());
    return 0;
}
int16_t describeWritten(const Call& c) { return describeSyntax(c.report, c.ctx); }
int16_t describeStorageOf(const Call& c) { return describeStorage(c.ctx, c.id); }

// The crosstab report a definition request is for: the one answered by this
// report, else this one.
RFReportflow* crosstabReportOf(const Call& c)
{
    RFReportRecord* crosstab = c.ctx->crosstabRecord;
    return crosstab && crosstab->object ? crosstab->object : c.report;
}

int16_t describeCrosstabList(const Call& c)
{
    RFCrosstabRecord* crosstab = crosstabOf(c.report);
    if (!crosstab)
        return 1;
    if (c.id == RF_ATTR_CROSSTAB_SOURCENAMES)
        describePlain(c.ctx, crosstab->sourceNames);
    else
        RFObject::DescribeValue(c.ctx, crosstabCell(crosstab, c.id));
    return 0;
}

int16_t describeStaticMode(const Call& c)
{
    RFReportRecord* owner = staticModeOwner(c.ctx, c.r);
    return owner ? yes(c, owner->stateB & RF_B_CROSSTAB_STATIC) : int16_t(1);
}

int16_t describeColumnCount(const Call& c)
{
    int32_t count = 0;
    for (int32_t i = 1; c.r->table && i < c.r->table->columnSlots; ++i)
        count += (c.r->table->columns[i].flags & RF_COL_DROPPED) == 0;
    return answerNumber(c, count);
}

int16_t describeOleClient(const Call& c)
{
    const RFTableRecord* table = c.r->table;
    const WCHAR* text = !table             ? nullptr
        : c.id == RF_ATTR_OLE_CLIENT_CLASS ? table->oleClientClass
                                           : table->oleClientName;
    describeEscaped(c.ctx, text, u"?");
    return 0;
}

int16_t describeQuerySort(const Call& c)
{
    if (c.r->stateB & RF_B_QUERYSORT_NAME) {
        RFObject::DescribeText(c.ctx, u"name");
        return 0;
    }
    return yes(c, c.r->stateB & RF_B_QUERYSORT);
}

int16_t describeRetrieveAsNeeded(const Call& c)
{
    return c.r->table ? yes(c, c.r->table->flags & RF_TABLE_RETRIEVE_ASNEEDED) : int16_t(1);
}

// The scroll maxima and positions are kept in pixels and answered in units.
int16_t describeScroll(const Call& c)
{
    const RFReportRecord* r = c.r;
    const RFUnitScale scale = rfReportUnitScale(r);
    switch (c.id) {
    case RF_ATTR_HORIZONTALSCROLLMAXIMUM:
        return answerNumber(c, rfPixelsToUnitsX(scale, r->hScrollMaximum[0]));
    case RF_ATTR_HORIZONTALSCROLLMAXIMUM2:
        return answerNumber(c, rfPixelsToUnitsX(scale, r->hScrollMaximum[1]));
    case RF_ATTR_VERTICALSCROLLMAXIMUM:
        return answerNumber(c, rfPixelsToUnitsY(scale, r->vScrollMaximum));
    case RF_ATTR_HORIZONTALSCROLLPOSITION:
        return answerNumber(c, rfPixelsToUnitsX(scale, r->hScrollPosition[0]));
    case RF_ATTR_HORIZONTALSCROLLPOSITION2:
        return answerNumber(c, rfPixelsToUnitsX(scale, r->hScrollPosition[1]));
    case RF_ATTR_HORIZONTALSCROLLSPLIT:
        return answerNumber(c, rfPixelsToUnitsX(scale, r->hSplit));
    default:
        return answerNumber(c, rfPixelsToUnitsY(scale, r->vScrollPosition));
    }
}

// The rows the view shows, numbered from 1 within the row count.
int16_t describeRowOnPage(const Call& c)
{
    const RFReportRecord* r = c.r;
    const int32_t count = rfRowCount(r);
    int32_t row = 1;
    if (const RFOutputState* output = r->output)
        row =
            (c.id == RF_ATTR_FIRSTROWONPAGE ? output->firstVisibleRow : output->lastVisibleRow) + 1;
    return answerNumber(c, std::clamp(row, std::min(count, 1), count));
}

int16_t describeLabelShape(const Call& c)
{
    RFObject::DescribeText(c.ctx,
        c.r->labelShape == 5       ? u"rectangle"
            : c.r->labelShape == 3 ? u"oval"
                                   : u"roundrectangle");
    return 0;
}

int16_t describeKind(const Call& c)
{
    RFObject::DescribeText(c.ctx, u"reportflow");
    return 0;
}

int16_t describePointer(const Call& c)
{
    RFObject::DescribeValue(c.ctx, c.r->pointer);
    return 0;
}

int16_t describeCopies(const Call& c)
{
    if (c.r->printCopies < 1)
        c.r->printCopies = 1;
    return answerNumber(c, c.r->printCopies);
}

// A zoom of 0 is the default, 100.
int16_t describeZoom(const Call& c)
{
    int16_t zoom = c.id == RF_ATTR_ZOOM ? c.r->zoom : c.r->previewZoom;
    return answerNumber(c, zoom ? zoom : 100);
}

int16_t describePrinter(const Call& c)
{
    // The printer in use when its DC can be had.
    const WCHAR* name = nullptr;
    RFPrintService* print = c.r->object ? c.r->object->PrintService() : nullptr;
    if (const vx::gdi::PrinterDc dc{print ? print->CreatePrinterDC(0) : nullptr}) {
        name = c.r->print ? c.r->print->device : nullptr;
    }
    RFObject::DescribeText(c.ctx, name && *name ? name : u"?");
    return 0;
}

int16_t describeSelected(const Call& c)
{
    const RFReportPort& port = rfPortOf(c.r);
    WCHAR* text = c.id == RF_ATTR_SELECTED ? port.selectionText(c.r) : port.selectionData(c.r);
    if (!text)
        return 1;
    RFObject::DescribeText(c.ctx, text);
    memFree(c.r->context, text);
    return 0;
}

int16_t describePageSize(const Call& c)
{
    int16_t setting = c.r->storagePageSize;
    RFObject::DescribeText(c.ctx, setting == 2 ? u"large" : setting == 1 ? u"medium" : u"default");
    return 0;
}

// Own modifiers.

// A new list of the crosstab definition is compiled against the source
// columns and handed to the dynamic definition, which declines it: the
// statement fails and the definition keeps its lists, but the crosstab is
// marked changed, so its next computation rebuilds it.  A text that does
// not compile or gives an empty list fails without that mark.
int16_t modifyCrosstabList(const Call& c)
{
    RFCrosstabRecord* definition = crosstabOf(c.report);
    if (!definition)
        return 1;
    int error = 0;
    RFValueCell* cell = RFObject::ParseAttrValue(c.ctx, &error, kRFCrosstabListKind);
    const bool usable = !error && cell && cell->count > 0;
    if (cell)
        RFObject::FreeValue(c.ctx, cell);
    if (usable)
        crosstabReportOf(c)->CrosstabDefinitionChanged();
    return 1;
}

int16_t modifySourceNames(const Call& c)
{
    RFParseContext* ctx = c.ctx;
    RFCrosstabRecord* definition = crosstabOf(c.report);
    if (!definition || readText(c, &definition->sourceNames) != 0)
        return 1;
    // The crosstab report answered by this one keeps a copy.
    RFReportflow* other = ctx->crosstabRecord ? ctx->crosstabRecord->object : nullptr;
    if (RFCrosstabRecord* copy = other ? crosstabOf(other) : nullptr; copy && copy != definition) {
        memFree(ctx->crosstabRecord->context, copy->sourceNames);
        copy->sourceNames =
            osStrDup(ctx->crosstabRecord->context, definition->sourceNames, nullptr);
    }
    ctx->crosstabRebuild = 1;
    return 0;
}

int16_t modifyStaticMode(const Call& c)
{
    RFReportRecord* owner = staticModeOwner(c.ctx, c.r);
    if (!owner || readBit(c, &owner->stateB, RF_B_CROSSTAB_STATIC) != 0)
        return 1;
    // The crosstab is computed again in its new mode: the statements after
    // this one are not applied.
    c.ctx->stop = 1;
    return 0;
}

int16_t modifyCrosstabMode(const Call& c)
{
    RFCrosstabRecord* definition = crosstabOf(c.report);
    bool on = false;
    if (readTruth(c, &on) != 0 || !definition)
        return 1;
    // Only switching a static crosstab to a dynamic one is asked of the
    // dynamic definition, which declines: the mark stays off, the crosstab
    // is marked changed and the statement fails.
    const bool dynamic = c.id == RF_ATTR_CROSSTAB_DYNAMIC ? on : !on;
    if (!definition->mark && dynamic)
        crosstabReportOf(c)->CrosstabDefinitionChanged();
    return 1;
}

int16_t modifyLabelShape(const Call& c)
{
    RFToken* word = rfLexGetToken(c.ctx->lexer, TK_NAME);
    int16_t shape = -1;
    if (word) {
        const WCHAR* t = word->text();
        shape = crt::_wcsicmp(t, u"rectangle") == 0                                 ? 5
            : crt::_wcsicmp(t, u"roundrectangle") == 0                              ? 6
            : (crt::_wcsicmp(t, u"oval") == 0 || crt::_wcsicmp(t, u"ellipse") == 0) ? 3
                                                                                    : -1;
        rfTokenRelease(c.ctx->lexer->context, word);
    }
    if (shape < 0)
        return 1;
    c.r->labelShape = shape;
    return 0;
}

int16_t modifyPointer(const Call& c)
{
    int error = 0;
    RFValueCell* cell = RFObject::ParseAttrValue(c.ctx, &error, RF_KIND_POINTER);
    if (!cell)
        return 1;
    RFObject::FreeValue(c.ctx, c.r->pointer);
    c.r->pointer = cell;
    c.ctx->repaint = 1;
    return 0;
}

// The switch is the definition's as well as the run time's.
int16_t modifyNoUserPrompt(const Call& c)
{
    if (readBit(c, &c.r->stateB, RF_B_NO_MESSAGE_BOXES) != 0)
        return 1;
    c.r->stateC = (c.r->stateB & RF_B_NO_MESSAGE_BOXES) ? (c.r->stateC | RF_C_NOUSERPROMPT)
                                                        : (c.r->stateC & ~RF_C_NOUSERPROMPT);
    return 0;
}

int16_t modifyOleClient(const Call& c)
{
    RFTableRecord* table = c.r->table;
    if (!table)
        return 1;
    return readText(
        c, c.id == RF_ATTR_OLE_CLIENT_CLASS ? &table->oleClientClass : &table->oleClientName);
}

int16_t modifyRetrieveAsNeeded(const Call& c)
{
    return c.r->table ? readBit(c, &c.r->table->flags, RF_TABLE_RETRIEVE_ASNEEDED) : int16_t(1);
}

// Copies 0 are taken as 1.
int16_t modifyCopies(const Call& c)
{
    int32_t v = 0;
    if (readLongIn(c, 0, kShortMax, &v) != 0)
        return 1;
    c.r->printCopies = static_cast<int16_t>(v == 0 ? 1 : v);
    return 0;
}

// The preview of a window-less or label report cannot be turned off.
int16_t modifyPreview(const Call& c)
{
    RFReportRecord* r = c.r;
    bool on = false;
    if (readTruth(c, &on) != 0)
        return 1;
    bool was = r->stateA & RF_A_PRINT_PREVIEW;
    if (was && !on &&
        ((r->reportFlags & RF_REPORT_WINDOWLESS) || r->processing == RF_PROCESSING_LABEL))
        return 1;
    r->stateA = on ? (r->stateA | RF_A_PRINT_PREVIEW) : (r->stateA & ~RF_A_PRINT_PREVIEW);
    c.ctx->relayout = 1;
    return 0;
}

int16_t modifyPreviewZoom(const Call& c)
{
    int32_t v = 0;
    if (readLongIn(c, kMin, 32000, &v) != 0)
        return 1;
    c.r->previewZoom = static_cast<int16_t>(v < kShortMin ? kShortMin : v);
    // A negative zoom asks the preview to fit the page into the view.
    c.r->stateA = v < 0 ? c.r->stateA | RF_A_PREVIEW_FIT : c.r->stateA & ~RF_A_PREVIEW_FIT;
    // The preview measures its page again at the new zoom.
    if (c.r->stateA & RF_A_PRINT_PREVIEW)
        c.ctx->relayout = 1;
    return 0;
}

// Positions are kept in pixels; the view scrolls to them when it paints.
int16_t modifyScroll(const Call& c)
{
    RFReportRecord* r = c.r;
    int32_t* field = c.id == RF_ATTR_HORIZONTALSCROLLPOSITION ? &r->hScrollPosition[0]
        : c.id == RF_ATTR_HORIZONTALSCROLLPOSITION2           ? &r->hScrollPosition[1]
        : c.id == RF_ATTR_HORIZONTALSCROLLSPLIT               ? &r->hSplit
                                                              : &r->vScrollPosition;
    c.ctx->repaint = 1;
    int32_t v = 0;
    if (readLongIn(c, 0, kMax, &v) != 0)
        return 1;
    RFUnitScale scale = rfReportUnitScale(r);
    *field = c.id == RF_ATTR_VERTICALSCROLLPOSITION ? rfUnitsToPixelsY(scale, v)
                                                    : rfUnitsToPixelsX(scale, v);
    return 0;
}

int16_t modifySelected(const Call& c)
{
    WCHAR* selection = rfReadString(c.ctx);
    if (!selection)
        return 1;
    const bool accepted = rfPortOf(c.r).setSelection(c.r, selection);
    memFree(c.r->context, selection);
    return accepted ? 0 : 1;
}

int16_t modifySparse(const Call& c)
{
    RFReportRecord* r = c.r;
    if (readText(c, &r->sparseNames) != 0)
        return 1;
    // The objects of the old list show their values again.
    for (int16_t i = 0; i < r->sparseCount; ++i)
        r->sparseList[i]->flags &= static_cast<uint16_t>(~RF_GOB_SUPPRESSED);
    rfRebuildSparseList(r);
    c.ctx->repaint = 1;
    return 0;
}

int16_t modifyPageSize(const Call& c)
{
    RFToken* word = rfLexGetToken(c.ctx->lexer, TK_NAME);
    if (!word)
        word = rfLexGetToken(c.ctx->lexer, TK_STRING);
    if (!word)
        return 1;
    const WCHAR* t = word->text();
    int setting = crt::_wcsicmp(t, u"large") == 0 ? 2
        : crt::_wcsicmp(t, u"medium") == 0        ? 1
        : crt::_wcsicmp(t, u"default") == 0       ? 0
                                                  : -1;
    rfTokenRelease(c.ctx->lexer->context, word);
    if (setting < 0)
        return 1;
    memContextControl(c.r->context, nullptr, setting);
    c.r->storagePageSize = static_cast<int16_t>(setting);
    return 0;
}

// QueryMode, QuerySort and QueryClear: refused for the label, composite and
// crosstab styles, a nested placeholder with its parent, more than one row
// per line and a data source that is no SQL select, and without query mode.
int16_t modifyQuery(const Call& c)
{
    RFReportRecord* r = c.r;
    RFParseContext* ctx = c.ctx;
    RFToken* word = rfLexGetToken(ctx->lexer, TK_NAME);
    if (!word)
        word = rfLexGetToken(ctx->lexer, TK_STRING);
    if (!word)
        return 1;
    const bool byName = c.id == RF_ATTR_QUERYSORT && crt::_wcsicmp(word->text(), u"name") == 0;
    const int16_t truth = byName ? 1 : rfKeywordSearch(word->text(), kRFTruthWords, 4);
    rfTokenRelease(ctx->lexer->context, word);
    const RFSelectServices* services = rfSelectServices();
    const bool placeholder = (r->stateB & RF_B_NESTED) && r->nestedLink;
    if (truth < 0 || !services || !r->table || (r->processing >= 2 && r->processing <= 4) ||
        placeholder || r->rowsPerDetail > 1 || r->table->retrieveKind != RF_RETRIEVE_SELECT)
        return 1;
    const bool on = truth != 0;
    if (c.id == RF_ATTR_QUERYMODE) {
        if (on != ((r->stateA & RF_A_QUERYMODE) != 0) && services->toggleQueryMode(r, 1) != 1)
            return 1;
    } else if (c.id == RF_ATTR_QUERYSORT) {
        r->stateB = byName ? (r->stateB | RF_B_QUERYSORT_NAME) : (r->stateB & ~RF_B_QUERYSORT_NAME);
        if (on != ((r->stateB & RF_B_QUERYSORT) != 0))
            services->querySortToggle(r);
    } else if (on) {
        services->queryClear(r);
    }
    ctx->repaint = 1;
    return 0;
}

// The report as an XSL-FO document; an empty answer when it has none.
int16_t describeXslFo(const Call& c)
{
    std::u16string text;
    if (c.report->generateXSLFOText(&text) != 0)
        text.clear();
    RFObject::DescribeText(c.ctx, text.c_str());
    return 0;
}

// An interval of 0 is the default, a minute.
int16_t modifyTimer(const Call& c)
{
    int32_t v = 0;
    if (readLongIn(c, kMin, kMax, &v) != 0)
        return 1;
    c.r->timerInterval = v == 0 ? 60000 : v;
    return 0;
}

using R = RFReportRecord;

// clang-format off
constexpr RFAttrRow kRows[] = {
    rfAttrOwn(RF_ATTR_ATTRIBUTES, on<describeNames>, nullptr),
    rfAttrOwn(RF_ATTR_BANDS, on<describeBands>, nullptr),
    rfAttrOwn(RF_ATTR_CROSSTAB_COLUMNS, on<describeCrosstabList>, on<modifyCrosstabList>),
    rfAttrOwn(RF_ATTR_CROSSTAB_ROWS, on<describeCrosstabList>, on<modifyCrosstabList>),
    rfAttrOwn(RF_ATTR_CROSSTAB_VALUES, on<describeCrosstabList>, on<modifyCrosstabList>),
    rfAttrOwn(RF_ATTR_CROSSTAB_SOURCENAMES, on<describeCrosstabList>, on<modifySourceNames>),
    rfAttrOwn(RF_ATTR_CROSSTAB_STATICMODE, on<describeStaticMode>, on<modifyStaticMode>),
    rfAttrOwn(RF_ATTR_CROSSTAB_DYNAMIC, nullptr, on<modifyCrosstabMode>),
    rfAttrOwn(RF_ATTR_CROSSTAB_IGNORENEW, nullptr, on<modifyCrosstabMode>),
    rfAttrOwn(RF_ATTR_COLUMN_COUNT, on<describeColumnCount>, nullptr),
    rfAttrOwn(RF_ATTR_DATA, on<describeRows>, nullptr, kFromCrosstab),
    rfAttrOwn(RF_ATTR_DATA_HTML, on<describeHtmlTable>, nullptr, kFromCrosstab),
    rfAttrOwn(RF_ATTR_DATA_HTMLTABLE, on<describeHtmlTable>, nullptr, kFromCrosstab),
    rfAttrOwn(RF_ATTR_DATA_XML, on<describeXmlText>, nullptr),
    rfAttrOwn(RF_ATTR_DATA_XMLDTD, on<describeXmlText>, nullptr),
    rfAttrOwn(RF_ATTR_DATA_XMLSCHEMA, on<describeXmlText>, nullptr),
    rfAttrOwn(RF_ATTR_DATA_XHTML, on<describeXhtml>, nullptr, kFromCrosstab),
    rfAttrOwn(RF_ATTR_DATA_XMLWEB, on<describeXhtml>, nullptr, kFromCrosstab),
    rfAttrOwn(RF_ATTR_OBJECTS, on<describeObjects>, nullptr),
    rfAttrOwn(RF_ATTR_VISUALOBJECTS, on<describeVisualObjects>, nullptr),
    rfAttrOwn(RF_ATTR_OLE_CLIENT_CLASS, on<describeOleClient>, on<modifyOleClient>),
    rfAttrOwn(RF_ATTR_OLE_CLIENT_NAME, on<describeOleClient>, on<modifyOleClient>),
    rfAttrOwn(RF_ATTR_QUERYSORT, on<describeQuerySort>, on<modifyQuery>),
    rfAttrOwn(RF_ATTR_QUERYCLEAR, nullptr, on<modifyQuery>),
    rfAttrOwn(RF_ATTR_RETRIEVE_ASNEEDED, on<describeRetrieveAsNeeded>, on<modifyRetrieveAsNeeded>),
    rfAttrOwn(RF_ATTR_DATA_XSLFO, on<describeXslFo>, nullptr),
    rfAttrNumber<&R::color>(RF_ATTR_COLOR, kMin, kMax, kRepaint | kCopied),
    rfAttrNumber<&R::fontBias>(RF_ATTR_FONT_BIAS, kShortMin, kShortMax, kRepaint | kFromCrosstab),
    rfAttrBit<&R::stateB>(RF_ATTR_GRID_COLUMNMOVE, RF_B_GRID_COLUMNMOVE),
    rfAttrNumber<&R::gridLines>(RF_ATTR_GRID_LINES, kShortMin, kShortMax, kRepaint),
    rfAttrNumber<&R::helpCommand>(RF_ATTR_HELP_COMMAND, kShortMin, kShortMax),
    rfAttrText<&R::helpFile>(RF_ATTR_HELP_FILE, nullptr),
    rfAttrText<&R::helpTypeIds, 0>(RF_ATTR_HELP_TYPEID, nullptr, kFromCrosstab),
    rfAttrText<&R::helpTypeIds, 1>(RF_ATTR_HELP_TYPEID_IMPORTFILE, nullptr, kFromCrosstab),
    rfAttrText<&R::helpTypeIds, 2>(RF_ATTR_HELP_TYPEID_RETRIEVE_ARGUMENT, nullptr, kFromCrosstab),
    rfAttrText<&R::helpTypeIds, 3>(RF_ATTR_HELP_TYPEID_RETRIEVE_CRITERIA, nullptr, kFromCrosstab),
    rfAttrText<&R::helpTypeIds, 4>(RF_ATTR_HELP_TYPEID_SAVEAS, nullptr, kFromCrosstab),
    rfAttrText<&R::helpTypeIds, 5>(RF_ATTR_HELP_TYPEID_SETCROSSTAB, nullptr, kFromCrosstab),
    rfAttrText<&R::helpTypeIds, 6>(RF_ATTR_HELP_TYPEID_SETFILTER, nullptr, kFromCrosstab),
    rfAttrText<&R::helpTypeIds, 7>(RF_ATTR_HELP_TYPEID_SETSORT, nullptr, kFromCrosstab),
    rfAttrText<&R::helpTypeIds, 8>(RF_ATTR_HELP_TYPEID_SETSORTEXPR, nullptr, kFromCrosstab),
    rfAttrBit<&R::stateC>(RF_ATTR_HIDEGRAYLINE, RF_C_HIDEGRAYLINE),
    rfAttrOwn(RF_ATTR_HORIZONTALSCROLLMAXIMUM, on<describeScroll>, nullptr, kFromCrosstab),
    rfAttrOwn(RF_ATTR_HORIZONTALSCROLLMAXIMUM2, on<describeScroll>, nullptr, kFromCrosstab),
    rfAttrOwn(RF_ATTR_VERTICALSCROLLMAXIMUM, on<describeScroll>, nullptr, kFromCrosstab),
    rfAttrOwn(RF_ATTR_HORIZONTALSCROLLPOSITION, on<describeScroll>, on<modifyScroll>, kFromCrosstab),
    rfAttrOwn(RF_ATTR_HORIZONTALSCROLLPOSITION2, on<describeScroll>, on<modifyScroll>, kFromCrosstab),
    rfAttrOwn(RF_ATTR_HORIZONTALSCROLLSPLIT, on<describeScroll>, on<modifyScroll>, kFromCrosstab),
    rfAttrOwn(RF_ATTR_VERTICALSCROLLPOSITION, on<describeScroll>, on<modifyScroll>, kFromCrosstab),
    rfAttrOwn(RF_ATTR_FIRSTROWONPAGE, on<describeRowOnPage>, nullptr, kFromCrosstab),
    rfAttrOwn(RF_ATTR_LASTROWONPAGE, on<describeRowOnPage>, nullptr, kFromCrosstab),
    rfAttrBit<&R::stateC>(RF_ATTR_HTMLRF, RF_C_HTMLRF),
    rfAttrNumber<&R::labelColumns>(RF_ATTR_LABEL_COLUMNS, 0, 32000, kCopied),
    rfAttrNumber<&R::labelColumnsSpacing>(RF_ATTR_LABEL_COLUMNS_SPACING, 0, 32000, kCopied),
    rfAttrNumber<&R::labelEllipseHeight>(RF_ATTR_LABEL_ELLIPSE_HEIGHT, 0, 32000, kCopied),
    rfAttrNumber<&R::labelEllipseWidth>(RF_ATTR_LABEL_ELLIPSE_WIDTH, 0, 32000, kCopied),
    rfAttrNumber<&R::labelHeight>(RF_ATTR_LABEL_HEIGHT, 0, 32000, kCopied),
    rfAttrNumber<&R::labelRows>(RF_ATTR_LABEL_ROWS, 0, 32000, kCopied),
    rfAttrNumber<&R::labelRowsSpacing>(RF_ATTR_LABEL_ROWS_SPACING, 0, 32000, kCopied),
    rfAttrNumber<&R::labelWidth>(RF_ATTR_LABEL_WIDTH, 0, 32000, kCopied),
    rfAttrText<&R::labelName>(RF_ATTR_LABEL_NAME, u"?", kCopied),
    withOwn(rfAttrNumber<&R::labelShape>(RF_ATTR_LABEL_SHAPE, kMin, kMax, kCopied),
        on<describeLabelShape>, on<modifyLabelShape>),
    rfAttrTruth<&R::labelSheet>(RF_ATTR_LABEL_SHEET, kCopied),
    rfAttrTruth<&R::labelTopDown>(RF_ATTR_LABEL_TOPDOWN, kCopied),
    rfAttrText<&R::messageTitle>(RF_ATTR_MESSAGE_TITLE, u"?"),
    rfAttrOwn(RF_ATTR_NAME, on<describeKind>, nullptr),
    rfAttrOwn(RF_ATTR_TYPE, on<describeKind>, nullptr),
    rfAttrBit<&R::stateB>(RF_ATTR_NESTED, 0x02000000, RF_ATTR_ROW_NO_MODIFY),
    withOwn(rfAttrBit<&R::stateB>(RF_ATTR_NOUSERPROMPT, RF_B_NO_MESSAGE_BOXES, kCopied), nullptr,
        on<modifyNoUserPrompt>),
    rfAttrOwn(RF_ATTR_POINTER, on<describePointer>, on<modifyPointer>),
    rfAttrBit<&R::stateC>(RF_ATTR_PRINT_BUTTONS, RF_C_PRINT_BUTTONS, kCopied),
    rfAttrBit<&R::printFlags>(RF_ATTR_PRINT_CANUSEDEFAULTPRINTER, RF_PRINT_CANUSEDEFAULT, kCopied),
    rfAttrBit<&R::printFlags>(RF_ATTR_PRINT_CLIPTEXT, RF_PRINT_CLIPTEXT, kCopied),
    rfAttrBit<&R::stateB>(RF_ATTR_PRINT_COLLATE, RF_B_PRINT_COLLATE, kCopied),
    rfAttrNumber<&R::printColor>(RF_ATTR_PRINT_COLOR, 0, 2, kCopied),
    rfAttrNumber<&R::printColumns>(RF_ATTR_PRINT_COLUMNS, 0, kShortMax, kCopied),
    rfAttrNumber<&R::printColumnsWidth>(RF_ATTR_PRINT_COLUMNS_WIDTH, 0, kMax, kCopied),
    withOwn(rfAttrNumber<&R::printCopies>(RF_ATTR_PRINT_COPIES, kMin, kMax, kCopied),
        on<describeCopies>, on<modifyCopies>),
    rfAttrNumber<&R::customPageLength>(RF_ATTR_PRINT_CUSTOMPAGE_LENGTH, 1, kMax, kRelayout | kCopied),
    rfAttrNumber<&R::customPageWidth>(RF_ATTR_PRINT_CUSTOMPAGE_WIDTH, 1, kMax, kRelayout | kCopied),
    rfAttrText<&R::printDocumentName>(RF_ATTR_PRINT_DOCUMENTNAME, u"?", kCopied),
    rfAttrNumber<&R::printDuplex>(RF_ATTR_PRINT_DUPLEX, 0, 3, kCopied),
    rfAttrText<&R::printFileName>(RF_ATTR_PRINT_FILENAME, u"", kCopied),
    rfAttrText<&R::printPageRange>(RF_ATTR_PRINT_PAGE_RANGE, u"", kCopied),
    rfAttrNumber<&R::printMarginBottom>(RF_ATTR_PRINT_MARGIN_BOTTOM, kMin, kMax, kRelayout | kCopied),
    rfAttrNumber<&R::printMarginLeft>(RF_ATTR_PRINT_MARGIN_LEFT, kMin, kMax, kRelayout | kCopied),
    rfAttrNumber<&R::printMarginRight>(RF_ATTR_PRINT_MARGIN_RIGHT, kMin, kMax, kRelayout | kCopied),
    rfAttrNumber<&R::printMarginTop>(RF_ATTR_PRINT_MARGIN_TOP, kMin, kMax, kRelayout | kCopied),
    rfAttrNumber<&R::printOrientation>(RF_ATTR_PRINT_ORIENTATION, 0, 3, kRelayout | kCopied),
    rfAttrBit<&R::printFlags>(RF_ATTR_PRINT_OVERRIDEPRINTJOB, RF_PRINT_OVERRIDEJOB, kCopied),
    rfAttrNumber<&R::printPageRangeInclude>(RF_ATTR_PRINT_PAGE_RANGEINCLUDE, 0, 2, kCopied),
    rfAttrNumber<&R::printPaperSize>(RF_ATTR_PRINT_PAPER_SIZE, 0, 32000, kCopied),
    rfAttrNumber<&R::printPaperSource>(RF_ATTR_PRINT_PAPER_SOURCE, 0, 32000, kCopied),
    withOwn(rfAttrBit<&R::stateA>(RF_ATTR_PRINT_PREVIEW, RF_A_PRINT_PREVIEW), nullptr,
        on<modifyPreview>),
    rfAttrBit<&R::stateC>(RF_ATTR_PRINT_PREVIEW_BUTTONS, RF_C_PREVIEW_BUTTONS, kCopied),
    rfAttrBit<&R::stateC>(RF_ATTR_PRINT_PREVIEW_OUTLINE, RF_C_PREVIEW_OUTLINE, kCopied),
    rfAttrBit<&R::stateA>(RF_ATTR_PRINT_PREVIEW_RULERS, RF_A_PREVIEW_RULERS, kCopied),
    withOwn(rfAttrNumber<&R::previewZoom>(RF_ATTR_PRINT_PREVIEW_ZOOM, kMin, kMax, kCopied),
        on<describeZoom>, on<modifyPreviewZoom>),
    withOwn(rfAttrText<&R::printerName>(RF_ATTR_PRINT_PRINTERNAME, nullptr, kCopied),
        on<describePrinter>, nullptr),
    withOwn(rfAttrText<&R::printerName>(RF_ATTR_PRINTER, nullptr, kCopied), on<describePrinter>,
        nullptr),
    rfAttrBit<&R::stateB>(RF_ATTR_PRINT_PROMPT, RF_B_PRINT_PROMPT, kCopied),
    rfAttrNumber<&R::printQuality>(RF_ATTR_PRINT_QUALITY, 0, 4, kCopied),
    rfAttrNumber<&R::printScale>(RF_ATTR_PRINT_SCALE, 0, kShortMax, kCopied),
    rfAttrNumber<&R::processing>(RF_ATTR_PROCESSING, 0, 9, kNotCrosstab | kRelayout | kStyle),
    withOwn(rfAttrBit<&R::stateA>(RF_ATTR_QUERYMODE, RF_A_QUERYMODE), nullptr, on<modifyQuery>),
    rfAttrNumber<&R::windowlessHeight>(RF_ATTR_QUORVELHEIGHT, 0, kShortMax, RF_ATTR_ROW_NO_DESCRIBE),
    rfAttrNumber<&R::windowlessWidth>(RF_ATTR_QUORVELWIDTH, 0, kShortMax, RF_ATTR_ROW_NO_DESCRIBE),
    rfAttrBit<&R::stateA>(RF_ATTR_READONLY, RF_A_READONLY, kNotCrosstab),
    rfAttrBit<&R::stateC>(RF_ATTR_REPLACETABWITHSPACE, RF_C_REPLACETAB),
    rfAttrNumber<&R::rowResize>(RF_ATTR_ROW_RESIZE, 0, kShortMax),
    rfAttrNumber<&R::rowsPerDetail>(RF_ATTR_ROWS_PER_DETAIL, 0, 0, RF_ATTR_ROW_NO_MODIFY),
    rfAttrBit<&R::stateC>(RF_ATTR_SCROLLBYPAGE, RF_C_SCROLLBYPAGE),
    rfAttrBit<&R::stateA>(RF_ATTR_SELECTED_MOUSE, RF_A_SELECTED_MOUSE),
    rfAttrOwn(RF_ATTR_SELECTED, on<describeSelected>, on<modifySelected>, kFromCrosstab),
    rfAttrOwn(RF_ATTR_SELECTED_DATA, on<describeSelected>, nullptr, kFromCrosstab),
    rfAttrBit<&R::stateA>(RF_ATTR_SHOWDEFINITION, RF_A_SHOWDEFINITION, kRepaint),
    withOwn(rfAttrText<&R::sparseNames>(RF_ATTR_SPARSE, nullptr), nullptr, on<modifySparse>),
    rfAttrOwn(RF_ATTR_STORAGE, on<describeStorageOf>, nullptr, kFromCrosstab),
    rfAttrOwn(RF_ATTR_STORAGEFULL, on<describeStorageOf>, nullptr, kFromCrosstab),
    rfAttrOwn(RF_ATTR_STORAGEPAGESIZE, on<describePageSize>, on<modifyPageSize>),
    rfAttrOwn(RF_ATTR_SYNTAX, on<describeWritten>, nullptr),
    rfAttrBit<&R::stateA>(RF_ATTR_SYNTAX_MODIFIED, RF_A_SYNTAX_MODIFIED),
    // The rows written with a crosstab's source definition are its source
    // rows, which fit the table it is written with.
    rfAttrOwn(RF_ATTR_SYNTAX_DATA, on<describeData>, nullptr),
    withOwn(rfAttrNumber<&R::timerInterval>(RF_ATTR_TIMER_INTERVAL), nullptr, on<modifyTimer>),
    rfAttrNumber<&R::units>(RF_ATTR_UNITS, 0, 0, RF_ATTR_ROW_NO_MODIFY),
    withOwn(rfAttrNumber<&R::zoom>(RF_ATTR_ZOOM, 0, kShortMax, kRelayout), on<describeZoom>,
        nullptr),
};
// clang-format on

// The row of an attribute id, or null.
const RFAttrRow* rowOf(int16_t id)
{
    static const auto index = [] {
        std::array<int16_t, RF_ATTR_QUORVELWIDTH + 1> at{};
        at.fill(-1);
        for (size_t i = 0; i < std::size(kRows); ++i)
            at[static_cast<size_t>(kRows[i].id)] = static_cast<int16_t>(i);
        return at;
    }();
    if (id < 0 || static_cast<size_t>(id) >= index.size() || index[static_cast<size_t>(id)] < 0)
        return nullptr;
    return &kRows[index[static_cast<size_t>(id)]];
}

int16_t modifyRow(const RFAttrRow& row, RFReportflow* report, RFParseContext* ctx)
{
    RFReportRecord* r = report->Record();
    if (!rfAttrModifiable(row))
        return 1;
    if ((row.flags & kNotCrosstab) && r->processing == RF_PROCESSING_CROSSTAB)
        return 1;
    if (row.flags & kRepaint)
        ctx->repaint = 1;
    if (row.flags & kRelayout)
        ctx->relayout = 1;
    if (row.flags & kStyle)
        ctx->styleChanged = 1;
    return rfAttrModify(row, {ctx, r, report, row.id});
}

// Copies a setting that a Modify gave the source report of a crosstab to
// the crosstab report too; false for an attribute that is not carried over.
bool copyToCrosstab(const RFAttrRow& row, const RFReportRecord* from, RFReportRecord* to)
{
    if (!(row.flags & kCopied))
        return false;
    rfAttrCopy(row, from, to, to->context);
    return true;
}

int16_t describeAttribute(RFReportflow* report, RFParseContext* ctx, int16_t id)
{
    const RFAttrRow* row = rowOf(id);
    if (!row)
        return 1;
    RFReportRecord* crosstab = ctx->crosstabRecord;
    if (!crosstab || !(row->flags & kFromCrosstab))
        return rfAttrDescribe(*row, {ctx, report->Record(), report, id});
    // The rows, storage and data answers read the context's record: it is
    // the crosstab report's for this item and the source report's again
    // afterwards.
    RFReportRecord* source = ctx->record;
    ctx->record = crosstab;
    int16_t status = rfAttrDescribe(*row, {ctx, crosstab, report, id});
    ctx->record = source;
    return status;
}

int16_t modifyAttribute(RFReportflow* report, RFParseContext* ctx, int16_t id)
{
    if (!rfReadEquals(ctx))
        return 1;
    const RFAttrRow* row = rowOf(id);
    if (!row)
        return 1;
    int16_t status = modifyRow(*row, report, ctx);
    if (status == 0 && ctx->crosstabRecord &&
        copyToCrosstab(*row, report->Record(), ctx->crosstabRecord))
        ctx->crosstabPropagate = 1;
    return status;
}

// The fixed answer of "reportflow.objects.group".
const WCHAR kObjectsGroup[] = u"Reportflow report objects";

int16_t route(RFReportflow* report, RFParseContext* ctx, const WCHAR* path, Op op)
{
    if (crt::wcscmp(path, u"objects.group") == 0) {
        if (op == Op::Modify)
            return 1;
        RFObject::DescribeText(ctx, kObjectsGroup);
        return 0;
    }
    if (crt::wcscmp(path, u"header") == 0 && rfLexPeekKind(ctx->lexer) == TK_OPERATOR)
        return indexedHeader(report, ctx, op);
    const WCHAR* dot = crt::wcschr(path, u'.');
    if (dot && isDigit(dot[1])) {
        std::u16string first(path, static_cast<size_t>(dot - path));
        int16_t id = rfKeywordSearch(first.c_str(), kRFReportAttributes, kRFReportAttributeCount);
        if (id != RF_ATTR_HEADER && id != RF_ATTR_TRAILER)
            return 1;
        return groupPath(report, ctx, path, op);
    }
    if (dot) {
        // "export" and "import" name their blocks with two parts.
        const WCHAR* end = dot;
        std::u16string first(path, static_cast<size_t>(dot - path));
        if (first == u"export" || first == u"import") {
            const WCHAR* second = crt::wcschr(dot + 1, u'.');
            end = second ? second : dot + crt::wcslen(dot);
            first.assign(path, static_cast<size_t>(end - path));
        }
        int16_t id = rfKeywordSearch(first.c_str(), kRFClauseKeywords, kRFClauseKeywordCount);
        RFObject* part = nullptr;
        bool routed = true;
        switch (id) {
        case RF_CLAUSE_HEADER:
            part = report->HeaderBandByNumber(1);
            break;
        case RF_CLAUSE_DETAIL:
        case RF_CLAUSE_FOOTER:
        case RF_CLAUSE_SUMMARY:
        case RF_CLAUSE_TABLE:
        case RF_CLAUSE_CSSGEN:
        case RF_CLAUSE_HTMLGEN:
        case RF_CLAUSE_HTMLTABLE:
        case RF_CLAUSE_JSGEN:
        case RF_CLAUSE_XHTMLGEN:
        case RF_CLAUSE_XMLGEN:
        case RF_CLAUSE_XSLTGEN:
        case RF_CLAUSE_EXPORT_PDF:
        case RF_CLAUSE_EXPORT_XHTML:
        case RF_CLAUSE_EXPORT_XML:
        case RF_CLAUSE_IMPORT_XML:
            part = report->Part(id);
            break;
        case RF_CLAUSE_TREE:
            part = report->Part(id);
            if (!part)
                return 0;  // a report without a tree answers nothing
            break;
        default:
            routed = false;
            break;
        }
        if (routed && *end == u'.') {
            if (!part)
                return 1;
            int16_t r = callPart(part, ctx, end + 1, op);
            if (r >= 0)
                return r;
        }
    }
    int16_t id = rfKeywordSearch(path, kRFReportAttributes, kRFReportAttributeCount);
    if (id < 0)
        return 1;
    return op == Op::Describe ? describeAttribute(report, ctx, id)
                              : modifyAttribute(report, ctx, id);
}

}  // namespace

int16_t RFReportflow::Describe(RFParseContext* ctx, const WCHAR* path)
{
    return route(this, ctx, path, Op::Describe);
}

int16_t RFReportflow::Modify(RFParseContext* ctx, const WCHAR* path)
{
    return route(this, ctx, path, Op::Modify);
}
