#pragma once
// What the XML export reads of a report: its export template list and the
// template in use, the control a template text names, and the band marker.

#include "engine/model/blocks/template_list.h"
#include "platform/base/types.h"

struct RFReportRecord;
struct RFObjectRecord;
struct IXmlDOMNode;

// The template list of the report's "export.xml(" block; a crosstab's is
// the list of the report it was built from.  Null when there is none.
CRF_ExportDataXMLTemplateList* rfXMLExportTemplateList(RFReportRecord* report);
// The template named by the list's use-template value (its text, or the
// expression evaluated as a string); null when that is empty or no template
// has the name.
CRF_ExportDataXMLTemplate* rfXMLCurrentExportTemplate(RFReportRecord* report);
// The control whose name equals the node's first text (names compare as
// the object-name table keeps them, in lower case); null without one.
RFObjectRecord* rfXMLFindControl(RFReportRecord* report, IXmlDOMNode* node);
// The control of the name, or null.
RFObjectRecord* rfXMLControlNamed(RFReportRecord* report, const WCHAR* name);
// Whether an attribute is the band marker with "group" or "detail".
bool rfXMLIsBandAttribute(const WCHAR* name, const WCHAR* value);
// The text of a template field, "" without one.
const WCHAR* rfXMLTemplateText(IShString* field);
