#pragma once
// The categories of a graph: a 1-based table of values with a sort order,
// shared by every series, whose points stay aligned with it (point n
// belongs to category n) through every insertion, removal and sort.

#include <cstdint>

#include "graph/graph_value.h"
#include "graph/ptr_array.h"

class BGRGraph;

inline constexpr int32_t kBgrUnsorted = 0;
inline constexpr int32_t kBgrAscending = 1;

class BGRCategoryTable : public BGRObject {
public:
    BGRCategoryTable(BGRPlace place, BGRGraph* graph);
    BGRCategoryTable(const BGRCategoryTable&) = delete;
    // Destroys its values (the series keep their points).
    ~BGRCategoryTable() override;

    BGRPtrArray values;  // BGRValue, owned
    BGRGraph* graph;
    int32_t sort = kBgrUnsorted;
};

int32_t bgrCatCount(const BGRCategoryTable* table);
// 0 and the value (still the table's); -1 outside 1 to count.
int32_t bgrCatGet(const BGRCategoryTable* table, int32_t index, BGRValue** out);
// The index of the first equal category; -1 when none.
int32_t bgrCatFind(const BGRCategoryTable* table, const BGRValue* value);
int32_t bgrCatFindText(BGRCategoryTable* table, const WCHAR* text);
// Replaces the category at index (appends past the end): the index; 0 for
// an index below 1; negative when the value cannot be stored.
int32_t bgrCatPut(BGRCategoryTable* table, int32_t index, const BGRValue* value);
int32_t bgrCatPutText(BGRCategoryTable* table, int32_t index, const WCHAR* text);
// Adds by the table's order (an equal category reused in a sorted table,
// and in an unsorted one when `unique`): the category's index; -1 for a
// negative position or a failed insertion.
int32_t bgrCatAdd(BGRCategoryTable* table, const BGRValue* value, int32_t position, bool unique);
int32_t bgrCatAddText(BGRCategoryTable* table, const WCHAR* text, int32_t position, bool unique);
// Inserts at the position (0 or past the end appends), inserting an empty
// point into every series there: the position; -1 for a negative position
// or, with `unique`, an equal category.
int32_t bgrCatInsertAt(
    BGRCategoryTable* table, const BGRValue* value, int32_t position, bool unique);
// The sorted place's index (an equal category's when there is one); -1 for
// an unsorted table.
int32_t bgrCatInsertSorted(BGRCategoryTable* table, const BGRValue* value);
// Removes the equal category and point n of every series: 0; -1 when absent.
int32_t bgrCatRemove(BGRCategoryTable* table, const BGRValue* value);
// Destroys all categories, then the points of every series.
void bgrCatClear(BGRCategoryTable* table);
// Sorts categories and every series' points with them: 0; -1 unsorted.
int32_t bgrCatSort(BGRCategoryTable* table);
// A new order refills sample data or sorts real data now.
void bgrCatSetSort(BGRCategoryTable* table, int32_t order);
int32_t bgrCatGetSort(const BGRCategoryTable* table);
// a against b, negated for the descending order; 0 when either is null.
int32_t bgrCompareCategories(const BGRCategoryTable* table, const BGRValue* a, const BGRValue* b);
