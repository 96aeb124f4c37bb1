#pragma once
// The stored form of the export and import chains and the steps around the
// compiled image that the property blocks need.
//
// The template lists are reference-counted objects, not records, so the
// image holds them through plain mirror records: the XML export record (24
// bytes) leads to the PDF record (20 bytes), which leads to the XHTML
// record (16 bytes); the XML and XHTML records lead to chains of template
// nodes (40 and 20 bytes); the XML import record (8 bytes) holds its
// use-template cell.  Words that point back (a node's previous node, the
// record that leads to a PDF or XHTML record) hold block numbers that the
// reader does not follow.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/types.h"
#include "runtime/layout/stored_layout.h"

struct RFReportRecord;
struct RFValueCell;
class RFSwizzleOut;

struct RFXMLTemplateNode {
    RFXMLTemplateNode* next;
    uint32_t previousBlock;
    // name, comment, xml, encoding, publicid, systemid, internalsubset, options
    const WCHAR* texts[8];
};

struct RFXHTMLTemplateNode {
    RFXHTMLTemplateNode* next;
    uint32_t previousBlock;
    const WCHAR* texts[3];  // name, comment, xhtml
};

struct RFExportXHTMLImage {
    int32_t first;  // always 0
    uint32_t pdfBlock;
    RFValueCell* useTemplate;
    RFXHTMLTemplateNode* nodes;
};

struct RFExportPDFImage {
    RFExportXHTMLImage* xhtml;
    uint32_t xmlBlock;
    int16_t method;
    RFValueCell* customPostScript;
    RFValueCell* fopPrint;
};

struct RFExportXMLImage {
    RFExportPDFImage* pdf;
    RFValueCell* useTemplate;
    RFValueCell* headGroups;
    RFValueCell* includeWhitespace;
    int16_t metaDataType;
    int16_t saveMetaData;
    RFXMLTemplateNode* nodes;
};

struct RFImportXMLImage {
    int32_t first;  // always 0
    RFValueCell* useTemplate;
};

extern const StoredLayout kRFExportXMLLayout;
extern const StoredLayout kRFImportXMLLayout;

// While an image of the report is written: the mirror records of its
// chains hang from the report record (and are taken off again when this
// ends).  Call NumberBackReferences once the root block is numbered.
class RFTemplateImageOut {
public:
    explicit RFTemplateImageOut(const RFReportRecord* report);
    ~RFTemplateImageOut();
    RFTemplateImageOut(const RFTemplateImageOut&) = delete;
    RFTemplateImageOut& operator=(const RFTemplateImageOut&) = delete;
    void NumberBackReferences(RFSwizzleOut& out);

private:
    struct Mirrors;
    const RFReportRecord* report_;
    std::unique_ptr<Mirrors> mirrors_;
};

// After an image is read into the record: checks that every block cell is
// a value cell, turns the mirror records into the report's lists, gives the
// generation blocks their run-time areas and parses the self link's
// arguments again.  False with the reason when the image is bad.
bool rfPropertyBlocksFromImage(RFReportRecord* report, std::string* why);
