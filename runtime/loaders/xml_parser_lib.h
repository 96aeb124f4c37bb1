#pragma once
// XmlParserLib: the object through which the engine calls the XML parser
// wrapper library "vxxerces110", loaded at run time from the loader
// directory.  Each operation calls the library's entry point of the same
// name with the arguments as given and answers its result; without the
// library or the entry point it answers 0 and calls nothing.  The meaning of
// the arguments and results belongs to the library.

#include <cstdint>

#include "platform/com/unknown.h"

inline constexpr IID IID_IXmlParserLib = {
    0x7D49F221, 0xC7AF, 0x11D5, {0x95, 0x9B, 0x00, 0xB0, 0xD0, 0x24, 0x63, 0x1C}};
inline constexpr IID IID_IXmlObjectFactory = {
    0xFB1D9755, 0x24EF, 0x11D6, {0x95, 0xAF, 0x00, 0xB0, 0xD0, 0x24, 0x63, 0x1C}};

struct IShString;
struct IShInterfaceList;

struct IXmlParserLib : IUnknown {
    virtual intptr_t CreateXMLDOMDocument(void* a) = 0;
    // These two answer 0 whatever the library answers.
    virtual intptr_t CreateXMLSAXParser(void* a) = 0;
    virtual intptr_t CreateXMLTrace(void* a) = 0;
    virtual intptr_t ConvertNodeToDocument(void* a, void* b) = 0;
    virtual intptr_t ConvertNodeToText(void* a, void* b) = 0;
    virtual intptr_t ConvertNodeToElement(void* a, void* b) = 0;
    virtual intptr_t ConvertNodeToAttr(void* a, void* b) = 0;
    virtual intptr_t ConvertTextToNode(void* a, void* b) = 0;
    virtual intptr_t ConvertElementToNode(void* a, void* b) = 0;
    virtual intptr_t ConvertDocumentTypeToNode(void* a, void* b) = 0;
    virtual intptr_t ConvertXMLDeclToNode(void* a, void* b) = 0;
    virtual intptr_t ConvertProcessingInstructionToNode(void* a, void* b) = 0;
    virtual intptr_t ConvertAttrToNode(void* a, void* b) = 0;
    virtual intptr_t ConvertCommentToNode(void* a, void* b) = 0;
    virtual intptr_t ConvertCDATASectionToNode(void* a, void* b) = 0;
    virtual intptr_t IsEncodingSupported(void* a, void* b) = 0;
    virtual intptr_t GetSupportedEncodings(void* a, void* b) = 0;
    virtual intptr_t StringToFileEncoded(void* a, void* b, void* c) = 0;
    virtual intptr_t GetDefaultEncoding(void* a) = 0;
    virtual intptr_t SetLocale(void* a, void* b) = 0;
    virtual intptr_t GetLocale(void* a, void* b) = 0;
    virtual intptr_t GetAnsiEncoding(void* a) = 0;

protected:
    ~IXmlParserLib() = default;
};

// Through this object the library makes the engine's own strings and lists.
struct IXmlObjectFactory : IUnknown {
    virtual HRESULT CreateString(const WCHAR* text, IShString** out) = 0;
    virtual HRESULT CreateList(IShInterfaceList** out) = 0;

protected:
    ~IXmlObjectFactory() = default;
};

// A wrapper with one reference, also when the library is absent;
// E_OUTOFMEMORY when it cannot be made.
HRESULT xmlParserLibCreate(IXmlParserLib** out);
HRESULT xmlObjectFactoryCreate(IXmlObjectFactory** out);
