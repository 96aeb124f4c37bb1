// The aggregate functions over a row range.

#include "engine/grouping/aggregate_functions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/number_argument.h"
#include "engine/expr/typed_compare.h"
#include "runtime/memory/mem_context.h"

namespace {

using Ctx = RFEvalContext*;

MemContext* memoryOf(Ctx c) { return c->report->context; }

// A row that rfEvalRow does not find counts as deleted, so callers need no null test of their own.
bool isDeleted(Ctx c, int32_t row)
{
    RFRowRecord* record = rfEvalRow(c, row);
    return !record || (record->trailer->status & RF_ROW_DELETED) != 0;
}

ShDecimal zeroDecimal()
{
    ShDecimal zero;
    shIntToDec(&zero, 0);
    return zero;
}

// One evaluated value of any type.
struct Value {
    // The fields start as the null of their kind, so a Value with just its type set reads as null.
    // storeNull, extreme and the rejected entries of SortedValues rely on that.
    int16_t type = RFT_NUMBER;
    double number = RF_NULL_NUMBER;
    ShDateTime dateTime = rfNullDateTime();
    ShDecimal decimal = rfNullDecimal();
    // Copying a Value copies this pointer without taking a reference, so exactly one of the copies
    // may release it or hand it to a slot.
    RFExprString* text = nullptr;

    // Looks only at the field that the type selects; the others may hold anything.
    bool null() const
    {
        switch (type) {
        case RFT_STRING:
            return !text;
        case RFT_DATE:
            return rfEvalNoDate(dateTime);
        case RFT_TIME:
            return rfEvalNoTime(dateTime);
        case RFT_DECIMAL:
            return rfEvalIsNullDecimal(decimal);
        default:
            return number == RF_NULL_NUMBER;
        }
    }
};

// The value type an aggregate reads its argument as.
int16_t readType(int16_t type)
{
    // Types outside these four are read as numbers, so the code below has five cases to handle and
    // no more.
    switch (type) {
    case RFT_STRING:
    case RFT_DATE:
    case RFT_TIME:
    case RFT_DECIMAL:
        return type;
    default:
        return RFT_NUMBER;
    }
}

// Evaluates at the context's current row, which the caller must have set. A returned string
// belongs to the caller, who ends it with release or passes it on with storeValue.
Value evaluate(const RFExprNode* node, int16_t type, Ctx c)
{
    Value v;
    v.type = readType(type);
    switch (v.type) {
    case RFT_STRING:
        v.text = rfExprEvalString(node, c);
        break;
    case RFT_DATE:
    case RFT_TIME:
        rfExprEvalDateTime(&v.dateTime, node, c);
        break;
    case RFT_DECIMAL:
        rfExprEvalDecimal(&v.decimal, node, c);
        break;
    default:
        v.number = static_cast<double>(rfExprEvalNumber(node, c));
        break;
    }
    return v;
}

// Clearing the pointer keeps a second release of the same Value from giving the reference back
// twice.
void release(Ctx c, Value& v)
{
    rfEvalRelease(c, v.text);
    v.text = nullptr;
}

// Sign of a - b for two non-null values of one type; strings by code unit.
int compareValues(const Value& a, const Value& b)
{
    switch (a.type) {
    case RFT_STRING:
        return rfCompareStringExact(a.text, b.text);
    case RFT_DATE:
        return rfCompareDateTime(a.dateTime, b.dateTime);
    case RFT_TIME:
        return rfCompareTime(a.dateTime, b.dateTime);
    case RFT_DECIMAL:
        return rfCompareDecimal(a.decimal, b.decimal);
    default:
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    }
}

// The same, strings in the locale-aware order (the sorted arrays).
int compareSorted(const Value& a, const Value& b)
{
    if (a.type == RFT_STRING)
        return rfCompareString(a.text, b.text);
    return compareValues(a, b);
}

// The slot's old content goes first, since overwriting text would lose its reference. Afterwards v
// owns nothing, so the caller must not expect its text to be there.
void storeValue(Ctx c, RFAggrSlot* slot, Value& v)
{
    rfAggrClearSlot(memoryOf(c), slot);
    slot->type = v.type;
    slot->number = v.number;
    slot->dateTime = v.dateTime;
    slot->decimal = v.decimal;
    slot->text = v.text;  // the slot takes the reference
    v.text = nullptr;
}

void storeNumber(Ctx c, RFAggrSlot* slot, double number)
{
    Value v;
    v.number = number;
    storeValue(c, slot, v);
}

void storeDecimal(Ctx c, RFAggrSlot* slot, const ShDecimal& decimal)
{
    Value v;
    v.type = RFT_DECIMAL;
    v.decimal = decimal;
    storeValue(c, slot, v);
}

// The slot still gets the value type, so a reader can tell a null date from a null number.
void storeNull(Ctx c, RFAggrSlot* slot, int16_t type)
{
    Value v;
    v.type = readType(type);
    storeValue(c, slot, v);
}

// "distinct": a row is taken when its key was not seen before.  A key is
// the texts of the key values, each prefixed by its type and length so that
// two different lists of values never make the same key.
class Distinct {
public:
    explicit Distinct(const RFExprAggregate* node, int32_t rows) : node_(node)
    {
        // A negative row count cast to size_t would ask for an enormous table, hence the lower
        // limit of 0.
        seen_.reserve(static_cast<size_t>(std::max(rows, 0)));
    }

    // Needs the context row set to the row in question. A null in any of the keys makes the row
    // count as new without recording it, so null rows pass here and it is left to the aggregate to
    // skip them.
    bool IsNew(Ctx c)
    {
        std::u16string key;
        const RFExprDistinct* list = node_->distinct;
        // Without a list of its own, distinct goes by the argument. For the ranked aggregates that
        // is the rank expression, not the expression they return.
        if (list->count == 0) {
            const RFExprNode* own = node_->expression;
            if (rfExprKindInfo(node_->kind).shape == RFExprShape::RankedAggregate)
                own = static_cast<const RFExprRankedAggregate*>(node_)->rank;
            if (!append(c, key, own, rfExprResultType(own)))
                return true;
        } else {
            for (uint16_t i = 0; i < list->count; ++i) {
                if (!append(c, key, list->entries[i].node, list->entries[i].type))
                    return true;
            }
        }
        // The second member of the insert result is true just the first time a key goes in.
        return seen_.insert(std::move(key)).second;
    }

private:
    // False when the value is null or of a type without a key text.
    static bool append(Ctx c, std::u16string& key, const RFExprNode* node, int16_t type)
    {
        std::u16string part;
        switch (type) {
        case RFT_STRING: {
            RFExprString* s = rfExprEvalString(node, c);
            if (!s)
                return false;
            part = s->text;
            rfEvalRelease(c, s);
            break;
        }
        case RFT_NUMBER: {
            double x = static_cast<double>(rfExprEvalNumber(node, c));
            if (x == RF_NULL_NUMBER)
                return false;
            if (x == 0)
                x = 0;  // one key for 0 and -0
            // The number's raw bytes become the key text, so no digits are lost in formatting. The
            // zero was normalised above because 0 and -0 are equal but differ in their bytes.
            part.resize(sizeof x / sizeof(char16_t));
            std::memcpy(part.data(), &x, sizeof x);
            break;
        }
        case RFT_DATE:
        case RFT_TIME: {
            ShDateTime v;
            rfExprEvalDateTime(&v, node, c);
            if (type == RFT_DATE ? rfEvalNoDate(v) : rfEvalNoTime(v))
                return false;
            // Microseconds do not fit in one 16-bit unit, so they take two, high half first.
            part = {static_cast<char16_t>(v.year), v.month, v.day, v.hour, v.minute, v.second,
                static_cast<char16_t>(v.microseconds >> 16),
                static_cast<char16_t>(v.microseconds & 0xFFFF)};
            break;
        }
        case RFT_DECIMAL: {
            ShDecimal v;
            rfExprEvalDecimal(&v, node, c);
            if (rfEvalIsNullDecimal(v))
                return false;
            WCHAR buffer[SHDEC_TEXT_SIZE];
            part = shDecToAscii(buffer, &v);
            break;
        }
        default:
            return false;
        }
        // The length separates the parts: without it the lists ab, c and a, bc would both read
        // abc. With it they start with lengths 2 and 1 and differ.
        key += static_cast<char16_t>(type + 1);
        key += static_cast<char16_t>(part.size() >> 16);
        key += static_cast<char16_t>(part.size() & 0xFFFF);
        key += part;
        return true;
    }

    const RFExprAggregate* node_;
    std::unordered_set<std::u16string> seen_;
};

// Walks the rows of the range that count: not deleted and, with
// "distinct", not seen; calls f(row record) with the context row set.
template <typename F>
void forEachRow(Ctx c, const RFExprAggregate* node, int32_t first, int32_t end, F&& f)
{
    RFTableRecord* table = rfEvalTable(c);
    if (!table || !table->primary)
        return;
    RFRowRecord** rows = table->primary->Rows();
    // The range is cut to the rows that exist, so the direct indexing of the row array below stays
    // inside it.
    first = std::max(first, 0);
    end = std::min(end, table->primary->Count());
    // The seen keys live for one walk, so the same value in another group's range counts again
    // there.
    std::unique_ptr<Distinct> distinct;
    if (node->distinct)
        distinct = std::make_unique<Distinct>(node, end - first);
    for (int32_t r = first; r < end; ++r) {
        RFRowRecord* row = rows[r];
        if (!row || (row->trailer->status & RF_ROW_DELETED))
            continue;
        // Must precede the distinct test, which evaluates its keys at the context row. The context
        // stays on the last row walked; nothing here puts it back.
        c->row = r;
        if (distinct && !distinct->IsNew(c))
            continue;
        f(row);
    }
}

int16_t argumentType(const RFExprAggregate* node) { return rfExprResultType(node->expression); }

void sum(
    Ctx c, const RFExprAggregate* node, int32_t first, int32_t end, RFAggrSlot* slot, bool average)
{
    double total = 0;
    int32_t n = 0;
    const RFNumberArgument argument(c, node->expression, first, end);
    forEachRow(c, node, first, end, [&](RFRowRecord* row) {
        const double x = argument.at(row);
        // Null arguments raise neither the total nor n, so an average divides by the non-null rows
        // alone.
        if (x == RF_NULL_NUMBER)
            return;
        total += x;
        ++n;
    });
    // For 10, null and 20 the sum is 30 and the average 15. With no non-null value the average is
    // null but the sum is 0.
    if (average)
        storeNumber(c, slot, n ? total / n : RF_NULL_NUMBER);
    else
        storeNumber(c, slot, total);
}

void sumDecimal(
    Ctx c, const RFExprAggregate* node, int32_t first, int32_t end, RFAggrSlot* slot, bool average)
{
    ShDecimal total = zeroDecimal();
    int32_t n = 0;
    forEachRow(c, node, first, end, [&](RFRowRecord*) {
        ShDecimal x;
        rfExprEvalDecimal(&x, node->expression, c);
        if (rfEvalIsNullDecimal(x))
            return;
        // The sum goes into a separate decimal and is then copied, so the output of shAddDec does
        // not share storage with an operand.
        ShDecimal next;
        shAddDec(&next, &total, &x);
        total = next;
        ++n;
    });
    if (average) {
        // Null rather than a division by a zero count.
        if (n == 0) {
            storeDecimal(c, slot, rfNullDecimal());
            return;
        }
        ShDecimal count, mean;
        shLongToDec(&count, n);
        shDivDec(&mean, &total, &count);
        storeDecimal(c, slot, mean);
        return;
    }
    storeDecimal(c, slot, total);
}

void count(Ctx c, const RFExprAggregate* node, int32_t first, int32_t end, RFAggrSlot* slot)
{
    int32_t n = 0;
    const int16_t type = readType(argumentType(node));
    const RFNumberArgument argument(c, node->expression, first, end);
    forEachRow(c, node, first, end, [&](RFRowRecord* row) {
        // Numbers come from the argument reader by row record. The other types are evaluated in
        // full, and a string so obtained has to be released for each row.
        if (type == RFT_NUMBER) {
            n += argument.at(row) != RF_NULL_NUMBER;
            return;
        }
        Value v = evaluate(node->expression, type, c);
        if (!v.null())
            ++n;
        release(c, v);
    });
    // The result type follows the kind, not the argument: a count of strings, dates or times is
    // stored as a number, and just the decimal kind stores a decimal.
    if (node->kind == RFK_COUNT_DECIMAL) {
        ShDecimal d;
        shLongToDec(&d, n);
        storeDecimal(c, slot, d);
    } else {
        storeNumber(c, slot, n);
    }
}

// FIRST and LAST: the first non-null value walking forwards or backwards.
void firstOrLast(
    Ctx c, const RFExprAggregate* node, int32_t first, int32_t end, RFAggrSlot* slot, bool last)
{
    // The type comes from the function's kind, so the stored null has the right type even when no
    // row supplies a value.
    const int16_t type = rfExprKindInfo(node->kind).resultType;
    std::unique_ptr<Distinct> distinct;
    if (node->distinct)
        distinct = std::make_unique<Distinct>(node, end - first);
    // Has its own loop instead of forEachRow because it may run backwards and stops at the first
    // hit.
    for (int32_t i = 0; i < end - first; ++i) {
        // For the range 5 to 9, end excluded, FIRST visits 5, 6, 7, 8 and LAST visits 8, 7, 6, 5.
        const int32_t r = last ? end - 1 - i : first + i;
        if (isDeleted(c, r))
            continue;
        c->row = r;
        if (distinct && !distinct->IsNew(c))
            continue;
        Value v = evaluate(node->expression, type, c);
        if (!v.null()) {
            // The slot takes over the string reference, so this path returns without a release;
            // the null path below needs one.
            storeValue(c, slot, v);
            return;
        }
        release(c, v);
    }
    storeNull(c, slot, type);
}

// MAX and MIN: a value replaces the result only when strictly greater
// (smaller), so the first of equal values stays.
void extreme(
    Ctx c, const RFExprAggregate* node, int32_t first, int32_t end, RFAggrSlot* slot, bool max)
{
    const int16_t type = rfExprKindInfo(node->kind).resultType;
    Value best;
    best.type = readType(type);
    if (best.type == RFT_NUMBER) {
        const RFNumberArgument argument(c, node->expression, first, end);
        // Null stands for no value yet, so the first non-null value is taken whatever its size and
        // negative maxima work.
        double result = RF_NULL_NUMBER;
        forEachRow(c, node, first, end, [&](RFRowRecord* row) {
            const double x = argument.at(row);
            if (x != RF_NULL_NUMBER &&
                (result == RF_NULL_NUMBER || (max ? x > result : x < result)))
                result = x;
        });
        storeNumber(c, slot, result);
        return;
    }
    forEachRow(c, node, first, end, [&](RFRowRecord*) {
        Value v = evaluate(node->expression, type, c);
        if (v.null()) {
            release(c, v);
            return;
        }
        // compareValues expects two non-null values, so it is not called while there is no best
        // value yet.
        const int order = best.null() ? 0 : compareValues(v, best);
        if (best.null() || (max ? order > 0 : order < 0)) {
            // The old best gives its string back before the new one takes its place. The reference
            // of v moves to best with the plain assignment, so v is not released on this branch.
            release(c, best);
            best = v;
        } else {
            release(c, v);
        }
    });
    // If no row had a value, best is still the null it started as, with the type set above.
    storeValue(c, slot, best);
}

// VAR, VARP, STDEV and STDEVP by Welford's running mean and sum of squared
// deviations, which cannot go negative and keeps its precision when the
// values are large beside their spread.
void spread(Ctx c, const RFExprAggregate* node, int32_t first, int32_t end, RFAggrSlot* slot)
{
    int64_t n = 0;
    double shift = 0, mean = 0, squares = 0;
    const RFNumberArgument argument(c, node->expression, first, end);
    forEachRow(c, node, first, end, [&](RFRowRecord* row) {
        double x = argument.at(row);
        if (x == RF_NULL_NUMBER)
            return;
        // Values are taken relative to the first one, which keeps the
        // differences exact when the values lie close together.
        if (n == 0)
            shift = x;
        x -= shift;
        ++n;
        const double delta = x - mean;
        mean += delta / static_cast<double>(n);
        // One factor uses the mean before this value and the other the mean after it. For 2, 4 and
        // 9, taken as 0, 2 and 7, squares goes 0, 2, 26, which gives 13 for VAR and 26 / 3 for
        // VARP.
        squares += delta * (x - mean);
    });
    if (n == 0) {
        storeNumber(c, slot, RF_NULL_NUMBER);
        return;
    }
    // A single value has no spread. The sample kinds would otherwise divide by n - 1, which is 0
    // here.
    if (n == 1) {
        storeNumber(c, slot, 0);
        return;
    }
    // The P kinds divide by n, the others by n - 1.
    const bool population = node->kind == RFK_STDEVP || node->kind == RFK_VARP;
    const double variance = squares / static_cast<double>(population ? n : n - 1);
    const bool deviation = node->kind == RFK_STDEV || node->kind == RFK_STDEVP;
    storeNumber(c, slot, deviation ? (variance > 0 ? std::sqrt(variance) : 0) : variance);
}

// The decimal VAR and VARP: the mean first, then the squared deviations
// from it, in decimal arithmetic.
void spreadDecimal(Ctx c, const RFExprAggregate* node, int32_t first, int32_t end, RFAggrSlot* slot)
{
    // The values are kept because the mean must be known before the second pass can form the
    // deviations.
    std::vector<ShDecimal> values;
    ShDecimal total = zeroDecimal();
    forEachRow(c, node, first, end, [&](RFRowRecord*) {
        ShDecimal x;
        rfExprEvalDecimal(&x, node->expression, c);
        if (rfEvalIsNullDecimal(x))
            return;
        values.push_back(x);
        ShDecimal next;
        shAddDec(&next, &total, &x);
        total = next;
    });
    const int32_t n = static_cast<int32_t>(values.size());
    if (n == 0) {
        storeDecimal(c, slot, rfNullDecimal());
        return;
    }
    if (n == 1) {
        storeDecimal(c, slot, zeroDecimal());
        return;
    }
    ShDecimal count, mean, squares = zeroDecimal();
    shLongToDec(&count, n);
    shDivDec(&mean, &total, &count);
    for (const ShDecimal& x : values) {
        ShDecimal delta, square, next;
        shSubDec(&delta, &x, &mean);
        shMultDec(&square, &delta, &delta);
        shAddDec(&next, &squares, &square);
        squares = next;
    }
    ShDecimal divisor, variance;
    // n is at least 2 here, so the divisor cannot be 0. For 1 and 3 the mean is 2 and the squares
    // add up to 2: VARP gives 1 and VAR gives 2.
    shLongToDec(&divisor, node->kind == RFK_VARP_DECIMAL ? n : n - 1);
    shDivDec(&variance, &squares, &divisor);
    storeDecimal(c, slot, variance);
}

// CUMULATIVESUM: the running total after each row, stored per row with the
// rows that carry the deleted mark left out of the positions.
void cumulative(Ctx c, const RFExprAggregate* node, int32_t first, int32_t end, RFAggrSlot* slot)
{
    MemContext* memory = memoryOf(c);
    const bool decimal = node->kind == RFK_CUMULATIVE_SUM_DECIMAL;
    const size_t width = decimal ? sizeof(ShDecimal) : sizeof(double);
    const int32_t rows = std::max(end - first, 0);
    // A slot that already holds an array for the same range and element type is filled again in
    // place; any other content is cleared and a new array allocated.
    if (!slot->values || slot->first != first || slot->end != end ||
        slot->cumulative != (decimal ? 2 : 1)) {
        rfAggrClearSlot(memory, slot);
        // The size is at least 1, so an empty range does not ask for a block of zero bytes.
        slot->values =
            memAlloc(memory, std::max<size_t>(width * static_cast<size_t>(rows), 1), nullptr);
        if (!slot->values)
            return;
        slot->first = first;
        slot->end = end;
        // Tells how the array must be read: 1 for doubles, 2 for decimals.
        slot->cumulative = decimal ? 2 : 1;
    }
    slot->type = decimal ? RFT_DECIMAL : RFT_NUMBER;
    // Two views of the same memory; `decimal` decides which one is used, and the other must not be
    // touched.
    auto* numbers = static_cast<double*>(slot->values);
    auto* decimals = static_cast<ShDecimal*>(slot->values);
    double total = 0;
    ShDecimal totalDecimal = zeroDecimal();
    int32_t position = 0;
    for (int32_t r = first; r < end; ++r) {
        const bool gone = isDeleted(c, r);
        if (!gone) {
            c->row = r;
            if (decimal) {
                ShDecimal x;
                rfExprEvalDecimal(&x, node->expression, c);
                if (!rfEvalIsNullDecimal(x)) {
                    ShDecimal next;
                    shAddDec(&next, &totalDecimal, &x);
                    totalDecimal = next;
                }
            } else {
                double x = static_cast<double>(rfExprEvalNumber(node->expression, c));
                // A null adds nothing, but its row still gets an entry that repeats the total so
                // far.
                if (x != RF_NULL_NUMBER)
                    total += x;
            }
        }
        // A deleted row writes at its own place; the next live row's
        // position overwrites it when the two meet.
        const int32_t at = gone ? r - first : position++;
        if (decimal)
            decimals[at] = totalDecimal;
        else
            numbers[at] = total;
    }
}

// The sorted value array of LARGE, SMALL, MEDIAN and MODE: one entry per
// row of the range without the deleted mark, null for rows "distinct"
// rejects, sorted ascending with nulls first.
struct SortedEntry {
    // Kept beside the key because LARGE and SMALL return another expression evaluated at this row.
    int32_t row;
    Value value;
};

// Evaluates the key for the live rows once and owns the string references in its entries until it
// is destroyed. Copying is ruled out because two owners would release the same strings.
class SortedValues {
public:
    SortedValues(
        Ctx c, const RFExprAggregate* node, const RFExprNode* key, int32_t first, int32_t end)
        : context_(c)
    {
        const int16_t type = readType(rfExprResultType(key));
        std::unique_ptr<Distinct> distinct;
        if (node->distinct)
            distinct = std::make_unique<Distinct>(node, end - first);
        entries_.reserve(static_cast<size_t>(std::max(end - first, 0)));
        for (int32_t r = first; r < end; ++r) {
            // Rows with the deleted mark have no place in the order.
            if (isDeleted(c, r))
                continue;
            // The entry starts as a null of the key's type, and a row that distinct rejects keeps
            // it. The size therefore equals the number of live rows, not of accepted values.
            SortedEntry entry{r, Value{}};
            entry.value.type = type;
            c->row = r;
            if (!distinct || distinct->IsNew(c))
                entry.value = evaluate(key, type, c);
            entries_.push_back(entry);
        }
        // Two nulls compare as equal, which keeps the ordering consistent. Because the sort is
        // stable, equal keys stay in row order: SMALL 1 picks the earliest of equal smallest rows,
        // LARGE 1 the latest of equal largest ones.
        std::stable_sort(
            entries_.begin(), entries_.end(), [](const SortedEntry& a, const SortedEntry& b) {
                const bool an = a.value.null(), bn = b.value.null();
                if (an || bn)
                    return an && !bn;
                return compareSorted(a.value, b.value) < 0;
            });
    }
    ~SortedValues()
    {
        for (SortedEntry& e : entries_)
            release(context_, e.value);
    }
    SortedValues(const SortedValues&) = delete;
    SortedValues& operator=(const SortedValues&) = delete;

    int32_t size() const { return static_cast<int32_t>(entries_.size()); }
    const SortedEntry& operator[](int32_t i) const { return entries_[static_cast<size_t>(i)]; }
    // The index of the first non-null entry, or 0 when every entry is null.
    int32_t firstNonNull() const
    {
        for (int32_t i = 0; i < size(); ++i) {
            if (!entries_[static_cast<size_t>(i)].value.null())
                return i;
        }
        // This 0 can also mean that the first entry holds a value, so a caller that needs a value
        // must test the size and the entry itself, as median and mode do.
        return 0;
    }

private:
    Ctx context_;
    std::vector<SortedEntry> entries_;
};

// LARGE and SMALL: the returned expression at the row whose key ranks n-th
// from the top (LARGE) or from the bottom (SMALL).
void ranked(Ctx c, const RFExprAggregate* aggregate, int32_t first, int32_t end, RFAggrSlot* slot)
{
    // The cast holds because rfAggrCompute sends just the LARGE and SMALL kinds here.
    auto* node = static_cast<const RFExprRankedAggregate*>(aggregate);
    const int16_t type = rfExprKindInfo(node->kind).resultType;
    // Relies on the LARGE kinds from RFK_LARGE to RFK_LARGE_TIME being consecutive; the decimal
    // kind is tested apart from them.
    const bool large = (node->kind >= RFK_LARGE && node->kind <= RFK_LARGE_TIME) ||
        node->kind == RFK_LARGE_DECIMAL;
    RFTableRecord* table = rfEvalTable(c);
    const int32_t length = end - first;
    if (!table || !table->primary || table->primary->Count() == 0 || length <= 0) {
        storeNull(c, slot, type);
        return;
    }
    // The rank may be an expression, and it is evaluated once, at the first row of the range.
    c->row = first;
    const long double rank = rfExprEvalNumber(node->count, c);
    if (rfIsNullNumber(rank)) {
        storeNull(c, slot, type);
        return;
    }
    const int32_t n = rfEvalTruncate32(rank);
    // Checked against the range first, so an impossible rank costs no sort; the live rows are
    // checked again after it.
    if (n <= 0 || n > length) {
        storeNull(c, slot, type);
        return;
    }
    int32_t row = -1;
    {
        // Positions count the rows that are still there.
        SortedValues sorted(c, node, node->rank, first, end);
        const int32_t live = sorted.size();
        // With the sorted keys null, null, 5, 7, 9 there are 5 live rows. LARGE 2 gives index 3,
        // the 7; SMALL 1 gives 2 + 1 - 1 = 2, the 5; SMALL 4 gives 5, which is outside and ends as
        // null.
        const int32_t at = large ? live - n : sorted.firstNonNull() + n - 1;
        if (n <= live && at >= 0 && at < live)
            row = sorted[at].row;
    }
    if (row < 0) {
        storeNull(c, slot, type);
        return;
    }
    // The sorted keys are gone by now; just the row number is left, and the returned expression is
    // evaluated there.
    c->row = row;
    Value v = evaluate(node->expression, type, c);
    storeValue(c, slot, v);
}

// MEDIAN: the middle non-null value, or the mean of the two middle ones.
void median(Ctx c, const RFExprAggregate* node, int32_t first, int32_t end, RFAggrSlot* slot)
{
    const bool decimal = node->kind == RFK_MEDIAN_DECIMAL;
    if (decimal) {
        SortedValues sorted(c, node, node->expression, first, end);
        const int32_t f = sorted.firstNonNull();
        // The nulls sit in front, so m is the number of real values and they start at index f.
        const int32_t m = sorted.size() - f;
        if (sorted.size() == 0 || sorted[f].value.null()) {
            storeDecimal(c, slot, rfNullDecimal());
            return;
        }
        // With one null and four values, f is 1 and m is 4, so entries 2 and 3 are averaged. With
        // three values the entry f + 1 is taken as it stands.
        if (m > 1 && m % 2 == 0) {
            ShDecimal total, two, half;
            shAddDec(
                &total, &sorted[f + m / 2 - 1].value.decimal, &sorted[f + m / 2].value.decimal);
            shIntToDec(&two, 2);
            shDivDec(&half, &total, &two);
            storeDecimal(c, slot, half);
        } else {
            storeDecimal(c, slot, sorted[f + (m > 1 ? m / 2 : 0)].value.decimal);
        }
        return;
    }
    // Numbers need only the middle of the order, not the whole sort.
    std::vector<double> values;
    values.reserve(static_cast<size_t>(std::max(end - first, 0)));
    const RFNumberArgument argument(c, node->expression, first, end);
    forEachRow(c, node, first, end, [&](RFRowRecord* row) {
        const double x = argument.at(row);
        if (x != RF_NULL_NUMBER)
            values.push_back(x);
    });
    const size_t m = values.size();
    if (m == 0) {
        storeNumber(c, slot, RF_NULL_NUMBER);
        return;
    }
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(m / 2);
    // Puts the element of index m / 2 where a full sort would, with nothing larger in front of it.
    // The lower of two middle values is then the largest of the front part.
    std::nth_element(values.begin(), middle, values.end());
    double result = *middle;
    // For 7, 1, 5, 3 the middle is 5 and the largest before it is 3, so the median is 4.
    if (m % 2 == 0)
        result = (*std::max_element(values.begin(), middle) + result) * 0.5;
    storeNumber(c, slot, result);
}

// MODE: the value of the longest run of equal values; the smallest value
// among equally long runs; null when no value repeats.
void mode(Ctx c, const RFExprAggregate* node, int32_t first, int32_t end, RFAggrSlot* slot)
{
    const int16_t type = node->kind == RFK_MODE_DECIMAL ? RFT_DECIMAL : RFT_NUMBER;
    SortedValues sorted(c, node, node->expression, first, end);
    const int32_t f = sorted.firstNonNull();
    if (sorted.size() == 0 || sorted[f].value.null()) {
        storeNull(c, slot, type);
        return;
    }
    int32_t best = f, bestLength = 0;
    for (int32_t i = f; i < sorted.size();) {
        int32_t j = i + 1;
        // Equal values stand side by side after the sort, so comparing with the first of the run
        // is enough to find its end.
        while (j < sorted.size() && compareValues(sorted[j].value, sorted[i].value) == 0)
            ++j;
        // Strictly longer, so the earlier run stays on a tie. In 1, 2, 2, 3, 3 both runs have
        // length 2 and the result is 2.
        if (j - i > bestLength) {
            best = i;
            bestLength = j - i;
        }
        i = j;
    }
    if (bestLength < 2) {
        storeNull(c, slot, type);
        return;
    }
    Value v = sorted[best].value;
    // The array still owns its entries and releases them, so the copy must not carry a string into
    // the slot.
    v.text = nullptr;
    storeValue(c, slot, v);
}

}  // namespace

// Tells which aggregates rfAggrComputeTogether can take in one walk. Distinct is ruled out because
// it drops rows for one aggregate that the others must still see.
bool rfAggrFusable(const RFExprAggregate* node)
{
    switch (node->kind) {
    case RFK_SUM:
    case RFK_AVG:
    case RFK_COUNT:
    case RFK_MAX:
    case RFK_MIN:
        return !node->distinct && readType(argumentType(node)) == RFT_NUMBER;
    default:
        return false;
    }
}

// The nodes must have passed rfAggrFusable: there is no distinct test here, and a kind not listed
// in the last switch would be stored as a maximum or minimum. Nodes and slots correspond by index.
void rfAggrComputeTogether(RFEvalContext* context, const RFExprAggregate* const* nodes,
    RFAggrSlot* const* slots, int32_t count, int32_t first, int32_t end)
{
    if (!context || !context->report || count <= 0)
        return;
    // Each different argument is read once per row.
    std::vector<RFNumberArgument> arguments;
    // SUM(a), AVG(a) and MAX(b) give two arguments and the indices 0, 0, 1. Expressions are
    // matched by content, so equal ones in separate trees share a reader.
    std::vector<const RFExprNode*> argumentNodes;
    std::vector<size_t> argumentOf(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const RFExprNode* expression = nodes[i]->expression;
        size_t a = 0;
        while (a < argumentNodes.size() && !rfExprEqual(argumentNodes[a], expression))
            ++a;
        if (a == argumentNodes.size()) {
            argumentNodes.push_back(expression);
            arguments.emplace_back(context, expression, first, end);
        }
        argumentOf[static_cast<size_t>(i)] = a;
    }
    // One record serves all five kinds; the storing loop at the end picks the field that the
    // node's kind needs.
    struct Total {
        double sum = 0;
        int32_t n = 0;
        double extreme = RF_NULL_NUMBER;
    };
    std::vector<Total> totals(static_cast<size_t>(count));
    std::vector<double> values(arguments.size());
    // Without a table the totals stay as they start, so SUM and COUNT store 0 and the rest store
    // null.
    RFTableRecord* table = rfEvalTable(context);
    if (table && table->primary) {
        RFRowRecord** rows = table->primary->Rows();
        first = std::max(first, 0);
        end = std::min(end, table->primary->Count());
        for (int32_t r = first; r < end; ++r) {
            RFRowRecord* row = rows[r];
            if (!row || (row->trailer->status & RF_ROW_DELETED))
                continue;
            context->row = r;
            // The arguments are read before the aggregates are served, so several of them on one
            // argument cost a single evaluation.
            for (size_t a = 0; a < arguments.size(); ++a)
                values[a] = arguments[a].at(row);
            for (int32_t i = 0; i < count; ++i) {
                const double x = values[argumentOf[static_cast<size_t>(i)]];
                // A null skips this aggregate alone; the others still take their own argument from
                // the same row.
                if (x == RF_NULL_NUMBER)
                    continue;
                Total& t = totals[static_cast<size_t>(i)];
                t.sum += x;
                ++t.n;
                const int16_t kind = nodes[i]->kind;
                // The first value is taken for whatever kind the node is. Later ones replace it
                // for MAX and MIN alone, and just when strictly beyond it, as in `extreme`.
                if (t.extreme == RF_NULL_NUMBER || (kind == RFK_MAX && x > t.extreme) ||
                    (kind == RFK_MIN && x < t.extreme))
                    t.extreme = x;
            }
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        const Total& t = totals[static_cast<size_t>(i)];
        switch (nodes[i]->kind) {
        case RFK_SUM:
            storeNumber(context, slots[i], t.sum);
            break;
        case RFK_AVG:
            storeNumber(context, slots[i], t.n ? t.sum / t.n : RF_NULL_NUMBER);
            break;
        case RFK_COUNT:
            storeNumber(context, slots[i], t.n);
            break;
        default:
            storeNumber(context, slots[i], t.extreme);
            break;
        }
    }
}

// Sends the aggregate to the function for its kind, which leaves the result in the slot. The range
// runs from `first` up to but not including `end`. A kind that is not listed leaves the slot as it
// was.
void rfAggrCompute(RFEvalContext* context, const RFExprAggregate* node, int32_t first, int32_t end,
    RFAggrSlot* slot)
{
    if (!context || !context->report || !node || !slot)
        return;
    switch (node->kind) {
    case RFK_SUM:
    case RFK_AVG:
        sum(context, node, first, end, slot, node->kind == RFK_AVG);
        break;
    case RFK_SUM_DECIMAL:
    case RFK_AVG_DECIMAL:
        sumDecimal(context, node, first, end, slot, node->kind == RFK_AVG_DECIMAL);
        break;
    case RFK_COUNT:
    case RFK_COUNT_STRING:
    case RFK_COUNT_DATE:
    case RFK_COUNT_TIME:
    case RFK_COUNT_DECIMAL:
        count(context, node, first, end, slot);
        break;
    case RFK_CUMULATIVE_SUM:
    case RFK_CUMULATIVE_SUM_DECIMAL:
        cumulative(context, node, first, end, slot);
        break;
    case RFK_FIRST:
    case RFK_FIRST_STRING:
    case RFK_FIRST_DATE:
    case RFK_FIRST_TIME:
    case RFK_FIRST_DECIMAL:
    case RFK_LAST:
    case RFK_LAST_STRING:
    case RFK_LAST_DATE:
    case RFK_LAST_TIME:
    case RFK_LAST_DECIMAL:
        // The range tests here and for MAX below need the kinds from the plain one to the time one
        // to stay consecutive, without other functions between them. The decimal kinds are tested
        // by themselves.
        firstOrLast(context, node, first, end, slot,
            (node->kind >= RFK_LAST && node->kind <= RFK_LAST_TIME) ||
                node->kind == RFK_LAST_DECIMAL);
        break;
    case RFK_MAX:
    case RFK_MAX_STRING:
    case RFK_MAX_DATE:
    case RFK_MAX_TIME:
    case RFK_MAX_DECIMAL:
    case RFK_MIN:
    case RFK_MIN_STRING:
    case RFK_MIN_DATE:
    case RFK_MIN_TIME:
    case RFK_MIN_DECIMAL:
        extreme(context, node, first, end, slot,
            (node->kind >= RFK_MAX && node->kind <= RFK_MAX_TIME) || node->kind == RFK_MAX_DECIMAL);
        break;
    case RFK_STDEV:
    case RFK_STDEVP:
    case RFK_VAR:
    case RFK_VARP:
        spread(context, node, first, end, slot);
        break;
    case RFK_VAR_DECIMAL:
    case RFK_VARP_DECIMAL:
        spreadDecimal(context, node, first, end, slot);
        break;
    case RFK_LARGE:
    case RFK_LARGE_STRING:
    case RFK_LARGE_DATE:
    case RFK_LARGE_TIME:
    case RFK_SMALL:
    case RFK_SMALL_STRING:
    case RFK_SMALL_DATE:
    case RFK_SMALL_TIME:
    case RFK_LARGE_DECIMAL:
    case RFK_SMALL_DECIMAL:
        ranked(context, node, first, end, slot);
        break;
    case RFK_MEDIAN:
    case RFK_MEDIAN_DECIMAL:
        median(context, node, first, end, slot);
        break;
    case RFK_MODE:
    case RFK_MODE_DECIMAL:
        mode(context, node, first, end, slot);
        break;
    default:
        break;
    }
}
