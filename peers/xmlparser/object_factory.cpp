// The engine's object factory kept by the library.

#include "peers/xmlparser/object_factory.h"

#include "platform/base/utf.h"
#include "runtime/com/com_object.h"

namespace vx::xml {

namespace {

IXmlObjectFactory* g_factory = nullptr;

}  // namespace

void setObjectFactory(IXmlObjectFactory* factory) { comHold(g_factory, factory); }

HRESULT answerText(std::u16string_view text, IShString** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!g_factory)
        return E_FAIL;
    // CreateString receives a bare pointer without a length, and a view need not end in a zero, so
    // a terminated copy is made.
    const std::u16string copy(text);
    return g_factory->CreateString(copy.c_str(), out);
}

HRESULT answerUtf8(std::string_view text, IShString** out)
{
    return answerText(utf8ToUtf16(text), out);
}

}  // namespace vx::xml
