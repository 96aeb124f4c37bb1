#pragma once
// The property blocks over the template lists: "import.xml(" (RFXMLImport),
// "export.xml(" (RFXMLExport), "export.pdf(" (RFPDFExport) and
// "export.xhtml(" (RFXHTMLExport).  Each block finds its list in the report
// record's chains whenever it is asked, so it never holds a list that the
// report has let go.

#include "engine/model/blocks/template_list.h"
#include "engine/model/definition_object.h"

struct RFReportRecord;

// The list of `kind` in the report's export chain, null when none.
CRF_DataTemplateList* rfExportList(const RFReportRecord* report, int32_t kind);
CRF_ImportDataXMLTemplateList* rfImportList(const RFReportRecord* report);
// The report's export chain, made (XML export, PDF, XHTML export) when it
// has none; null when memory runs out.
CRF_DataTemplateList* rfEnsureExportChain(RFReportRecord* report);
// Releases the report's chain heads once (when the report is freed).
void rfReleaseTemplateChains(RFReportRecord* report);
// Points the import list at the XML export list's templates.
void rfLinkImportTemplates(RFReportRecord* report);

class RFListBlock : public RFObject {
public:
    explicit RFListBlock(RFReportRecord* report) : report_(report) { }

protected:
    RFReportRecord* report_;
};

class RFXMLImport final : public RFListBlock {
public:
    using RFListBlock::RFListBlock;
    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;
};

class RFXMLExport final : public RFListBlock {
public:
    using RFListBlock::RFListBlock;
    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;
};

class RFPDFExport final : public RFListBlock {
public:
    using RFListBlock::RFListBlock;
    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;
};

class RFXHTMLExport final : public RFListBlock {
public:
    using RFListBlock::RFListBlock;
    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;
};

int rfParseImportXML(RFParseContext* ctx, int32_t level);
int rfParseExportXML(RFParseContext* ctx, int32_t level);
int rfParseExportPDF(RFParseContext* ctx, int32_t level);
int rfParseExportXHTML(RFParseContext* ctx, int32_t level);

// The keyword tables, for the report's attribute-name answer.
extern const RFKeywordEntry kRFXMLImportKeywords[3];
extern const RFKeywordEntry kRFXMLExportKeywords[7];
extern const RFKeywordEntry kRFPDFExportKeywords[3];
extern const RFKeywordEntry kRFXHTMLExportKeywords[3];
