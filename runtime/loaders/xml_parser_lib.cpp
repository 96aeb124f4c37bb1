/*
 * Wraps an XML parser library behind one object whose methods forward to entry points found by
 * name. Creating the wrapper loads the library, fills a table of addresses and hands the library a
 * factory through which it can obtain the runtime's own strings and lists. Each later call picks
 * its address from that table by an Entry value, and an absent address turns the call into a plain
 * 0. Destroying the wrapper asks the library whether it may be unloaded before freeing it.
 */
#include "runtime/loaders/xml_parser_lib.h"

#include <new>

#include "platform/base/error_codes.h"
#include "platform/kernel/module.h"
#include "runtime/com/com_object.h"
#include "runtime/com/interface_list.h"
#include "runtime/com/sh_string.h"
#include "runtime/loaders/loader_directory.h"

namespace {

// The library's entry points, in the order of the wrapper's operations.
enum Entry {
    // Each value indexes both kEntryNames and entries_, so a new entry needs its name at the same
    // position in kEntryNames. A mismatch would still compile, but calls would reach the wrong
    // function.
    kCreateXMLDOMDocument,
    kCreateXMLSAXParser,
    kCreateXMLTrace,
    kSetObjectFactory,
    kConvertNodeToDocument,
    kConvertNodeToText,
    kConvertNodeToElement,
    kConvertNodeToAttr,
    kConvertTextToNode,
    kConvertElementToNode,
    kConvertDocumentTypeToNode,
    kConvertXMLDeclToNode,
    kConvertProcessingInstructionToNode,
    kConvertAttrToNode,
    kConvertCommentToNode,
    kConvertCDATASectionToNode,
    kIsEncodingSupported,
    kGetSupportedEncodings,
    kStringToFileEncoded,
    kGetDefaultEncoding,
    kSetLocale,
    kGetLocale,
    kGetAnsiEncoding,
    // Must stay last, since its value sizes both tables and ends the lookup loop.
    kEntryCount
};

// Too many names fail to compile, but too few leave null pointers at the end, which the
// constructor would then pass to the lookup.
constexpr const char* kEntryNames[kEntryCount] = {
    "VX_CreateXMLDOMDocument",
    "VX_CreateXMLSAXParser",
    "VX_CreateXMLTrace",
    "VX_SetObjectFactory",
    "VX_ConvertNodeToDocument",
    "VX_ConvertNodeToText",
    "VX_ConvertNodeToElement",
    "VX_ConvertNodeToAttr",
    "VX_ConvertTextToNode",
    "VX_ConvertElementToNode",
    "VX_ConvertDocumentTypeToNode",
    "VX_ConvertXMLDeclToNode",
    "VX_ConvertProcessingInstructionToNode",
    "VX_ConvertAttrToNode",
    "VX_ConvertCommentToNode",
    "VX_ConvertCDATASectionToNode",
    "VX_IsEncodingSupported",
    "VX_GetSupportedEncodings",
    "VX_StringToFileEncoded",
    "VX_GetDefaultEncoding",
    "VX_SetLocale",
    "VX_GetLocale",
    "VX_GetAnsiEncoding",
};

using Entry1 = intptr_t (*)(void*);
using Entry2 = intptr_t (*)(void*, void*);
using Entry3 = intptr_t (*)(void*, void*, void*);
using SetObjectFactory = intptr_t (*)(IXmlObjectFactory*);
using CanUnloadNow = HRESULT (*)();

// Passed to the library by the XmlParserLib constructor, so that strings and lists made on the
// library's side come from the runtime's own creation functions.
class XmlObjectFactory final : public ComObject<XmlObjectFactory, IXmlObjectFactory> {
public:
    void* interfaceFor(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_IXmlObjectFactory)
            return static_cast<IXmlObjectFactory*>(this);
        return nullptr;
    }
    HRESULT CreateString(const WCHAR* text, IShString** out) override
    {
        return shStringCreate(text, out);
    }
    HRESULT CreateList(IShInterfaceList** out) override { return shCreateInterfaceList(out); }
};

class XmlParserLib final : public ComObject<XmlParserLib, IXmlParserLib> {
public:
    // A failed load is not reported from here: the object stays valid with every address null, and
    // its methods answer 0.
    XmlParserLib()
    {
        module_ = shLoadOutsideLibrary(u"vxxerces110.dll");
        if (!module_)
            return;
        canUnloadNow_ = lookUp("DllCanUnloadNow");
        // Each name is looked up on its own, so a library lacking one entry still serves the
        // others.
        for (int i = 0; i < kEntryCount; ++i)
            entries_[i] = lookUp(kEntryNames[i]);
        // The factory is created only when the library has an entry to receive it; otherwise
        // factory_ stays null and the destructor skips it.
        if (entries_[kSetObjectFactory] && xmlObjectFactoryCreate(&factory_) == S_OK)
            shEntryAs<SetObjectFactory>(entries_[kSetObjectFactory])(factory_);
    }
    ~XmlParserLib()
    {
        // The library is freed only if it exports the query and answers S_OK. In any other case it
        // stays loaded, because objects it created may still be running its code.
        if (module_ && canUnloadNow_ && shEntryAs<CanUnloadNow>(canUnloadNow_)() == S_OK)
            FreeLibrary(module_);
        // Released after the library has been asked and possibly freed, so the factory the library
        // was given outlives both steps.
        if (factory_)
            factory_->Release();
    }

    void* interfaceFor(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_IXmlParserLib)
            return static_cast<IXmlParserLib*>(this);
        return nullptr;
    }

    intptr_t CreateXMLDOMDocument(void* a) override { return call1(kCreateXMLDOMDocument, a); }
    intptr_t CreateXMLSAXParser(void* a) override
    {
        // The library's result is dropped here and in CreateXMLTrace, so the return value is 0
        // whatever the entry answers; CreateXMLDOMDocument, in contrast, passes its result on.
        call1(kCreateXMLSAXParser, a);
        return 0;
    }
    intptr_t CreateXMLTrace(void* a) override
    {
        call1(kCreateXMLTrace, a);
        return 0;
    }
    intptr_t ConvertNodeToDocument(void* a, void* b) override
    {
        return call2(kConvertNodeToDocument, a, b);
    }
    intptr_t ConvertNodeToText(void* a, void* b) override
    {
        return call2(kConvertNodeToText, a, b);
    }
    intptr_t ConvertNodeToElement(void* a, void* b) override
    {
        return call2(kConvertNodeToElement, a, b);
    }
    intptr_t ConvertNodeToAttr(void* a, void* b) override
    {
        return call2(kConvertNodeToAttr, a, b);
    }
    intptr_t ConvertTextToNode(void* a, void* b) override
    {
        return call2(kConvertTextToNode, a, b);
    }
    intptr_t ConvertElementToNode(void* a, void* b) override
    {
        return call2(kConvertElementToNode, a, b);
    }
    intptr_t ConvertDocumentTypeToNode(void* a, void* b) override
    {
        return call2(kConvertDocumentTypeToNode, a, b);
    }
    intptr_t ConvertXMLDeclToNode(void* a, void* b) override
    {
        return call2(kConvertXMLDeclToNode, a, b);
    }
    intptr_t ConvertProcessingInstructionToNode(void* a, void* b) override
    {
        return call2(kConvertProcessingInstructionToNode, a, b);
    }
    intptr_t ConvertAttrToNode(void* a, void* b) override
    {
        return call2(kConvertAttrToNode, a, b);
    }
    intptr_t ConvertCommentToNode(void* a, void* b) override
    {
        return call2(kConvertCommentToNode, a, b);
    }
    intptr_t ConvertCDATASectionToNode(void* a, void* b) override
    {
        return call2(kConvertCDATASectionToNode, a, b);
    }
    intptr_t IsEncodingSupported(void* a, void* b) override
    {
        return call2(kIsEncodingSupported, a, b);
    }
    intptr_t GetSupportedEncodings(void* a, void* b) override
    {
        return call2(kGetSupportedEncodings, a, b);
    }
    intptr_t StringToFileEncoded(void* a, void* b, void* c) override
    {
        // The one entry with three arguments, so the null check of call1 and call2 is repeated
        // here in place of a helper.
        void* e = entries_[kStringToFileEncoded];
        return e ? shEntryAs<Entry3>(e)(a, b, c) : 0;
    }
    intptr_t GetDefaultEncoding(void* a) override { return call1(kGetDefaultEncoding, a); }
    intptr_t SetLocale(void* a, void* b) override { return call2(kSetLocale, a, b); }
    intptr_t GetLocale(void* a, void* b) override { return call2(kGetLocale, a, b); }
    intptr_t GetAnsiEncoding(void* a) override { return call1(kGetAnsiEncoding, a); }

private:
    void* lookUp(const char* name) { return shEntryAddress(module_, name); }
    // The entry must really take one pointer, since the cast to Entry1 is unchecked. A missing
    // entry gives 0, so a 0 alone does not show that the library ran.
    intptr_t call1(Entry entry, void* a)
    {
        void* e = entries_[entry];
        return e ? shEntryAs<Entry1>(e)(a) : 0;
    }
    // As call1, for entries that take two pointers.
    intptr_t call2(Entry entry, void* a, void* b)
    {
        void* e = entries_[entry];
        return e ? shEntryAs<Entry2>(e)(a, b) : 0;
    }

    IXmlObjectFactory* factory_ = nullptr;
    HMODULE module_ = nullptr;
    void* canUnloadNow_ = nullptr;
    // Filled once by the constructor and only read afterwards; null marks an entry that was not
    // found.
    void* entries_[kEntryCount] = {};
};

}  // namespace

// On failure *out is left untouched, so callers must go by the result and not by the pointer.
HRESULT xmlObjectFactoryCreate(IXmlObjectFactory** out)
{
    if (!out)
        return E_POINTER;
    auto* factory = new (std::nothrow) XmlObjectFactory();
    if (!factory)
        return E_OUTOFMEMORY;
    *out = factory;
    return S_OK;
}

// S_OK means only that the wrapper exists, not that the library was loaded. With the library
// absent, the caller still receives an object, and its calls answer 0.
HRESULT xmlParserLibCreate(IXmlParserLib** out)
{
    if (!out)
        return E_POINTER;
    auto* lib = new (std::nothrow) XmlParserLib();
    if (!lib)
        return E_OUTOFMEMORY;
    *out = lib;
    return S_OK;
}
