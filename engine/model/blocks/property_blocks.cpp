/*
 * Connects the property blocks to the report frame through registered callbacks.
 * rfRegisterPropertyBlocks hands over the clause parsers, a builder, a writer and the keyword
 * tables. buildBlocks fills in missing records and lists, then stores one object per clause id as
 * a part of the report. writeBlocks later fetches those parts by the same ids, so an id must agree
 * between the parser, the builder and the order table.
 */
#include "engine/model/blocks/property_blocks.h"

#include <new>

#include "engine/model/blocks/htmlgen.h"
#include "engine/model/blocks/list_blocks.h"
#include "engine/model/blocks/web_blocks.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"

namespace {

// The record blocks by clause, in writer order after htmlgen.
const RFRecordBlockSpec* const kRecordBlocks[] = {
    &kRFHtmlTableBlock,
    &kRFXhtmlGenBlock,
    &kRFCssGenBlock,
    &kRFXmlGenBlock,
    &kRFXsltGenBlock,
    &kRFJsGenBlock,
};

// Makes what the source did not give, so that every report has all eleven
// blocks, and wraps each in its object.
void buildBlocks(RFReportflow* report)
{
    RFReportRecord* r = report->Record();
    for (const RFRecordBlockSpec* spec : kRecordBlocks) {
        // A record that already hangs from the report is kept as it is; only a missing one is
        // made.
        if (!spec->recordOf(r)) {
            // If the allocation fails the record stays null, and the block object is still set: it
            // then answers "?" to a Describe of a known attribute and writes no clause.
            if (void* record = rfNewBlockRecord(r, spec->recordSize)) {
                // An xhtmlgen record made here gets its run-time area.
                if (spec == &kRFXhtmlGenBlock)
                    static_cast<RFXhtmlGenRecord*>(record)->runtimeArea =
                        rfNewRuntimeArea(r, false);
                spec->setRecord(r, record);
            }
        }
        // The object keeps a reference to *spec rather than a copy, so the specs must outlive the
        // report's blocks.
        report->SetPart(spec->clauseId, new RFRecordBlock(*spec, r));
    }
    if (!r->htmlGen) {
        auto* record = static_cast<RFHtmlGenRecord*>(rfNewBlockRecord(r, sizeof(RFHtmlGenRecord)));
        // The record is hung on the report only with its run-time area in place, so r->htmlGen is
        // either null or has one.
        if (record && (record->runtimeArea = rfNewRuntimeArea(r, false)))
            r->htmlGen = record;
    }
    report->SetPart(RF_CLAUSE_HTMLGEN, new RFHTMLGen(r));
    // Does nothing when the report already has an export chain; otherwise the new one holds the
    // XML, PDF and XHTML lists.
    rfEnsureExportChain(r);
    if (!r->importTemplates)
        r->importTemplates = new (std::nothrow) CRF_ImportDataXMLTemplateList;
    report->SetPart(RF_CLAUSE_EXPORT_XML, new RFXMLExport(r));
    report->SetPart(RF_CLAUSE_EXPORT_XHTML, new RFXHTMLExport(r));
    report->SetPart(RF_CLAUSE_EXPORT_PDF, new RFPDFExport(r));
    report->SetPart(RF_CLAUSE_IMPORT_XML, new RFXMLImport(r));
}

void writeBlocks(RFReportflow* report, RFParseContext* ctx)
{
    // This order is the order of the clauses in the written text. It is separate from
    // kRecordBlocks: htmlgen, which is not a record block, stands between htmltable and xhtmlgen,
    // and import.xml comes before the PDF and XHTML exports. A new block needs an entry here to be
    // written at all.
    static const int16_t kOrder[] = {
        RF_CLAUSE_HTMLTABLE,
        RF_CLAUSE_HTMLGEN,
        RF_CLAUSE_XHTMLGEN,
        RF_CLAUSE_CSSGEN,
        RF_CLAUSE_XMLGEN,
        RF_CLAUSE_XSLTGEN,
        RF_CLAUSE_JSGEN,
        RF_CLAUSE_EXPORT_XML,
        RF_CLAUSE_IMPORT_XML,
        RF_CLAUSE_EXPORT_PDF,
        RF_CLAUSE_EXPORT_XHTML,
    };
    for (int16_t id : kOrder)
        if (RFObject* block = report->Part(id))
            block->WriteSyntax(ctx);
}

}  // namespace

void rfRegisterPropertyBlocks()
{
    rfRegisterClauseParser(RF_CLAUSE_HTMLTABLE, rfParseHTMLTable);
    rfRegisterClauseParser(RF_CLAUSE_HTMLGEN, rfParseHTMLGen);
    rfRegisterClauseParser(RF_CLAUSE_XHTMLGEN, rfParseXHTMLGen);
    rfRegisterClauseParser(RF_CLAUSE_CSSGEN, rfParseCSSGen);
    rfRegisterClauseParser(RF_CLAUSE_XMLGEN, rfParseXMLGen);
    rfRegisterClauseParser(RF_CLAUSE_XSLTGEN, rfParseXSLTGen);
    rfRegisterClauseParser(RF_CLAUSE_JSGEN, rfParseJSGen);
    rfRegisterClauseParser(RF_CLAUSE_EXPORT_XML, rfParseExportXML);
    rfRegisterClauseParser(RF_CLAUSE_IMPORT_XML, rfParseImportXML);
    rfRegisterClauseParser(RF_CLAUSE_EXPORT_PDF, rfParseExportPDF);
    rfRegisterClauseParser(RF_CLAUSE_EXPORT_XHTML, rfParseExportXHTML);
    rfRegisterObjectBuilder(RF_BUILD_BLOCKS, buildBlocks);
    rfRegisterSyntaxWriter(RF_WRITE_BLOCKS, writeBlocks);
    rfRegisterAttributeNames(
        RF_NAMES_HTMLTABLE, kRFHtmlTableBlock.keywords, kRFHtmlTableBlock.keywordCount);
    // The counts of this table and the four below are written out by hand and must change with the
    // tables; the record blocks take theirs from the spec.
    rfRegisterAttributeNames(RF_NAMES_HTMLGEN, kRFHTMLGenKeywords, 48);
    rfRegisterAttributeNames(RF_NAMES_EXPORT_XML, kRFXMLExportKeywords, 7);
    rfRegisterAttributeNames(RF_NAMES_IMPORT_XML, kRFXMLImportKeywords, 3);
    rfRegisterAttributeNames(RF_NAMES_EXPORT_XHTML, kRFXHTMLExportKeywords, 3);
    rfRegisterAttributeNames(RF_NAMES_EXPORT_PDF, kRFPDFExportKeywords, 3);
    rfRegisterAttributeNames(RF_NAMES_CSSGEN, kRFCssGenBlock.keywords, kRFCssGenBlock.keywordCount);
    rfRegisterAttributeNames(RF_NAMES_JSGEN, kRFJsGenBlock.keywords, kRFJsGenBlock.keywordCount);
    rfRegisterAttributeNames(
        RF_NAMES_XHTMLGEN, kRFXhtmlGenBlock.keywords, kRFXhtmlGenBlock.keywordCount);
    rfRegisterAttributeNames(RF_NAMES_XMLGEN, kRFXmlGenBlock.keywords, kRFXmlGenBlock.keywordCount);
    rfRegisterAttributeNames(
        RF_NAMES_XSLTGEN, kRFXsltGenBlock.keywords, kRFXsltGenBlock.keywordCount);
}
