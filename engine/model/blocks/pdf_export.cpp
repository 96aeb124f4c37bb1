// The "export.pdf(" block: which PDF method the export uses and its options.

#include "engine/base/report_record.h"
#include "engine/model/blocks/list_blocks.h"
#include "engine/model/blocks/property_block.h"
#include "engine/model/blocks/template_item.h"
#include "engine/model/value_cells.h"

namespace {

enum : int16_t { PE_CUSTOMPOSTSCRIPT = 0, PE_METHOD = 1, PE_FOPPRINT = 2 };

// The position of a name is the method number: 0 for "distill", 1 for "xslfop".
const WCHAR* const kMethods[] = {u"distill", u"xslfop"};

// The cast relies on the list of kind RF_LIST_PDF being a CRF_ExportDataPDF. Null when the report
// has no such list.
CRF_ExportDataPDF* pdfList(const RFReportRecord* r)
{
    return static_cast<CRF_ExportDataPDF*>(rfExportList(r, RF_LIST_PDF));
}

}  // namespace

const RFKeywordEntry kRFPDFExportKeywords[3] = {
    {u"DISTILL.CUSTOMPOSTSCRIPT", PE_CUSTOMPOSTSCRIPT, 1},
    {u"METHOD", PE_METHOD, 1},
    {u"XSLFOP.PRINT", PE_FOPPRINT, 1},
};

int rfParseExportPDF(RFParseContext* ctx, int32_t)
{
    // Index 0 holds the custom PostScript value and index 1 the print value; the comparison with
    // PE_FOPPRINT below picks between them.
    RFValueCell* cells[2] = {};
    int32_t method = 0;
    int result = 0;
    while (result == 0 && rfLexPeekKind(ctx->lexer) == TK_NAME) {
        int16_t id = rfReadItemKeyword(ctx, kRFPDFExportKeywords, 3);
        if (id < 0) {
            result = 1;
            break;
        }
        int error = 0;
        if (id == PE_METHOD)
            rfParseLong(ctx, &method);  // without an integer the method stays 0
        else
            cells[id == PE_FOPPRINT] =
                rfInternValue(ctx, rfParseExpression(ctx, &error, RF_KIND_BOOLEAN));
        result = error;
    }
    // The chain is made only after the whole clause has been read without error, and it must exist
    // before pdfList can find the list in it.
    CRF_ExportDataPDF* list =
        result == 0 && rfEnsureExportChain(ctx->record) ? pdfList(ctx->record) : nullptr;
    // Passes on the parse error if there was one, else 1 for a list that could not be had.
    if (!list)
        return result ? result : 1;
    // All three are set, so an option missing from the clause resets to method 0 or a null cell.
    list->put_Method(method);
    list->setDistillCustomPostScript(cells[0]);
    list->setXSLFOPPrint(cells[1]);
    return 0;
}

int16_t RFPDFExport::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kRFPDFExportKeywords, 3);
    if (id < 0)
        return -1;
    CRF_ExportDataPDF* list = pdfList(report_);
    if (!list) {
        DescribeText(ctx, u"?");
        return 1;
    }
    if (id == PE_METHOD) {
        int32_t n = list->get_Method();
        DescribeText(ctx, n == 0 ? u"Distill!" : n == 1 ? u"XSLFOP!" : u"?");
    } else {
        DescribeValue(
            ctx, id == PE_FOPPRINT ? list->FopPrintValue() : list->CustomPostScriptValue());
    }
    return 1;
}

int16_t RFPDFExport::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kRFPDFExportKeywords, 3);
    if (id < 0)
        return -1;
    CRF_ExportDataPDF* list = pdfList(report_);
    if (!list || !rfReadEquals(ctx))
        return 0;
    if (id == PE_METHOD) {
        int32_t method = 0;
        // The 1 is the index of the last of the two names. Modify takes the name, while the clause
        // holds the number.
        if (!rfParseNamedChoice(ctx, kMethods, 1, &method))
            return 0;
        list->put_Method(method);
        return 1;
    }
    int error = 0;
    RFValueCell* cell = ParseAttrValue(ctx, &error, RF_KIND_NUMBER);
    // The old value is still in place here, so a value that cannot be read changes nothing.
    if (error || !cell)
        return 0;
    if (id == PE_FOPPRINT) {
        // The old cell has to be freed before the setter runs, because afterwards the list no
        // longer leads to it.
        FreeValue(ctx, list->FopPrintValue());
        list->setXSLFOPPrint(cell);
    } else {
        FreeValue(ctx, list->CustomPostScriptValue());
        list->setDistillCustomPostScript(cell);
    }
    return 1;
}

void RFPDFExport::WriteSyntax(RFParseContext* ctx)
{
    CRF_ExportDataPDF* list = pdfList(report_);
    if (!list)
        return;
    // The method is written even when it is 0, and as a number, which is the form that
    // rfParseExportPDF reads.
    rfContextAppendFormat(ctx, "export.pdf(method=%d ", list->get_Method());
    WriteAttr(ctx, list->CustomPostScriptValue(), u"distill.customPostScript");
    WriteAttr(ctx, list->FopPrintValue(), u"xslfop.print");
    rfContextAppend(ctx, u")\r\n");
}
