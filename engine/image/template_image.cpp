/*
 * Carries a report's XML, PDF and XHTML export settings and its XML import settings between list
 * objects and the records an image stores. For writing, RFTemplateImageOut copies the lists into
 * mirror records, hangs them on the report's exportImage and importImage, and takes them off again
 * when destroyed; NumberBackReferences fills in the links that point backwards. For reading,
 * rfPropertyBlocksFromImage takes the same two pointers, checks their expressions, builds the
 * lists anew, and then checks and completes the report's generator blocks. Both directions share
 * the field tables and layouts at the top, so a change there affects writing and reading alike.
 */
#include "engine/image/template_image.h"

#include <cstddef>
#include <deque>
#include <new>

#include "engine/base/block_records.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/gob.h"
#include "engine/expr/expr_blocks.h"
#include "engine/image/swizzle_out.h"
#include "engine/model/blocks/htmlgen.h"
#include "engine/model/blocks/list_blocks.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

using K = StoredKind;

// The texts of an XML template node, in node order, by template field.
const int kXMLNodeFields[8] = {CRF_ExportDataXMLTemplate::NAME, CRF_ExportDataXMLTemplate::COMMENT,
    CRF_ExportDataXMLTemplate::XML, CRF_ExportDataXMLTemplate::ENCODING,
    CRF_ExportDataXMLTemplate::PUBLICID, CRF_ExportDataXMLTemplate::SYSTEMID,
    CRF_ExportDataXMLTemplate::INTERNALSUBSET, CRF_ExportDataXMLTemplate::OPTIONS};
// Position i here is position i of a node's texts, both when mirrorNodes fills them and when
// templatesOf reads them back. Reordering the entries would put texts of images already written
// into the wrong template fields.
const int kXHTMLNodeFields[3] = {CRF_ExportDataXHTMLTemplate::NAME,
    CRF_ExportDataXHTMLTemplate::COMMENT, CRF_ExportDataXHTMLTemplate::XHTML};

// Declared ahead because a node's field list names the node's own layout for its next link. The
// extern is needed: a const object cannot be declared without an initializer otherwise.
extern const StoredLayout kXMLNodeLayout;
extern const StoredLayout kXHTMLNodeLayout;
extern const StoredLayout kXHTMLLayout;
extern const StoredLayout kPDFLayout;

// The forward link is a nested block, while the backward link is a plain number that
// NumberBackReferences fills. The eight texts start at offset 8 and take 4 bytes each, which gives
// the 40 bytes of the layout: 8 + 8 * 4.
const StoredField kXMLNodeFieldsStored[] = {
    VX_STORED_BLOCK(RFXMLTemplateNode, next, 0, kXMLNodeLayout),
    VX_STORED_FIELD(RFXMLTemplateNode, previousBlock, 4, K::Int),
    VX_STORED_ARRAY(RFXMLTemplateNode, texts, 8, K::Text),
};
const StoredLayout kXMLNodeLayout = {"XML template node", 40, sizeof(RFXMLTemplateNode),
    kXMLNodeFieldsStored, std::size(kXMLNodeFieldsStored)};

// Same shape as the XML node with three texts: 8 + 3 * 4 = 20 bytes.
const StoredField kXHTMLNodeFieldsStored[] = {
    VX_STORED_BLOCK(RFXHTMLTemplateNode, next, 0, kXHTMLNodeLayout),
    VX_STORED_FIELD(RFXHTMLTemplateNode, previousBlock, 4, K::Int),
    VX_STORED_ARRAY(RFXHTMLTemplateNode, texts, 8, K::Text),
};
const StoredLayout kXHTMLNodeLayout = {"XHTML template node", 20, sizeof(RFXHTMLTemplateNode),
    kXHTMLNodeFieldsStored, std::size(kXHTMLNodeFieldsStored)};

const StoredField kXHTMLFields[] = {
    VX_STORED_FIELD(RFExportXHTMLImage, first, 0, K::Int),
    VX_STORED_FIELD(RFExportXHTMLImage, pdfBlock, 4, K::Int),
    VX_STORED_FIELD(RFExportXHTMLImage, useTemplate, 8, K::Expr),
    VX_STORED_BLOCK(RFExportXHTMLImage, nodes, 12, kXHTMLNodeLayout),
};
const StoredLayout kXHTMLLayout = {
    "XHTML export record", 16, sizeof(RFExportXHTMLImage), kXHTMLFields, std::size(kXHTMLFields)};

// The export records nest: XML holds PDF, and PDF holds XHTML. The way back up is kept as block
// numbers, xmlBlock here and pdfBlock in the XHTML record. The method takes 2 bytes at offset 8,
// so two zero bytes follow to bring the next expression to offset 12.
const StoredField kPDFFields[] = {
    VX_STORED_BLOCK(RFExportPDFImage, xhtml, 0, kXHTMLLayout),
    VX_STORED_FIELD(RFExportPDFImage, xmlBlock, 4, K::Int),
    VX_STORED_FIELD(RFExportPDFImage, method, 8, K::Int),
    storedZero(10, 2),
    VX_STORED_FIELD(RFExportPDFImage, customPostScript, 12, K::Expr),
    VX_STORED_FIELD(RFExportPDFImage, fopPrint, 16, K::Expr),
};
const StoredLayout kPDFLayout = {
    "PDF export record", 20, sizeof(RFExportPDFImage), kPDFFields, std::size(kPDFFields)};

// Root of the nested export records. The two 16-bit values at 16 and 18 fill one 4-byte slot, so
// the node chain follows at 20 without padding.
const StoredField kExportXMLFields[] = {
    VX_STORED_BLOCK(RFExportXMLImage, pdf, 0, kPDFLayout),
    VX_STORED_FIELD(RFExportXMLImage, useTemplate, 4, K::Expr),
    VX_STORED_FIELD(RFExportXMLImage, headGroups, 8, K::Expr),
    VX_STORED_FIELD(RFExportXMLImage, includeWhitespace, 12, K::Expr),
    VX_STORED_FIELD(RFExportXMLImage, metaDataType, 16, K::Int),
    VX_STORED_FIELD(RFExportXMLImage, saveMetaData, 18, K::Int),
    VX_STORED_BLOCK(RFExportXMLImage, nodes, 20, kXMLNodeLayout),
};

const StoredField kImportXMLFields[] = {
    VX_STORED_FIELD(RFImportXMLImage, first, 0, K::Int),
    VX_STORED_FIELD(RFImportXMLImage, useTemplate, 4, K::Expr),
};

}  // namespace

const StoredLayout kRFExportXMLLayout = {"XML export record", 24, sizeof(RFExportXMLImage),
    kExportXMLFields, std::size(kExportXMLFields)};
const StoredLayout kRFImportXMLLayout = {"XML import record", 8, sizeof(RFImportXMLImage),
    kImportXMLFields, std::size(kImportXMLFields)};

// Writing.

struct RFTemplateImageOut::Mirrors {
    // The report and the records point at these members directly, so they must stay in place until
    // writing is done.
    RFExportXMLImage xml = {};
    RFExportPDFImage pdf = {};
    RFExportXHTMLImage xhtml = {};
    RFImportXMLImage import = {};
    // A deque keeps its elements where they are when more are added at the end. The next links and
    // the returned first node rely on that; a vector could move the nodes while the chain is being
    // built.
    std::deque<RFXMLTemplateNode> xmlNodes;
    std::deque<RFXHTMLTemplateNode> xhtmlNodes;
};

namespace {

// Mirrors a template chain as nodes in chain order.
template <class T, class Node, size_t N>
Node* mirrorNodes(T* first, std::deque<Node>& nodes, const int (&fields)[N])
{
    Node* previous = nullptr;
    for (T* t = first; t; t = t->GetNext()) {
        Node& node = nodes.emplace_back();
        node = {};
        for (size_t i = 0; i < N; ++i)
            node.texts[i] = t->FieldOf(fields[i]).Text();
        // Links are set one step late, once the following node exists: for templates A, B, C, the
        // pass for B sets A's next and the pass for C sets B's. The last node's next stays null
        // and ends the chain.
        if (previous)
            previous->next = &node;
        previous = &node;
    }
    // An empty chain gives null, so the record is stored without nodes.
    return nodes.empty() ? nullptr : &nodes.front();
}

}  // namespace

// Hangs the mirrors on the report itself, which is why the const is cast away; the destructor
// undoes it. The lists are taken in the order XML, PDF, XHTML, because each record is attached
// only if the one that holds it is already attached.
RFTemplateImageOut::RFTemplateImageOut(const RFReportRecord* report)
    : report_(report), mirrors_(std::make_unique<Mirrors>())
{
    Mirrors& m = *mirrors_;
    auto* r = const_cast<RFReportRecord*>(report);
    if (auto* xml = static_cast<CRF_ExportDataXMLTemplateList*>(rfExportList(r, RF_LIST_XML))) {
        m.xml.useTemplate = xml->UseTemplateValue();
        m.xml.headGroups = xml->HeadGroupsValue();
        m.xml.includeWhitespace = xml->IncludeWhitespaceValue();
        m.xml.metaDataType = static_cast<int16_t>(xml->get_MetaDataType());
        m.xml.saveMetaData = static_cast<int16_t>(xml->get_SaveMetaData());
        m.xml.nodes = mirrorNodes(xml->FirstTemplate(), m.xmlNodes, kXMLNodeFields);
        r->exportImage = &m.xml;
    }
    if (auto* pdf = static_cast<CRF_ExportDataPDF*>(rfExportList(r, RF_LIST_PDF))) {
        m.pdf.method = static_cast<int16_t>(pdf->get_Method());
        m.pdf.customPostScript = pdf->CustomPostScriptValue();
        m.pdf.fopPrint = pdf->FopPrintValue();
        // Without an XML record there is nothing to hang the PDF record on. Its mirror is filled
        // but cannot be reached from the report, and the XHTML record below is then left
        // unattached too.
        if (r->exportImage)
            m.xml.pdf = &m.pdf;
    }
    if (auto* xhtml =
            static_cast<CRF_ExportDataXHTMLTemplateList*>(rfExportList(r, RF_LIST_XHTML))) {
        m.xhtml.useTemplate = xhtml->UseTemplateValue();
        m.xhtml.nodes = mirrorNodes(xhtml->FirstTemplate(), m.xhtmlNodes, kXHTMLNodeFields);
        if (m.xml.pdf)
            m.pdf.xhtml = &m.xhtml;
    }
    // The import record has its own pointer in the report and does not depend on the export lists.
    if (CRF_ImportDataXMLTemplateList* import = rfImportList(r)) {
        m.import.useTemplate = import->UseTemplateValue();
        r->importImage = &m.import;
    }
}

// Both pointers lead into mirrors_, which is freed right after this body, so they must be cleared
// here. The object therefore has to outlive the writing of the report.
RFTemplateImageOut::~RFTemplateImageOut()
{
    auto* r = const_cast<RFReportRecord*>(report_);
    r->exportImage = nullptr;
    r->importImage = nullptr;
}

// Sets the backward links, which are stored as numbers, by asking the writer for the block number
// of each record they refer to. The records are identified by layout and address, so these must be
// the same mirrors that hang on the report.
void RFTemplateImageOut::NumberBackReferences(RFSwizzleOut& out)
{
    Mirrors& m = *mirrors_;
    if (!report_->exportImage)
        return;
    m.pdf.xmlBlock = out.recordBlock(kRFExportXMLLayout, &m.xml);
    if (m.xml.pdf)
        m.xhtml.pdfBlock = out.recordBlock(kPDFLayout, &m.pdf);
    // Starts at 1 because the first node has no predecessor. With three nodes, node 1 gets the
    // number of node 0 and node 2 that of node 1.
    for (size_t i = 1; i < m.xmlNodes.size(); ++i)
        m.xmlNodes[i].previousBlock = out.recordBlock(kXMLNodeLayout, &m.xmlNodes[i - 1]);
    for (size_t i = 1; i < m.xhtmlNodes.size(); ++i)
        m.xhtmlNodes[i].previousBlock = out.recordBlock(kXHTMLNodeLayout, &m.xhtmlNodes[i - 1]);
}

// Reading.

namespace {

// An absent expression is valid; only a pointer to something other than a cell is refused.
bool cellOrNull(const RFValueCell* cell) { return !cell || rfImageIsCell(cell); }

// The templates of a node chain, linked in node order; false when memory
// runs out (nothing is kept then).
template <class T, class Node, size_t N>
bool templatesOf(const Node* node, const int (&fields)[N], T** first)
{
    *first = nullptr;
    T* last = nullptr;
    for (; node; node = node->next) {
        T* t = new (std::nothrow) T;
        if (!t) {
            // The head moves on before its template is removed, so the loop does not read the next
            // link from a removed template. It ends with *first null.
            while (T* dead = *first) {
                *first = dead->GetNext();
                dead->Remove();
            }
            return false;
        }
        for (size_t i = 0; i < N; ++i)
            t->FieldOf(fields[i]).PutText(node->texts[i]);
        // Appending after the last template keeps the order of the nodes, and so the order in
        // which mirrorNodes walked the chain.
        if (last)
            last->InsertAfter(t);
        else
            *first = t;
        last = t;
    }
    // Also reached for an empty chain, with *first null: having no templates is not a failure.
    return true;
}

// Turns the stored export and import records into list objects owned through the report. On false,
// *why holds the reason, and lists already attached stay on the report.
bool chainsFromImage(RFReportRecord* r, std::string* why)
{
    const RFExportXMLImage* xml = r->exportImage;
    const RFExportPDFImage* pdf = xml ? xml->pdf : nullptr;
    const RFExportXHTMLImage* xhtml = pdf ? pdf->xhtml : nullptr;
    const RFImportXMLImage* import = r->importImage;
    // The report lets go of the records before anything can fail, so no return path leaves it
    // pointing at them. The local pointers above are used from here on.
    r->exportImage = nullptr;
    r->importImage = nullptr;
    // All expressions are checked before a list is created, so a bad one leaves exportTemplates
    // and importTemplates untouched. Records that are absent pass.
    bool cells = (!xml ||
                     (cellOrNull(xml->useTemplate) && cellOrNull(xml->headGroups) &&
                         cellOrNull(xml->includeWhitespace))) &&
        (!pdf || (cellOrNull(pdf->customPostScript) && cellOrNull(pdf->fopPrint))) &&
        (!xhtml || cellOrNull(xhtml->useTemplate)) && (!import || cellOrNull(import->useTemplate));
    if (!cells) {
        *why = "an export or import record holds something that is no value cell";
        return false;
    }
    if (xml) {
        CRF_DataTemplateList* chain = rfNewExportChain();
        if (!chain)
            return (*why = "no memory for the export lists", false);
        // Attached before it is filled, so that a failure further down leaves the chain reachable
        // from the report instead of lost.
        r->exportTemplates = chain;
        auto* x = static_cast<CRF_ExportDataXMLTemplateList*>(chain->FindList(RF_LIST_XML));
        x->setUseTemplate(xml->useTemplate);
        x->setHeadGroups(xml->headGroups);
        x->setIncludeWhitespace(xml->includeWhitespace);
        x->put_MetaDataType(xml->metaDataType);
        x->put_SaveMetaData(xml->saveMetaData);
        CRF_ExportDataXMLTemplate* first = nullptr;
        if (!templatesOf(xml->nodes, kXMLNodeFields, &first))
            return (*why = "no memory for the export templates", false);
        x->SetFirstTemplate(first);
        auto* p = static_cast<CRF_ExportDataPDF*>(chain->FindList(RF_LIST_PDF));
        // The chain has its PDF list whether or not a PDF record was stored; without one, the list
        // keeps the values it was created with.
        if (pdf) {
            p->put_Method(pdf->method);
            p->setDistillCustomPostScript(pdf->customPostScript);
            p->setXSLFOPPrint(pdf->fopPrint);
        }
        // An XHTML record is only found through a PDF record, and that through an XML record, so
        // it needs no chain of its own.
        if (xhtml) {
            auto* h = static_cast<CRF_ExportDataXHTMLTemplateList*>(chain->FindList(RF_LIST_XHTML));
            h->setUseTemplate(xhtml->useTemplate);
            CRF_ExportDataXHTMLTemplate* firstXhtml = nullptr;
            if (!templatesOf(xhtml->nodes, kXHTMLNodeFields, &firstXhtml))
                return (*why = "no memory for the export templates", false);
            h->SetFirstTemplate(firstXhtml);
        }
    }
    if (import) {
        auto* list = new (std::nothrow) CRF_ImportDataXMLTemplateList;
        if (!list)
            return (*why = "no memory for the import list", false);
        // Must come before rfLinkImportTemplates, which is given only the report and not the list.
        r->importTemplates = list;
        list->setUseTemplate(import->useTemplate);
        rfLinkImportTemplates(r);
    }
    return true;
}

// Tests the named expression members of one record through member pointers, so one template serves
// the different block types. A null record passes, as the report need not have the block.
template <class Record>
bool recordCells(const Record* record, std::initializer_list<RFValueCell * Record::*> cells)
{
    if (!record)
        return true;
    for (RFValueCell* Record::*cell : cells)
        if (!cellOrNull(record->*cell))
            return false;
    return true;
}

}  // namespace

// Completes the report's blocks after an image is read: first the export and import lists, then
// the expression checks, and last the run-time parts of the htmlgen block. The checks come before
// the run-time parts so that nothing is built on a pointer that is not a cell. On false, *why says
// what failed.
bool rfPropertyBlocksFromImage(RFReportRecord* r, std::string* why)
{
    if (!chainsFromImage(r, why))
        return false;
    using H = RFHtmlGenRecord;
    bool cells = recordCells<RFHtmlTableRecord>(r->htmlTable,
                     {&RFHtmlTableRecord::generateCss, &RFHtmlTableRecord::noWrap,
                         &RFHtmlTableRecord::border, &RFHtmlTableRecord::cellSpacing,
                         &RFHtmlTableRecord::cellPadding, &RFHtmlTableRecord::width}) &&
        recordCells<RFCssGenRecord>(r->cssGen,
            {&RFCssGenRecord::resourceBase, &RFCssGenRecord::publishPath,
                &RFCssGenRecord::sessionSpecific}) &&
        recordCells<RFJsGenRecord>(
            r->jsGen, {&RFJsGenRecord::resourceBase, &RFJsGenRecord::publishPath}) &&
        recordCells<RFXsltGenRecord>(
            r->xsltGen, {&RFXsltGenRecord::resourceBase, &RFXsltGenRecord::publishPath}) &&
        recordCells<RFXmlGenRecord>(r->xmlGen,
            {&RFXmlGenRecord::resourceBase, &RFXmlGenRecord::publishPath,
                &RFXmlGenRecord::inlineValue}) &&
        recordCells<RFXhtmlGenRecord>(r->xhtmlGen, {&RFXhtmlGenRecord::browser}) &&
        recordCells<H>(r->htmlGen,
            {&H::generateJavaScript, &H::clientEvents, &H::clientValidation,
                &H::clientComputedFields, &H::clientFormatting, &H::clientScriptable,
                &H::firstOnPage, &H::pageSize, &H::encodeSelfLinkArgs, &H::objectName, &H::browser,
                &H::htmlVersion, &H::resourceBase, &H::commonJsFile, &H::dateJsFile,
                &H::numberJsFile, &H::stringJsFile, &H::userJsFile, &H::netscapeLayers,
                &H::tabIndexBase, &H::generateDdrfFrames}) &&
        (!r->htmlGen || !r->htmlGen->selfLink ||
            (cellOrNull(r->htmlGen->selfLink->link) && cellOrNull(r->htmlGen->selfLink->target)));
    if (!cells) {
        *why = "a property block holds something that is no value cell";
        return false;
    }
    // The run-time area is made new for each htmlgen block read, and failing to get it fails the
    // whole read.
    if (H* h = r->htmlGen) {
        if (!(h->runtimeArea = rfNewRuntimeArea(r, true)))
            return (*why = "no memory for the htmlgen block", false);
        // The argument pairs are not stored: they are read again from the
        // text.
        if (RFHtmlLink* self = h->selfLink; self && self->argumentText) {
            // The parser works in a context set up with the report's own memory context. A self
            // link without argument text skips this step, while text that does not parse makes the
            // read fail.
            RFParseContext ctx;
            rfContextInit(&ctx, RFContextKind::Modify, r->context, nullptr, nullptr, r);
            if (!rfGobParseLinkArguments(&ctx, self, self->argumentText))
                return (*why = "the htmlgen self link's arguments do not parse", false);
        }
    }
    return true;
}
