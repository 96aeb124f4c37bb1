// The kind table: the shape and the result type of every node kind, and the
// node sizes of the stored 32-bit layout.

#include <array>

#include "engine/base/expr_node.h"
#include "engine/base/value_cell.h"

namespace {

using S = RFExprShape;

// A run of kinds that share a shape and a result type; first and last both belong to it.
struct Range {
    int16_t first, last;
    S shape;
    int16_t type;
};

constexpr int16_t STR = RFT_STRING, NUM = RFT_NUMBER, BOOL = RFT_BOOLEAN, TIME = RFT_TIME,
                  DATE = RFT_DATE, PIC = RFT_PICTURE, UND = RFT_UNDETERMINED, DEC = RFT_DECIMAL;

// Kinds not listed are never built (shape None, undetermined).
constexpr Range kRanges[] = {
    {0, 23, S::Binary, BOOL},
    {24, 24, S::ColumnRef, NUM},
    {25, 25, S::ColumnRef, STR},
    {26, 26, S::ColumnRef, DATE},
    {27, 27, S::ColumnRef, TIME},
    {28, 28, S::ColumnRef, DATE},
    {29, 29, S::Number, NUM},
    {30, 30, S::String, STR},
    {31, 31, S::DateTime, DATE},
    {32, 32, S::DateTime, TIME},
    {33, 33, S::DateTime, DATE},
    {34, 34, S::Cell, BOOL},
    {35, 35, S::Cell, NUM},
    {36, 36, S::Cell, UND},
    {37, 37, S::Cell, STR},
    {38, 38, S::Cell, UND},
    {39, 39, S::Cell, DATE},
    {40, 40, S::Cell, TIME},
    {41, 41, S::Cell, DATE},
    {42, 42, S::Cell, PIC},
    {43, 43, S::Cell, STR},
    {44, 45, S::Binary, BOOL},
    {46, 46, S::Unary, BOOL},
    {47, 47, S::Unary, NUM},
    {48, 51, S::Binary, NUM},
    {52, 52, S::None, NUM},
    {53, 59, S::Aggregate, NUM},
    {62, 62, S::None, NUM},
    {71, 71, S::Aggregate, NUM},
    {72, 72, S::Aggregate, STR},
    {73, 73, S::Aggregate, DATE},
    {74, 74, S::Aggregate, TIME},
    {75, 75, S::Aggregate, NUM},
    {76, 76, S::Aggregate, STR},
    {77, 77, S::Aggregate, DATE},
    {78, 78, S::Aggregate, TIME},
    {83, 83, S::Aggregate, NUM},
    {84, 84, S::Aggregate, STR},
    {85, 85, S::Aggregate, DATE},
    {86, 86, S::Aggregate, TIME},
    {87, 87, S::Aggregate, NUM},
    {88, 88, S::Aggregate, STR},
    {89, 89, S::Aggregate, DATE},
    {90, 90, S::Aggregate, TIME},
    {91, 91, S::AggregateResult, UND},
    {92, 92, S::Unary, NUM},  // asc
    {93, 93, S::Unary, STR},  // char
    {94, 94, S::Binary, STR},
    {95, 96, S::Binary, STR},  // fill, left
    {97, 97, S::Unary, NUM},   // len
    {98, 99, S::Unary, STR},   // lower, leftTrim
    {100, 100, S::Ternary, STR},
    {101, 101, S::Ternary, NUM},
    {102, 102, S::Quad, STR},
    {103, 103, S::Binary, STR},
    {104, 107, S::Unary, STR},  // rightTrim, space, trim, upper
    {108, 114, S::Unary, NUM},  // ceiling ... logten
    {115, 115, S::Binary, NUM},
    {116, 117, S::Unary, NUM},
    {118, 118, S::Binary, NUM},
    {119, 122, S::Unary, NUM},
    {123, 123, S::Binary, NUM},
    {124, 125, S::Unary, NUM},
    {126, 126, S::Binary, NUM},
    {127, 127, S::Unary, STR},
    {128, 128, S::Unary, NUM},
    {129, 129, S::Binary, DATE},
    {130, 130, S::NoOperand, DATE},
    {131, 133, S::Unary, NUM},
    {134, 134, S::NoOperand, TIME},
    {135, 135, S::Binary, TIME},
    {136, 136, S::Unary, NUM},
    {137, 137, S::Binary, NUM},
    {138, 138, S::Unary, NUM},
    {139, 141, S::Binary, STR},
    {142, 142, S::Unary, NUM},
    {143, 143, S::Ternary, NUM},
    {144, 144, S::Ternary, STR},
    {145, 145, S::Ternary, PIC},
    {146, 146, S::Binary, BOOL},
    {147, 147, S::NoOperand, STR},
    {148, 148, S::RowOffset, NUM},
    {149, 154, S::Unary, BOOL},
    {156, 156, S::Unary, BOOL},
    {157, 157, S::Quad, STR},
    {158, 158, S::Quad, NUM},
    {159, 159, S::Binary, NUM},
    {160, 161, S::Unary, DATE},
    {162, 162, S::Unary, TIME},
    {163, 165, S::Unary, NUM},
    {166, 166, S::Unary, PIC},
    {167, 167, S::ColumnRef, UND},
    {168, 169, S::NoOperand, NUM},
    {170, 170, S::AggregateResult, UND},
    {171, 174, S::Aggregate, NUM},
    {175, 175, S::Cell, UND},
    {176, 176, S::Unary, DATE},
    {177, 177, S::Ternary, DATE},
    {178, 178, S::Unary, TIME},
    {179, 179, S::Binary, DATE},
    {180, 180, S::Binary, STR},
    {181, 181, S::Unary, STR},
    {182, 182, S::ExprList, UND},
    {183, 183, S::HostCall, STR},
    {184, 184, S::HostCall, DATE},
    {185, 185, S::HostCall, NUM},
    {186, 186, S::HostCall, BOOL},
    {187, 187, S::HostCall, TIME},
    {188, 189, S::Unary, STR},
    {190, 190, S::NoOperand, NUM},
    {191, 194, S::Crosstab1, NUM},
    {195, 195, S::Crosstab1, STR},
    {196, 196, S::Crosstab1, DATE},
    {197, 197, S::Crosstab1, TIME},
    {198, 198, S::Crosstab1, NUM},
    {199, 199, S::Crosstab1, STR},
    {200, 200, S::Crosstab1, DATE},
    {201, 201, S::Crosstab1, TIME},
    {202, 202, S::Ternary, DATE},
    {203, 203, S::Ternary, TIME},
    {204, 204, S::ValueRef, NUM},
    {205, 205, S::ValueRef, STR},
    {206, 206, S::ValueRef, DATE},
    {207, 207, S::ValueRef, TIME},
    {208, 208, S::NoOperand, NUM},
    {209, 209, S::RankedAggregate, NUM},
    {210, 210, S::RankedAggregate, STR},
    {211, 211, S::RankedAggregate, DATE},
    {212, 212, S::RankedAggregate, TIME},
    {213, 213, S::RankedAggregate, NUM},
    {214, 214, S::RankedAggregate, STR},
    {215, 215, S::RankedAggregate, DATE},
    {216, 216, S::RankedAggregate, TIME},
    {217, 218, S::Aggregate, NUM},
    {219, 227, S::Cell, UND},
    {228, 231, S::Crosstab3, NUM},
    {232, 232, S::Crosstab3, STR},
    {233, 233, S::Crosstab3, DATE},
    {234, 234, S::Crosstab3, TIME},
    {235, 235, S::Crosstab3, NUM},
    {236, 236, S::Crosstab3, STR},
    {237, 237, S::Crosstab3, DATE},
    {238, 238, S::Crosstab3, TIME},
    {239, 239, S::ArgRef, NUM},
    {240, 240, S::ArgRef, STR},
    {241, 241, S::ArgRef, DATE},
    {242, 242, S::ArgRef, TIME},
    {243, 244, S::NoOperand, NUM},
    {245, 246, S::Unary, BOOL},
    {247, 247, S::Cell, UND},
    {248, 248, S::Ternary, BOOL},
    {249, 249, S::Binary, BOOL},
    {250, 250, S::ValueList, UND},
    {251, 253, S::Binary, BOOL},
    {254, 257, S::Ternary, BOOL},
    {258, 258, S::Case, NUM},
    {259, 259, S::Case, STR},
    {260, 260, S::Case, DATE},
    {261, 261, S::Case, TIME},
    {262, 262, S::Binary, UND},
    {263, 268, S::Unary, UND},
    {269, 269, S::Ternary, NUM},
    {270, 270, S::NoOperand, NUM},
    {271, 271, S::Binary, BOOL},
    {272, 272, S::Ternary, NUM},
    {273, 275, S::Unary, NUM},
    {276, 276, S::NoOperand, NUM},
    {277, 277, S::Unary, NUM},
    {278, 280, S::Binary, STR},
    {281, 281, S::Ternary, STR},
    {282, 282, S::Ternary, NUM},
    {283, 283, S::Quad, STR},
    {284, 284, S::Unary, DEC},
    {285, 285, S::ColumnRef, DEC},
    {286, 291, S::Binary, BOOL},
    {292, 292, S::Unary, DEC},
    {293, 296, S::Binary, DEC},
    {297, 297, S::Unary, STR},
    {298, 298, S::Unary, NUM},
    {299, 299, S::Cell, DEC},
    {300, 300, S::Aggregate, DEC},
    {301, 301, S::ValueRef, DEC},
    {302, 303, S::Aggregate, DEC},
    {306, 309, S::Aggregate, DEC},
    {310, 310, S::Unary, DEC},
    {311, 314, S::Crosstab1, DEC},
    {315, 316, S::Aggregate, DEC},
    {317, 317, S::Case, DEC},
    {318, 318, S::Ternary, DEC},
    {319, 319, S::RankedAggregate, DEC},
    {320, 320, S::Aggregate, DEC},
    {321, 321, S::RankedAggregate, DEC},
    {323, 323, S::AggregateResult, UND},
    {324, 324, S::Binary, DEC},
    {325, 326, S::Aggregate, DEC},
    {327, 330, S::Crosstab3, DEC},
    {331, 331, S::ArgRef, DEC},
    {332, 332, S::Binary, STR},
    {333, 333, S::Binary, BOOL},
    {334, 334, S::Ternary, BOOL},
    {335, 335, S::Decimal, DEC},
    {336, 336, S::AggregateResult, UND},
    {337, 337, S::HostCall, DEC},
    {338, 338, S::Binary, BOOL},
};

// Kinds count from 0, so the table needs one entry more than the highest kind.
constexpr int kKinds = RFK_LAST_KIND + 1;

// Spreads the ranges into one entry per kind, so that a lookup is a plain index. The row {48, 51,
// Binary, NUM} fills entries 48, 49, 50 and 51, while 60 and 61 are in no row and keep the
// default.
constexpr std::array<RFExprKindInfo, kKinds> buildTable()
{
    std::array<RFExprKindInfo, kKinds> table{};
    // The defaults are written out first because zero-filled entries need not mean shape None and
    // an undetermined type. The ranges then overwrite them; if two rows overlapped, the later one
    // would win.
    for (auto& info : table)
        info = {S::None, UND};
    // The upper end is inclusive. A row reaching past RFK_LAST_KIND would write outside the array,
    // which the compiler rejects because the table is a constant expression.
    for (const Range& r : kRanges)
        for (int k = r.first; k <= r.last; ++k)
            table[k] = {r.shape, r.type};
    return table;
}

// Built at compile time, so other static initializers can use the lookups without depending on
// initialization order.
constexpr std::array<RFExprKindInfo, kKinds> kTable = buildTable();
// Kept as a static object because rfExprKindInfo returns a reference, which has to outlive the
// call.
constexpr RFExprKindInfo kInvalid{S::None, UND};

// A second list beside kRanges. It matches exactly the kinds of shape Aggregate, RankedAggregate
// and AggregateResult, so a new kind of these shapes has to be entered in both places. Crosstab1
// and Crosstab3 kinds do not count as aggregates.
constexpr bool aggregateKind(int k)
{
    // The gaps matter: 301 is a ValueRef between the aggregates 300 and 302, and 324 is a Binary
    // between 323 and 325, so these runs cannot be merged.
    return (k >= 53 && k <= 59) || (k >= 71 && k <= 78) || (k >= 83 && k <= 91) ||
        (k >= 170 && k <= 174) || (k >= 209 && k <= 218) || k == 300 || k == 302 || k == 303 ||
        (k >= 306 && k <= 309) || k == 315 || k == 316 || (k >= 319 && k <= 321) || k == 323 ||
        k == 325 || k == 326 || k == 336;
}

}  // namespace

// Takes any number: -1 or kKinds gets the invalid entry instead of a read outside the table.
const RFExprKindInfo& rfExprKindInfo(int32_t kind)
{
    if (kind < 0 || kind >= kKinds)
        return kInvalid;
    return kTable[kind];
}

bool rfExprIsAggregateKind(int32_t kind) { return aggregateKind(kind); }

// Gives the bytes of this node alone in the stored 32-bit layout, where a pointer takes 4 bytes;
// operands are not added in. sizeof would give other numbers on a 64-bit build. A null node has
// size 0.
int32_t rfExprNodeSize(const RFExprNode* node)
{
    if (!node)
        return 0;
    // The size follows the shape, so a new kind with an existing shape needs only its row in
    // kRanges.
    switch (rfExprKindInfo(node->kind).shape) {
    // Operator nodes take 4 bytes plus 4 for each operand: 8 for one, 12 for two, 16 for three and
    // 20 for four. NoOperand fits the same rule with 4.
    case S::Binary:
        return 12;
    case S::Unary:
        return 8;
    case S::Ternary:
        return 16;
    case S::Quad:
        return 20;
    case S::ColumnRef:
        return 10;
    case S::Number:
        return 12;
    case S::String:
        return 8;
    case S::DateTime:
        return 16;
    case S::Decimal:
        return 20;
    case S::NoOperand:
        return 4;
    case S::RowOffset:
    case S::ArgRef:
        return 6;
    case S::ValueRef:
        return 12;
    case S::Aggregate:
        return 16;
    case S::RankedAggregate:
        return 24;
    case S::AggregateResult:
    case S::Crosstab1:
        return 8;
    case S::Crosstab3:
        return 16;
    // The size grows with the argument count: three arguments give 12 + 4 * 3 = 24. The count must
    // therefore be set before the size is asked for.
    case S::HostCall:
        return 12 + 4 * static_cast<const RFExprHostCall*>(node)->count;
    case S::ValueList:
        return 8 + 4 * static_cast<const RFExprValueList*>(node)->count;
    // Each pair takes 8 bytes, so a case with two pairs has 16 + 8 * 2 = 32.
    case S::Case:
        return 16 + 8 * static_cast<const RFExprCase*>(node)->pairCount;
    // An expression list is held in an RFValueCell but sized by its elements, not with the fixed
    // size of the other cells: two elements give 20 and an empty list 12.
    case S::ExprList:
        return 12 + 4 * static_cast<const RFValueCell*>(node)->count;
    // Cells leave the switch for the fixed size below. So do unlisted and out-of-range kinds,
    // because their shape is None.
    case S::Cell:
    case S::None:
        break;
    }
    return 52;
}

// Most kinds take their type from the table. Lists and the CASE conditions have no fixed type, so
// theirs comes from the node's own content, by recursion where that is another expression.
int16_t rfExprResultType(const RFExprNode* node)
{
    if (!node)
        return RFT_UNDETERMINED;
    switch (node->kind) {
    case RFK_EXPR_LIST: {
        auto* list = static_cast<const RFValueCell*>(node);
        // The first element alone decides, and later ones are not compared with it. An empty list
        // is undetermined, and so is one whose first element is null, through the null test of the
        // recursive call.
        return list->count ? rfExprResultType(list->elements[0]) : RFT_UNDETERMINED;
    }
    case RFK_VALUE_LIST:
        return static_cast<const RFExprValueList*>(node)->elementType;
    // The left bound stands for the whole range; the right one is not looked at.
    case RFK_CASE_RANGE:
        return rfExprResultType(static_cast<const RFExprBinary*>(node)->left);
    default:
        break;
    }
    // Relies on the enum keeping the kinds from RFK_CASE_IS_EQ to RFK_CASE_IS_NE together. A kind
    // inserted between them would be cast to RFExprUnary here, whatever its real struct.
    if (node->kind >= RFK_CASE_IS_EQ && node->kind <= RFK_CASE_IS_NE)
        return rfExprResultType(static_cast<const RFExprUnary*>(node)->operand);
    // The node's content plays no part here: a cell of kind 36 answers undetermined whatever it
    // holds, and an out-of-range kind does the same through the invalid entry.
    return rfExprKindInfo(node->kind).resultType;
}
