// EnumFontFamiliesExW over the families that fontconfig knows, plus the
// Windows face names that map onto installed faces.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/ascii_case.h"
#include "platform/base/error_codes.h"
#include "platform/base/wide_string.h"
#include "platform/gdi/font.h"

using namespace vx::gdi;

namespace {

// Folds ASCII letters only, so names that differ in the case of other letters remain different.
std::u16string lower(std::u16string s)
{
    for (char16_t& c : s)
        c = vx::asciiLower(c);
    return s;
}

struct Style {
    std::u16string name;  // "Regular", "Bold Italic", ...
    LONG weight;
    bool italic;
};

// name is what the application sees and fontconfigName what is looked up: for a Windows face they
// may be "Arial" and "Liberation Sans", otherwise they are the same family.
struct Family {
    std::u16string name;
    std::string fontconfigName;  // the family it is drawn with
    bool fixed;
};

// Lists the installed families first, because a Windows name is added only when the face it maps
// to is among them.
std::vector<Family> families()
{
    std::vector<Family> out;
    PangoFontFamily** list = nullptr;
    int n = 0;
    pango_font_map_list_families(fontMap(), &list, &n);
    for (int i = 0; i < n; ++i) {
        const char* name = pango_font_family_get_name(list[i]);
        out.push_back({fromUtf8(name), name, pango_font_family_is_monospace(list[i]) != 0});
    }
    // Frees the array alone; the families in it belong to the font map.
    g_free(list);
    // The Windows faces stand for the free faces they map to.
    static const char16_t* windowsFaces[] = {
        u"Arial", u"Times New Roman", u"Courier New", u"MS Sans Serif", u"Tahoma", u"Verdana"};
    for (const char16_t* face : windowsFaces) {
        std::string target = mapFaceName(face, 0);
        auto it = std::find_if(
            out.begin(), out.end(), [&](const Family& f) { return f.fontconfigName == target; });
        if (it != out.end())
            out.push_back({face, target, it->fixed});
    }
    // Folds case for the order, so "arial" and "Arial" sort alike.
    std::sort(out.begin(), out.end(),
        [](const Family& a, const Family& b) { return lower(a.name) < lower(b.name); });
    return out;
}

// Walks the font map again for the family of exactly this name, which works because the name came
// from the same list or the mapping table. The result is never empty: without a face a Regular
// style stands in, so a listed family yields at least one call of the procedure.
std::vector<Style> stylesOf(const std::string& family)
{
    std::vector<Style> out;
    PangoFontFamily** list = nullptr;
    int n = 0;
    pango_font_map_list_families(fontMap(), &list, &n);
    for (int i = 0; i < n; ++i) {
        if (family != pango_font_family_get_name(list[i]))
            continue;
        PangoFontFace** faces = nullptr;
        int m = 0;
        pango_font_family_list_faces(list[i], &faces, &m);
        for (int k = 0; k < m; ++k) {
            PangoDescription d(pango_font_face_describe(faces[k]));
            // Oblique faces count as italic too, since whatever is not normal does.
            out.push_back({fromUtf8(pango_font_face_get_face_name(faces[k])),
                static_cast<LONG>(pango_font_description_get_weight(d)),
                pango_font_description_get_style(d) != PANGO_STYLE_NORMAL});
        }
        g_free(faces);
    }
    g_free(list);
    if (out.empty())
        out.push_back({u"Regular", FW_NORMAL, false});
    return out;
}

}  // namespace

// Gathers the families, filters them by name, and calls the procedure once per entry with a
// LOGFONTW and the metrics of the face realised from it. The procedure's last answer is returned;
// 0 stops at once, and 1 comes back when no family matched. The text lock is held throughout, also
// during the procedure.
int EnumFontFamiliesExW(HDC, LOGFONTW* font, FONTENUMPROCW procedure, LPARAM data, DWORD)
{
    std::lock_guard textGuard(textLock());
    if (!font || !procedure) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string wanted(
        font->lfFaceName, std::find(font->lfFaceName, font->lfFaceName + LF_FACESIZE, u'\0'));
    int result = 1;
    for (const Family& f : families()) {
        if (!wanted.empty() && lower(wanted) != lower(f.name))
            continue;
        // Every style of a named family; one entry per family otherwise.
        std::vector<Style> styles = stylesOf(f.fontconfigName);
        if (wanted.empty())
            styles.resize(1);
        for (const Style& s : styles) {
            ENUMLOGFONTEXW elf{};
            LOGFONTW& lf = elf.elfLogFont;
            lf.lfHeight = -12;
            // A listing of all families describes each one upright at normal weight, whatever its
            // first style is.
            lf.lfWeight = wanted.empty() ? FW_NORMAL : s.weight;
            lf.lfItalic = static_cast<BYTE>(!wanted.empty() && s.italic);
            lf.lfCharSet = ANSI_CHARSET;
            lf.lfOutPrecision = OUT_TT_PRECIS;
            lf.lfQuality = PROOF_QUALITY;
            lf.lfPitchAndFamily =
                static_cast<BYTE>((f.fixed ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS));
            // The copy cuts a longer family name to 31 units and a terminator; the full name below
            // has room for 63, as in "Arial Bold".
            lstrcpynW(lf.lfFaceName, f.name.c_str(), LF_FACESIZE);
            lstrcpynW(elf.elfFullName,
                (f.name + (s.name == u"Regular" ? u"" : u" " + s.name)).c_str(), LF_FULLFACESIZE);
            lstrcpynW(elf.elfStyle, s.name.c_str(), LF_FACESIZE);
            lstrcpynW(elf.elfScript, u"Western", LF_FACESIZE);
            NEWTEXTMETRICEXW ntm{};
            // The font is realised at the em height of 12 set above, so the pixel metrics belong
            // to that size.
            static_cast<TEXTMETRICW&>(ntm.ntmTm) = realize(lf)->metrics;
            ntm.ntmTm.ntmSizeEM = 2048;
            ntm.ntmTm.ntmCellHeight = static_cast<UINT>(ntm.ntmTm.tmHeight);
            ntm.ntmTm.ntmAvgWidth = static_cast<UINT>(ntm.ntmTm.tmAveCharWidth);
            ntm.ntmFontSig.fsCsb[0] = 1;  // Latin 1
            // Passes pointers to the first members of elf and ntm, from which a procedure can
            // reach the longer structures.
            result = procedure(&elf.elfLogFont, &ntm.ntmTm, TRUETYPE_FONTTYPE, data);
            if (result == 0)
                return 0;
        }
    }
    return result;
}
