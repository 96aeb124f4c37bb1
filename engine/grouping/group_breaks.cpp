// Group breaks, group aggregates along them, and the group sort.

#include "engine/grouping/group_breaks.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/base/group_record.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/number_argument.h"
#include "engine/expr/typed_compare.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/grouping/sort_keys.h"
#include "runtime/memory/mem_context.h"

namespace {

// Rows ahead of the break test whose blocks are fetched into the cache.
constexpr int32_t kReadAhead = 16;

RFLayoutEntry* entryOf(RFReportRecord* report, int32_t row)
{
    return rfAggrRowEntry(report->table, row, 0);
}

// The row's record, made with its level arrays when it has none: one block
// holds the record and both arrays after it, as a build makes one for every
// row that opens or closes a group.
RFGroupBreakRecord* recordOf(RFReportRecord* report, int32_t row, int32_t levels)
{
    RFLayoutEntry* entry = entryOf(report, row);
    if (!entry)
        return nullptr;
    if (entry->groupBreak)
        return static_cast<RFGroupBreakRecord*>(entry->groupBreak);
    const size_t levelBytes = sizeof(int32_t) * static_cast<size_t>(std::max(levels, 0));
    const size_t bytes = sizeof(RFGroupBreakRecord) + 2 * levelBytes;
    auto* record = static_cast<RFGroupBreakRecord*>(memAlloc(report->context, bytes, nullptr));
    if (!record)
        return nullptr;
    std::memset(record, 0, bytes);
    if (levels > 0) {
        auto* arrays = reinterpret_cast<int32_t*>(record + 1);
        record->beginLevels = arrays;
        record->endLevels = arrays + levels;
    }
    entry->groupBreak = record;
    return record;
}

void dropRecord(RFReportRecord* report, int32_t row)
{
    if (RFLayoutEntry* entry = entryOf(report, row)) {
        rfGroupBreakRecordFree(
            report->context, static_cast<RFGroupBreakRecord*>(entry->groupBreak));
        entry->groupBreak = nullptr;
    }
}

RFGroupRecord* groupAt(RFReportRecord* report, int32_t level)
{
    RFGroupRecord* g = report->groups;
    for (int32_t i = 0; g && i < level; ++i)
        g = g->next;
    return g;
}

bool sortAsked(const RFReportRecord* report)
{
    for (const RFGroupRecord* g = report->groups; g; g = g->next) {
        if (g->sort && g->sort->count > 0)
            return true;
    }
    return false;
}

// The column of a text key that is a plain stored text column of the
// evaluated row, read straight from the rows' items; 0 for any other key.
int16_t directTextColumn(const RFEvalContext* context, const RFValueCell* cell)
{
    const RFExprNode* node = cell->expression ? cell->expression : cell;
    if (cell->kind != RFK_CELL_STRING || node->kind != RFK_COLUMN_STRING)
        return 0;
    auto* reference = static_cast<const RFExprColumnRef*>(node);
    const RFTableRecord* table = rfEvalTable(context);
    if (reference->original || reference->rowOffset != 0 || !table || !table->columns ||
        table->hookSelector != 0 || reference->column < 1 ||
        reference->column >= table->columnSlots)
        return 0;
    const uint8_t type = table->columns[reference->column].type;
    return type == RF_TYPE_CHAR || type == RF_TYPE_TIMESTAMP ? reference->column : 0;
}

// The break keys of every level for one pass over the rows.  A number key
// read straight from a column keeps its value at the row last tested, so
// that each row's item is read once rather than once as the row and once as
// the row before; a text key on a plain text column compares the two rows'
// items where they lie; any other key is evaluated at both rows, as the
// break test does.
class BreakKeys {
public:
    BreakKeys(RFReportRecord* report, RFEvalContext* context) : context_(context)
    {
        int32_t level = 0;
        for (const RFGroupRecord* g = report->groups; g; g = g->next, ++level) {
            for (int16_t k = 0; k < g->keyCount; ++k) {
                const RFValueCell* cell = g->keys ? g->keys[k] : nullptr;
                if (!cell)
                    continue;
                Key key{level, cell, std::nullopt};
                key.textColumn = directTextColumn(context, cell);
                if (cell->kind == RFK_CELL_REAL) {
                    key.direct.emplace(context,
                        cell->expression ? cell->expression : static_cast<const RFExprNode*>(cell));
                    if (!key.direct->Direct())
                        key.direct.reset();
                }
                keys_.push_back(std::move(key));
            }
        }
    }

    // The outermost level whose keys differ between row and row - 1, or -1.
    int32_t BreakingLevel(int32_t row)
    {
        for (Key& key : keys_) {
            if (key.textColumn != 0) {
                if (rfCompareText(textAt(key, row - 1), textAt(key, row)) != 0)
                    return key.level;
                continue;
            }
            if (!key.direct) {
                if (rfGroupBreakTest(row, key.cell, context_, row - 1))
                    return key.level;
                continue;
            }
            const double before = key.row == row - 1 ? key.value : valueAt(key, row - 1);
            key.value = valueAt(key, row);
            key.row = row;
            if (rfCompareNumber(key.value, before) != 0)
                return key.level;
        }
        return -1;
    }

private:
    struct Key {
        int32_t level;
        const RFValueCell* cell;
        std::optional<RFNumberArgument> direct;
        int32_t row = -1;  // the row whose value `value` holds
        double value = 0;
        int16_t textColumn = 0;  // a text key read from the rows' items
    };

    const char16_t* textAt(const Key& key, int32_t row) const
    {
        RFRowRecord* record = rfEvalRow(context_, row);
        return record ? static_cast<const char16_t*>(record->item(key.textColumn)) : nullptr;
    }

    double valueAt(const Key& key, int32_t row) const
    {
        return key.direct->at(rfEvalRow(context_, row));
    }

    RFEvalContext* context_;
    std::vector<Key> keys_;
};

void freeGroupTreeNodes(RFReportRecord* report)
{
    if (report->object)
        rfPortOf(report).groupsRebuilt(report);
}

}  // namespace

void rfGroupBreakRecordFree(MemContext* memory, RFGroupBreakRecord* record)
{
    if (!record)
        return;
    // A build's records hold their level arrays in their own block; arrays
    // made apart are freed apart.
    if (record->beginLevels != reinterpret_cast<int32_t*>(record + 1)) {
        memFree(memory, record->beginLevels);
        memFree(memory, record->endLevels);
    }
    memFree(memory, record);
}

RFGroupBreakRecord* rfGroupBreakOfRow(RFReportRecord* report, int32_t row)
{
    RFLayoutEntry* entry = report ? entryOf(report, row) : nullptr;
    return entry ? static_cast<RFGroupBreakRecord*>(entry->groupBreak) : nullptr;
}

int16_t rfGroupLevelOf(const RFReportRecord* report, const RFGroupRecord* group)
{
    int16_t level = 0;
    for (const RFGroupRecord* g = report->groups; g; g = g->next, ++level) {
        if (g == group)
            return level;
    }
    return -1;
}

int16_t rfGroupBreakTest(
    int32_t row, const RFValueCell* cell, RFEvalContext* context, int32_t previousRow)
{
    // The expression itself, so that a null is seen as null rather than as
    // the cell's default.
    const RFExprNode* node = cell->expression ? cell->expression : cell;
    context->row = row;
    switch (cell->kind) {
    case RFK_CELL_REAL: {
        const RFNumberArgument argument(context, node);
        const double a = argument.at(rfEvalRow(context, row));
        context->row = previousRow;
        const double b = argument.at(rfEvalRow(context, previousRow));
        return rfCompareNumber(a, b) != 0;
    }
    case RFK_CELL_BOOLEAN: {
        const int16_t a = rfExprEvalBool(node, context);
        context->row = previousRow;
        const int16_t b = rfExprEvalBool(node, context);
        return rfCompareCode(a, b) != 0;
    }
    case RFK_CELL_STRING:
    case RFK_CELL_FORMAT: {
        RFExprString* a = rfExprEvalString(node, context);
        context->row = previousRow;
        RFExprString* b = rfExprEvalString(node, context);
        const int16_t order = rfCompareString(a, b);
        rfEvalRelease(context, a);
        rfEvalRelease(context, b);
        return order != 0;
    }
    case RFK_CELL_DATE:
    case RFK_CELL_TIME:
    case RFK_CELL_DATETIME: {
        ShDateTime a, b;
        rfExprEvalDateTime(&a, node, context);
        context->row = previousRow;
        rfExprEvalDateTime(&b, node, context);
        if (cell->kind == RFK_CELL_DATE)
            return rfCompareDate(a, b) != 0;
        if (cell->kind == RFK_CELL_TIME)
            return rfCompareTime(a, b) != 0;
        return rfCompareDateTime(a, b) != 0;
    }
    case RFK_CELL_DECIMAL: {
        ShDecimal a, b;
        rfExprEvalDecimal(&a, node, context);
        context->row = previousRow;
        rfExprEvalDecimal(&b, node, context);
        return rfCompareDecimal(a, b) != 0;
    }
    case RFK_CELL_LONG:
        return 0;
    default:
        return -1;
    }
}

void rfGroupsBuild(RFReportRecord* report, bool allowSort)
{
    if (!report || !report->groups)
        return;
    const int32_t rows = rfRowCount(report);
    if (rows == 0)
        return;
    const int32_t levels = rfGroupCount(report);
    RFEvalContext context = rfReportEvalContext(report);

    // Row 0 begins the outermost group; its record is made again so that no
    // ending group of an earlier build stays on it.
    dropRecord(report, 0);
    if (RFGroupBreakRecord* first = recordOf(report, 0, levels))
        first->beginning = report->groups;
    // The groups' results are computed as they are read, over the new breaks.
    rfAggrDropGroupResults(report);
    bool changed = false;
    BreakKeys keys(report, &context);
    RFRowRecord* const* rowArray = report->table->primary->Rows();
    for (int32_t r = 1; r < rows; ++r) {
        // The pass is bound by the first touch of each row's block (its item
        // words, trailer and layout entry span two cache lines): both are
        // asked for some rows ahead.
        if (r + kReadAhead < rows) {
            const char* ahead = reinterpret_cast<const char*>(rowArray[r + kReadAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        // The row's old record is let go of through one look-up of its entry.
        RFGroupRecord* oldBeginning = nullptr;
        if (RFLayoutEntry* entry = entryOf(report, r); entry && entry->groupBreak) {
            auto* old = static_cast<RFGroupBreakRecord*>(entry->groupBreak);
            oldBeginning = old->beginning;
            rfGroupBreakRecordFree(report->context, old);
            entry->groupBreak = nullptr;
        }
        const int32_t level = keys.BreakingLevel(r);
        RFGroupRecord* beginning = nullptr;
        if (level >= 0) {
            beginning = groupAt(report, level);
            if (RFGroupBreakRecord* previous = recordOf(report, r - 1, levels))
                previous->ending = beginning;
            if (RFGroupBreakRecord* record = recordOf(report, r, levels))
                record->beginning = beginning;
        }
        if (beginning != oldBeginning)
            changed = true;
    }
    if (RFGroupBreakRecord* last = recordOf(report, rows - 1, levels))
        last->ending = report->groups;
    if (allowSort && sortAsked(report))
        tblGroupSort(report);
    // A tree over the groups is made again from the new breaks.
    const bool nestedChild =
        (report->reportFlags & RF_REPORT_CHILD) != 0 || (report->stateB & RF_B_NESTED) != 0;
    if (changed && !nestedChild)
        freeGroupTreeNodes(report);
}

void rfGroupsRebuild(RFReportRecord* report) { rfGroupsBuild(report, true); }

void tblGroupSort(RFReportRecord* report)
{
    if (!report || !report->groups || !report->table || !report->table->primary)
        return;
    RFDataBuffer* primary = report->table->primary;
    const int32_t rows = primary->Count();
    const int32_t levels = rfGroupCount(report);
    if (rows < 2 || levels == 0)
        return;
    // Per row: its position, then the row at which its group of each level
    // begins, so that rows of one group compare without evaluating a key.
    std::vector<int32_t> starts(static_cast<size_t>(rows) * static_cast<size_t>(levels));
    std::vector<int32_t> current(static_cast<size_t>(levels), 0);
    for (int32_t i = 0; i < rows; ++i) {
        const RFGroupBreakRecord* record = rfGroupBreakOfRow(report, i);
        const int16_t from = record && record->beginning ? rfGroupLevelOf(report, record->beginning)
                                                         : static_cast<int16_t>(levels);
        for (int32_t l = from < 0 ? levels : from; l < levels; ++l)
            current[static_cast<size_t>(l)] = i;
        std::copy(current.begin(), current.end(),
            starts.begin() + static_cast<std::ptrdiff_t>(i) * levels);
    }
    std::vector<const RFGroupRecord*> groups;
    for (const RFGroupRecord* g = report->groups; g; g = g->next)
        groups.push_back(g);

    RFEvalContext context = rfReportEvalContext(report);
    // Groups compare by their keys evaluated at the rows where they begin;
    // the buffer stays as it is while the order is found, so relative row
    // references read the real neighbouring rows.
    auto compareGroups = [&](const RFGroupRecord* g, int32_t a, int32_t b) {
        const RFSortSpec* sort = g->sort;
        for (int16_t k = 0; sort && k < sort->count; ++k) {
            int32_t nullSeen = 0;
            RFRowCompareArgs args{};
            args.context = &context;
            args.key = sort->keys[k].cell;
            args.indexA = a;
            args.indexB = b;
            args.nullSeen = &nullSeen;
            args.exact = sort->keys[k].descending >= 2;
            int32_t order = rfExprCompareRows(&args);
            const uint8_t direction = sort->keys[k].descending;
            if (order != 0 && (direction == 1 || direction == 3) && !nullSeen)
                order = -order;
            if (order != 0)
                return order;
        }
        return a < b ? -1 : a > b ? 1 : 0;
    };
    // The rank of every group among the groups of its level, found once per
    // group rather than at every comparison of two rows.
    std::vector<int32_t> rank(static_cast<size_t>(rows) * static_cast<size_t>(levels), 0);
    for (int32_t l = 0; l < levels; ++l) {
        std::vector<int32_t> heads;
        for (int32_t i = 0; i < rows; ++i) {
            const int32_t head = starts[static_cast<size_t>(i) * levels + l];
            if (heads.empty() || heads.back() != head)
                heads.push_back(head);
        }
        const RFGroupRecord* g = groups[static_cast<size_t>(l)];
        std::stable_sort(heads.begin(), heads.end(),
            [&](int32_t a, int32_t b) { return compareGroups(g, a, b) < 0; });
        for (size_t i = 0; i < heads.size(); ++i)
            rank[static_cast<size_t>(heads[i]) * levels + l] = static_cast<int32_t>(i);
    }
    std::vector<int32_t> order(static_cast<size_t>(rows));
    for (int32_t i = 0; i < rows; ++i)
        order[static_cast<size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        const int32_t* ka = &starts[static_cast<size_t>(a) * levels];
        const int32_t* kb = &starts[static_cast<size_t>(b) * levels];
        for (int32_t l = 0; l < levels; ++l) {
            const int32_t ra = rank[static_cast<size_t>(ka[l]) * levels + l];
            const int32_t rb = rank[static_cast<size_t>(kb[l]) * levels + l];
            if (ra != rb)
                return ra < rb;
        }
        return a < b;
    });
    std::vector<RFRowRecord*> sorted(static_cast<size_t>(rows));
    for (int32_t i = 0; i < rows; ++i)
        sorted[static_cast<size_t>(i)] = primary->Rows()[order[static_cast<size_t>(i)]];
    std::copy(sorted.begin(), sorted.end(), primary->Rows());
    rfGroupsBuild(report, false);
}
