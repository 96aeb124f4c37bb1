// The report side of the XML export: templates, named controls, markers.

#include "export/xml_report_templates.h"

#include <string>
#include <string_view>

#include "engine/base/report_record.h"
#include "engine/expr/cell_eval.h"
#include "engine/model/blocks/list_blocks.h"
#include "engine/model/report_object.h"
#include "export/str_ref.h"
#include "export/xml_facade.h"
#include "export/xml_name_table.h"

// Answers the export's questions about a report: which template is in use, which control a
// template text names and whether an attribute is a band marker. The current template is found by
// evaluating the list's use-template value and looking the result up by name. Lookups that find
// nothing give null, so callers have to test for it.
CRF_ExportDataXMLTemplateList* rfXMLExportTemplateList(RFReportRecord* report)
{
    if (!report)
        return nullptr;
    // A crosstab without a source report falls through and uses its own list.
    if (report->processing == RF_PROCESSING_CROSSTAB && report->crosstabSource)
        report = report->crosstabSource;
    return static_cast<CRF_ExportDataXMLTemplateList*>(rfExportList(report, RF_LIST_XML));
}

CRF_ExportDataXMLTemplate* rfXMLCurrentExportTemplate(RFReportRecord* report)
{
    CRF_ExportDataXMLTemplateList* list = rfXMLExportTemplateList(report);
    if (!list || !list->UseTemplateValue() || !list->FirstTemplate())
        return nullptr;
    const WCHAR* name = rfCellEvalString(report, list->UseTemplateValue());
    if (!name || !*name)
        return nullptr;
    const RFStrRef key = RFStrRef::ofText(name);
    return key.empty() ? nullptr : list->FirstTemplate()->FindByName(key.get());
}

RFObjectRecord* rfXMLControlNamed(RFReportRecord* report, const WCHAR* name)
{
    if (!report || !report->object || !name || !*name)
        return nullptr;
    std::u16string lower(name);
    // Only ASCII letters are lowered, so "OrderID" is looked up as "orderid" and an accented
    // capital stays as it is.
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    RFNamedObject* named = report->object->FindNamed(lower.c_str());
    return named ? named->record : nullptr;
}

RFObjectRecord* rfXMLFindControl(RFReportRecord* report, IXmlDOMNode* node)
{
    if (!node)
        return nullptr;
    RFStrRef text;
    // A text node answers with its own value, while an element is judged by its first text.
    if (node->NodeType() == XML_DOM_TEXT)
        node->GetNodeValue(text.receive());
    else
        RFXML::firstText(node, &text);
    return rfXMLControlNamed(report, text.text());
}

bool rfXMLIsBandAttribute(const WCHAR* name, const WCHAR* value)
{
    if (!name || !value || std::u16string_view(name) != rfxml::kBandMarker)
        return false;
    // The marker name with another value does not count, so such an attribute is treated as an
    // ordinary one.
    const std::u16string_view v(value);
    return v == rfxml::kBandGroup || v == rfxml::kBandDetail;
}

const WCHAR* rfXMLTemplateText(IShString* field)
{
    const WCHAR* text = nullptr;
    if (field)
        field->GetText(&text);
    // The result is never null, so callers can test its first character directly.
    return text ? text : u"";
}
