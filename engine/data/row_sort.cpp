#include "engine/data/row_sort.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/expr_node.h"
#include "engine/base/report_calls.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/data/group_breaks.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_view.h"
#include "engine/expr/aggregate_scopes.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/expr_compiler.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/sort_keys.h"
#include "engine/expr/typed_compare.h"
#include "platform/base/wide_string.h"

namespace {

bool isLetter(WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c > 0x7F; }
bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }
bool isBlank(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

constexpr int kMostNameChars = 49;
constexpr int kMostDigits = 5;

struct SimpleKey {
    int16_t column;
    uint8_t descending;
};

// A column the simple syntax may sort by: stored, and not a blob.
bool sortable(const RFTableRecord* table, int32_t column)
{
    const RFColumnDef* def = rfTableColumn(const_cast<RFTableRecord*>(table), column);
    return def && !def->compute && !def->computeText && def->type != RF_TYPE_BLOB;
}

int32_t columnNamed(const RFTableRecord* table, const std::u16string& name)
{
    for (int32_t c = 1; c < table->columnSlots; ++c)
        if (table->columns[c].name && crt::_wcsicmp(table->columns[c].name, name.c_str()) == 0)
            return c;
    return 0;
}

// The keys of a simple sort text, or false when the text is no simple
// syntax: a number of at most 5 digits or a name of at most 49 characters,
// then directly (after a name, blanks may come first) A or D.
bool parseSimple(const RFTableRecord* table, const WCHAR* text, std::vector<SimpleKey>& keys)
{
    const WCHAR* p = text;
    for (;;) {
        while (isBlank(*p) || *p == u',')
            ++p;
        if (!*p)
            return true;
        int32_t column = 0;
        if (isDigit(*p)) {
            int digits = 0;
            while (isDigit(*p)) {
                if (++digits > kMostDigits)
                    return false;
                column = column * 10 + (*p++ - u'0');
            }
        } else if (isLetter(*p)) {
            std::u16string name;
            while (isLetter(*p) || isDigit(*p) || *p == u'$' || *p == u'_') {
                if (static_cast<int>(name.size()) >= kMostNameChars)
                    return false;
                name += *p++;
            }
            while (isBlank(*p))
                ++p;
            column = columnNamed(table, name);
        } else {
            return false;
        }
        const WCHAR d = *p == u'a' ? u'A' : *p == u'd' ? u'D' : *p;
        if ((d != u'A' && d != u'D') || !sortable(table, column))
            return false;
        ++p;
        keys.push_back(SimpleKey{static_cast<int16_t>(column), static_cast<uint8_t>(d == u'D')});
    }
}

// How many rows ahead the key reads fetch the rows' blocks and items.
constexpr size_t kFetchAhead = 16;

// The sort values of one key for every row, read once before the rows are
// ordered: stored items of a plain column reference as they are, anything
// else evaluated at the row.
class KeyValues {
public:
    KeyValues(RFEvalContext* context, const RFSortKey& key, int32_t rows)
        : context_(context), exact_(key.descending >= 2),
          descending_(key.descending == 1 || key.descending == 3)
    {
        const RFValueCell* cell = key.cell;
        RFTableRecord* table = context->table;
        const RFExprNode* node = cell ? (cell->expression ? cell->expression : cell) : nullptr;
        const auto* reference =
            node && node->kind >= RFK_COLUMN_NUMBER && node->kind <= RFK_COLUMN_DATETIME
            ? static_cast<const RFExprColumnRef*>(node)
            : node && (node->kind == RFK_COLUMN_DECIMAL || node->kind == RFK_COLUMN_ANY)
            ? static_cast<const RFExprColumnRef*>(node)
            : nullptr;
        if (reference && !reference->original && reference->rowOffset == 0 &&
            sortable(table, reference->column)) {
            column_ = reference->column;
            type_ = table->columns[column_].type;
            items_.resize(static_cast<size_t>(rows));
            RFRowRecord** records = table->primary->Rows();
            for (int32_t r = 0; r < rows; ++r) {
                // Rows are blocks of their own: fetched a few rows ahead.
                if (static_cast<size_t>(r) + kFetchAhead < static_cast<size_t>(rows))
                    __builtin_prefetch(
                        &records[static_cast<size_t>(r) + kFetchAhead]->words()[column_]);
                items_[static_cast<size_t>(r)] = records[r]->item(column_);
            }
            numbersFromItems();
            return;
        }
        kind_ = cell ? cell->kind : 0;
        for (int32_t r = 0; r < rows && node; ++r)
            evaluate(node, r);
    }
    ~KeyValues()
    {
        for (RFExprString* s : texts_)
            rfEvalRelease(context_, s);
    }
    KeyValues(const KeyValues&) = delete;
    KeyValues& operator=(const KeyValues&) = delete;
    KeyValues(KeyValues&&) = default;

    // Ascending order of rows a and b by this key, nulls first both ways.
    int compare(int32_t a, int32_t b) const
    {
        int32_t nullSeen = 0;
        int order = compareAscending(a, b, &nullSeen);
        return descending_ && !nullSeen ? -order : order;
    }

    // Once read as numbers: the number that orders row r in the key's
    // direction, and whether its value is null (first in both directions).
    bool Numeric() const { return !numbers_.empty(); }
    double Directed(size_t r) const { return descending_ ? -numbers_[r] : numbers_[r]; }
    bool Null(size_t r) const { return nulls_[r]; }

private:
    // Every row's value of the key as a number whose order is the key's,
    // so that comparing rows reads no item: the column's numbers as they
    // are, a date's fields packed, a text's rank among the column's
    // distinct texts.  Other types keep their items.
    void numbersFromItems()
    {
        switch (type_) {
        case RF_TYPE_NUMBER:
            numbersOf<double>([](const double* v) { return *v; });
            break;
        case RF_TYPE_LONG:
            numbersOf<int32_t>([](const int32_t* v) { return *v; });
            break;
        case RF_TYPE_ULONG:
            numbersOf<uint32_t>([](const uint32_t* v) { return *v; });
            break;
        case RF_TYPE_REAL:
            numbersOf<float>([](const float* v) { return *v; });
            break;
        case RF_TYPE_DATE:
            numbersOf<ShDateTime>([](const ShDateTime* v) {
                return v->year == DT_NO_DATE
                    ? std::nullopt
                    : std::optional<double>(v->year * 65536.0 + v->month * 256 + v->day);
            });
            break;
        case RF_TYPE_CHAR:
        case RF_TYPE_TIMESTAMP:
            ranksOfTexts();
            break;
        default:
            return;
        }
        items_.clear();
    }

    template <typename T, typename Value>
    void numbersOf(Value value)
    {
        numbers_.resize(items_.size());
        nulls_.resize(items_.size());
        for (size_t i = 0; i < items_.size(); ++i) {
            if (i + kFetchAhead < items_.size())
                __builtin_prefetch(items_[i + kFetchAhead]);
            const std::optional<double> v = items_[i]
                ? std::optional<double>(value(static_cast<const T*>(items_[i])))
                : std::nullopt;
            nulls_[i] = !v;
            numbers_[i] = v ? *v : 0;
        }
    }

    // Each distinct text is read and ordered once; texts the comparison
    // finds equal share a rank.
    void ranksOfTexts()
    {
        std::unordered_map<std::u16string_view, int32_t> index;
        std::vector<const char16_t*> distinct;
        std::vector<int32_t> slot(items_.size(), -1);
        for (size_t i = 0; i < items_.size(); ++i) {
            if (i + kFetchAhead < items_.size())
                __builtin_prefetch(items_[i + kFetchAhead]);
            const auto* text = static_cast<const char16_t*>(items_[i]);
            if (!text)
                continue;
            const auto [at, added] =
                index.try_emplace(std::u16string_view(text), static_cast<int32_t>(distinct.size()));
            if (added)
                distinct.push_back(text);
            slot[i] = at->second;
        }
        auto compareTexts = [this](const char16_t* a, const char16_t* b) {
            return exact_ ? rfCompareTextExact(a, b, nullptr) : rfCompareText(a, b, nullptr);
        };
        std::vector<int32_t> order(distinct.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            return compareTexts(
                       distinct[static_cast<size_t>(a)], distinct[static_cast<size_t>(b)]) < 0;
        });
        std::vector<double> rank(distinct.size());
        double next = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            if (k > 0 &&
                compareTexts(distinct[static_cast<size_t>(order[k - 1])],
                    distinct[static_cast<size_t>(order[k])]) != 0)
                ++next;
            rank[static_cast<size_t>(order[k])] = next;
        }
        numbers_.resize(items_.size());
        nulls_.resize(items_.size());
        for (size_t i = 0; i < items_.size(); ++i) {
            nulls_[i] = slot[i] < 0;
            numbers_[i] = slot[i] < 0 ? 0 : rank[static_cast<size_t>(slot[i])];
        }
    }

    void evaluate(const RFExprNode* node, int32_t row)
    {
        context_->row = row;
        switch (kind_) {
        case RFK_CELL_BOOLEAN:
            codes_.push_back(rfExprEvalBool(node, context_));
            break;
        case RFK_CELL_REAL: {
            const long double v = rfExprEvalNumber(node, context_);
            nulls_.push_back(rfIsNullNumber(v));
            numbers_.push_back(static_cast<double>(v));
            break;
        }
        case RFK_CELL_STRING:
        case RFK_CELL_FORMAT:
            texts_.push_back(rfExprEvalString(node, context_));
            break;
        case RFK_CELL_DATE:
        case RFK_CELL_TIME:
        case RFK_CELL_DATETIME: {
            ShDateTime v{};
            rfExprEvalDateTime(&v, node, context_);
            dates_.push_back(v);
            break;
        }
        case RFK_CELL_DECIMAL: {
            ShDecimal v{};
            rfExprEvalDecimal(&v, node, context_);
            decimals_.push_back(v);
            break;
        }
        default:
            break;
        }
    }

    int compareAscending(int32_t a, int32_t b, int32_t* nullSeen) const
    {
        const auto i = static_cast<size_t>(a), j = static_cast<size_t>(b);
        if (!numbers_.empty()) {
            if (nulls_[i] || nulls_[j]) {
                *nullSeen = 1;
                return nulls_[i] == nulls_[j] ? 0 : nulls_[i] ? -1 : 1;
            }
            return numbers_[i] < numbers_[j] ? -1 : numbers_[i] > numbers_[j] ? 1 : 0;
        }
        if (column_)
            return rfCompareTypedItems(item(a), item(b), type_, exact_, nullSeen);
        switch (kind_) {
        case RFK_CELL_BOOLEAN:
            return rfCompareCode(codes_[i], codes_[j], nullSeen);
        case RFK_CELL_STRING:
        case RFK_CELL_FORMAT:
            return exact_ ? rfCompareStringExact(texts_[i], texts_[j], nullSeen)
                          : rfCompareString(texts_[i], texts_[j], nullSeen);
        case RFK_CELL_DATE:
            return rfCompareDate(dates_[i], dates_[j], nullSeen);
        case RFK_CELL_TIME:
            return rfCompareTime(dates_[i], dates_[j], nullSeen);
        case RFK_CELL_DATETIME:
            return rfCompareDateTime(dates_[i], dates_[j], nullSeen);
        case RFK_CELL_DECIMAL:
            return rfCompareDecimal(decimals_[i], decimals_[j], nullSeen);
        default:
            return 0;
        }
    }

    const void* item(int32_t r) const { return items_[static_cast<size_t>(r)]; }

    RFEvalContext* context_;
    bool exact_;
    bool descending_;
    int32_t column_ = 0;
    uint8_t type_ = 0;
    int16_t kind_ = 0;
    std::vector<const void*> items_;
    std::vector<double> numbers_;
    std::vector<bool> nulls_;
    std::vector<int16_t> codes_;
    std::vector<RFExprString*> texts_;
    std::vector<ShDateTime> dates_;
    std::vector<ShDecimal> decimals_;
};

// One or two keys read as numbers: the rows are ordered by values kept
// beside them, so that no comparison looks anything up.  Rows that are
// equal on every key keep their order.
struct NumberedRow {
    double key[2];
    RFRowRecord* record;
    int32_t row;
    bool null[2];
};

void sortByNumbers(RFDataBuffer* primary, const std::vector<KeyValues>& keys, int32_t rows)
{
    const size_t n = keys.size();
    std::vector<NumberedRow> numbered(static_cast<size_t>(rows));
    for (size_t r = 0; r < numbered.size(); ++r) {
        NumberedRow& e = numbered[r];
        e.row = static_cast<int32_t>(r);
        e.record = primary->Row(e.row);
        for (size_t k = 0; k < n; ++k) {
            e.null[k] = keys[k].Null(r);
            // A stored NaN orders after every number, so that the order is total.
            const double v = e.null[k] ? 0 : keys[k].Directed(r);
            e.key[k] = std::isnan(v) ? std::numeric_limits<double>::infinity() : v;
        }
    }
    std::sort(numbered.begin(), numbered.end(), [n](const NumberedRow& a, const NumberedRow& b) {
        for (size_t k = 0; k < n; ++k) {
            if (a.null[k] || b.null[k]) {
                if (a.null[k] != b.null[k])
                    return a.null[k];
                continue;
            }
            if (a.key[k] < b.key[k])
                return true;
            if (b.key[k] < a.key[k])
                return false;
        }
        return a.row < b.row;
    });
    RFRowRecord** out = primary->Rows();
    for (size_t i = 0; i < numbered.size(); ++i)
        out[i] = numbered[i].record;
}

// Orders the primary buffer's row pointers by the keys.
void sortRows(RFReportRecord* report)
{
    RFTableRecord* table = report->table;
    RFDataBuffer* primary = table->primary;
    const int32_t rows = primary->Count();
    RFEvalContext context = rfReportEvalContext(report);
    std::vector<KeyValues> keys;
    keys.reserve(static_cast<size_t>(table->sort->count));
    for (int16_t k = 0; k < table->sort->count; ++k)
        keys.emplace_back(&context, table->sort->keys[k], rows);
    if (keys.size() <= 2 &&
        std::all_of(keys.begin(), keys.end(), [](const KeyValues& k) { return k.Numeric(); })) {
        sortByNumbers(primary, keys, rows);
        return;
    }
    std::vector<int32_t> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int32_t a, int32_t b) {
        for (const KeyValues& key : keys) {
            const int c = key.compare(a, b);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    std::vector<RFRowRecord*> sorted(static_cast<size_t>(rows));
    for (int32_t i = 0; i < rows; ++i)
        sorted[static_cast<size_t>(i)] = primary->Row(order[static_cast<size_t>(i)]);
    std::copy(sorted.begin(), sorted.end(), primary->Rows());
}

bool hasKeysAndRows(const RFReportRecord* report)
{
    const RFTableRecord* table = report ? report->table : nullptr;
    return table && table->sort && table->sort->count > 0 && table->primary &&
        table->primary->Count() > 0;
}

// What follows a sort: a tree over the rows is built again from them.
void afterSort(RFReportRecord* report)
{
    const bool nestedChild =
        (report->reportFlags & RF_REPORT_CHILD) != 0 || (report->stateB & RF_B_NESTED) != 0;
    if (!nestedChild && report->tree && report->object)
        rfReportCalls().groupsRebuilt(report);
}

}  // namespace

int32_t tblParseSortSpec(
    RFReportRecord* report, RFExprSymbols* symbols, const WCHAR* text, RFSortSpec** slot)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!text || !table || !symbols || !slot)
        return 0xFFFF;
    std::vector<SimpleKey> simple;
    RFSortSpec* spec = nullptr;
    if (parseSimple(table, text, simple)) {
        spec = static_cast<RFSortSpec*>(memAlloc(symbols->context, sizeof(RFSortSpec), nullptr));
        if (!spec)
            return 0xFFFF;
        spec->count = 0;
        spec->keys = nullptr;
        if (!simple.empty()) {
            spec->keys = static_cast<RFSortKey*>(
                memAlloc(symbols->context, sizeof(RFSortKey) * simple.size(), nullptr));
            if (!spec->keys) {
                rfSortSpecFree(symbols->context, spec);
                return 0xFFFF;
            }
        }
        for (const SimpleKey& k : simple) {
            RFValueCell* cell = rfExprColumnKey(symbols, k.column);
            if (!cell) {
                rfSortSpecFree(symbols->context, spec);
                return 0xFFFF;
            }
            spec->keys[spec->count++] = RFSortKey{cell, k.descending};
        }
    } else {
        // Every key of the list must read; a list read only in part fails.
        const char16_t* source = symbols->sourceText;
        symbols->sourceText = text;
        spec = rfParseSortSpec(symbols, 1);
        symbols->sourceText = source;
        if (!spec)
            return 0xFFFF;
        if (spec->count != static_cast<int16_t>(rfExprSplitList(text).size())) {
            rfSortSpecFree(symbols->context, spec);
            return 0xFFFF;
        }
    }
    rfSortSpecFree(symbols->context, *slot);
    if (spec->count == 0) {
        rfSortSpecFree(symbols->context, spec);
        spec = nullptr;
    }
    *slot = spec;
    return 1;
}

int32_t tblResort(RFReportRecord* report, bool relayout)
{
    if (!hasKeysAndRows(report))
        return 0;
    sortRows(report);
    afterSort(report);
    if (relayout)
        rfRowView().layout(report);
    return 1;
}

int32_t tblSort(RFReportRecord* report)
{
    if (!hasKeysAndRows(report))
        return 0;
    const RFRowViewCalls& view = rfRowView();
    ++report->dataChanges;
    if (report->processing != RF_PROCESSING_RICH_TEXT) {
        if (view.acceptText(report) != 1)
            return -1;
        view.placeEdit(report, 0, -1, view.currentRow(report));
    }
    sortRows(report);
    afterSort(report);
    view.layout(report);
    view.scrollToTop(report);
    view.visibleRows(report);
    view.placeEdit(report, 0, 0, -1);
    rfAggrRecalcAll(report);
    if (report->groups)
        rfGroupsRebuild(report);
    view.redraw(report, -1);
    return 1;
}
