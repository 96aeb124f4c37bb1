/*
 * Runs the code page conversion just for its report of substituted characters, without storing any
 * output.
 */
#include "export/western_text.h"

#include "platform/nls/code_pages.h"

namespace {

constexpr UINT kWesternCodePage = 1252;

}  // namespace

bool rfHasCharsOutside1252(std::u16string_view text)
{
    // The conversion returns 0 for a zero length, which the test below would take for a failure.
    if (text.empty())
        return false;
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kWesternCodePage, 0, text.data(),
        static_cast<int>(text.size()), nullptr, 0, nullptr, &usedDefault);
    return n <= 0 || usedDefault;
}
