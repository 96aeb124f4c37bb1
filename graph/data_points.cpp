/*
 * Keeps the data of a graph: it finds or makes series by name, fills their 1-based point slots,
 * checks data types against the axes, and computes sums and extremes. Typed data runs through
 * pointData, which makes values with valuesOfData and hands them to the set or insert function for
 * point values. Outside scatter graphs a given category decides the slot through the graph's
 * category table, so a point's index is also its category's index; scatter points carry their own
 * x value instead. Series own their points and points own their values, so stored values are
 * copies or newly made, and the extremes return borrowed pointers. Slots may be null, and readers
 * have to skip them.
 */
#include "graph/data_points.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

#include "graph/axis.h"
#include "graph/category_table.h"
#include "graph/graph.h"
#include "graph/graph_color.h"
#include "graph/graph_types.h"
#include "graph/series.h"

namespace {

constexpr const WCHAR kOverlayPrefix[] = u"@OVERLAY\t";
// Counts the eight characters up to the Y and the tab, without the terminator; it must change
// together with the prefix.
constexpr int32_t kOverlayPrefixLength = 9;
constexpr uint32_t kHighByte = 0xFF000000u;
constexpr uint32_t kHalfIntensity = 0x7F7F7Fu;
constexpr int32_t kKindOneValue = 1;
constexpr int32_t kKindTwoValues = 2;
// Names this long or longer compare as empty.
constexpr size_t kLongestComparedName = 129;

bool isScatter(const BGRGraph* graph) { return graph->baseKind == kBgrScatterKind; }

// Returns a pointer into the same string, valid only as long as the name itself; null comes back
// as null.
const WCHAR* withoutPrefix(const WCHAR* name)
{
    return bgrIsOverlayName(name) ? name + kOverlayPrefixLength : name;
}

BGRTextPart* categoryPart(const BGRGraph* graph) { return graph->parts[kBgrPartCategoryValues]; }
BGRTextPart* valuePart(const BGRGraph* graph) { return graph->parts[kBgrPartValuesValues]; }

// The point at the index, made when missing (the array grows, gaps stay
// null); null when memory runs out.
BGRDataPoint* ensurePoint(BGRSeries* series, int32_t index)
{
    if (BGRDataPoint* point = bgrSeriesPoint(series, index))
        return point;
    auto* point = bgrNew<BGRDataPoint>(series, series);
    if (!point)
        return nullptr;
    // The array owns the point only once it is stored at exactly this index; until then it has to
    // be deleted here.
    if (bgrPtrArraySet(&series->points, index, point) != index) {
        delete point;
        return nullptr;
    }
    return point;
}

// The new value must not be the one already in the slot, which is deleted first.
void replaceValue(BGRValue*& slot, BGRValue* value)
{
    delete slot;
    slot = value;
}

int32_t setY(BGRSeries* series, BGRDataPoint* point, const BGRValue* value)
{
    if (!value) {
        replaceValue(point->y, nullptr);
        point->null = 1;
        return 0;
    }
    // The copy is made before the old value goes, so running out of memory leaves the point as it
    // was, and passing the point's own value works too.
    BGRValue* copy = value->copy(point->place());
    if (!copy)
        return -1;
    replaceValue(point->y, copy);
    point->null = 0;
    bgrMarkDirty(series->graph);
    return 0;
}

int32_t setYNumber(BGRSeries* series, BGRDataPoint* point, double number)
{
    // A value that is already a number is changed in place; another kind, or none, is replaced by
    // a new number value bound to the graph's value part.
    if (point->y && point->y->kind() == kBgrValueNumber) {
        point->y->setNumber(number);
    } else {
        BGRValue* value = bgrNew<BGRNumberValue>(point, valuePart(series->graph), number);
        if (!value)
            return -1;
        replaceValue(point->y, value);
    }
    point->null = 0;
    bgrMarkDirty(series->graph);
    return 0;
}

// False for a missing point, a point without value and a value that is no number; the sums rely on
// this to skip all three.
bool numberOf(const BGRDataPoint* point, double* out)
{
    return point && point->y && point->y->number(out) == 0;
}

// Any category or point slot counts as data, even a slot that is null or whose point has no value.
bool graphHasData(const BGRGraph* graph)
{
    if (bgrCatCount(graph->categories) > 0)
        return true;
    for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s)
        if (bgrSeriesAt(graph, s)->points.count > 0)
            return true;
    return false;
}

// The axis takes another data type only when nothing would be lost.
bool adoptType(BGRGraph* graph, int32_t kind, int32_t type)
{
    BGRAxis* axis = graph->axes[kind];
    if (!axis)
        return false;
    // A matching type passes even when the graph holds data; only a change of type needs an empty
    // graph.
    if (axis->dataType == type)
        return true;
    if (!graph->dataTypesChangeable || graphHasData(graph))
        return false;
    return bgrAxisSetDataType(axis, type) >= 0;
}

bool pieOrStacked(const BGRGraph* graph)
{
    return graph->baseKind == kBgrPieKind || graph->stacked;
}

// Picks the best x or y of a series, skipping null slots and missing values. The pick is strict,
// so the first of equal values stays. The result still belongs to its point and dies when that
// value is replaced or the point removed.
template <class Pick>
const BGRValue* extreme(const BGRSeries* series, bool useX, Pick better)
{
    const BGRValue* best = nullptr;
    for (int32_t i = 1; i <= series->points.count; ++i) {
        const BGRDataPoint* p = bgrSeriesPoint(series, i);
        const BGRValue* v = p ? (useX ? p->x : p->y) : nullptr;
        if (v && (!best || better(v, best)))
            best = v;
    }
    return best;
}

// A value that has no number counts as not negative, so it stays eligible for the non-negative
// minimum.
bool notNegative(const BGRValue* v)
{
    double n = 0;
    return v->number(&n) != 0 || n >= 0;
}

// Compares the winners of the series by the same rule; series without values drop out.
template <class Pick>
const BGRValue* graphExtreme(const BGRGraph* graph, bool useX, Pick better)
{
    const BGRValue* best = nullptr;
    for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s) {
        const BGRValue* v = extreme(bgrSeriesAt(graph, s), useX, better);
        if (v && (!best || better(v, best)))
            best = v;
    }
    return best;
}

bool less(const BGRValue* a, const BGRValue* b) { return a->compare(b) < 0; }
bool greater(const BGRValue* a, const BGRValue* b) { return a->compare(b) > 0; }
// Ranks any non-negative value before a negative one: for -5, 3, 2 the choice moves from -5 to 3
// to 2. When all are negative the first one remains, so callers must test the result with
// notNegative.
bool lessNonNeg(const BGRValue* a, const BGRValue* b)
{
    return notNegative(a) && (!notNegative(b) || a->compare(b) < 0);
}

// Adds up negatives and positives apart for each index, since they stack in opposite directions
// from zero: 3, -2 and 4 give -2 and 7. The best starts at 0, so a minimum never lies above zero
// nor a maximum below it.
template <class Fn>
double stackedExtreme(const BGRGraph* graph, Fn pick)
{
    // Series may hold more points than there are categories, so the longest of them all sets the
    // range.
    int32_t count = bgrCatCount(graph->categories);
    for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s)
        count = std::max(count, bgrSeriesAt(graph, s)->points.count);
    double best = 0;
    for (int32_t i = 1; i <= count; ++i) {
        double negative = 0;
        double positive = 0;
        for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s) {
            double n = 0;
            if (!numberOf(bgrSeriesPoint(bgrSeriesAt(graph, s), i), &n))
                continue;
            (n < 0 ? negative : positive) += n;
        }
        best = pick(best, negative, positive);
    }
    return best;
}

// Makes the values of the typed data and checks them against the axes.
int32_t valuesOfData(
    BGRSeries* series, const BGRDatum* data, int32_t kind, BGRValue** category, BGRValue** value)
{
    BGRGraph* graph = series->graph;
    *category = nullptr;
    *value = nullptr;
    // With one value, data[0] is the value itself; with two, data[0] is the category or x and
    // data[1] the value. After a failure the outputs may already hold values, which the caller has
    // to delete.
    if (kind == kKindOneValue) {
        if (bgrValueFromDatum(series->place(), valuePart(graph), &data[0], value) != 0)
            return -3;
        if (!bgrCheckAxisType(graph, kBgrValuesAxis, (*value)->dataType()))
            return -5;
        return 0;
    }
    if (bgrValueFromDatum(series->place(), categoryPart(graph), &data[0], category) != 0)
        return -3;
    if (bgrValueFromDatum(series->place(), valuePart(graph), &data[1], value) != 0)
        return -4;
    if (!bgrCheckPointTypes(graph, (*category)->dataType(), (*value)->dataType()))
        return -5;
    return 0;
}

int32_t pointData(BGRSeries* series, int32_t index, const BGRDatum* data, int32_t kind, bool insert)
{
    if (index < 0)
        return -1;
    if (kind != kKindOneValue && kind != kKindTwoValues)
        return -2;
    if (!data)
        return -3;
    // A null datum makes no values and enters no category: the point merely becomes null. It has
    // to be made first, because bgrSeriesSetPointNull does nothing for an empty slot. Index 0
    // means the slot after the last.
    if (data[0].null || (kind == kKindTwoValues && data[1].null)) {
        const int32_t at = index == 0 ? series->points.count + 1 : index;
        BGRDataPoint* point = ensurePoint(series, at);
        if (!point)
            return -1;
        bgrSeriesSetPointNull(series, at);
        return at;
    }
    BGRValue* category = nullptr;
    BGRValue* value = nullptr;
    int32_t result = valuesOfData(series, data, kind, &category, &value);
    if (result == 0)
        result = insert ? bgrSeriesInsertPointValues(series, index, category, value)
                        : bgrSeriesSetPointValues(series, index, category, value);
    // The points took copies, so both values still belong to this function, after success and
    // failure alike; deleting null does nothing.
    delete category;
    delete value;
    return result;
}

}  // namespace

bool bgrIsOverlayName(const WCHAR* name)
{
    if (!name)
        return false;
    for (int32_t i = 0; i < kOverlayPrefixLength; ++i) {
        // The test for the terminator comes first, so a name shorter than the prefix is not read
        // past its end.
        if (!name[i] || std::towupper(name[i]) != static_cast<wint_t>(kOverlayPrefix[i]))
            return false;
    }
    return true;
}

namespace {

// The default colours of series number `at`: its number's colour, that at
// half intensity as shade, outlined in the graph's colour; and the symbol
// and line style of the number for the graph's kind.
void colourSeries(BGRGraph* graph, BGRSeries* series, int32_t at)
{
    const uint32_t colour = bgrPaletteColor(at);
    // Without a disp of its own the series keeps its colours, but still gets its symbol and line
    // style.
    if (BGRDisp* own = bgrSeriesOwnDisp(series)) {
        bgrDispSetFirstColor(own, colour);
        bgrDispSetSecondColor(own, bgrGraphForeColor(graph));
        // The shift halves all three colour bytes at once, and the mask drops the bit each byte
        // passes to its neighbour: 0xFF8040 becomes 0x7FC020, then 0x7F4020. The high byte is
        // carried over unchanged.
        bgrDispSetThirdColor(own, (colour & kHighByte) | ((colour >> 1) & kHalfIntensity));
    }
    bgrSeriesInitSymbol(series, at);
}

}  // namespace

int32_t bgrAddSeriesByName(BGRGraph* graph, const WCHAR* name, int32_t position)
{
    if (position < 0)
        return -1;
    const WCHAR* plain = withoutPrefix(name ? name : u"");
    // An existing series wins: its index is returned, and neither the position nor an overlay
    // prefix in the name changes it. "Total" and the same name behind the prefix therefore mean
    // one series.
    for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s)
        if (bgrSeriesSameName(bgrSeriesAt(graph, s), name))
            return s;
    auto* series = bgrNew<BGRSeries>(graph, graph, plain);
    if (!series)
        return -1;
    const int32_t count = bgrSeriesCount(graph);
    int32_t at = position == 0 || position > count ? count + 1 : position;
    // In a sorted graph the position is ignored: the series goes before the first one it sorts
    // ahead of, so it lands behind equal names.
    if (graph->seriesSort == kBgrAscending || graph->seriesSort == kBgrSortDescending) {
        at = count + 1;
        for (int32_t s = 1; s <= count; ++s) {
            if (bgrCompareSeriesNames(&graph->seriesSort, series, bgrSeriesAt(graph, s)) < 0) {
                at = s;
                break;
            }
        }
    }
    if (bgrPtrArrayInsert(&graph->series, series, at) != at) {
        delete series;
        return -1;
    }
    // Read from the full name, as the stored one has lost its prefix, and set before the
    // colouring, because bgrSeriesInitSymbol passes the flag on to bgrSetOverlay.
    series->overlay = bgrIsOverlayName(name) ? 1 : 0;
    // A series that lands before others moves their numbers: all take the
    // colours of their new numbers.
    if (at == count + 1)
        colourSeries(graph, series, at);
    else
        bgrRecolorSeries(graph);
    bgrMarkDirty(graph);
    return at;
}

int32_t bgrRecolorSeries(BGRGraph* graph)
{
    for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s)
        colourSeries(graph, bgrSeriesAt(graph, s), s);
    bgrMarkDirty(graph);
    return 0;
}

int32_t bgrSeriesSameName(const BGRSeries* series, const WCHAR* name)
{
    if (!series->name.text)
        return 0;
    const std::u16string_view plain(withoutPrefix(name ? name : u""));
    const std::u16string_view own(series->name.text);
    // A name of 128 characters still compares in full; two names of 129 or more match each other,
    // whatever their text.
    const auto compared = [](std::u16string_view v) {
        return v.size() >= kLongestComparedName ? std::u16string_view() : v;
    };
    return compared(plain) == compared(own) ? 1 : 0;
}

int32_t bgrRemoveSeries(BGRGraph* graph, int32_t index)
{
    BGRSeries* series = bgrSeriesAt(graph, index);
    if (!series)
        return -1;
    // Taken out of the array before it is deleted, so the recolouring that follows meets only
    // living series.
    bgrPtrArrayRemove(&graph->series, index);
    delete series;
    bgrRecolorSeries(graph);
    return 0;
}

int32_t bgrSeriesInitSymbol(BGRSeries* series, int32_t index)
{
    BGRGraph* graph = series->graph;
    const bool line = graph->baseKind == kBgrLineKind;
    series->lineStyle = line ? PS_SOLID : kBgrPenNone;
    // A named symbol survives renumbering; other series get the symbol of their number in line and
    // scatter graphs, and none in the other kinds.
    if (series->symbolCode != kBgrNamedSymbol) {
        if (line || graph->baseKind == kBgrScatterKind)
            bgrSeriesSetSymbol(series, bgrSymbolCode(index));
        else
            bgrSeriesSetSymbol(series, kBgrNoSymbol);
    }
    bgrSetOverlay(series, series->overlay, index);
    return 0;
}

BGRDataPoint* bgrSeriesPoint(const BGRSeries* series, int32_t index)
{
    return series ? static_cast<BGRDataPoint*>(bgrPtrArrayGet(&series->points, index)) : nullptr;
}

int32_t bgrSeriesSetPoint(BGRSeries* series, int32_t index, const WCHAR* category, double number)
{
    BGRGraph* graph = series->graph;
    if (isScatter(graph) || index < 0)
        return -1;
    if (category && *category) {
        if (index != 0) {
            // A category already in the table beats the index: asking for index 2 with a category
            // that stands third writes point 3. Only an unknown category is put at the index asked
            // for. The return value tells the caller which slot was used.
            const int32_t found = bgrCatFindText(graph->categories, category);
            index = found > 0 ? found : bgrCatPutText(graph->categories, index, category);
        } else {
            index = bgrCatAddText(graph->categories, category, 0, true);
        }
    }
    // Catches both a failed category entry and index 0 without category text, which names no slot.
    if (index < 1)
        return -1;
    BGRDataPoint* point = ensurePoint(series, index);
    if (!point || setYNumber(series, point, number) != 0)
        return -1;
    return index;
}

int32_t bgrSeriesSetXYPoint(BGRSeries* series, int32_t index, double x, double y)
{
    if (index < 1)
        return -1;
    BGRDataPoint* point = ensurePoint(series, index);
    if (!point)
        return -1;
    // The new x is made before the old one is deleted, so a failed allocation leaves the old x in
    // place.
    BGRValue* xv = bgrNew<BGRNumberValue>(point, categoryPart(series->graph), x);
    if (!xv)
        return -1;
    replaceValue(point->x, xv);
    return setYNumber(series, point, y) == 0 ? index : -1;
}

int32_t bgrSeriesSetPointValues(
    BGRSeries* series, int32_t index, const BGRValue* category, const BGRValue* value)
{
    BGRGraph* graph = series->graph;
    if (index < 0)
        return -1;
    // The category goes into the graph's table and picks the slot; the point itself gets no x. In
    // scatter graphs, or without a category, the index picks the slot, 0 appends, and a category
    // given is copied into the point's x.
    if (!isScatter(graph) && category) {
        if (index != 0) {
            const int32_t found = bgrCatFind(graph->categories, category);
            index = found > 0 ? found : bgrCatPut(graph->categories, index, category);
        } else {
            index = bgrCatAdd(graph->categories, category, 0, true);
        }
        if (index < 1)
            return -1;
        BGRDataPoint* point = ensurePoint(series, index);
        return point && setY(series, point, value) == 0 ? index : -1;
    }
    if (index == 0)
        index = series->points.count + 1;
    BGRDataPoint* point = ensurePoint(series, index);
    if (!point)
        return -1;
    if (category) {
        BGRValue* x = category->copy(point->place());
        if (!x)
            return -1;
        replaceValue(point->x, x);
    }
    return setY(series, point, value) == 0 ? index : -1;
}

int32_t bgrSeriesInsertPoint(BGRSeries* series, int32_t index, const WCHAR* category, double number)
{
    if (index < 0)
        return -1;
    const bool text = category && *category;
    // Without category text an empty point opens the slot, which the set call then fills. With
    // text the category enters the table at the index first, and the point is set by its text with
    // index 0, so the table tells the slot.
    if (index != 0 && !text) {
        if (bgrSeriesInsertEmptyPoint(series, index) < 0)
            return -1;
        return bgrSeriesSetPoint(series, index, nullptr, number);
    }
    if (index != 0) {
        if (bgrCatAddText(series->graph->categories, category, index, true) < 1)
            return -1;
        return bgrSeriesSetPoint(series, 0, category, number);
    }
    return bgrSeriesSetPoint(series, text ? 0 : series->points.count + 1, category, number);
}

int32_t bgrSeriesInsertXYPoint(BGRSeries* series, int32_t index, double x, double y)
{
    if (index < 0)
        return -1;
    if (index == 0)
        return bgrSeriesSetXYPoint(series, series->points.count + 1, x, y);
    // Past the end there is nothing to shift, so the set call grows the array: with 3 points,
    // index 6 fills slot 6 and leaves 4 and 5 null.
    if (index <= series->points.count && bgrSeriesInsertEmptyPoint(series, index) < 0)
        return -1;
    return bgrSeriesSetXYPoint(series, index, x, y);
}

int32_t bgrSeriesInsertPointValues(
    BGRSeries* series, int32_t index, const BGRValue* category, const BGRValue* value)
{
    BGRGraph* graph = series->graph;
    if (index < 0)
        return -1;
    // Beyond the last point inserting equals setting; from here on the index is 0 or that of an
    // existing slot.
    if (index > series->points.count)
        return bgrSeriesSetPointValues(series, index, category, value);
    if (isScatter(graph)) {
        if (!category)
            return -1;
        if (index != 0 && bgrSeriesInsertEmptyPoint(series, index) < 0)
            return -1;
        return bgrSeriesSetPointValues(series, index, category, value);
    }
    if (category) {
        // The table may answer with another index than the one asked for, so the answer is used
        // from here on.
        index = bgrCatAdd(graph->categories, category, index, true);
        if (index < 1)
            return -1;
    } else if (index != 0) {
        if (bgrSeriesInsertEmptyPoint(series, index) < 0)
            return -1;
    } else {
        index = series->points.count + 1;
    }
    BGRDataPoint* point = ensurePoint(series, index);
    return point && setY(series, point, value) == 0 ? index : -1;
}

int32_t bgrValueFromDatum(BGRPlace place, BGRTextPart* part, const BGRDatum* datum, BGRValue** out)
{
    *out = nullptr;
    if (!datum)
        return -2;
    if (datum->null)
        return -4;
    switch (datum->type) {
    case kBgrTypeString:
        *out = bgrNewIn<BGRTextValue>(place, part, datum->text);
        break;
    case kBgrTypeNumber:
        *out = bgrNewIn<BGRNumberValue>(place, part, datum->number);
        break;
    case kBgrTypeDateTime:
    case kBgrTypeDate:
    case kBgrTypeTime: {
        // Works on a copy, so the caller's datum keeps its time or date. The marks tell a pure
        // date, which has no time, from a pure time, which has no date.
        ShDateTime v = datum->dateTime;
        if (datum->type == kBgrTypeDate)
            v.hour = DT_NO_TIME;
        else if (datum->type == kBgrTypeTime)
            v.year = DT_NO_DATE;
        *out = bgrNewIn<BGRDateTimeValue>(place, part, v);
        break;
    }
    default:
        return -5;
    }
    return *out ? 0 : -6;
}

int32_t bgrSeriesSetPointData(BGRSeries* series, int32_t index, const BGRDatum* data, int32_t kind)
{
    return pointData(series, index, data, kind, false);
}

int32_t bgrSeriesInsertPointData(
    BGRSeries* series, int32_t index, const BGRDatum* data, int32_t kind)
{
    return pointData(series, index, data, kind, true);
}

int32_t bgrSeriesInsertEmptyPoint(BGRSeries* series, int32_t index)
{
    if (index < 0)
        return -1;
    auto* point = bgrNew<BGRDataPoint>(series, series);
    if (!point)
        return -1;
    const int32_t at = bgrPtrArrayInsert(&series->points, point, index);
    // Index 0 is no slot, so it signals a failed insertion, and the point is still ours to delete.
    if (at == 0) {
        delete point;
        return -1;
    }
    bgrMarkDirty(series->graph);
    return at;
}

int32_t bgrSeriesRemovePoint(BGRSeries* series, int32_t index)
{
    if (index < 1 || index > series->points.count)
        return -1;
    // The point must be fetched and deleted before the array closes the gap, after which the index
    // means the next point. A null slot is removed just the same.
    delete bgrSeriesPoint(series, index);
    bgrPtrArrayRemove(&series->points, index);
    bgrMarkDirty(series->graph);
    return 0;
}

int32_t bgrSeriesSetPointNull(BGRSeries* series, int32_t index)
{
    if (index < 1)
        return -1;
    // An empty slot already reads as null, so this succeeds without making a point. An existing
    // point keeps its x and loses only its value.
    BGRDataPoint* point = bgrSeriesPoint(series, index);
    if (!point)
        return 0;
    replaceValue(point->y, nullptr);
    point->null = 1;
    bgrMarkDirty(series->graph);
    return 0;
}

void bgrSeriesClearPoints(BGRSeries* series)
{
    // The points are deleted one by one before the array is cleared, as their pointers are lost
    // after that.
    for (int32_t i = series->points.count; i >= 1; --i)
        delete bgrSeriesPoint(series, i);
    bgrPtrArrayClear(&series->points);
    bgrMarkDirty(series->graph);
}

void bgrSeriesSwapPoints(BGRSeries* series, int32_t i, int32_t j)
{
    // Only the pointers trade places, so points and values stay where they are in memory; no dirty
    // mark is set here.
    bgrPtrArraySwap(&series->points, i, j);
}

int32_t bgrCheckPointTypes(BGRGraph* graph, int32_t categoryType, int32_t valueType)
{
    const BGRAxis* category = graph->axes[kBgrCategoryAxis];
    const BGRAxis* values = graph->axes[kBgrValuesAxis];
    if (!category || !values)
        return 0;
    // An exact match on both axes is accepted before the rules below are looked at.
    if (categoryType == category->dataType && valueType == values->dataType)
        return 1;
    if (isScatter(graph) && categoryType == kBgrTypeString)
        return 0;
    // Pie and stacked graphs add their values up, so they take numbers only; no graph lets its
    // values axis change to strings.
    if (valueType == kBgrTypeString || (pieOrStacked(graph) && valueType != kBgrTypeNumber))
        return 0;
    return adoptType(graph, kBgrCategoryAxis, categoryType) &&
            adoptType(graph, kBgrValuesAxis, valueType)
        ? 1
        : 0;
}

int32_t bgrCheckAxisType(BGRGraph* graph, int32_t axis, int32_t type)
{
    switch (axis) {
    case kBgrSeriesAxis:
        return type == kBgrTypeString ? 1 : 0;
    case kBgrCategoryAxis:
        if (isScatter(graph) && type == kBgrTypeString)
            return 0;
        return adoptType(graph, axis, type) ? 1 : 0;
    case kBgrValuesAxis:
        // Here the rules come before the comparison with the axis's own type, unlike in
        // bgrCheckPointTypes.
        if (type == kBgrTypeString || (pieOrStacked(graph) && type != kBgrTypeNumber))
            return 0;
        return adoptType(graph, axis, type) ? 1 : 0;
    default:
        return 0;
    }
}

int32_t bgrClearGraphData(BGRGraph* graph, int32_t what)
{
    if (what < kBgrClearAll || what > kBgrClearPoints)
        return -1;
    if (graph->drawContext)
        bgrClearDrawContext(graph->drawContext);
    // Goes from the last series down, because removing one moves the numbers of those behind it.
    for (int32_t s = bgrSeriesCount(graph); s >= 1; --s) {
        // Clearing categories empties the points too, since their indexes refer to the category
        // table; the series themselves stay, as when only points are cleared.
        if (what == kBgrClearCategories || what == kBgrClearPoints)
            bgrSeriesClearPoints(bgrSeriesAt(graph, s));
        else
            bgrRemoveSeries(graph, s);
    }
    if ((what == kBgrClearAll || what == kBgrClearCategories) && graph->categories)
        bgrCatClear(graph->categories);
    bgrMarkDirty(graph);
    return 0;
}

double bgrSeriesSum(const BGRSeries* series)
{
    double sum = 0;
    for (int32_t i = 1; i <= series->points.count; ++i) {
        double n = 0;
        if (numberOf(bgrSeriesPoint(series, i), &n))
            sum += n;
    }
    return sum;
}

double bgrSeriesNegativeSum(const BGRSeries* series)
{
    double sum = 0;
    for (int32_t i = 1; i <= series->points.count; ++i) {
        double n = 0;
        if (numberOf(bgrSeriesPoint(series, i), &n) && n < 0)
            sum += n;
    }
    return sum;
}

double bgrSeriesPositiveSum(const BGRSeries* series)
{
    double sum = 0;
    for (int32_t i = 1; i <= series->points.count; ++i) {
        double n = 0;
        if (numberOf(bgrSeriesPoint(series, i), &n) && n > 0)
            sum += n;
    }
    return sum;
}

// A missing value and a true zero look the same here, which lets bgrCategorySum add without
// testing each series.
double bgrSeriesPointNumber(const BGRSeries* series, int32_t index)
{
    double n = 0;
    return numberOf(bgrSeriesPoint(series, index), &n) ? n : 0.0;
}

double bgrCategorySum(const BGRGraph* graph, int32_t index)
{
    double sum = 0;
    for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s)
        sum += bgrSeriesPointNumber(bgrSeriesAt(graph, s), index);
    return sum;
}

// Adds signed values, so negatives reduce the total: 5 and -2 give 3.
double bgrGraphSum(const BGRGraph* graph)
{
    double sum = 0;
    for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s)
        sum += bgrSeriesSum(bgrSeriesAt(graph, s));
    return sum;
}

const BGRValue* bgrSeriesMinValue(const BGRSeries* series) { return extreme(series, false, less); }
const BGRValue* bgrSeriesMaxValue(const BGRSeries* series)
{
    return extreme(series, false, greater);
}
// The pick falls back to a negative value when there is no other, so the test turns that case into
// null.
const BGRValue* bgrSeriesMinNonNegValue(const BGRSeries* series)
{
    const BGRValue* v = extreme(series, false, lessNonNeg);
    return v && notNegative(v) ? v : nullptr;
}
const BGRValue* bgrGraphMinValue(const BGRGraph* graph) { return graphExtreme(graph, false, less); }
const BGRValue* bgrGraphMaxValue(const BGRGraph* graph)
{
    return graphExtreme(graph, false, greater);
}
const BGRValue* bgrGraphMinNonNegValue(const BGRGraph* graph)
{
    const BGRValue* v = graphExtreme(graph, false, lessNonNeg);
    return v && notNegative(v) ? v : nullptr;
}
// Null when no point carries an x value.
const BGRValue* bgrGraphMinX(const BGRGraph* graph) { return graphExtreme(graph, true, less); }
const BGRValue* bgrGraphMaxX(const BGRGraph* graph) { return graphExtreme(graph, true, greater); }
const BGRValue* bgrGraphMinNonNegX(const BGRGraph* graph)
{
    const BGRValue* v = graphExtreme(graph, true, lessNonNeg);
    return v && notNegative(v) ? v : nullptr;
}

// If one category holds 5 and -2 and the next -3 and -4, the sums below zero are -2 and -7, so the
// result is -7; without negatives it is 0.
double bgrStackedMinimum(const BGRGraph* graph)
{
    return stackedExtreme(
        graph, [](double best, double negative, double) { return std::min(best, negative); });
}

// The same two categories give 5 and 0 above zero, so the result is 5.
double bgrStackedMaximum(const BGRGraph* graph)
{
    return stackedExtreme(
        graph, [](double best, double, double positive) { return std::max(best, positive); });
}
