// Sort texts, column keys and the comparison of two rows by a key.

#include "engine/grouping/sort_keys.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_compiler.h"
#include "engine/expr/expr_messages.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/typed_compare.h"
#include "runtime/memory/mem_context.h"

namespace {

// Keep this set equal to the one rfParseSortSpec searches for the last blank; a character known
// only there could leave an empty direction word.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string trimmed(const std::u16string& text)
{
    // The bounds b and e enclose the kept text, e excluded. In "  a desc " they end at 2 and 8,
    // giving "a desc". Both scans stop when the bounds meet, so a text of blanks alone gives an
    // empty string.
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

// The direction a word names, or -1 for a word that names none.
int directionOf(const std::u16string& word)
{
    // The numbers are the RF_SORT_ codes of the header and go into the key unchanged, so the two
    // must agree.
    static const struct {
        const char16_t* word;
        int direction;
    } kWords[] = {
        {u"a", 0},
        {u"ascending", 0},
        {u"asc", 0},
        {u"i", 0},
        {u"ai", 0},
        {u"d", 1},
        {u"descending", 1},
        {u"desc", 1},
        {u"di", 1},
        {u"s", 2},
        {u"as", 2},
        {u"ds", 3},
    };
    for (const auto& w : kWords) {
        // Case is ignored, so "DESC" and "desc" both give 1.
        if (rfExprCompareNoCase(word.c_str(), w.word) == 0)
            return w.direction;
    }
    return -1;
}

bool appendKey(RFExprSymbols* symbols, RFSortSpec* spec, RFValueCell* cell, uint8_t direction)
{
    // The array grows by one key at a time. The list's pointer and count change only after the
    // allocation succeeds, so after a failure the list is still whole and can be freed, and the
    // cell still belongs to the caller.
    const size_t bytes = sizeof(RFSortKey) * static_cast<size_t>(spec->count + 1);
    auto* keys = static_cast<RFSortKey*>(memRealloc(symbols->context, spec->keys, bytes, nullptr));
    if (!keys)
        return false;
    spec->keys = keys;
    spec->keys[spec->count++] = RFSortKey{cell, direction};
    return true;
}

// A key cell of the kind over the expression, its text the key as written.
RFValueCell* keyCell(
    RFExprSymbols* symbols, int16_t kind, RFExprNode* expression, const std::u16string& text)
{
    // The new cell takes its text from the symbols, so their source is pointed at this key for the
    // one call. It must be put back, or the symbols would keep a pointer into a string that the
    // caller soon destroys.
    const char16_t* source = symbols->sourceText;
    symbols->sourceText = text.c_str();
    RFValueCell* cell = rfExprNewCell(symbols, kind);
    symbols->sourceText = source;
    // Without a cell the expression stays with the caller, which has to free it.
    if (cell)
        cell->expression = expression;
    return cell;
}

// The evaluated value of a key at the context's row.
struct KeyValue {
    // Only the field that matches the key's kind is filled in; the others keep these starting
    // values.
    long double number = RF_NULL_NUMBER;
    int16_t boolean = RF_BOOL_NULL;
    // Not freed with the structure: rfExprCompareRows releases it after the comparison.
    RFExprString* text = nullptr;
    ShDateTime dateTime{};
    ShDecimal decimal{};
};

void evaluateKey(const RFValueCell* key, RFEvalContext* context, KeyValue& v)
{
    // The expression itself, so that a null key is seen as null rather
    // than as the cell's default.
    const RFExprNode* node = key->expression ? key->expression : key;
    switch (key->kind) {
    case RFK_CELL_BOOLEAN:
        v.boolean = rfExprEvalBool(node, context);
        break;
    case RFK_CELL_REAL:
        v.number = rfExprEvalNumber(node, context);
        break;
    case RFK_CELL_STRING:
    case RFK_CELL_FORMAT:
        v.text = rfExprEvalString(node, context);
        break;
    // The three kinds are evaluated alike; compareKeys then decides whether the date, the time or
    // both count.
    case RFK_CELL_DATE:
    case RFK_CELL_TIME:
    case RFK_CELL_DATETIME:
        rfExprEvalDateTime(&v.dateTime, node, context);
        break;
    case RFK_CELL_DECIMAL:
        rfExprEvalDecimal(&v.decimal, node, context);
        break;
    default:
        break;
    }
}

// Both values must come from evaluateKey with this same key, because the key's kind alone selects
// the field that is read. The result is for ascending order, and `exact` matters to text only.
int16_t compareKeys(
    const RFValueCell* key, const KeyValue& a, const KeyValue& b, int32_t* nullSeen, bool exact)
{
    switch (key->kind) {
    case RFK_CELL_BOOLEAN:
        return rfCompareCode(a.boolean, b.boolean, nullSeen);
    case RFK_CELL_REAL:
        // Where long double is wider than double, numbers that differ only beyond double precision
        // compare as equal.
        return rfCompareNumber(
            static_cast<double>(a.number), static_cast<double>(b.number), nullSeen);
    case RFK_CELL_STRING:
    case RFK_CELL_FORMAT:
        return exact ? rfCompareStringExact(a.text, b.text, nullSeen)
                     : rfCompareString(a.text, b.text, nullSeen);
    case RFK_CELL_DATE:
        return rfCompareDate(a.dateTime, b.dateTime, nullSeen);
    case RFK_CELL_TIME:
        return rfCompareTime(a.dateTime, b.dateTime, nullSeen);
    case RFK_CELL_DATETIME:
        return rfCompareDateTime(a.dateTime, b.dateTime, nullSeen);
    case RFK_CELL_DECIMAL:
        return rfCompareDecimal(a.decimal, b.decimal, nullSeen);
    default:
        return 0;
    }
}

// Puts one row in place of the primary buffer's rows for as long as it
// lives; the rows come back however the scope is left.
class OneRowScope {
public:
    OneRowScope(RFDataBuffer* buffer, RFRowRecord* row) : buffer_(buffer), row_{row, nullptr}
    {
        // The one-row array is a member, so it lives as long as the buffer points to it. After the
        // exchange these two fields hold the buffer's own rows and count, which the destructor
        // needs unchanged to put them back.
        rows_ = row_;
        count_ = 1;
        buffer_->ExchangeRows(rows_, count_);
    }
    ~OneRowScope() { buffer_->ExchangeRows(rows_, count_); }
    // A copy would exchange the rows a second time when destroyed.
    OneRowScope(const OneRowScope&) = delete;
    OneRowScope& operator=(const OneRowScope&) = delete;

private:
    RFDataBuffer* buffer_;
    RFRowRecord* row_[2];
    RFRowRecord** rows_;
    int32_t count_;
};

// Evaluates the key for one of the two rows. With index 5 it simply moves the context to row 5;
// with index -1 the record stands in as the buffer's only row, so a reference to a neighbouring
// row finds none of the real ones.
void evaluateAt(const RFRowCompareArgs* args, RFRowRecord* record, int32_t index, KeyValue& v)
{
    RFEvalContext* context = args->context;
    const int32_t saved = context->row;
    RFTableRecord* table = rfEvalTable(context);
    if (index >= 0 || !table || !table->primary) {
        context->row = index;
        evaluateKey(args->key, context, v);
    } else {
        // The record is now the only row, so its index is 0. The scope closes before the context's
        // row is restored below.
        OneRowScope scope(table->primary, record);
        context->row = 0;
        evaluateKey(args->key, context, v);
    }
    context->row = saved;
}

// The item of a typed column key, through the fetch hook when the table
// has one.
class KeyItem {
public:
    KeyItem(RFTableRecord* table, RFRowRecord* row, int32_t column) : table_(table)
    {
        // Columns count from 1 and columnSlots is excluded: with 4 slots, columns 1 to 3 are read.
        // Otherwise the value stays null and is compared as a null pointer.
        if (!row || column < 1 || column >= table->columnSlots)
            return;
        hooked_ = table->hookSelector != 0;
        value_ = hooked_ ? tblItemFetchHook(row, column) : row->item(column);
    }
    ~KeyItem()
    {
        // Only an item obtained from the fetch hook is handed back; one read directly from the row
        // is left alone.
        if (hooked_ && value_)
            tblItemReleaseHook(table_, value_);
    }
    KeyItem(const KeyItem&) = delete;
    KeyItem& operator=(const KeyItem&) = delete;
    const void* value() const { return value_; }

private:
    RFTableRecord* table_;
    void* value_ = nullptr;
    bool hooked_ = false;
};

// The column type code that a typed column key compares.
uint8_t typeOfKey(int16_t kind)
{
    switch (kind) {
    case RFK_KEY_NUMBER:
        return RF_TYPE_NUMBER;
    case RFK_KEY_STRING:
        return RF_TYPE_CHAR;
    case RFK_KEY_DATETIME:
        return RF_TYPE_DATETIME;
    case RFK_KEY_DATE:
        return RF_TYPE_DATE;
    case RFK_KEY_TIME:
        return RF_TYPE_TIME;
    case RFK_KEY_DECIMAL:
        return RF_TYPE_DECIMAL;
    case RFK_KEY_LONG:
        return RF_TYPE_LONG;
    case RFK_KEY_REAL:
        return RF_TYPE_REAL;
    case RFK_KEY_ULONG:
        return RF_TYPE_ULONG;
    default:
        return 0;
    }
}

int16_t compareColumnItems(const RFRowCompareArgs* args)
{
    RFTableRecord* table = rfEvalTable(args->context);
    // The cast is unchecked. rfExprCompareRows sends only the typed column kinds here, and the
    // expression of such a key has to be a column reference.
    auto* reference = static_cast<const RFExprColumnRef*>(args->key->expression);
    if (!table || !reference)
        return 0;
    // A known index takes precedence over the record passed for the same row.
    RFRowRecord* rowA = args->indexA >= 0 ? rfEvalRow(args->context, args->indexA) : args->rowA;
    RFRowRecord* rowB = args->indexB >= 0 ? rfEvalRow(args->context, args->indexB) : args->rowB;
    return rfCompareColumnItems(table, rowA, rowB, reference->column, typeOfKey(args->key->kind),
        args->exact != 0, args->nullSeen);
}

}  // namespace

int16_t rfCompareColumnItems(RFTableRecord* table, RFRowRecord* rowA, RFRowRecord* rowB,
    int32_t column, uint8_t type, bool exact, int32_t* nullSeen)
{
    if (!table)
        return 0;
    // Both items must stay alive until the comparison has returned, since hooked items are
    // released by the destructors.
    KeyItem a(table, rowA, column), b(table, rowB, column);
    return rfCompareTypedItems(a.value(), b.value(), type, exact, nullSeen);
}

// The type code alone decides how the two pointers are read, so it must match what the row stores:
// a double for a number, a 32-bit integer for a long, a float for a real. Either pointer may be
// null when it comes from rfCompareColumnItems.
int16_t rfCompareTypedItems(
    const void* x, const void* y, uint8_t type, bool exact, int32_t* nullSeen)
{
    int32_t* n = nullSeen;
    switch (type) {
    case RF_TYPE_NUMBER:
        return rfCompareDoublePtr(static_cast<const double*>(x), static_cast<const double*>(y), n);
    // Timestamps are compared as text, so they also follow `exact`.
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP: {
        auto* s = static_cast<const char16_t*>(x);
        auto* t = static_cast<const char16_t*>(y);
        return exact ? rfCompareTextExact(s, t, n) : rfCompareText(s, t, n);
    }
    case RF_TYPE_DATETIME:
        return rfCompareDateTimePtr(
            static_cast<const ShDateTime*>(x), static_cast<const ShDateTime*>(y), n);
    // Date and time items are stored as whole date-time values; the comparison chosen here picks
    // the part that counts.
    case RF_TYPE_DATE:
        return rfCompareDatePtr(
            static_cast<const ShDateTime*>(x), static_cast<const ShDateTime*>(y), n);
    case RF_TYPE_TIME:
        return rfCompareTimePtr(
            static_cast<const ShDateTime*>(x), static_cast<const ShDateTime*>(y), n);
    case RF_TYPE_DECIMAL:
        return rfCompareDecimalPtr(
            static_cast<const ShDecimal*>(x), static_cast<const ShDecimal*>(y), n);
    case RF_TYPE_LONG:
        return rfCompareLongPtr(static_cast<const int32_t*>(x), static_cast<const int32_t*>(y), n);
    case RF_TYPE_REAL:
        return rfCompareRealPtr(static_cast<const float*>(x), static_cast<const float*>(y), n);
    case RF_TYPE_ULONG:
        return rfCompareUlongPtr(
            static_cast<const uint32_t*>(x), static_cast<const uint32_t*>(y), n);
    default:
        return 0;
    }
}

// Splits the text, takes a direction word off each part, compiles the rest and appends it as a
// key. "a desc, b" gives a with direction 1, then b, whose missing direction becomes 0. The order
// of the keys is that of the text. The caller owns a returned list and frees it with
// rfSortSpecFree.
RFSortSpec* rfParseSortSpec(RFExprSymbols* symbols, int16_t allow, char16_t* error)
{
    if (!symbols || !symbols->sourceText)
        return nullptr;
    auto* spec = static_cast<RFSortSpec*>(memAlloc(symbols->context, sizeof(RFSortSpec), nullptr));
    if (!spec)
        return nullptr;
    spec->count = 0;
    spec->keys = nullptr;
    const char16_t* source = symbols->sourceText;
    for (const std::u16string& part : rfExprSplitList(source)) {
        std::u16string text = trimmed(part);
        // A final word after a blank may name the direction.
        int direction = -1;
        // The part is already trimmed, so a word always follows the last blank. A part without a
        // blank is never tested for a direction: "desc" alone is compiled as an expression.
        const size_t blank = text.find_last_of(u" \t\r\n");
        if (blank != std::u16string::npos) {
            direction = directionOf(text.substr(blank + 1));
            if (direction >= 0)
                text = trimmed(text.substr(0, blank));
        }
        // The key's nodes live in the compiler's blocks, which the key cell
        // takes over below.
        RFExprCompiler compiler(symbols);
        // An empty part is treated like an expression that cannot be parsed.
        RFExprNode* expression = text.empty() ? nullptr : compiler.compileText(text.c_str());
        if (!expression) {
            if (!allow) {
                rfSortSpecFree(symbols->context, spec);
                return nullptr;
            }
            break;
        }
        // A negative kind means that no cell can hold the result type, so the expression is freed
        // here instead of going into a key.
        const int16_t kind = rfExprCellKindOf(rfExprResultType(expression));
        if (kind < 0) {
            rfExprFree(symbols->context, expression);
            if (error) {
                WCHAR* message =
                    rfMessageText(symbols->context, symbols->subPool, RFMSG_EXPECT_BITMAP);
                if (message) {
                    std::u16string m = message;
                    // The message is cut to leave room for its terminator, which the copy below
                    // includes. The caller's buffer must therefore hold RF_EXPR_ERROR_CHARS
                    // characters. It stays untouched when no message text is found.
                    m.resize(std::min<size_t>(m.size(), RF_EXPR_ERROR_CHARS - 1));
                    std::memcpy(error, m.c_str(), (m.size() + 1) * sizeof(char16_t));
                    memFree(symbols->context, message);
                }
            }
            break;
        }
        RFValueCell* cell = keyCell(symbols, kind, expression, text);
        if (cell)
            cell->nodes = compiler.takeNodes();
        if (!cell ||
            !appendKey(symbols, spec, cell, static_cast<uint8_t>(direction < 0 ? 0 : direction))) {
            // Once the cell exists it holds the expression, so freeing the cell is enough; freeing
            // both would free the expression twice.
            rfExprFree(symbols->context, cell ? static_cast<RFExprNode*>(cell) : expression);
            break;
        }
    }
    if (!allow) {
        // The end of the text is a place where no expression can be parsed.
        rfSortSpecFree(symbols->context, spec);
        return nullptr;
    }
    return spec;
}

void rfSortSpecFree(MemContext* memory, RFSortSpec* spec)
{
    if (!spec)
        return;
    // The cells go first because they are reached through the array, and the array before the list
    // that points to it.
    for (int16_t i = 0; i < spec->count; ++i)
        rfExprFree(memory, spec->keys[i].cell);
    memFree(memory, spec->keys);
    memFree(memory, spec);
}

RFValueCell* rfExprColumnKey(RFExprSymbols* symbols, int16_t column)
{
    if (!symbols || column < 1 || column >= symbols->columnBound)
        return nullptr;
    const RFExprColumnEntry& entry = symbols->columns[column];
    int16_t cellKind = 0, refKind = 0;
    switch (entry.type) {
    case RF_COLTYPE_STRING:
        cellKind = RFK_CELL_STRING;
        refKind = RFK_COLUMN_STRING;
        break;
    // The four numeric types share one kind of key and are compared as doubles, unlike the typed
    // keys of typeOfKey, which compare the stored items.
    case RF_COLTYPE_NUMBER:
    case RF_COLTYPE_REAL:
    case RF_COLTYPE_LONG:
    case RF_COLTYPE_ULONG:
        cellKind = RFK_CELL_REAL;
        refKind = RFK_COLUMN_NUMBER;
        break;
    case RF_COLTYPE_DATETIME:
        cellKind = RFK_CELL_DATETIME;
        refKind = RFK_COLUMN_DATETIME;
        break;
    // For dates and times only the kind of the reference differs; the key itself is compared as a
    // full date-time.
    case RF_COLTYPE_DATE:
        cellKind = RFK_CELL_DATETIME;
        refKind = RFK_COLUMN_DATE;
        break;
    case RF_COLTYPE_TIME:
        cellKind = RFK_CELL_DATETIME;
        refKind = RFK_COLUMN_TIME;
        break;
    case RF_COLTYPE_DECIMAL:
        cellKind = RFK_CELL_DECIMAL;
        refKind = RFK_COLUMN_DECIMAL;
        break;
    default:
        return nullptr;
    }
    const char16_t* name = entry.name;
    // Any first character above 0x7F counts as a letter. A missing or empty name, or one such as
    // "2024", does not qualify, and column 3 is then written as "#3".
    const bool letter = name &&
        ((name[0] >= u'a' && name[0] <= u'z') || (name[0] >= u'A' && name[0] <= u'Z') ||
            name[0] > 0x7F);
    std::u16string text;
    if (letter) {
        text = name;
    } else {
        const std::string digits = "#" + std::to_string(column);
        text.assign(digits.begin(), digits.end());
    }
    auto* reference = rfExprNewNode<RFExprColumnRef>(symbols->context, symbols->subPool, refKind);
    reference->column = column;
    RFValueCell* cell = keyCell(symbols, cellKind, reference, text);
    if (!cell) {
        rfExprFree(symbols->context, reference);
        return nullptr;
    }
    // A column key has no cached or default value.
    cell->realValue = cell->realDefault = 0;
    cell->boolValue = cell->boolDefault = 0;
    cell->evaluateAgain = 0;
    return cell;
}

int16_t rfExprCompareRows(const RFRowCompareArgs* args)
{
    // Cleared before the early returns, so a caller never sees a mark left from an earlier
    // comparison.
    if (args->nullSeen)
        *args->nullSeen = 0;
    if (!args->context || !args->key)
        return 0;
    const int16_t kind = args->key->kind;
    // The range tests rely on the numbering of the kinds: a new kind placed between the bounds
    // would be accepted here.
    if (kind >= RFK_KEY_NUMBER && kind <= RFK_KEY_ULONG)
        return compareColumnItems(args);
    if (!((kind >= RFK_CELL_BOOLEAN && kind <= RFK_CELL_DATETIME) || kind == RFK_CELL_DECIMAL))
        return 0;
    KeyValue a, b;
    evaluateAt(args, args->rowA, args->indexA, a);
    evaluateAt(args, args->rowB, args->indexB, b);
    const int16_t order = compareKeys(args->key, a, b, args->nullSeen, args->exact != 0);
    // The texts are needed until the comparison is done. For a key of another kind both pointers
    // are still null.
    rfEvalRelease(args->context, a.text);
    rfEvalRelease(args->context, b.text);
    return order;
}
