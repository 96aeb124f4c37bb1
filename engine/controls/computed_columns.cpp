// Computed columns become computed fields when the definition is finished:
// every column control that shows a computed column is replaced by a
// computed-field control in its place, and the computed columns so shown
// leave the table, the later columns moving down over them.

#include "engine/controls/computed_columns.h"

#include <cstring>
#include <vector>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/base/expr_node.h"
#include "engine/base/group_record.h"
#include "engine/base/report_record.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/band_link.h"
#include "engine/controls/column_edit_styles.h"
#include "engine/controls/dependencies.h"
#include "engine/controls/table_blob_gob.h"
#include "engine/expr/expr_symbols.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/field_refs.h"
#include "engine/model/definition_object.h"
#include "engine/model/table_section.h"
#include "engine/model/value_cells.h"
#include "runtime/containers/sh_list.h"

namespace {

// The report's control records, band by band.
std::vector<RFObjectRecord*> controlsOf(RFReportRecord* report)
{
    std::vector<RFObjectRecord*> controls;
    for (RFBandRecord* band = rfBandAfter(report, nullptr); band; band = rfBandAfter(report, band))
        for (RFObjectRecord* r = band->firstObject; r; r = r->next)
            controls.push_back(r);
    return controls;
}

// A computed field in the place of a column control, taking over its
// position, size, band, name, links and attribute blocks; the column
// record goes.
RFObjectRecord* replaceByComputedField(
    RFParseContext* ctx, RFObjectRecord* control, RFValueCell* expression)
{
    RFReportRecord* report = ctx->record;
    auto* field =
        static_cast<RFComputeRecord*>(memAlloc(report->context, sizeof(RFComputeRecord), nullptr));
    if (!field)
        return nullptr;
    std::memset(static_cast<void*>(field), 0, sizeof *field);
    RFColumnRecord* column = rfColumnRecord(control);
    field->head = column->head;
    field->head.type = RF_GOB_COMPUTE;
    field->font = column->font;
    field->background = column->background;
    field->color = column->color;
    field->x = column->x;
    field->y = column->y;
    field->height = column->height;
    field->width = column->width;
    field->format = column->format;
    field->expression = expression;
    field->alignment = column->alignment;
    field->border = column->border;
    field->link = column->link;
    field->valueIsHtml = column->valueIsHtml;
    field->appendedHtml = column->appendedHtml;
    field->accessibleName = column->accessibleName;
    field->accessibleDescription = column->accessibleDescription;
    field->accessibleRole = column->accessibleRole;
    field->serial = report->computedFields < RF_MAX_COMPUTED_FIELDS ? ++report->computedFields : 0;

    auto* record = reinterpret_cast<RFObjectRecord*>(field);
    if (record->previous)
        record->previous->next = record;
    else
        record->band->firstObject = record;
    if (record->next)
        record->next->previous = record;
    else
        record->band->lastObject = record;

    RFObject::FreeValue(ctx, column->protect);
    rfColumnFreeStyleBlock(ctx, column);
    memFree(report->context, column->editName);
    memFree(report->context, column->ink);
    memFree(report->context, control);

    rfExprNoteField(report, field);
    if (!ctx->computedFields)
        ctx->computedFields = shListCreate(ctx->context, ctx->subPool);
    shListAppend(ctx->computedFields, record);
    return record;
}

struct Renumber {
    const std::vector<int16_t>* numbers;
    RFParseContext* ctx;
    bool failed;
};

// Column references follow the move; one to a computed column, which is
// no column any more, names none and gives null.
void renumberNode(void* data, RFExprNode* node)
{
    auto* r = static_cast<Renumber*>(data);
    if (!node)
        return;
    ShList* refs = shListCreate(r->ctx->context, r->ctx->subPool);
    if (!refs) {
        r->failed = true;
        return;
    }
    rfExprCollectColumnRefs(refs, node);
    for (void* e = shListFirst(refs); e; e = shListNext(refs)) {
        auto* ref = static_cast<RFExprColumnRef*>(e);
        if (ref->column > 0 && static_cast<size_t>(ref->column) < r->numbers->size())
            ref->column = (*r->numbers)[static_cast<size_t>(ref->column)];
    }
    shListFree(refs);
}

void renumberSort(Renumber& r, RFSortSpec* sort)
{
    for (int16_t k = 0; sort && k < sort->count; ++k)
        renumberNode(&r, sort->keys[k].cell);
}

void renumberBand(Renumber& r, RFBandRecord* band)
{
    if (!band)
        return;
    renumberNode(&r, band->color);
    renumberNode(&r, band->pointer);
}

// Every expression of the definition compiled so far.
void renumberExpressions(
    RFReportRecord* report, const std::vector<RFObjectRecord*>& controls, Renumber& r)
{
    for (RFObjectRecord* control : controls)
        rfControlExpressions(control, renumberNode, &r);
    for (RFBandRecord* header = report->header; header; header = header->next)
        renumberBand(r, header);
    for (RFBandRecord* band :
        {report->detail, report->footer, report->summary, report->background, report->foreground})
        renumberBand(r, band);
    for (RFGroupRecord* group = report->groups; group; group = group->next) {
        renumberBand(r, group->header);
        renumberBand(r, group->trailer);
        for (int16_t k = 0; group->keys && k < group->keyCount; ++k)
            renumberNode(&r, group->keys[k]);
        renumberSort(r, group->sort);
    }
    renumberNode(&r, report->pointer);
    RFTableRecord* table = report->table;
    renumberSort(r, table->sort);
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        renumberNode(&r, table->columns[n].validation);
        renumberNode(&r, table->columns[n].validationMsg);
    }
}

}  // namespace

int rfComputedColumnsToControls(RFParseContext* ctx)
{
    RFReportRecord* report = ctx->record;
    RFTableRecord* table = report->table;
    if (!table || !table->columns)
        return 0;
    // The new number of every column; 0 for a computed one that a control
    // shows.  One that no control shows stays a column, so that the
    // expressions that name it keep its value.
    std::vector<int16_t> numbers(static_cast<size_t>(table->columnSlots), 0);
    int16_t kept = 0;
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        const RFColumnDef& def = table->columns[n];
        if (!def.computeText || !def.controls || (def.flags & RF_COL_DROPPED))
            numbers[static_cast<size_t>(n)] = ++kept;
    }
    if (kept == table->columnSlots - 1)
        return 0;

    // Column controls of computed columns become computed fields; the
    // controls of the other columns take their columns' new numbers.
    std::vector<bool> taken(numbers.size(), false);
    std::vector<RFObjectRecord*> controls = controlsOf(report);
    for (RFObjectRecord*& control : controls) {
        if (control->type == RF_GOB_TABLEBLOB) {
            int16_t& id = rfGobRecordAs<RFTableBlobRecord>(control)->id;
            if (id > 0 && id < table->columnSlots)
                id = numbers[static_cast<size_t>(id)];
            continue;
        }
        if (control->type != RF_GOB_COLUMN)
            continue;
        const uint16_t id = rfColumnRecord(control)->id;
        RFColumnDef* def = rfTableColumn(table, id);
        if (!def)
            continue;
        if (numbers[id]) {
            rfColumnRecord(control)->id = static_cast<uint16_t>(numbers[id]);
            continue;
        }
        // The first control takes the column's expression; a further one
        // shares it.
        RFValueCell* expression = def->compute;
        if (expression && taken[id])
            ++expression->shared;
        taken[id] = true;
        def->controls = nullptr;
        if (RFObjectRecord* field = replaceByComputedField(ctx, control, expression))
            control = field;
        else
            return 1;
    }

    Renumber renumber{&numbers, ctx, false};
    renumberExpressions(report, controls, renumber);
    if (renumber.failed)
        return 1;

    // The computed entries go; the others move down, and so do the items
    // of the rows held for the primary buffer.
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        RFColumnDef& def = table->columns[n];
        if (numbers[static_cast<size_t>(n)])
            continue;
        if (taken[static_cast<size_t>(n)])
            def.compute = nullptr;
        def.controls = nullptr;
        rfColumnDefFreeParts(report->context, &def);
    }
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        const int16_t to = numbers[static_cast<size_t>(n)];
        if (to && to != n) {
            table->columns[to] = table->columns[n];
            table->columns[to].number = to;
        }
    }
    for (int32_t i = 0; i < table->heldRowCount; ++i) {
        RFRowRecord* row = table->heldRows ? table->heldRows[i] : nullptr;
        for (int32_t n = 1; row && n < table->columnSlots; ++n) {
            const int16_t to = numbers[static_cast<size_t>(n)];
            void* item = row->item(n);
            row->setItem(n, nullptr);
            if (to)
                row->setItem(to, item);
            else
                memFree(report->context, item);
        }
    }
    for (int32_t n = kept + 1; n < table->columnSlots; ++n)
        std::memset(&table->columns[n], 0, sizeof(RFColumnDef));
    table->computedCount =
        static_cast<int16_t>(table->computedCount - (table->columnSlots - 1 - kept));
    table->columnSlots = static_cast<int16_t>(kept + 1);

    // Expressions compiled from here on see the columns as they are now.
    ctx->symbols = rfExprBuildSymbols(report);
    return 0;
}
