#pragma once
// RFImportDataXML: XML documents, read through the XML service library
// (loaded by the runtime's XmlParserLib).  Without an import template
// ("import.xml(usetemplate=...)") every child element of the root is a row
// and its innermost elements are its fields; with one, the template's
// elements and attributes that name report columns say where each column's
// value lies, and each item carries its report column.  What happens is
// written to the report's import trace when it asks for one.

#include "engine/import/import_data.h"

struct IShInterfaceList;
struct IXmlContentHandler;
struct IXmlParserLib;
struct IXmlSAXParser;
struct IXmlTrace;

class RFImportDataXML : public RFImportData {
public:
    using RFImportData::RFImportData;
    ~RFImportDataXML() override;

    // Template mode: the current item's report column, RF_IMPORT_NEW_ROW
    // when it begins a row (or there is none).
    int32_t NextColumn(int32_t* column) override;
    int32_t Open() override;
    void Close() override;
    int32_t NextLine() override;
    int32_t NextField(std::u16string* text) override;
    int32_t SkipToStartColumn() override;
    int32_t SkipToStartLine() override;

protected:
    // Numbers are plain unless VX_XML_IMPORT_REGIONAL is 1.
    bool PlainNumbers() const override;

private:
    int32_t OpenTemplate(const WCHAR* document);
    int32_t OpenDefault();
    int32_t MapNames();
    // Shows and traces a message (with the parser's error for a parse) and
    // answers `code`.
    int32_t Fail(uint32_t message, int32_t code, bool withParseError = false);
    void Trace(const std::u16string& line);

    IXmlParserLib* service_ = nullptr;
    IXmlSAXParser* parser_ = nullptr;
    IXmlContentHandler* handler_ = nullptr;
    IXmlTrace* trace_ = nullptr;
    IShInterfaceList* mapping_ = nullptr;
    bool templateMode_ = false;
};
