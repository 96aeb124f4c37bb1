// Filter check, host text sink and dot-notation buffer qualifiers.

#include "engine/expr/host_info.h"

#include <cstring>

#include "engine/base/table_record.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_compiler.h"
#include "engine/expr/expr_messages.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/expr_tree.h"
#include "runtime/memory/mem_context.h"

namespace {

inline constexpr int32_t RFMSG_FILTER_NOT_BOOLEAN = 14096;
inline constexpr int32_t RFMSG_FILTER_AGGREGATE = 14009;

// The buffer must hold RF_EXPR_ERROR_CHARS units. It is emptied first, so a message that cannot be
// fetched leaves an empty text and not an old one.
void setMessage(RFExprSymbols* symbols, int32_t number, char16_t* error)
{
    if (!error)
        return;
    error[0] = 0;
    char16_t* text = rfMessageText(symbols->context, symbols->subPool, number);
    if (!text)
        return;
    size_t n = std::char_traits<char16_t>::length(text);
    // A longer message is cut to leave room for the terminator.
    if (n > RF_EXPR_ERROR_CHARS - 1)
        n = RF_EXPR_ERROR_CHARS - 1;
    std::memcpy(error, text, n * sizeof(char16_t));
    error[n] = 0;
    // The fetched text belongs to this function and is freed once copied.
    memFree(symbols->context, text);
}

}  // namespace

int32_t rfInfoVerifyFilter(RFExprSymbols* symbols, char16_t* error)
{
    if (!symbols)
        return 0;
    if (error)
        error[0] = 0;
    // Everything the check compiles goes with its own pool.
    MemSubPool* saved = symbols->subPool;
    MemSubPool* pool = memSubPoolCreate(symbols->context);
    if (pool)
        memSubPoolSetName(symbols->context, pool, u"rfInfoVerifyFilter");
    // The compiler allocates from the symbols' current pool, so the temporary one is swapped in
    // for the compile and the message lookups, and the saved one must be put back on the way out.
    symbols->subPool = pool;
    char16_t message[RF_EXPR_ERROR_CHARS] = {};
    // Any result type is accepted here, so that a well-formed expression of the wrong type
    // compiles and gets its own message below. The local buffer lets the caller pass a null error.
    RFValueCell* cell = rfExprCompile(symbols, RFK_CELL_ANY, 0, message);
    int32_t result = 0;
    // The type is tested before aggregates: a numeric expression that also contains an aggregate
    // is reported as not boolean.
    if (cell && cell->kind != RFK_CELL_BOOLEAN) {
        setMessage(symbols, RFMSG_FILTER_NOT_BOOLEAN, error);
    } else if (cell && rfExprHasAggregate(cell)) {
        setMessage(symbols, RFMSG_FILTER_AGGREGATE, error);
    } else if (cell) {
        result = 1;
    } else if (message[0]) {
        // The full array is copied, not just the text, so the caller's buffer must have room for
        // all RF_EXPR_ERROR_CHARS units.
        if (error)
            std::memcpy(error, message, sizeof message);
    } else {
        // The compile failed without leaving a message, so a general one is given.
        setMessage(symbols, RFMSG_NOT_VALID, error);
    }
    // The cell is freed while its pool still exists, and the saved pool is restored before the
    // temporary one is destroyed, so the symbols never point at a dead pool.
    if (cell)
        rfExprFree(symbols->context, cell);
    symbols->subPool = saved;
    if (pool)
        memSubPoolDestroy(symbols->context, pool);
    return result;
}

int32_t rfHostNotifyText(void*, const char16_t*) { return 1; }

// Each word lists the flags it refuses to follow and the flag it sets. Every word refuses its own
// flag, so repeats fail. Order matters: "primary" then "current" gives 0x10 | 0x20 = 0x30, but
// "primary" after "current" is refused. A refusal leaves the flags unchanged.
int32_t rfDotParseQualifier(const char16_t* word, uint16_t* flags)
{
    static const struct {
        const char16_t* word;
        uint16_t refused;
        uint16_t sets;
    } kWords[] = {
        {u"data", RF_DOT_ROW_PART | RF_DOT_COLUMN_PART | RF_DOT_DATA, RF_DOT_DATA},
        {u"primary",
            RF_DOT_PRIMARY | RF_DOT_CURRENT | RF_DOT_SELECTED | RF_DOT_ORIGINAL | RF_DOT_FILTER |
                RF_DOT_DELETE,
            RF_DOT_PRIMARY},
        {u"current", RF_DOT_CURRENT | RF_DOT_SELECTED | RF_DOT_ORIGINAL | RF_DOT_ROW_PART,
            RF_DOT_CURRENT},
        {u"delete",
            RF_DOT_PRIMARY | RF_DOT_CURRENT | RF_DOT_SELECTED | RF_DOT_ORIGINAL | RF_DOT_FILTER |
                RF_DOT_DELETE | RF_DOT_ROW_PART,
            RF_DOT_DELETE},
        {u"filter",
            RF_DOT_PRIMARY | RF_DOT_CURRENT | RF_DOT_SELECTED | RF_DOT_ORIGINAL | RF_DOT_FILTER |
                RF_DOT_DELETE | RF_DOT_ROW_PART,
            RF_DOT_FILTER},
        {u"original", RF_DOT_CURRENT | RF_DOT_SELECTED | RF_DOT_ORIGINAL, RF_DOT_ORIGINAL},
        {u"selected", RF_DOT_SELECTED | RF_DOT_FILTER, RF_DOT_SELECTED},
    };
    if (!word || !flags)
        return 0;
    for (const auto& w : kWords) {
        if (rfExprCompareNoCase(word, w.word) != 0)
            continue;
        if (*flags & w.refused)
            return 0;
        *flags |= w.sets;
        return 1;
    }
    return 0;
}

// The range is inclusive and counts columns from 1. It is clamped to the table: with 5 slots, a
// request for 0 to 9 checks columns 1 to 4. An empty range or a table without columns answers 1,
// and a column of type RF_TYPE_NONE fails the check just as a blob does.
int32_t rfDotRangeHasNoBlob(const RFTableRecord* table, int32_t first, int32_t last)
{
    if (!table || !table->columns)
        return 1;
    int32_t from = first < 1 ? 1 : first;
    int32_t to = last < table->columnSlots ? last : table->columnSlots - 1;
    for (int32_t n = from; n <= to; ++n) {
        uint8_t type = table->columns[n].type;
        if (type == RF_TYPE_BLOB || type == RF_TYPE_BLOBCELL || type == RF_TYPE_NONE)
            return 0;
    }
    return 1;
}
