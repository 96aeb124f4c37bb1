// The library's encoding services over libxml2's encoders.

#include "peers/xmlparser/encodings.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "peers/xmlparser/dom_serializer.h"
#include "peers/xmlparser/file_output.h"
#include "peers/xmlparser/object_factory.h"
#include "platform/base/utf.h"

namespace vx::xml {

namespace {

constexpr const char* kDefaultEncoding = "UTF-16LE";
constexpr const char* kDefaultLocale = ".1252";

// The locale the engine set last; the library keeps one for all categories.
std::string g_locale = kDefaultLocale;

std::string utf8(const WCHAR* s) { return s ? utf16ToUtf8(s) : std::string(); }

}  // namespace

HRESULT defaultEncoding(IShString** out) { return answerUtf8(kDefaultEncoding, out); }

HRESULT ansiEncoding(IShString** out)
{
    // A locale ".NNNN" names its code page; any other is the Western one.
    const size_t dot = g_locale.rfind('.');
    // ".1251" gives "1251" and so WINDOWS-1251. "C" has no dot and "en_US.UTF-8" has a tail that
    // is not all digits, so both fall back to 1252, the default locale without its dot.
    std::string page = dot == std::string::npos ? std::string() : g_locale.substr(dot + 1);
    const bool digits = !page.empty() && page.find_first_not_of("0123456789") == std::string::npos;
    if (!digits)
        page = std::string(kDefaultLocale).substr(1);
    return answerUtf8("WINDOWS-" + page, out);
}

HRESULT isEncodingSupported(const WCHAR* name, int32_t* flag)
{
    if (!name || !flag)
        return E_INVALIDARG;
    *flag = isKnownEncoding(utf8(name)) ? 1 : 0;
    return S_OK;
}

HRESULT stringToFileEncoded(const WCHAR* text, const WCHAR* fileName, const WCHAR* encoding)
{
    // A null name, or one for which utf16ToUtf8Exact gives no value, is refused below with
    // E_INVALIDARG before anything is written.
    const std::optional<std::string> name = fileName ? utf16ToUtf8Exact(fileName) : std::nullopt;
    const std::string named = utf8(encoding);
    std::string bytes;
    if (!text || !name || name->empty() || !isKnownEncoding(named))
        return E_INVALIDARG;
    // The whole text is encoded in memory first, so a failed conversion leaves the file untouched.
    if (!encodeText(utf16ToUtf8(text), named, bytes))
        return E_FAIL;
    return replaceFile(*name, bytes) ? S_OK : E_FAIL;
}

// The category is ignored and the text is stored unchecked; ansiEncoding sorts out unusable ones
// when it reads it.
HRESULT setLocale(int32_t, const WCHAR* locale)
{
    if (!locale)
        return E_INVALIDARG;
    g_locale = utf8(locale);
    return S_OK;
}

HRESULT getLocale(int32_t, IShString** out) { return answerUtf8(g_locale, out); }

}  // namespace vx::xml
