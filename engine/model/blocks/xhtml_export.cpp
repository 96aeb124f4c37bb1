// The "export.xhtml(" block: named XHTML templates and the one the XHTML
// generator applies.

#include "engine/base/report_record.h"
#include "engine/model/blocks/list_blocks.h"
#include "engine/model/blocks/property_block.h"
#include "engine/model/blocks/template_item.h"
#include "engine/model/value_cells.h"

namespace {

// Turns the text of an export.xhtml clause into the report's XHTML template list and answers
// Describe, Modify and WriteSyntax from that list. The parser collects the templates and the
// use-template cell in locals and changes the list only once the whole clause has been read. The
// object methods look the list up again through xhtmlList on each call, and Describe and
// WriteSyntax allow for its absence.
enum : int16_t { HE_TEMPLATE = 0, HE_USETEMPLATE = 1, HE_TEMPLATECOUNT = 2 };

using Template = CRF_ExportDataXHTMLTemplate;

const RFKeywordEntry kTemplateKeywords[] = {
    {u"COMMENT", Template::COMMENT, 1},
    {u"NAME", Template::NAME, 1},
    {u"XHTML", Template::XHTML, 1},
};

const RFTemplateWrite kTemplateWrite[] = {
    {Template::COMMENT, u"comment=\"", u"\" "},
    {Template::NAME, u"name=\"", u"\" "},
    {Template::XHTML, u"xhtml=\"", u"\""},
};

CRF_ExportDataXHTMLTemplateList* xhtmlList(const RFReportRecord* r)
{
    // The downcast holds because RF_LIST_XHTML is the kind that the XHTML template list passes to
    // its base class.
    return static_cast<CRF_ExportDataXHTMLTemplateList*>(rfExportList(r, RF_LIST_XHTML));
}

}  // namespace

// The rows are in alphabetical order, not id order: TEMPLATECOUNT (2) stands before USETEMPLATE
// (1). The calls below pass the row count 3 as a literal, so a new row means changing them too.
const RFKeywordEntry kRFXHTMLExportKeywords[3] = {
    {u"TEMPLATE", HE_TEMPLATE, 1},
    {u"TEMPLATECOUNT", HE_TEMPLATECOUNT, 1},
    {u"USETEMPLATE", HE_USETEMPLATE, 1},
};

int rfParseExportXHTML(RFParseContext* ctx, int32_t)
{
    RFValueCell* use = nullptr;
    Template* first = nullptr;
    Template* last = nullptr;
    int result = 0;
    while (result == 0 && rfLexPeekKind(ctx->lexer) == TK_NAME) {
        int16_t id = rfReadItemKeyword(ctx, kRFXHTMLExportKeywords, 3);
        // The template count is derived from the list, so it can be described but not set in a
        // clause.
        if (id < 0 || id == HE_TEMPLATECOUNT) {
            result = 1;
            break;
        }
        int error = 0;
        if (id == HE_TEMPLATE) {
            if (Template* t = rfParseTemplateItem<Template>(ctx, kTemplateKeywords, 3))
                rfAppendTemplate(&first, &last, t);
            else
                error = 1;
        } else {
            use = rfInternValue(ctx, rfParseExpression(ctx, &error, RF_KIND_STRING));
        }
        result = error;
    }
    CRF_ExportDataXHTMLTemplateList* list =
        result == 0 && rfEnsureExportChain(ctx->record) ? xhtmlList(ctx->record) : nullptr;
    // Reached after a syntax error and also when the export chain could not be provided, where
    // result is still 0 and 1 is returned. No list owns the parsed templates yet, so they are
    // deleted here.
    if (!list) {
        rfDeleteTemplates(first);
        return result ? result : 1;
    }
    list->setUseTemplate(use);
    // RemoveTemplate moves the head on before deleting, so the loop ends with an empty list. The
    // old chain must go first, since SetFirstTemplate overwrites the head without freeing
    // anything.
    while (Template* old = list->FirstTemplate())
        list->RemoveTemplate(old);
    list->SetFirstTemplate(first);
    return 0;
}

int16_t RFXHTMLExport::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kRFXHTMLExportKeywords, 3);
    if (id < 0)
        return -1;
    CRF_ExportDataXHTMLTemplateList* list = xhtmlList(report_);
    if (!list) {
        DescribeText(ctx, u"?");
        return 1;
    }
    switch (id) {
    case HE_USETEMPLATE:
        DescribeValue(ctx, list->UseTemplateValue());
        return 1;
    case HE_TEMPLATECOUNT:
        DescribeLong(ctx, rfCountTemplates(list->FirstTemplate()));
        return 1;
    default:
        return rfDescribeTemplate(ctx, list->FirstTemplate(), kTemplateKeywords, 3);
    }
}

int16_t RFXHTMLExport::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kRFXHTMLExportKeywords, 3);
    if (id < 0)
        return -1;
    // Templates and their count cannot be changed at run time; 0 reports the failure, while -1
    // means the attribute is unknown.
    if (id != HE_USETEMPLATE)
        return 0;
    return rfModifyUseTemplate(ctx, xhtmlList(report_));
}

void RFXHTMLExport::WriteSyntax(RFParseContext* ctx)
{
    CRF_ExportDataXHTMLTemplateList* list = xhtmlList(report_);
    if (!list)
        return;
    rfContextAppend(ctx, u"export.xhtml(");
    WriteAttr(ctx, list->UseTemplateValue(), u"useTemplate");
    for (Template* t = list->FirstTemplate(); t; t = t->GetNext())
        rfWriteTemplateItem(ctx, t, kTemplateWrite, 3);
    rfContextAppend(ctx, u")\r\n");
}
