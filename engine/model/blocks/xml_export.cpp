// The "export.xml(" block: the settings of the XML export and its named
// templates.

#include "engine/base/report_record.h"
#include "engine/model/blocks/list_blocks.h"
#include "engine/model/blocks/property_block.h"
#include "engine/model/blocks/template_item.h"
#include "engine/model/value_cells.h"

namespace {

// Reads an export.xml clause into the report's XML export list and serves Describe, Modify and
// WriteSyntax from the same list. Parsing works on locals and commits them at the end, so a clause
// that fails leaves the list's settings and templates as they were. The XML import list points
// into the templates held here, which is why replacing them may also mean relinking the import
// side.
enum : int16_t {
    XE_HEADGROUPS = 0,
    XE_INCLUDEWHITESPACE = 1,
    XE_METADATATYPE = 2,
    XE_SAVEMETADATA = 3,
    XE_TEMPLATE = 4,
    XE_USETEMPLATE = 5,
    XE_TEMPLATECOUNT = 6,
};

using Template = CRF_ExportDataXMLTemplate;

const RFKeywordEntry kTemplateKeywords[] = {
    {u"COMMENT", Template::COMMENT, 1},
    {u"ENCODING", Template::ENCODING, 1},
    {u"INTERNALSUBSET", Template::INTERNALSUBSET, 1},
    {u"NAME", Template::NAME, 1},
    {u"OPTIONS", Template::OPTIONS, 1},
    {u"PUBLICID", Template::PUBLICID, 1},
    {u"SYSTEMID", Template::SYSTEMID, 1},
    {u"XML", Template::XML, 1},
};

// Each row pairs a template field with the text put before and after its value, so a name of abc
// gives name="abc" and a space.
const RFTemplateWrite kTemplateWrite[] = {
    {Template::COMMENT, u"comment=\"", u"\" "},
    {Template::ENCODING, u"encoding=\"", u"\" "},
    {Template::INTERNALSUBSET, u"internalsubset=\"", u"\" "},
    {Template::NAME, u"name=\"", u"\" "},
    {Template::PUBLICID, u"publicid=\"", u"\" "},
    {Template::SYSTEMID, u"systemid=\"", u"\" "},
    {Template::XML, u"xml=\"", u"\""},
    {Template::OPTIONS, u"options=\"", u"\" "},
};

// The position of a name matches the number kept in the list: xmlschema is at 1, and Describe
// shows 1 as XMLSchema!. Reordering the names would break that match.
const WCHAR* const kMetaDataTypes[] = {u"xmlnone", u"xmlschema", u"xmldtd"};
const WCHAR* const kSaveMetaData[] = {u"metadatainternal", u"metadataexternal"};

CRF_ExportDataXMLTemplateList* xmlList(const RFReportRecord* r)
{
    // The import list has the kind RF_LIST_XML as well, so the kind alone does not prove the type.
    // The cast is valid only for a list taken from the export chain.
    return static_cast<CRF_ExportDataXMLTemplateList*>(rfExportList(r, RF_LIST_XML));
}

}  // namespace

const RFKeywordEntry kRFXMLExportKeywords[7] = {
    {u"HEADGROUPS", XE_HEADGROUPS, 1},
    {u"INCLUDEWHITESPACE", XE_INCLUDEWHITESPACE, 1},
    {u"METADATATYPE", XE_METADATATYPE, 1},
    {u"SAVEMETADATA", XE_SAVEMETADATA, 1},
    {u"TEMPLATE", XE_TEMPLATE, 1},
    {u"TEMPLATECOUNT", XE_TEMPLATECOUNT, 1},
    {u"USETEMPLATE", XE_USETEMPLATE, 1},
};

// Reads keyword items until the next token is not a name, and returns 0 on success, nonzero on
// failure. A repeated setting overwrites the earlier one, while each template item is added to the
// chain.
int rfParseExportXML(RFParseContext* ctx, int32_t)
{
    RFReportRecord* r = ctx->record;
    RFValueCell* use = nullptr;
    RFValueCell* headGroups = nullptr;
    RFValueCell* whitespace = nullptr;
    int32_t metaDataType = 0, saveMetaData = 0;
    Template* first = nullptr;
    Template* last = nullptr;
    int result = 0;
    while (result == 0 && rfLexPeekKind(ctx->lexer) == TK_NAME) {
        int16_t id = rfReadItemKeyword(ctx, kRFXMLExportKeywords, 7);
        if (id < 0 || id == XE_TEMPLATECOUNT) {
            result = 1;
            break;
        }
        int error = 0;
        switch (id) {
        case XE_HEADGROUPS:
            headGroups = rfInternValue(ctx, rfParseExpression(ctx, &error, RF_KIND_BOOLEAN));
            break;
        case XE_INCLUDEWHITESPACE:
            whitespace = rfInternValue(ctx, rfParseExpression(ctx, &error, RF_KIND_BOOLEAN));
            break;
        // Without an integer the number stays 0 and the token is read as
        // the next keyword.
        case XE_METADATATYPE:
            rfParseLong(ctx, &metaDataType);
            break;
        case XE_SAVEMETADATA:
            rfParseLong(ctx, &saveMetaData);
            break;
        case XE_TEMPLATE:
            if (Template* t = rfParseTemplateItem<Template>(ctx, kTemplateKeywords, 8))
                rfAppendTemplate(&first, &last, t);
            else
                error = 1;
            break;
        default:
            use = rfInternValue(ctx, rfParseExpression(ctx, &error, RF_KIND_STRING));
            break;
        }
        result = error;
    }
    CRF_ExportDataXMLTemplateList* list = nullptr;
    if (result == 0 && rfEnsureExportChain(r))
        list = xmlList(r);
    // The parsed templates belong to this function until SetFirstTemplate hands them over, so the
    // failure path has to delete them. A result of 0 here means the list could not be obtained,
    // and it is turned into 1.
    if (!list) {
        rfDeleteTemplates(first);
        return result ? result : 1;
    }
    // The settings are stored even when the clause left them out: a second clause without
    // headGroups puts a null cell in place of the first one's, and a missing metadatatype becomes
    // 0.
    list->setUseTemplate(use);
    list->setHeadGroups(headGroups);
    list->setIncludeWhitespace(whitespace);
    list->put_MetaDataType(metaDataType);
    list->put_SaveMetaData(saveMetaData);
    // A later clause replaces the templates of an earlier one; the import
    // list, which sees them, follows.
    while (Template* old = list->FirstTemplate())
        list->RemoveTemplate(old);
    list->SetFirstTemplate(first);
    // The import views are members of the export templates, so the loop above destroyed the view
    // the import list may still point to. The test only compares that pointer with null and does
    // not follow it. Relinking has to come after SetFirstTemplate, when the new templates are in
    // place.
    if (CRF_ImportDataXMLTemplateList* import = rfImportList(r); import && import->FirstTemplate())
        rfLinkImportTemplates(r);
    return 0;
}

int16_t RFXMLExport::Describe(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kRFXMLExportKeywords, 7);
    if (id < 0)
        return -1;
    CRF_ExportDataXMLTemplateList* list = xmlList(report_);
    if (!list) {
        DescribeText(ctx, u"?");
        return 1;
    }
    switch (id) {
    case XE_HEADGROUPS:
        DescribeValue(ctx, list->HeadGroupsValue());
        return 1;
    case XE_INCLUDEWHITESPACE:
        DescribeValue(ctx, list->IncludeWhitespaceValue());
        return 1;
    case XE_USETEMPLATE:
        DescribeValue(ctx, list->UseTemplateValue());
        return 1;
    case XE_METADATATYPE: {
        int32_t n = list->get_MetaDataType();
        // The parser stores the number without a range check, so values outside 0 to 2 can occur;
        // metadatatype=5 is described as "?".
        DescribeText(ctx,
            n == 0       ? u"XMLNone!"
                : n == 1 ? u"XMLSchema!"
                : n == 2 ? u"XMLDTD!"
                         : u"?");
        return 1;
    }
    case XE_SAVEMETADATA: {
        int32_t n = list->get_SaveMetaData();
        DescribeText(ctx, n == 0 ? u"MetaDataInternal!" : n == 1 ? u"MetaDataExternal!" : u"?");
        return 1;
    }
    case XE_TEMPLATECOUNT:
        DescribeLong(ctx, rfCountTemplates(list->FirstTemplate()));
        return 1;
    // Only TEMPLATE remains here; the attribute text goes on to name a template and its field
    // through the template keywords.
    default:
        return rfDescribeTemplate(ctx, list->FirstTemplate(), kTemplateKeywords, 8);
    }
}

// Returns -1 for an unknown attribute, 0 when the change is refused or cannot be read, and 1 when
// it is stored. The use-template case leaves before rfReadEquals, so nothing has been read from
// the input when rfModifyUseTemplate takes over.
int16_t RFXMLExport::Modify(RFParseContext* ctx, const WCHAR* attribute)
{
    int16_t id = rfKeywordSearch(attribute, kRFXMLExportKeywords, 7);
    if (id < 0)
        return -1;
    CRF_ExportDataXMLTemplateList* list = xmlList(report_);
    if (id == XE_USETEMPLATE)
        return rfModifyUseTemplate(ctx, list);
    if (!list || id == XE_TEMPLATE || id == XE_TEMPLATECOUNT || !rfReadEquals(ctx))
        return 0;
    if (id == XE_HEADGROUPS || id == XE_INCLUDEWHITESPACE) {
        int error = 0;
        RFValueCell* cell = ParseAttrValue(ctx, &error, RF_KIND_NUMBER);
        if (error || !cell)
            return 0;
        if (id == XE_HEADGROUPS) {
            // The old cell is released only after the new one has parsed, so a bad expression
            // keeps the current setting. It must be released before the setter, which replaces the
            // pointer needed to find it.
            FreeValue(ctx, list->HeadGroupsValue());
            list->setHeadGroups(cell);
        } else {
            FreeValue(ctx, list->IncludeWhitespaceValue());
            list->setIncludeWhitespace(cell);
        }
        return 1;
    }
    int32_t value = 0;
    if (id == XE_METADATATYPE) {
        if (!rfParseNamedChoice(ctx, kMetaDataTypes, 2, &value))
            return 0;
        list->put_MetaDataType(value);
    } else {
        if (!rfParseNamedChoice(ctx, kSaveMetaData, 1, &value))
            return 0;
        list->put_SaveMetaData(value);
    }
    return 1;
}

void RFXMLExport::WriteSyntax(RFParseContext* ctx)
{
    CRF_ExportDataXMLTemplateList* list = xmlList(report_);
    if (!list)
        return;
    rfContextAppend(ctx, u"export.xml(");
    WriteAttr(ctx, list->UseTemplateValue(), u"useTemplate");
    WriteAttr(ctx, list->HeadGroupsValue(), u"headGroups");
    WriteAttr(ctx, list->IncludeWhitespaceValue(), u"includewhitespace");
    // Both settings are written as plain numbers, the form the clause parser reads with
    // rfParseLong, whereas Modify takes them by name.
    rfContextAppendFormat(ctx, "metadatatype=%d savemetadata=%d ", list->get_MetaDataType(),
        list->get_SaveMetaData());
    for (Template* t = list->FirstTemplate(); t; t = t->GetNext())
        rfWriteTemplateItem(ctx, t, kTemplateWrite, 8);
    rfContextAppend(ctx, u")\r\n");
}
