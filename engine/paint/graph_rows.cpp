/*
 * Turns a graph control and the rows of its report into a graph of the graph engine. BuildGraph
 * returns the cached graph while it is current; otherwise it drops the entry, creates a new graph,
 * applies the control's settings and then feeds the rows, one pass for each series expression. A
 * pass cuts the rows into runs of equal series and category, and each run becomes one data point
 * after its aggregates have been calculated. While feeding, the primary buffer shows a private
 * copy of the chosen rows, and report->evaluationRow moves with the row being evaluated, so
 * expressions must be read after it is set.
 */
#include "engine/paint/graph_rows.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/base/attribute_cells.h"
#include "engine/base/control_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/graph_cache.h"
#include "engine/controls/graph_engine.h"
#include "engine/controls/graph_gob.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/colors.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/expr/value_text.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/group_breaks.h"
#include "engine/grouping/sort_keys.h"
#include "engine/layout/nested_link.h"
#include "engine/model/report_object.h"
#include "engine/paint/paint_objects.h"
#include "platform/base/mul_div.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int32_t kAxisSeries = 0;
constexpr int32_t kAxisCategory = 1;
constexpr int32_t kAxisValues = 2;
constexpr int32_t kEngineScatter = 13;
constexpr int32_t kEnginePie = 12;
constexpr int32_t kEnginePie3D = 14;
// A report colour with this bit goes to the engine unchanged.
constexpr uint32_t kColourAsIs = 0x20000000u;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kPercent = 100;
constexpr int32_t kLegendOther = 4;
constexpr int32_t kLastRoundToUnit = 7;
constexpr int16_t kGraphObjectType = RF_GOB_GRAPH;

// Text parts of the engine.
constexpr int32_t kPartTitle = 1;
constexpr int32_t kPartSeriesTitle = 2;
constexpr int32_t kPartCategoryTitle = 3;
constexpr int32_t kPartValuesTitle = 4;
constexpr int32_t kPartSeriesLabels = 5;
constexpr int32_t kPartCategoryLabels = 6;
constexpr int32_t kPartValuesLabels = 7;
constexpr int32_t kPartLegend = 8;
constexpr int32_t kPartPie = 9;

// Cells of a display block.
constexpr int kDispFontHeight = 3;
constexpr int kDispBackColor = 15;
constexpr int kDispTextColor = 16;
constexpr int kDispAlignment = 17;
constexpr int kDispFormat = 18;
constexpr int kDispAutosize = 19;
constexpr int kDispExpression = 20;

// Cells of an axis, in stored order.
enum AxisCell : int {
    // The names are indexes into the axis's cell array, so inserting or moving one shifts the
    // cells read for those after it.
    kAutoScale,
    kEveryNLabels,
    kDropLines,
    kFrame,
    kLabel,
    kMajorDivisions,
    kMajorGridLine,
    kMajorTic,
    kMaximum,
    kMinimum,
    kMaxDateTime,
    kMinDateTime,
    kMinorDivisions,
    kMinorGridLine,
    kMinorTic,
    kOriginLine,
    kPrimaryLine,
    kRoundTo,
    kRoundToUnit,
    kScaleType,
    kScaleValue,
    kSecondaryLine,
    kShadeBackEdge,
};

// Lets the primary buffer show other rows for a while.
class ShownRows {
public:
    // Keeps a bare pointer into the vector, so the vector must outlive this object and must not be
    // resized meanwhile. BuildGraph declares it first for that reason.
    ShownRows(RFDataBuffer* buffer, std::vector<RFRowRecord*>& rows)
        : buffer_(buffer), rows_(rows.data()), count_(static_cast<int32_t>(rows.size()))
    {
        buffer_->ExchangeRows(rows_, count_);
    }
    // The same exchange a second time puts the buffer's own rows back, also when the scope is left
    // early.
    ~ShownRows() { buffer_->ExchangeRows(rows_, count_); }
    // A copy would exchange the rows once more when destroyed and undo the restoring.
    ShownRows(const ShownRows&) = delete;
    ShownRows& operator=(const ShownRows&) = delete;

private:
    RFDataBuffer* buffer_;
    RFRowRecord** rows_;
    int32_t count_;
};

// What the helpers of one build share. `graph` starts as null and must be set before settings,
// fonts or rows are sent to the engine.
struct Build {
    RFReportRecord* report;
    RFGraphRecord* g;
    BGRGraph* graph;
    HDC dc;
    const RFGraphEngine& engine;
    int32_t engineType;
};

int32_t cellLong(RFReportRecord* report, RFValueCell* cell)
{
    return rfCellLong(report, cell, report->evaluationRow);
}

int16_t cellShort(RFReportRecord* report, RFValueCell* cell)
{
    // Keeps the low 16 bits, so 40000 arrives as -25536.
    return static_cast<int16_t>(cellLong(report, cell));
}

uint32_t colourOf(RFReportRecord* report, RFValueCell* cell)
{
    return rfColorToRGB(static_cast<uint32_t>(cellLong(report, cell)));
}

uint32_t backColourOf(RFReportRecord* report, RFValueCell* cell)
{
    const auto value = static_cast<uint32_t>(cellLong(report, cell));
    return (value & kColourAsIs) ? value : rfColorToRGB(value);
}

double numberOf(RFReportRecord* report, RFValueCell* cell)
{
    return rfCellEvalDouble(report, cell);
}

double zeroForNull(double value) { return value == RF_NULL_NUMBER ? 0.0 : value; }

int32_t listCount(const RFValueCell* list) { return list ? list->count : 0; }

RFValueCell* element(const RFValueCell* list, int32_t index)
{
    // Callers rely on null for a missing list and for an index out of range: an empty list makes
    // feedSeries ask for index -1.
    if (!list || index < 0 || index >= list->count || !list->elements)
        return nullptr;
    return list->elements[index];
}

// The engine's data type of an axis from its first expression.
int32_t dataTypeOf(const RFValueCell* expression)
{
    // Booleans are plotted as strings. A type not listed gives no data type here, whereas
    // valueTypeOf lets its points carry text.
    switch (rfExprResultType(expression)) {
    case RFT_STRING:
    case RFT_BOOLEAN:
        return RF_GRAPH_DATA_STRING;
    case RFT_NUMBER:
    case RFT_DECIMAL:
        return RF_GRAPH_DATA_NUMBER;
    case RFT_DATE:
        return RF_GRAPH_DATA_DATETIME;
    case RFT_TIME:
        return RF_GRAPH_DATA_TIME;
    default:
        return RF_GRAPH_DATA_NONE;
    }
}

// The value type a data point carries for an expression.
int16_t valueTypeOf(const RFValueCell* expression)
{
    switch (rfExprResultType(expression)) {
    case RFT_NUMBER:
    case RFT_DECIMAL:
        return RF_GRAPH_VALUE_NUMBER;
    case RFT_TIME:
        return RF_GRAPH_VALUE_TIME;
    case RFT_DATE:
        return RF_GRAPH_VALUE_DATETIME;
    default:
        return RF_GRAPH_VALUE_TEXT;
    }
}

int32_t sortOrder(RFReportRecord* report, RFValueCell* cell)
{
    // A missing cell and codes other than 1 and 2 mean unsorted.
    const int32_t order = cell ? cellLong(report, cell) : 0;
    return order == 1 || order == 2 ? order : 0;
}

int32_t scaleCode(int32_t value, int32_t last)
{
    // Turns a code counted from 1 into the engine's, counted from 0, with 0 for anything out of
    // range: with `last` 3, code 3 gives 2 and code 4 gives 0.
    return value >= 1 && value <= last ? value - 1 : 0;
}

void setPart(Build& b, RFGraphDispRecord& block, int32_t part)
{
    RFValueCell** cells = block.cells;
    RFGraphPartDisplay display{};
    display.textColour = colourOf(b.report, cells[kDispTextColor]);
    // A part without a background colour stays transparent.
    display.backColour =
        cells[kDispBackColor] ? backColourOf(b.report, cells[kDispBackColor]) : kColourAsIs;
    display.autosize = cellShort(b.report, cells[kDispAutosize]);
    const int32_t alignment = cellLong(b.report, cells[kDispAlignment]);
    // Codes 1 and 2 change places for the engine, and other alignments become 0.
    display.alignment = alignment == 1 ? 2 : alignment == 2 ? 1 : 0;
    RFFontBlock font{};
    // The first RF_FONT_SLOTS cells of a display block are its font cells, in the order the font
    // block wants them.
    std::copy(cells, cells + RF_FONT_SLOTS, font.cells);
    rfMakeLogFont(b.report, &font, &display.font, b.dc);
    // `display` holds only pointers to the texts, so both strings are declared out here to live
    // until setPartDisplay has run. Without a cell the pointer stays null.
    std::u16string format;
    if (cells[kDispFormat]) {
        format = rfCellString(b.report, cells[kDispFormat], b.report->evaluationRow);
        display.format = format.c_str();
    }
    std::u16string expression;
    if (cells[kDispExpression]) {
        expression = rfCellString(b.report, cells[kDispExpression], b.report->evaluationRow);
        display.expression = expression.c_str();
    }
    b.engine.setPartDisplay(b.graph, part, display);
}

void setAxis(Build& b, RFGraphAxisRecord& axis, RFValueCell* list, int32_t number)
{
    // An axis without a first expression is left alone altogether: no data type, settings, label,
    // fonts or sort order are sent. Further expressions in the list do not affect the data type.
    RFValueCell* first = element(list, 0);
    if (!first)
        return;
    RFReportRecord* report = b.report;
    BGRGraph* graph = b.graph;
    const RFGraphEngine& e = b.engine;
    RFValueCell** c = axis.cells;
    e.setDataType(graph, number, dataTypeOf(first));
    // Sends one whole-number setting after mapping the report's code to the engine's. A missing
    // cell sends nothing, so the engine keeps its own value for it.
    auto whole = [&](int cell, RFGraphAxisSetting setting, int32_t (*map)(int32_t)) {
        if (c[cell])
            e.setAxis(graph, number, setting, map(cellLong(report, c[cell])));
    };
    auto same = [](int32_t v) { return v; };
    auto shortValue = [](int32_t v) { return static_cast<int32_t>(static_cast<int16_t>(v)); };
    whole(kAutoScale, RFGraphAxisSetting::AutoScale, shortValue);
    whole(kDropLines, RFGraphAxisSetting::DropLines, rfGraphLineStyle);
    whole(kFrame, RFGraphAxisSetting::Frame, rfGraphLineStyle);
    if (c[kLabel])
        e.setAxisLabel(
            graph, number, rfCellString(report, c[kLabel], report->evaluationRow).c_str());
    whole(kMajorDivisions, RFGraphAxisSetting::MajorDivisions, same);
    whole(kMajorGridLine, RFGraphAxisSetting::MajorGridLine, rfGraphLineStyle);
    whole(kMajorTic, RFGraphAxisSetting::MajorTic, rfGraphTicType);
    // The bounds go in one call when both cells exist, with null read as 0. With a single cell,
    // the 0.0 merely fills the place of the bound that is not being set.
    if (c[kMaximum] && c[kMinimum])
        e.setAxisNumbers(graph, number, RFGraphBounds::Both,
            zeroForNull(numberOf(report, c[kMinimum])), zeroForNull(numberOf(report, c[kMaximum])));
    else if (c[kMaximum])
        e.setAxisNumbers(graph, number, RFGraphBounds::Maximum, 0.0, numberOf(report, c[kMaximum]));
    else if (c[kMinimum])
        e.setAxisNumbers(graph, number, RFGraphBounds::Minimum, numberOf(report, c[kMinimum]), 0.0);
    if (c[kMinDateTime] || c[kMaxDateTime]) {
        // Both start as null, so a missing cell and a cell that evaluates to null are treated
        // alike below. If neither bound has a date, nothing is sent.
        ShDateTime low = rfNullDateTime();
        ShDateTime high = rfNullDateTime();
        if (c[kMinDateTime])
            rfCellEvalDateTime(&low, report, c[kMinDateTime]);
        if (c[kMaxDateTime])
            rfCellEvalDateTime(&high, report, c[kMaxDateTime]);
        const bool hasLow = low.year != DT_NO_DATE;
        const bool hasHigh = high.year != DT_NO_DATE;
        if (hasLow && hasHigh)
            e.setAxisDateTimes(graph, number, RFGraphBounds::Both, low, high);
        else if (hasHigh)
            e.setAxisDateTimes(graph, number, RFGraphBounds::Maximum, low, high);
        else if (hasLow)
            e.setAxisDateTimes(graph, number, RFGraphBounds::Minimum, low, high);
    }
    whole(kMinorDivisions, RFGraphAxisSetting::MinorDivisions, same);
    whole(kMinorGridLine, RFGraphAxisSetting::MinorGridLine, rfGraphLineStyle);
    whole(kMinorTic, RFGraphAxisSetting::MinorTic, rfGraphTicType);
    whole(kOriginLine, RFGraphAxisSetting::OriginLine, rfGraphLineStyle);
    whole(kPrimaryLine, RFGraphAxisSetting::PrimaryLine, rfGraphLineStyle);
    if (c[kRoundTo])
        e.setAxisRoundTo(graph, number, zeroForNull(numberOf(report, c[kRoundTo])));
    // Units 0 to 7 pass unchanged, and others, such as 8, fall back to 0.
    whole(kRoundToUnit, RFGraphAxisSetting::RoundToUnit,
        [](int32_t v) { return v >= 0 && v <= kLastRoundToUnit ? v : 0; });
    whole(kScaleType, RFGraphAxisSetting::ScaleType, [](int32_t v) { return scaleCode(v, 3); });
    whole(kScaleValue, RFGraphAxisSetting::ScaleValue, [](int32_t v) { return scaleCode(v, 4); });
    whole(kSecondaryLine, RFGraphAxisSetting::SecondaryLine, rfGraphLineStyle);
    whole(kShadeBackEdge, RFGraphAxisSetting::ShadeBackEdge, shortValue);
    whole(kEveryNLabels, RFGraphAxisSetting::DisplayEveryNLabels, same);
    // `disp` styles the labels along the axis and `labelDisp` its title. The values axis has no
    // sort order.
    switch (number) {
    case kAxisSeries:
        setPart(b, axis.disp, kPartSeriesLabels);
        setPart(b, axis.labelDisp, kPartSeriesTitle);
        e.setSeriesSort(graph, sortOrder(report, b.g->seriesSort));
        break;
    case kAxisCategory:
        setPart(b, axis.disp, kPartCategoryLabels);
        setPart(b, axis.labelDisp, kPartCategoryTitle);
        e.setCategorySort(graph, sortOrder(report, b.g->categorySort));
        break;
    default:
        setPart(b, axis.disp, kPartValuesLabels);
        setPart(b, axis.labelDisp, kPartValuesTitle);
        break;
    }
}

// The pie labels take the pie block when the graph is a pie and the block
// gives a colour, else the legend's.
RFGraphDispRecord& pieBlock(RFGraphRecord* g, int32_t engineType)
{
    const bool pie = engineType == kEnginePie || engineType == kEnginePie3D;
    // One of the two colours is enough to choose the pie block; a pie block that sets just a font
    // still gives way to the legend's.
    if (pie && (g->pieDisp.cells[kDispTextColor] || g->pieDisp.cells[kDispBackColor]))
        return g->pieDisp;
    return g->legendDisp;
}

void refreshFontHeights(Build& b)
{
    RFGraphRecord* g = b.g;
    // The order must match the part numbers 1 to 9, since the loop below counts them up: title,
    // the three axis titles, the three axis labels, legend, pie. The same block has to be chosen
    // for the pie as in applySettings.
    RFGraphDispRecord* blocks[] = {&g->titleDisp, &g->seriesAxis.labelDisp,
        &g->categoryAxis.labelDisp, &g->valuesAxis.labelDisp, &g->seriesAxis.disp,
        &g->categoryAxis.disp, &g->valuesAxis.disp, &g->legendDisp, &pieBlock(g, b.engineType)};
    int32_t part = kPartTitle;
    for (RFGraphDispRecord* block : blocks)
        b.engine.setPartFontHeight(b.graph, part++,
            static_cast<int16_t>(rfGraphFontHeight(b.report, b.dc, block->cells[kDispFontHeight])));
}

// One value of a data point at a row; a text goes into `text` (the
// caller frees it).
RFGraphValue valueAt(
    RFReportRecord* report, RFValueCell* expression, int16_t type, int32_t row, char16_t** text)
{
    RFGraphValue value{};
    value.type = type;
    // rfExprEvalText gets no row of its own, so the report must stand on the row before a text is
    // evaluated. The row is left there for the caller.
    report->evaluationRow = row;
    RFEvalContext context = rfReportEvalContext(report, row);
    switch (type) {
    case RF_GRAPH_VALUE_NUMBER: {
        const long double number = rfExprEvalNumber(expression, &context);
        // The null test is made on the long double, before the conversion to double, and a null is
        // sent as 0.0 with its flag set.
        value.null = rfIsNullNumber(number);
        value.number = value.null ? 0.0 : static_cast<double>(number);
        break;
    }
    case RF_GRAPH_VALUE_TIME:
        rfExprEvalDateTime(&value.dateTime, expression, &context);
        // A time is null by its hour and a date by its year, as the other half of the value says
        // nothing for that type.
        value.null = value.dateTime.hour == DT_NO_TIME;
        break;
    case RF_GRAPH_VALUE_DATETIME:
        rfExprEvalDateTime(&value.dateTime, expression, &context);
        value.null = value.dateTime.year == DT_NO_DATE;
        break;
    default:
        *text = rfExprEvalText(report, expression);
        value.null = !*text;
        // The value borrows the text, so the caller may free it only after the point has been
        // added. A null result becomes an empty literal while *text stays null, which keeps the
        // literal from being freed.
        value.text = *text ? *text : u"";
        break;
    }
    return value;
}

// How two rows compare for one expression index: by the series value, and
// within a series by the category.
struct RowOrder {
    Build& b;
    RFEvalContext context;
    RFValueCell* seriesKey;
    RFValueCell* categoryKey;
    // Set anew by each call of keys; feedSeries reads it right after differ to tell a new series
    // from a new category.
    bool seriesChanged = false;

    int16_t on(const RFValueCell* key, RFRowRecord* a, RFRowRecord* c, int32_t ia, int32_t ic)
    {
        // `ia` and `ic` are the row positions that go with the two records. They stay -1 while
        // orderRows is sorting, and feedSeries passes the real ones.
        RFRowCompareArgs args{&context, key, a, c, nullptr, 0, ia, ic};
        return rfExprCompareRows(&args);
    }
    // The plain comparison, which orders the rows.
    int16_t keys(RFRowRecord* a, RFRowRecord* c, int32_t ia = -1, int32_t ic = -1)
    {
        seriesChanged = false;
        // Without a series key the rows form one series and the category alone decides.
        if (seriesKey) {
            const int16_t bySeries = on(seriesKey, a, c, ia, ic);
            if (bySeries != 0) {
                seriesChanged = true;
                return bySeries;
            }
        }
        return on(categoryKey, a, c, ia, ic);
    }
    // Whether neighbouring rows make different points: rows of a scatter
    // graph never share one.
    bool differ(RFRowRecord* a, RFRowRecord* c, int32_t ia, int32_t ic)
    {
        // keys must come first: were the scatter test in front, it would skip the call and leave
        // seriesChanged from an earlier pair.
        return keys(a, c, ia, ic) != 0 || b.engineType == kEngineScatter;
    }
};

// Orders the rows for an aggregating value: sorted by the keys, or with
// rows of equal keys gathered behind the first row that has the key.
void orderRows(RowOrder& order, RFRowRecord** rows, int32_t count, bool sorted)
{
    // Sorts indexes rather than the rows themselves, because the unsorted case still needs to know
    // where each row stood.
    std::vector<int32_t> byKey(static_cast<size_t>(count));
    std::iota(byKey.begin(), byKey.end(), 0);
    auto less = [&](int32_t x, int32_t y) { return order.keys(rows[x], rows[y]) < 0; };
    // Being stable, the sort keeps rows of equal keys in their earlier order.
    std::stable_sort(byKey.begin(), byKey.end(), less);
    std::vector<RFRowRecord*> result(static_cast<size_t>(count));
    if (sorted) {
        for (int32_t i = 0; i < count; ++i)
            result[i] = rows[byKey[i]];
    } else {
        // Each row's rank is where its key first appears.
        std::vector<int32_t> rank(static_cast<size_t>(count));
        // Walks the runs of equal keys in the sorted indexes. For rows with the keys B, A, B,
        // byKey is 1, 0, 2; A gets rank 1 and both B rows rank 0, so the result is B, B, A, where
        // sorting would give A, B, B.
        for (int32_t i = 0; i < count;) {
            int32_t end = i + 1;
            while (end < count && order.keys(rows[byKey[i]], rows[byKey[end]]) == 0)
                ++end;
            const int32_t firstSeen = *std::min_element(byKey.begin() + i, byKey.begin() + end);
            for (int32_t j = i; j < end; ++j)
                rank[byKey[j]] = firstSeen;
            i = end;
        }
        std::vector<int32_t> byRank(static_cast<size_t>(count));
        std::iota(byRank.begin(), byRank.end(), 0);
        // Again stable, so the rows sharing a rank stay in the order they came in.
        std::stable_sort(
            byRank.begin(), byRank.end(), [&](int32_t x, int32_t y) { return rank[x] < rank[y]; });
        for (int32_t i = 0; i < count; ++i)
            result[i] = rows[byRank[i]];
    }
    // Written back in place, so that row positions used by the aggregates and expressions refer to
    // the new order. A later pass starts from this order.
    std::copy(result.begin(), result.end(), rows);
}

int32_t addSeries(Build& b, RFValueCell* expression, int32_t row)
{
    // A graph without a series expression still needs a series to hold its points, so it gets one
    // with an empty name.
    if (!expression)
        return b.engine.addSeries(b.graph, u"", 0);
    b.report->evaluationRow = row;
    char16_t* name = rfExprEvalText(b.report, expression);
    const int32_t series = b.engine.addSeries(b.graph, name ? name : u"", 0);
    // The name belongs to the report's memory context and is freed once the engine has been called
    // with it.
    if (name)
        memFree(b.report->context, name);
    return series;
}

void addPoint(Build& b, int32_t series, RFValueCell* category, int16_t categoryType,
    RFValueCell* value, int16_t valueType, int32_t row)
{
    char16_t* categoryText = nullptr;
    char16_t* valueText = nullptr;
    // Each axis has its own text pointer, as both texts must stay alive together until
    // addDataPoint returns.
    const RFGraphValue x = valueAt(b.report, category, categoryType, row, &categoryText);
    const RFGraphValue y = valueAt(b.report, value, valueType, row, &valueText);
    const int32_t point = b.engine.addDataPoint(b.graph, series, x, y);
    // A null on either axis makes the whole point null, provided the engine returned a positive
    // point number.
    if ((x.null || y.null) && point > 0)
        b.engine.setDataPointNull(b.graph, series, point);
    if (categoryText)
        memFree(b.report->context, categoryText);
    if (valueText)
        memFree(b.report->context, valueText);
}

// Feeds the rows shown by the primary buffer for expression index `i`.
void feedSeries(Build& b, RFRowRecord** rows, int32_t count, int32_t i)
{
    RFGraphRecord* g = b.g;
    // A list shorter than the series list repeats its last expression: with three series and two
    // values, pass 2 takes min(2, 1), the second value.
    RFValueCell* category = element(g->category, std::min(i, listCount(g->category) - 1));
    RFValueCell* value = element(g->values, std::min(i, listCount(g->values) - 1));
    if (!category || !value)
        return;
    const int16_t categoryType = valueTypeOf(category);
    const int16_t valueType = valueTypeOf(value);
    const bool aggregates = rfExprHasAggregate(value) != 0;
    RFValueCell* seriesKey = element(g->series, i);
    // With neither an aggregate nor a series list there is nothing to gather, so each row becomes
    // a point even if its category equals the one before.
    const bool eachRow = !aggregates && !g->series;
    RowOrder order{b, rfReportEvalContext(b.report, 0), seriesKey, category};
    // Only aggregates need the rows of a key side by side. Otherwise the rows keep their order,
    // and a key that returns after another one starts a new point. A sort order of 1 or 2 gives
    // the same ascending order here; the engine is told the direction in setAxis.
    if (aggregates)
        orderRows(order, rows, count, sortOrder(b.report, g->categorySort) != 0);
    int32_t series = addSeries(b, seriesKey, 0);
    int32_t first = 0;
    // [first, k) is the open run, closed when row k differs from the row before it. For an
    // aggregate over the categories A, A, B, k = 2 closes rows 0 and 1, and the code after the
    // loop closes row 2.
    for (int32_t k = 1; k < count; ++k) {
        if (!eachRow && !order.differ(rows[k - 1], rows[k], k - 1, k))
            continue;
        const bool seriesChanged = !eachRow && order.seriesChanged;
        // The aggregates must cover just this run before addPoint evaluates the value, which reads
        // their results. The point itself is evaluated at the run's first row.
        rfAggrRecalcObject(
            b.report, kGraphObjectType, g->firstAggregate, g->endAggregate, first, k);
        addPoint(b, series, category, categoryType, value, valueType, first);
        // The new series is added after the closed run's point, which still belongs to the old
        // one; its name comes from row k, the first row of the new run.
        if (seriesChanged)
            series = addSeries(b, seriesKey, k);
        first = k;
    }
    // The last run has no following row to close it. This relies on at least one row, which
    // BuildGraph checks before feeding.
    rfAggrRecalcObject(
        b.report, kGraphObjectType, g->firstAggregate, g->endAggregate, first, count);
    addPoint(b, series, category, categoryType, value, valueType, first);
}

// Whether a row opens a group at a level of at most `level`.
bool beginsGroup(RFReportRecord* report, int32_t row, int32_t level)
{
    // A row that opens no group has no break or no beginning. Breaks at lower level numbers count
    // too, so a range also ends where one of those groups changes.
    const RFGroupBreakRecord* breaks = rfGroupBreakOfRow(report, row);
    return breaks && breaks->beginning && rfGroupLevelOf(report, breaks->beginning) <= level;
}

// The rows of a range other than all rows: [*first, *first + count).
int32_t rangeRows(
    RFReportRecord* report, int16_t range, int32_t current, int32_t rowCount, int32_t* first)
{
    *first = 0;
    // A negative range means the rows visible in the output, 0 all rows, and a positive one the
    // group around the current row.
    if (range < 0) {
        const RFOutputState* output = report->output;
        if (!output || output->firstVisibleRow < 0 || output->firstVisibleRow >= rowCount)
            return 0;
        *first = output->firstVisibleRow;
        // The last visible row may lie past the data: with rows 5 to 12 visible and 10 rows in
        // all, rows 5 to 9 remain, which makes 5.
        const int32_t last = std::min(output->lastVisibleRow, rowCount - 1);
        return std::max(last - *first + 1, 0);
    }
    if (range == 0)
        return rowCount;
    if (rowCount == 0)
        return 0;
    // Range 1 stands for level 0, range 2 for level 1. A current row outside the data is replaced
    // by row 0.
    const int32_t level = range - 1;
    const int32_t row = current < 0 || current >= rowCount ? 0 : current;
    // Goes back to the row that opens the group and on to the next opening. With groups opening at
    // rows 0, 4 and 9 and row 6 current, this gives first 4 and count 5. Row 0 ends the search
    // without being tested.
    int32_t start = row;
    while (start >= 1 && !beginsGroup(report, start, level))
        --start;
    int32_t end = row + 1;
    while (end < rowCount && !beginsGroup(report, end, level))
        ++end;
    *first = start;
    return end - start;
}

// The cache serves a graph of all rows, in a report of its own or in a
// nested child of a composite report that is no child itself.
bool cacheMayServe(const RFReportRecord* report, const RFGraphRecord* g)
{
    // Other ranges depend on the visible rows or the current row, so their graph is built anew at
    // each call.
    if (g->range != 0)
        return false;
    if (!(report->stateB & RF_B_NESTED))
        return true;
    const RFNestedLink* link = rfNestedLinkOf(report);
    const RFReportRecord* owner = link ? link->parent : nullptr;
    return owner && owner->processing == RF_PROCESSING_COMPOSITE && !(owner->stateB & RF_B_NESTED);
}

void applySettings(Build& b)
{
    RFReportRecord* report = b.report;
    RFGraphRecord* g = b.g;
    const RFGraphEngine& e = b.engine;
    BGRGraph* graph = b.graph;
    // The settings below are evaluated on the report's evaluation row, before feeding moves it.
    // Cells that are tested first leave the engine's own value in place when missing.
    e.setGraphType(graph, b.engineType);
    e.setFrame(graph, 0);
    e.setColor(graph, colourOf(report, g->color));
    // Without a background or shade colour the graph keeps the engine's
    // (white and grey), not black.
    if (g->backcolor)
        e.setBackColor(graph, backColourOf(report, g->backcolor));
    if (g->shadecolor)
        e.setShadeColor(graph, backColourOf(report, g->shadecolor));
    if (g->perspective)
        e.setPerspective(graph, cellShort(report, g->perspective));
    if (g->rotation)
        e.setRotation(graph, cellShort(report, g->rotation));
    if (g->depth)
        e.setDepth(graph, cellShort(report, g->depth));
    if (g->elevation)
        e.setElevation(graph, cellShort(report, g->elevation));
    if (g->spacing)
        e.setSpacing(graph, cellLong(report, g->spacing));
    if (g->overlapPercent)
        e.setOverlapPercent(graph, cellLong(report, g->overlapPercent));
    if (g->title)
        e.setTitle(graph, rfCellString(report, g->title, report->evaluationRow).c_str());
    // A missing cell, a null and 0 all turn the plotting of null data off.
    const double plot = g->plotNullData ? numberOf(report, g->plotNullData) : 0.0;
    e.setPlotNullData(graph, plot != 0.0 && plot != RF_NULL_NUMBER ? 1 : 0);
    setAxis(b, g->seriesAxis, g->series, kAxisSeries);
    setAxis(b, g->categoryAxis, g->category, kAxisCategory);
    setAxis(b, g->valuesAxis, g->values, kAxisValues);
    if (g->legend) {
        const int32_t legend = cellLong(report, g->legend);
        // Legend codes 0 to 3 pass unchanged; others become 4.
        e.setLegend(graph, legend >= 0 && legend <= 3 ? legend : kLegendOther);
    }
    setPart(b, g->titleDisp, kPartTitle);
    setPart(b, g->legendDisp, kPartLegend);
    setPart(b, pieBlock(g, b.engineType), kPartPie);
}

}  // namespace

// The last types are out of step: 14 gives 13, the scatter graph, but 15 gives 15, 16 gives 16 and
// 17 gives 14, the 3D pie.
int32_t rfGraphEngineType(int32_t reportType)
{
    // Report types 1 to 17 in order; any other gives the 2D bars.
    constexpr int32_t kEngineTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 14};
    constexpr int32_t kOtherType = 1;
    constexpr int32_t kCount = static_cast<int32_t>(sizeof(kEngineTypes) / sizeof(kEngineTypes[0]));
    return reportType >= 1 && reportType <= kCount ? kEngineTypes[reportType - 1] : kOtherType;
}

int32_t rfGraphLineStyle(int32_t style)
{
    // Style 0 becomes 5 and styles 1 to 5 move down by one; an unknown style gives 0.
    constexpr int32_t kStyles[] = {5, 0, 1, 2, 3, 4};
    return style >= 0 && style <= 5 ? kStyles[style] : 0;
}

// Types 1 to 4 become 0 to 3, and others give 2.
int32_t rfGraphTicType(int32_t type) { return type >= 1 && type <= 4 ? type - 1 : 2; }

int32_t rfGraphFontHeight(RFReportRecord* report, HDC dc, RFValueCell* height)
{
    // A height of 0 or more is in report units and is converted by the report's scale. A negative
    // one is in points, and the result stays negative. A missing cell counts as 0.
    const int16_t v = height ? cellShort(report, height) : 0;
    if (v >= 0)
        return rfUnitsToPixelsY(rfReportUnitScale(report), v);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : report->logPixelsY;
    // -12 at 96 dots per inch gives -16; a zoom of 150 makes that -24, and a preview zoom of 50
    // then -12. A zoom of 0 counts as not set and is skipped.
    int32_t h = -MulDiv(-v, dpi, kPointsPerInch);
    if (report->zoom != 0)
        h = h * report->zoom / kPercent;
    if ((report->stateA & RF_A_PRINT_PREVIEW) && report->previewZoom != 0)
        h = h * report->previewZoom / kPercent;
    return h;
}

BGRGraph* rfBuildGraphData(RFReportRecord* report, RFObjectRecord* control, int32_t row,
    int32_t width, int32_t height, HDC dc)
{
    RFReportflow* object = nullptr;
    // The type is tested before the lookup, and a control whose object is no RFGraphGob ends in
    // null through the cast below.
    if (!report || !control || control->type != kGraphObjectType ||
        !rfReportObjectOf(report, &object) || !object)
        return nullptr;
    auto* gob = dynamic_cast<RFGraphGob*>(object->FindGob(control));
    return gob ? gob->BuildGraph(report, row, width, height, dc) : nullptr;
}

BGRGraph* RFGraphGob::BuildGraph(
    RFReportRecord* report, int32_t row, int32_t width, int32_t height, HDC dc)
{
    RFObjectRecord* control = record_;
    // The type check has to precede the use of the record as a graph record just below.
    if (!report || !control || control->type != kGraphObjectType || !rfGraphEngineComplete())
        return nullptr;
    auto* g = rfGobRecordAs<RFGraphRecord>(control);
    const RFGraphEngine& engine = rfGraphEngine();
    RFEvaluationRowScope keep(report);
    // A negative row stands for the report's evaluation row. It matters for group ranges, which
    // are built around it.
    const int32_t current = row >= 0 ? row : report->evaluationRow;
    RFDataBuffer* primary = report->table ? report->table->primary : nullptr;
    const int32_t rowCount = primary ? primary->Count() : 0;
    const bool printing = (report->stateA & RF_A_PRINTING) != 0;
    Build b{report, g, nullptr, dc, engine, rfGraphEngineType(cellShort(report, g->graphtype))};

    // All rows: the cache serves until the rows change; printing only sizes
    // the fonts again.
    if (cacheMayServe(report, g)) {
        RFGraphCacheEntry* entry = rfGraphCacheEntry(g);
        // An entry whose graph could not be created earlier counts as a miss.
        if (entry && entry->graph && rfGraphCacheCurrent(report, entry)) {
            b.graph = entry->graph;
            // RF_GRAPH_PRINT_FONTS records that the font heights were last made while printing.
            // The first call after printing sizes them for its own device again and clears the
            // flag, so later calls skip that work.
            if (printing) {
                refreshFontHeights(b);
                g->runFlags |= RF_GRAPH_PRINT_FONTS;
            } else if (g->runFlags & RF_GRAPH_PRINT_FONTS) {
                refreshFontHeights(b);
                g->runFlags = static_cast<uint16_t>(g->runFlags & ~RF_GRAPH_PRINT_FONTS);
            }
            // The size arguments play no part in a hit; they are used when a graph is created.
            return b.graph;
        }
    }
    // Reached when the cache may not serve or its rows are out of date, so the old graph goes
    // before a new entry is made.
    rfGraphDropCache(report, control);
    int32_t first = 0;
    const int32_t count = rangeRows(report, g->range, current, rowCount, &first);
    // applySettings below sizes the fonts for this device, so the flag has to follow the present
    // mode.
    if (printing)
        g->runFlags |= RF_GRAPH_PRINT_FONTS;
    else
        g->runFlags = static_cast<uint16_t>(g->runFlags & ~RF_GRAPH_PRINT_FONTS);

    RFGraphCacheEntry* entry = rfGraphCacheMake(report, g);
    if (!entry)
        return nullptr;
    // The entry holds the graph, and a later call may return the same one or drop it, so callers
    // should not keep the pointer beyond that.
    entry->graph = engine.create(report, report->context, report->window, width, height);
    if (!entry->graph)
        return nullptr;
    b.graph = entry->graph;
    applySettings(b);

    // With no rows, or without a category or values list, the graph is still returned with its
    // settings but without points.
    if (count > 0 && primary && g->category && g->values) {
        // Copying the row pointers lets orderRows rearrange them without disturbing the buffer's
        // own order.
        std::vector<RFRowRecord*> rows(primary->Rows() + first, primary->Rows() + first + count);
        ShownRows shown(primary, rows);
        // Asked for again after the exchange, so positions now count from the start of the range:
        // with `first` 4, row 0 here is the buffer's own row 4.
        RFRowRecord** fed = primary->Rows();
        // Without series expressions one pass is still needed, in which feedSeries finds no series
        // key.
        const int32_t passes = std::max(listCount(g->series), 1);
        for (int32_t i = 0; i < passes; ++i)
            feedSeries(b, fed, count, i);
    }
    return b.graph;
}
