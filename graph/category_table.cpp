/*
 * Keeps the ordered list of category values and, when one is inserted between others, removed,
 * swapped or cleared, makes the same change to the points of every series of the graph. Additions
 * go through bgrCatAdd, which picks sorted insertion, reuse of an equal value, insertion at a
 * position or an append. The table stores its own copies, so callers keep what they pass in.
 * Appending and replacing go through bgrCatPut, which leaves the series' points alone because no
 * existing category moves. Changes end by marking the graph dirty, if there is one.
 */
#include "graph/category_table.h"

#include <algorithm>
#include <vector>

#include "graph/data_points.h"
#include "graph/graph.h"
#include "graph/sample_data.h"
#include "graph/series.h"

namespace {

constexpr int32_t kCategoryStep = 25;
constexpr int32_t kDescending = 2;

BGRValue* at(const BGRCategoryTable* table, int32_t index)
{
    return static_cast<BGRValue*>(bgrPtrArrayGet(&table->values, index));
}

template <class Fn>
void forEachSeries(BGRGraph* graph, Fn fn)
{
    if (!graph)
        return;
    // Series are numbered from 1, like categories and points.
    for (int32_t s = 1; s <= bgrSeriesCount(graph); ++s)
        fn(bgrSeriesAt(graph, s));
}

void markDirty(BGRCategoryTable* table)
{
    if (table->graph)
        bgrMarkDirty(table->graph);
}

// Stores a copy at the position, moving later categories up, and inserts an
// empty point into every series there.
int32_t insertCopy(BGRCategoryTable* table, const BGRValue* value, int32_t position)
{
    BGRValue* copy = value->copy(table->place());
    if (!copy)
        return -1;
    // The copy belongs to the table only once the array reports the requested position; until then
    // a failure must delete it here. The series are touched after that, so a failed insertion
    // leaves points and categories aligned.
    if (bgrPtrArrayInsert(&table->values, copy, position) != position) {
        delete copy;
        return -1;
    }
    forEachSeries(table->graph, [&](BGRSeries* s) { bgrSeriesInsertEmptyPoint(s, position); });
    markDirty(table);
    return position;
}

}  // namespace

BGRCategoryTable::BGRCategoryTable(BGRPlace place, BGRGraph* graph)
    : BGRObject(place), values(place, kCategoryStep), graph(graph)
{
}

BGRCategoryTable::~BGRCategoryTable()
{
    // Only the values are destroyed here; unlike bgrCatClear, this does not reach into the graph's
    // series.
    for (int32_t i = values.count; i >= 1; --i)
        delete at(this, i);
}

int32_t bgrCatCount(const BGRCategoryTable* table) { return table ? table->values.count : 0; }

int32_t bgrCatGet(const BGRCategoryTable* table, int32_t index, BGRValue** out)
{
    *out = nullptr;
    if (!table || index < 1 || index > table->values.count)
        return -1;
    *out = at(table, index);
    return 0;
}

int32_t bgrCatFind(const BGRCategoryTable* table, const BGRValue* value)
{
    if (!value)
        return -1;
    // A linear search by compare, not by pointer, so a temporary value can be looked up and the
    // lowest matching index wins.
    for (int32_t i = 1; i <= table->values.count; ++i)
        if (at(table, i) && at(table, i)->compare(value) == 0)
            return i;
    return -1;
}

int32_t bgrCatFindText(BGRCategoryTable* table, const WCHAR* text)
{
    BGRTextValue probe(table->place(), nullptr, text);
    return bgrCatFind(table, &probe);
}

int32_t bgrCatPut(BGRCategoryTable* table, int32_t index, const BGRValue* value)
{
    if (index < 1)
        return 0;
    if (!value)
        return -1;
    // An index far past the end is pulled back so that no gap arises: with 3 categories, index 10
    // becomes 4.
    if (index > table->values.count)
        index = table->values.count + 1;
    // The copy is made before the old value is deleted, so the value passed in may be the very one
    // being replaced, and a failed copy leaves the old one in place.
    BGRValue* copy = value->copy(table->place());
    if (!copy)
        return -1;
    BGRValue* old = at(table, index);
    if (bgrPtrArraySet(&table->values, index, copy) != index) {
        delete copy;
        return -1;
    }
    delete old;
    markDirty(table);
    return index;
}

int32_t bgrCatPutText(BGRCategoryTable* table, int32_t index, const WCHAR* text)
{
    BGRTextValue value(table->place(), nullptr, text);
    // The part is set before the call because the table copies this temporary, which is gone on
    // return.
    if (table->graph)
        value.part = table->graph->parts[kBgrPartCategoryValues];
    return bgrCatPut(table, index, &value);
}

int32_t bgrCatAdd(BGRCategoryTable* table, const BGRValue* value, int32_t position, bool unique)
{
    if (position < 0 || !value)
        return -1;
    // A sorted table decides the place itself, so position and unique have no effect beyond the
    // check for a negative position.
    if (table->sort != kBgrUnsorted)
        return bgrCatInsertSorted(table, value);
    if (unique) {
        const int32_t found = bgrCatFind(table, value);
        if (found > 0)
            return found;
    }
    // The search for duplicates is already done, so unique is passed on as false.
    if (position != 0 && position <= table->values.count)
        return bgrCatInsertAt(table, value, position, false);
    return bgrCatPut(table, table->values.count + 1, value);
}

int32_t bgrCatAddText(BGRCategoryTable* table, const WCHAR* text, int32_t position, bool unique)
{
    BGRTextValue value(table->place(), nullptr, text);
    if (table->graph)
        value.part = table->graph->parts[kBgrPartCategoryValues];
    return bgrCatAdd(table, &value, position, unique);
}

int32_t bgrCatInsertAt(
    BGRCategoryTable* table, const BGRValue* value, int32_t position, bool unique)
{
    if (position < 0 || !value || (unique && bgrCatFind(table, value) > 0))
        return -1;
    if (position == 0 || position > table->values.count)
        return bgrCatPut(table, table->values.count + 1, value);
    return insertCopy(table, value, position);
}

int32_t bgrCatInsertSorted(BGRCategoryTable* table, const BGRValue* value)
{
    if (!value)
        return -1;
    const int32_t count = table->values.count;
    // Ascending: the first larger value marks the place. With 10, 20, 30 and a new 25, the loop
    // stops at 30 and inserts at 3, moving 30 to 4.
    if (table->sort == kBgrAscending) {
        int32_t i = 1;
        for (; i <= count; ++i) {
            const int32_t c = at(table, i)->compare(value);
            if (c == 0)
                return i;
            if (c > 0)
                break;
        }
        return i > count ? bgrCatPut(table, count + 1, value) : insertCopy(table, value, i);
    }
    // Descending: the scan runs from the end to the last larger value and inserts behind it. With
    // 30, 20, 10 and a new 25, it stops at 30 (j = 1) and inserts at 2. If none is larger, the new
    // value goes first.
    if (table->sort == kDescending) {
        for (int32_t j = count; j >= 1; --j) {
            const int32_t c = at(table, j)->compare(value);
            if (c == 0)
                return j;
            if (c > 0)
                return j == count ? bgrCatPut(table, count + 1, value)
                                  : insertCopy(table, value, j + 1);
        }
        return count == 0 ? bgrCatPut(table, 1, value) : insertCopy(table, value, 1);
    }
    return -1;
}

int32_t bgrCatRemove(BGRCategoryTable* table, const BGRValue* value)
{
    const int32_t n = bgrCatFind(table, value);
    if (n < 1)
        return -1;
    // The value passed in is not read after this point, so it may be the table's own entry. The
    // index n still names the matching point in every series.
    delete at(table, n);
    bgrPtrArrayRemove(&table->values, n);
    forEachSeries(table->graph, [&](BGRSeries* s) { bgrSeriesRemovePoint(s, n); });
    markDirty(table);
    return 0;
}

void bgrCatClear(BGRCategoryTable* table)
{
    for (int32_t i = table->values.count; i >= 1; --i)
        delete at(table, i);
    bgrPtrArrayClear(&table->values);
    forEachSeries(table->graph, [](BGRSeries* s) { bgrSeriesClearPoints(s); });
    markDirty(table);
}

int32_t bgrCompareCategories(const BGRCategoryTable* table, const BGRValue* a, const BGRValue* b)
{
    if (!a || !b)
        return 0;
    const int32_t c = a->compare(b);
    return table->sort == kDescending ? -c : c;
}

int32_t bgrCatSort(BGRCategoryTable* table)
{
    if (table->sort == kBgrUnsorted)
        return -1;
    const int32_t count = table->values.count;
    std::vector<BGRValue*> sorted;
    sorted.reserve(count);
    for (int32_t i = 1; i <= count; ++i)
        sorted.push_back(at(table, i));
    // Equal categories keep their relative order in the target list. The vector only borrows the
    // pointers; the table goes on owning the values.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const BGRValue* a, const BGRValue* b) {
        return bgrCompareCategories(table, a, b) < 0;
    });
    // Reaches the target order by swaps, so each series can repeat the same step on its points.
    // For C, A, B sorted ascending, i = 1 swaps places 1 and 2 (A, C, B), then i = 2 swaps 2 and 3
    // (A, B, C).
    for (int32_t i = 1; i <= count; ++i) {
        for (int32_t j = 1; j <= count; ++j) {
            if (at(table, j) != sorted[i - 1] || i == j)
                continue;
            bgrPtrArraySwap(&table->values, i, j);
            forEachSeries(table->graph, [&](BGRSeries* s) { bgrSeriesSwapPoints(s, i, j); });
            break;
        }
    }
    markDirty(table);
    return 0;
}

void bgrCatSetSort(BGRCategoryTable* table, int32_t order)
{
    if (order == table->sort)
        return;
    table->sort = order;
    markDirty(table);
    // Sample data is refilled for the new order instead of being sorted. For real data, switching
    // to unsorted leaves the present order, since bgrCatSort returns at once.
    if (table->graph && table->graph->sample != kBgrRealData)
        bgrRefreshSampleData(table->graph);
    else
        bgrCatSort(table);
}

int32_t bgrCatGetSort(const BGRCategoryTable* table) { return table->sort; }
