#pragma once
// Expression trees.  A compiled expression is a tree of nodes; every node
// starts with its 16-bit kind and its shape (what follows the kind) is fixed
// by the kind.  A tree owns its nodes and their texts; the exceptions are a
// string constant's value, which is counted (the evaluators hand it out), and
// the expression of the sum inside the two percent forms, which is borrowed
// from the other operand of the division.  Counted arrays (arguments, list
// elements, case pairs, distinct entries) lie in the node's own block,
// directly after the node, and the node's array member points there.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

struct MemContext;
struct MemSubPool;

// Value types of expressions.
inline constexpr int16_t RFT_STRING = 0;
inline constexpr int16_t RFT_NUMBER = 1;
inline constexpr int16_t RFT_BOOLEAN = 3;
inline constexpr int16_t RFT_TIME = 5;
inline constexpr int16_t RFT_DATE = 6;  // date or datetime
inline constexpr int16_t RFT_PICTURE = 7;
inline constexpr int16_t RFT_UNDETERMINED = 8;
inline constexpr int16_t RFT_DECIMAL = 9;

// Node kinds named by the compiler and the utilities.  Kinds run from 0 to
// RFK_LAST; the built-in function kinds are listed with the function table.
inline constexpr int16_t RFK_LT = 0;  // number comparisons <, <=, <>, =, >, >= (0 to 5)
inline constexpr int16_t RFK_LE = 1;
inline constexpr int16_t RFK_NE = 2;
inline constexpr int16_t RFK_EQ = 3;
inline constexpr int16_t RFK_GT = 4;
inline constexpr int16_t RFK_GE = 5;
inline constexpr int16_t RFK_STRING_COMPARE = 6;     // + operator: 6 to 11
inline constexpr int16_t RFK_TIME_COMPARE = 12;      // 12 to 17
inline constexpr int16_t RFK_DATE_COMPARE = 18;      // 18 to 23
inline constexpr int16_t RFK_DECIMAL_COMPARE = 286;  // 286 to 291
inline constexpr int16_t RFK_STRING_COLUMN_EQ = 271;

inline constexpr int16_t RFK_COLUMN_NUMBER = 24;
inline constexpr int16_t RFK_COLUMN_STRING = 25;
inline constexpr int16_t RFK_COLUMN_DATE = 26;
inline constexpr int16_t RFK_COLUMN_TIME = 27;
inline constexpr int16_t RFK_COLUMN_DATETIME = 28;
inline constexpr int16_t RFK_COLUMN_DECIMAL = 285;
inline constexpr int16_t RFK_COLUMN_ANY = 167;

inline constexpr int16_t RFK_CONST_NUMBER = 29;
inline constexpr int16_t RFK_CONST_STRING = 30;
inline constexpr int16_t RFK_CONST_DATE = 31;
inline constexpr int16_t RFK_CONST_TIME = 32;
inline constexpr int16_t RFK_CONST_DATETIME = 33;
inline constexpr int16_t RFK_CONST_DECIMAL = 335;

inline constexpr int16_t RFK_CELL_BOOLEAN = 34;
inline constexpr int16_t RFK_CELL_REAL = 35;
inline constexpr int16_t RFK_CELL_LONG = 36;
inline constexpr int16_t RFK_CELL_STRING = 37;
inline constexpr int16_t RFK_CELL_FORMAT = 38;
inline constexpr int16_t RFK_CELL_DATE = 39;
inline constexpr int16_t RFK_CELL_TIME = 40;
inline constexpr int16_t RFK_CELL_DATETIME = 41;
inline constexpr int16_t RFK_CELL_PICTURE = 42;
inline constexpr int16_t RFK_CELL_POINTER = 43;
inline constexpr int16_t RFK_CELL_DECIMAL = 299;
inline constexpr int16_t RFK_CELL_ANY = 175;  // expected kind "any type"; also "not a function"
inline constexpr int16_t RFK_CELL_PLACEHOLDER = 247;  // new cell of the any type
inline constexpr int16_t RFK_EXPR_LIST = 182;

inline constexpr int16_t RFK_AND = 44;
inline constexpr int16_t RFK_OR = 45;
inline constexpr int16_t RFK_NOT = 46;
inline constexpr int16_t RFK_NEGATE = 47;
inline constexpr int16_t RFK_NEGATE_DECIMAL = 292;
inline constexpr int16_t RFK_MULTIPLY = 48;
inline constexpr int16_t RFK_ADD = 49;
inline constexpr int16_t RFK_SUBTRACT = 50;
inline constexpr int16_t RFK_DIVIDE = 51;
inline constexpr int16_t RFK_MULTIPLY_DECIMAL = 293;
inline constexpr int16_t RFK_ADD_DECIMAL = 294;
inline constexpr int16_t RFK_SUBTRACT_DECIMAL = 295;
inline constexpr int16_t RFK_DIVIDE_DECIMAL = 296;
inline constexpr int16_t RFK_CONCAT = 94;
inline constexpr int16_t RFK_POWER = 159;
inline constexpr int16_t RFK_LIKE = 248;
inline constexpr int16_t RFK_IN = 249;
inline constexpr int16_t RFK_IN_STRING = 251;
inline constexpr int16_t RFK_IN_DATE = 252;
inline constexpr int16_t RFK_IN_TIME = 253;
inline constexpr int16_t RFK_IN_DECIMAL = 333;
inline constexpr int16_t RFK_VALUE_LIST = 250;
inline constexpr int16_t RFK_BETWEEN = 254;
inline constexpr int16_t RFK_BETWEEN_STRING = 255;
inline constexpr int16_t RFK_BETWEEN_DATE = 256;
inline constexpr int16_t RFK_BETWEEN_TIME = 257;
inline constexpr int16_t RFK_BETWEEN_DECIMAL = 334;
inline constexpr int16_t RFK_CASE_RANGE = 262;
inline constexpr int16_t RFK_CASE_IS_EQ = 263;  // "is" =, >=, >, <=, <, <> (263 to 268)
inline constexpr int16_t RFK_CASE_IS_GE = 264;
inline constexpr int16_t RFK_CASE_IS_GT = 265;
inline constexpr int16_t RFK_CASE_IS_LE = 266;
inline constexpr int16_t RFK_CASE_IS_LT = 267;
inline constexpr int16_t RFK_CASE_IS_NE = 268;

inline constexpr int16_t RFK_HOST_STRING = 183;
inline constexpr int16_t RFK_HOST_DATE = 184;
inline constexpr int16_t RFK_HOST_NUMBER = 185;
inline constexpr int16_t RFK_HOST_BOOLEAN = 186;
inline constexpr int16_t RFK_HOST_TIME = 187;
inline constexpr int16_t RFK_HOST_DECIMAL = 337;

inline constexpr int16_t RFK_VALUE_REF_NUMBER = 204;
inline constexpr int16_t RFK_VALUE_REF_STRING = 205;
inline constexpr int16_t RFK_VALUE_REF_DATE = 206;
inline constexpr int16_t RFK_VALUE_REF_TIME = 207;
inline constexpr int16_t RFK_VALUE_REF_DECIMAL = 301;
inline constexpr int16_t RFK_ARG_REF_NUMBER = 239;
inline constexpr int16_t RFK_ARG_REF_STRING = 240;
inline constexpr int16_t RFK_ARG_REF_DATE = 241;
inline constexpr int16_t RFK_ARG_REF_TIME = 242;
inline constexpr int16_t RFK_ARG_REF_DECIMAL = 331;

// Typed column keys: the kind a row sort gives a key cell over a bare column
// for the time of the sort, by the column type it compares.
inline constexpr int16_t RFK_KEY_NUMBER = 219;
inline constexpr int16_t RFK_KEY_STRING = 220;
inline constexpr int16_t RFK_KEY_DATETIME = 221;
inline constexpr int16_t RFK_KEY_DATE = 222;
inline constexpr int16_t RFK_KEY_TIME = 223;
inline constexpr int16_t RFK_KEY_DECIMAL = 224;
inline constexpr int16_t RFK_KEY_LONG = 225;
inline constexpr int16_t RFK_KEY_REAL = 226;
inline constexpr int16_t RFK_KEY_ULONG = 227;

inline constexpr int16_t RFK_LAST_KIND = 338;

// Shapes: what follows the kind.
enum class RFExprShape : uint8_t {
    None,  // an invalid kind, or a kind that is never built
    Binary,
    Unary,
    Ternary,
    Quad,
    ColumnRef,
    Number,
    String,
    DateTime,
    Decimal,
    NoOperand,
    RowOffset,
    ArgRef,
    ValueRef,
    Aggregate,
    RankedAggregate,
    AggregateResult,
    Crosstab1,
    Crosstab3,
    HostCall,
    ValueList,
    Case,
    ExprList,
    Cell,
};

struct RFExprNode {
    int16_t kind;
    // 1 when the node lies in the node blocks of the compile that made it
    // (owned by the compiled cell): it dies with those blocks, never alone.
    uint8_t inBlock;
};

// A block of the nodes of one compile; the nodes (and their texts and
// arrays) follow the header.  The blocks of a compile are chained.
struct RFExprNodeBlock {
    RFExprNodeBlock* next;
    size_t used;
    size_t capacity;
};
// Frees a chain of node blocks.
void rfExprFreeNodeBlocks(MemContext* context, RFExprNodeBlock* blocks);

// The string value of constants and of the string evaluator: a reference
// count and the text.  Whoever holds one owns one reference.
struct RFExprString {
    int32_t refs;
    char16_t text[1];  // allocated to the text's length
};

struct RFExprBinary : RFExprNode {
    RFExprNode* left;
    RFExprNode* right;
};

struct RFExprUnary : RFExprNode {
    RFExprNode* operand;  // null allowed for isSelected, isRowModified, isRowNew
};

struct RFExprTernary : RFExprNode {
    RFExprNode* first;
    RFExprNode* second;
    RFExprNode* third;  // null where optional
};

struct RFExprQuad : RFExprNode {
    RFExprNode* operands[4];
};

struct RFExprColumnRef : RFExprNode {
    int16_t column;     // from 1
    int16_t original;   // 1: the value as retrieved
    int16_t rowOffset;  // relative to the evaluated row
};

struct RFExprNumber : RFExprNode {
    double value;
};

struct RFExprStringConst : RFExprNode {
    RFExprString* text;  // one reference held by the node
};

struct RFExprDateTimeConst : RFExprNode {
    ShDateTime value;
};

struct RFExprDecimalConst : RFExprNode {
    ShDecimal value;
};

struct RFExprRowOffset : RFExprNode {
    int16_t rowOffset;
};

struct RFExprArgRef : RFExprNode {
    int16_t index;
};

struct RFExprValueRef : RFExprNode {
    char16_t* name;  // owned, lower case
    int16_t slot;    // 0 when compiled
};

struct RFExprDistinctEntry {
    RFExprNode* node;  // owned
    int16_t type;      // its value type
};

// The distinct list of an aggregate, owned by the aggregate.
struct RFExprDistinct {
    uint16_t count;
    RFExprDistinctEntry* entries;  // count entries after the list
};

// Scopes of aggregates: a group level from 0, or one of these.
inline constexpr int16_t RF_SCOPE_ALL = -1;
inline constexpr int16_t RF_SCOPE_PAGE = -2;
inline constexpr int16_t RF_SCOPE_OBJECT = -3;
inline constexpr int16_t RF_SCOPE_ERROR = -4;

struct RFExprAggregate : RFExprNode {
    RFExprNode* expression;
    RFExprDistinct* distinct;  // or null; owned
    int16_t scope;
    // 1 when the expression belongs to the other operand of the division of
    // a percent form; the aggregate then neither frees nor compares it as its own.
    uint8_t borrowed;
};

struct RFExprRankedAggregate : RFExprAggregate {
    RFExprNode* rank;
    RFExprNode* count;
};

struct RFExprAggregateResult : RFExprNode {
    int16_t scope;
    int16_t slot;
};

struct RFExprCrosstab1 : RFExprNode {
    int16_t n;
    int16_t rowOffset;
};

struct RFExprCrosstab3 : RFExprNode {
    int16_t n;
    int16_t m;
    char16_t* text;  // owned
    int16_t rowOffset;
};

struct RFExprHostCall : RFExprNode {
    char16_t* name;  // owned, lower case
    uint16_t count;
    RFExprNode** args;  // count nodes after the node, owned
};

struct RFExprValueList : RFExprNode {
    uint16_t count;
    int16_t elementType;
    RFExprNode** elements;  // count nodes after the node, owned
};

struct RFExprCase : RFExprNode {
    RFExprNode* selector;
    RFExprNode* elseNode;  // or null
    uint16_t pairCount;
    int16_t selectorType;
    RFExprNode** pairs;  // 2 * pairCount after the node: value list, result, ...
};

// One row of the kind table.
struct RFExprKindInfo {
    RFExprShape shape;
    int16_t resultType;  // RFExprType
};

// The shape and result type of a kind; an invalid kind has shape None and
// result type RFT_UNDETERMINED.
const RFExprKindInfo& rfExprKindInfo(int32_t kind);
// True for the aggregate kinds (result references included).
bool rfExprIsAggregateKind(int32_t kind);

// Size in bytes of the node in the stored 32-bit layout; 52 for kinds
// without a fixed shape and for invalid kinds.
int32_t rfExprNodeSize(const RFExprNode* node);
// The value type of the expression; RFT_UNDETERMINED for null.
int16_t rfExprResultType(const RFExprNode* node);

// Allocation of nodes and texts in a memory context (zero-filled).
void* rfExprAlloc(MemContext* context, MemSubPool* subPool, size_t size);
template <typename T>
T* rfExprNewNode(MemContext* context, MemSubPool* subPool, int16_t kind)
{
    T* node = new (rfExprAlloc(context, subPool, sizeof(T))) T{};
    node->kind = kind;
    return node;
}
// A node of type T followed by count array elements of elementSize bytes;
// the array is at rfExprTail(node).
template <typename T>
T* rfExprNewNodeWithTail(
    MemContext* context, MemSubPool* subPool, int16_t kind, size_t count, size_t elementSize)
{
    T* node = new (rfExprAlloc(context, subPool, sizeof(T) + count * elementSize)) T{};
    node->kind = kind;
    return node;
}
template <typename E, typename T>
E* rfExprTail(T* node)
{
    return reinterpret_cast<E*>(reinterpret_cast<char*>(node) + sizeof(T));
}
char16_t* rfExprDupText(MemContext* context, MemSubPool* subPool, const char16_t* text);
// A new string value with one reference.
RFExprString* rfExprNewString(
    MemContext* context, MemSubPool* subPool, const char16_t* text, size_t length);
// Drops one reference; the last one frees the value.
void rfExprReleaseString(MemContext* context, RFExprString* text);
char16_t* rfExprDupText(
    MemContext* context, MemSubPool* subPool, const char16_t* text, size_t length);
