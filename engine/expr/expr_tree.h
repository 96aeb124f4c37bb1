#pragma once
// Utilities over expression trees: free, copies, structural equality, the
// aggregate test, text widths, collectors and the row-offset setter.

#include <cstdint>

#include "engine/base/expr_node.h"
#include "engine/expr/expr_functions.h"

struct ShList;
struct RFValueCell;
struct RFExprSymbols;

// The deepest tree the compiler makes; the recursive utilities rely on it.
// Depth is counted as rfExprDepth counts it: the nodes of an operator chain,
// which every utility works through in a loop, lie at one depth.
inline constexpr int32_t RF_EXPR_MAX_DEPTH = 4000;

// Frees the tree and what it owns.  A shared cell (shared > 0) only loses
// one owner.  Works without recursion, so any tree can be freed.
void rfExprFree(MemContext* context, RFExprNode* node);

// A watcher told of every value cell that rfExprFree frees (not of one that
// only loses an owner), before its memory goes, so that tables and lists
// that hold cells can let go of it.  Installing answers the watcher it
// replaces, which the caller installs again afterwards.
struct RFExprFreeWatch {
    void (*freed)(void* data, RFValueCell* cell);
    void* data;
};
RFExprFreeWatch rfExprWatchFrees(RFExprFreeWatch watch);

// Moves the contents of a newly compiled cell `from` (a value cell or an
// expression list) into the loose cell `into` (one made by rfExprNewCell,
// not among a compile's nodes), which keeps its address and its count of
// owners; what `into` held is freed, and so is `from` (its storage goes
// with the nodes `into` now owns when it was made among them).
void rfExprMoveCell(MemContext* context, RFValueCell* into, RFValueCell* from);

// A deep copy in the context, or null for null, for a tree that holds a
// node that cannot be copied (aggregate result references, kinds that are
// never built, typed column keys, the any-type cell, crosstab kinds 200 and
// 201), or for an invalid kind.
RFExprNode* rfExprCopy(MemContext* context, MemSubPool* subPool, const RFExprNode* node);
// The same walk as rfExprCopy, with the copy sharing the source's string
// constants (each gains one reference); null also for a tree that holds a
// pointer cell or the any-type placeholder.
RFExprNode* rfExprCopyPlain(MemContext* context, MemSubPool* subPool, const RFExprNode* node);
// The same copy under the name the definition model uses for trees.
RFExprNode* rfExprCopyTree(MemContext* context, MemSubPool* subPool, const RFExprNode* node);

// 1 when the trees are structurally equal, else 0.
int32_t rfExprEqual(const RFExprNode* a, const RFExprNode* b);
// 1 when an aggregate occurs anywhere in the tree (pointer cells excepted).
int32_t rfExprHasAggregate(const RFExprNode* node);

// The characters a value of the expression needs, at most 32000; 0 for null.
// String columns take their defined length from the symbols.
int32_t rfExprTextWidth(const RFExprSymbols* symbols, const RFExprNode* node);

// Append every matching node (not a copy), in walk order, to the list.
void rfExprCollectColumnRefs(ShList* list, RFExprNode* node);
void rfExprCollectValueRefs(ShList* list, RFExprNode* node);
void rfExprCollectCrosstabRefs(ShList* list, RFExprNode* node);
// Appends, for every host function call, a new text in the context: the
// function's name followed by ".fun".
void rfExprCollectHostNames(MemContext* context, ShList* list, RFExprNode* node);

// Sets the row offset of column references, getrow and the crosstab nodes
// anywhere in the tree.
void rfExprSetRowOffset(RFExprNode* node, int16_t offset);

// The depth of the tree (1 for a leaf, 0 for null), counted without
// recursion, a left operand of the same operator chain as its parent at the
// parent's depth; stops counting above `limit` and answers limit + 1.
int32_t rfExprDepth(const RFExprNode* node, int32_t limit);
