#pragma once
// The engine's object factory, which the engine hands the library once it
// is loaded (VX_SetObjectFactory): the strings the document objects answer
// are made through it.

#include <string>
#include <string_view>

#include "runtime/loaders/xml_parser_lib.h"

namespace vx::xml {

// Keeps the factory with a reference of its own (null lets it go).
void setObjectFactory(IXmlObjectFactory* factory);

// A new string of the text: E_INVALIDARG for a null out, E_FAIL without a
// factory.
HRESULT answerText(std::u16string_view text, IShString** out);
HRESULT answerUtf8(std::string_view text, IShString** out);

}  // namespace vx::xml
