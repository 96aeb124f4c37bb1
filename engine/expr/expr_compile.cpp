// The compile entry: default form, the cell chosen by value type and
// expected kind, the default value read from the default part, and new
// empty cells.

#include "engine/expr/expr_compile.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/expr/expr_compiler.h"
#include "engine/expr/expr_messages.h"
#include "engine/expr/expr_tree.h"
#include "platform/base/wide_string.h"
#include "runtime/locale/intl_settings.h"
#include "runtime/locale/locale_date_parser.h"
#include "runtime/memory/mem_context.h"

namespace {

// Turns an attribute text into a value cell that holds a default, an expression and a copy of the
// source. rfExprCompile splits off the default part, has an RFExprCompiler build the expression
// tree, and lets chooseCell match the expression's value type with the kind the caller expects. A
// refused match goes through the compiler's setError, so both sorts of failure leave by the same
// exit with the expression freed. On success the node blocks pass from the compiler to the cell,
// and the symbols receive the result column type and width. rfExprNewCell makes a cell without
// compiling anything.
constexpr size_t kDefaultChars = 1023;

// The value type of a constant of the expected kind.
int16_t constantType(int16_t kind)
{
    switch (kind) {
    case RFK_CELL_BOOLEAN:
        return RFT_BOOLEAN;
    case RFK_CELL_REAL:
    case RFK_CELL_LONG:
        return RFT_NUMBER;
    case RFK_CELL_STRING:
    case RFK_CELL_FORMAT:
    case RFK_CELL_POINTER:
        return RFT_STRING;
    case RFK_CELL_TIME:
        return RFT_TIME;
    case RFK_CELL_DATETIME:
        return RFT_DATE;
    case RFK_CELL_PICTURE:
        return RFT_PICTURE;
    case RFK_CELL_DECIMAL:
        return RFT_DECIMAL;
    default:
        // Kinds without a case, RFK_CELL_ANY and RFK_CELL_DATE among them, give a type that
        // chooseCell has no case for, so a constant text expected as one of them fails with a
        // message.
        return RFT_UNDETERMINED;
    }
}

bool equalsNoCase(const std::u16string& a, const char16_t* b)
{
    return lstrcmpiW(a.c_str(), b) == 0;
}

std::string narrow(const std::u16string& text)
{
    std::string out;
    // Each character from 128 up becomes one '?', which ends the number for strtol and strtod:
    // digits before it count, those after it do not.
    for (char16_t c : text)
        out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

ShDateTime parseDefault(const std::u16string& text, int kind)
{
    ShDateTime value = rfNullDateTime();
    if (dtParse(&value, text.c_str(), kind) == DT_OK)
        return value;
    // The first attempt may have written to the value, so it is reset before the locale's own
    // formats are tried. Text that neither parser takes gives the null date, not an error.
    value = rfNullDateTime();
    if (dtParseWithLocale(&value, text.c_str(), kind, 1) == 0)
        return value;
    return rfNullDateTime();
}

// The cell kind of a date-typed expression: 39 when every value it can give
// is a date without time (date columns and constants, the date functions,
// and conditionals, aggregates and relative dates over such values), else
// 41.
int16_t dateCellKind(const RFExprNode* node)
{
    // A missing operand counts as a datetime, the wider kind, so an incomplete tree never yields a
    // date-only cell.
    if (!node)
        return RFK_CELL_DATETIME;
    // Recursion carries the answer up the tree: a relative date over an RFK_IF_DATE is date-only
    // just when both branches of the conditional are, and one datetime branch makes the whole
    // expression RFK_CELL_DATETIME.
    auto dateOnly = [](const RFExprNode* n) { return dateCellKind(n) == RFK_CELL_DATE; };
    bool date = false;
    switch (node->kind) {
    case RFK_COLUMN_DATE:
    case RFK_CONST_DATE:
    case RFK_CELL_DATE:
    case RFK_DATE:           // date(string)
    case RFK_DATE_OF:        // date(datetime)
    case RFK_DATE_OF_PARTS:  // date(year, month, day)
        date = true;
        break;
    case RFK_RELATIVE_DATE:  // relativedate(d, n) keeps the time of d
        date = dateOnly(static_cast<const RFExprBinary*>(node)->left);
        break;
    case RFK_IF_DATE: {  // if(b, d1, d2)
        auto* n = static_cast<const RFExprTernary*>(node);
        date = dateOnly(n->second) && dateOnly(n->third);
        break;
    }
    case RFK_CASE_DATE: {  // case() of dates
        auto* n = static_cast<const RFExprCase*>(node);
        // A case without an else passes this first test and depends on its pairs alone. The result
        // of pair i is at index 2 * i + 1, so pair 1 is checked at index 3, and the loop stops at
        // the first result that is not date-only.
        date = !n->elseNode || dateOnly(n->elseNode);
        for (uint32_t i = 0; date && i < n->pairCount; ++i)
            date = dateOnly(n->pairs[2 * i + 1]);
        break;
    }
    default:
        if (rfExprIsAggregateKind(node->kind) && rfExprResultType(node) == RFT_DATE) {
            // The shape is checked before the cast because only nodes of these two shapes are read
            // as RFExprAggregate; a date aggregate of another shape stays a datetime.
            const RFExprShape shape = rfExprKindInfo(node->kind).shape;
            if (shape == RFExprShape::Aggregate || shape == RFExprShape::RankedAggregate)
                date = dateOnly(static_cast<const RFExprAggregate*>(node)->expression);
        }
        break;
    }
    return date ? RFK_CELL_DATE : RFK_CELL_DATETIME;
}

// A new cell; with `blocks`, in the node blocks of the compile that made its
// expression, so that the cell, its source text and its nodes make one
// allocation.
RFValueCell* newCell(RFExprSymbols* symbols, RFExprCompiler* blocks, int16_t kind)
{
    // A node made by the compiler has inBlock set, which rfExprCompile tests later to decide where
    // the source text goes.
    if (blocks)
        return blocks->node<RFValueCell>(kind);
    return rfExprNewNode<RFValueCell>(symbols->context, symbols->subPool, kind);
}

// The cell for the value type and expected kind, with its default read from
// the default part; null with the message number set when they do not go
// together.
RFValueCell* chooseCell(RFExprSymbols* symbols, RFExprCompiler* blocks,
    const RFExprNode* expression, int16_t type, int16_t expected, bool hasDefault,
    const std::u16string& part, int32_t& message)
{
    MemContext* context = symbols->context;
    MemSubPool* subPool = symbols->subPool;
    switch (type) {
    case RFT_BOOLEAN: {
        // A break out of this switch means the type and the expected kind do not fit, and leads to
        // the shared boolean or number message at the end. Cases with a message of their own
        // return directly.
        if (expected != RFK_CELL_BOOLEAN && expected != RFK_CELL_ANY)
            break;
        RFValueCell* cell = newCell(symbols, blocks, RFK_CELL_BOOLEAN);
        // Any default other than these three words, compared without regard to case, counts as
        // false and is not reported.
        if (hasDefault)
            cell->boolDefault = equalsNoCase(part, u"yes") || equalsNoCase(part, u"true") ||
                equalsNoCase(part, u"1");
        cell->boolValue = cell->boolDefault;
        return cell;
    }
    case RFT_NUMBER: {
        if (expected != RFK_CELL_LONG && expected != RFK_CELL_REAL && expected != RFK_CELL_ANY)
            break;
        // The text is checked before the cell is made, since strtol and strtod would quietly
        // accept a bad number as far as they could read it.
        if (hasDefault && !intlCheckNumberText(part.c_str()))
            break;
        // Only an explicit RFK_CELL_LONG gives a whole number; RFK_CELL_ANY gets a real. A default
        // of "12.7" is therefore cut to 12 in a long cell, where strtol stops at the point.
        const bool isLong = expected == RFK_CELL_LONG;
        RFValueCell* cell = newCell(symbols, blocks, isLong ? RFK_CELL_LONG : RFK_CELL_REAL);
        if (hasDefault) {
            const std::string text = narrow(part);
            if (isLong)
                cell->longDefault = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
            else
                cell->realDefault = std::strtod(text.c_str(), nullptr);
        }
        cell->longValue = cell->longDefault;
        cell->realValue = cell->realDefault;
        return cell;
    }
    case RFT_STRING: {
        if (expected != RFK_CELL_STRING && expected != RFK_CELL_ANY &&
            expected != RFK_CELL_FORMAT && expected != RFK_CELL_POINTER) {
            message = RFMSG_EXPECT_STRING;
            return nullptr;
        }
        // Format and pointer cells keep their own kind although they hold strings; only
        // RFK_CELL_ANY is replaced, by the plain string kind.
        RFValueCell* cell =
            newCell(symbols, blocks, expected == RFK_CELL_ANY ? RFK_CELL_STRING : expected);
        if (hasDefault)
            cell->textDefault = rfExprDupText(context, subPool, part.data(), part.size());
        return cell;
    }
    case RFT_TIME:
    case RFT_DATE: {
        const bool time = type == RFT_TIME;
        const int16_t kind = time ? RFK_CELL_TIME : RFK_CELL_DATETIME;
        // For a date value the kind here is RFK_CELL_DATETIME, so an expected RFK_CELL_DATE is
        // refused; date-only cells arise only from RFK_CELL_ANY through dateCellKind.
        if (expected != kind && expected != RFK_CELL_ANY) {
            message = time ? RFMSG_EXPECT_TIME : RFMSG_EXPECT_DATETIME;
            return nullptr;
        }
        // An attribute of any type takes the date kind of a date expression.
        RFValueCell* cell = newCell(
            symbols, blocks, !time && expected == RFK_CELL_ANY ? dateCellKind(expression) : kind);
        cell->dateDefault = rfNullDateTime();
        if (hasDefault)
            cell->dateDefault = parseDefault(part, time ? DT_KIND_TIME : DT_KIND_DATETIME);
        cell->dateValue = cell->dateDefault;
        return cell;
    }
    case RFT_PICTURE:
        if (expected != RFK_CELL_PICTURE && expected != RFK_CELL_ANY) {
            message = RFMSG_EXPECT_BITMAP;
            return nullptr;
        }
        return newCell(symbols, blocks, RFK_CELL_PICTURE);
    case RFT_DECIMAL: {
        if (expected != RFK_CELL_REAL && expected != RFK_CELL_LONG && expected != RFK_CELL_ANY &&
            expected != RFK_CELL_DECIMAL)
            break;
        // The cell is of decimal kind even when the caller expected a real or a long, so callers
        // must look at the kind of the cell they get and not assume the one they asked for.
        RFValueCell* cell = newCell(symbols, blocks, RFK_CELL_DECIMAL);
        cell->decimalDefault = rfNullDecimal();
        cell->decimalValue = cell->decimalDefault;
        return cell;
    }
    default:
        message = RFMSG_EXPECT_BITMAP;
        return nullptr;
    }
    message = type == RFT_BOOLEAN ? RFMSG_EXPECT_BOOLEAN : RFMSG_EXPECT_NUMBER;
    return nullptr;
}

void copyError(char16_t* error, const char16_t* text)
{
    size_t i = 0;
    // Stops one short of the buffer size to leave room for the terminator: at most 255 characters
    // are copied. A null text gives an empty string.
    for (; text && text[i] && i < RF_EXPR_ERROR_CHARS - 1; ++i)
        error[i] = text[i];
    error[i] = 0;
}

}  // namespace

uint8_t rfExprColumnTypeOf(int16_t type)
{
    switch (type) {
    case RFT_NUMBER:
        return RF_COLTYPE_NUMBER;
    case RFT_TIME:
        return RF_COLTYPE_TIME;
    case RFT_DATE:
        return RF_COLTYPE_DATETIME;
    case RFT_DECIMAL:
        return RF_COLTYPE_DECIMAL;
    default:
        return RF_COLTYPE_STRING;
    }
}

RFValueCell* rfExprCompile(
    RFExprSymbols* symbols, int16_t expectedKind, int16_t defaultForm, char16_t* error)
{
    // Lists take their own path before anything else, so defaultForm is not looked at for them.
    if (expectedKind == RFK_EXPR_LIST)
        return rfExprCompileList(symbols, error);
    if (error)
        error[0] = 0;
    const char16_t* const source = symbols->sourceText;
    if (!source)
        return nullptr;

    // Split the default part from the expression.
    bool hasDefault = false;
    std::u16string part;
    const char16_t* expressionText = source;
    // For "0<TAB>salary" the part becomes "0" and the expression text "salary". Without a tab the
    // whole text is the part and expressionText is null, which marks a constant. A part longer
    // than kDefaultChars is cut, but the expression still starts right after the tab.
    if (defaultForm) {
        hasDefault = true;
        const char16_t* tab = source;
        while (*tab && *tab != u'\t')
            ++tab;
        part.assign(source, std::min<size_t>(tab - source, kDefaultChars));
        expressionText = *tab ? tab + 1 : nullptr;
    }

    RFExprCompiler compiler(symbols);
    RFExprNode* expression = nullptr;
    int16_t type;
    if (expressionText) {
        // While the expression compiles, the symbols show only its text without the default part.
        // The full source is put back before any return, so the caller finds its pointer
        // unchanged.
        symbols->sourceText = expressionText;
        expression = compiler.compileText(expressionText);
        symbols->sourceText = source;
        // Nothing compiled and no error recorded: the caller gets null with the error text still
        // empty, which tells this case from a real failure.
        if (!expression && !compiler.failed())
            return nullptr;
        type = rfExprResultType(expression);
    } else {
        type = constantType(expectedKind);
    }

    RFValueCell* cell = nullptr;
    if (!compiler.failed()) {
        int32_t message = 0;
        // A constant has no expression and passes no compiler, so its cell is allocated by itself
        // and not in node blocks.
        cell = chooseCell(symbols, expression ? &compiler : nullptr, expression, type, expectedKind,
            hasDefault, part, message);
        if (!cell)
            compiler.setError(message);
    }
    if (compiler.failed()) {
        rfExprFree(symbols->context, expression);
        if (error)
            copyError(error, compiler.errorText());
        return nullptr;
    }

    cell->expression = expression;
    // This must come before takeNodes, while the compiler still holds the blocks the cell lives
    // in. alloc gives zero-filled room for length + 1 characters, so copying just length of them
    // leaves the text terminated.
    if (cell->inBlock) {
        const size_t length = std::char_traits<char16_t>::length(source);
        cell->source = static_cast<char16_t*>(compiler.alloc((length + 1) * sizeof(char16_t)));
        std::memcpy(cell->source, source, length * sizeof(char16_t));
    } else {
        cell->source = rfExprDupText(symbols->context, symbols->subPool, source);
    }
    // From here the cell holds the node blocks and the compiler's list is empty. For a constant no
    // node was made, and the pointer is null.
    cell->nodes = compiler.takeNodes();
    // Taken from the value type, not from the cell kind: a boolean expression reports the string
    // column type.
    symbols->resultColumnType = rfExprColumnTypeOf(type);
    switch (cell->kind) {
    case RFK_CELL_BOOLEAN:
    case RFK_CELL_PICTURE:
        break;
    default:
        cell->evaluateAgain = 1;
    }
    symbols->resultWidth =
        static_cast<int16_t>(expression ? rfExprTextWidth(symbols, expression) : 0);
    return cell;
}

RFValueCell* rfExprNewCell(RFExprSymbols* symbols, int16_t kind)
{
    // No compiler is passed, so the cell and its source copy are separate allocations and not part
    // of node blocks.
    RFValueCell* cell =
        newCell(symbols, nullptr, kind == RFK_CELL_ANY ? RFK_CELL_PLACEHOLDER : kind);
    cell->source = rfExprDupText(symbols->context, symbols->subPool, symbols->sourceText);
    cell->evaluateAgain = 1;
    uint8_t columnType = RF_COLTYPE_NUMBER;
    int16_t width = 8;
    // Switches on the requested kind, not on cell->kind, because RFK_CELL_ANY has already become
    // the placeholder in the cell.
    switch (kind) {
    case RFK_CELL_BOOLEAN:
        // A new boolean cell starts out true, unlike a compiled one, whose value comes from the
        // default text.
        cell->boolValue = cell->boolDefault = 1;
        columnType = RF_COLTYPE_STRING;
        width = 10;
        break;
    case RFK_CELL_STRING:
    case RFK_CELL_FORMAT:
    case RFK_CELL_POINTER:
    case RFK_EXPR_LIST:
        columnType = RF_COLTYPE_STRING;
        width = 10;
        break;
    case RFK_CELL_ANY:
        cell->evaluateAgain = 0;
        break;
    case RFK_CELL_DECIMAL:
        cell->decimalValue = cell->decimalDefault = rfNullDecimal();
        columnType = RF_COLTYPE_DECIMAL;
        break;
    case RFK_CELL_DATE:
    case RFK_CELL_TIME:
    case RFK_CELL_DATETIME:
        cell->dateValue = cell->dateDefault = rfNullDateTime();
        break;
    default:
        break;
    }
    if (kind == RFK_EXPR_LIST)
        cell->evaluateAgain = 0;
    symbols->resultColumnType = columnType;
    symbols->resultWidth = width;
    return cell;
}
