/*
 * Describes how expression nodes and value cells lie in a stored image, and gives the matching
 * description for a node's kind. Field tables tie a stored offset and a conversion to a native
 * member; a layout adds the sizes, a counted tail where there is one, and a check to run after
 * reading. ExprImageNodes goes from kind to shape to layout, and cells are told apart further by
 * their kind. The checks refuse nodes whose operands lack the form that other code casts them to,
 * and they also restore the run-time state of cells.
 */
#include "engine/expr/expr_blocks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "engine/base/value_cell.h"
#include "engine/expr/expr_tree.h"

// The node records derive from RFExprNode, so they are not standard-layout
// types; the compilers this project builds with place their members as for
// plain structs, which offsetof then gives.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

using K = StoredKind;

// Every node starts with its 16-bit kind.
#define KIND(Record) VX_STORED_FIELD(Record, kind, 0, K::Int)

// The native size and the field count follow from the record and the table, so the stored size is
// the one number kept by hand. It suits layouts without a tail or a check; their other members
// keep their defaults.
#define LAYOUT(var, label, bytes, Record, list)                                                    \
    const StoredLayout var = {label, bytes, sizeof(Record), list, std::size(list)}

// A stored reference takes 4 bytes whatever the size of a native pointer: two of them from offset
// 4 end at 12, the stored size. Bytes 2 and 3, after the kind, belong to no field.
const StoredField kBinaryFields[] = {
    KIND(RFExprBinary),
    VX_STORED_FIELD(RFExprBinary, left, 4, K::Expr),
    VX_STORED_FIELD(RFExprBinary, right, 8, K::Expr),
};
// The right operand of IN is its value list.
bool binaryAfterRead(void* native, void*)
{
    auto* n = static_cast<RFExprBinary*>(native);
    // The IN kinds are a single kind, a run from RFK_IN_STRING to RFK_IN_TIME, and the decimal one
    // apart. The run depends on the order of the kind constants, so a kind put between its ends
    // would be taken as IN too.
    const bool in = n->kind == RFK_IN || (n->kind >= RFK_IN_STRING && n->kind <= RFK_IN_TIME) ||
        n->kind == RFK_IN_DECIMAL;
    // Operators other than IN pass unchecked, and so does an IN whose right operand is null. A
    // right operand of another kind is refused, since it would not have the members of a value
    // list.
    return !in || !n->right || n->right->kind == RFK_VALUE_LIST;
}
const StoredLayout kBinary = {.name = "two-operand node",
    .storedSize = 12,
    .nativeSize = sizeof(RFExprBinary),
    .fields = kBinaryFields,
    .fieldCount = std::size(kBinaryFields),
    .afterRead = binaryAfterRead,
    .afterReadAlone = true};

const StoredField kUnaryFields[] = {
    KIND(RFExprUnary),
    VX_STORED_FIELD(RFExprUnary, operand, 4, K::Expr),
};
LAYOUT(kUnary, "one-operand node", 8, RFExprUnary, kUnaryFields);

const StoredField kTernaryFields[] = {
    KIND(RFExprTernary),
    VX_STORED_FIELD(RFExprTernary, first, 4, K::Expr),
    VX_STORED_FIELD(RFExprTernary, second, 8, K::Expr),
    VX_STORED_FIELD(RFExprTernary, third, 12, K::Expr),
};
LAYOUT(kTernary, "three-operand node", 16, RFExprTernary, kTernaryFields);

// The array entry covers all four operands, 4 bytes each from offset 4, which makes the 20 bytes
// of the layout.
const StoredField kQuadFields[] = {
    KIND(RFExprQuad),
    VX_STORED_ARRAY(RFExprQuad, operands, 4, K::Expr),
};
LAYOUT(kQuad, "four-operand node", 20, RFExprQuad, kQuadFields);

// The three numbers are 2 bytes each in the image: they start at 4, 6 and 8, and the record ends
// at 10.
const StoredField kColumnRefFields[] = {
    KIND(RFExprColumnRef),
    VX_STORED_FIELD(RFExprColumnRef, column, 4, K::Int),
    VX_STORED_FIELD(RFExprColumnRef, original, 6, K::Int),
    VX_STORED_FIELD(RFExprColumnRef, rowOffset, 8, K::Int),
};
LAYOUT(kColumnRef, "column reference", 10, RFExprColumnRef, kColumnRefFields);

// The 8-byte double starts at offset 4, where a native double would often not be placed. Stored
// and native offsets therefore differ, and the record cannot simply be copied whole.
const StoredField kNumberFields[] = {
    KIND(RFExprNumber),
    VX_STORED_FIELD(RFExprNumber, value, 4, K::Double),
};
LAYOUT(kNumber, "number constant", 12, RFExprNumber, kNumberFields);

// The constant's text is stored as CountedText, unlike the names and source texts in other tables,
// which are Text. The two are different conversions and cannot be exchanged.
const StoredField kStringFields[] = {
    KIND(RFExprStringConst),
    VX_STORED_FIELD(RFExprStringConst, text, 4, K::CountedText),
};
LAYOUT(kString, "string constant", 8, RFExprStringConst, kStringFields);

const StoredField kDateTimeFields[] = {
    KIND(RFExprDateTimeConst),
    VX_STORED_FIELD(RFExprDateTimeConst, value, 4, K::DateTime),
};
LAYOUT(kDateTime, "date-time constant", 16, RFExprDateTimeConst, kDateTimeFields);

// The decimal fills the 16 bytes from offset 4 to the end at 20.
const StoredField kDecimalFields[] = {
    KIND(RFExprDecimalConst),
    VX_STORED_FIELD(RFExprDecimalConst, value, 4, K::Decimal),
};
LAYOUT(kDecimal, "decimal constant", 20, RFExprDecimalConst, kDecimalFields);

// Just the 2-byte kind is described, yet the node takes 4 bytes in the image.
const StoredField kNoOperandFields[] = {KIND(RFExprNode)};
LAYOUT(kNoOperand, "node without operands", 4, RFExprNode, kNoOperandFields);

const StoredField kRowOffsetFields[] = {
    KIND(RFExprRowOffset),
    VX_STORED_FIELD(RFExprRowOffset, rowOffset, 4, K::Int),
};
LAYOUT(kRowOffset, "row offset node", 6, RFExprRowOffset, kRowOffsetFields);

const StoredField kArgRefFields[] = {
    KIND(RFExprArgRef),
    VX_STORED_FIELD(RFExprArgRef, index, 4, K::Int),
};
LAYOUT(kArgRef, "argument reference", 6, RFExprArgRef, kArgRefFields);

const StoredField kValueRefFields[] = {
    KIND(RFExprValueRef),
    VX_STORED_FIELD(RFExprValueRef, name, 4, K::Text),
    VX_STORED_FIELD(RFExprValueRef, slot, 8, K::Int),
};
LAYOUT(kValueRef, "value reference", 12, RFExprValueRef, kValueRefFields);

// A distinct list: a 16-bit count, then 8-byte entries of the value type and
// the expression, held natively in an array the list points to and owned by
// its aggregate.
const StoredField kDistinctEntryFields[] = {
    VX_STORED_FIELD(RFExprDistinctEntry, type, 0, K::Int),
    VX_STORED_FIELD(RFExprDistinctEntry, node, 4, K::Expr),
};
// The field count is written out here, so it must be changed together with kDistinctEntryFields.
const StoredLayout kDistinctEntry = {
    "distinct entry", 8, sizeof(RFExprDistinctEntry), kDistinctEntryFields, 2};
const StoredField kDistinctFields[] = {VX_STORED_FIELD(RFExprDistinct, count, 0, K::Int)};
// countField is an index into the field table, not an offset: 0 is the count. The entries follow
// the 4-byte head, so a list of three takes 4 + 3 * 8 = 28 bytes.
const StoredLayout kDistinct = {.name = "distinct list",
    .storedSize = 4,
    .nativeSize = sizeof(RFExprDistinct),
    .fields = kDistinctFields,
    .fieldCount = 1,
    .element = &kDistinctEntry,
    .countField = 0,
    .nativeTailOffset = offsetof(RFExprDistinct, entries),
    .tail = StoredTail::Pointer};

// An aggregate whose expression is borrowed (the sum of a percent form)
// does not hold it: the expression belongs to the other operand of the
// division, which must be its holder.
bool aggregateBorrows(const uint8_t* in, StoredOrder, const StoredField& field)
{
    // This looks at the stored bytes, not at a native record. Offset 4 is the expression and 14
    // the borrowed mark, in the tables of both the plain and the ranked aggregate; moving either
    // field means changing the numbers here too.
    return field.offset == 4 && in[14] != 0;
}
bool aggregateAfterRead(void* native, void* reader)
{
    // The ranked layout uses this check as well, so RFExprRankedAggregate has to begin with the
    // members of RFExprAggregate for the cast to hold.
    auto* n = static_cast<RFExprAggregate*>(native);
    if (!n->borrowed)
        return true;
    // Any nonzero stored mark becomes 1.
    n->borrowed = 1;
    const auto* holder =
        static_cast<RFExprNode*>(static_cast<const RFImageReading*>(reader)->holder);
    // The holder's shape is tested before the cast, because left and right exist only in a
    // two-operand node.
    if (!holder || rfExprKindInfo(holder->kind).shape != RFExprShape::Binary)
        return false;
    const auto* division = static_cast<const RFExprBinary*>(holder);
    // The borrower must be the right operand, and there must be a left one to own the expression.
    // Otherwise nothing would be known to keep the borrowed expression alive.
    if (division->right != n || !division->left || !n->expression)
        return false;
    const RFExprNode* left = division->left;
    // The first accepted form: the left operand is the borrowed expression itself, as in x /
    // sum(x).
    if (left == n->expression)
        return true;
    // The second accepted form: the left operand is an aggregate over the same expression, as in
    // sum(x) / sum(x), where both aggregates point to one x. Pointers are compared, so an equal
    // but separate copy of x is refused.
    const RFExprShape shape = rfExprKindInfo(left->kind).shape;
    return (shape == RFExprShape::Aggregate || shape == RFExprShape::RankedAggregate) &&
        static_cast<const RFExprAggregate*>(left)->expression == n->expression;
}

const StoredField kAggregateFields[] = {
    KIND(RFExprAggregate),
    VX_STORED_FIELD(RFExprAggregate, expression, 4, K::Expr),
    VX_STORED_BLOCK(RFExprAggregate, distinct, 8, kDistinct),
    VX_STORED_FIELD(RFExprAggregate, scope, 12, K::Int),
    VX_STORED_FIELD(RFExprAggregate, borrowed, 14, K::Int),
};
const StoredLayout kAggregate = {.name = "aggregate",
    .storedSize = 16,
    .nativeSize = sizeof(RFExprAggregate),
    .fields = kAggregateFields,
    .fieldCount = std::size(kAggregateFields),
    .afterRead = aggregateAfterRead,
    .borrows = aggregateBorrows};

// The first 16 bytes repeat the plain aggregate's offsets, which aggregateBorrows and
// aggregateAfterRead depend on. Rank and count follow at 16 and 20, giving 24 bytes.
const StoredField kRankedFields[] = {
    KIND(RFExprRankedAggregate),
    VX_STORED_FIELD(RFExprRankedAggregate, expression, 4, K::Expr),
    VX_STORED_BLOCK(RFExprRankedAggregate, distinct, 8, kDistinct),
    VX_STORED_FIELD(RFExprRankedAggregate, scope, 12, K::Int),
    VX_STORED_FIELD(RFExprRankedAggregate, borrowed, 14, K::Int),
    VX_STORED_FIELD(RFExprRankedAggregate, rank, 16, K::Expr),
    VX_STORED_FIELD(RFExprRankedAggregate, count, 20, K::Expr),
};
const StoredLayout kRanked = {.name = "ranked aggregate",
    .storedSize = 24,
    .nativeSize = sizeof(RFExprRankedAggregate),
    .fields = kRankedFields,
    .fieldCount = std::size(kRankedFields),
    .afterRead = aggregateAfterRead,
    .borrows = aggregateBorrows};

const StoredField kAggregateResultFields[] = {
    KIND(RFExprAggregateResult),
    VX_STORED_FIELD(RFExprAggregateResult, scope, 4, K::Int),
    VX_STORED_FIELD(RFExprAggregateResult, slot, 6, K::Int),
};
LAYOUT(kAggregateResult, "aggregate result reference", 8, RFExprAggregateResult,
    kAggregateResultFields);

const StoredField kCrosstab1Fields[] = {
    KIND(RFExprCrosstab1),
    VX_STORED_FIELD(RFExprCrosstab1, n, 4, K::Int),
    VX_STORED_FIELD(RFExprCrosstab1, rowOffset, 6, K::Int),
};
LAYOUT(kCrosstab1, "crosstab node", 8, RFExprCrosstab1, kCrosstab1Fields);

// The row offset comes after the text reference here, at 12, whereas the crosstab node without
// text has it at 6.
const StoredField kCrosstab3Fields[] = {
    KIND(RFExprCrosstab3),
    VX_STORED_FIELD(RFExprCrosstab3, n, 4, K::Int),
    VX_STORED_FIELD(RFExprCrosstab3, m, 6, K::Int),
    VX_STORED_FIELD(RFExprCrosstab3, text, 8, K::Text),
    VX_STORED_FIELD(RFExprCrosstab3, rowOffset, 12, K::Int),
};
LAYOUT(kCrosstab3, "crosstab node with text", 16, RFExprCrosstab3, kCrosstab3Fields);

// One operand reference of a counted list.
struct Operand {
    // The native lists are arrays of node pointers. This one-member record lets an element of such
    // an array be described by a field table like any other record.
    RFExprNode* node;
};
const StoredField kOperandFields[] = {VX_STORED_FIELD(Operand, node, 0, K::Expr)};
const StoredLayout kOperand = {"operand", 4, sizeof(Operand), kOperandFields, 1};

const StoredField kHostCallFields[] = {
    KIND(RFExprHostCall),
    VX_STORED_FIELD(RFExprHostCall, name, 4, K::Text),
    VX_STORED_FIELD(RFExprHostCall, count, 8, K::Int),
};
// After the field count come the element layout, the index of the count field and the place of the
// native array. Index 2 is count, after kind and name. A call with three arguments takes 12 + 3 *
// 4 = 24 bytes.
const StoredLayout kHostCall = {"host function call", 12, sizeof(RFExprHostCall), kHostCallFields,
    std::size(kHostCallFields), &kOperand, 2, offsetof(RFExprHostCall, args), StoredTail::Pointer};

const StoredField kValueListFields[] = {
    KIND(RFExprValueList),
    VX_STORED_FIELD(RFExprValueList, count, 4, K::Int),
    VX_STORED_FIELD(RFExprValueList, elementType, 6, K::Int),
};
// Every element of a value list is there.
bool valueListAfterRead(void* native, void*)
{
    auto* n = static_cast<RFExprValueList*>(native);
    for (uint16_t i = 0; i < n->count; ++i) {
        // A null element makes the whole list fail, while an empty list passes.
        if (!n->elements[i])
            return false;
    }
    return true;
}
// The values are given by position, so STORED_NO_MEMBER has to stand before the check to bring
// valueListAfterRead to its own member. Count is field 1 here, as no name comes before it.
const StoredLayout kValueList = {"value list", 8, sizeof(RFExprValueList), kValueListFields,
    std::size(kValueListFields), &kOperand, 1, offsetof(RFExprValueList, elements),
    StoredTail::Pointer, STORED_NO_MEMBER, valueListAfterRead};

// A case pair: the value list and the result.
struct CasePair {
    // The native array holds single pointers, and this record covers two of them: pair i lies over
    // pairs[2 * i] and pairs[2 * i + 1]. The order of the members must stay as it is, since
    // evaluators take the result from the odd index.
    RFExprNode* values;
    RFExprNode* result;
};
const StoredField kCasePairFields[] = {
    VX_STORED_FIELD(CasePair, values, 0, K::Expr),
    VX_STORED_FIELD(CasePair, result, 4, K::Expr),
};
const StoredLayout kCasePair = {"case pair", 8, sizeof(CasePair), kCasePairFields, 2};
const StoredField kCaseFields[] = {
    KIND(RFExprCase),
    VX_STORED_FIELD(RFExprCase, selector, 4, K::Expr),
    VX_STORED_FIELD(RFExprCase, elseNode, 8, K::Expr),
    VX_STORED_FIELD(RFExprCase, pairCount, 12, K::Int),
    VX_STORED_FIELD(RFExprCase, selectorType, 14, K::Int),
};
// The first of each pair is its value list.
bool caseAfterRead(void* native, void*)
{
    auto* n = static_cast<RFExprCase*>(native);
    for (uint16_t i = 0; i < n->pairCount; ++i) {
        // The value list must be there and of the right kind. The result beside it is not checked
        // and may be null.
        if (!n->pairs[2 * i] || n->pairs[2 * i]->kind != RFK_VALUE_LIST)
            return false;
    }
    return true;
}
// Index 3 is pairCount, which counts pairs and not pointers: two pairs take 16 + 2 * 8 = 32 bytes.
const StoredLayout kCase = {"case node", 16, sizeof(RFExprCase), kCaseFields,
    std::size(kCaseFields), &kCasePair, 3, offsetof(RFExprCase, pairs), StoredTail::Pointer,
    STORED_NO_MEMBER, caseAfterRead};

// Value cells.  The head: the kind, the marks in the byte after it, the
// source text, the expression and the evaluate-again word; the fields of the
// kind follow.  Cached values that are run-time state (a compiled format, a
// cursor entry) are stored as zero and computed again.
#define CELL_HEAD                                                                                  \
    KIND(RFValueCell), VX_STORED_FIELD(RFValueCell, marks, 2, K::Int),                             \
        VX_STORED_FIELD(RFValueCell, source, 4, K::Text),                                          \
        VX_STORED_FIELD(RFValueCell, expression, 8, K::Expr),                                      \
        VX_STORED_FIELD(RFValueCell, evaluateAgain, 12, K::Int)

// Declared early because the layouts made by CELL take its address.
bool cellAfterRead(void* native, void* reader);

// The cell kinds share one native record, RFValueCell, so the native size is the same for all of
// them; the stored size and the fields differ by kind.
#define CELL(var, label, bytes, list)                                                              \
    const StoredLayout var = {.name = label,                                                       \
        .storedSize = bytes,                                                                       \
        .nativeSize = sizeof(RFValueCell),                                                         \
        .fields = list,                                                                            \
        .fieldCount = std::size(list),                                                             \
        .afterRead = cellAfterRead,                                                                \
        .afterReadAlone = true,                                                                    \
        .shared = true}

const StoredField kBoolCellFields[] = {
    CELL_HEAD,
    VX_STORED_FIELD(RFValueCell, boolValue, 14, K::Int),
    VX_STORED_FIELD(RFValueCell, boolDefault, 16, K::Int),
};
CELL(kBoolCell, "boolean cell", 20, kBoolCellFields);

// The doubles start at 20, and no field describes the bytes between the head and them. The two
// take 8 bytes each and end at 36.
const StoredField kRealCellFields[] = {
    CELL_HEAD,
    VX_STORED_FIELD(RFValueCell, realValue, 20, K::Double),
    VX_STORED_FIELD(RFValueCell, realDefault, 28, K::Double),
};
CELL(kRealCell, "number cell", 36, kRealCellFields);

// The shared count is described at 14, but a value read from the image does not last:
// cellAfterRead replaces it with one made from the holders found.
const StoredField kLongCellFields[] = {
    CELL_HEAD,
    VX_STORED_FIELD(RFValueCell, shared, 14, K::Int),
    VX_STORED_FIELD(RFValueCell, longValue, 16, K::Int),
    VX_STORED_FIELD(RFValueCell, longDefault, 20, K::Int),
    VX_STORED_FIELD(RFValueCell, unit, 24, K::Int),
};
CELL(kLongCell, "integer cell", 28, kLongCellFields);

const StoredField kStringCellFields[] = {
    CELL_HEAD,
    VX_STORED_FIELD(RFValueCell, shared, 14, K::Int),
    VX_STORED_FIELD(RFValueCell, text, 16, K::Text),
    VX_STORED_FIELD(RFValueCell, textDefault, 20, K::Text),
};
CELL(kStringCell, "string cell", 24, kStringCellFields);

const StoredField kFormatCellFields[] = {
    CELL_HEAD,
    VX_STORED_FIELD(RFValueCell, shared, 14, K::Int),
    VX_STORED_FIELD(RFValueCell, format, 16, K::ZeroOnWrite),
    VX_STORED_FIELD(RFValueCell, textDefault, 20, K::Text),
    VX_STORED_FIELD(RFValueCell, valueType, 24, K::Int),
};
CELL(kFormatCell, "format cell", 28, kFormatCellFields);

// Date, time and date-time cells all use this table. A value takes 12 bytes, so the default starts
// at 28 and the cell ends at 40.
const StoredField kDateCellFields[] = {
    CELL_HEAD,
    VX_STORED_FIELD(RFValueCell, dateValue, 16, K::DateTime),
    VX_STORED_FIELD(RFValueCell, dateDefault, 28, K::DateTime),
};
CELL(kDateCell, "date-time cell", 40, kDateCellFields);

// A picture cell has neither a default nor a shared count in the image; cellAfterRead sets the
// native count all the same.
const StoredField kPictureCellFields[] = {
    CELL_HEAD,
    VX_STORED_FIELD(RFValueCell, text, 16, K::Text),
};
CELL(kPictureCell, "picture cell", 20, kPictureCellFields);

const StoredField kPointerCellFields[] = {
    CELL_HEAD,
    VX_STORED_FIELD(RFValueCell, shared, 14, K::Int),
    VX_STORED_FIELD(RFValueCell, text, 16, K::Text),
    VX_STORED_FIELD(RFValueCell, textDefault, 20, K::Text),
    VX_STORED_FIELD(RFValueCell, cursorEntry, 24, K::ZeroOnWrite),
};
CELL(kPointerCell, "pointer cell", 28, kPointerCellFields);

// The decimals take 16 bytes each, from 20 and from 36, so the cell ends at 52.
const StoredField kDecimalCellFields[] = {
    CELL_HEAD,
    VX_STORED_FIELD(RFValueCell, decimalValue, 20, K::Decimal),
    VX_STORED_FIELD(RFValueCell, decimalDefault, 36, K::Decimal),
};
CELL(kDecimalCell, "decimal cell", 52, kDecimalCellFields);

const StoredField kPlaceholderCellFields[] = {CELL_HEAD};
CELL(kPlaceholderCell, "any-type cell", 16, kPlaceholderCellFields);

// An expression list: the kind, the source text, the count, then the
// element cells.
const StoredField kExprListFields[] = {
    KIND(RFValueCell),
    VX_STORED_FIELD(RFValueCell, source, 4, K::Text),
    VX_STORED_FIELD(RFValueCell, count, 8, K::Int),
};
// The elements of an expression list are cells.
bool exprListAfterRead(void* native, void*)
{
    auto* n = static_cast<RFValueCell*>(native);
    for (uint16_t i = 0; i < n->count; ++i) {
        // rfImageIsCell is false for null, so a missing element fails too. It accepts an
        // expression list, so lists may be nested.
        if (!rfImageIsCell(n->elements[i]))
            return false;
    }
    return true;
}
const StoredLayout kExprList = {"expression list", 12, sizeof(RFValueCell), kExprListFields,
    std::size(kExprListFields), &kOperand, 2, offsetof(RFValueCell, elements), StoredTail::Pointer,
    STORED_NO_MEMBER, exprListAfterRead};

// A cell read back evaluates again at its next read, and a cell held by
// several owners in the image knows of them (a shared cell is never freed by
// one of its owners).
bool cellAfterRead(void* native, void* reader)
{
    auto* cell = static_cast<RFValueCell*>(native);
    // The range depends on the order of the cell kinds, and the decimal cell is named apart from
    // it. A kind outside both keeps the evaluate-again word it was stored with.
    if ((cell->kind >= RFK_CELL_REAL && cell->kind <= RFK_CELL_POINTER) ||
        cell->kind == RFK_CELL_DECIMAL)
        cell->evaluateAgain = 1;
    // The reader argument must be an RFImageReading, as its count of holders is needed here.
    const uint32_t refs = static_cast<const RFImageReading*>(reader)->refs;
    if (refs > INT16_MAX)
        return false;  // more holders than a cell can count
    // A tree deeper than the compiler makes would take the recursion of the
    // evaluators and the tree utilities past what they are made for.
    if (rfExprDepth(cell->expression, RF_EXPR_MAX_DEPTH) > RF_EXPR_MAX_DEPTH)
        return false;
    // The count is of the holders beyond the first: one holder gives 0, three give 2. The test
    // against INT16_MAX above keeps the cast from changing the number.
    cell->shared = static_cast<int16_t>(refs > 1 ? refs - 1 : 0);
    return true;
}

// rfImageIsCell uses this function as its test for a cell, so adding a kind here also makes it
// acceptable wherever cells are required.
const StoredLayout* cellLayout(int32_t kind)
{
    switch (kind) {
    case RFK_CELL_BOOLEAN:
        return &kBoolCell;
    case RFK_CELL_REAL:
        return &kRealCell;
    case RFK_CELL_LONG:
        return &kLongCell;
    case RFK_CELL_STRING:
        return &kStringCell;
    case RFK_CELL_FORMAT:
        return &kFormatCell;
    case RFK_CELL_DATE:
    case RFK_CELL_TIME:
    case RFK_CELL_DATETIME:
        return &kDateCell;
    case RFK_CELL_PICTURE:
        return &kPictureCell;
    case RFK_CELL_POINTER:
        return &kPointerCell;
    case RFK_CELL_DECIMAL:
        return &kDecimalCell;
    case RFK_CELL_PLACEHOLDER:
        return &kPlaceholderCell;
    default:
        return nullptr;  // typed sort keys and the any-type cell are never stored
    }
}

class ExprImageNodes final : public RFImageNodes {
public:
    int32_t nativeKind(const void* node) const override
    {
        return static_cast<const RFExprNode*>(node)->kind;
    }

    // Looked up once per node of every image read: a table by kind, made
    // on first use.
    const StoredLayout* layoutOf(int32_t kind) const override
    {
        // A local static is initialized once even when several threads arrive together, and is
        // then only read. The extra entry makes room for RF_EXPR_KIND_LAST itself; a kind without
        // a layout has a null entry.
        static const std::array<const StoredLayout*, RF_EXPR_KIND_LAST + 1> table = [] {
            std::array<const StoredLayout*, RF_EXPR_KIND_LAST + 1> t{};
            for (int32_t k = 0; k <= RF_EXPR_KIND_LAST; ++k)
                t[static_cast<size_t>(k)] = layoutByShape(k);
            return t;
        }();
        // The range is tested before the table is indexed, so an unknown kind number gives null
        // and not a read outside the table.
        return kind < 0 || kind > RF_EXPR_KIND_LAST ? nullptr : table[static_cast<size_t>(kind)];
    }

private:
    // Many kinds share a shape and thus a layout, so a new kind of a known shape needs no entry
    // here.
    static const StoredLayout* layoutByShape(int32_t kind)
    {
        using S = RFExprShape;
        switch (rfExprKindInfo(kind).shape) {
        case S::Binary:
            return &kBinary;
        case S::Unary:
            return &kUnary;
        case S::Ternary:
            return &kTernary;
        case S::Quad:
            return &kQuad;
        case S::ColumnRef:
            return &kColumnRef;
        case S::Number:
            return &kNumber;
        case S::String:
            return &kString;
        case S::DateTime:
            return &kDateTime;
        case S::Decimal:
            return &kDecimal;
        case S::NoOperand:
            return &kNoOperand;
        case S::RowOffset:
            return &kRowOffset;
        case S::ArgRef:
            return &kArgRef;
        case S::ValueRef:
            return &kValueRef;
        case S::Aggregate:
            return &kAggregate;
        case S::RankedAggregate:
            return &kRanked;
        case S::AggregateResult:
            return &kAggregateResult;
        case S::Crosstab1:
            return &kCrosstab1;
        case S::Crosstab3:
            return &kCrosstab3;
        case S::HostCall:
            return &kHostCall;
        case S::ValueList:
            return &kValueList;
        case S::Case:
            return &kCase;
        case S::ExprList:
            return &kExprList;
        case S::Cell:
            // The shape is not enough for cells, whose stored fields differ by kind, so the kind
            // itself decides.
            return cellLayout(kind);
        case S::None:
            break;
        }
        return nullptr;
    }
};

// The object has no data members, and this one instance serves all callers by reference for the
// life of the program.
const ExprImageNodes kNodes;

}  // namespace

const RFImageNodes& rfImageExprNodes() { return kNodes; }

bool rfImageIsCell(const RFExprNode* node)
{
    // An expression list has no entry in cellLayout, so it is named here to count as a cell.
    return node && (cellLayout(node->kind) || node->kind == RFK_EXPR_LIST);
}

// Looks at the expression references among the layout's own fields; the elements of a counted tail
// are not visited.
bool rfImageCellsOnly(const StoredLayout& layout, const void* native)
{
    const auto* bytes = static_cast<const uint8_t*>(native);
    for (uint32_t i = 0; i < layout.fieldCount; ++i) {
        const StoredField& f = layout.fields[i];
        // A stored field without a native member has no place in the record to read, so it is
        // passed over together with the fields that are not expressions.
        if (f.kind != StoredKind::Expr || f.nativeOffset == STORED_NO_MEMBER)
            continue;
        // A field may be an array: its entries lie nativeWidth bytes apart, so the four operands
        // of a four-operand node are tested one by one.
        for (uint32_t e = 0; e < f.count; ++e) {
            const RFExprNode* node;
            // The pointer is copied out because the record is known here only as bytes and
            // offsets, not by its type.
            std::memcpy(&node, bytes + f.nativeOffset + e * f.nativeWidth, sizeof node);
            // A null reference is accepted; the first node that is not a cell settles the answer.
            if (node && !rfImageIsCell(node))
                return false;
        }
    }
    return true;
}
