// Dependency lists and their registration walk.

#include "engine/controls/dependencies.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/control_layouts.h"
#include "engine/controls/graph_gob.h"
#include "engine/expr/field_refs.h"
#include "engine/expr/object_walk.h"
#include "engine/expr/operator_chain.h"
#include "engine/grouping/aggregate_scopes.h"
#include "platform/base/wide_string.h"
#include "platform/window/paint.h"
#include "runtime/layout/stored_layout.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int16_t kTypeColumn = 1;
constexpr int16_t kTypeComputedField = 2;
constexpr int16_t kTypeGraph = 9;

// One registration: the control, where it lies and the computed fields
// already followed.
struct Walk {
    RFReportRecord* report;
    RFObjectRecord* control;
    bool currentRowBand;  // a header band or the footer band, not a graph
    std::vector<const RFObjectRecord*> visited;
    // Zero for controls that are not column controls; add then leaves the entry's column alone.
    int16_t column = 0;           // a column control's column, named by its entries
    // Set by walkChildren and read by walkColumnExpression, which clears it before and after its
    // own walk.
    bool aggregate = false;       // an aggregate was met
    RFDepLists* lists = nullptr;  // the report's lists, once made
};

// Makes the lists on first need and keeps the pointer for the rest of the walk. It stays null when
// the report has no table or memory ran out, so callers test it.
RFDepLists* listsOf(Walk& w)
{
    if (!w.lists)
        w.lists = rfDepLists(w.report);
    return w.lists;
}

// Header bands form a chain, while the footer is a single band. A null control gives false, and
// the callers depend on that: they read control->type only after a true result.
bool inHeaderOrFooter(RFReportRecord* report, const RFObjectRecord* control)
{
    if (!control || !control->band)
        return false;
    if (control->band == report->footer)
        return true;
    for (RFBandRecord* b = report->header; b; b = b->next) {
        if (b == control->band)
            return true;
    }
    return false;
}

// Enters the walk's control in one list. A null head, as for a column number out of range, and a
// null control are both ignored, so a walk without a control runs through an expression without
// making entries.
void add(Walk& w, RFDepEntry** head, uint16_t flags = 0)
{
    if (!head || !w.control)
        return;
    if (RFDepEntry* entry = rfDepListAdd(head, w.control, w.report, flags); entry && w.column)
        entry->column = w.column;
}

void addEveryColumn(Walk& w)
{
    const RFTableRecord* table = w.report->table;
    // Columns are numbered from 1 and slot 0 is not used, so columnSlots 4 means columns 1, 2 and
    // 3.
    for (int32_t c = 1; table && c < table->columnSlots; ++c)
        add(w, rfDepColumnList(w.report, c));
}

void walkNode(Walk& w, RFExprNode* node);

// Goes down into a node's operands, chosen by the shape of its kind. It and walkNode call each
// other; null operands need no test here because walkNode returns on them.
void walkChildren(Walk& w, RFExprNode* node)
{
    using S = RFExprShape;
    switch (rfExprKindInfo(node->kind).shape) {
    case S::Binary: {
        // A chain of operators is walked in a loop down its left operands
        // (a two-operand node's walk is its children's); the right operand
        // is fetched while the left one is walked.
        RFOperatorChain<RFExprBinary> chain(
            node, [](const RFExprNode* n) { return rfExprKindInfo(n->kind).shape == S::Binary; });
        __builtin_prefetch(chain[chain.size() - 1]->right);
        walkNode(w, chain.bottom());
        // For (a + b) + c the bottom is a, then chain[1] gives b and chain[0] gives c, the order
        // that plain recursion would follow.
        for (size_t i = chain.size(); i-- > 0;)
            walkNode(w, chain[i]->right);
        break;
    }
    case S::Unary:
        walkNode(w, static_cast<RFExprUnary*>(node)->operand);
        break;
    case S::Ternary: {
        auto* n = static_cast<RFExprTernary*>(node);
        __builtin_prefetch(n->second);
        __builtin_prefetch(n->third);
        walkNode(w, n->first);
        walkNode(w, n->second);
        walkNode(w, n->third);
        break;
    }
    case S::Quad:
        for (RFExprNode* operand : static_cast<RFExprQuad*>(node)->operands)
            walkNode(w, operand);
        break;
    case S::HostCall: {
        auto* n = static_cast<RFExprHostCall*>(node);
        for (uint16_t i = 0; i < n->count; ++i)
            walkNode(w, n->args[i]);
        break;
    }
    case S::ValueList: {
        auto* n = static_cast<RFExprValueList*>(node);
        for (uint16_t i = 0; i < n->count; ++i)
            walkNode(w, n->elements[i]);
        break;
    }
    case S::Case: {
        auto* n = static_cast<RFExprCase*>(node);
        walkNode(w, n->selector);
        walkNode(w, n->elseNode);
        // Each pair takes two neighbouring slots, so 3 pairs are the nodes 0 to 5.
        for (uint32_t i = 0; i < 2u * n->pairCount; ++i)
            walkNode(w, n->pairs[i]);
        break;
    }
    case S::Aggregate:
    case S::RankedAggregate: {
        auto* n = static_cast<RFExprAggregate*>(node);
        // Tells walkColumnExpression that the column's expression holds an aggregate.
        w.aggregate = true;
        walkNode(w, n->expression);
        if (rfExprKindInfo(node->kind).shape == S::RankedAggregate) {
            walkNode(w, static_cast<RFExprRankedAggregate*>(node)->rank);
            walkNode(w, static_cast<RFExprRankedAggregate*>(node)->count);
        }
        break;
    }
    default:
        break;
    }
}

// Enters the control in the list of each thing the node reads: a column, the data, the current
// row, the clock or the row number. Kinds handled in the switch return there, and their operands
// are walked only where the case says so. Cells and expression lists come next, and what is left
// goes to walkChildren.
void walkNode(Walk& w, RFExprNode* node)
{
    if (!node)
        return;
    RFDepLists* lists = listsOf(w);
    const int16_t kind = node->kind;
    switch (kind) {
    case RFK_COLUMN_NUMBER:
    case RFK_COLUMN_STRING:
    case RFK_COLUMN_DATE:
    case RFK_COLUMN_TIME:
    case RFK_COLUMN_DATETIME:
    case RFK_COLUMN_DECIMAL: {
        auto* ref = static_cast<RFExprColumnRef*>(node);
        // A reference with a row offset reads a row other than its own, and the flag on the entry
        // records that.
        add(w, rfDepColumnList(w.report, ref->column), ref->rowOffset ? RF_DEP_OTHER_ROWS : 0);
        // A control in a header band or the footer that reads a column also depends on which row
        // is current.
        if (w.currentRowBand && lists)
            add(w, &lists->currentRow);
        return;
    }
    case RFK_AGGR_RESULT:
    case RFK_AGGR_RESULT_CUMULATIVE:
    case RFK_AGGR_RESULT_CUMULATIVE_DECIMAL:
    case RFK_AGGR_RESULT_DECIMAL: {
        auto* ref = static_cast<RFExprAggregateResult*>(node);
        if (lists) {
            // The result can change with any row's data; with page scope it also depends on the
            // current row, which moves the page.
            add(w, &lists->data);
            if (ref->scope == RF_SCOPE_PAGE)
                add(w, &lists->currentRow);
        }
        // The node holds only a result, so the walk goes on into the aggregate it stands for. This
        // enters the control under the columns being aggregated as well.
        walkNode(w, rfAggrBoundAggregate(w.report, ref));
        return;
    }
    case RFK_VALUE_REF_NUMBER:
    case RFK_VALUE_REF_STRING:
    case RFK_VALUE_REF_DATE:
    case RFK_VALUE_REF_TIME:
    case RFK_VALUE_REF_DECIMAL: {
        RFComputeRecord* field =
            rfFindComputedField(w.report, static_cast<RFExprValueRef*>(node)->name);
        // Without the visited test two fields that name each other would recurse without end. If a
        // uses b and b uses a, a is marked first, then b is followed, and the reference back to a
        // stops here. An unknown name adds nothing.
        if (!field ||
            std::find(w.visited.begin(), w.visited.end(), &field->head) != w.visited.end())
            return;
        w.visited.push_back(&field->head);
        // The same walk goes on, so what the field reads is registered for the control that refers
        // to it.
        walkNode(w, field->expression);
        return;
    }
    case RFK_ROW_COUNT:
    case RFK_PAGE_COUNT:
        if (lists)
            add(w, &lists->data);
        return;
    case RFK_GETROW:
    case RFK_PAGE:
    case RFK_PAGE_ABS:
    case RFK_DESCRIBE:
        if (lists) {
            add(w, &lists->data);
            add(w, &lists->currentRow);
        }
        // Describe takes operands that may read columns of their own; the other kinds of this case
        // are done with the two lists.
        if (kind == RFK_DESCRIBE)
            walkChildren(w, node);
        return;
    case RFK_TODAY:
    case RFK_NOW:
        if (lists)
            add(w, &lists->clock);
        return;
    case RFK_CURRENT_ROW:
        if (lists)
            add(w, &lists->rowNumber);
        return;
    case RFK_IS_ROW_MODIFIED:
        // A change in whichever column can alter the answer, so the control goes into the list of
        // each.
        addEveryColumn(w);
        return;
    case RFK_IS_SELECTED:
        walkChildren(w, node);
        // Selection is a mark and not a list: it tells that some expression uses the selection,
        // not which control. Unregistering a control leaves it set.
        if (lists)
            lists->selection = 1;
        return;
    default:
        break;
    }
    // Both ends of each range belong to it. These kinds enter the control under each column and
    // return without walking operands.
    if ((kind >= 191 && kind <= 201) || (kind >= 228 && kind <= 238) ||
        (kind >= RFK_CROSSTAB_MAX_DECIMAL && kind <= RFK_CROSSTAB_AVG_DECIMAL) ||
        (kind >= RFK_CROSSTAB3_SUM_DECIMAL && kind <= RFK_CROSSTAB3_MAX_DECIMAL)) {
        addEveryColumn(w);
        return;
    }
    const RFExprShape shape = rfExprKindInfo(kind).shape;
    if (shape == RFExprShape::Cell || shape == RFExprShape::ExprList) {
        auto* cell = static_cast<RFValueCell*>(node);
        if (kind == RFK_EXPR_LIST) {
            rfExprBindAggregates(w.report, cell);
            for (uint16_t i = 0; i < cell->count; ++i)
                walkNode(w, cell->elements[i]);
        } else if (kind != RFK_CELL_POINTER) {
            // Binding comes before the walk because it returns the expression to keep in the cell,
            // and the walk must see that one. A picture cell is walked without being bound, and a
            // pointer cell is neither bound nor walked.
            if (kind != RFK_CELL_PICTURE)
                cell->expression = rfExprBindAggregates(w.report, cell->expression);
            walkNode(w, cell->expression);
        }
        return;
    }
    walkChildren(w, node);
}

// The members of a record that can reach a cell: its expression references,
// the block references whose records can, and its counted list when its
// elements can.  Made once per kind of control from the control's layout,
// so that registering a control skips the members that hold plain values;
// blocks are followed four deep.
struct CellPlan {
    struct Member {
        // The offset in the live record, not in the stored image.
        uint32_t nativeOffset;
        uint32_t count;          // pointers from nativeOffset on
        const CellPlan* target;  // null: an expression
    };
    const StoredLayout* layout;
    std::vector<Member> members;
    const CellPlan* element = nullptr;  // the counted list's elements
};

// Builds the plan of a layout from the bottom up and returns null when no expression can be
// reached through it, so the caller drops that member. The control itself is depth 0 and blocks
// down to depth 4 are followed; the limit also ends the recursion for layouts that refer to each
// other in a circle.
const CellPlan* makePlan(std::deque<CellPlan>& plans, const StoredLayout* layout, int depth)
{
    if (!layout || depth > 4)
        return nullptr;
    CellPlan plan{layout, {}};
    for (uint32_t f = 0; f < layout->fieldCount; ++f) {
        const StoredField& field = layout->fields[f];
        // Such a field exists only in the stored form, so the live record has no place to read it
        // from.
        if (field.nativeOffset == STORED_NO_MEMBER)
            continue;
        if (field.kind == StoredKind::Expr) {
            plan.members.push_back({field.nativeOffset, field.count, nullptr});
        } else if (field.kind == StoredKind::Block && field.target) {
            if (const CellPlan* target = makePlan(plans, field.target, depth + 1))
                plan.members.push_back({field.nativeOffset, field.count, target});
        }
    }
    // A counted list (the arguments of a nested report): its elements lie
    // after the head or in an array the head points to.
    if (layout->element && layout->tail != StoredTail::Columns)
        plan.element = makePlan(plans, layout->element, depth + 1);
    if (plan.members.empty() && !plan.element)
        return nullptr;
    // Plans point at each other, and a deque keeps the addresses of its elements when more are
    // added at the end. A vector could move them and leave those pointers dangling.
    return &plans.emplace_back(std::move(plan));
}

// The plans of every kind of control; a kind without a layout has none.
struct ControlPlans {
    std::deque<CellPlan> plans;
    const CellPlan* of[RF_GOB_KINDS] = {};
    // Tells apart two reasons for a null plan. A kind without a layout falls back to the common
    // cells, while a kind whose layout reaches no expression has nothing to visit.
    bool laidOut[RF_GOB_KINDS] = {};

    ControlPlans()
    {
        for (int16_t type = 0; type < RF_GOB_KINDS; ++type) {
            // Chosen by type alone, a column gets the layout without a style block, so its plan
            // does not lead into one.
            const StoredLayout* layout = rfGobLayout(type);
            laidOut[type] = layout != nullptr;
            of[type] = makePlan(plans, layout, 0);
        }
    }
};

const ControlPlans& controlPlans()
{
    // Built on the first call, and once only even if several threads arrive together. The object
    // must not be copied, since its pointers lead into its own deque.
    static const ControlPlans plans;
    return plans;
}

// Visits every expression member of a record by its plan.
template <typename Visit>
void walkCells(const uint8_t* record, const CellPlan& plan, Visit&& visit)
{
    // The record's cells and blocks are fetched together before the walk
    // needs them one by one.
    for (const CellPlan::Member& m : plan.members) {
        for (uint32_t i = 0; i < m.count; ++i) {
            const void* member = nullptr;
            std::memcpy(
                &member, record + m.nativeOffset + size_t{i} * sizeof(void*), sizeof member);
            // A prefetch is only a hint and does not fault, so null members need no test here.
            __builtin_prefetch(member);
        }
    }
    for (const CellPlan::Member& m : plan.members) {
        for (uint32_t i = 0; i < m.count; ++i) {
            void* member = nullptr;
            // The member is known only by its byte offset, and memcpy reads the pointer from there
            // without breaking the aliasing rules.
            std::memcpy(
                &member, record + m.nativeOffset + size_t{i} * sizeof(void*), sizeof member);
            // A null expression is still passed on, so a visitor must accept null; a null block is
            // skipped.
            if (!m.target)
                visit(static_cast<RFExprNode*>(member));
            else if (member)
                walkCells(static_cast<const uint8_t*>(member), *m.target, visit);
        }
    }
    if (!plan.element)
        return;
    const StoredLayout& layout = *plan.layout;
    // The elements either start at this offset in the record itself or, for a pointer tail, the
    // offset holds the address of their array.
    const uint8_t* elements = record + layout.nativeTailOffset;
    if (layout.tail == StoredTail::Pointer) {
        const void* array = nullptr;
        std::memcpy(&array, elements, sizeof array);
        elements = static_cast<const uint8_t*>(array);
    }
    // A null array counts as empty, whatever count the record holds.
    const uint32_t count = elements ? storedNativeCount(layout, record) : 0;
    // The step is the size of a live element: with a nativeSize of 8, three elements lie at 0, 8
    // and 16.
    for (uint32_t i = 0; i < count; ++i)
        walkCells(elements + size_t{i} * layout.element->nativeSize, *plan.element, visit);
}

// Visits every expression of a control: by its kind's plan, or the common
// cells of a kind without a layout.
template <typename Visit>
void controlCells(RFObjectRecord* control, Visit&& visit)
{
    const ControlPlans& plans = controlPlans();
    const int16_t type = control->type;
    // The type is a signed number from the record, so both bounds are tested before it is used as
    // an index.
    if (type >= 0 && type < RF_GOB_KINDS && plans.laidOut[type]) {
        if (const CellPlan* plan = plans.of[type])
            walkCells(reinterpret_cast<const uint8_t*>(control), *plan, visit);
    } else {
        visit(control->visible);
        visit(control->tag);
    }
}

// A column's own expression; the column is marked when it uses aggregates.
void walkColumnExpression(Walk& w, RFColumnDef* def)
{
    if (!def || !def->compute)
        return;
    // Cleared first so that an aggregate met earlier in the walk is not charged to this column,
    // and cleared again below so that this one does not carry over.
    w.aggregate = false;
    walkNode(w, def->compute);
    if (w.aggregate)
        def->flags |= RF_COL_USES_AGGREGATES;
    w.aggregate = false;
}

RFDepEntry* removeControl(RFDepEntry** head, RFObjectRecord* control, RFReportRecord* report)
{
    for (RFDepEntry* e = head ? *head : nullptr; e;) {
        // The next entry is read first because unlinking frees this one. The loop goes on after a
        // match, since rfDepListAdd compares only with the head and a control may therefore have
        // several entries.
        RFDepEntry* next = e->next;
        if (e->control == control)
            rfDepListUnlink(e, head, report);
        e = next;
    }
    return head ? *head : nullptr;
}

}  // namespace

// Returns the report's lists, made zeroed on the first call and kept on the table record. The
// result is null without a table or when the allocation fails.
RFDepLists* rfDepLists(RFReportRecord* report)
{
    if (!report || !report->table)
        return nullptr;
    RFTableRecord* table = report->table;
    if (!table->dependencies) {
        auto* lists =
            static_cast<RFDepLists*>(memAlloc(report->context, sizeof(RFDepLists), nullptr));
        if (!lists)
            return nullptr;
        std::memset(lists, 0, sizeof *lists);
        table->dependencies = lists;
    }
    return static_cast<RFDepLists*>(table->dependencies);
}

// Returns the address of the list's head, not the first entry, so that adding and unlinking can
// replace the head. Valid columns run from 1 to columnSlots - 1; others give null.
RFDepEntry** rfDepColumnList(RFReportRecord* report, int32_t column)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table || !table->columns || column < 1 || column >= table->columnSlots)
        return nullptr;
    return reinterpret_cast<RFDepEntry**>(&table->columns[column].dependencies);
}

RFDepEntry* rfDepListAdd(
    RFDepEntry** head, RFObjectRecord* control, RFReportRecord* report, uint16_t flags)
{
    if (!head || !report)
        return nullptr;
    // Only the head is compared, which is enough while one control is registered at a time: its
    // second reference to a column finds its own entry in front. The flags are merged, so a plain
    // reference after one with a row offset keeps RF_DEP_OTHER_ROWS.
    if (*head && (*head)->control == control) {
        (*head)->flags |= flags;
        return *head;
    }
    auto* entry = static_cast<RFDepEntry*>(memAlloc(report->context, sizeof(RFDepEntry), nullptr));
    if (!entry)
        return *head;
    // Zeroing gives the new first entry its null previous link and column 0.
    std::memset(entry, 0, sizeof *entry);
    entry->control = control;
    entry->flags = flags;
    entry->next = *head;
    if (*head)
        (*head)->previous = entry;
    *head = entry;
    return entry;
}

void rfDepListUnlink(RFDepEntry* entry, RFDepEntry** head, RFReportRecord* report)
{
    if (!entry || !head || !report)
        return;
    // An entry without a previous one moves the head only if it really is the head of the list
    // that was passed.
    if (entry->previous)
        entry->previous->next = entry->next;
    else if (*head == entry)
        *head = entry->next;
    if (entry->next)
        entry->next->previous = entry->previous;
    // The entry is gone after this call, so a caller must have read its links before.
    memFree(report->context, entry);
}

// Registers one expression for a control. The steps that depend on the kind of control or on the
// background band belong to rfExprRegisterObject.
void rfExprRegisterDeps(RFReportRecord* report, RFObjectRecord* control, RFExprNode* expression)
{
    if (!report)
        return;
    Walk w{report, control, inHeaderOrFooter(report, control) && control->type != kTypeGraph, {}};
    walkNode(w, expression);
}

// Registers all that a control reads: first what follows from its kind, then each of its
// expressions, then its place in the background band. One Walk serves all of it, so a computed
// field used by several of the expressions is followed once.
void rfExprRegisterObject(RFReportRecord* report, RFObjectRecord* control)
{
    if (!report || !control)
        return;
    Walk w{report, control, inHeaderOrFooter(report, control) && control->type != kTypeGraph, {}};
    // The field counts as followed from the start, so a reference that leads back to it ends
    // there.
    if (control->type == kTypeComputedField)
        w.visited.push_back(control);
    if (control->type == kTypeColumn) {
        // A column control shows its column, and what the column computes.
        w.column = static_cast<int16_t>(rfColumnRecord(control)->id);
        RFDepLists* lists = rfDepLists(report);
        if (w.currentRowBand && lists)
            add(w, &lists->currentRow);
        add(w, rfDepColumnList(report, w.column));
        // Entries made from here on carry the column shown. If column 5 is computed from 2 and 3,
        // its control gets entries in the lists of 5, 2 and 3, each naming column 5.
        walkColumnExpression(w, rfTableColumn(report->table, w.column));
    }
    if (control->type == kTypeGraph) {
        // A graph shows every row of its range: any change of the data, and
        // of the current row when the range is a page or a group.
        if (RFDepLists* lists = rfDepLists(report)) {
            add(w, &lists->data);
            if (rfGobRecordAs<RFGraphRecord>(control)->range != 0)
                add(w, &lists->currentRow);
        }
    }
    controlCells(control, [&w](RFExprNode* node) { walkNode(w, node); });
    // A control in the background band depends on the current row whatever its expressions read.
    RFDepLists* lists = rfDepLists(report);
    if (lists && control->band && control->band == report->background)
        add(w, &lists->currentRow);
}

// Hands each non-null expression of the control, those in its blocks included, to the callback.
// Only the roots are passed; going down into operands is left to the callback.
void rfControlExpressions(
    RFObjectRecord* control, void (*visit)(void* data, RFExprNode* node), void* data)
{
    if (control)
        controlCells(control, [visit, data](RFExprNode* node) {
            if (node)
                visit(data, node);
        });
}

void rfRegisterComputedColumnDeps(RFReportRecord* report)
{
    RFTableRecord* table = report ? report->table : nullptr;
    for (int32_t c = 1; table && table->columns && c < table->columnSlots; ++c) {
        RFColumnDef* def = &table->columns[c];
        // A column with controls is skipped, because registering a column control already walks
        // the column's expression.
        if (!def->compute || def->controls)
            continue;
        // With a null control no entries are made; what the walk leaves behind is the bound
        // aggregates and the RF_COL_USES_AGGREGATES mark.
        Walk w{report, nullptr, false, {}};
        walkColumnExpression(w, def);
    }
}

// Entries are not tracked per control, so each column's list and each of the report's lists is
// searched. A list added to RFDepLists needs its own call here, or its entries would outlive the
// control.
void rfExprUnregisterObject(RFReportRecord* report, RFObjectRecord* control)
{
    if (!report || !control)
        return;
    const RFTableRecord* table = report->table;
    for (int32_t c = 1; table && c < table->columnSlots; ++c)
        removeControl(rfDepColumnList(report, c), control, report);
    if (RFDepLists* lists = rfDepLists(report)) {
        removeControl(&lists->currentRow, control, report);
        removeControl(&lists->clock, control, report);
        removeControl(&lists->data, control, report);
        removeControl(&lists->rowNumber, control, report);
    }
}

void rfRedrawLineRow(
    RFReportRecord* report, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth)
{
    if (!report || (report->stateB & RF_B_REDRAW_OFF) || !report->window)
        return;
    // A negative pen width counts as 0.
    const int32_t w = std::max(penWidth, 0);
    RECT r;
    // The ends may come in either order, hence min and max. The whole pen width plus one is added
    // on each side: a line from (10, 40) to (30, 20) with width 2 gives left 7, right 33, top 17
    // and bottom 43.
    r.left = std::min(x1, x2) - w - 1;
    r.right = std::max(x1, x2) + w + 1;
    r.top = std::min(y1, y2) - w - 1;
    r.bottom = std::max(y1, y2) + w + 1;
    rfInvalidateReport(report, &r, TRUE);
}
