#pragma once
// The interfaces of the XML service library ("vxxerces110", built from this
// folder over libxml2 and loaded at run time through the runtime's
// XmlParserLib): its SAX parser, the content handlers that recognise rows and
// items in a document, the entries of a template's name mapping and the
// trace writer.  The library's entry points hand these objects out through
// an out argument:
//
//   VX_CreateXMLSAXParser(IXmlSAXParser** out)
//   VX_CreateXMLTrace(IXmlTrace** out)
//
// The document object model and its entry points are in xml_dom.h; the
// encoding entry points take and answer:
//
//   VX_GetDefaultEncoding(IShString** out)           "UTF-16LE"
//   VX_GetAnsiEncoding(IShString** out)              "WINDOWS-<code page>"
//   VX_IsEncodingSupported(const WCHAR* name, int32_t* flag)
//   VX_StringToFileEncoded(const WCHAR* text, const WCHAR* file, const WCHAR* encoding)
//   VX_SetLocale(category as a pointer value, const WCHAR* locale)
//   VX_GetLocale(category as a pointer value, IShString** out)
//
// (peers/xmlparser/encodings.h tells their results.)
//
// Texts the objects answer belong to them and stay valid until the object
// changes them (the next parse, the next item) or is released.

#include <cstdint>

#include "platform/com/unknown.h"

struct IShInterfaceList;

inline constexpr IID IID_IXmlTrace = {
    0x6C1F4A10, 0x2B7E, 0x4E55, {0x9A, 0x61, 0x3D, 0x0E, 0x52, 0x7B, 0x11, 0x01}};
inline constexpr IID IID_IXmlNameMapping = {
    0x6C1F4A10, 0x2B7E, 0x4E55, {0x9A, 0x61, 0x3D, 0x0E, 0x52, 0x7B, 0x11, 0x02}};
inline constexpr IID IID_IXmlContentHandler = {
    0x6C1F4A10, 0x2B7E, 0x4E55, {0x9A, 0x61, 0x3D, 0x0E, 0x52, 0x7B, 0x11, 0x03}};
inline constexpr IID IID_IXmlSAXParser = {
    0x6C1F4A10, 0x2B7E, 0x4E55, {0x9A, 0x61, 0x3D, 0x0E, 0x52, 0x7B, 0x11, 0x04}};

// A text file of trace lines, written in UTF-8.
struct IXmlTrace : IUnknown {
    // Creates (or empties) the file; E_FAIL when it cannot be made.
    virtual HRESULT Open(const WCHAR* fileName) = 0;
    // E_FAIL before Open.
    virtual HRESULT WriteText(const WCHAR* text) = 0;
    virtual HRESULT EndLine() = 0;

protected:
    ~IXmlTrace() = default;
};

// Kinds of a name-mapping entry.
inline constexpr int32_t XML_MAP_ELEMENT = 1;
inline constexpr int32_t XML_MAP_ATTRIBUTE = 2;

// One entry of a template's name mapping: an element whose text, or an
// attribute whose value, names a report column.  The template source handler
// makes the entries; the importer sets the report column of those it keeps.
struct IXmlNameMapping : IUnknown {
    virtual int32_t Kind() = 0;
    virtual const WCHAR* ElementName() = 0;
    // Null for an element entry.
    virtual const WCHAR* AttributeName() = 0;
    // The element's text or the attribute's value in the template.
    virtual const WCHAR* ColumnName() = 0;
    // From 1; 0 until set.
    virtual int32_t ReportColumn() = 0;
    virtual void SetReportColumn(int32_t column) = 0;

protected:
    ~IXmlNameMapping() = default;
};

// Kinds of content handler.
inline constexpr int32_t XML_HANDLER_TEMPLATE_SOURCE = 1;  // reads a template into its mapping
inline constexpr int32_t XML_HANDLER_DEFAULT_IMPORT = 2;   // rows without a template
inline constexpr int32_t XML_HANDLER_TEMPLATE_IMPORT = 3;  // rows by a template's mapping

// What a parse leaves in a handler.  Default import: every child element of
// the root is a row, and the elements without child elements inside it (or
// the row element itself when it has none) are its items, in document order.
// Template import: the row element is the one the template marks with
// __vxband="detail", else the parent of its first mapped element; every
// element of that name (outside another row) begins a row, and the mapped
// elements and attributes within it, found by their path from the row
// element, are its items with their report columns.  Items beyond the row
// size are dropped; a row without items is no row.
struct IXmlContentHandler : IUnknown {
    virtual HRESULT SetTrace(IXmlTrace* trace) = 0;
    // E_INVALIDARG for a size below 1.
    virtual HRESULT SetRowSize(int32_t size) = 0;
    // The list of IXmlNameMapping entries: the template source handler
    // appends to it during the parse, the template import handler reads it;
    // E_NOTIMPL for the default import handler.
    virtual HRESULT SetNameMappings(IShInterfaceList* list) = 0;
    // Moves to the next row: S_OK, or S_FALSE when there is none.
    virtual HRESULT NextRow() = 0;
    // The current item of the row: its report column (0 in default import),
    // its text and whether it is the row's first item; S_FALSE (and nothing
    // set) past the row's last item.
    virtual HRESULT CurrentItem(int32_t* column, const WCHAR** text, int32_t* newRow) = 0;
    virtual HRESULT Advance() = 0;

protected:
    ~IXmlContentHandler() = default;
};

// Kinds of the last error of a parser.
inline constexpr int32_t XML_ERROR_NONE = 0;
inline constexpr int32_t XML_ERROR_PARSE = 1;    // the document is not well-formed
inline constexpr int32_t XML_ERROR_FILE = 2;     // the file cannot be read
inline constexpr int32_t XML_ERROR_HANDLER = 3;  // no handler, or it cannot take the document

// A SAX parser over libxml2.  Documents are parsed without loading a DTD or
// an external entity and without the network.
struct IXmlSAXParser : IUnknown {
    // A new handler, which also becomes the one the parser's parses fill.
    virtual HRESULT CreateContentHandler(int32_t kind, IXmlContentHandler** out) = 0;
    virtual HRESULT SetTrace(IXmlTrace* trace) = 0;
    // E_FAIL when the document cannot be parsed (see LastError).
    virtual HRESULT ParseText(const WCHAR* text) = 0;
    virtual HRESULT ParseFile(const WCHAR* fileName) = 0;
    // The last parse's error: kind, reason, where (the file name or
    // "XML text") and the line and position of the fault (0 when unknown).
    virtual HRESULT LastError(int32_t* kind, const WCHAR** reason, const WCHAR** source,
        int32_t* line, int32_t* position) = 0;

protected:
    ~IXmlSAXParser() = default;
};
