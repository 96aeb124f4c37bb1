// The "import.xml(" block: tracing of the XML import and the template it
// applies (one of the "export.xml(" templates, seen through their import
// view).

#include "engine/base/report_record.h"
#include "engine/model/blocks/list_blocks.h"
#include "engine/model/blocks/property_block.h"
#include "engine/model/blocks/template_item.h"
#include "engine/model/value_cells.h"

namespace {

// Reads an import.xml clause and serves its attributes, with the state split between two places.
// The use-template value lives in the XML import list, while the trace flag and the trace file
// name are fields of the report record. Parsing creates the list when needed and links it to the
// export templates. Describe can therefore answer the trace attributes without a list, but
// WriteSyntax writes nothing unless the list exists.
enum : int16_t { XI_TRACE = 0, XI_TRACEFILE = 1, XI_USETEMPLATE = 2 };

}  // namespace

const RFKeywordEntry kRFXMLImportKeywords[3] = {
    {u"TRACE", XI_TRACE, 1},
    {u"TRACEFILE", XI_TRACEFILE, 1},
    {u"USETEMPLATE", XI_USETEMPLATE, 1},
};

int rfParseImportXML(RFParseContext* ctx, int32_t)
{
    RFReportRecord* r = ctx->record;
    int16_t trace = 0;
    WCHAR* traceFile = nullptr;
    RFValueCell* use = nullptr;
    int result = 0;
    while (result == 0 && rfLexPeekKind(ctx->lexer) == TK_NAME) {
        int16_t id = rfReadItemKeyword(ctx, kRFXMLImportKeywords, 3);
        if (id < 0) {
            result = 1;
            break;
        }
        int error = 0;
        switch (id) {
        case XI_TRACE:
            trace = rfParseBoolean(ctx, &error);
            break;
        case XI_TRACEFILE:
            // The string is owned by this function until the end, so a repeated tracefile item
            // must free the earlier one.
            if (traceFile)
                memFree(r->context, traceFile);
            traceFile = rfParseString(ctx);
            error = !traceFile;
            break;
        default:
            use = rfInternValue(ctx, rfParseExpression(ctx, &error, RF_KIND_STRING));
            break;
        }
        result = error;
    }
    if (result == 0 && !r->importTemplates) {
        r->importTemplates = new (std::nothrow) CRF_ImportDataXMLTemplateList;
        result = r->importTemplates ? 0 : 1;
    }
    // A list created just above has the kind RF_LIST_XML and is found at once. The append below
    // therefore serves only an existing chain that holds no XML list.
    CRF_DataTemplateList* import =
        result == 0 ? r->importTemplates->FindList(RF_LIST_XML) : nullptr;
    if (result == 0 && !import) {
        import = new (std::nothrow) CRF_ImportDataXMLTemplateList;
        if (import)
            r->importTemplates->AppendList(import);
        else
            result = 1;
    }
    if (result != 0) {
        if (traceFile)
            memFree(r->context, traceFile);
        return result;
    }
    import->setUseTemplate(use);
    // The import list does not own templates, so it is linked to the export list's templates again
    // after every clause.
    rfLinkImportTemplates(r);
    r->xmlImportTrace = trace ? 1 : 0;
    // A clause without tracefile keeps the file name of an earlier clause, whereas the trace flag
    // goes back to 0 when trace is left out. The record takes over the new string, so the old one
    // is freed first.
    if (traceFile) {
        if (r->xmlImportTraceFile)
            memFree(r->context, r->xmlImportTraceFile);
        r->xmlImportTraceFile = traceFile;
    }
    return 0;
}

int16_t RFXMLImport::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kRFXMLImportKeywords, 3);
    switch (id) {
    case XI_TRACE:
        DescribeYesNo(ctx, report_->xmlImportTrace != 0);
        return 1;
    case XI_TRACEFILE:
        DescribeText(ctx, report_->xmlImportTraceFile);
        return 1;
    case XI_USETEMPLATE: {
        CRF_DataTemplateList* list = rfImportList(report_);
        if (list)
            DescribeValue(ctx, list->UseTemplateValue());
        else
            DescribeText(ctx, u"?");
        return 1;
    }
    // An unknown attribute gives a negative id, which matches no case and ends here.
    default:
        return -1;
    }
}

int16_t RFXMLImport::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kRFXMLImportKeywords, 3);
    if (id < 0)
        return -1;
    if (id == XI_USETEMPLATE)
        return rfModifyUseTemplate(ctx, rfImportList(report_));
    if (!rfReadEquals(ctx))
        return 0;
    if (id == XI_TRACE) {
        int error = 0;
        int16_t on = ParseBoolean(ctx, &error);
        if (error)
            return 0;
        report_->xmlImportTrace = on ? 1 : 0;
        return 1;
    }
    WCHAR* text = rfReadString(ctx);
    // The record owns its file name, so the old text is freed before the pointer is replaced. When
    // no string could be read, the record is left without a file name and 0 is returned.
    if (report_->xmlImportTraceFile)
        memFree(report_->context, report_->xmlImportTraceFile);
    report_->xmlImportTraceFile = text;
    return text ? 1 : 0;
}

void RFXMLImport::WriteSyntax(RFParseContext* ctx)
{
    CRF_DataTemplateList* list = rfImportList(report_);
    if (!list)
        return;
    rfContextAppend(ctx, u"import.xml(");
    WriteAttr(ctx, list->UseTemplateValue(), u"useTemplate");
    // Trace is written only when on, since the parser starts from 0 and reads a missing item as
    // off.
    if (report_->xmlImportTrace)
        rfContextAppend(ctx, u" trace=yes");
    const WCHAR* file = report_->xmlImportTraceFile;
    // A null or empty file name is left out of the clause.
    if (file && *file) {
        rfContextAppend(ctx, u" ");
        WriteTextAttr(ctx, u"tracefile", file);
    }
    rfContextAppend(ctx, u")\r\n");
}
