// Code page questions of the XML export.

#include "export/xml_code_pages.h"

#include "platform/nls/code_pages.h"

namespace {

constexpr UINT kWesternCodePage = 1252;
constexpr UINT kDoubleByte = 2;

}  // namespace

bool rfIsDoubleByteCodePage()
{
    CPINFO info{};
    // A code page whose details cannot be read answers false.
    return GetCPInfo(GetACP(), &info) && info.MaxCharSize == kDoubleByte;
}

bool rfHasCharsOutside1252(const WCHAR* text)
{
    if (!text)
        return false;
    BOOL usedDefault = FALSE;
    const int needed =
        WideCharToMultiByte(kWesternCodePage, 0, text, -1, nullptr, 0, nullptr, &usedDefault);
    // The length of -1 makes the count include the terminating null, so an empty text gives 1 and
    // 0 means a failed conversion, which is answered as true.
    return needed == 0 || usedDefault;
}
