// The XML export renderers and the default template.

#include "export/xml_renderers.h"

#include <set>

#include "engine/base/column_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/group_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/model/report_object.h"
#include "export/xml_group_template_parser.h"
#include "export/xml_name_table.h"
#include "export/xml_naming.h"
#include "export/xml_report_templates.h"
#include "export/xml_schema.h"
#include "export/xml_template_parser.h"

namespace {

// Turns a report into XML, an XML Schema or a DTD, with the settings carrying the state from step
// to step. Running a renderer first makes sure there is template text, then build() parses it and
// lets a template parser fill the settings' document or metadata text. Writing to text or to a
// file comes after that and only serializes what the run left behind. The DTD output is put
// together from the metadata text, while the other two save the document.
constexpr const char16_t* kDefaultDocumentName = u"data";
constexpr const char16_t* kDocumentEncoding = u"UTF-16LE";

std::u16string element(const std::u16string& name, const std::u16string& text)
{
    return u"<" + name + u">" + text + u"</" + name + u">";
}

// The columns the default template writes: not blobs, not computed, not
// dropped.
std::vector<std::u16string> dataColumns(RFReportRecord* report)
{
    std::vector<std::u16string> names;
    RFTableRecord* table = report->table;
    // Slot 0 is not read, and a null table gives an empty list. Slots without a definition or a
    // name are passed over.
    for (int32_t n = 1; table && n < table->columnSlots; ++n) {
        const RFColumnDef* def = rfTableColumn(table, n);
        if (!def || !def->name || def->type == RF_TYPE_BLOB || def->computeText ||
            (def->flags & RF_COL_DROPPED))
            continue;
        names.push_back(def->name);
    }
    return names;
}

}  // namespace

std::u16string rfXMLDefaultTemplate(RFReportRecord* report, const std::u16string& n)
{
    std::u16string out = u"<?xml version=\"1.0\" encoding=\"" + std::u16string(kDocumentEncoding) +
        u"\" standalone=\"no\"?>";
    out += u"<" + n + u">";
    const std::u16string marker = rfxml::kBandMarker;
    if (report->processing == RF_PROCESSING_COMPOSITE) {
        // Composite reports hold nested reports only; their export waits for
        // nested output.
    } else if (rfGroupCount(report) > 0) {
        // With root "sales" and two groups the nesting is sales_row, the first group's keys,
        // sales_group1 marked "group", the second group's keys, sales_group2 marked "detail", then
        // the remaining columns. Each group's keys stand just outside its own element, so the
        // first group's keys lie above the first band marker, where the group parser looks for the
        // header.
        out += u"<" + n + u"_row>";
        std::set<std::u16string> keyed;
        std::u16string closing;
        int32_t k = 1;
        for (RFGroupRecord* g = report->groups; g; g = g->next, ++k) {
            for (int16_t i = 0; i < g->keyCount; ++i) {
                const RFValueCell* key = g->keys ? g->keys[i] : nullptr;
                const WCHAR* text = key ? key->source : nullptr;
                // A key that names no column control, such as an expression, gets no element. A
                // null text also ends here, so the lines below can use it.
                RFObjectRecord* control = rfXMLControlNamed(report, text);
                if (!control || control->type != RF_GOB_COLUMN)
                    continue;
                out += element(text, text);
                keyed.insert(text);
            }
            const std::string digits = std::to_string(k);
            const std::u16string group =
                n + u"_group" + std::u16string(digits.begin(), digits.end());
            // Only the last group in the list is the detail band, since the rows are written at
            // the innermost level.
            out += u"<" + group + u" " + marker + u"=\"" +
                (g->next ? rfxml::kBandGroup : rfxml::kBandDetail) + u"\">";
            // Closing tags are put in front of the earlier ones, so the innermost element closes
            // first.
            closing = u"</" + group + u">" + closing;
            // Columns already written as group keys are left out, so their values do not repeat in
            // each row.
            if (!g->next)
                for (const std::u16string& column : dataColumns(report))
                    if (!keyed.count(column))
                        out += element(column, column);
        }
        out += closing + u"</" + n + u"_row>";
    } else {
        out += u"<" + n + u"_row " + marker + u"=\"" + rfxml::kBandDetail + u"\">";
        for (const std::u16string& column : dataColumns(report))
            out += element(column, column);
        out += u"</" + n + u"_row>";
    }
    return out + u"</" + n + u">";
}

HRESULT rfXMLRenderScopeRun(RFXMLRendererBase& renderer)
{
    RFEvaluationRowScope at(renderer.settings().report, 0);
    return renderer.run();
}

HRESULT RFXMLRendererBase::run()
{
    RFXMLExportSettings& s = *settings_;
    // A template that is already set is used as it stands, and the document name is then left
    // alone. The name is only worked out for the default template, which needs it for its root and
    // row elements.
    if (s.templateText.text() && *s.templateText.text())
        return build();
    if (!s.documentName.text() || !*s.documentName.text()) {
        const WCHAR* object = s.report->libraryObjectName;
        // An entry name that is no XML name cannot name the root.
        s.documentName.assignText(
            object && *object && rfXMLIsValidName(object) ? object : kDefaultDocumentName);
    }
    // The default goes into the settings because build() and loadTemplate() read the template from
    // there.
    s.templateText.assignText(rfXMLDefaultTemplate(s.report, s.documentName.textOrEmpty()).c_str());
    return build();
}

HRESULT RFXMLRendererBase::loadTemplate(RFXML& templateDocument)
{
    const HRESULT hr = templateDocument.loadText(settings_->templateText.textOrEmpty());
    if (FAILED(hr)) {
        RFStrRef errors;
        templateDocument.getErrorText(&errors);
        // The messages are passed on only when there is some text and the report has an object to
        // hold them. The caller gets the failure code either way.
        if (errors.text() && settings_->report->object)
            settings_->report->object->SetExportError(errors.text());
    }
    return hr;
}

HRESULT RFXMLRenderer::build()
{
    if (!settings_->templateText.text() || !*settings_->templateText.text())
        return S_OK;
    RFXML templateDocument;
    HRESULT hr = loadTemplate(templateDocument);
    if (FAILED(hr))
        return hr;
    std::unique_ptr<RFXMLRFTemplateParser> parser;
    // Group headers need both groups in the report and the setting switched on; otherwise the
    // plain parser handles the template, even for a grouped report.
    if (rfGroupCount(settings_->report) > 0 && settings_->headGroups != 0)
        parser = std::make_unique<RFXMLRFGroupTemplateParser>(settings_.get());
    else
        parser = std::make_unique<RFXMLRFTemplateParser>(settings_.get());
    hr = parser->parse(templateDocument);
    // Inline metadata goes inside the exported document, so it has to wait until the parse has
    // succeeded.
    if (SUCCEEDED(hr) && settings_->metadataType != RF_XML_METADATA_NONE &&
        settings_->saveMetadata == RF_XML_METADATA_INLINE)
        hr = parser->writeMetadata(templateDocument, RF_XML_SCHEMA_INLINE);
    return hr;
}

HRESULT RFXMLRenderer::setSubset()
{
    // The internal subset of the template in use comes first, and the settings' metadata text is
    // the fallback. With neither, the document keeps no added subset and the call still succeeds.
    CRF_ExportDataXMLTemplate* current = rfXMLCurrentExportTemplate(settings_->report);
    const WCHAR* subset = current ? rfXMLTemplateText(current->get_InternalSubset()) : u"";
    if (!*subset)
        subset = settings_->metadataText.textOrEmpty();
    if (!*subset)
        return S_OK;
    RFXMLNode doctype;
    return settings_->document()->setInternalSubset(subset, &doctype);
}

HRESULT RFXMLRenderer::writeText(RFStrRef* text)
{
    RFXML* document = settings_->document();
    // Without a document this succeeds and leaves the caller's text as it was.
    if (!document)
        return S_OK;
    // The subset is set just before saving, so it must succeed before anything is written.
    const HRESULT hr = setSubset();
    if (FAILED(hr))
        return hr;
    return document->saveToText(
        settings_->includeWhitespace, settings_->encoding.textOrEmpty(), text);
}

HRESULT RFXMLRenderer::saveToFile(const WCHAR* fileName, const WCHAR* encoding)
{
    RFXML* document = settings_->document();
    if (!document)
        return S_OK;
    const HRESULT hr = setSubset();
    if (FAILED(hr))
        return hr;
    // The file takes the encoding passed in, whereas writeText() uses the one in the settings.
    return document->saveToFile(fileName, encoding, settings_->includeWhitespace);
}

HRESULT RFXSDRenderer::build()
{
    if (!settings_->templateText.text() || !*settings_->templateText.text())
        return S_OK;
    RFXML templateDocument;
    HRESULT hr = loadTemplate(templateDocument);
    if (FAILED(hr))
        return hr;
    RFXMLSchemaRFTemplateParser parser(settings_.get());
    // The schema's document has to exist before the metadata can be written into it. The DTD
    // renderer inherits this build and afterwards reads only the metadata text.
    hr = parser.createDocument(templateDocument);
    if (SUCCEEDED(hr))
        hr = parser.writeMetadata(templateDocument);
    return hr;
}

HRESULT RFXSDRenderer::writeText(RFStrRef* text)
{
    RFXML* document = settings_->document();
    if (!document)
        return S_OK;
    // No internal subset is set here, unlike in the row document's renderer.
    return document->saveToText(
        settings_->includeWhitespace, settings_->encoding.textOrEmpty(), text);
}

HRESULT RFXSDRenderer::saveToFile(const WCHAR* fileName, const WCHAR* encoding)
{
    RFXML* document = settings_->document();
    if (!document)
        return S_OK;
    return document->saveToFile(fileName, encoding, settings_->includeWhitespace);
}

HRESULT RFDTDRenderer::writeText(RFStrRef* text)
{
    // There is no document to test for, so a null target is an error here rather than a quiet
    // success.
    if (!text)
        return E_POINTER;
    const std::u16string out = u"<?xml version=\"" +
        std::u16string(settings_->version.textOrEmpty()) + u"\" encoding=\"" + kDocumentEncoding +
        u"\"?>" + settings_->metadataText.textOrEmpty();
    text->assignText(out.c_str());
    return S_OK;
}

HRESULT RFDTDRenderer::saveToFile(const WCHAR* fileName, const WCHAR* encoding)
{
    std::u16string named = encoding && *encoding ? encoding : kDocumentEncoding;
    // Only ASCII letters are raised, so "utf-8" becomes "UTF-8". The same spelling goes into the
    // declaration and to the file writer, which keeps the two in agreement.
    for (char16_t& c : named)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    const std::u16string out = u"<?xml version=\"" +
        std::u16string(settings_->version.textOrEmpty()) + u"\" encoding=\"" + named + u"\"?>" +
        settings_->metadataText.textOrEmpty();
    // This object serves only to write the finished text; no document is built in it.
    RFXML writer;
    return writer.writeTextToFile(out.c_str(), fileName, named.c_str());
}
