// Describe and Modify of paths that begin with "reportflow.": routing to the
// bands, groups, table section, tree and property blocks, and the report
// attributes themselves.

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/controls/crosstab_gob.h"
#include "engine/expr/units.h"
#include "engine/model/data_clause.h"
#include "engine/model/report_attribute_table.h"
#include "engine/model/report_object.h"
#include "engine/model/report_scale.h"
#include "engine/model/request_dispatch.h"
#include "engine/model/sparse_list.h"
#include "engine/model/table_record.h"
#include "engine/model/token_readers.h"
#include "engine/model/value_cells.h"
#include "engine/window/cell_selection.h"
#include "platform/base/wide_string.h"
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

// The report's crosstab definition: its first crosstab control, or null.
RFCrosstabRecord* crosstabOf(const RFReportflow* report)
{
    return reinterpret_cast<RFCrosstabRecord*>(report->FirstObjectOfType(RF_GOB_CROSSTAB));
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

// Attributes that a request made on a crosstab report and answered by its
// source report reads from the crosstab report itself.
bool readFromCrosstab(int16_t id)
{
    switch (id) {
    case RF_ATTR_DATA:
    case RF_ATTR_FONT_BIAS:
    case RF_ATTR_HORIZONTALSCROLLMAXIMUM:
    case RF_ATTR_HORIZONTALSCROLLMAXIMUM2:
    case RF_ATTR_VERTICALSCROLLMAXIMUM:
    case RF_ATTR_HORIZONTALSCROLLPOSITION:
    case RF_ATTR_HORIZONTALSCROLLPOSITION2:
    case RF_ATTR_HORIZONTALSCROLLSPLIT:
    case RF_ATTR_VERTICALSCROLLPOSITION:
    case RF_ATTR_FIRSTROWONPAGE:
    case RF_ATTR_LASTROWONPAGE:
    case RF_ATTR_SELECTED:
    case RF_ATTR_SELECTED_DATA:
    case RF_ATTR_STORAGE:
    case RF_ATTR_STORAGEFULL:
    case RF_ATTR_SYNTAX_DATA:
        return true;
    default:
        return id >= RF_ATTR_HELP_TYPEID && id <= RF_ATTR_HELP_TYPEID_SETSORTEXPR;
    }
}

// Answers attribute `id` from record `r` (the report's own, or the crosstab
// report's for the attributes read from it).
int16_t describeAttributeOf(
    RFReportflow* report, RFReportRecord* r, RFParseContext* ctx, int16_t id)
{
    auto yes = [&](bool flag) {
        RFObject::DescribeYesNo(ctx, flag);
        return int16_t(0);
    };
    auto number = [&](int32_t value) {
        RFObject::DescribeLong(ctx, value);
        return int16_t(0);
    };
    switch (id) {
    case RF_ATTR_ATTRIBUTES:
        return describeAttributeNames(ctx);
    case RF_ATTR_BANDS:
        return rfDescribeBands(ctx);
    case RF_ATTR_CROSSTAB_COLUMNS:
    case RF_ATTR_CROSSTAB_ROWS:
    case RF_ATTR_CROSSTAB_VALUES:
    case RF_ATTR_CROSSTAB_SOURCENAMES: {
        RFCrosstabRecord* crosstab = crosstabOf(report);
        if (!crosstab)
            return 1;
        if (id == RF_ATTR_CROSSTAB_SOURCENAMES)
            describePlain(ctx, crosstab->sourceNames);
        else
            RFObject::DescribeValue(ctx, crosstabCell(crosstab, id));
        return 0;
    }
    case RF_ATTR_CROSSTAB_STATICMODE: {
        RFReportRecord* owner = staticModeOwner(ctx, r);
        if (!owner)
            return 1;
        return yes(owner->stateB & RF_B_CROSSTAB_STATIC);
    }
    case RF_ATTR_COLUMN_COUNT: {
        int32_t count = 0;
        for (int32_t c = 1; r->table && c < r->table->columnSlots; ++c)
            count += (r->table->columns[c].flags & RF_COL_DROPPED) == 0;
        return number(count);
    }
    case RF_ATTR_DATA:
        return rfDescribeRowsText(ctx);
    case RF_ATTR_OBJECTS:
        return rfDescribeObjects(ctx, false);
    case RF_ATTR_VISUALOBJECTS:
        return rfDescribeObjects(ctx, true);
    case RF_ATTR_OLE_CLIENT_CLASS:
        describeEscaped(ctx, r->table ? r->table->oleClientClass : nullptr, u"?");
        return 0;
    case RF_ATTR_OLE_CLIENT_NAME:
        describeEscaped(ctx, r->table ? r->table->oleClientName : nullptr, u"?");
        return 0;
    case RF_ATTR_QUERYSORT:
        if (r->stateB & RF_B_QUERYSORT_NAME) {
            RFObject::DescribeText(ctx, u"name");
            return 0;
        }
        return yes(r->stateB & RF_B_QUERYSORT);
    case RF_ATTR_RETRIEVE_ASNEEDED:
        if (!r->table)
            return 1;
        return yes(r->table->flags & RF_TABLE_RETRIEVE_ASNEEDED);
    case RF_ATTR_COLOR:
        return number(r->color);
    case RF_ATTR_FONT_BIAS:
        return number(r->fontBias);
    case RF_ATTR_GRID_COLUMNMOVE:
        return yes(r->stateB & RF_B_GRID_COLUMNMOVE);
    case RF_ATTR_GRID_LINES:
        return number(r->gridLines);
    case RF_ATTR_HELP_COMMAND:
        return number(r->helpCommand);
    case RF_ATTR_HELP_FILE:
        describePlain(ctx, r->helpFile);
        return 0;
    case RF_ATTR_HELP_TYPEID:
    case RF_ATTR_HELP_TYPEID_IMPORTFILE:
    case RF_ATTR_HELP_TYPEID_RETRIEVE_ARGUMENT:
    case RF_ATTR_HELP_TYPEID_RETRIEVE_CRITERIA:
    case RF_ATTR_HELP_TYPEID_SAVEAS:
    case RF_ATTR_HELP_TYPEID_SETCROSSTAB:
    case RF_ATTR_HELP_TYPEID_SETFILTER:
    case RF_ATTR_HELP_TYPEID_SETSORT:
    case RF_ATTR_HELP_TYPEID_SETSORTEXPR:
        describePlain(ctx, r->helpTypeIds[id - RF_ATTR_HELP_TYPEID]);
        return 0;
    case RF_ATTR_HIDEGRAYLINE:
        return yes(r->stateC & RF_C_HIDEGRAYLINE);
    case RF_ATTR_HORIZONTALSCROLLMAXIMUM:
        return number(rfPixelsToUnitsX(rfReportUnitScale(r), r->hScrollMaximum[0]));
    case RF_ATTR_HORIZONTALSCROLLMAXIMUM2:
        return number(rfPixelsToUnitsX(rfReportUnitScale(r), r->hScrollMaximum[1]));
    case RF_ATTR_VERTICALSCROLLMAXIMUM:
        return number(rfPixelsToUnitsY(rfReportUnitScale(r), r->vScrollMaximum));
    case RF_ATTR_HORIZONTALSCROLLPOSITION:
        return number(rfPixelsToUnitsX(rfReportUnitScale(r), r->hScrollPosition[0]));
    case RF_ATTR_HORIZONTALSCROLLPOSITION2:
        return number(rfPixelsToUnitsX(rfReportUnitScale(r), r->hScrollPosition[1]));
    case RF_ATTR_HORIZONTALSCROLLSPLIT:
        return number(rfPixelsToUnitsX(rfReportUnitScale(r), r->hSplit));
    case RF_ATTR_VERTICALSCROLLPOSITION:
        return number(rfPixelsToUnitsY(rfReportUnitScale(r), r->vScrollPosition));
    case RF_ATTR_HTMLRF:
        return yes(r->stateC & RF_C_HTMLRF);
    case RF_ATTR_LABEL_COLUMNS:
        return number(r->labelColumns);
    case RF_ATTR_LABEL_COLUMNS_SPACING:
        return number(r->labelColumnsSpacing);
    case RF_ATTR_LABEL_ELLIPSE_HEIGHT:
        return number(r->labelEllipseHeight);
    case RF_ATTR_LABEL_ELLIPSE_WIDTH:
        return number(r->labelEllipseWidth);
    case RF_ATTR_LABEL_HEIGHT:
        return number(r->labelHeight);
    case RF_ATTR_LABEL_ROWS:
        return number(r->labelRows);
    case RF_ATTR_LABEL_ROWS_SPACING:
        return number(r->labelRowsSpacing);
    case RF_ATTR_LABEL_WIDTH:
        return number(r->labelWidth);
    case RF_ATTR_LABEL_NAME:
        describeEscaped(ctx, r->labelName, u"?");
        return 0;
    case RF_ATTR_LABEL_SHAPE:
        RFObject::DescribeText(ctx,
            r->labelShape == 5       ? u"rectangle"
                : r->labelShape == 3 ? u"oval"
                                     : u"roundrectangle");
        return 0;
    case RF_ATTR_LABEL_SHEET:
        return yes(r->labelSheet);
    case RF_ATTR_LABEL_TOPDOWN:
        return yes(r->labelTopDown);
    case RF_ATTR_MESSAGE_TITLE:
        describeEscaped(ctx, r->messageTitle, u"?");
        return 0;
    case RF_ATTR_NAME:
    case RF_ATTR_TYPE:
        RFObject::DescribeText(ctx, u"reportflow");
        return 0;
    case RF_ATTR_NESTED:
        return yes(r->stateB & 0x02000000);
    case RF_ATTR_NOUSERPROMPT:
        return yes(r->stateB & RF_B_NO_MESSAGE_BOXES);
    case RF_ATTR_POINTER:
        RFObject::DescribeValue(ctx, r->pointer);
        return 0;
    case RF_ATTR_PRINT_BUTTONS:
        return yes(r->stateC & RF_C_PRINT_BUTTONS);
    case RF_ATTR_PRINT_CANUSEDEFAULTPRINTER:
        return yes(r->printFlags & RF_PRINT_CANUSEDEFAULT);
    case RF_ATTR_PRINT_CLIPTEXT:
        return yes(r->printFlags & RF_PRINT_CLIPTEXT);
    case RF_ATTR_PRINT_COLLATE:
        return yes(r->stateB & RF_B_PRINT_COLLATE);
    case RF_ATTR_PRINT_COLOR:
        return number(r->printColor);
    case RF_ATTR_PRINT_COLUMNS:
        return number(r->printColumns);
    case RF_ATTR_PRINT_COLUMNS_WIDTH:
        return number(r->printColumnsWidth);
    case RF_ATTR_PRINT_COPIES:
        if (r->printCopies < 1)
            r->printCopies = 1;
        return number(r->printCopies);
    case RF_ATTR_PRINT_CUSTOMPAGE_LENGTH:
        return number(r->customPageLength);
    case RF_ATTR_PRINT_CUSTOMPAGE_WIDTH:
        return number(r->customPageWidth);
    case RF_ATTR_PRINT_DOCUMENTNAME:
        describeEscaped(ctx, r->printDocumentName, u"?");
        return 0;
    case RF_ATTR_PRINT_DUPLEX:
        return number(r->printDuplex);
    case RF_ATTR_PRINT_FILENAME:
        describeEscaped(ctx, r->printFileName, u"");
        return 0;
    case RF_ATTR_PRINT_PAGE_RANGE:
        describeEscaped(ctx, r->printPageRange, u"");
        return 0;
    case RF_ATTR_PRINT_MARGIN_BOTTOM:
        return number(r->printMarginBottom);
    case RF_ATTR_PRINT_MARGIN_LEFT:
        return number(r->printMarginLeft);
    case RF_ATTR_PRINT_MARGIN_RIGHT:
        return number(r->printMarginRight);
    case RF_ATTR_PRINT_MARGIN_TOP:
        return number(r->printMarginTop);
    case RF_ATTR_PRINT_ORIENTATION:
        return number(r->printOrientation);
    case RF_ATTR_PRINT_OVERRIDEPRINTJOB:
        return yes(r->printFlags & RF_PRINT_OVERRIDEJOB);
    case RF_ATTR_PRINT_PAGE_RANGEINCLUDE:
        return number(r->printPageRangeInclude);
    case RF_ATTR_PRINT_PAPER_SIZE:
        return number(r->printPaperSize);
    case RF_ATTR_PRINT_PAPER_SOURCE:
        return number(r->printPaperSource);
    case RF_ATTR_PRINT_PREVIEW:
        return yes(r->stateA & RF_A_PRINT_PREVIEW);
    case RF_ATTR_PRINT_PREVIEW_BUTTONS:
        return yes(r->stateC & RF_C_PREVIEW_BUTTONS);
    case RF_ATTR_PRINT_PREVIEW_OUTLINE:
        return yes(r->stateC & RF_C_PREVIEW_OUTLINE);
    case RF_ATTR_PRINT_PREVIEW_RULERS:
        return yes(r->stateA & RF_A_PREVIEW_RULERS);
    case RF_ATTR_PRINT_PREVIEW_ZOOM:
        return number(r->previewZoom ? r->previewZoom : 100);
    case RF_ATTR_PRINT_PRINTERNAME:
    case RF_ATTR_PRINTER: {
        const WCHAR* name = r->printerInUse ? r->printerInUse : r->printerName;
        RFObject::DescribeText(ctx, name && *name ? name : u"?");
        return 0;
    }
    case RF_ATTR_PRINT_PROMPT:
        return yes(r->stateB & RF_B_PRINT_PROMPT);
    case RF_ATTR_PRINT_QUALITY:
        return number(r->printQuality);
    case RF_ATTR_PRINT_SCALE:
        return number(r->printScale);
    case RF_ATTR_PROCESSING:
        return number(r->processing);
    case RF_ATTR_QUERYMODE:
        return yes(r->stateA & RF_A_QUERYMODE);
    case RF_ATTR_READONLY:
        return yes(r->stateA & RF_A_READONLY);
    case RF_ATTR_REPLACETABWITHSPACE:
        return yes(r->stateC & RF_C_REPLACETAB);
    case RF_ATTR_ROW_RESIZE:
        return number(r->rowResize);
    case RF_ATTR_ROWS_PER_DETAIL:
        return number(r->rowsPerDetail);
    case RF_ATTR_SCROLLBYPAGE:
        return yes(r->stateC & RF_C_SCROLLBYPAGE);
    case RF_ATTR_SELECTED_MOUSE:
        return yes(r->stateA & RF_A_SELECTED_MOUSE);
    case RF_ATTR_SELECTED:
    case RF_ATTR_SELECTED_DATA: {
        WCHAR* text = id == RF_ATTR_SELECTED ? rfSelectionDescribe(r) : rfSelectionData(r);
        if (!text)
            return 1;
        RFObject::DescribeText(ctx, text);
        memFree(r->context, text);
        return 0;
    }
    case RF_ATTR_SHOWDEFINITION:
        return yes(r->stateA & RF_A_SHOWDEFINITION);
    case RF_ATTR_SPARSE:
        describePlain(ctx, r->sparseNames);
        return 0;
    case RF_ATTR_STORAGE:
    case RF_ATTR_STORAGEFULL:
        return describeStorage(ctx, id);
    case RF_ATTR_STORAGEPAGESIZE: {
        int16_t setting = r->storagePageSize;
        RFObject::DescribeText(ctx,
            setting == 2       ? u"large"
                : setting == 1 ? u"medium"
                               : u"default");
        return 0;
    }
    case RF_ATTR_SYNTAX:
        return describeSyntax(report, ctx);
    case RF_ATTR_SYNTAX_MODIFIED:
        return yes(r->stateA & RF_A_SYNTAX_MODIFIED);
    case RF_ATTR_SYNTAX_DATA:
        return rfWriteData(ctx);
    case RF_ATTR_TIMER_INTERVAL:
        return number(r->timerInterval);
    case RF_ATTR_UNITS:
        return number(r->units);
    case RF_ATTR_ZOOM:
        return number(r->zoom ? r->zoom : 100);
    default:
        return 1;
    }
}

// Copies a colour, label or print setting (and "nouserprompt") that a
// Modify gave the source report of a crosstab to the crosstab report too;
// false for an attribute that is not carried over.
bool copyToCrosstab(int16_t id, const RFReportRecord* from, RFReportRecord* to)
{
    auto text = [&](WCHAR* RFReportRecord::*field) {
        WCHAR* copy = from->*field ? osStrDup(to->context, from->*field, nullptr) : nullptr;
        if (copy || !(from->*field)) {  // else the crosstab report keeps its old text
            memFree(to->context, to->*field);
            to->*field = copy;
        }
        return true;
    };
    auto same = [&](auto RFReportRecord::*field) {
        to->*field = from->*field;
        return true;
    };
    auto bits = [&](uint32_t RFReportRecord::*word, uint32_t mask) {
        to->*word = (to->*word & ~mask) | (from->*word & mask);
        return true;
    };
    switch (id) {
    case RF_ATTR_COLOR:
        return same(&RFReportRecord::color);
    case RF_ATTR_NOUSERPROMPT:
        return bits(&RFReportRecord::stateB, RF_B_NO_MESSAGE_BOXES);
    case RF_ATTR_LABEL_NAME:
        return text(&RFReportRecord::labelName);
    case RF_ATTR_LABEL_WIDTH:
        return same(&RFReportRecord::labelWidth);
    case RF_ATTR_LABEL_HEIGHT:
        return same(&RFReportRecord::labelHeight);
    case RF_ATTR_LABEL_COLUMNS:
        return same(&RFReportRecord::labelColumns);
    case RF_ATTR_LABEL_COLUMNS_SPACING:
        return same(&RFReportRecord::labelColumnsSpacing);
    case RF_ATTR_LABEL_ROWS:
        return same(&RFReportRecord::labelRows);
    case RF_ATTR_LABEL_ROWS_SPACING:
        return same(&RFReportRecord::labelRowsSpacing);
    case RF_ATTR_LABEL_TOPDOWN:
        return same(&RFReportRecord::labelTopDown);
    case RF_ATTR_LABEL_SHAPE:
        return same(&RFReportRecord::labelShape);
    case RF_ATTR_LABEL_SHEET:
        return same(&RFReportRecord::labelSheet);
    case RF_ATTR_LABEL_ELLIPSE_HEIGHT:
        return same(&RFReportRecord::labelEllipseHeight);
    case RF_ATTR_LABEL_ELLIPSE_WIDTH:
        return same(&RFReportRecord::labelEllipseWidth);
    case RF_ATTR_PRINT_DOCUMENTNAME:
        return text(&RFReportRecord::printDocumentName);
    case RF_ATTR_PRINT_PRINTERNAME:
    case RF_ATTR_PRINTER:
        return text(&RFReportRecord::printerName);
    case RF_ATTR_PRINT_FILENAME:
        return text(&RFReportRecord::printFileName);
    case RF_ATTR_PRINT_PAGE_RANGE:
        return text(&RFReportRecord::printPageRange);
    case RF_ATTR_PRINT_BUTTONS:
        return bits(&RFReportRecord::stateC, RF_C_PRINT_BUTTONS);
    case RF_ATTR_PRINT_PREVIEW_BUTTONS:
        return bits(&RFReportRecord::stateC, RF_C_PREVIEW_BUTTONS);
    case RF_ATTR_PRINT_PREVIEW_OUTLINE:
        return bits(&RFReportRecord::stateC, RF_C_PREVIEW_OUTLINE);
    case RF_ATTR_PRINT_CANUSEDEFAULTPRINTER:
        return bits(&RFReportRecord::printFlags, RF_PRINT_CANUSEDEFAULT);
    case RF_ATTR_PRINT_CLIPTEXT:
        return bits(&RFReportRecord::printFlags, RF_PRINT_CLIPTEXT);
    case RF_ATTR_PRINT_OVERRIDEPRINTJOB:
        return bits(&RFReportRecord::printFlags, RF_PRINT_OVERRIDEJOB);
    case RF_ATTR_PRINT_COLLATE:
        return bits(&RFReportRecord::stateB, RF_B_PRINT_COLLATE);
    case RF_ATTR_PRINT_PROMPT:
        return bits(&RFReportRecord::stateB, RF_B_PRINT_PROMPT);
    case RF_ATTR_PRINT_PREVIEW_RULERS:
        return bits(&RFReportRecord::stateA, RF_A_PREVIEW_RULERS);
    case RF_ATTR_PRINT_PREVIEW_ZOOM:
        return same(&RFReportRecord::previewZoom);
    case RF_ATTR_PRINT_MARGIN_LEFT:
        return same(&RFReportRecord::printMarginLeft);
    case RF_ATTR_PRINT_MARGIN_RIGHT:
        return same(&RFReportRecord::printMarginRight);
    case RF_ATTR_PRINT_MARGIN_TOP:
        return same(&RFReportRecord::printMarginTop);
    case RF_ATTR_PRINT_MARGIN_BOTTOM:
        return same(&RFReportRecord::printMarginBottom);
    case RF_ATTR_PRINT_ORIENTATION:
        return same(&RFReportRecord::printOrientation);
    case RF_ATTR_PRINT_PAPER_SIZE:
        return same(&RFReportRecord::printPaperSize);
    case RF_ATTR_PRINT_PAPER_SOURCE:
        return same(&RFReportRecord::printPaperSource);
    case RF_ATTR_PRINT_COLOR:
        return same(&RFReportRecord::printColor);
    case RF_ATTR_PRINT_COPIES:
        return same(&RFReportRecord::printCopies);
    case RF_ATTR_PRINT_DUPLEX:
        return same(&RFReportRecord::printDuplex);
    case RF_ATTR_PRINT_QUALITY:
        return same(&RFReportRecord::printQuality);
    case RF_ATTR_PRINT_SCALE:
        return same(&RFReportRecord::printScale);
    case RF_ATTR_PRINT_PAGE_RANGEINCLUDE:
        return same(&RFReportRecord::printPageRangeInclude);
    case RF_ATTR_PRINT_COLUMNS:
        return same(&RFReportRecord::printColumns);
    case RF_ATTR_PRINT_COLUMNS_WIDTH:
        return same(&RFReportRecord::printColumnsWidth);
    case RF_ATTR_PRINT_CUSTOMPAGE_WIDTH:
        return same(&RFReportRecord::customPageWidth);
    case RF_ATTR_PRINT_CUSTOMPAGE_LENGTH:
        return same(&RFReportRecord::customPageLength);
    default:
        return false;
    }
}

int16_t describeAttribute(RFReportflow* report, RFParseContext* ctx, int16_t id)
{
    RFReportRecord* crosstab = ctx->crosstabRecord;
    if (!crosstab || !readFromCrosstab(id))
        return describeAttributeOf(report, report->Record(), ctx, id);
    // The rows, storage and data answers read the context's record: it is
    // the crosstab report's for this item and the source report's again
    // afterwards.
    RFReportRecord* source = ctx->record;
    ctx->record = crosstab;
    int16_t status = describeAttributeOf(report, crosstab, ctx, id);
    ctx->record = source;
    return status;
}

bool readLong(RFParseContext* ctx, int32_t* value)
{
    return RFObject::ParseSignedLong(ctx, value) == 1;
}

int16_t modifyAttribute(RFReportflow* report, RFParseContext* ctx, int16_t id)
{
    RFReportRecord* r = report->Record();
    if (!rfReadEquals(ctx))
        return 1;
    int32_t v = 0;
    int error = 0;
    auto longIn = [&](int32_t low, int32_t high, auto&& set) -> int16_t {
        if (!readLong(ctx, &v) || v < low || v > high)
            return 1;
        set(v);
        return 0;
    };
    auto truth = [&](auto&& set) -> int16_t {
        int16_t on = RFObject::ParseBoolean(ctx, &error);
        if (error)
            return 1;
        set(on != 0);
        return 0;
    };
    auto bit = [&](uint32_t* word, uint32_t mask) {
        return truth([&](bool on) { *word = on ? (*word | mask) : (*word & ~mask); });
    };
    auto text = [&](WCHAR** field) -> int16_t {
        WCHAR* s = rfReadString(ctx);
        if (!s)
            return 1;
        memFree(r->context, *field);
        *field = s;
        return 0;
    };
    auto s16 = [](int32_t x) { return static_cast<int16_t>(x); };
    constexpr int32_t kMin = INT32_MIN;
    constexpr int32_t kMax = INT32_MAX;
    bool crosstab = r->processing == 4;
    switch (id) {
    case RF_ATTR_CROSSTAB_COLUMNS:
    case RF_ATTR_CROSSTAB_ROWS:
    case RF_ATTR_CROSSTAB_VALUES: {
        RFCrosstabRecord* definition = crosstabOf(report);
        if (!definition)
            return 1;
        RFValueCell* cell = RFObject::ParseAttrValue(ctx, &error, kRFCrosstabListKind);
        if (error || !cell)
            return 1;
        RFValueCell*& slot = crosstabCell(definition, id);
        RFObject::FreeValue(ctx, slot);
        slot = cell;
        ctx->crosstabRebuild = 1;
        return 0;
    }
    case RF_ATTR_CROSSTAB_SOURCENAMES: {
        RFCrosstabRecord* definition = crosstabOf(report);
        if (!definition || text(&definition->sourceNames) != 0)
            return 1;
        // The crosstab report answered by this one keeps a copy.
        RFReportflow* other = ctx->crosstabRecord ? ctx->crosstabRecord->object : nullptr;
        if (RFCrosstabRecord* copy = other ? crosstabOf(other) : nullptr;
            copy && copy != definition) {
            memFree(ctx->crosstabRecord->context, copy->sourceNames);
            copy->sourceNames =
                osStrDup(ctx->crosstabRecord->context, definition->sourceNames, nullptr);
        }
        ctx->crosstabRebuild = 1;
        return 0;
    }
    case RF_ATTR_CROSSTAB_STATICMODE: {
        RFReportRecord* owner = staticModeOwner(ctx, r);
        if (!owner || bit(&owner->stateB, RF_B_CROSSTAB_STATIC) != 0)
            return 1;
        // The crosstab is computed again in its new mode: the statements
        // after this one are not applied.
        ctx->stop = 1;
        return 0;
    }
    case RF_ATTR_CROSSTAB_DYNAMIC:
    case RF_ATTR_CROSSTAB_IGNORENEW: {
        RFCrosstabRecord* definition = crosstabOf(report);
        int16_t on = RFObject::ParseBoolean(ctx, &error);
        if (!definition || error)
            return 1;
        // Only switching a static crosstab to a dynamic one is allowed.
        const bool dynamic = id == RF_ATTR_CROSSTAB_DYNAMIC ? on != 0 : on == 0;
        if (definition->mark || !dynamic)
            return 1;
        definition->mark = 1;
        ctx->crosstabRebuild = 1;
        return 0;
    }
    case RF_ATTR_COLOR:
        ctx->repaint = 1;
        return longIn(kMin, kMax, [&](int32_t x) { r->color = x; });
    case RF_ATTR_FONT_BIAS:
        ctx->repaint = 1;
        return longIn(-32768, 32767, [&](int32_t x) { r->fontBias = s16(x); });
    case RF_ATTR_GRID_COLUMNMOVE:
        return bit(&r->stateB, RF_B_GRID_COLUMNMOVE);
    case RF_ATTR_GRID_LINES:
        ctx->repaint = 1;
        return longIn(-32768, 32767, [&](int32_t x) { r->gridLines = s16(x); });
    case RF_ATTR_HELP_COMMAND:
        return longIn(-32768, 32767, [&](int32_t x) { r->helpCommand = s16(x); });
    case RF_ATTR_HELP_FILE:
        return text(&r->helpFile);
    case RF_ATTR_HELP_TYPEID:
    case RF_ATTR_HELP_TYPEID_IMPORTFILE:
    case RF_ATTR_HELP_TYPEID_RETRIEVE_ARGUMENT:
    case RF_ATTR_HELP_TYPEID_RETRIEVE_CRITERIA:
    case RF_ATTR_HELP_TYPEID_SAVEAS:
    case RF_ATTR_HELP_TYPEID_SETCROSSTAB:
    case RF_ATTR_HELP_TYPEID_SETFILTER:
    case RF_ATTR_HELP_TYPEID_SETSORT:
    case RF_ATTR_HELP_TYPEID_SETSORTEXPR:
        return text(&r->helpTypeIds[id - RF_ATTR_HELP_TYPEID]);
    case RF_ATTR_HIDEGRAYLINE:
        return bit(&r->stateC, RF_C_HIDEGRAYLINE);
    case RF_ATTR_HTMLRF:
        return bit(&r->stateC, RF_C_HTMLRF);
    case RF_ATTR_LABEL_COLUMNS:
        return longIn(0, 32000, [&](int32_t x) { r->labelColumns = s16(x); });
    case RF_ATTR_LABEL_COLUMNS_SPACING:
        return longIn(0, 32000, [&](int32_t x) { r->labelColumnsSpacing = s16(x); });
    case RF_ATTR_LABEL_ELLIPSE_HEIGHT:
        return longIn(0, 32000, [&](int32_t x) { r->labelEllipseHeight = s16(x); });
    case RF_ATTR_LABEL_ELLIPSE_WIDTH:
        return longIn(0, 32000, [&](int32_t x) { r->labelEllipseWidth = s16(x); });
    case RF_ATTR_LABEL_HEIGHT:
        return longIn(0, 32000, [&](int32_t x) { r->labelHeight = s16(x); });
    case RF_ATTR_LABEL_ROWS:
        return longIn(0, 32000, [&](int32_t x) { r->labelRows = s16(x); });
    case RF_ATTR_LABEL_ROWS_SPACING:
        return longIn(0, 32000, [&](int32_t x) { r->labelRowsSpacing = s16(x); });
    case RF_ATTR_LABEL_WIDTH:
        return longIn(0, 32000, [&](int32_t x) { r->labelWidth = s16(x); });
    case RF_ATTR_LABEL_NAME:
        return text(&r->labelName);
    case RF_ATTR_LABEL_SHAPE: {
        RFToken* word = rfLexGetToken(ctx->lexer, TK_NAME);
        int16_t shape = -1;
        if (word) {
            const WCHAR* t = word->text();
            shape = crt::_wcsicmp(t, u"rectangle") == 0                                 ? 5
                : crt::_wcsicmp(t, u"roundrectangle") == 0                              ? 6
                : (crt::_wcsicmp(t, u"oval") == 0 || crt::_wcsicmp(t, u"ellipse") == 0) ? 3
                                                                                        : -1;
            rfTokenRelease(ctx->lexer->context, word);
        }
        if (shape < 0)
            return 1;
        r->labelShape = shape;
        return 0;
    }
    case RF_ATTR_LABEL_SHEET:
        return truth([&](bool on) { r->labelSheet = on; });
    case RF_ATTR_LABEL_TOPDOWN:
        return truth([&](bool on) { r->labelTopDown = on; });
    case RF_ATTR_MESSAGE_TITLE:
        return text(&r->messageTitle);
    case RF_ATTR_NOUSERPROMPT:
        return bit(&r->stateB, RF_B_NO_MESSAGE_BOXES);
    case RF_ATTR_POINTER: {
        RFValueCell* cell = RFObject::ParseAttrValue(ctx, &error, RF_KIND_POINTER);
        if (!cell)
            return 1;
        RFObject::FreeValue(ctx, r->pointer);
        r->pointer = cell;
        ctx->repaint = 1;
        return 0;
    }
    case RF_ATTR_OLE_CLIENT_CLASS:
        return r->table ? text(&r->table->oleClientClass) : int16_t(1);
    case RF_ATTR_OLE_CLIENT_NAME:
        return r->table ? text(&r->table->oleClientName) : int16_t(1);
    case RF_ATTR_RETRIEVE_ASNEEDED:
        return r->table ? bit(&r->table->flags, RF_TABLE_RETRIEVE_ASNEEDED) : int16_t(1);
    case RF_ATTR_PRINT_BUTTONS:
        return bit(&r->stateC, RF_C_PRINT_BUTTONS);
    case RF_ATTR_PRINT_CANUSEDEFAULTPRINTER:
        return bit(&r->printFlags, RF_PRINT_CANUSEDEFAULT);
    case RF_ATTR_PRINT_CLIPTEXT:
        return bit(&r->printFlags, RF_PRINT_CLIPTEXT);
    case RF_ATTR_PRINT_COLLATE:
        return bit(&r->stateB, RF_B_PRINT_COLLATE);
    case RF_ATTR_PRINT_COLOR:
        return longIn(0, 2, [&](int32_t x) { r->printColor = s16(x); });
    case RF_ATTR_PRINT_COLUMNS:
        return longIn(0, 32767, [&](int32_t x) { r->printColumns = s16(x); });
    case RF_ATTR_PRINT_COLUMNS_WIDTH:
        return longIn(0, kMax, [&](int32_t x) { r->printColumnsWidth = x; });
    case RF_ATTR_PRINT_COPIES:
        return longIn(0, 32767, [&](int32_t x) { r->printCopies = s16(x == 0 ? 1 : x); });
    case RF_ATTR_PRINT_CUSTOMPAGE_LENGTH:
        ctx->relayout = 1;
        return longIn(1, kMax, [&](int32_t x) { r->customPageLength = x; });
    case RF_ATTR_PRINT_CUSTOMPAGE_WIDTH:
        ctx->relayout = 1;
        return longIn(1, kMax, [&](int32_t x) { r->customPageWidth = x; });
    case RF_ATTR_PRINT_DOCUMENTNAME:
        return text(&r->printDocumentName);
    case RF_ATTR_PRINT_DUPLEX:
        return longIn(0, 3, [&](int32_t x) { r->printDuplex = s16(x); });
    case RF_ATTR_PRINT_FILENAME:
        return text(&r->printFileName);
    case RF_ATTR_PRINT_PAGE_RANGE:
        return text(&r->printPageRange);
    case RF_ATTR_PRINT_MARGIN_BOTTOM:
        ctx->relayout = 1;
        return longIn(kMin, kMax, [&](int32_t x) { r->printMarginBottom = x; });
    case RF_ATTR_PRINT_MARGIN_LEFT:
        ctx->relayout = 1;
        return longIn(kMin, kMax, [&](int32_t x) { r->printMarginLeft = x; });
    case RF_ATTR_PRINT_MARGIN_RIGHT:
        ctx->relayout = 1;
        return longIn(kMin, kMax, [&](int32_t x) { r->printMarginRight = x; });
    case RF_ATTR_PRINT_MARGIN_TOP:
        ctx->relayout = 1;
        return longIn(kMin, kMax, [&](int32_t x) { r->printMarginTop = x; });
    case RF_ATTR_PRINT_ORIENTATION:
        ctx->relayout = 1;
        return longIn(0, 3, [&](int32_t x) { r->printOrientation = s16(x); });
    case RF_ATTR_PRINT_OVERRIDEPRINTJOB:
        return bit(&r->printFlags, RF_PRINT_OVERRIDEJOB);
    case RF_ATTR_PRINT_PAGE_RANGEINCLUDE:
        return longIn(0, 2, [&](int32_t x) { r->printPageRangeInclude = s16(x); });
    case RF_ATTR_PRINT_PAPER_SIZE:
        return longIn(0, 32000, [&](int32_t x) { r->printPaperSize = s16(x); });
    case RF_ATTR_PRINT_PAPER_SOURCE:
        return longIn(0, 32000, [&](int32_t x) { r->printPaperSource = s16(x); });
    case RF_ATTR_PRINT_PREVIEW: {
        int16_t on = RFObject::ParseBoolean(ctx, &error);
        if (error)
            return 1;
        bool was = r->stateA & RF_A_PRINT_PREVIEW;
        if (was && !on && ((r->reportFlags & RF_REPORT_WINDOWLESS) || r->processing == 2))
            return 1;
        r->stateA = on ? (r->stateA | RF_A_PRINT_PREVIEW) : (r->stateA & ~RF_A_PRINT_PREVIEW);
        ctx->relayout = 1;
        return 0;
    }
    case RF_ATTR_PRINT_PREVIEW_BUTTONS:
        return bit(&r->stateC, RF_C_PREVIEW_BUTTONS);
    case RF_ATTR_PRINT_PREVIEW_OUTLINE:
        return bit(&r->stateC, RF_C_PREVIEW_OUTLINE);
    case RF_ATTR_PRINT_PREVIEW_RULERS:
        return bit(&r->stateA, RF_A_PREVIEW_RULERS);
    case RF_ATTR_PRINT_PREVIEW_ZOOM:
        return longIn(
            kMin, 32000, [&](int32_t x) { r->previewZoom = s16(x < -32768 ? -32768 : x); });
    case RF_ATTR_PRINT_PRINTERNAME:
    case RF_ATTR_PRINTER:
        return text(&r->printerName);
    case RF_ATTR_PRINT_PROMPT:
        return bit(&r->stateB, RF_B_PRINT_PROMPT);
    case RF_ATTR_PRINT_QUALITY:
        return longIn(0, 4, [&](int32_t x) { r->printQuality = s16(x); });
    case RF_ATTR_PRINT_SCALE:
        return longIn(0, 32767, [&](int32_t x) { r->printScale = s16(x); });
    case RF_ATTR_PROCESSING:
        if (crosstab)
            return 1;
        ctx->relayout = 1;
        ctx->styleChanged = 1;
        return longIn(0, 9, [&](int32_t x) { r->processing = s16(x); });
    case RF_ATTR_QUORVELHEIGHT:
        return longIn(0, 32767, [&](int32_t x) { r->windowlessHeight = s16(x); });
    case RF_ATTR_QUORVELWIDTH:
        return longIn(0, 32767, [&](int32_t x) { r->windowlessWidth = s16(x); });
    case RF_ATTR_READONLY:
        if (crosstab)
            return 1;
        return bit(&r->stateA, RF_A_READONLY);
    case RF_ATTR_REPLACETABWITHSPACE:
        return bit(&r->stateC, RF_C_REPLACETAB);
    case RF_ATTR_ROW_RESIZE:
        return longIn(0, 32767, [&](int32_t x) { r->rowResize = s16(x); });
    case RF_ATTR_SCROLLBYPAGE:
        return bit(&r->stateC, RF_C_SCROLLBYPAGE);
    case RF_ATTR_HORIZONTALSCROLLPOSITION:
    case RF_ATTR_HORIZONTALSCROLLPOSITION2:
    case RF_ATTR_HORIZONTALSCROLLSPLIT:
    case RF_ATTR_VERTICALSCROLLPOSITION: {
        // Positions are kept in pixels; the view scrolls to them when it
        // paints.
        int32_t* field = id == RF_ATTR_HORIZONTALSCROLLPOSITION ? &r->hScrollPosition[0]
            : id == RF_ATTR_HORIZONTALSCROLLPOSITION2           ? &r->hScrollPosition[1]
            : id == RF_ATTR_HORIZONTALSCROLLSPLIT               ? &r->hSplit
                                                                : &r->vScrollPosition;
        bool vertical = id == RF_ATTR_VERTICALSCROLLPOSITION;
        ctx->repaint = 1;
        return longIn(0, kMax, [&](int32_t x) {
            RFUnitScale scale = rfReportUnitScale(r);
            *field = vertical ? rfUnitsToPixelsY(scale, x) : rfUnitsToPixelsX(scale, x);
        });
    }
    case RF_ATTR_SELECTED_MOUSE:
        return bit(&r->stateA, RF_A_SELECTED_MOUSE);
    case RF_ATTR_SELECTED: {
        WCHAR* selection = rfReadString(ctx);
        if (!selection)
            return 1;
        const int accepted = rfSelectionSet(r, selection);
        memFree(r->context, selection);
        return accepted ? 0 : 1;
    }
    case RF_ATTR_SPARSE:
        if (text(&r->sparseNames) != 0)
            return 1;
        // The objects of the old list show their values again.
        for (int16_t i = 0; i < r->sparseCount; ++i)
            r->sparseList[i]->flags &= static_cast<uint16_t>(~RF_GOB_SUPPRESSED);
        rfRebuildSparseList(r);
        ctx->repaint = 1;
        return 0;
    case RF_ATTR_SHOWDEFINITION:
        ctx->repaint = 1;
        return bit(&r->stateA, RF_A_SHOWDEFINITION);
    case RF_ATTR_STORAGEPAGESIZE: {
        RFToken* word = rfLexGetToken(ctx->lexer, TK_NAME);
        if (!word)
            word = rfLexGetToken(ctx->lexer, TK_STRING);
        if (!word)
            return 1;
        const WCHAR* t = word->text();
        int setting = crt::_wcsicmp(t, u"large") == 0 ? 2
            : crt::_wcsicmp(t, u"medium") == 0        ? 1
            : crt::_wcsicmp(t, u"default") == 0       ? 0
                                                      : -1;
        rfTokenRelease(ctx->lexer->context, word);
        if (setting < 0)
            return 1;
        memContextControl(r->context, nullptr, setting);
        r->storagePageSize = static_cast<int16_t>(setting);
        return 0;
    }
    case RF_ATTR_SYNTAX_MODIFIED:
        return bit(&r->stateA, RF_A_SYNTAX_MODIFIED);
    case RF_ATTR_TIMER_INTERVAL:
        return longIn(kMin, kMax, [&](int32_t x) { r->timerInterval = x == 0 ? 60000 : x; });
    case RF_ATTR_ZOOM:
        ctx->relayout = 1;
        return longIn(1, 32767, [&](int32_t x) { r->zoom = s16(x); });
    default:
        return 1;
    }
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
    if (op == Op::Describe)
        return describeAttribute(report, ctx, id);
    int16_t status = modifyAttribute(report, ctx, id);
    if (status == 0 && ctx->crosstabRecord &&
        copyToCrosstab(id, report->Record(), ctx->crosstabRecord))
        ctx->crosstabPropagate = 1;
    return status;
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
