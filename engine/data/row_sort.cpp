#include "engine/data/row_sort.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/expr_node.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/expr_compiler.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/grouping_calls.h"
#include "engine/expr/typed_compare.h"
#include "platform/base/wide_string.h"
#include "runtime/memory/mem_array.h"
#include "runtime/values/date_time.h"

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

// A sort key's direction (1 and 3 descending) and text comparison (2 and 3
// exact).
bool descendingKey(const RFSortKey& key) { return key.descending == 1 || key.descending == 3; }
bool exactKey(const RFSortKey& key) { return key.descending >= 2; }

// The stored column a key reads at the row itself, or 0 for a key that has
// to be evaluated.
int32_t plainColumn(const RFTableRecord* table, const RFSortKey& key)
{
    const RFValueCell* cell = key.cell;
    const RFExprNode* node = cell ? (cell->expression ? cell->expression : cell) : nullptr;
    const bool columnKind = node &&
        ((node->kind >= RFK_COLUMN_NUMBER && node->kind <= RFK_COLUMN_DATETIME) ||
            node->kind == RFK_COLUMN_DECIMAL || node->kind == RFK_COLUMN_ANY);
    if (!columnKind)
        return 0;
    const auto* reference = static_cast<const RFExprColumnRef*>(node);
    return !reference->original && reference->rowOffset == 0 && sortable(table, reference->column)
        ? reference->column
        : 0;
}

// Types whose values become order codes: numbers, dates and texts.
bool codable(uint8_t type)
{
    switch (type) {
    case RF_TYPE_NUMBER:
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
    case RF_TYPE_REAL:
    case RF_TYPE_DATE:
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP:
        return true;
    default:
        return false;
    }
}

// The order code of a number in a key's direction: codes compare as
// unsigned integers in the order of the numbers, 0 (a null's code) before
// every one of them.  A NaN orders after every number, infinity included,
// so that the order is total, and the two zeros are one.
uint64_t numberCode(double value, bool descending)
{
    constexpr uint64_t kSign = uint64_t{1} << 63;
    constexpr uint64_t kAfterInfinity = (kSign | std::bit_cast<uint64_t>(HUGE_VAL)) + 1;
    if (std::isnan(value))
        return kAfterInfinity;
    const double v = value == 0 ? 0 : descending ? -value : value;
    const auto bits = std::bit_cast<uint64_t>(v);
    // The smallest code, that of minus infinity, is still above 0.
    return (bits & kSign) ? ~bits : bits | kSign;
}

// The order code of a stored number or date item; 0 for null.
uint64_t itemCode(const void* item, uint8_t type, bool descending)
{
    if (!item)
        return 0;
    switch (type) {
    case RF_TYPE_NUMBER:
        return numberCode(*static_cast<const double*>(item), descending);
    case RF_TYPE_LONG:
        return numberCode(*static_cast<const int32_t*>(item), descending);
    case RF_TYPE_ULONG:
        return numberCode(*static_cast<const uint32_t*>(item), descending);
    case RF_TYPE_REAL:
        return numberCode(*static_cast<const float*>(item), descending);
    case RF_TYPE_DATE: {
        const auto* date = static_cast<const ShDateTime*>(item);
        return date->year == DT_NO_DATE
            ? 0
            : numberCode(date->year * 65536.0 + date->month * 256 + date->day, descending);
    }
    default:
        return 0;
    }
}

// The distinct texts of a text key, each read and ordered once; texts the
// comparison finds equal share a rank.
class TextRanks {
public:
    explicit TextRanks(bool exact) : exact_(exact), table_(64, -1) { }

    // The index of the text among the distinct texts seen so far.
    uint32_t Slot(const char16_t* text)
    {
        uint32_t hash = 2166136261u;
        size_t length = 0;
        for (; text[length]; ++length)
            hash = (hash ^ text[length]) * 16777619u;
        const size_t mask = table_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const int32_t slot = table_[i];
            if (slot < 0) {
                table_[i] = static_cast<int32_t>(distinct_.size());
                distinct_.push_back(Text{text, length, hash});
                if (distinct_.size() * 2 > table_.size())
                    rehash();
                return static_cast<uint32_t>(distinct_.size() - 1);
            }
            const Text& seen = distinct_[static_cast<size_t>(slot)];
            if (seen.hash == hash && seen.length == length &&
                std::char_traits<char16_t>::compare(seen.text, text, length) == 0)
                return static_cast<uint32_t>(slot);
        }
    }

    // The order code of every slot in the key's direction.
    std::vector<uint64_t> Codes(bool descending) const
    {
        auto compare = [this](const Text& a, const Text& b) {
            return exact_ ? rfCompareTextExact(a.text, b.text, nullptr)
                          : rfCompareText(a.text, b.text, nullptr);
        };
        std::vector<uint32_t> order(distinct_.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return compare(distinct_[a], distinct_[b]) < 0; });
        std::vector<uint64_t> codes(distinct_.size());
        double rank = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            if (k > 0 && compare(distinct_[order[k - 1]], distinct_[order[k]]) != 0)
                ++rank;
            codes[order[k]] = numberCode(rank, descending);
        }
        return codes;
    }

private:
    struct Text {
        const char16_t* text;
        size_t length;
        uint32_t hash;
    };

    void rehash()
    {
        std::vector<int32_t> table(table_.size() * 2, -1);
        const size_t mask = table.size() - 1;
        for (size_t slot = 0; slot < distinct_.size(); ++slot) {
            size_t i = distinct_[slot].hash & mask;
            while (table[i] >= 0)
                i = (i + 1) & mask;
            table[i] = static_cast<int32_t>(slot);
        }
        table_.swap(table);
    }

    bool exact_;
    std::vector<int32_t> table_;
    std::vector<Text> distinct_;
};

// The order codes of the keys on stored number, date and text columns,
// read in one pass over the rows (every row is a block of its own, reached
// once for all its keys).  Codes compare as unsigned integers in the key's
// direction, nulls first; the codes of a key lie together.
class ColumnCodes {
public:
    ColumnCodes(MemContext* memory, RFTableRecord* table, const RFSortSpec& spec, int32_t rows)
        : rows_(static_cast<size_t>(rows)), at_(static_cast<size_t>(spec.count), SIZE_MAX)
    {
        std::vector<Key> keys;
        for (size_t k = 0; k < at_.size(); ++k) {
            const RFSortKey& key = spec.keys[k];
            const int32_t column = plainColumn(table, key);
            const uint8_t type = column ? table->columns[column].type : 0;
            if (!column || !codable(type))
                continue;
            at_[k] = keys.size();
            const bool text = type == RF_TYPE_CHAR || type == RF_TYPE_TIMESTAMP;
            keys.push_back(Key{static_cast<int16_t>(column), type, descendingKey(key),
                text ? std::optional<TextRanks>(std::in_place, exactKey(key)) : std::nullopt});
        }
        if (keys.empty())
            return;
        codes_.emplace(memory, keys.size() * rows_);
        read(table->primary->Rows(), keys);
    }

    // Whether key k (in the sort's order) has codes, and its codes by row.
    bool Has(size_t k) const { return at_[k] != SIZE_MAX; }
    bool All() const { return std::find(at_.begin(), at_.end(), SIZE_MAX) == at_.end(); }
    const uint64_t* Of(size_t k) const { return codes_->data() + at_[k] * rows_; }

private:
    struct Key {
        int16_t column;
        uint8_t type;
        bool descending;
        std::optional<TextRanks> ranks;
    };

    void read(RFRowRecord* const* records, std::vector<Key>& keys)
    {
        uint64_t* codes = codes_->data();
        for (size_t r = 0; r < rows_; ++r) {
            if (r + 2 * kFetchAhead < rows_)
                for (const Key& key : keys)
                    __builtin_prefetch(&records[r + 2 * kFetchAhead]->words()[key.column]);
            if (r + kFetchAhead < rows_)
                for (const Key& key : keys)
                    __builtin_prefetch(records[r + kFetchAhead]->item(key.column));
            for (size_t k = 0; k < keys.size(); ++k) {
                Key& key = keys[k];
                const void* item = records[r]->item(key.column);
                // A text's slot plus one stands in until the ranks are known.
                codes[k * rows_ + r] = !key.ranks ? itemCode(item, key.type, key.descending)
                    : item ? key.ranks->Slot(static_cast<const char16_t*>(item)) + uint64_t{1}
                           : 0;
            }
        }
        for (size_t k = 0; k < keys.size(); ++k) {
            if (!keys[k].ranks)
                continue;
            const std::vector<uint64_t> ranked = keys[k].ranks->Codes(keys[k].descending);
            for (uint64_t* c = codes + k * rows_; c != codes + (k + 1) * rows_; ++c)
                if (*c)
                    *c = ranked[*c - 1];
        }
    }

    size_t rows_;
    std::vector<size_t> at_;  // per sort key: its place among the coded keys
    std::optional<MemArray<uint64_t>> codes_;
};

// The sort values of an evaluated key, or of a stored column without order
// codes (decimals, times, date-times), read once for every row before the
// rows are ordered.
class KeyValues {
public:
    KeyValues(RFEvalContext* context, const RFSortKey& key, int32_t rows)
        : context_(context), exact_(exactKey(key)), descending_(descendingKey(key))
    {
        const RFValueCell* cell = key.cell;
        RFTableRecord* table = context->table;
        const RFExprNode* node = cell ? (cell->expression ? cell->expression : cell) : nullptr;
        column_ = plainColumn(table, key);
        if (column_) {
            type_ = table->columns[column_].type;
            items_.resize(static_cast<size_t>(rows));
            RFRowRecord** records = table->primary->Rows();
            for (int32_t r = 0; r < rows; ++r) {
                if (static_cast<size_t>(r) + kFetchAhead < static_cast<size_t>(rows))
                    __builtin_prefetch(
                        &records[static_cast<size_t>(r) + kFetchAhead]->words()[column_]);
                items_[static_cast<size_t>(r)] = records[r]->item(column_);
            }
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

private:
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
        if (column_)
            return rfGroupingCalls().compareTypedItems(item(a), item(b), type_, exact_, nullSeen);
        switch (kind_) {
        case RFK_CELL_BOOLEAN:
            return rfCompareCode(codes_[i], codes_[j], nullSeen);
        case RFK_CELL_REAL:
            if (nulls_[i] || nulls_[j]) {
                *nullSeen = 1;
                return nulls_[i] == nulls_[j] ? 0 : nulls_[i] ? -1 : 1;
            }
            return numbers_[i] < numbers_[j] ? -1 : numbers_[i] > numbers_[j] ? 1 : 0;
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

// A row's packed codes and its index.
struct CodedRow {
    uint64_t code;
    uint32_t row;
};

// Stable radix sort of the rows by the low `bits` bits of their codes, 11
// bits a pass, the digits every row shares skipped: answers the array that
// holds the result, `rows` or `spare`.
CodedRow* radixSort(CodedRow* rows, CodedRow* spare, size_t n, int bits)
{
    constexpr int kDigitBits = 11;
    constexpr size_t kBuckets = size_t{1} << kDigitBits;
    const int digits = (bits + kDigitBits - 1) / kDigitBits;
    std::vector<uint32_t> counts(static_cast<size_t>(digits) * kBuckets);
    for (size_t i = 0; i < n; ++i)
        for (int d = 0; d < digits; ++d)
            ++counts[static_cast<size_t>(d) * kBuckets +
                ((rows[i].code >> (d * kDigitBits)) & (kBuckets - 1))];
    CodedRow* from = rows;
    CodedRow* to = spare;
    for (int d = 0; d < digits; ++d) {
        uint32_t* count = counts.data() + static_cast<size_t>(d) * kBuckets;
        if (std::find(count, count + kBuckets, static_cast<uint32_t>(n)) != count + kBuckets)
            continue;
        uint32_t next = 0;
        for (size_t b = 0; b < kBuckets; ++b)
            next += std::exchange(count[b], next);
        const int shift = d * kDigitBits;
        for (size_t i = 0; i < n; ++i)
            to[count[(from[i].code >> shift) & (kBuckets - 1)]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

// One key's part of a packed code: the bits in which its codes differ.
struct CodeField {
    const uint64_t* codes;
    int low;
    int width;
};

// Orders the rows by keys that all have order codes: each key keeps only
// the bits in which its codes differ, the keys' bits are packed into as few
// 64-bit words as hold them (the first key highest), and the words are
// radix sorted from the last one.  Every pass keeps the order of equal
// rows, so rows equal on every key keep their order.
void sortByCodes(
    MemContext* memory, RFDataBuffer* primary, const ColumnCodes& codes, size_t keyCount, size_t n)
{
    std::vector<std::vector<CodeField>> words;
    int used = 64;
    for (size_t k = 0; k < keyCount; ++k) {
        const uint64_t* c = codes.Of(k);
        uint64_t differ = 0;
        for (size_t r = 1; r < n; ++r)
            differ |= c[r] ^ c[0];
        if (!differ)
            continue;
        const int low = std::countr_zero(differ);
        const int width = 64 - std::countl_zero(differ) - low;
        if (used + width > 64) {
            words.emplace_back();
            used = 0;
        }
        words.back().push_back(CodeField{c, low, width});
        used += width;
    }
    if (words.empty())
        return;
    MemArray<CodedRow> coded(memory, n);
    MemArray<CodedRow> spare(memory, n);
    MemArray<uint32_t> order(memory, n);
    std::iota(order.begin(), order.end(), 0u);
    for (size_t w = words.size(); w-- > 0;) {
        int bits = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t row = order[i];
            uint64_t packed = 0;
            for (const CodeField& f : words[w]) {
                const uint64_t v = f.codes[row] >> f.low;
                packed =
                    f.width == 64 ? v : (packed << f.width) | (v & ((uint64_t{1} << f.width) - 1));
            }
            coded[i] = CodedRow{packed, row};
        }
        for (const CodeField& f : words[w])
            bits += f.width;
        const CodedRow* sorted = radixSort(coded.data(), spare.data(), n, bits);
        for (size_t i = 0; i < n; ++i)
            order[i] = sorted[i].row;
    }
    MemArray<RFRowRecord*> before(memory, n);
    RFRowRecord** out = primary->Rows();
    std::copy(out, out + n, before.begin());
    for (size_t i = 0; i < n; ++i)
        out[i] = before[order[i]];
}

// What the comparison of two rows reads: per key, its order codes, or
// (null in `codes`' place) the values read once for every row.
struct RowSortContext {
    const ColumnCodes& codes;
    const std::vector<std::optional<KeyValues>>& values;
};

// The order of rows a and b (indexes in the buffer as it was before the
// sort) by the keys in turn: negative, 0 or positive.  The first key on
// which they differ decides; nulls come first in both directions.
int tblCompareRows(const RowSortContext& context, int32_t a, int32_t b)
{
    for (size_t k = 0; k < context.values.size(); ++k) {
        if (const std::optional<KeyValues>& values = context.values[k]) {
            if (const int c = values->compare(a, b))
                return c;
            continue;
        }
        const uint64_t* c = context.codes.Of(k);
        if (c[a] != c[b])
            return c[a] < c[b] ? -1 : 1;
    }
    return 0;
}

// Orders the primary buffer's row pointers by the keys.
void sortRows(RFReportRecord* report)
{
    RFTableRecord* table = report->table;
    RFDataBuffer* primary = table->primary;
    const int32_t rows = primary->Count();
    const RFSortSpec& spec = *table->sort;
    const size_t keyCount = static_cast<size_t>(spec.count);
    const ColumnCodes codes(report->context, table, spec, rows);
    if (codes.All()) {
        sortByCodes(report->context, primary, codes, keyCount, static_cast<size_t>(rows));
        return;
    }
    RFEvalContext context = rfReportEvalContext(report);
    std::vector<std::optional<KeyValues>> values(keyCount);
    for (size_t k = 0; k < keyCount; ++k)
        if (!codes.Has(k))
            values[k].emplace(&context, spec.keys[k], rows);
    const RowSortContext sortContext{codes, values};
    std::vector<int32_t> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](int32_t a, int32_t b) { return tblCompareRows(sortContext, a, b) < 0; });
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
        rfPortOf(report).groupsRebuilt(report);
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
                rfGroupingCalls().freeSortSpec(symbols->context, spec);
                return 0xFFFF;
            }
        }
        for (const SimpleKey& k : simple) {
            RFValueCell* cell = rfGroupingCalls().columnKey(symbols, k.column);
            if (!cell) {
                rfGroupingCalls().freeSortSpec(symbols->context, spec);
                return 0xFFFF;
            }
            spec->keys[spec->count++] = RFSortKey{cell, k.descending};
        }
    } else {
        // Every key of the list must read; a list read only in part fails.
        const char16_t* source = symbols->sourceText;
        symbols->sourceText = text;
        spec = rfGroupingCalls().parseSortSpec(symbols, 1, nullptr);
        symbols->sourceText = source;
        if (!spec)
            return 0xFFFF;
        if (spec->count != static_cast<int16_t>(rfExprSplitList(text).size())) {
            rfGroupingCalls().freeSortSpec(symbols->context, spec);
            return 0xFFFF;
        }
    }
    rfGroupingCalls().freeSortSpec(symbols->context, *slot);
    if (spec->count == 0) {
        rfGroupingCalls().freeSortSpec(symbols->context, spec);
        spec = nullptr;
    }
    *slot = spec;
    report->stateA |= RF_A_SORT_FILTER_CHANGED;
    return 1;
}

int32_t tblResort(RFReportRecord* report, bool relayout)
{
    if (!hasKeysAndRows(report))
        return 0;
    sortRows(report);
    afterSort(report);
    if (relayout)
        rfPortOf(report).layout(report);
    return 1;
}

int32_t tblSort(RFReportRecord* report)
{
    if (!hasKeysAndRows(report))
        return 0;
    const RFReportPort& port = rfPortOf(report);
    ++report->dataChanges;
    if (report->processing != RF_PROCESSING_RICH_TEXT) {
        if (port.acceptText(report) != 1)
            return -1;
        port.placeEdit(report, 0, -1, report->focus.row);
    }
    sortRows(report);
    afterSort(report);
    port.layout(report);
    port.scrollToTop(report);
    port.visibleRows(report);
    port.placeEdit(report, 0, 0, -1);
    rfGroupingCalls().recalcAll(report);
    if (report->groups)
        rfGroupingCalls().rebuildGroups(report);
    port.redraw(report, -1);
    return 1;
}
