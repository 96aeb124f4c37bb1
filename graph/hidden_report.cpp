/*
 * Joins string resources, the graph's axis types and its text parts into report source, compiles
 * it and keeps the resulting window in graph->textReport. Writers then fill the columns of row 1,
 * and readers fetch a part's result through the column numbers in displayColumns. Most entry
 * points pass through ensured(), which builds the window on first use. Graph values have to be
 * written before series, category or point values, because the shares divide by sums read back
 * from row 1. The flag ownsTextReport is set by a build and cleared on attaching to a host, and it
 * decides whether bgrDestroyTextReport may destroy the window.
 */
#include "graph/hidden_report.h"

#include "engine/api/handle_functions.h"
#include "engine/api/report_requests.h"
#include "engine/api/row_functions.h"
#include "engine/data/item_access.h"
#include "engine/window/report_window.h"
#include "graph/axis.h"
#include "graph/category_table.h"
#include "graph/data_points.h"
#include "graph/graph.h"
#include "graph/graph_module.h"
#include "graph/graph_types.h"
#include "graph/series.h"
#include "graph/text_layout.h"
#include "platform/resources/load_string.h"
#include "platform/window/window.h"

namespace {

// String resources of the source pieces.
constexpr UINT kSourceHead[] = {3101, 3102, 3103, 3104, 3105, 3106, 3107, 3108, 3109, 3110};
constexpr UINT kSourceTableEnd = 3111;
constexpr UINT kColumnOpen = 3120;
constexpr UINT kColumnName = 3121;
constexpr UINT kColumnDbName = 3122;
constexpr UINT kColumnClose = 3123;
constexpr UINT kComputeOpen = 3201;
constexpr UINT kComputeFormat = 3202;
constexpr UINT kComputeFontFace = 3203;
constexpr UINT kComputeFontRest = 3204;
constexpr UINT kComputeExpression = 3208;
constexpr UINT kComputeName = 3209;
// Column and part numbers count from 1 and are added to these bases. Item names therefore take
// 3301 to 3320 and display names start at 3321, so the two ranges touch without overlapping.
constexpr UINT kItemNameBase = 3300;
constexpr UINT kDisplayNameBase = 3320;
constexpr UINT kDefaultExpressionBase = 3500;
constexpr UINT kPieLegendExpression = 3510;
constexpr UINT kTextTypeWord = 3601;
constexpr UINT kNumberTypeWord = 3602;
constexpr UINT kDateTypeWord = 3603;
constexpr UINT kTimeTypeWord = 3604;
constexpr UINT kDateTimeTypeWord = 3605;
// Includes the terminating null, so one resource piece can supply at most 511 characters.
constexpr int32_t kResourceUnits = 512;
constexpr int32_t kMaxFieldName = 127;
constexpr int32_t kErrorUnits = 256;
constexpr WCHAR kQuote = u'"';
constexpr WCHAR kTilde = u'~';
constexpr const WCHAR* kReportClass = u"vxrfg110";

// Appends instead of assigning, which lets the source pieces be loaded one after another into the
// same string. A missing and an empty resource both give false and leave the string as it was.
bool load(UINT id, std::u16string* out)
{
    WCHAR text[kResourceUnits] = {};
    const int n = LoadStringW(bgrStyleInstance(), id, text, kResourceUnits);
    if (n <= 0)
        return false;
    out->append(text, static_cast<size_t>(n));
    return true;
}

// A failed load shows up only as an empty string, so callers that need the text have to test for
// that.
std::u16string resource(UINT id)
{
    std::u16string text;
    load(id, &text);
    return text;
}

UINT typeWord(int32_t dataType)
{
    switch (dataType) {
    case kBgrTypeNumber:
        return kNumberTypeWord;
    case kBgrTypeDateTime:
        return kDateTimeTypeWord;
    case kBgrTypeDate:
        return kDateTypeWord;
    case kBgrTypeTime:
        return kTimeTypeWord;
    default:
        return kTextTypeWord;
    }
}

int32_t axisType(const BGRGraph* graph, int32_t kind)
{
    const BGRAxis* axis = graph->axes[kind];
    return axis ? axis->dataType : kBgrTypeString;
}

// Columns 1 to 4 are text, and the series, category and value columns follow the data type of
// their axis, with text when the axis is missing. The rest hold sums, shares, counts or numbers
// and are numeric.
UINT columnTypeWord(const BGRGraph* graph, int32_t column)
{
    if (column <= kBgrColumnValuesAxisLabel)
        return kTextTypeWord;
    if (column == kBgrColumnSeries)
        return typeWord(axisType(graph, kBgrSeriesAxis));
    if (column == kBgrColumnCategory)
        return typeWord(axisType(graph, kBgrCategoryAxis));
    if (column == kBgrColumnValue)
        return typeWord(axisType(graph, kBgrValuesAxis));
    return kNumberTypeWord;
}

bool seriesItem(int32_t c)
{
    return c == kBgrColumnSeries || c == kBgrColumnSumForSeries ||
        c == kBgrColumnSeriesPercentOfGraph || c == kBgrColumnSeriesNumber;
}

bool categoryItem(int32_t c)
{
    return c == kBgrColumnCategory || c == kBgrColumnSumForCategory ||
        c == kBgrColumnCategoryPercentOfGraph || c == kBgrColumnCategoryNumber;
}

bool alwaysItem(int32_t c)
{
    return c <= kBgrColumnValuesAxisLabel || c == kBgrColumnSumForGraph ||
        c == kBgrColumnSeriesCount || c == kBgrColumnCategoryCount || c == kBgrColumnGraphType;
}

// Kind 0 takes every column, while the part kinds take the eight common ones plus their own group.
// For kBgrPartSeriesValues that is 1 to 4, 8 and 16 to 18, plus 5, 9, 14 and 19, twelve in all. A
// legend follows categories in a pie and series in other graphs.
bool included(const BGRGraph* graph, int32_t kind, int32_t c)
{
    if (alwaysItem(c))
        return true;
    switch (kind) {
    case 0:
    case kBgrPartValuesValues:
    case kBgrPartPie:
        return true;
    case kBgrPartSeriesValues:
        return seriesItem(c);
    case kBgrPartCategoryValues:
        return categoryItem(c);
    case kBgrPartLegendToo:
        return graph->baseKind == kBgrPieKind ? categoryItem(c) : seriesItem(c);
    default:
        return false;
    }
}

double readNumber(HWND window, int32_t column)
{
    // Starts at 0 so that a read which stores nothing yields 0, which the share calculations treat
    // as nothing to divide by.
    double value = 0;
    rfGetItemNumber(window, 1, column, &value, 0, 0);
    return value;
}

void writeNumber(HWND window, int32_t column, double value)
{
    rfSetItemNumber(window, 1, column, &value);
}

const WCHAR* textOr(const WCHAR* text) { return text ? text : u""; }

// The axis, its label and the label's text may each be missing; all three cases give an empty
// string.
const WCHAR* axisLabel(const BGRGraph* graph, int32_t kind)
{
    const BGRAxis* axis = graph->axes[kind];
    return axis && axis->label ? textOr(axis->label->text.text) : u"";
}

std::u16string displayName(int32_t part) { return resource(kDisplayNameBase + part); }

// name.attribute="quoted", or with the text as a literal string inside.
int32_t modifyAttribute(
    HWND window, int32_t part, const WCHAR* attribute, const WCHAR* text, bool literal)
{
    // With the text a"b the statement ends in ="a~"b", and in the literal form in ="~"a~"b~"". The
    // escaped outer quotes make the window see a string constant instead of an expression. The
    // length limit is checked on the quoted text alone, before these additions.
    std::u16string quoted;
    if (bgrQuoteSourceText(text, &quoted) != 0)
        return -1;
    std::u16string name = displayName(part);
    if (name.size() > static_cast<size_t>(kMaxFieldName))
        name.resize(kMaxFieldName);
    std::u16string statement = name + attribute + kQuote;
    if (literal)
        statement += std::u16string{kTilde, kQuote};
    statement += quoted;
    if (literal)
        statement += std::u16string{kTilde, kQuote};
    statement += kQuote;
    WCHAR* error = rfModifyWindow(window, statement.c_str());
    // A null return means the statement was accepted. Otherwise the returned text has to be given
    // back through rfFreeReportText, and its content is not passed on.
    if (!error)
        return 0;
    rfFreeReportText(window, error);
    return -1;
}

BGRGraph* ensured(BGRGraph* graph, HWND* window)
{
    *window = nullptr;
    // The build's result can be ignored because a failed build leaves textReport null, which the
    // return below tests. The next call then tries to build again. Kind 0 gives the window all
    // item columns, so any of the writers can use it.
    if (!graph->textReport)
        bgrBuildTextReport(graph, 0);
    *window = graph->textReport;
    return *window ? graph : nullptr;
}

}  // namespace

int32_t bgrQuoteSourceText(const WCHAR* text, std::u16string* out)
{
    out->clear();
    for (const WCHAR* c = textOr(text); *c; ++c) {
        if (*c == kQuote || *c == kTilde)
            out->push_back(kTilde);
        out->push_back(*c);
        // Tested after each source character, with the added tilde counted. 4095 double quotes
        // become 8190 characters and pass; one more makes 8192 and is refused. Clearing the output
        // keeps a caller from using a cut text.
        if (out->size() > static_cast<size_t>(kBgrMaxQuotedText)) {
            out->clear();
            return -1;
        }
    }
    return 0;
}

// Pieces are appended in source order: head, item columns, table end, then one computed field per
// part. On -21 the output may already hold the beginning of the source, so it must not be used.
int32_t bgrTextReportSource(BGRGraph* graph, int32_t kind, std::u16string* out)
{
    out->clear();
    for (UINT id : kSourceHead)
        if (!load(id, out))
            return -21;
    for (int32_t c = 1; c <= kBgrTextColumns; ++c) {
        if (!included(graph, kind, c))
            continue;
        // The same name serves as column name and database name. Column 5, for example, takes it
        // from resource 3305.
        const std::u16string name = resource(kItemNameBase + c);
        if (name.empty())
            return -21;
        *out += resource(kColumnOpen) + resource(columnTypeWord(graph, c)) + resource(kColumnName) +
            name + resource(kColumnDbName) + name + resource(kColumnClose);
    }
    if (!load(kSourceTableEnd, out))
        return -21;
    for (int32_t n = 1; n <= kBgrTextParts; ++n) {
        // Every part number must have a part here; a single missing one, or a format or expression
        // too long once quoted, fails the whole source.
        BGRTextPart* part = bgrPartOfType(graph, n);
        std::u16string format;
        std::u16string expression;
        if (!part || bgrQuoteSourceText(part->format.text, &format) != 0 ||
            bgrQuoteSourceText(part->expression.text, &expression) != 0)
            return -21;
        *out += resource(kComputeOpen) + resource(kComputeFormat) + format +
            resource(kComputeExpression) + expression + resource(kComputeName) + displayName(n) +
            u" " + resource(kComputeFontFace) + resource(kComputeFontRest);
    }
    return 0;
}

int32_t bgrBuildTextReport(BGRGraph* graph, int32_t kind)
{
    // The old handle and the ownership flag are cleared before anything can fail, so each error
    // return below leaves the graph without a window instead of with a dead handle.
    if (graph->textReport)
        DestroyWindow(graph->textReport);
    graph->textReport = nullptr;
    graph->ownsTextReport = 0;
    // A part without expression shows its default.
    if (bgrFillEmptyPartExpressions(graph) != 0)
        return -21;
    std::u16string source;
    if (bgrTextReportSource(graph, kind, &source) != 0)
        return -21;
    WCHAR error[kErrorUnits] = {};
    RFReportRecord* report = rfCompile(source.c_str(), error, graph->ownerReport, 0);
    if (!report)
        return -1;
    HWND window = rfCreateWindow(
        kReportClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, rfWindowModule(), report);
    // Without a window the compiled record has to be freed here. Once the window exists, the
    // failure path below destroys only the window.
    if (!window) {
        rfFreeReport(report);
        return -1;
    }
    // The new row has to be row 1, because all reads and writes in row 1 rely on it.
    if (rfInsertRow(window, 0) != 1) {
        DestroyWindow(window);
        return -2;
    }
    // Never shown while the graph owns it: the values written for every
    // label and slice redraw nothing.
    rfSetNoRedraw(window, 1);
    // Stored only now that the row exists, so a non-null textReport set here can be written to at
    // once.
    graph->textReport = window;
    // The number of item columns varies with the kind, so the computed fields are found by name
    // and their numbers kept for later reads.
    for (int32_t n = 1; n <= kBgrTextParts; ++n)
        graph->displayColumns[n] =
            static_cast<int16_t>(rfColumnNumber(window, displayName(n).c_str()));
    graph->ownsTextReport = 1;
    return 0;
}

int32_t bgrGetTextReport(BGRGraph* graph, HWND* out) { return ensured(graph, out) ? 0 : -1; }

// A part number outside the valid range gives 0 instead of reading past the array.
int32_t bgrGetDisplayColumn(const BGRGraph* graph, int32_t part)
{
    return part >= 1 && part <= kBgrTextParts ? graph->displayColumns[part] : 0;
}

// The ownership flag stays set after the window is destroyed, so a second call finds no window and
// still returns 0. After a failed build the flag is 0 and the result is 1, although there is no
// host.
int32_t bgrDestroyTextReport(BGRGraph* graph)
{
    if (!graph->ownsTextReport)
        return 1;
    if (graph->textReport)
        DestroyWindow(graph->textReport);
    graph->textReport = nullptr;
    return 0;
}

// The kind matters only when no window exists yet; an existing one keeps the columns it was built
// with. The graph keeps the handle after the handover, so later writes still reach the window.
int32_t bgrAttachTextReport(BGRGraph* graph, HWND parent, HWND* out, int32_t kind)
{
    *out = nullptr;
    if (!graph->textReport && bgrBuildTextReport(graph, kind) != 0)
        return -1;
    SetParent(graph->textReport, parent);
    // Undoes the redraw stop set by the build, since the host is going to show the window.
    rfSetNoRedraw(graph->textReport, 0);
    graph->ownsTextReport = 0;
    *out = graph->textReport;
    return 0;
}

// Run this before the series, category and point writers: they take the graph sum from row 1, not
// from the graph.
int32_t bgrWriteGraphValues(BGRGraph* graph)
{
    HWND w = nullptr;
    if (!ensured(graph, &w))
        return -1;
    rfSetItemString(w, 1, kBgrColumnTitle, textOr(graph->title.text));
    rfSetItemString(w, 1, kBgrColumnSeriesAxisLabel, axisLabel(graph, kBgrSeriesAxis));
    rfSetItemString(w, 1, kBgrColumnCategoryAxisLabel, axisLabel(graph, kBgrCategoryAxis));
    rfSetItemString(w, 1, kBgrColumnValuesAxisLabel, axisLabel(graph, kBgrValuesAxis));
    writeNumber(w, kBgrColumnSumForGraph, bgrGraphSum(graph));
    writeNumber(w, kBgrColumnCategoryCount, bgrCatCount(graph->categories));
    writeNumber(w, kBgrColumnSeriesCount, bgrSeriesCount(graph));
    writeNumber(w, kBgrColumnGraphType, bgrReportGraphType(graph->type));
    return 0;
}

// Fills the series columns of row 1 and overwrites those of the series before it, so a display
// value has to be read before the next series is written.
int32_t bgrWriteSeriesValues(BGRGraph* graph, int32_t s)
{
    HWND w = nullptr;
    if (!ensured(graph, &w))
        return -1;
    BGRSeries* series = bgrSeriesAt(graph, s);
    if (!series)
        return -2;
    rfSetItemString(w, 1, kBgrColumnSeries, textOr(series->name.text));
    writeNumber(w, kBgrColumnSeriesNumber, s);
    const double sum = bgrSeriesSum(series);
    writeNumber(w, kBgrColumnSumForSeries, sum);
    const double graphSum = readNumber(w, kBgrColumnSumForGraph);
    // The share is a fraction, not a percentage: a series sum of 30 in a graph sum of 120 gives
    // 0.25. A graph sum of 0 gives 0.
    writeNumber(w, kBgrColumnSeriesPercentOfGraph, graphSum != 0 ? sum / graphSum : 0.0);
    return 0;
}

int32_t bgrWriteCategoryValues(BGRGraph* graph, int32_t c)
{
    HWND w = nullptr;
    if (!ensured(graph, &w))
        return -1;
    if (!graph->categories)
        return -2;
    BGRValue* category = nullptr;
    // A category number without an entry returns 1, not a negative code, and leaves row 1
    // untouched. Callers that test only for negative results carry on with the values already
    // there.
    if (bgrCatGet(graph->categories, c, &category) != 0)
        return 1;
    category->writeCell(w, 1, kBgrColumnCategory);
    writeNumber(w, kBgrColumnCategoryNumber, c);
    const double sum = bgrCategorySum(graph, c);
    writeNumber(w, kBgrColumnSumForCategory, sum);
    const double graphSum = readNumber(w, kBgrColumnSumForGraph);
    // The divisor must be positive here, so a zero or negative graph sum gives a share of 0.
    writeNumber(w, kBgrColumnCategoryPercentOfGraph, graphSum > 0 ? sum / graphSum : 0.0);
    return 0;
}

int32_t bgrWritePointValues(BGRGraph* graph, int32_t s, int32_t p)
{
    HWND w = nullptr;
    if (!ensured(graph, &w))
        return -1;
    if (!graph->categories)
        return -2;
    BGRSeries* series = bgrSeriesAt(graph, s);
    if (!series)
        return -3;
    // The result needs no check, because the window and the series, its only causes of failure,
    // were tested above. It has to run before the shares below, which read the series sum from row
    // 1.
    bgrWriteSeriesValues(graph, s);
    const BGRDataPoint* point = bgrSeriesPoint(series, p);
    double value = 0;
    if (point && point->y) {
        // The value goes through its cell and is read back as a number, so the shares use what the
        // column really holds. A missing point or y sets the cell to null and counts as 0.
        point->y->writeCell(w, 1, kBgrColumnValue);
        value = readNumber(w, kBgrColumnValue);
    } else {
        rfSetItemNull(w, 1, kBgrColumnValue);
    }
    // A scatter point puts its own x into the category column and leaves the category number and
    // sum alone. In the other graphs point p belongs to category p, so the same number selects
    // both.
    if (graph->baseKind == kBgrScatterKind) {
        if (point && point->x)
            point->x->writeCell(w, 1, kBgrColumnCategory);
    } else {
        bgrWriteCategoryValues(graph, p);
    }
    const double graphSum = readNumber(w, kBgrColumnSumForGraph);
    const double seriesSum = readNumber(w, kBgrColumnSumForSeries);
    const double categorySum = readNumber(w, kBgrColumnSumForCategory);
    // For a value of 30 with sums of 120 for the graph, 60 for the series and 40 for the category,
    // the shares are 0.25, 0.5 and 0.75.
    writeNumber(w, kBgrColumnPercentOfGraph, graphSum != 0 ? value / graphSum : 0.0);
    writeNumber(w, kBgrColumnPercentOfSeries, seriesSum != 0 ? value / seriesSum : 0.0);
    writeNumber(w, kBgrColumnPercentOfCategory, categorySum > 0 ? value / categorySum : 0.0);
    return 0;
}

int32_t bgrWriteValueToTextReport(BGRGraph* graph, int32_t column, const BGRValue* value)
{
    HWND w = nullptr;
    if (!ensured(graph, &w))
        return -1;
    // A null value leaves the cell as it was and still counts as success.
    if (value)
        value->writeCell(w, 1, column);
    return 0;
}

// On success the caller has to pass the value on or delete it, as the legend does when no label
// can be made. The result reflects what row 1 holds at the moment of the call.
int32_t bgrReadDisplayValue(BGRGraph* graph, int32_t part, BGRValue** out)
{
    *out = nullptr;
    HWND w = nullptr;
    if (!ensured(graph, &w) || part < 1 || part > kBgrTextParts)
        return -1;
    return bgrValueFromReportCell(graph->place(), bgrPartOfType(graph, part), w, 1,
               graph->displayColumns[part], out) == 0
        ? 0
        : -1;
}

int32_t bgrModifyPartExpression(BGRGraph* graph, int32_t part, const WCHAR* expression)
{
    HWND w = nullptr;
    BGRTextPart* p = bgrPartOfType(graph, part);
    if (!ensured(graph, &w) || !p)
        return -1;
    // The text goes to the window only; the part's stored expression does not change, so a later
    // rebuild starts from the stored one again.
    const WCHAR* text = expression ? expression : textOr(p->expression.text);
    // Tried as an expression first, and only when that is refused as a quoted constant. A text
    // over the length limit fails both tries before reaching the window.
    if (modifyAttribute(w, part, u".expression=", text, false) == 0)
        return 0;
    return modifyAttribute(w, part, u".expression=", text, true) == 0 ? 1 : -1;
}

int32_t bgrModifyPartFormat(BGRGraph* graph, int32_t part, const WCHAR* format)
{
    HWND w = nullptr;
    BGRTextPart* p = bgrPartOfType(graph, part);
    if (!ensured(graph, &w) || !p)
        return -1;
    // A refused format is ignored: the function returns 0 whenever the report and the part exist.
    modifyAttribute(w, part, u".format=", format ? format : textOr(p->format.text), false);
    return 0;
}

int32_t bgrApplyPartExpressions(BGRGraph* graph)
{
    // Results are dropped, so one refused expression does not keep the following parts from being
    // applied.
    for (int32_t n = 1; n <= kBgrTextParts; ++n)
        bgrModifyPartExpression(graph, n, nullptr);
    return 0;
}

int32_t bgrGetDisplayType(BGRGraph* graph, int32_t part, int32_t* out)
{
    *out = 0;
    HWND w = nullptr;
    if (!ensured(graph, &w) || part < 1 || part > kBgrTextParts)
        return -1;
    // The type comes from the compiled field, not from the part. Five numeric column types fall
    // together into one number type, and an unknown type returns -1 with the output left at 0.
    switch (rfGetColumnType(w, graph->displayColumns[part])) {
    case RF_VALUE_STRING:
        *out = kBgrTypeString;
        return 0;
    case RF_VALUE_DOUBLE:
    case RF_VALUE_DECIMAL:
    case RF_VALUE_FLOAT:
    case RF_VALUE_LONG:
    case RF_VALUE_ULONG:
        *out = kBgrTypeNumber;
        return 0;
    case RF_VALUE_DATETIME:
        *out = kBgrTypeDateTime;
        return 0;
    case RF_VALUE_DATE:
        *out = kBgrTypeDate;
        return 0;
    case RF_VALUE_TIME:
        *out = kBgrTypeTime;
        return 0;
    default:
        return -1;
    }
}

int32_t bgrApplyDisplayTypes(BGRGraph* graph)
{
    for (int32_t n = 1; n <= kBgrTextParts; ++n) {
        BGRTextPart* part = bgrPartOfType(graph, n);
        int32_t type = 0;
        // Parts whose display type cannot be told keep their present format.
        if (part && bgrGetDisplayType(graph, n, &type) == 0)
            bgrPartSetFormat(part, bgrStrGetText(&part->format), type, true);
    }
    return 0;
}

// The build calls this before making the source, so that no computed field is left without an
// expression. Existing expressions are kept, and parts filled before a failing resource stay
// filled.
int32_t bgrFillEmptyPartExpressions(BGRGraph* graph)
{
    for (int32_t n = 1; n <= kBgrTextParts; ++n) {
        BGRTextPart* part = bgrPartOfType(graph, n);
        if (!part || (part->expression.text && part->expression.text[0]))
            continue;
        // Part 2, for example, uses resource 3502. The legend of a pie lists categories instead of
        // series and has a default of its own.
        const UINT id = n == kBgrPartLegendToo && graph->baseKind == kBgrPieKind
            ? kPieLegendExpression
            : kDefaultExpressionBase + n;
        const std::u16string text = resource(id);
        if (text.empty())
            return -1;
        bgrPartSetExpression(part, text.c_str());
    }
    return 0;
}

// Replaces expressions that are already set, and treats a missing part as an error instead of
// passing over it.
int32_t bgrSetDefaultPartExpressions(BGRGraph* graph)
{
    for (int32_t n = 1; n <= kBgrTextParts; ++n) {
        BGRTextPart* part = bgrPartOfType(graph, n);
        const std::u16string text = resource(kDefaultExpressionBase + n);
        if (!part || text.empty())
            return -1;
        bgrPartSetExpression(part, text.c_str());
    }
    return 0;
}

int32_t bgrSetTitleText(BGRGraph* graph, const WCHAR* text)
{
    text = textOr(text);
    const WCHAR* current = textOr(graph->title.text);
    // The comparison has to come before bgrStrSetText, because current points at the old title
    // text. Replacing one line by another is done in place; going from a text to none, or from one
    // line to two, changes the space needed and marks the graph dirty.
    const bool bothEmpty = !*text && !*current;
    const bool sameLines = *text && *current && bgrCountLines(text) == bgrCountLines(current);
    bgrStrSetText(&graph->title, text);
    if (bothEmpty || sameLines) {
        HWND w = nullptr;
        if (ensured(graph, &w))
            rfSetItemString(w, 1, kBgrColumnTitle, text);
        return 0;
    }
    bgrMarkDirty(graph);
    return 0;
}

int32_t bgrSetAxisLabelText(BGRGraph* graph, int32_t axis, const WCHAR* text)
{
    BGRAxis* a = bgrGetAxis(graph, axis);
    if (!a || !a->label)
        return -1;
    const int32_t result = a->label->setText(text);
    // Axis kinds 0, 1 and 2 map to columns 2, 3 and 4, so the order of the label columns has to
    // match the axis kinds. No window is built just for this; bgrWriteGraphValues writes the label
    // again later.
    if (graph->textReport && result >= 0)
        rfSetItemString(graph->textReport, 1, kBgrColumnSeriesAxisLabel + axis, textOr(text));
    bgrMarkDirty(graph);
    return result;
}
