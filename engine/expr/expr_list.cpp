// Expression lists: a text of comma-separated expressions becomes a list
// cell whose elements are cells of each expression's own type.

#include <string>
#include <vector>

#include "engine/expr/expr_compiler.h"
#include "engine/expr/expr_messages.h"
#include "engine/expr/expr_tree.h"
#include "runtime/memory/mem_context.h"

namespace {

// The column type for a list, taken from its first element. Dates become date-time columns, and a
// type without a case of its own, such as boolean, becomes a string column.
uint8_t listColumnType(int16_t type)
{
    switch (type) {
    case RFT_TIME:
        return RF_COLTYPE_TIME;
    case RFT_DATE:
        return RF_COLTYPE_DATETIME;
    case RFT_DECIMAL:
        return RF_COLTYPE_DECIMAL;
    case RFT_NUMBER:
        return RF_COLTYPE_NUMBER;
    default:
        return RF_COLTYPE_STRING;
    }
}

}  // namespace

// The texts between the commas that stand outside parentheses and quotes,
// without surrounding blanks.
std::vector<std::u16string> rfExprSplitList(const char16_t* text)
{
    std::vector<std::u16string> parts;
    std::u16string current;
    int depth = 0;
    char16_t quote = 0;
    // Commas split only at depth 0 and outside quotes, so "a, f(b, c), 'x,y'" gives three parts.
    // Parentheses inside quotes do not change the depth.
    for (const char16_t* p = text; *p; ++p) {
        const char16_t c = *p;
        if (quote) {
            current.push_back(c);
            // A tilde inside quotes takes the next character with it, so ~' does not close the
            // string. The test of p[1] keeps the loop from stepping over the terminator.
            if (c == u'~' && p[1]) {
                current.push_back(*++p);
                continue;
            }
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth == 0) {
            parts.push_back(current);
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    // Added even when empty: an empty text gives one empty part, and "a," gives "a" and an empty
    // one.
    parts.push_back(current);
    for (std::u16string& part : parts) {
        const size_t first = part.find_first_not_of(u" \t\r\n");
        const size_t last = part.find_last_not_of(u" \t\r\n");
        part =
            first == std::u16string::npos ? std::u16string() : part.substr(first, last - first + 1);
    }
    return parts;
}

// The cell kind that holds a result type, or -1 for a type a list cannot hold; the caller must
// test for it before making a node.
int16_t rfExprCellKindOf(int16_t type)
{
    switch (type) {
    case RFT_STRING:
        return RFK_CELL_STRING;
    case RFT_NUMBER:
        return RFK_CELL_REAL;
    case RFT_BOOLEAN:
        return RFK_CELL_BOOLEAN;
    case RFT_TIME:
        return RFK_CELL_TIME;
    case RFT_DATE:
        return RFK_CELL_DATETIME;
    case RFT_DECIMAL:
        return RFK_CELL_DECIMAL;
    default:
        return -1;
    }
}

// Compiles all parts or none: on failure the cells made so far are freed, null is returned and the
// message goes to error, which may be null but otherwise needs room for 256 characters. A null
// source text gives null with an empty message.
RFValueCell* rfExprCompileList(RFExprSymbols* symbols, char16_t* error)
{
    if (error)
        error[0] = 0;
    const char16_t* source = symbols->sourceText;
    if (!source)
        return nullptr;
    MemContext* context = symbols->context;
    MemSubPool* subPool = symbols->subPool;
    std::vector<RFValueCell*> elements;
    const char16_t* message = nullptr;
    RFExprCompiler compiler(symbols);
    for (const std::u16string& part : rfExprSplitList(source)) {
        // An empty part ends the list, so a trailing comma adds no element; if the first part is
        // empty, no element exists and the failure path below is taken.
        if (part.empty())
            break;
        RFExprNode* tree = compiler.compileText(part.c_str());
        if (!tree)
            break;
        const int16_t type = rfExprResultType(tree);
        const int16_t kind = rfExprCellKindOf(type);
        if (kind < 0) {
            // No cell holds the tree yet, so freeing the elements below would not reach it.
            rfExprFree(context, tree);
            compiler.setError(RFMSG_EXPECT_BITMAP);
            break;
        }
        auto* cell = rfExprNewNode<RFValueCell>(context, subPool, kind);
        cell->expression = tree;
        // One compiler serves all parts, so the nodes are taken before the next part is compiled.
        cell->nodes = compiler.takeNodes();
        cell->source = rfExprDupText(context, subPool, part.data(), part.size());
        cell->evaluateAgain = kind != RFK_CELL_BOOLEAN;
        // The null values are set for every cell kind, whichever value member it uses.
        cell->realDefault = cell->realValue = RF_NULL_NUMBER;
        cell->decimalDefault = cell->decimalValue = rfNullDecimal();
        cell->dateDefault = cell->dateValue = rfNullDateTime();
        elements.push_back(cell);
    }
    // The count is 16 bits wide; 65536 elements would be stored as 0.
    if (compiler.failed() || elements.empty() || elements.size() > 65535) {
        for (RFValueCell* cell : elements)
            rfExprFree(context, cell);
        message = compiler.errorText();
        if (error) {
            size_t i = 0;
            for (; message[i] && i < 255; ++i)
                error[i] = message[i];
            error[i] = 0;
        }
        return nullptr;
    }
    // The list and its pointer array are one block, the form exprListAfterRead sets up again for a
    // list read from an image.
    auto* list = rfExprNewNodeWithTail<RFValueCell>(
        context, subPool, RFK_EXPR_LIST, elements.size(), sizeof(RFValueCell*));
    list->source = rfExprDupText(context, subPool, source);
    list->count = static_cast<uint16_t>(elements.size());
    list->elements = rfExprTail<RFValueCell*>(list);
    std::copy(elements.begin(), elements.end(), list->elements);
    // The first element decides alone: "1, 'x'" gives a number column.
    symbols->resultColumnType = listColumnType(rfExprResultType(elements[0]));
    return list;
}
