#pragma once
// The XHTML page of a report: one pass of the absolute-position XHTML
// renderer, for Describe of "reportflow.data.xhtml".  A page whose resource
// files could not be published, or that the XML service could not build
// whole, is still answered; the status tells, and the report's export error
// names the messages.

#include <cstdint>
#include <string>
#include <vector>

struct RFParseContext;
struct RFReportRecord;

inline constexpr int32_t RF_XHTML_COMPLETE = 0;
inline constexpr int32_t RF_XHTML_INCOMPLETE = 1;
inline constexpr int32_t RF_XHTML_NOT_RENDERED = -5;

// The page; RF_XHTML_NOT_RENDERED (and no page) for the styles that have
// none (6 and 7, and the graph style 3).  `messages` receives the message
// numbers of what failed.  With `xmlWeb` the page is an XML web page: its
// XSLT stylesheet and XML row data are published under the "xsltgen" and
// "xmlgen" publish paths, and the answer is the row data, whose
// "xml-stylesheet" instruction names the stylesheet.
int32_t rfGenerateXHTMLText(RFReportRecord* report, std::u16string& page,
    std::vector<int32_t>* messages, bool xmlWeb = false);

// The Describe answers of "reportflow.data.xhtml" and of
// "reportflow.data.xmlweb"; 1 when answered.
int rfDescribeXHTML(RFParseContext* ctx, RFReportRecord* report);
int rfDescribeXMLWeb(RFParseContext* ctx, RFReportRecord* report);
