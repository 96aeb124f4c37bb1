#pragma once
// The web-generation property blocks with plain records: "htmltable(",
// "cssgen(", "jsgen(", "xmlgen(", "xsltgen(" and "xhtmlgen(".  Each has its
// table (property_block.h), its clause parser and the stored layout of its
// record in the compiled image.

#include "engine/model/blocks/property_block.h"
#include "runtime/layout/stored_layout.h"

extern const RFRecordBlockSpec kRFHtmlTableBlock;
extern const RFRecordBlockSpec kRFCssGenBlock;
extern const RFRecordBlockSpec kRFJsGenBlock;
extern const RFRecordBlockSpec kRFXmlGenBlock;
extern const RFRecordBlockSpec kRFXsltGenBlock;
extern const RFRecordBlockSpec kRFXhtmlGenBlock;

int rfParseHTMLTable(RFParseContext* ctx, int32_t level);
int rfParseCSSGen(RFParseContext* ctx, int32_t level);
int rfParseJSGen(RFParseContext* ctx, int32_t level);
int rfParseXMLGen(RFParseContext* ctx, int32_t level);
int rfParseXSLTGen(RFParseContext* ctx, int32_t level);
int rfParseXHTMLGen(RFParseContext* ctx, int32_t level);

extern const StoredLayout kRFHtmlTableLayout;  // 28 bytes
extern const StoredLayout kRFCssGenLayout;     // 16 bytes
extern const StoredLayout kRFJsGenLayout;      // 12 bytes
extern const StoredLayout kRFXmlGenLayout;     // 16 bytes
extern const StoredLayout kRFXsltGenLayout;    // 12 bytes
extern const StoredLayout kRFXhtmlGenLayout;   // 12 bytes

// The HTML table generator that answers a Describe of htmltable.stylesheet
// (installed by the export layer); without one the item fails.
void rfSetHtmlTableGenerator(RFBlockTextAnswer generator);
RFBlockTextAnswer rfHtmlTableGenerator();
// The HTML page generator that answers a Describe of reportflow.data.html
// (installed by the export layer); without one the item fails.
void rfSetHtmlPageGenerator(RFBlockTextAnswer generator);
RFBlockTextAnswer rfHtmlPageGenerator();

// The XHTML generator that answers a Describe of "reportflow.data.xhtml"
// (installed by the export layer); without one the item fails.
void rfSetXhtmlGenerator(RFBlockTextAnswer generator);
RFBlockTextAnswer rfXhtmlGenerator();
// The XML web generator that answers a Describe of "reportflow.data.xmlweb"
// (installed by the export layer); without one the item fails.
void rfSetXmlWebGenerator(RFBlockTextAnswer generator);
RFBlockTextAnswer rfXmlWebGenerator();
