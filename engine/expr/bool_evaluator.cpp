// The boolean evaluator: comparisons of every value type, AND, OR, NOT,
// LIKE, IN, BETWEEN, MATCH and the value tests, and the CASE selection that
// the typed case functions share.  Every predicate with a null operand is
// false.  Numbers compare with one tolerance rule for all six operators and
// dates with one comparator everywhere (a date is midnight of its day).

#include <string>
#include <utility>

#include "engine/base/output_state.h"
#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/like_pattern.h"
#include "engine/expr/operator_chain.h"
#include "platform/base/wide_string.h"
#include "runtime/format/pattern.h"
#include "runtime/locale/intl_settings.h"
#include "runtime/locale/locale_date_parser.h"
#include "runtime/strings/wide_text.h"

namespace {

using Ctx = const RFEvalContext*;

int compareBinary(const RFExprString* a, const RFExprString* b)
{
    // One string object on both sides is equal without reading it; otherwise both pointers must be
    // valid.
    if (a == b)
        return 0;
    const char16_t* p = a->text;
    const char16_t* q = b->text;
    // The loop stops at the first difference or at the end of the left text. The terminator takes
    // part in the comparison, so "ab" sorts before "abc", and "Z" sorts before "a" by code unit.
    while (*p && *p == *q)
        ++p, ++q;
    return *p < *q ? -1 : *p > *q ? 1 : 0;
}

// Locale comparison of the texts without white space at either end.
bool padded(const char16_t* text)
{
    // An empty text has no last character; without this test the index below would wrap around.
    if (!*text)
        return false;
    return osIsSpace(text[0]) || osIsSpace(text[crt::wcslen(text) - 1]);
}

int compareTrimmed(const RFExprString* a, const RFExprString* b)
{
    // Texts without outer white space, checked first, are compared in place and need no copies.
    if (!padded(a->text) && !padded(b->text))
        return lstrcmpW(a->text, b->text);
    std::u16string left(a->text), right(b->text);
    // The trim works on the copies, as the operands may still be used elsewhere. It does not
    // change the length that the string objects record, so the comparison goes through c_str() and
    // ends at the terminator.
    osStrTrim(left.data());
    osStrTrim(right.data());
    return lstrcmpW(left.c_str(), right.c_str());
}

// An evaluated operand of any type. It starts out null, so Value{type} alone stands for an operand
// that was not evaluated. A string value is held until done() releases it.
struct Value {
    int16_t type;
    long double number = RF_NULL_NUMBER;
    RFExprString* text = nullptr;
    ShDateTime dateTime = rfNullDateTime();
    ShDecimal decimal = rfNullDecimal();
    bool null = true;
};

// Evaluates a node of the given value type; strings are released by `done`.
Value evaluate(const RFExprNode* node, int16_t type, Ctx context)
{
    // A type without a case below leaves the value null, which makes the predicates that use it
    // false.
    Value value{type};
    switch (type) {
    case RFT_NUMBER:
        value.number = rfExprEvalNumber(node, context);
        value.null = rfIsNullNumber(value.number);
        break;
    case RFT_STRING:
        value.text = rfExprEvalString(node, context);
        value.null = !value.text;
        break;
    case RFT_TIME:
        rfExprEvalDateTime(&value.dateTime, node, context);
        value.null = rfEvalNoTime(value.dateTime);
        break;
    case RFT_DATE:
        rfExprEvalDateTime(&value.dateTime, node, context);
        value.null = rfEvalNoDate(value.dateTime);
        break;
    case RFT_DECIMAL:
        rfExprEvalDecimal(&value.decimal, node, context);
        value.null = rfEvalIsNullDecimal(value.decimal);
        break;
    }
    return value;
}

void done(Value& value, Ctx context)
{
    // Called for values of every type, so the release also gets null texts. Clearing the pointer
    // keeps a second call from releasing the string twice.
    rfEvalRelease(context, value.text);
    value.text = nullptr;
}

// Sign of a - b for two non-null values of one type; `exact` numbers
// compare without tolerance (IN, BETWEEN and CASE).
int compare(const Value& a, const Value& b, bool exact)
{
    switch (a.type) {
    case RFT_NUMBER:
        // With tolerance, two numbers that differ only by rounding can count as equal; the exact
        // form gives 0 only for identical values.
        if (exact)
            return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        return rfEvalCompareNumbers(a.number, b.number);
    case RFT_STRING:
        return compareBinary(a.text, b.text);
    case RFT_TIME:
        return rfEvalCompareTimes(a.dateTime, b.dateTime);
    case RFT_DATE:
        return rfEvalCompareDates(a.dateTime, b.dateTime);
    default:
        return shCompareDec(&a.decimal, &b.decimal);
    }
}

int16_t comparison(const RFExprNode* node, int16_t type, int familyIndex, Ctx context)
{
    auto* binary = static_cast<const RFExprBinary*>(node);
    Value a = evaluate(binary->left, type, context);
    Value b = evaluate(binary->right, type, context);
    int16_t result = 0;
    // Only the comparison operators trim strings and follow the locale. IN, BETWEEN and CASE go
    // through compareBinary, so " a" = "a" can hold while " a" IN ("a") does not.
    if (!a.null && !b.null)
        result = rfEvalHolds(familyIndex,
            type == RFT_STRING ? compareTrimmed(a.text, b.text) : compare(a, b, false));
    done(a, context);
    done(b, context);
    return result;
}

int16_t inList(const RFExprNode* node, int16_t type, Ctx context)
{
    auto* binary = static_cast<const RFExprBinary*>(node);
    auto* list = static_cast<const RFExprValueList*>(binary->right);
    Value left = evaluate(binary->left, type, context);
    int16_t found = 0;
    // The search ends at the first match, so later elements are not evaluated. A null left side or
    // a missing list gives false at once, and a null element matches nothing.
    for (uint16_t i = 0; !left.null && list && i < list->count && !found; ++i) {
        Value item = evaluate(list->elements[i], type, context);
        found = !item.null && compare(left, item, true) == 0;
        done(item, context);
    }
    done(left, context);
    return found;
}

int16_t between(const RFExprNode* node, int16_t type, Ctx context)
{
    auto* ternary = static_cast<const RFExprTernary*>(node);
    Value v = evaluate(ternary->first, type, context);
    // Null passes down the chain: a null value leaves both bounds unevaluated, a null lower bound
    // leaves the upper one so. Testing hi.null alone therefore covers all three operands.
    Value lo = v.null ? Value{type} : evaluate(ternary->second, type, context);
    Value hi = lo.null ? Value{type} : evaluate(ternary->third, type, context);
    // Both bounds belong to the range: 5 lies between 1 and 5. With the bounds swapped, between 5
    // and 1, nothing matches.
    int16_t result = !hi.null && compare(v, lo, true) >= 0 && compare(v, hi, true) <= 0;
    done(v, context);
    done(lo, context);
    done(hi, context);
    return result;
}

int16_t like(const RFExprNode* node, Ctx context)
{
    auto* ternary = static_cast<const RFExprTernary*>(node);
    RFExprString* text = rfExprEvalString(ternary->first, context);
    RFExprString* pattern = text ? rfExprEvalString(ternary->second, context) : nullptr;
    RFExprString* escape = nullptr;
    bool ready = pattern != nullptr;
    // An escape operand that is present but null makes the whole predicate false; one that is
    // absent means no escape character. Only the first unit of the escape text counts.
    if (ready && ternary->third) {
        escape = rfExprEvalString(ternary->third, context);
        ready = escape != nullptr;
    }
    int16_t result = 0;
    RFLikePattern compiled;
    if (ready &&
        rfLikeCompile(&compiled, pattern->text, escape ? escape->text[0] : RF_LIKE_NO_ESCAPE))
        result = rfLikeMatch(compiled, text->text, std::char_traits<char16_t>::length(text->text));
    // All three releases run on every path, with null for operands that were not evaluated.
    rfEvalRelease(context, text);
    rfEvalRelease(context, pattern);
    rfEvalRelease(context, escape);
    return result;
}

int16_t match(const RFExprNode* node, Ctx context)
{
    auto* binary = static_cast<const RFExprBinary*>(node);
    RFExprString* text = rfExprEvalString(binary->left, context);
    RFExprString* pattern = text ? rfExprEvalString(binary->right, context) : nullptr;
    int16_t result = 0;
    if (pattern) {
        size_t length = std::char_traits<char16_t>::length(pattern->text);
        // Each pattern unit compiles to a bounded number of units, so the
        // buffer's growth ends.
        for (size_t room = length + 1; room <= 8 * length + 64; room += 30) {
            // The compiled size is not known beforehand, so the compiler is called again with 30
            // more units for as long as it reports the buffer too short. For a pattern of 3 units
            // the rooms are 4, 34 and 64, as the limit is 88. Any other error ends the loop with
            // no match.
            std::u16string compiled(room, u'\0');
            int status = shPatternCompile(compiled.data(), pattern->text, static_cast<int>(room));
            if (status == PAT_OK)
                result = shPatternFind(text->text, compiled.c_str());
            if (status != PAT_ERR_TOO_LONG)
                break;
        }
    }
    rfEvalRelease(context, text);
    rfEvalRelease(context, pattern);
    return result;
}

// Whether the text parses as a value of the kind (DT_KIND_*).
int16_t parses(const RFExprNode* node, int kind, Ctx context)
{
    RFExprString* text = rfExprEvalString(node, context);
    if (!text)
        return 0;
    ShDateTime value = rfNullDateTime();
    // The locale parser is asked only when the general one fails. The parsed value itself is
    // dropped; only success counts.
    int16_t result = dtParse(&value, text->text, kind) == DT_OK ||
        dtParseWithLocale(&value, text->text, kind, 1) == 0;
    rfEvalRelease(context, text);
    return result;
}

int16_t isNumberText(const RFExprNode* node, Ctx context)
{
    RFExprString* text = rfExprEvalString(node, context);
    if (!text)
        return 0;
    int16_t result = intlCheckNumberText(text->text) != 0;
    rfEvalRelease(context, text);
    return result;
}

// A string column equals a string constant: code unit by code unit, the
// longer text may go on with blanks only.
int16_t columnEqualsConstant(const RFExprNode* node, Ctx context)
{
    auto* binary = static_cast<const RFExprBinary*>(node);
    const RFExprNode* column = binary->left;
    const RFExprNode* constant = binary->right;
    // The column may stand on either side of the equals sign. If neither side is a string column,
    // the test after the swap fails and the result is false.
    if (column->kind != RFK_COLUMN_STRING)
        std::swap(column, constant);
    if (column->kind != RFK_COLUMN_STRING || constant->kind != RFK_CONST_STRING)
        return 0;
    RFExprString* text = static_cast<const RFExprStringConst*>(constant)->text;
    RFColumnItem item(column, context);
    // Both texts are read where they are stored, without making expression strings, so there is
    // nothing to release.
    auto* value = static_cast<const char16_t*>(item.value());
    if (!value || !text || (item.type() != 1 && item.type() != 6))
        return 0;
    return rfEvalTextEqualsPadded(value, text->text);
}

// The row (from 0) of a row test: the row number the operand gives (from 1),
// else, without one or for null, the context's.
int32_t testedRow(const RFExprNode* operand, Ctx context)
{
    if (operand) {
        long double number = rfExprEvalNumber(operand, context);
        // Row numbers are truncated before the shift to a zero base: 3.7 gives row 2. A number
        // below 1 gives a negative row, so callers go through rfEvalRow and test its result.
        if (!rfIsNullNumber(number))
            return rfEvalTruncate32(number) - 1;
    }
    return context->row;
}

// isRowNew and isRowModified: a bit of the row's status.
int16_t rowStatus(const RFExprNode* node, uint16_t bit, Ctx context)
{
    RFRowRecord* row =
        rfEvalRow(context, testedRow(static_cast<const RFExprUnary*>(node)->operand, context));
    return row && (row->trailer->status & bit) ? 1 : 0;
}

// isSelected: the selected mark of the row's entry for the report's layout.
int16_t rowSelected(const RFExprNode* node, Ctx context)
{
    RFRowRecord* row =
        rfEvalRow(context, testedRow(static_cast<const RFExprUnary*>(node)->operand, context));
    const RFTableRecord* table = rfEvalTable(context);
    const RFRowTrailer* trailer = row ? row->trailer : nullptr;
    const int16_t slot = table ? table->layoutSlot : -1;
    // The slot belongs to the table while the layout array belongs to the row, so the slot is
    // checked against the row's own count before it is used.
    if (!trailer || !trailer->layouts || slot < 0 || slot >= trailer->slots)
        return 0;
    const RFLayoutEntry* entry = trailer->layouts[slot];
    return entry && (entry->flag & RF_LAYOUT_SELECTED) ? 1 : 0;
}

// isExpanded( row, level ): whether the tree node of the row (from 1; null
// the context's) at the level (from 1; null level 1) is expanded.
int16_t treeExpanded(const RFExprNode* node, Ctx context)
{
    auto* binary = static_cast<const RFExprBinary*>(node);
    const int32_t index = testedRow(binary->left, context);
    const long double number = rfExprEvalNumber(binary->right, context);
    const int32_t level = rfIsNullNumber(number) ? 1 : rfEvalTruncate32(number);
    if (!rfEvalRow(context, index) || !context->report || !context->report->object)
        return 0;
    // The index counts from 0 here but the port expects rows from 1, hence the + 1.
    return rfPortOf(context->report).treeExpanded(context->report, index + 1, level) ? 1 : 0;
}

// A chain of AND and OR (they share one precedence and group left) worked
// through from its leftmost operand.  AND gives a false or null left result
// without evaluating its right operand, OR a true one.
int16_t logical(const RFExprNode* node, Ctx context)
{
    // The chain collects the nested left operands in a list, so a long filter does not recurse
    // once per operator. Only the right operands and the bottom one are evaluated by recursion.
    RFOperatorChain<const RFExprBinary> chain(
        node, [](const RFExprNode* n) { return rfExprChainFamily(n->kind) == 4; });
    int16_t value = rfExprEvalBool(chain.bottom(), context);
    // The deepest operator is the last in the chain, so counting down works from left to right.
    // For a OR b AND c, grouped as (a OR b) AND c, a true a skips b, and then c is evaluated.
    for (size_t i = chain.size(); i-- > 0;) {
        const bool decided =
            chain[i]->kind == RFK_AND ? value == 0 || value == RF_BOOL_NULL : value == 1;
        if (!decided)
            value = rfExprEvalBool(chain[i]->right, context);
    }
    return value;
}

}  // namespace

int16_t rfExprEvalBool(const RFExprNode* node, const RFEvalContext* context)
{
    // A missing node and a nearly used up stack both give false, which ends deep recursion instead
    // of overflowing the stack.
    if (!node || rfEvalStackLow())
        return 0;
    const int16_t kind = node->kind;
    if (kind >= RFK_LT && kind <= RFK_GE) {
        // Numbers need no value record: the common filter and if() path.
        auto* binary = static_cast<const RFExprBinary*>(node);
        long double a = rfExprEvalNumber(binary->left, context);
        long double b = rfExprEvalNumber(binary->right, context);
        if (rfIsNullNumber(a) || rfIsNullNumber(b))
            return 0;
        // The kind itself is passed as the operator index, so the number kinds must equal the
        // values that kind % 6 gives in the general path below.
        return rfEvalHolds(kind, rfEvalCompareNumbers(a, b));
    }
    // Four value types with six operators each: kind 14 gives 14 / 6 = 2, a time comparison, and
    // 14 % 6 = 2, the third operator.
    if (kind >= 0 && kind <= 23) {
        static constexpr int16_t kTypes[] = {RFT_NUMBER, RFT_STRING, RFT_TIME, RFT_DATE};
        return comparison(node, kTypes[kind / 6], kind % 6, context);
    }
    if (kind >= RFK_DECIMAL_COMPARE && kind < RFK_DECIMAL_COMPARE + 6)
        return comparison(node, RFT_DECIMAL, kind - RFK_DECIMAL_COMPARE, context);
    auto operand = [node] { return static_cast<const RFExprUnary*>(node)->operand; };
    switch (kind) {
    case RFK_CELL_BOOLEAN: {
        auto* cell = static_cast<const RFValueCell*>(node);
        return cell->expression ? rfExprEvalBool(cell->expression, context) : 0;
    }
    case RFK_AND:
    case RFK_OR:
        return logical(node, context);
    case RFK_NOT: {
        int16_t value = rfExprEvalBool(operand(), context);
        // A null operand stays null. A comparison with a null side has already become false at
        // this point, though, so NOT around it gives true.
        return value == RF_BOOL_NULL ? value : static_cast<int16_t>(value == 0);
    }
    case RFK_MATCH:
        return match(node, context);
    case RFK_STRING_COLUMN_EQ:
        return columnEqualsConstant(node, context);
    case RFK_IS_ROW_MODIFIED:
        return rowStatus(node, RF_ROW_MODIFIED, context);
    case RFK_IS_ROW_NEW:
        return rowStatus(node, RF_ROW_NEW, context);
    case RFK_IS_SELECTED:
        return rowSelected(node, context);
    case RFK_IS_EXPANDED:
        return treeExpanded(node, context);
    case RFK_IS_NUMBER:
        return isNumberText(operand(), context);
    case RFK_IS_TIME:
        return parses(operand(), DT_KIND_TIME, context);
    case RFK_IS_NULL:
        return rfIsNullNumber(rfExprEvalNumber(operand(), context));
    case RFK_IS_NULL_STRING: {
        RFExprString* text = rfExprEvalString(operand(), context);
        rfEvalRelease(context, text);
        // Only the pointer is tested after the release; the text is no longer read.
        return !text;
    }
    case RFK_IS_NULL_DATE: {
        ShDateTime value;
        rfExprEvalDateTime(&value, operand(), context);
        // A value with just a date or just a time is not null; both parts have to be missing.
        return rfEvalNoDate(value) && rfEvalNoTime(value);
    }
    case RFK_IS_DATE:
        return parses(operand(), DT_KIND_DATE, context);
    case RFK_IS_DATETIME:
        return parses(operand(), DT_KIND_DATETIME, context);
    case RFK_LIKE:
        return like(node, context);
    case RFK_IN:
        return inList(node, RFT_NUMBER, context);
    case RFK_IN_STRING:
        return inList(node, RFT_STRING, context);
    case RFK_IN_DATE:
        return inList(node, RFT_DATE, context);
    case RFK_IN_TIME:
        return inList(node, RFT_TIME, context);
    case RFK_IN_DECIMAL:
        return inList(node, RFT_DECIMAL, context);
    case RFK_BETWEEN:
        return between(node, RFT_NUMBER, context);
    case RFK_BETWEEN_STRING:
        return between(node, RFT_STRING, context);
    case RFK_BETWEEN_DATE:
        return between(node, RFT_DATE, context);
    case RFK_BETWEEN_TIME:
        return between(node, RFT_TIME, context);
    case RFK_BETWEEN_DECIMAL:
        return between(node, RFT_DECIMAL, context);
    default:
        return 0;
    }
}

uint16_t rfExprCaseSelect(const RFExprCase* node, const RFEvalContext* context)
{
    const int16_t type = node->selectorType;
    // Other selector types are turned away before anything is evaluated, as evaluate() has no case
    // for them.
    if (type != RFT_STRING && type != RFT_NUMBER && type != RFT_TIME && type != RFT_DATE &&
        type != RFT_DECIMAL)
        return RF_CASE_NO_MATCH;
    Value selector = evaluate(node->selector, type, context);
    uint16_t found = RF_CASE_NO_MATCH;
    // Pairs are tried in order and the first match wins. A null selector skips the loop and so
    // matches no pair, not even one that lists null.
    for (uint16_t pair = 0; !selector.null && pair < node->pairCount && found == RF_CASE_NO_MATCH;
         ++pair) {
        // Each pair takes two entries, and the first holds its list of tests: pair 1 is found at
        // index 2.
        auto* list = static_cast<const RFExprValueList*>(node->pairs[2 * pair]);
        for (uint16_t i = 0; list && i < list->count; ++i) {
            const RFExprNode* item = list->elements[i];
            bool hold = false;
            if (item->kind == RFK_CASE_RANGE) {
                auto* range = static_cast<const RFExprBinary*>(item);
                Value lo = evaluate(range->left, type, context);
                // As in between(), a null lower bound leaves the upper one unevaluated, and both
                // bounds belong to the range.
                Value hi = lo.null ? Value{type} : evaluate(range->right, type, context);
                hold = !hi.null && compare(selector, lo, true) >= 0 &&
                    compare(selector, hi, true) <= 0;
                done(lo, context);
                done(hi, context);
            } else if (item->kind >= RFK_CASE_IS_EQ && item->kind <= RFK_CASE_IS_NE) {
                Value x = evaluate(static_cast<const RFExprUnary*>(item)->operand, type, context);
                if (!x.null) {
                    int sign = compare(selector, x, true);
                    // The table turns the CASE IS kinds into operator indexes, and its order must
                    // follow those kinds: RFK_CASE_IS_EQ + 2 stands for greater than. For selector
                    // 7 and operand 5 the sign is 1, so that test holds.
                    static constexpr int kFamily[] = {RF_COMPARE_EQUAL, RF_COMPARE_GREATER_EQUAL,
                        RF_COMPARE_GREATER, RF_COMPARE_LESS_EQUAL, RF_COMPARE_LESS,
                        RF_COMPARE_NOT_EQUAL};
                    hold = rfEvalHolds(kFamily[item->kind - RFK_CASE_IS_EQ], sign);
                }
                done(x, context);
            } else {
                Value x = evaluate(item, type, context);
                hold = !x.null && compare(selector, x, true) == 0;
                done(x, context);
            }
            if (hold) {
                found = pair;
                // This leaves only the list of the current pair; the outer loop ends because found
                // is no longer RF_CASE_NO_MATCH. The selector is evaluated once for all pairs and
                // released after the loop.
                break;
            }
        }
    }
    done(selector, context);
    return found;
}
