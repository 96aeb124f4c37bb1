/*
 * Creates GDI fonts after lower-casing the face name and passing it through the substitution
 * table, which matches lower-case names only. Point-size measurement creates its font the same
 * way, so it measures the substituted face. The start-up routine calls GDI directly to probe for
 * Tahoma, then sets the alias that later substitutions use.
 */
#include "runtime/fonts/sh_font.h"

#include <cmath>

#include "platform/base/wide_string.h"
#include "platform/gdi/gdi_owners.h"
#include "runtime/fonts/font_substitution.h"

namespace {

// Lower-cases and substitutes the face of a copy of the description.
void prepare(LOGFONTW& lf)
{
    // A face name may fill all 32 units without a terminator, and both calls below need one.
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    CharLowerW(lf.lfFaceName);
    shFontSubstitute(lf.lfFaceName);
    if (lf.lfCharSet == ANSI_CHARSET)
        lf.lfCharSet = DEFAULT_CHARSET;
}

}  // namespace

HFONT shCreateFontIndirect(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    LOGFONTW lf = *font;
    prepare(lf);
    return CreateFontIndirectW(&lf);
}

HFONT shCreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
    DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName)
{
    // Zero-filled, so the copy of at most 31 characters stays terminated. A null name leaves it
    // empty, which matches no table entry.
    WCHAR face[LF_FACESIZE] = {};
    if (faceName)
        crt::wcsncpy(face, faceName, LF_FACESIZE - 1);
    CharLowerW(face);
    shFontSubstitute(face);
    return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
        charSet, outPrecision, clipPrecision, quality, pitchAndFamily, face);
}

int shFontPointSize(HDC dc, const LOGFONTW* font)
{
    const vx::gdi::GdiObject<HFONT> f(shCreateFontIndirect(font));
    if (!f)
        return 0;
    TEXTMETRICW tm{};
    int dpi = 0;
    {
        // Destruction runs in reverse order: the selection ends before the screen DC does, and the
        // font outlives both.
        const vx::gdi::ScreenDc screen(dc ? nullptr : GetDC(nullptr));
        HDC target = dc ? dc : screen.get();
        const vx::gdi::Selection withFont(target, f);
        GetTextMetricsW(target, &tm);
        dpi = GetDeviceCaps(target, LOGPIXELSY);
    }
    if (dpi <= 0)
        return 0;
    // A cell height of 16 with internal leading 3 at 96 dpi gives 13 * 72 / 96 = 9.75, so 10
    // points.
    return static_cast<int>(std::lround((tm.tmHeight - tm.tmInternalLeading) * 72.0 / dpi));
}

void shInitDefaultFont()
{
    WCHAR used[LF_FACESIZE] = {};
    {
        const vx::gdi::GdiObject<HFONT> probe(
            CreateFontW(-10, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma"));
        const vx::gdi::ScreenDc screen(GetDC(nullptr));
        const vx::gdi::Selection withProbe(screen, probe);
        // Reports the face GDI really chose, which differs from the requested one when Tahoma is
        // not installed.
        GetTextFaceW(screen, LF_FACESIZE, used);
    }
    // The alias is kept in the process: machine-wide settings are not ours
    // to change.
    shSetSansSerifAlias(crt::_wcsicmp(used, u"Tahoma") == 0 ? u"Tahoma" : u"Arial");
}
