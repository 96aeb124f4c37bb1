// The crosstab grid: keys by rank, rows in cell order by a counting sort,
// the cells' aggregates over each cell's rows.

#include "engine/crosstab/crosstab_grid.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "engine/base/crosstab_record.h"
#include "engine/base/expr_node.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_functions.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/report_expressions.h"
#include "engine/expr/typed_compare.h"
#include "engine/expr/value_text.h"
#include "engine/grouping/aggregate_results.h"
#include "engine/grouping/aggregate_scopes.h"

namespace {

// Value kind of the definition's expression lists.
constexpr int16_t kListKind = 182;
// The control type whose object aggregates the crosstab computes.
constexpr int16_t kCrosstabControl = 10;
// A counting sort is used while the cells are at most this many per row
// (plus a small constant), else a comparison sort.
constexpr uint64_t kCountingCellsPerRow = 4;
// The constant lets small inputs use the table too: with 100 rows the bound is 100 * 4 + 1024 =
// 1424. denseKeys() applies the same two numbers to the size of its lookup table.
constexpr uint64_t kCountingCellsExtra = 1024;

// A compiled list, freed with the report's memory.
struct CompiledList {
    // The report is kept because its context is needed to free the cell. The struct owns `cell`,
    // so it must stay in place: a copy would free the same list a second time.
    RFReportRecord* report = nullptr;
    RFValueCell* cell = nullptr;
    ~CompiledList()
    {
        if (cell)
            rfExprFree(report->context, cell);
    }
    int32_t Count() const { return cell ? cell->count : 0; }
    // Unlike Count(), this needs a compiled list, and `i` must lie in 0 to Count() - 1.
    RFValueCell* Element(int32_t i) const { return cell->elements[i]; }
};

// Compiles one of the definition's lists into `out`. False covers a missing or empty text, a
// report without symbols, a failed compile and a list of no elements. The compiler's error text is
// dropped, since the caller reports these cases alike as BadDefinition.
bool compileList(RFReportRecord* report, const RFValueCell* definition, CompiledList* out)
{
    // Set before the first return, so that the destructor has its report whenever a cell gets
    // stored.
    out->report = report;
    if (!definition || !definition->source || !*definition->source)
        return false;
    RFExprSymbols* symbols = rfReportSymbols(report);
    if (!symbols)
        return false;
    char16_t error[RF_EXPR_ERROR_CHARS + 1] = {};
    // The text is lent to the report's symbols for this one compile and taken back right after it,
    // so that they keep no pointer into the definition.
    symbols->sourceText = definition->source;
    out->cell = rfExprCompile(symbols, kListKind, 0, error);
    symbols->sourceText = nullptr;
    return out->cell && out->cell->count > 0;
}

// The node an element evaluates.
const RFExprNode* nodeOf(const RFValueCell* element)
{
    // An element either carries its expression in a field of its own or is itself the node to
    // evaluate.
    return element->expression ? element->expression : element;
}

// The column a bare reference of the current row reads, from 1; else 0.
int32_t bareColumn(const RFExprNode* node)
{
    switch (node->kind) {
    case RFK_COLUMN_NUMBER:
    case RFK_COLUMN_STRING:
    case RFK_COLUMN_DATE:
    case RFK_COLUMN_TIME:
    case RFK_COLUMN_DATETIME:
    case RFK_COLUMN_DECIMAL: {
        auto* ref = static_cast<const RFExprColumnRef*>(node);
        // A reference with a row offset, or with `original` set, reads something else than the
        // current row's item. It gives 0 here, so KeyLevel sends it through the evaluator instead
        // of reading the item directly.
        return ref->rowOffset == 0 && ref->original == 0 ? ref->column : 0;
    }
    default:
        return 0;
    }
}

// The source column an expression reads: its own, or its aggregate's
// argument's.
int32_t sourceColumn(const RFExprNode* node)
{
    if (int32_t column = bareColumn(node))
        return column;
    // Both tests come before the cast: the node is read as an RFExprAggregate when its kind is an
    // aggregate and its shape is the plain aggregate one.
    if (rfExprIsAggregateKind(node->kind) &&
        rfExprKindInfo(node->kind).shape == RFExprShape::Aggregate) {
        auto* aggregate = static_cast<const RFExprAggregate*>(node);
        // The argument counts when it is a bare column itself: an aggregate over column 3 gives 3,
        // one over a computed argument gives 0.
        return aggregate->expression ? bareColumn(aggregate->expression) : 0;
    }
    return 0;
}

// The result column type of an expression.
uint8_t columnTypeOf(const RFTableRecord* table, const RFExprNode* node)
{
    switch (rfExprResultType(node)) {
    case RFT_NUMBER:
        return RF_TYPE_NUMBER;
    case RFT_DECIMAL:
        return RF_TYPE_DECIMAL;
    case RFT_TIME:
        return RF_TYPE_TIME;
    // The evaluator has one result type for dates with and without a time. The result is a plain
    // date when the node is a date column, or when it reads a table column declared as a date; a
    // computed date becomes a datetime, which keeps its time part.
    case RFT_DATE: {
        const int32_t column = bareColumn(node);
        const bool dateColumn = column > 0 && column < table->columnSlots &&
            table->columns[column].type == RF_TYPE_DATE;
        return node->kind == RFK_COLUMN_DATE || dateColumn ? RF_TYPE_DATE : RF_TYPE_DATETIME;
    }
    default:
        // Strings, booleans and whatever else has no case above become text columns; evaluate()
        // turns booleans into words to match.
        return RF_TYPE_CHAR;
    }
}

// The kind of cell that formats a value of a column type.
int16_t cellKindOf(uint8_t type)
{
    switch (type) {
    case RF_TYPE_NUMBER:
        return RFK_CELL_REAL;
    case RF_TYPE_DECIMAL:
        return RFK_CELL_DECIMAL;
    case RF_TYPE_DATE:
        return RFK_CELL_DATE;
    case RF_TYPE_TIME:
        return RFK_CELL_TIME;
    case RF_TYPE_DATETIME:
        return RFK_CELL_DATETIME;
    default:
        return RFK_CELL_STRING;
    }
}

// A value counts as none as the row buffers store none.
void settleNull(RFCrosstabCell& cell, uint8_t type)
{
    // Dates are judged by their year and times by their hour, whatever the other fields hold. Text
    // is left alone, so the flag the caller set stands and an empty string does not turn into a
    // null.
    switch (type) {
    case RF_TYPE_NUMBER:
        cell.null = cell.number == RF_NULL_NUMBER;
        break;
    case RF_TYPE_DECIMAL:
        cell.null = rfEvalIsNullDecimal(cell.decimal);
        break;
    case RF_TYPE_DATE:
    case RF_TYPE_DATETIME:
        cell.null = cell.dateTime.year == DT_NO_DATE;
        break;
    case RF_TYPE_TIME:
        cell.null = cell.dateTime.hour == DT_NO_TIME;
        break;
    default:
        break;
    }
}

// The typed value of an expression for the context's row.
RFCrosstabCell evaluate(const RFExprNode* node, uint8_t type, RFEvalContext* context)
{
    // The cell starts as holding a value; the text branch marks its own nulls, and settleNull()
    // decides for the other types at the end.
    RFCrosstabCell cell;
    cell.null = false;
    switch (type) {
    case RF_TYPE_NUMBER:
        cell.number = static_cast<double>(rfExprEvalNumber(node, context));
        break;
    case RF_TYPE_DECIMAL:
        rfExprEvalDecimal(&cell.decimal, node, context);
        break;
    case RF_TYPE_DATE:
    case RF_TYPE_TIME:
    case RF_TYPE_DATETIME:
        rfExprEvalDateTime(&cell.dateTime, node, context);
        if (type == RF_TYPE_DATE)
            cell.dateTime.hour = DT_NO_TIME;
        break;
    default:
        if (rfExprResultType(node) == RFT_STRING) {
            RFExprString* text = rfExprEvalString(node, context);
            if (text) {
                // The text is copied into the cell first, because the evaluator's string is given
                // back on the next line.
                cell.text = text->text;
                rfEvalRelease(context, text);
            } else {
                cell.null = true;
            }
        } else if (rfExprResultType(node) == RFT_BOOLEAN) {
            // The result has three states: negative means null, zero false, positive true.
            const int16_t b = rfExprEvalBool(node, context);
            cell.null = b < 0;
            cell.text = b > 0 ? u"true" : u"false";
        } else {
            cell.null = true;
        }
        break;
    }
    settleNull(cell, type);
    return cell;
}

// The item of a bare column reference as a typed value.
RFCrosstabCell itemValue(const void* item, uint8_t columnType, uint8_t type)
{
    RFCrosstabCell cell;
    // A fresh cell is null by default, so a missing item needs no further work.
    if (!item)
        return cell;
    cell.null = false;
    // `type` selects the member to fill and the cast of the item, so it has to agree with what the
    // column stores. `columnType` serves the number conversion, which accepts an item by its own
    // column type.
    switch (type) {
    case RF_TYPE_NUMBER:
        cell.number = static_cast<double>(rfEvalItemNumber(item, columnType));
        break;
    case RF_TYPE_DECIMAL:
        cell.decimal = *static_cast<const ShDecimal*>(item);
        break;
    case RF_TYPE_DATE:
    case RF_TYPE_TIME:
    case RF_TYPE_DATETIME:
        cell.dateTime = *static_cast<const ShDateTime*>(item);
        if (type == RF_TYPE_DATE)
            cell.dateTime.hour = DT_NO_TIME;
        break;
    default:
        cell.text = static_cast<const char16_t*>(item);
        break;
    }
    settleNull(cell, type);
    return cell;
}

// Orders two cells of the same `type`, as negative, zero or positive. KeyLevel::Read() sorts by
// it, so it decides the order of the column groups and of the first group's rows.
int compareCells(const RFCrosstabCell& a, const RFCrosstabCell& b, uint8_t type)
{
    // Null sorts before every value, and two nulls are equal; past this line both cells hold a
    // value.
    if (a.null || b.null)
        return a.null == b.null ? 0 : a.null ? -1 : 1;
    switch (type) {
    case RF_TYPE_NUMBER:
        return rfCompareNumber(a.number, b.number);
    case RF_TYPE_DECIMAL:
        return rfCompareDecimal(a.decimal, b.decimal);
    case RF_TYPE_DATE:
        return rfCompareDate(a.dateTime, b.dateTime);
    case RF_TYPE_TIME:
        return rfCompareTime(a.dateTime, b.dateTime);
    case RF_TYPE_DATETIME:
        return rfCompareDateTime(a.dateTime, b.dateTime);
    default: {
        // The locale's order; texts it finds equal keep their code order, so
        // that two different keys never count as one.
        const int order = rfCompareText(a.text.c_str(), b.text.c_str());
        return order ? order : rfCompareTextExact(a.text.c_str(), b.text.c_str());
    }
    }
}

// The identity of a value, for the hash of a level's distinct values.
std::u16string identity(const RFCrosstabCell& cell, uint8_t type)
{
    // Null maps to the empty string while each real value starts with "v", so an empty text (just
    // "v") stays a key of its own, apart from null.
    if (cell.null)
        return std::u16string();
    std::u16string key(1, u'v');
    // Packs raw bytes into 16-bit units, rounding up: a double of 8 bytes adds 4 units.
    auto append = [&key](const void* bytes, size_t size) {
        std::u16string part((size + 1) / 2, u'\0');
        std::memcpy(part.data(), bytes, size);
        key += part;
    };
    switch (type) {
    case RF_TYPE_NUMBER: {
        // Zero and minus zero are equal but differ in their bytes; both are hashed as plain zero,
        // so they form one key.
        const double zero = 0;
        append(cell.number == 0 ? &zero : &cell.number, sizeof(double));
        break;
    }
    case RF_TYPE_DECIMAL: {
        // Equal decimals of other scales are one value: by their text.
        RFCellValue value;
        value.kind = RFK_CELL_DECIMAL;
        value.decimal = cell.decimal;
        key += rfCellValueText(value);
        break;
    }
    case RF_TYPE_DATE:
    case RF_TYPE_TIME:
    case RF_TYPE_DATETIME: {
        const ShDateTime& d = cell.dateTime;
        // The fields are copied into an array of one integer type because it has no padding; the
        // bytes of the struct itself could differ between equal values.
        const int32_t parts[] = {d.year, d.month, d.day, d.hour, d.minute, d.second,
            static_cast<int32_t>(d.microseconds)};
        append(parts, sizeof parts);
        break;
    }
    default:
        key += cell.text;
        break;
    }
    return key;
}

// One level of keys: the distinct values of one expression over the rows,
// each row's value as its rank among them.
class KeyLevel {
public:
    // Works out how the level's values will be read; nothing is read until Read(). A bare column
    // is taken straight from the row's item, any other expression goes through the evaluator.
    KeyLevel(RFReportRecord* report, const RFValueCell* element)
        : node_(nodeOf(element)), type_(columnTypeOf(report->table, node_))
    {
        column_ = bareColumn(node_);
        // A column number outside the table's slots is treated as no bare column, which keeps the
        // lookup below and the item reads within bounds.
        if (column_ >= report->table->columnSlots)
            column_ = 0;
        if (column_)
            columnType_ = report->table->columns[column_].type;
        // Bare number columns get the shorter path in IdOf(), which hashes the 64 bits of the
        // value instead of building a string.
        numeric_ = column_ && type_ == RF_TYPE_NUMBER;
    }

    uint8_t Type() const { return type_; }

    // Reads the level's value of every row (in buffer order).
    void Read(RFEvalContext* context, RFRowRecord* const* rows, int32_t count)
    {
        // Rows first get ids in order of first appearance, which are then turned into ranks. For
        // the values 30, 10, 30, 20 the ids are 0, 1, 0, 2; the sort gives `order` 1, 2, 0, hence
        // the ranks 2, 0, 1 per id, and the rows end up with 2, 0, 2, 1.
        ids_.resize(static_cast<size_t>(count));
        for (int32_t r = 0; r < count; ++r)
            ids_[static_cast<size_t>(r)] = IdOf(context, rows[r], r);
        // Ranks in ascending order of the values.
        std::vector<int32_t> order(values_.size());
        std::iota(order.begin(), order.end(), 0);
        // Values with different identities keep separate ranks even if the comparison finds them
        // equal; the stable sort then leaves them in order of first appearance.
        std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
            return compareCells(
                       values_[static_cast<size_t>(a)], values_[static_cast<size_t>(b)], type_) < 0;
        });
        rank_.assign(values_.size(), 0);
        for (size_t i = 0; i < order.size(); ++i)
            rank_[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
        // `order` is the inverse of `rank_`: it leads from a rank back to the index in values_, as
        // ValueOfRank() needs.
        byRank_ = order;
        // The ids are overwritten in place, so ids_ holds ranks from here on, and RankOf() is
        // meaningful after Read() alone.
        for (int32_t& id : ids_)
            id = rank_[static_cast<size_t>(id)];
    }

    // Distinct values; a row's rank; the value and first row of a rank.
    int32_t Distinct() const { return static_cast<int32_t>(values_.size()); }
    int32_t RankOf(int32_t row) const { return ids_[static_cast<size_t>(row)]; }
    // `rank` must lie in 0 to Distinct() - 1. The reference points into values_, so it holds as
    // long as no further value is added.
    const RFCrosstabCell& ValueOfRank(int32_t rank) const
    {
        return values_[static_cast<size_t>(byRank_[static_cast<size_t>(rank)])];
    }
    std::u16string TextOfRank(int32_t rank) const
    {
        const RFCrosstabCell& cell = ValueOfRank(rank);
        // A null key gives an empty text without asking the formatter.
        if (cell.null)
            return std::u16string();
        RFCellValue value;
        // Every member is handed over, and the kind tells the formatter which of them counts.
        value.kind = cellKindOf(type_);
        value.hasText = true;
        value.text = cell.text;
        value.number = cell.number;
        value.dateTime = cell.dateTime;
        value.decimal = cell.decimal;
        return rfCellValueText(value);
    }

private:
    int32_t IdOf(RFEvalContext* context, RFRowRecord* row, int32_t r)
    {
        // Returns the id of the row's value, adding the value when it is new. In both branches the
        // id offered to the map is Distinct(), the size of values_ before the push, so an id is
        // also the value's index there. Adding to the map without pushing would break that link.
        if (numeric_) {
            double x = static_cast<double>(
                rfEvalItemNumber(row ? row->item(column_) : nullptr, columnType_));
            // Turns minus zero into zero, since the map below compares bits and would otherwise
            // keep two keys for one number.
            if (x == 0)
                x = 0;
            uint64_t bits = 0;
            std::memcpy(&bits, &x, sizeof bits);
            auto [at, fresh] = numbers_.try_emplace(bits, Distinct());
            if (fresh) {
                RFCrosstabCell cell;
                cell.null = x == RF_NULL_NUMBER;
                cell.number = x;
                values_.push_back(cell);
            }
            return at->second;
        }
        RFCrosstabCell cell;
        if (column_) {
            cell = itemValue(row ? row->item(column_) : nullptr, columnType_, type_);
        } else {
            // The evaluator finds its row by index, so `r` must be the row's place in the buffer
            // as it stands. This is why the levels are read before the rows are exchanged.
            context->row = r;
            cell = evaluate(node_, type_, context);
        }
        auto [at, fresh] = others_.try_emplace(identity(cell, type_), Distinct());
        if (fresh)
            values_.push_back(std::move(cell));
        return at->second;
    }

    // Must stay declared before type_: members are initialised in declaration order, and the
    // initialiser of type_ reads node_.
    const RFExprNode* node_;
    uint8_t type_;
    int32_t column_ = 0;
    uint8_t columnType_ = 0;
    bool numeric_ = false;
    std::unordered_map<uint64_t, int32_t> numbers_;
    std::unordered_map<std::u16string, int32_t> others_;
    std::vector<RFCrosstabCell> values_;
    std::vector<int32_t> ids_;
    std::vector<int32_t> rank_;
    std::vector<int32_t> byRank_;
};

// The combined rank of a row over several levels (mixed radix, outermost
// level first), so that combined ranks order as the rank tuples do; false
// when the product of the levels' distinct counts does not fit.
bool combinedRanks(const std::vector<KeyLevel>& levels, int32_t count, std::vector<uint64_t>* out)
{
    // The division tests for overflow before the product is formed. With 3 and 4 distinct values
    // the product is 12, and the ranks (2, 1) combine to 2 * 4 + 1 = 9.
    uint64_t product = 1;
    for (const KeyLevel& level : levels) {
        const auto n = static_cast<uint64_t>(std::max(level.Distinct(), 1));
        if (product > UINT64_MAX / n)
            return false;
        product *= n;
    }
    out->assign(static_cast<size_t>(count), 0);
    for (int32_t r = 0; r < count; ++r) {
        uint64_t key = 0;
        for (const KeyLevel& level : levels)
            key = key * static_cast<uint64_t>(std::max(level.Distinct(), 1)) +
                static_cast<uint64_t>(level.RankOf(r));
        (*out)[static_cast<size_t>(r)] = key;
    }
    return true;
}

// The rank tuple of a combined rank.
std::vector<int32_t> splitRanks(const std::vector<KeyLevel>& levels, uint64_t key)
{
    // Undoes combinedRanks(), innermost level first, and so needs the same levels with unchanged
    // distinct counts. With 3 and 4 distinct values, 9 gives 9 % 4 = 1 for the inner level, then 9
    // / 4 = 2 for the outer one.
    std::vector<int32_t> ranks(levels.size());
    for (size_t i = levels.size(); i-- > 0;) {
        const auto n = static_cast<uint64_t>(std::max(levels[i].Distinct(), 1));
        ranks[i] = static_cast<int32_t>(key % n);
        key /= n;
    }
    return ranks;
}

// The distinct values of `keys`, ascending, and each key's dense index.
std::vector<uint64_t> denseKeys(const std::vector<uint64_t>& keys, std::vector<int32_t>* index)
{
    // Combined ranks can have wide gaps, as not every tuple occurs. The keys 7, 2, 7, 5 give the
    // distinct list 2, 5, 7 and the indexes 2, 0, 2, 1, so the order of the keys is kept.
    std::vector<uint64_t> distinct(keys);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    index->resize(keys.size());
    // A direct table replaces the binary search when there are at most 65536 distinct keys and the
    // largest is small for the number of rows: with 1000 rows it must be below 5024. The table is
    // as long as the largest key plus one, hence the limit. Testing for empty has to come before
    // back().
    if (distinct.size() <= kCountingCellsExtra * kCountingCellsPerRow * 16 && !distinct.empty() &&
        distinct.back() < keys.size() * kCountingCellsPerRow + kCountingCellsExtra) {
        std::vector<int32_t> at(static_cast<size_t>(distinct.back() + 1), 0);
        for (size_t i = 0; i < distinct.size(); ++i)
            at[static_cast<size_t>(distinct[i])] = static_cast<int32_t>(i);
        for (size_t r = 0; r < keys.size(); ++r)
            (*index)[r] = at[static_cast<size_t>(keys[r])];
    } else {
        // Each key is in `distinct`, so the search lands on the key itself; both branches give the
        // same indexes.
        for (size_t r = 0; r < keys.size(); ++r)
            (*index)[r] = static_cast<int32_t>(
                std::lower_bound(distinct.begin(), distinct.end(), keys[r]) - distinct.begin());
    }
    return distinct;
}

// The report's for-object aggregates, set aside while the crosstab binds
// and computes its own, and put back when it is done (the crosstab's own
// list and results are freed).
class ObjectAggregates {
public:
    // Takes over the report's list and results and leaves the state without any, so that slots
    // bound from now on belong to the crosstab alone and Count() starts at 0.
    explicit ObjectAggregates(RFReportRecord* report) : report_(report), state_(rfAggrState(report))
    {
        if (!state_)
            return;
        list_ = state_->object;
        results_ = state_->objectResults;
        state_->object = nullptr;
        state_->objectResults = nullptr;
    }
    // Runs on every way out of the computation, early returns and exceptions included. What the
    // crosstab bound has to be freed before the saved pointers go back, or they would be the ones
    // freed.
    ~ObjectAggregates()
    {
        if (!state_)
            return;
        rfAggrFreeList(report_, state_->object);
        rfAggrReleaseResults(report_->context, state_->objectResults);
        state_->object = list_;
        state_->objectResults = results_;
    }
    // A copy would free and restore the same state twice.
    ObjectAggregates(const ObjectAggregates&) = delete;
    ObjectAggregates& operator=(const ObjectAggregates&) = delete;
    int32_t Count() const { return state_ && state_->object ? state_->object->count : 0; }

private:
    RFReportRecord* report_;
    RFAggrState* state_;
    RFAggrScopeList* list_ = nullptr;
    RFAggrResults* results_ = nullptr;
};

}  // namespace

// Compiles the three lists, ranks the keys of every row, numbers the groups and row keys densely,
// sorts the rows by cell and then walks the cells, adding a result row whenever a row key turns up
// for the first time. The grid is emptied at the start but may be partly filled when a later step
// fails, so its contents count only with Done.
RFCrosstabOutcome rfCrosstabCompute(
    RFReportRecord* source, const RFCrosstabRecord* definition, RFCrosstabGrid* grid, int32_t limit)
{
    *grid = RFCrosstabGrid{};
    RFTableRecord* table = source ? source->table : nullptr;
    if (!definition || !table || !table->primary)
        return RFCrosstabOutcome::BadDefinition;
    if (!definition->columns || !definition->rows || !definition->values)
        return RFCrosstabOutcome::BadDefinition;
    RFDataBuffer* primary = table->primary;
    const int32_t count = primary->Count();
    if (count == 0)
        return RFCrosstabOutcome::NoRows;
    rfExprBuildSymbols(source);
    CompiledList columns, values, rows;
    if (!compileList(source, definition->columns, &columns) ||
        !compileList(source, definition->values, &values) ||
        !compileList(source, definition->rows, &rows))
        return RFCrosstabOutcome::BadDefinition;

    // Types from the expressions as written, before their aggregates are
    // bound.
    for (int32_t i = 0; i < values.Count(); ++i) {
        grid->valueTypes.push_back(columnTypeOf(table, nodeOf(values.Element(i))));
        grid->valueSources.push_back(sourceColumn(nodeOf(values.Element(i))));
    }
    // Declared after the compiled lists, so it is destroyed before them. It must exist before the
    // binding below, which would otherwise add to the report's own aggregates.
    ObjectAggregates aggregates(source);
    const int32_t firstSlot = aggregates.Count();
    for (int32_t v = 0; v < values.Count(); ++v) {
        RFValueCell* element = values.Element(v);
        // Binding may hand back a different node, so the element has to take the result; nodeOf()
        // then finds the bound expression when the cells are evaluated.
        if (element->expression)
            element->expression = rfExprBindAggregates(source, element->expression);
    }
    const int32_t endSlot = aggregates.Count();

    grid->rowExpressions = rows.Count();
    grid->columnExpressions = columns.Count();
    grid->valueExpressions = values.Count();
    for (int32_t i = 0; i < rows.Count(); ++i) {
        grid->rowTexts.push_back(rows.Element(i)->source ? rows.Element(i)->source : u"");
        grid->rowTypes.push_back(columnTypeOf(table, nodeOf(rows.Element(i))));
        grid->rowSources.push_back(sourceColumn(nodeOf(rows.Element(i))));
    }
    for (int32_t i = 0; i < columns.Count(); ++i)
        grid->columnTexts.push_back(columns.Element(i)->source ? columns.Element(i)->source : u"");
    for (int32_t i = 0; i < values.Count(); ++i) {
        grid->valueTexts.push_back(values.Element(i)->source ? values.Element(i)->source : u"");
    }

    // Keys of every row.
    RFEvalContext context = rfReportEvalContext(source);
    RFRowRecord* const* buffer = primary->Rows();
    std::vector<KeyLevel> columnLevels, rowLevels;
    for (int32_t i = 0; i < columns.Count(); ++i)
        columnLevels.emplace_back(source, columns.Element(i));
    for (int32_t i = 0; i < rows.Count(); ++i)
        rowLevels.emplace_back(source, rows.Element(i));
    for (KeyLevel& level : columnLevels)
        level.Read(&context, buffer, count);
    for (KeyLevel& level : rowLevels)
        level.Read(&context, buffer, count);
    std::vector<uint64_t> columnKey, rowKey;
    // Fails when the possible key tuples outnumber 64 bits, where combined ranks would no longer
    // be unique.
    if (!combinedRanks(columnLevels, count, &columnKey) ||
        !combinedRanks(rowLevels, count, &rowKey))
        return RFCrosstabOutcome::BadDefinition;
    std::vector<int32_t> groupOf, rowKeyOf;
    std::vector<uint64_t> groups = denseKeys(columnKey, &groupOf);
    std::vector<uint64_t> rowKeys = denseKeys(rowKey, &rowKeyOf);

    // The column limit: a group is made while its columns and those of one
    // more group still fit.
    const int32_t perGroup = grid->valueExpressions;
    // The reserve is columnExpressions * perGroup columns. With 2 row expressions, 1 column
    // expression, 3 values and a limit of 300, the test 2 + 3n + 3 <= 300 last holds for n = 98,
    // so 99 groups are made, filling 299 columns.
    int32_t allowed = 0;
    while (allowed < static_cast<int32_t>(groups.size()) &&
        grid->rowExpressions + allowed * perGroup + grid->columnExpressions * perGroup <= limit)
        ++allowed;
    grid->overflow = allowed < static_cast<int32_t>(groups.size());
    for (int32_t g = 0; g < allowed; ++g) {
        // Groups are numbered in ascending key order, so the limit cuts off the highest keys.
        std::vector<int32_t> ranks = splitRanks(columnLevels, groups[static_cast<size_t>(g)]);
        std::vector<std::u16string> keys;
        for (size_t level = 0; level < ranks.size(); ++level)
            keys.push_back(columnLevels[level].TextOfRank(ranks[level]));
        grid->groupKeys.push_back(std::move(keys));
    }

    // Rows in cell order (group, then row key), each cell's rows together in
    // their buffer order.
    const auto rowKeyCount = static_cast<uint64_t>(rowKeys.size());
    std::vector<int32_t> order;
    std::vector<uint64_t> cellOf(static_cast<size_t>(count));
    order.reserve(static_cast<size_t>(count));
    for (int32_t r = 0; r < count; ++r) {
        // Group and row key share one number: with 5 row keys, group 2 and row key 3 make cell 13,
        // and 13 / 5 and 13 % 5 give them back in the loop over the cells.
        cellOf[static_cast<size_t>(r)] =
            static_cast<uint64_t>(groupOf[static_cast<size_t>(r)]) * rowKeyCount +
            static_cast<uint64_t>(rowKeyOf[static_cast<size_t>(r)]);
        // Rows of a group beyond the limit are dropped here, so a row key found just in such
        // groups gets no result row.
        if (groupOf[static_cast<size_t>(r)] < allowed)
            order.push_back(r);
    }
    const uint64_t cells = static_cast<uint64_t>(allowed) * rowKeyCount;
    if (cells <= static_cast<uint64_t>(count) * kCountingCellsPerRow + kCountingCellsExtra) {
        // Counts are stored one place up, so after the running sum start[c] is where cell c
        // begins. For rows in cells 1, 0, 1 it becomes 0, 1, 3, and the rows are placed in the
        // order 1, 0, 2.
        std::vector<int32_t> start(static_cast<size_t>(cells + 1), 0);
        for (int32_t r : order)
            ++start[static_cast<size_t>(cellOf[static_cast<size_t>(r)] + 1)];
        for (size_t c = 1; c < start.size(); ++c)
            start[c] += start[c - 1];
        std::vector<int32_t> sorted(order.size());
        // Taking the rows in buffer order and advancing the start after each keeps the rows of one
        // cell in that order; the stable sort in the other branch gives the same result.
        for (int32_t r : order)
            sorted[static_cast<size_t>(
                start[static_cast<size_t>(cellOf[static_cast<size_t>(r)])]++)] = r;
        order.swap(sorted);
    } else {
        std::stable_sort(order.begin(), order.end(), [&cellOf](int32_t a, int32_t b) {
            return cellOf[static_cast<size_t>(a)] < cellOf[static_cast<size_t>(b)];
        });
    }

    // The buffer shows the rows in that order while the cells are computed.
    std::vector<RFRowRecord*> permuted(order.size() + 1, nullptr);
    for (size_t i = 0; i < order.size(); ++i)
        permuted[i] = buffer[order[i]];
    // `permuted` has one entry more than there are rows, so there is storage to point at even when
    // no group fits the limit.
    RFRowRecord** swapRows = permuted.data();
    int32_t swapCount = static_cast<int32_t>(order.size());
    // Trades the buffer's rows and count for these two variables. The same call later trades them
    // back, so neither they nor `permuted` may change in between.
    primary->ExchangeRows(swapRows, swapCount);

    const int32_t resultColumns = grid->ResultColumns();
    grid->cells.assign(static_cast<size_t>(resultColumns), {});
    // Maps a row key to its result row; -1 marks one that has none yet.
    std::vector<int32_t> resultRowOf(rowKeys.size(), -1);
    RFEvalContext cellContext = rfReportEvalContext(source);
    try {
        for (size_t s = 0; s < order.size();) {
            const uint64_t cell = cellOf[static_cast<size_t>(order[s])];
            size_t e = s + 1;
            while (e < order.size() && cellOf[static_cast<size_t>(order[e])] == cell)
                ++e;
            const auto g = static_cast<int32_t>(cell / std::max<uint64_t>(rowKeyCount, 1));
            const auto k = static_cast<size_t>(cell % std::max<uint64_t>(rowKeyCount, 1));
            int32_t& resultRow = resultRowOf[k];
            if (resultRow < 0) {
                resultRow = grid->rows++;
                // All columns grow together, so every one has grid->rows entries. The new cells
                // are null and stay so where a group has no source row for this row key.
                for (auto& column : grid->cells)
                    column.emplace_back();
                std::vector<int32_t> ranks = splitRanks(rowLevels, rowKeys[k]);
                for (int32_t i = 0; i < grid->rowExpressions; ++i)
                    grid->cells[static_cast<size_t>(i)].back() =
                        rowLevels[static_cast<size_t>(i)].ValueOfRank(
                            ranks[static_cast<size_t>(i)]);
            }
            // The aggregates must be recomputed for the run from s up to e before the value
            // expressions are evaluated, since those read the results. Without bound aggregates
            // there is nothing to compute.
            if (endSlot > firstSlot)
                rfAggrRecalcObject(source, kCrosstabControl, firstSlot, endSlot,
                    static_cast<int32_t>(s), static_cast<int32_t>(e));
            // An index into the exchanged order, not the original one: the last row of this cell's
            // run.
            cellContext.row = static_cast<int32_t>(e) - 1;
            for (int32_t v = 0; v < perGroup; ++v) {
                // With 2 row expressions and 3 values, the third value (v = 2) of the second group
                // (g = 1) goes to column 2 + 3 + 2 = 7, counted from 0.
                const size_t column = static_cast<size_t>(grid->rowExpressions + g * perGroup + v);
                grid->cells[column][static_cast<size_t>(resultRow)] =
                    evaluate(nodeOf(values.Element(v)), grid->valueTypes[static_cast<size_t>(v)],
                        &cellContext);
            }
            s = e;
        }
    } catch (...) {
        // The buffer must get its own rows back before the exception leaves, because `permuted` is
        // destroyed with this call.
        primary->ExchangeRows(swapRows, swapCount);
        throw;
    }
    primary->ExchangeRows(swapRows, swapCount);
    // Done is also the outcome when the limit left groups out; grid->overflow tells the two apart.
    return RFCrosstabOutcome::Done;
}
