// The report's source writer: the release statement, the "reportflow("
// clause, then the pieces that the other definition classes write, in an
// order the parser reads back.

#include "engine/base/crosstab_record.h"
#include "engine/base/report_record.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"

namespace {

// Whether the report's crosstab control (the first, foreground first) has
// its dynamic flag set.
bool crosstabIsDynamic(const RFReportRecord* r)
{
    // FirstObjectOfType returns the generic object record, which the cast below reads as the
    // crosstab's own record. That holds only because the search is for RF_GOB_CROSSTAB. A report
    // with no object, or with no crosstab control, counts as not dynamic.
    const RFObjectRecord* control =
        r->object ? r->object->FirstObjectOfType(RF_GOB_CROSSTAB) : nullptr;
    return control && reinterpret_cast<const RFCrosstabRecord*>(control)->mark;
}

void writeText(RFParseContext* ctx, const char16_t* name, const WCHAR* text)
{
    // A null text leaves the attribute out altogether instead of writing it empty. The callers
    // test for null as well, because they put the separating space before the attribute
    // themselves.
    if (text)
        RFObject::WriteTextAttr(ctx, name, text);
}

// The parameter is a bool, so a masked flag such as stateA & RF_A_SELECTED_MOUSE turns into true
// whichever bit it occupies.
const char* yesNo(bool on) { return on ? "yes" : "no"; }

// Settings the clause accepts beyond the ones written in the fixed order
// above: each is written when it differs from its default, so that saving a
// report keeps it.
void writeOtherSettings(RFParseContext* ctx, const RFReportRecord* r)
{
    // These two tell which settings rfWriteReportflowClause has already written in its fixed part.
    // A setting written there for the label or grid styles must be skipped here, or the clause
    // would name it twice.
    bool label = r->processing == RF_PROCESSING_LABEL;
    bool grid = rfIsGridStyle(r->processing);
    if (r->messageTitle) {
        rfContextAppend(ctx, u" ");
        RFObject::WriteTextAttr(ctx, u"message.title", r->messageTitle);
    }
    if (r->printPageRange) {
        rfContextAppend(ctx, u" ");
        RFObject::WriteTextAttr(ctx, u"print.page.range", r->printPageRange);
    }
    // Both 0 and 1 mean a single copy here, so the attribute appears from 2 upwards.
    if (r->printCopies > 1)
        rfContextAppendFormat(ctx, " print.copies=%d", r->printCopies);
    // Collating is the default, so it is the missing bit that gets written, as "no". The
    // grid.columnmove and print.preview.outline tests work the same way round.
    if (!(r->stateB & RF_B_PRINT_COLLATE))
        rfContextAppend(ctx, u" print.collate=no");
    if (r->stateA & RF_A_PRINT_PREVIEW)
        rfContextAppend(ctx, u" print.preview=yes");
    if (r->printColor)
        rfContextAppendFormat(ctx, " print.color=%d", r->printColor);
    if (r->printDuplex)
        rfContextAppendFormat(ctx, " print.duplex=%d", r->printDuplex);
    if (r->printQuality)
        rfContextAppendFormat(ctx, " print.quality=%d", r->printQuality);
    if (r->printScale)
        rfContextAppendFormat(ctx, " print.scale=%d", r->printScale);
    if (r->printPageRangeInclude)
        rfContextAppendFormat(ctx, " print.page.rangeinclude=%d", r->printPageRangeInclude);
    // This is the other half of the test at the end of writePrintSettings, which writes the width
    // together with print.columns when there is more than one column. Here a width set on a report
    // of one column is kept.
    if (r->printColumns <= 1 && r->printColumnsWidth > 0)
        rfContextAppendFormat(ctx, " print.columns.width=%d", r->printColumnsWidth);
    if (r->customPageWidth > 0)
        rfContextAppendFormat(ctx, " print.custompage.width=%d", r->customPageWidth);
    if (r->customPageLength > 0)
        rfContextAppendFormat(ctx, " print.custompage.length=%d", r->customPageLength);
    // The default for this colour is -1 and not 0, so a grid colour of 0 is still written.
    if (r->gridColor != -1)
        rfContextAppendFormat(ctx, " grid.color=%d", r->gridColor);
    // Grid styles always get grid.lines in the fixed part, even when it is 0, and grid.columnmove
    // when it is off. For the other styles they are written here, and only when they differ from
    // the default.
    if (!grid) {
        if (r->gridLines)
            rfContextAppendFormat(ctx, " grid.lines=%d", r->gridLines);
        if (!(r->stateB & RF_B_GRID_COLUMNMOVE))
            rfContextAppend(ctx, u" grid.columnmove=no");
    }
    if (r->fontBias)
        rfContextAppendFormat(ctx, " font.bias=%d", r->fontBias);
    if (r->stateC & RF_C_NOUSERPROMPT)
        rfContextAppend(ctx, u" nouserprompt=yes");
    if (r->stateC & RF_C_HIDEGRAYLINE)
        rfContextAppend(ctx, u" hidegrayline=yes");
    // A label report has all of these in its fixed part. Any other report keeps the label settings
    // it happens to carry, each one only when it is set.
    if (!label) {
        if (r->labelName) {
            rfContextAppend(ctx, u" ");
            RFObject::WriteTextAttr(ctx, u"label.name", r->labelName);
        }
        const struct {
            const char* name;
            int16_t value;
        } measures[] = {
            {"label.width", r->labelWidth},
            {"label.height", r->labelHeight},
            {"label.rows", r->labelRows},
            {"label.rows.spacing", r->labelRowsSpacing},
            {"label.columns", r->labelColumns},
            {"label.columns.spacing", r->labelColumnsSpacing},
            {"label.ellipse_height", r->labelEllipseHeight},
            {"label.ellipse_width", r->labelEllipseWidth},
        };
        // Zero is the default of each measure and is left out: a label width of 300 with a height
        // of 0 gives " label.width=300" and nothing for the height.
        for (const auto& m : measures) {
            if (m.value)
                rfContextAppendFormat(ctx, " %s=%d", m.name, m.value);
        }
        if (r->labelTopDown)
            rfContextAppend(ctx, u" label.topdown=yes");
        if (r->labelSheet)
            rfContextAppend(ctx, u" label.sheet=yes");
        // Shapes other than 3 and 5 are left unwritten here, whereas a label report writes
        // "roundrectangle" for them.
        if (r->labelShape == 3)
            rfContextAppend(ctx, u" label.shape=oval");
        else if (r->labelShape == 5)
            rfContextAppend(ctx, u" label.shape=rectangle");
    }
}

void writePrintSettings(RFParseContext* ctx, const RFReportRecord* p)
{
    if (p->printerName) {
        rfContextAppend(ctx, u" ");
        writeText(ctx, u"print.printername", p->printerName);
    }
    if (p->printDocumentName) {
        rfContextAppend(ctx, u" ");
        writeText(ctx, u"print.documentname", p->printDocumentName);
    }
    if (p->printFileName) {
        rfContextAppend(ctx, u" ");
        writeText(ctx, u"print.filename", p->printFileName);
    }
    // Orientation, margins and paper are written whatever their value, zeros included, unlike the
    // flags below, which appear only when they differ from their default.
    rfContextAppendFormat(ctx,
        " print.orientation=%d print.margin.left=%d print.margin.right=%d "
        "print.margin.top=%d print.margin.bottom=%d",
        p->printOrientation, p->printMarginLeft, p->printMarginRight, p->printMarginTop,
        p->printMarginBottom);
    rfContextAppendFormat(
        ctx, " print.paper.size=%d print.paper.source=%d", p->printPaperSize, p->printPaperSource);
    if (p->printFlags & RF_PRINT_CANUSEDEFAULT)
        rfContextAppend(ctx, u" print.canusedefaultprinter=yes");
    if (p->stateB & RF_B_PRINT_PROMPT)
        rfContextAppend(ctx, u" print.prompt=yes");
    if (p->stateC & RF_C_PRINT_BUTTONS)
        rfContextAppend(ctx, u" print.buttons=yes");
    if (p->stateC & RF_C_PREVIEW_BUTTONS)
        rfContextAppend(ctx, u" print.preview.buttons=yes");
    if (!(p->stateC & RF_C_PREVIEW_OUTLINE))
        rfContextAppend(ctx, u" print.preview.outline=no");
    if (p->printFlags & RF_PRINT_CLIPTEXT)
        rfContextAppend(ctx, u" print.cliptext=yes");
    if (p->printFlags & RF_PRINT_OVERRIDEJOB)
        rfContextAppend(ctx, u" print.overrideprintjob=yes");
    if (p->stateC & RF_C_HTMLRF)
        rfContextAppend(ctx, u" htmlrf=yes");
    if (p->printColumns > 1)
        rfContextAppendFormat(
            ctx, " print.columns=%d print.columns.width=%d", p->printColumns, p->printColumnsWidth);
}

void rfWriteReportflowClause(RFParseContext* ctx, const RFReportRecord* r)
{
    // No closing parenthesis yet: each attribute that follows brings its own leading space, so any
    // of them can be left out without disturbing the rest. The last append of this function closes
    // the clause.
    rfContextAppendFormat(ctx, "reportflow ( units=%d timer_interval=%d color=%d processing=%d",
        r->units, r->timerInterval, r->color, r->processing);
    if (r->pointer) {
        rfContextAppend(ctx, u" ");
        RFObject::WriteAttr(ctx, r->pointer, u"pointer");
    }
    // When the context carries a crosstab record, the print settings come from that record, while
    // all the other attributes still come from r.
    writePrintSettings(ctx, ctx->crosstabRecord ? ctx->crosstabRecord : r);
    bool grid = rfIsGridStyle(r->processing);
    if (grid) {
        rfContextAppendFormat(ctx, " grid.lines=%d", r->gridLines);
        if (!(r->stateB & RF_B_GRID_COLUMNMOVE))
            rfContextAppend(ctx, u" grid.columnmove=no");
    }
    rfContextAppendFormat(ctx, " selected.mouse=%s", yesNo(r->stateA & RF_A_SELECTED_MOUSE));
    if (r->rowResize)
        rfContextAppendFormat(ctx, " row.resize=%d", r->rowResize);
    if (r->processing == RF_PROCESSING_CROSSTAB && crosstabIsDynamic(r))
        rfContextAppend(ctx, u" crosstab.dynamic=yes");
    if (r->processing == RF_PROCESSING_LABEL) {
        // The escaped copy is a separate allocation and is freed below once it has been appended.
        // A label report writes label.name even without a name, as an empty pair of quotes.
        WCHAR* name = RFObject::EscapeText(ctx, r->labelName);
        rfContextAppend(ctx, u" label.name=\"");
        rfContextAppend(ctx, name ? name : u"");
        memFree(ctx->context, name);
        rfContextAppendFormat(ctx,
            "\" label.width=%d label.height=%d label.rows=%d "
            "label.rows.spacing=%d label.columns=%d label.columns.spacing=%d",
            r->labelWidth, r->labelHeight, r->labelRows, r->labelRowsSpacing, r->labelColumns,
            r->labelColumnsSpacing);
        rfContextAppendFormat(ctx, " label.topdown=%s", yesNo(r->labelTopDown));
        rfContextAppendFormat(ctx, " label.sheet=%s", yesNo(r->labelSheet));
        rfContextAppendFormat(ctx, " label.shape=%s",
            r->labelShape == 3       ? "oval"
                : r->labelShape == 5 ? "rectangle"
                                     : "roundrectangle");
        rfContextAppendFormat(ctx, " label.ellipse_height=%d label.ellipse_width=%d",
            r->labelEllipseHeight, r->labelEllipseWidth);
    } else if (r->rowsPerDetail != 1) {
        // The test hangs on the label branch, so a label report never writes rows_per_detail, not
        // even when the value differs from 1.
        rfContextAppendFormat(ctx, " rows_per_detail=%d", r->rowsPerDetail);
    }
    writeOtherSettings(ctx, r);
    rfContextAppend(ctx, u")\r\n");
}

}  // namespace

void RFReportflow::WriteSyntax(RFParseContext* ctx)
{
    rfRequireRegistration();
    // The definition is written, not the layout a style made of it.
    struct DefinitionState {
        RFReportflow* report;
        // Switching the state in a constructor and back in the destructor means that every way out
        // of WriteSyntax ends the definition state. Copying is deleted because a copy's destructor
        // would end it too early.
        explicit DefinitionState(RFReportflow* r) : report(r) { report->UseDefinitionState(true); }
        ~DefinitionState() { report->UseDefinitionState(false); }
        DefinitionState(const DefinitionState&) = delete;
        DefinitionState& operator=(const DefinitionState&) = delete;
    } definition(this);
    // The context may already hold text. It is kept, and the new source starts on a line of its
    // own after it.
    if (ctx->length > 0)
        rfContextAppendChar(ctx, u'\n');
    rfContextAppend(ctx, u"release 11;\r\n");
    // Fetched after the guard has switched the report to its definition state, so that the clause
    // and the tests in the loop look at the definition.
    RFReportRecord* r = Record();
    rfWriteReportflowClause(ctx, r);
    // The order of the RFSyntaxPiece values is the order of the output, from RF_WRITE_BANDS up to
    // but not including RF_WRITE_PIECES. Moving or inserting a value there therefore changes the
    // written source.
    for (int piece = RF_WRITE_BANDS; piece < RF_WRITE_PIECES; ++piece) {
        // A rich text report writes no bands; its remaining pieces are written as usual.
        if (piece == RF_WRITE_BANDS && r->processing == RF_PROCESSING_RICH_TEXT)
            continue;
        // The sparse clause has no piece of its own. It goes out just before the blocks, and does
        // so even when no writer is found for the blocks.
        if (piece == RF_WRITE_BLOCKS && r->sparseNames) {
            // Escaped, so that names holding a quote or "~" read back the same.
            WCHAR* names = EscapeText(ctx, r->sparseNames);
            rfContextAppend(ctx, u"sparse(names=\"");
            rfContextAppend(ctx, names ? names : u"");
            rfContextAppend(ctx, u"\")\r\n");
            memFree(ctx->context, names);
        }
        // A piece without a writer is passed over, so it simply does not appear in the source.
        if (RFSyntaxWriter write = rfSyntaxWriterOf(static_cast<RFSyntaxPiece>(piece)))
            write(this, ctx);
    }
}
