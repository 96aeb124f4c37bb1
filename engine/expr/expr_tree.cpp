// Tree utilities.  A node's children are its operand nodes in field order,
// the elements of lists and argument arrays, the pairs of a case node and,
// for aggregates, the expression and the rank and count nodes; a cell's
// child is its expression.

#include "engine/expr/expr_tree.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>
#include <unordered_set>
#include <vector>

#include "engine/base/value_cell.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/operator_chain.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"

namespace {

using S = RFExprShape;

// Frees, moves, copies, compares, walks and measures expression trees, choosing the work by the
// shape that belongs to a node's kind. forEachChild tells where each shape keeps its children;
// freeing, the walks, the general comparison and the depth go through it, while copying and text
// widths have cases of their own. Ownership hangs on three marks: inBlock on a node, the count of
// further owners on a cell, and borrowed on an aggregate. A new shape has to be considered in
// forEachChild, freeOwnParts, Copier and rfExprEqual alike.
RFExprShape shapeOf(const RFExprNode* node) { return rfExprKindInfo(node->kind).shape; }

// Calls f(slot) for each child slot of the node.  A borrowed aggregate
// expression is reported only when `borrowed` is set.
template <typename F>
void forEachChild(RFExprNode* node, bool borrowed, F&& f)
{
    // The slots are passed by reference, so a callback can put another node in place. Empty slots
    // are reported as well, so each callback has to cope with null.
    switch (shapeOf(node)) {
    case S::Binary: {
        auto* n = static_cast<RFExprBinary*>(node);
        f(n->left);
        f(n->right);
        break;
    }
    case S::Unary:
        f(static_cast<RFExprUnary*>(node)->operand);
        break;
    case S::Ternary: {
        auto* n = static_cast<RFExprTernary*>(node);
        f(n->first);
        f(n->second);
        f(n->third);
        break;
    }
    case S::Quad:
        for (RFExprNode*& operand : static_cast<RFExprQuad*>(node)->operands)
            f(operand);
        break;
    case S::Aggregate:
    case S::RankedAggregate: {
        auto* n = static_cast<RFExprAggregate*>(node);
        // A borrowed expression belongs to another node of the tree. Owner walks leave it out and
        // reach it through its owner, so it is freed or visited once.
        if (!n->borrowed || borrowed)
            f(n->expression);
        // The entries of an aggregate's distinct list are not reported here, which is why freeing,
        // copying and comparing each handle them separately.
        if (shapeOf(node) == S::RankedAggregate) {
            auto* r = static_cast<RFExprRankedAggregate*>(node);
            f(r->rank);
            f(r->count);
        }
        break;
    }
    case S::HostCall: {
        auto* n = static_cast<RFExprHostCall*>(node);
        for (uint16_t i = 0; i < n->count; ++i)
            f(n->args[i]);
        break;
    }
    case S::ValueList: {
        auto* n = static_cast<RFExprValueList*>(node);
        for (uint16_t i = 0; i < n->count; ++i)
            f(n->elements[i]);
        break;
    }
    case S::Case: {
        auto* n = static_cast<RFExprCase*>(node);
        f(n->selector);
        f(n->elseNode);
        // Each pair takes two slots, so 3 pairs give 6 nodes after the selector and the else node.
        for (uint32_t i = 0; i < 2u * n->pairCount; ++i)
            f(n->pairs[i]);
        break;
    }
    case S::ExprList: {
        auto* n = static_cast<RFValueCell*>(node);
        for (uint16_t i = 0; i < n->count; ++i) {
            // The array holds cell pointers, which cannot be bound to a node reference. The
            // callback therefore works on a local pointer, and whatever it leaves there is written
            // back.
            RFExprNode* element = n->elements[i];
            f(element);
            n->elements[i] = static_cast<RFValueCell*>(element);
        }
        break;
    }
    case S::Cell:
        f(static_cast<RFValueCell*>(node)->expression);
        break;
    default:
        break;
    }
}

template <typename F>
void forEachChild(const RFExprNode* node, F&& f)
{
    // Borrowed expressions are included here, so comparison and depth see the whole formula. The
    // cast does no harm as long as the callback takes its pointer by value, as the callers in this
    // file do.
    forEachChild(const_cast<RFExprNode*>(node), true, [&](RFExprNode*& slot) { f(slot); });
}

bool isCellKind(int16_t kind) { return rfExprKindInfo(kind).shape == S::Cell; }

// Frees what the node owns besides its children (and the arrays in its own
// block), then the node.  A node of a compile's node blocks owns only its
// counted string (a cell also its cached and default texts); the rest dies
// with the blocks, which a cell hands to `blocks` to be freed after the
// walk.
void freeOwnParts(MemContext* context, RFExprNode* node, std::vector<RFExprNode*>& pending,
    std::vector<RFExprNodeBlock*>& blocks)
{
    // A block node's own memory must not go to memFree, as it is a piece of a larger allocation.
    // For a cell that holds for its source text too, which is why source is missing from the texts
    // freed below.
    if (node->inBlock) {
        const RFExprShape shape = shapeOf(node);
        if (shape == S::String)
            rfExprReleaseString(context, static_cast<RFExprStringConst*>(node)->text);
        if (shape == S::Cell || shape == S::ExprList) {
            auto* cell = static_cast<RFValueCell*>(node);
            memFree(context, cell->text);
            memFree(context, cell->textDefault);
            memFree(context, cell->format);
            // Freeing the blocks here would pull the memory from under nodes that are still
            // waiting in `pending`.
            if (cell->nodes)
                blocks.push_back(cell->nodes);
        }
        if (shape == S::Aggregate || shape == S::RankedAggregate) {
            // The list itself lies in the blocks, but the nodes it names may hold counted strings,
            // so they are still queued for a visit.
            if (RFExprDistinct* distinct = static_cast<RFExprAggregate*>(node)->distinct)
                for (uint16_t i = 0; i < distinct->count; ++i)
                    pending.push_back(distinct->entries[i].node);
        }
        return;
    }
    switch (shapeOf(node)) {
    case S::String:
        rfExprReleaseString(context, static_cast<RFExprStringConst*>(node)->text);
        break;
    case S::ValueRef:
        memFree(context, static_cast<RFExprValueRef*>(node)->name);
        break;
    case S::Crosstab3:
        memFree(context, static_cast<RFExprCrosstab3*>(node)->text);
        break;
    case S::HostCall:
        memFree(context, static_cast<RFExprHostCall*>(node)->name);
        break;
    case S::Aggregate:
    case S::RankedAggregate: {
        RFExprDistinct* distinct = static_cast<RFExprAggregate*>(node)->distinct;
        if (distinct) {
            // The entry nodes are queued before the list is freed, because they are read out of
            // it.
            for (uint16_t i = 0; i < distinct->count; ++i)
                pending.push_back(distinct->entries[i].node);
            memFree(context, distinct);
        }
        break;
    }
    case S::ExprList:
    case S::Cell: {
        auto* cell = static_cast<RFValueCell*>(node);
        memFree(context, cell->source);
        memFree(context, cell->text);
        memFree(context, cell->textDefault);
        memFree(context, cell->format);
        if (cell->nodes)
            blocks.push_back(cell->nodes);
        // A list moved into another cell keeps its elements apart.
        if (cell->elements && cell->elements != rfExprTail<RFValueCell*>(cell))
            memFree(context, cell->elements);
        break;
    }
    default:
        break;
    }
    memFree(context, node);
}

}  // namespace

namespace {

// One watch per thread, so frees on one thread do not call a watch that was set on another. With
// no function set, rfExprFree reports nothing.
thread_local RFExprFreeWatch g_freeWatch = {};

}  // namespace

// Sets the watch and answers the one it replaces, so that a caller can put the earlier one back
// when it is done and watches can be nested.
RFExprFreeWatch rfExprWatchFrees(RFExprFreeWatch watch)
{
    RFExprFreeWatch previous = g_freeWatch;
    g_freeWatch = watch;
    return previous;
}

// Works from a list of pending nodes instead of recursing, so a very deep tree does not use up the
// call stack. A null node frees nothing.
void rfExprFree(MemContext* context, RFExprNode* node)
{
    // Nodes are freed once each even when a damaged tree reaches one twice:
    // the nodes seen are kept in a short list, or a set for large trees.
    std::vector<RFExprNode*> pending;
    std::vector<RFExprNodeBlock*> blocks;
    std::vector<RFExprNode*> seenList;
    std::unordered_set<RFExprNode*> seenSet;
    auto firstVisit = [&](RFExprNode* n) {
        // Up to 64 nodes a linear search is enough. The 64th node copies the whole list into the
        // set, and from then on the set alone answers, so no node seen earlier is forgotten at the
        // change.
        if (seenList.size() < 64) {
            if (std::find(seenList.begin(), seenList.end(), n) != seenList.end())
                return false;
            seenList.push_back(n);
            if (seenList.size() == 64)
                seenSet.insert(seenList.begin(), seenList.end());
            return true;
        }
        return seenSet.insert(n).second;
    };
    if (node)
        pending.push_back(node);
    while (!pending.empty()) {
        RFExprNode* current = pending.back();
        pending.pop_back();
        if (!current)
            continue;
        const bool cellKind = isCellKind(current->kind) || current->kind == RFK_EXPR_LIST;
        if (cellKind) {
            auto* cell = static_cast<RFValueCell*>(current);
            // `shared` counts the owners beyond the first: with 2, two calls lower it and the
            // third one frees the cell. This comes before the visit test, because a cell that one
            // tree reaches twice has to give up one owner for each time it is reached.
            if (cell->shared > 0) {
                --cell->shared;
                continue;
            }
        }
        if (!firstVisit(current))
            continue;
        // The watch is called while the cell is still whole; its children and texts go after this.
        if (cellKind && g_freeWatch.freed)
            g_freeWatch.freed(g_freeWatch.data, static_cast<RFValueCell*>(current));
        // The children are read out before freeOwnParts, which frees the node that holds their
        // slots.
        forEachChild(current, false, [&](RFExprNode*& child) { pending.push_back(child); });
        freeOwnParts(context, current, pending, blocks);
    }
    // By now nothing pending can lie in the blocks any more, so they can go.
    for (RFExprNodeBlock* chain : blocks)
        rfExprFreeNodeBlocks(context, chain);
}

namespace {

// A list's elements in a block of their own, when they lie in the cell's.
void looseElements(MemContext* context, RFValueCell* cell, RFValueCell* home)
{
    // `cell` is a copy of `home` made by assignment, so its pointer may still lead into the array
    // behind `home`. Elements that already have a block of their own, or a list without elements,
    // need nothing.
    if (!cell->elements || cell->elements != rfExprTail<RFValueCell*>(home))
        return;
    const size_t size = sizeof(RFValueCell*) * cell->count;
    auto* elements = static_cast<RFValueCell**>(rfExprAlloc(context, nullptr, size));
    std::memcpy(elements, cell->elements, size);
    cell->elements = elements;
}

}  // namespace

// Replaces the contents of `into` while its address and its owners stay, so pointers to the cell
// remain good. `from` is used up in either case. The former contents are parked in a temporary
// cell and freed at the end.
void rfExprMoveCell(MemContext* context, RFValueCell* into, RFValueCell* from)
{
    if (into->inBlock) {
        // A cell among a compile's nodes dies with them: it cannot take
        // another compile's contents.
        rfExprFree(context, from);
        return;
    }
    RFValueCell* old = rfExprNewNode<RFValueCell>(context, nullptr, into->kind);
    *old = *into;
    // The temporary cell has one owner. With the old count left in it, the rfExprFree at the end
    // would just lower the count and free nothing.
    old->shared = 0;
    // Done before `into` is overwritten: the elements behind it would otherwise be reached through
    // an array that no longer belongs to the old contents.
    looseElements(context, old, into);
    const int16_t owners = into->shared;
    *into = *from;
    // The assignment brought along the marks of `from`. `into` still is an allocation of its own
    // with its own owners, so both marks are set back.
    into->inBlock = 0;
    into->shared = owners;
    if (from->inBlock) {
        // `from`, its source text and its nodes share the blocks `into` now
        // owns; the text gets a block of its own, as a loose cell's has.
        into->source = rfExprDupText(context, nullptr, from->source);
    } else {
        looseElements(context, into, from);
        // Just the shell is freed, not the tree, since everything it pointed to now belongs to
        // `into`. Its elements had to be moved out first, as they may lie in this very block.
        memFree(context, from);
    }
    rfExprFree(context, old);
}

// ---------------------------------------------------------------------------
// Copy

namespace {

// Copies one tree, with `failed` shared by the whole recursion. Once it is set, copy() answers
// null for each child still to come, so the partial result holds no child of the source and its
// caller can hand it to rfExprFree.
struct Copier {
    MemContext* context;
    MemSubPool* subPool;
    // A plain copy shares the source's string constants (one more reference
    // each) and refuses pointer cells and the any-type placeholder too.
    bool plain = false;
    bool failed = false;

    char16_t* dup(const char16_t* text) { return rfExprDupText(context, subPool, text); }

    // A copy of the node's head with room for count array elements after it.
    template <typename T>
    T* clone(const RFExprNode* node, size_t count = 0, size_t elementSize = 0)
    {
        // The assignment below is shallow: right after it, the children, texts and arrays still
        // are the source's. Each case of copy() has to replace those before the copy is complete,
        // or the two trees would free the same memory.
        T* result = rfExprNewNodeWithTail<T>(context, subPool, node->kind, count, elementSize);
        *result = *static_cast<const T*>(node);
        // The copy is an allocation of its own even when the source lies in a compile's blocks.
        // With the mark left on, freeOwnParts would not free it.
        result->inBlock = 0;
        return result;
    }

    // Copies count nodes into the array after the copied node.
    template <typename T>
    RFExprNode** copyArray(T* n, RFExprNode* const* source, size_t count)
    {
        // The new array lies right behind the node, so it is released together with it. `source`
        // may be read from the clone's own field, which leads to the original array until the
        // caller stores the result.
        RFExprNode** array = rfExprTail<RFExprNode*>(n);
        for (size_t i = 0; i < count; ++i)
            array[i] = copy(source[i]);
        return array;
    }

    bool copyable(const RFExprNode* node) const
    {
        const int16_t k = node->kind;
        if (shapeOf(node) == S::None || shapeOf(node) == S::AggregateResult)
            return false;
        if ((k >= RFK_KEY_NUMBER && k <= RFK_KEY_ULONG) || k == RFK_CELL_ANY)
            return false;
        if (plain)
            return k != RFK_CELL_POINTER && k != RFK_CELL_PLACEHOLDER;
        // These two numbers are refused by a full copy alone; a plain copy has already answered
        // above and takes them.
        return k != 200 && k != 201;
    }

    // A chain of two-operand nodes, copied in a loop down its left operands.
    RFExprNode* copyChain(const RFExprNode* top)
    {
        // For (a + b) + c the bottom is a. It is copied first, then the loop builds a + b and puts
        // + c on top, so a long chain costs no recursion on its left side.
        RFOperatorChain<const RFExprBinary> chain(
            top, [](const RFExprNode* n) { return shapeOf(n) == S::Binary; });
        RFExprNode* below = copy(chain.bottom());
        for (size_t i = chain.size(); i-- > 0;) {
            const RFExprBinary* source = chain[i];
            auto* n = clone<RFExprBinary>(source);
            n->left = below;
            n->right = copy(source->right);
            // Needs both operands of the copy in place, because it looks for the shared expression
            // in the new left operand.
            sharePercentExpression(source, n);
            below = n;
        }
        return below;
    }

    RFExprNode* copy(const RFExprNode* node)
    {
        if (!node || failed)
            return nullptr;
        if (!copyable(node)) {
            failed = true;
            return nullptr;
        }
        switch (shapeOf(node)) {
        case S::Binary:
            return copyChain(node);
        case S::Unary: {
            auto* n = clone<RFExprUnary>(node);
            // The argument is still the source's child, left there by the clone, and the
            // assignment swaps in its copy. The cases below work the same way.
            n->operand = copy(n->operand);
            return n;
        }
        case S::Ternary: {
            auto* n = clone<RFExprTernary>(node);
            n->first = copy(n->first);
            n->second = copy(n->second);
            n->third = copy(n->third);
            return n;
        }
        case S::Quad: {
            auto* n = clone<RFExprQuad>(node);
            for (RFExprNode*& operand : n->operands)
                operand = copy(operand);
            return n;
        }
        case S::ColumnRef:
            return clone<RFExprColumnRef>(node);
        case S::Number:
            return clone<RFExprNumber>(node);
        case S::String: {
            auto* n = clone<RFExprStringConst>(node);
            RFExprString* text = n->text;
            // Sharing raises the count that rfExprReleaseString gives back when either tree is
            // freed. A full copy makes a new string from the text up to its terminating null.
            if (plain && text)
                ++text->refs;
            else if (text)
                n->text = rfExprNewString(
                    context, subPool, text->text, std::char_traits<char16_t>::length(text->text));
            return n;
        }
        case S::DateTime:
            return clone<RFExprDateTimeConst>(node);
        case S::Decimal:
            return clone<RFExprDecimalConst>(node);
        case S::NoOperand:
            return rfExprNewNode<RFExprNode>(context, subPool, node->kind);
        case S::RowOffset:
            return clone<RFExprRowOffset>(node);
        case S::ArgRef:
            return clone<RFExprArgRef>(node);
        case S::ValueRef: {
            auto* n = clone<RFExprValueRef>(node);
            n->name = dup(n->name);
            return n;
        }
        case S::Aggregate: {
            auto* n = clone<RFExprAggregate>(node);
            copyAggregate(n);
            return n;
        }
        case S::RankedAggregate: {
            auto* n = clone<RFExprRankedAggregate>(node);
            copyAggregate(n);
            n->rank = copy(n->rank);
            n->count = copy(n->count);
            return n;
        }
        case S::Crosstab1:
            return clone<RFExprCrosstab1>(node);
        case S::Crosstab3: {
            auto* n = clone<RFExprCrosstab3>(node);
            n->text = dup(n->text);
            return n;
        }
        case S::HostCall: {
            auto* n = clone<RFExprHostCall>(
                node, static_cast<const RFExprHostCall*>(node)->count, sizeof(void*));
            n->name = dup(n->name);
            n->args = copyArray(n, n->args, n->count);
            return n;
        }
        case S::ValueList: {
            auto* n = clone<RFExprValueList>(
                node, static_cast<const RFExprValueList*>(node)->count, sizeof(void*));
            n->elements = copyArray(n, n->elements, n->count);
            return n;
        }
        case S::Case: {
            auto* n = clone<RFExprCase>(
                node, 2u * static_cast<const RFExprCase*>(node)->pairCount, sizeof(void*));
            n->selector = copy(n->selector);
            n->elseNode = copy(n->elseNode);
            n->pairs = copyArray(n, n->pairs, 2u * n->pairCount);
            return n;
        }
        case S::ExprList:
        case S::Cell:
            return copyCell(static_cast<const RFValueCell*>(node));
        default:
            failed = true;
            return nullptr;
        }
    }

    void copyAggregate(RFExprAggregate* n)
    {
        n->expression = copy(n->expression);
        // The expression has just been copied even if the source borrowed it, so at this point the
        // copy owns it. sharePercentExpression turns it into a borrowed one again where the source
        // shares.
        n->borrowed = 0;
        const RFExprDistinct* source = n->distinct;
        if (!source)
            return;
        // The list and its entries are one allocation, matching the single memFree in
        // freeOwnParts.
        auto* list = static_cast<RFExprDistinct*>(rfExprAlloc(context, subPool,
            sizeof(RFExprDistinct) + source->count * sizeof(RFExprDistinctEntry)));
        list->count = source->count;
        list->entries = rfExprTail<RFExprDistinctEntry>(list);
        for (uint16_t i = 0; i < source->count; ++i)
            list->entries[i] = {copy(source->entries[i].node), source->entries[i].type};
        n->distinct = list;
    }

    // In the percent forms the sum on the right borrows its expression from
    // the left operand (or from the cumulative sum on the left); the copy
    // shares it the same way.
    void sharePercentExpression(const RFExprBinary* source, RFExprBinary* n)
    {
        // After a failure the operands may be missing, and the tree is about to be thrown away
        // anyway.
        if (failed || !source->right || !n->right || !n->left)
            return;
        const RFExprShape rightShape = shapeOf(source->right);
        if (rightShape != S::Aggregate)
            return;
        auto* sourceRight = static_cast<const RFExprAggregate*>(source->right);
        if (!sourceRight->borrowed)
            return;
        RFExprNode* shared = nullptr;
        // Two layouts are recognised by comparing pointers in the source: the right sum uses the
        // left operand itself, or it uses the expression inside an aggregate on the left. The
        // matching node of the copy is then the one to share.
        if (sourceRight->expression == source->left)
            shared = n->left;
        else if (shapeOf(source->left) == S::Aggregate &&
            static_cast<const RFExprAggregate*>(source->left)->expression ==
                sourceRight->expression)
            shared = static_cast<RFExprAggregate*>(n->left)->expression;
        if (!shared)
            return;
        auto* right = static_cast<RFExprAggregate*>(n->right);
        // The separate copy that copyAggregate made is freed before its pointer is overwritten.
        // With `borrowed` set, a later free leaves the expression to the left side, so it is freed
        // once.
        rfExprFree(context, right->expression);
        right->expression = shared;
        right->borrowed = 1;
    }

    RFValueCell* copyCell(const RFValueCell* source)
    {
        RFValueCell* n = clone<RFValueCell>(source, source->count, sizeof(RFValueCell*));
        // The copy starts with a single owner. `nodes` has to be cleared because the blocks belong
        // to the source; freeing the copy would otherwise free them under it.
        n->shared = 0;
        n->nodes = nullptr;
        n->source = dup(source->source);
        n->text = dup(source->text);
        n->textDefault = dup(source->textDefault);
        n->format = nullptr;  // compiled again at the next read
        if (source->kind == RFK_CELL_FORMAT)
            n->evaluateAgain = 1;
        n->expression = copy(source->expression);
        if (source->count) {
            // Without this the copy would go on using the source's element array, which the
            // clone's pointer still leads to.
            n->elements = rfExprTail<RFValueCell*>(n);
            for (uint16_t i = 0; i < source->count; ++i)
                n->elements[i] = static_cast<RFValueCell*>(copy(source->elements[i]));
        }
        return n;
    }
};

}  // namespace

// Answers null for a null node as well as for a tree with a node that cannot be copied, so a
// caller who must tell the two apart has to test the node first.
RFExprNode* rfExprCopy(MemContext* context, MemSubPool* subPool, const RFExprNode* node)
{
    Copier copier{context, subPool};
    RFExprNode* result = copier.copy(node);
    if (copier.failed) {
        rfExprFree(context, result);
        return nullptr;
    }
    return result;
}

RFExprNode* rfExprCopyTree(MemContext* context, MemSubPool* subPool, const RFExprNode* node)
{
    return rfExprCopy(context, subPool, node);
}

RFExprNode* rfExprCopyPlain(MemContext* context, MemSubPool* subPool, const RFExprNode* node)
{
    // The third value switches `plain` on; `failed` keeps its default.
    Copier copier{context, subPool, true};
    RFExprNode* result = copier.copy(node);
    if (copier.failed) {
        rfExprFree(context, result);
        return nullptr;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Equality

namespace {

bool equalTexts(const char16_t* a, const char16_t* b)
{
    // A null text equals just another null, so null and the empty text are different.
    if (!a || !b)
        return a == b;
    // The length takes in the terminator of `a`, so "ab" and "abc" differ at the third character,
    // where null meets c. A match over the first two alone would call them equal.
    return std::char_traits<char16_t>::compare(a, b, std::char_traits<char16_t>::length(a) + 1) ==
        0;
}

bool equalDistinct(const RFExprDistinct* a, const RFExprDistinct* b)
{
    if (!a || !b)
        return a == b;
    if (a->count != b->count)
        return false;
    // Entries are compared in order, so the same entries in another sequence count as different.
    for (uint16_t i = 0; i < a->count; ++i)
        if (a->entries[i].type != b->entries[i].type ||
            !rfExprEqual(a->entries[i].node, b->entries[i].node))
            return false;
    return true;
}

bool equalChildren(const RFExprNode* a, const RFExprNode* b)
{
    // Comparing the sizes first catches calls and lists with different numbers of elements, and
    // keeps the loop below within both lists.
    std::vector<const RFExprNode*> left, right;
    forEachChild(a, [&](const RFExprNode* child) { left.push_back(child); });
    forEachChild(b, [&](const RFExprNode* child) { right.push_back(child); });
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i)
        if (!rfExprEqual(left[i], right[i]))
            return false;
    return true;
}

}  // namespace

// Compares by structure and not by meaning: the kinds and the operand order must agree, so a + b
// does not equal b + a. Two nulls are equal, a null and a node are not.
int32_t rfExprEqual(const RFExprNode* a, const RFExprNode* b)
{
    if (!a || !b)
        return a == b;
    if (a->kind != b->kind)
        return 0;
    // Nodes of these kinds are equal to nothing, not even to themselves, so a tree with one among
    // the compared children comes out as different too.
    switch (a->kind) {
    case RFK_PERCENT:
    case RFK_CELL_ANY:
    case RFK_CELL_PLACEHOLDER:
    case 304:
    case 305:
    case 322:
        return 0;
    default:
        break;
    }
    switch (shapeOf(a)) {
    case S::ColumnRef: {
        auto* x = static_cast<const RFExprColumnRef*>(a);
        auto* y = static_cast<const RFExprColumnRef*>(b);
        return x->column == y->column && x->original == y->original && x->rowOffset == y->rowOffset;
    }
    case S::Number:
        return static_cast<const RFExprNumber*>(a)->value ==
            static_cast<const RFExprNumber*>(b)->value;
    case S::String: {
        const RFExprString* x = static_cast<const RFExprStringConst*>(a)->text;
        const RFExprString* y = static_cast<const RFExprStringConst*>(b)->text;
        return equalTexts(x ? x->text : nullptr, y ? y->text : nullptr);
    }
    case S::DateTime: {
        const ShDateTime& x = static_cast<const RFExprDateTimeConst*>(a)->value;
        const ShDateTime& y = static_cast<const RFExprDateTimeConst*>(b)->value;
        return x.year == y.year && x.month == y.month && x.day == y.day && x.hour == y.hour &&
            x.minute == y.minute && x.second == y.second;
    }
    case S::Decimal:
        return shCompareDec(&static_cast<const RFExprDecimalConst*>(a)->value,
                   &static_cast<const RFExprDecimalConst*>(b)->value) == 0;
    case S::NoOperand:
        return 1;
    case S::RowOffset:
        return static_cast<const RFExprRowOffset*>(a)->rowOffset ==
            static_cast<const RFExprRowOffset*>(b)->rowOffset;
    case S::ArgRef:
        return static_cast<const RFExprArgRef*>(a)->index ==
            static_cast<const RFExprArgRef*>(b)->index;
    case S::ValueRef: {
        auto* x = static_cast<const RFExprValueRef*>(a);
        auto* y = static_cast<const RFExprValueRef*>(b);
        return equalTexts(x->name, y->name) && x->slot == y->slot;
    }
    case S::AggregateResult: {
        auto* x = static_cast<const RFExprAggregateResult*>(a);
        auto* y = static_cast<const RFExprAggregateResult*>(b);
        return x->scope == y->scope && x->slot == y->slot;
    }
    case S::Crosstab1: {
        auto* x = static_cast<const RFExprCrosstab1*>(a);
        auto* y = static_cast<const RFExprCrosstab1*>(b);
        return x->n == y->n && x->rowOffset == y->rowOffset;
    }
    case S::Crosstab3: {
        auto* x = static_cast<const RFExprCrosstab3*>(a);
        auto* y = static_cast<const RFExprCrosstab3*>(b);
        return x->n == y->n && x->m == y->m && x->rowOffset == y->rowOffset;
    }
    case S::Aggregate:
    case S::RankedAggregate: {
        auto* x = static_cast<const RFExprAggregate*>(a);
        auto* y = static_cast<const RFExprAggregate*>(b);
        // The rank and count nodes of a ranked aggregate are not named here; they are compared as
        // children.
        return x->scope == y->scope && equalDistinct(x->distinct, y->distinct) &&
            equalChildren(a, b);
    }
    case S::HostCall:
        return equalTexts(static_cast<const RFExprHostCall*>(a)->name,
                   static_cast<const RFExprHostCall*>(b)->name) &&
            equalChildren(a, b);
    case S::ValueList:
        return static_cast<const RFExprValueList*>(a)->elementType ==
            static_cast<const RFExprValueList*>(b)->elementType &&
            equalChildren(a, b);
    case S::Case:
        return static_cast<const RFExprCase*>(a)->pairCount ==
            static_cast<const RFExprCase*>(b)->pairCount &&
            equalChildren(a, b);
    case S::Binary: {
        // A chain is compared in a loop down its left operands.
        while (a && b && a->kind == b->kind && shapeOf(a) == S::Binary) {
            if (!rfExprEqual(static_cast<const RFExprBinary*>(a)->right,
                    static_cast<const RFExprBinary*>(b)->right))
                return 0;
            a = static_cast<const RFExprBinary*>(a)->left;
            b = static_cast<const RFExprBinary*>(b)->left;
        }
        return rfExprEqual(a, b);
    }
    case S::Cell: {
        // Cells are equal when their expressions are. Source text, cached text, default text and
        // owner count are left out, and unit and value type matter just for the two kinds tested
        // here.
        auto* x = static_cast<const RFValueCell*>(a);
        auto* y = static_cast<const RFValueCell*>(b);
        if (a->kind == RFK_CELL_LONG && x->unit != y->unit)
            return 0;
        if (a->kind == RFK_CELL_FORMAT && x->valueType != y->valueType)
            return 0;
        return rfExprEqual(x->expression, y->expression);
    }
    default:
        // For the remaining shapes, such as unary and ternary nodes, the equal kind and the
        // children decide.
        return equalChildren(a, b);
    }
}

// ---------------------------------------------------------------------------
// Aggregate test, collectors, row offsets, depth

namespace {

// Visits the nodes in walk order (a node, then its children left to right),
// keeping the nodes still to visit in a list of its own, so that a tree of
// any depth is walked without recursion.
template <typename F>
void walk(RFExprNode* node, F&& visit)
{
    std::vector<RFExprNode*> pending;
    if (node)
        pending.push_back(node);
    while (!pending.empty()) {
        RFExprNode* current = pending.back();
        pending.pop_back();
        visit(current);
        // A pointer cell is visited itself, but the walk does not go into its expression.
        if (current->kind == RFK_CELL_POINTER)
            continue;
        const size_t first = pending.size();
        // Borrowed expressions are left out, so a collector does not list the same column node
        // twice.
        forEachChild(current, false, [&](RFExprNode*& child) {
            if (child)
                pending.push_back(child);
        });
        // The list is worked off from its end. Children a, b, c are turned into c, b, a so that a
        // comes out first and its whole subtree is visited before b.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    }
}

}  // namespace

int32_t rfExprHasAggregate(const RFExprNode* node)
{
    bool found = false;
    walk(const_cast<RFExprNode*>(node), [&](RFExprNode* n) {
        if (rfExprIsAggregateKind(n->kind))
            found = true;
    });
    return found;
}

void rfExprCollectColumnRefs(ShList* list, RFExprNode* node)
{
    walk(node, [&](RFExprNode* n) {
        // The decimal kind is tested apart from the range. The list receives the tree's own nodes,
        // not copies, so it is of use just as long as the tree lives.
        if ((n->kind >= RFK_COLUMN_NUMBER && n->kind <= RFK_COLUMN_DATETIME) ||
            n->kind == RFK_COLUMN_DECIMAL)
            shListAppend(list, n);
    });
}

void rfExprCollectValueRefs(ShList* list, RFExprNode* node)
{
    walk(node, [&](RFExprNode* n) {
        if (shapeOf(n) == S::ValueRef)
            shListAppend(list, n);
    });
}

// Unlike the other collectors this one appends new texts, allocated in `context` and independent
// of the tree. A function abc is entered as abc.fun, and a function called twice is entered twice.
void rfExprCollectHostNames(MemContext* context, ShList* list, RFExprNode* node)
{
    walk(node, [&](RFExprNode* n) {
        if (shapeOf(n) != S::HostCall)
            return;
        static constexpr char16_t kSuffix[] = u".fun";
        const char16_t* name = static_cast<RFExprHostCall*>(n)->name;
        const size_t length = name ? std::char_traits<char16_t>::length(name) : 0;
        // The size of kSuffix counts its terminator: abc needs 3 + 5 = 8 characters, and the
        // second copy below also ends the text.
        auto* text = static_cast<char16_t*>(
            memAlloc(context, (length + std::size(kSuffix)) * sizeof(char16_t), nullptr));
        if (!text)
            throw std::bad_alloc();
        std::copy(name, name + length, text);
        std::copy(std::begin(kSuffix), std::end(kSuffix), text + length);
        shListAppend(list, text);
    });
}

void rfExprCollectCrosstabRefs(ShList* list, RFExprNode* node)
{
    walk(node, [&](RFExprNode* n) {
        if (shapeOf(n) == S::Crosstab1 || shapeOf(n) == S::Crosstab3)
            shListAppend(list, n);
    });
}

void rfExprSetRowOffset(RFExprNode* node, int16_t offset)
{
    // The offset replaces the one each node had; it is not added to it.
    walk(node, [&](RFExprNode* n) {
        switch (shapeOf(n)) {
        case S::ColumnRef:
            static_cast<RFExprColumnRef*>(n)->rowOffset = offset;
            break;
        case S::RowOffset:
            static_cast<RFExprRowOffset*>(n)->rowOffset = offset;
            break;
        case S::Crosstab1:
            static_cast<RFExprCrosstab1*>(n)->rowOffset = offset;
            break;
        case S::Crosstab3:
            static_cast<RFExprCrosstab3*>(n)->rowOffset = offset;
            break;
        default:
            break;
        }
    });
}

// Counts levels, with a single node as 1 and null as 0. The answer is exact up to `limit`; beyond
// it the walk stops early and answers limit + 1, so with a limit of 3 a tree of depth 9 gives 4.
int32_t rfExprDepth(const RFExprNode* node, int32_t limit)
{
    if (!node)
        return 0;
    std::vector<std::pair<const RFExprNode*, int32_t>> pending{{node, 1}};
    int32_t deepest = 0;
    while (!pending.empty()) {
        auto [current, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (deepest > limit)
            return limit + 1;
        // The left operand of an operator chain's node lies no deeper than
        // the node: the chain is worked through in a loop.
        const RFExprNode* sameLevel = nullptr;
        if (const int family = rfExprChainFamily(current->kind)) {
            // In a + b + c + d the three operator nodes all count as level 1 and the operands as
            // level 2, giving 2. In a + (b + c) the inner node is a right operand and lies one
            // level deeper, giving 3.
            const RFExprNode* left = static_cast<const RFExprBinary*>(current)->left;
            if (left && rfExprChainFamily(left->kind) == family)
                sameLevel = left;
        }
        forEachChild(current, [&, depth = depth](const RFExprNode* child) {
            if (child)
                pending.push_back({child, child == sameLevel ? depth : depth + 1});
        });
    }
    return deepest;
}

// ---------------------------------------------------------------------------
// Text width

namespace {

constexpr int32_t kMaxWidth = 32000;

// The count of a constant count argument, or -1 when it is not a constant.
int32_t constantCount(const RFExprNode* node)
{
    if (!node)
        return -1;
    if (node->kind == RFK_CONST_NUMBER) {
        // Cut to a whole number and clamped before the cast, since a double outside the range of
        // int32_t must not be cast to it: 2.9 gives 2, -3 gives 0 and 50000 gives 32000.
        const double v = std::trunc(static_cast<const RFExprNumber*>(node)->value);
        return static_cast<int32_t>(std::clamp(v, 0.0, double(kMaxWidth)));
    }
    if (node->kind == RFK_CONST_DECIMAL) {
        int32_t v = 0;
        // A value that does not fit into 32 bits counts as the largest width.
        if (!decToInt32Checked(static_cast<const RFExprDecimalConst*>(node)->value, v))
            return kMaxWidth;
        return std::clamp<int32_t>(v, 0, kMaxWidth);
    }
    return -1;
}

int32_t countWidth(const RFExprNode* count)
{
    const int32_t n = constantCount(count);
    // A count that is not a constant is unknown here and gives 255, while a constant 0 stays 0.
    return n < 0 ? 255 : n;
}

bool isBooleanWidthKind(int16_t k)
{
    return (k >= 0 && k <= 23) || (k >= RFK_DECIMAL_COMPARE && k <= RFK_DECIMAL_COMPARE + 5) ||
        k == RFK_STRING_COLUMN_EQ || k == RFK_AND || k == RFK_OR || k == RFK_NOT || k == RFK_LIKE ||
        k == RFK_IN || (k >= RFK_IN_STRING && k <= RFK_BETWEEN_TIME) || k == RFK_IN_DECIMAL ||
        k == RFK_BETWEEN_DECIMAL || (k >= RFK_CASE_IS_EQ && k <= RFK_CASE_IS_NE) ||
        k == RFK_MATCH || (k >= RFK_IS_NUMBER && k <= RFK_IS_DATE) || k == RFK_IS_SELECTED ||
        k == RFK_IS_ROW_MODIFIED || k == RFK_IS_ROW_NEW || k == RFK_IS_EXPANDED ||
        k == RFK_CELL_BOOLEAN;
}

// Besides the named kinds: the date and time kinds of the crosstab functions
// (one argument 196, 197, 200, 201; three arguments 233, 234, 237, 238).
bool isDateTimeWidthKind(int16_t k)
{
    return (k >= RFK_COLUMN_DATE && k <= RFK_COLUMN_DATETIME) ||
        (k >= RFK_CONST_DATE && k <= RFK_CONST_DATETIME) ||
        (k >= RFK_CELL_DATE && k <= RFK_CELL_DATETIME) || k == RFK_COUNT_DATE ||
        k == RFK_COUNT_TIME || k == RFK_FIRST_DATE || k == RFK_FIRST_TIME || k == RFK_LAST_DATE ||
        k == RFK_LAST_TIME || k == RFK_MAX_DATE || k == RFK_MAX_TIME || k == RFK_MIN_DATE ||
        k == RFK_MIN_TIME || k == RFK_LARGE_DATE || k == RFK_LARGE_TIME || k == RFK_SMALL_DATE ||
        k == RFK_SMALL_TIME || k == RFK_RELATIVE_DATE || k == RFK_RELATIVE_TIME || k == RFK_TODAY ||
        k == RFK_NOW || k == 196 || k == 197 || k == 200 || k == 201 || k == 233 || k == 234 ||
        k == 237 || k == 238 || k == RFK_IF_DATE || k == RFK_IF_TIME || k == RFK_VALUE_REF_DATE ||
        k == RFK_VALUE_REF_TIME;
}

int32_t width(const RFExprSymbols* symbols, const RFExprNode* node)
{
    if (!node)
        return 0;
    // The order of the tests matters: booleans, decimals and dates are settled by kind or result
    // type alone, text kinds are then worked out from their operands, and numbers come last. The
    // result may still exceed kMaxWidth; rfExprTextWidth clamps it.
    const int16_t k = node->kind;
    if (isBooleanWidthKind(k))
        return 6;
    if (k >= 0 && k <= RFK_LAST_KIND && rfExprResultType(node) == RFT_DECIMAL)
        return 16;
    if (isDateTimeWidthKind(k))
        return 12;
    // Fetches an operand by position whatever the shape; a unary node answers its one operand for
    // each index. Shapes not listed give null, which width() takes as 0 and countWidth() as an
    // unknown count.
    auto operand = [&](int i) -> const RFExprNode* {
        switch (shapeOf(node)) {
        case S::Binary:
            return i == 0 ? static_cast<const RFExprBinary*>(node)->left
                          : static_cast<const RFExprBinary*>(node)->right;
        case S::Unary:
            return static_cast<const RFExprUnary*>(node)->operand;
        case S::Ternary: {
            auto* t = static_cast<const RFExprTernary*>(node);
            return i == 0 ? t->first : i == 1 ? t->second : t->third;
        }
        case S::Quad:
            return static_cast<const RFExprQuad*>(node)->operands[i];
        default:
            return nullptr;
        }
    };
    switch (k) {
    case RFK_DAY_NAME:
        return 10;
    case RFK_COLUMN_STRING: {
        const int16_t column = static_cast<const RFExprColumnRef*>(node)->column;
        // Column numbers run from 1 to columnBound - 1. Without symbols, or with a number outside
        // that range, 255 is assumed.
        if (symbols && column > 0 && column < symbols->columnBound)
            return symbols->columns[column].length;
        return 255;
    }
    case RFK_CONST_STRING: {
        const RFExprString* text = static_cast<const RFExprStringConst*>(node)->text;
        return text ? static_cast<int32_t>(std::char_traits<char16_t>::length(text->text)) : 256;
    }
    case RFK_CELL_STRING:
    case RFK_CELL_POINTER:
        return width(symbols, static_cast<const RFValueCell*>(node)->expression);
    case RFK_FIRST_STRING:
    case RFK_LAST_STRING:
    case RFK_MAX_STRING:
    case RFK_MIN_STRING:
    case RFK_LARGE_STRING:
    case RFK_SMALL_STRING:
        return width(symbols, static_cast<const RFExprAggregate*>(node)->expression);
    case RFK_CHAR:
    case RFK_LOWER:
    case RFK_LEFT_TRIM:
    case RFK_RIGHT_TRIM:
    case RFK_TRIM:
    case RFK_UPPER:
    case RFK_DESCRIBE:
    case RFK_WORDCAP:
    case RFK_CHARA:
        // The operand's width is taken over unchanged: upper() of a column defined with 20
        // characters gives 20, and for the trims it is an upper bound.
        return width(symbols, operand(0));
    case RFK_CONCAT: {
        // The widths of a chain of concatenations are added up in a loop.
        RFOperatorChain<const RFExprBinary> chain(
            node, [](const RFExprNode* n) { return n->kind == RFK_CONCAT; });
        int64_t sum = width(symbols, chain.bottom());
        // The sum is capped at each step, so it cannot grow without bound: 200 texts of 255 would
        // make 51000 and stop at 32000.
        for (size_t i = 0; i < chain.size(); ++i)
            sum = std::min<int64_t>(sum + width(symbols, chain[i]->right), kMaxWidth);
        return static_cast<int32_t>(sum);
    }
    case RFK_REPLACE:
    case RFK_REPLACEA:
        // The text's width plus that of the replacement, the fourth operand: 20 and 5 give 25.
        return width(symbols, operand(0)) + width(symbols, operand(3));
    case RFK_LEFT:
    case RFK_RIGHT:
    case RFK_LEFTA:
    case RFK_RIGHTA:
        // The count alone decides, even if the text is shorter: the first 10 characters of a text
        // of 4 are still given 10.
        return countWidth(operand(1));
    case RFK_MID:
    case RFK_MIDA:
        return countWidth(operand(2));
    case RFK_SPACE:
        return countWidth(operand(0));
    case RFK_FILL:
    case RFK_FILLA: {
        // The fill text's width times the count, for either kind of constant.
        const int32_t n = constantCount(operand(1));
        if (n < 0)
            return 255;
        // A text of width 4 with a count of 100 gives 400. The product is made in 64 bits so that
        // a wide text and a large count cannot overflow before the cap is applied.
        return static_cast<int32_t>(
            std::min<int64_t>(int64_t(width(symbols, operand(0))) * n, kMaxWidth));
    }
    case RFK_IF_STRING:
        // Either branch may be the answer, so the wider one counts: 10 and 30 give 30. The
        // condition plays no part.
        return std::max(width(symbols, operand(1)), width(symbols, operand(2)));
    default:
        break;
    }
    // Reached by kinds that the switch does not name. Numbers get 8, and what is left gets 255 as
    // its width.
    if (k >= 0 && k <= RFK_LAST_KIND && rfExprResultType(node) == RFT_NUMBER)
        return 8;
    return 255;
}

}  // namespace

int32_t rfExprTextWidth(const RFExprSymbols* symbols, const RFExprNode* node)
{
    // Column lengths are taken as they are defined and replacement sums are not capped, so both
    // bounds are enforced here: a negative width becomes 0 and one of 40000 becomes 32000.
    return std::clamp<int32_t>(width(symbols, node), 0, kMaxWidth);
}
