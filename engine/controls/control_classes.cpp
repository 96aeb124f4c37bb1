/*
 * Plugs the controls into the definition frame, which calls back through the functions registered
 * at the end. A clause parser makes a record; in a Modify context that record is at once bound,
 * given an object in its band and named, while in other contexts it is only parsed. For those the
 * binding step and the name builder walk band by band over all records instead. Both routes bind
 * through bindAggregates. DESTROY takes the name out first, then the record, then the object.
 */
#include "engine/controls/control_classes.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/band_link.h"
#include "engine/controls/bitmap_gob.h"
#include "engine/controls/button_gob.h"
#include "engine/controls/column_gob.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/computed_columns.h"
#include "engine/controls/control_rebind.h"
#include "engine/controls/crosstab_gob.h"
#include "engine/controls/gob.h"
#include "engine/controls/graph_gob.h"
#include "engine/controls/group_box_gob.h"
#include "engine/controls/ink_picture_gob.h"
#include "engine/controls/line_gob.h"
#include "engine/controls/nested_report_gob.h"
#include "engine/controls/ole_gob.h"
#include "engine/controls/shape_gob.h"
#include "engine/controls/table_blob_gob.h"
#include "engine/controls/text_gob.h"
#include "engine/grouping/aggregate_scopes.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"

namespace {

using RFControlParser = int (*)(RFParseContext* ctx, RFObjectRecord** out);

// The aggregates of a control's expressions get their scopes' lists: a
// computed field's expression, and the compute expression of the column a
// column control is the first control of.
void bindAggregates(RFReportRecord* report, RFObjectRecord* record)
{
    // Stays null for the other control types and for an unknown column, and then nothing is bound.
    RFValueCell* cell = nullptr;
    if (record->type == RF_GOB_COMPUTE) {
        cell = rfGobRecordAs<RFComputeRecord>(record)->expression;
    } else if (record->type == RF_GOB_COLUMN) {
        // Several controls may show one column, so only the one that def->controls points to binds
        // the compute expression; otherwise the same expression would be bound once for each
        // control.
        RFColumnDef* def = rfTableColumn(report->table, rfColumnRecord(record)->id);
        cell = def && def->controls == record ? def->compute : nullptr;
    }
    // Binding hands back the expression to use from now on, so the result has to be stored in the
    // cell again.
    if (cell && cell->expression)
        cell->expression = rfExprBindAggregates(report, cell->expression);
}

// The compile step that binds the aggregates of every control.
int bindControls(RFParseContext* ctx)
{
    RFReportRecord* report = ctx->record;
    // A null band asks for the first one, and a null answer ends the walk.
    for (RFBandRecord* band = rfBandAfter(report, nullptr); band; band = rfBandAfter(report, band))
        for (RFObjectRecord* r = band->firstObject; r; r = r->next)
            bindAggregates(report, r);
    return 0;
}

// A parsed record in a Modify CREATE gets its aggregates bound and its
// object, its band object takes it and its name enters the report's table.
int afterParse(RFParseContext* ctx, RFObjectRecord* record)
{
    // Outside Modify the record is left as parsed; bindControls and enterNames later cover whole
    // reports.
    if (ctx->kind != RFContextKind::Modify)
        return 0;
    // Bound before the object is made, so rfBandCreateGob already receives a record with its
    // aggregate lists.
    bindAggregates(ctx->record, record);
    RFReportflow* report = ctx->record->object;
    // A report record without an object cannot take a control, so it ends in the same failure as a
    // control that could not be made.
    RFGob* gob = report ? rfBandCreateGob(report, record->band, record) : nullptr;
    if (!gob)
        return 1;
    // A control without a name is finished here; for a named one a failed entry fails the whole
    // clause.
    if (record->name && !report->AddObjectName(record->name, record, gob))
        return 1;
    return 0;
}

// The parser is a template argument, so each instance is a plain function that can be registered
// as a clause parser. The number passed second is not used.
template <RFControlParser parse>
int clause(RFParseContext* ctx, int32_t)
{
    RFObjectRecord* record = nullptr;
    if (parse(ctx, &record) != 0)
        return 1;
    return afterParse(ctx, record);
}

// Returns 1 before anything is changed when the entry has no object or no record.
int16_t destroyControl(RFReportflow* report, RFParseContext* ctx, RFNamedObject* named)
{
    auto* gob = static_cast<RFGob*>(named->object);
    if (!gob || !named->record)
        return 1;
    // Band and name are read out first: the entry is not touched again after its name is removed,
    // and the band is still needed once the record is destroyed.
    RFBandRecord* band = named->record->band;
    WCHAR* name = named->name;
    report->RemoveName(name);
    // The object destroys its own record, so it can be abandoned only after this call.
    gob->DestroyRecord(ctx);
    rfAbandonGob(report, band, gob);
    return 0;
}

// The controls' part of the written source, band by band; label copies are
// run-time objects and are not written.
void writeControls(RFReportflow* report, RFParseContext* ctx)
{
    RFReportRecord* record = report->Record();
    for (RFBandRecord* band = rfBandAfter(record, nullptr); band;
         band = rfBandAfter(record, band)) {
        // Controls are written in list order, and a record without an object is passed over.
        for (RFObjectRecord* r = band->firstObject; r; r = r->next)
            if (RFGob* gob = rfGobOf(record, r); gob && !(r->flags & RF_GOB_LABEL_COPY))
                gob->WriteSyntax(ctx);
    }
}

// Enters every named control into the report object's name table; a label
// copy shares its original's name and is not entered.
void enterNames(RFReportflow* report)
{
    RFReportRecord* record = report->Record();
    for (RFBandRecord* band = rfBandAfter(record, nullptr); band;
         band = rfBandAfter(record, band)) {
        for (RFObjectRecord* r = band->firstObject; r; r = r->next)
            if (r->name && !(r->flags & RF_GOB_LABEL_COPY))
                report->AddObjectName(r->name, r, rfGobOf(record, r));
    }
}

}  // namespace

void rfRegisterControlClasses()
{
    // A function pointer does not convert to one with another return type, so the lambda supplies
    // the RFObject signature.
    rfRegisterControlFactory(
        [](RFObjectRecord* record) -> RFObject* { return rfCreateGob(record); });
    rfRegisterRebindControls(rfRebindControls);
    rfRegisterClauseParser(RF_CLAUSE_TEXT, clause<rfParseText>);
    rfRegisterClauseParser(RF_CLAUSE_COLUMN, clause<rfParseColumn>);
    rfRegisterClauseParser(RF_CLAUSE_COMPUTE, clause<rfParseCompute>);
    rfRegisterClauseParser(RF_CLAUSE_CROSSTAB, clause<rfParseCrosstab>);
    rfRegisterClauseParser(RF_CLAUSE_RECTANGLE, clause<rfParseRectangle>);
    rfRegisterClauseParser(RF_CLAUSE_ROUNDRECTANGLE, clause<rfParseRoundRectangle>);
    rfRegisterClauseParser(RF_CLAUSE_ELLIPSE, clause<rfParseEllipse>);
    rfRegisterClauseParser(RF_CLAUSE_LINE, clause<rfParseLine>);
    rfRegisterClauseParser(RF_CLAUSE_GROUPBOX, clause<rfParseGroupBox>);
    rfRegisterClauseParser(RF_CLAUSE_BITMAP, clause<rfParseBitmap>);
    rfRegisterClauseParser(RF_CLAUSE_BUTTON, clause<rfParseButton>);
    rfRegisterClauseParser(RF_CLAUSE_TABLEBLOB, clause<rfParseTableBlob>);
    rfRegisterClauseParser(RF_CLAUSE_OLE, clause<rfParseOle>);
    rfRegisterClauseParser(RF_CLAUSE_GRAPH, clause<rfParseGraph>);
    rfRegisterClauseParser(RF_CLAUSE_INKPIC, clause<rfParseInkPic>);
    rfRegisterClauseParser(RF_CLAUSE_REPORT, clause<rfParseReport>);
    // Parsers are registered by clause and makers by record type. The two lists cover the same
    // sixteen kinds, so a new kind needs an entry in both, and one in rfGobLayout to be stored.
    rfRegisterGobMaker(RF_GOB_TEXT, rfMakeTextGob);
    rfRegisterGobMaker(RF_GOB_COLUMN, rfMakeColumnGob);
    rfRegisterGobMaker(RF_GOB_COMPUTE, rfMakeComputeGob);
    rfRegisterGobMaker(RF_GOB_CROSSTAB, rfMakeCrosstabGob);
    rfRegisterGobMaker(RF_GOB_RECTANGLE, rfMakeRectGob);
    rfRegisterGobMaker(RF_GOB_ROUNDRECTANGLE, rfMakeRoundRectGob);
    rfRegisterGobMaker(RF_GOB_ELLIPSE, rfMakeEllipseGob);
    rfRegisterGobMaker(RF_GOB_LINE, rfMakeLineGob);
    rfRegisterGobMaker(RF_GOB_GROUPBOX, rfMakeGroupBoxGob);
    rfRegisterGobMaker(RF_GOB_BITMAP, rfMakeBitmapGob);
    rfRegisterGobMaker(RF_GOB_BUTTON, rfMakeButtonGob);
    rfRegisterGobMaker(RF_GOB_TABLEBLOB, rfMakeTableBlobGob);
    rfRegisterGobMaker(RF_GOB_OLE, rfMakeOleGob);
    rfRegisterGobMaker(RF_GOB_GRAPH, rfMakeGraphGob);
    rfRegisterGobMaker(RF_GOB_INKPIC, rfMakeInkPicGob);
    rfRegisterGobMaker(RF_GOB_REPORT, rfMakeReportGob);
    rfRegisterColumnRequest(rfColumnRequest);
    rfRegisterDestroyObject(destroyControl);
    rfRegisterSyntaxWriter(RF_WRITE_CONTROLS, writeControls);
    rfRegisterObjectBuilder(RF_BUILD_NAMES, enterNames);
    // bindControls sees the control lists as they stand when it runs, so a computed field made
    // from a column control is bound there only if this step ran earlier.
    rfRegisterCompileStep(RF_STEP_COMPUTED_COLUMNS, rfComputedColumnsToControls);
    rfRegisterCompileStep(RF_STEP_COMPUTED_TYPES, rfSettleComputedTypes);
    rfRegisterCompileStep(RF_STEP_BINDING, bindControls);
}
