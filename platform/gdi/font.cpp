// Fonts: face name mapping, realisation through pango and fontconfig with
// fixed rendering settings, and the metrics of a realised face.

#include "platform/gdi/font.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>
#include <pango/pangofc-fontmap.h>

#include "platform/base/ascii_case.h"
#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/base/wide_string.h"
#include "platform/gdi/device_context.h"

namespace vx::gdi {

namespace {

// Rendering settings applied after every other fontconfig rule, so that text
// looks the same on every machine with the same font packages.
constexpr const char* kFixedRendering = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="autohint" mode="assign"><bool>false</bool></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcdnone</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";

// Font tables store numbers with the high byte first: the bytes 08 00 read as 2048. Bytes that do
// not lie inside the blob read as 0. The BYTE casts keep a byte above 0x7F from being
// sign-extended into the upper bits.
int readU16(hb_blob_t* blob, unsigned offset)
{
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    if (!data || offset + 2 > length)
        return 0;
    return (static_cast<BYTE>(data[offset]) << 8) | static_cast<BYTE>(data[offset + 1]);
}

// Turns the upper half of the 16-bit range negative: 0xFF38 is 65336 unsigned and -200 here, as
// for a descender below the baseline.
int readS16(hb_blob_t* blob, unsigned offset)
{
    return static_cast<int16_t>(readU16(blob, offset));
}

// HarfBuzz answers a missing table with an empty blob, so one length test covers tables that are
// absent and tables cut short. The sizes passed by designOf reach at least to the end of the last
// field it reads, such as 76 + 2 = 78 for OS/2.
bool hasTable(hb_blob_t* blob, unsigned needed)
{
    unsigned length = 0;
    hb_blob_get_data(blob, &length);
    return length >= needed;
}

// The design metrics that the Windows text metrics are made of.
struct DesignMetrics {
    // Must stay above zero, since scaled and makeFace divide by it; the default serves when no
    // font could be loaded.
    int upem = 2048;
    int winAscent = 0, winDescent = 0;
    int hheaAscent = 0, hheaDescent = 0, hheaLineGap = 0;
    int avgWidth = 0;
    int xMin = 0, xMax = 0;
    bool fixedPitch = false;
    int familyClass = 0;
};

// Reads the font's own tables through HarfBuzz, in design units, so the result does not depend on
// the size the font was loaded at. Missing tables leave their fields at the defaults, and the two
// repairs at the end guarantee a positive upem and a positive ascent plus descent.
DesignMetrics designOf(PangoFont* font)
{
    DesignMetrics m;
    hb_font_t* hb = pango_font_get_hb_font(font);
    if (!hb)
        return m;
    hb_face_t* face = hb_font_get_face(hb);
    m.upem = static_cast<int>(hb_face_get_upem(face));
    FontTable os2(hb_face_reference_table(face, HB_TAG('O', 'S', '/', '2')));
    FontTable hhea(hb_face_reference_table(face, HB_TAG('h', 'h', 'e', 'a')));
    FontTable head(hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd')));
    FontTable post(hb_face_reference_table(face, HB_TAG('p', 'o', 's', 't')));
    if (hasTable(hhea, 10)) {
        m.hheaAscent = readS16(hhea, 4);
        m.hheaDescent = readS16(hhea, 6);
        m.hheaLineGap = readS16(hhea, 8);
    }
    if (hasTable(os2, 78)) {
        m.avgWidth = readS16(os2, 2);
        m.familyClass = readU16(os2, 30);
        m.winAscent = readU16(os2, 74);
        m.winDescent = readU16(os2, 76);
    } else {
        // hhea gives the descent as a negative number below the baseline, while the OS/2 value is
        // a positive distance, hence the change of sign.
        m.winAscent = m.hheaAscent;
        m.winDescent = -m.hheaDescent;
    }
    if (hasTable(head, 44)) {
        m.xMin = readS16(head, 36);
        m.xMax = readS16(head, 40);
    }
    // The fixed pitch flag is a 32-bit field, so both of its halves are tested.
    if (hasTable(post, 16))
        m.fixedPitch = readU16(post, 12) != 0 || readU16(post, 14) != 0;
    if (m.upem <= 0)
        m.upem = 2048;
    // makeFace divides by this sum to get from a cell height to an em size. With 2048 units the
    // stand-by split is 1638 above and 409 below the baseline.
    if (m.winAscent + m.winDescent <= 0) {
        m.winAscent = m.upem * 4 / 5;
        m.winDescent = m.upem / 5;
    }
    return m;
}

// Design units to whole pixels, rounded to nearest: 1854 units at 12 pixels per em of 2048 units
// is 10.86, so 11.
int scaled(int design, int ppem, int upem)
{
    return static_cast<int>(std::lround(static_cast<double>(design) * ppem / upem));
}

// The size is absolute, in pango units of a pixel, so the font map's resolution does not scale it
// a second time: 13 pixels become 13 * 1024 = 13312.
PangoDescription describe(const std::string& family, const LOGFONTW& lf, int ppem)
{
    PangoDescription d(pango_font_description_new());
    pango_font_description_set_family(d, family.c_str());
    // FW_DONTCARE is 0 and must be caught before the clamp, which would turn it into the thinnest
    // weight, 100.
    int weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 1000);
    pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(d, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(d, static_cast<double>(ppem) * PANGO_SCALE);
    return d;
}

PangoAttributes attributesOf(const LOGFONTW& lf)
{
    // The list takes over each attribute inserted into it, so the attributes are not freed here.
    PangoAttributes list(pango_attr_list_new());
    // Advances add up as on the original: no kerning, no ligatures.
    pango_attr_list_insert(list, pango_attr_font_features_new("kern 0, liga 0, clig 0, calt 0"));
    if (lf.lfUnderline)
        pango_attr_list_insert(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (lf.lfStrikeOut)
        pango_attr_list_insert(list, pango_attr_strikethrough_new(TRUE));
    return list;
}

// Builds one face in two steps: a first load yields the design metrics, then, if a cell height was
// asked for, the em size is worked out and the font loaded again. The metrics, the reusable layout
// and the underline are derived from the final em size. Called by realize with its lock held.
std::unique_ptr<FontFace> makeFace(const LOGFONTW& lf, int cellOrEm)
{
    // A name may fill the whole array without a terminator, so the search is bounded by
    // LF_FACESIZE.
    std::u16string faceName(
        lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'));
    std::string family = mapFaceName(faceName, lf.lfPitchAndFamily);
    PangoContext* ctx = textContext();
    // A positive height is the cell height: find the em size that gives it.
    int ppem = cellOrEm < 0 ? -cellOrEm : cellOrEm;
    // Height 0 asks for a default size. It takes 12 pixels as the em size, since the cell height
    // branch below runs only for positive values.
    if (ppem == 0)
        ppem = 12;
    PangoDescription d = describe(family, lf, ppem);
    GObjectRef<PangoFont> font(pango_font_map_load_font(fontMap(), ctx, d));
    DesignMetrics m = font ? designOf(font) : DesignMetrics{};
    // For a cell of 16 and a face with 2048 units, ascent 1854 and descent 434, the em is 16 *
    // 2048 / 2288 = 14.3, so 14. At that size the ascent is 13 and the descent 3, which gives the
    // 16 back.
    if (cellOrEm > 0) {
        int em = static_cast<int>(
            std::lround(static_cast<double>(cellOrEm) * m.upem / (m.winAscent + m.winDescent)));
        if (em < 1)
            em = 1;
        // The design metrics in m stay valid over the reload; only the description and the font
        // depend on the size.
        if (em != ppem) {
            ppem = em;
            d = describe(family, lf, ppem);
            font.reset(pango_font_map_load_font(fontMap(), ctx, d));
        }
    }
    auto face = std::make_unique<FontFace>();
    face->attributes = attributesOf(lf);
    TEXTMETRICW& tm = face->metrics;
    // The ascent rounds to nearest and the descent up, so the cell can come out a pixel taller
    // than asked. For the face above, a cell of 11 gives em 10, ascent 9 and descent 3, a height
    // of 12. The 0.01 taken off keeps a descent a hair above a whole pixel from costing another
    // one.
    tm.tmAscent = scaled(m.winAscent, ppem, m.upem);
    // The descent is rounded up so that descenders stay inside the cell.
    tm.tmDescent =
        static_cast<int>(std::ceil(static_cast<double>(m.winDescent) * ppem / m.upem - 0.01));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The part of the cell beyond the em: a height of 16 at em 14 leaves 2.
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - ppem);
    // The line spacing hhea asks for, less what the cell already covers. With a line gap of 67 and
    // equal heights in both tables the gap is 67 units, which is 1 pixel at 32 per em and 0 at 14.
    // A negative result counts as no leading.
    int gap = m.hheaLineGap - ((m.winAscent + m.winDescent) - (m.hheaAscent - m.hheaDescent));
    tm.tmExternalLeading = std::max(0, scaled(gap, ppem, m.upem));
    // At least 1, even when the OS/2 table is missing and the average width is 0.
    tm.tmAveCharWidth = std::max(1, scaled(m.avgWidth, ppem, m.upem));
    tm.tmMaxCharWidth = std::max<LONG>(tm.tmAveCharWidth, scaled(m.xMax - m.xMin, ppem, m.upem));
    tm.tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    // The high four bits name the family and the low ones the pitch. Without a family in the
    // request, the face's measured pitch decides.
    BYTE familyBits = lf.lfPitchAndFamily & 0xF0;
    if (familyBits == FF_DONTCARE)
        familyBits = m.fixedPitch ? FF_MODERN : FF_SWISS;
    tm.tmPitchAndFamily = static_cast<BYTE>(
        familyBits | TMPF_TRUETYPE | TMPF_VECTOR | (m.fixedPitch ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;

    face->layout.reset(pango_layout_new(ctx));
    pango_layout_set_font_description(face->layout, d);
    pango_layout_set_attributes(face->layout, face->attributes);
    // Any one-line text would do here: the layout only has to hold a line for its baseline to be
    // read.
    pango_layout_set_text(face->layout, "x", 1);
    face->pangoBaseline = PANGO_PIXELS(pango_layout_get_baseline(face->layout));
    // Must agree with the text just set, because layoutText leaves the layout alone when its text
    // equals this.
    face->layoutText.assign(1, 'x');
    if (font) {
        PangoMetrics pm(pango_font_get_metrics(font, nullptr));
        // Pango measures upwards from the baseline, so a position below it is negative and is
        // turned round. The minimum of 1 keeps the line off the baseline.
        face->underlinePosition =
            std::max(1, -PANGO_PIXELS(pango_font_metrics_get_underline_position(pm)));
        face->underlineThickness =
            std::max(1, PANGO_PIXELS(pango_font_metrics_get_underline_thickness(pm)));
        // Asks the loaded font for its family, which differs from the request when fontconfig
        // substituted another face.
        PangoDescription real(pango_font_describe(font));
        face->faceName = fromUtf8(pango_font_description_get_family(real));
    }
    if (face->faceName.empty())
        face->faceName = faceName;
    // Moved last, since the layout above still needed the description.
    face->description = std::move(d);
    return face;
}

}  // namespace

// Built once, on the first call, and kept for the whole process. The FT font type makes it a
// fontconfig-based map, which the cast to PANGO_FC_FONT_MAP depends on. The fixed rules are parsed
// after the system configuration is loaded, so their assignments override earlier ones.
PangoFontMap* fontMap()
{
    static PangoFontMap* map = [] {
        PangoFontMap* m = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        FontConfig config(FcInitLoadConfigAndFonts());
        FcConfigParseAndLoadFromMemory(
            config, reinterpret_cast<const FcChar8*>(kFixedRendering), FcTrue);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(m), config);
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(m), 96);
        return m;
    }();
    return map;
}

// Recursive because a thread that holds it may come back: EnumFontFamiliesExW calls the
// application's procedure under this lock, and that procedure may make text calls. The mutex is
// never destroyed, so it can still be taken while static objects are torn down.
std::recursive_mutex& textLock()
{
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

// Repeats at the cairo level what the fontconfig rules fix: grey antialiasing and slight hinting.
// Hinted metrics and rounded glyph positions put glyphs on whole pixels, which integer text
// extents need.
PangoContext* textContext()
{
    static PangoContext* ctx = [] {
        PangoContext* c = pango_font_map_create_context(fontMap());
        CairoFontOptions o(cairo_font_options_create());
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_DEFAULT);
        pango_cairo_context_set_font_options(c, o);
        pango_context_set_round_glyph_positions(c, TRUE);
        return c;
    }();
    return ctx;
}

// Tries the table, then, for an empty name, the pitch and family bits, and otherwise passes the
// name on in its own spelling. "ARIAL" gives Liberation Sans, an empty name with FIXED_PITCH gives
// Liberation Mono, and "Foo" stays "Foo".
std::string mapFaceName(const std::u16string& face, BYTE pitchAndFamily)
{
    std::u16string lower;
    for (char16_t c : face)
        lower += vx::asciiLower(c);
    static const std::pair<const char16_t*, const char*> known[] = {
        {u"arial", "Liberation Sans"},
        {u"helvetica", "Liberation Sans"},
        {u"times new roman", "Liberation Serif"},
        {u"times", "Liberation Serif"},
        {u"courier new", "Liberation Mono"},
        {u"courier", "Liberation Mono"},
        {u"ms sans serif", "DejaVu Sans"},
        {u"microsoft sans serif", "DejaVu Sans"},
        {u"ms shell dlg", "DejaVu Sans"},
        {u"ms shell dlg 2", "DejaVu Sans"},
        {u"tahoma", "DejaVu Sans"},
        {u"verdana", "DejaVu Sans"},
        {u"system", "DejaVu Sans"},
        {u"ms serif", "DejaVu Serif"},
    };
    // Compares whole names, so "Arial Narrow" does not match "arial" and goes on to fontconfig.
    for (const auto& [name, family] : known)
        if (lower == name)
            return family;
    if (face.empty()) {
        BYTE family = pitchAndFamily & 0xF0;
        if ((pitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN)
            return "Liberation Mono";
        if (family == FF_ROMAN)
            return "Liberation Serif";
        return "Liberation Sans";
    }
    std::string out;
    toUtf8(face.data(), face.size(), out);
    return out;  // fontconfig finds it or its best match
}

std::u16string fromUtf8(const char* s) { return s ? utf8ToUtf16(s) : std::u16string(); }

// Encodes by hand so that the byte offsets can be noted on the way. For "a", the euro sign and "b"
// the output is 1 + 3 + 1 bytes and byteOf is 0, 1, 4, 5.
void toUtf8(const WCHAR* text, size_t count, std::string& out, std::vector<int>* byteOf)
{
    out.clear();
    out.reserve(count);
    if (byteOf)
        byteOf->assign(count + 1, 0);
    for (size_t i = 0; i < count; ++i) {
        if (byteOf)
            (*byteOf)[i] = static_cast<int>(out.size());
        uint32_t c = text[i];
        // The bound on i + 1 keeps a high surrogate at the very end from reading past the text; it
        // then counts as unpaired.
        if (isHighSurrogate(c) && i + 1 < count && isLowSurrogate(text[i + 1])) {
            c = codePointOfPair(c, text[i + 1]);
            // Both halves of a pair get the offset where the character starts, so a prefix that
            // ends between them does not count the character.
            if (byteOf)
                (*byteOf)[i + 1] = static_cast<int>(out.size());
            ++i;
        } else if (isSurrogate(c)) {
            c = 0xFFFD;  // an unpaired surrogate
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    if (byteOf)
        (*byteOf)[count] = static_cast<int>(out.size());
}

PangoLayout* layoutText(
    FontFace* face, const WCHAR* text, size_t count, int* width, std::vector<int>* byteOf)
{
    // The thread's buffer keeps its capacity from call to call. Swapping control bytes for blanks
    // replaces one byte by one, so the offsets in byteOf still hold.
    thread_local std::string utf8;
    toUtf8(text, count, utf8, byteOf);
    // Control characters do not break or move the line: they show as blanks.
    for (char& c : utf8)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    if (utf8 != face->layoutText) {  // the same text again keeps its shaping
        pango_layout_set_text(face->layout, utf8.data(), static_cast<int>(utf8.size()));
        face->layoutText = utf8;
    }
    if (width) {
        PangoRectangle logical;
        pango_layout_get_extents(face->layout, nullptr, &logical);
        *width = PANGO_PIXELS(logical.width);
    }
    // This is the face's shared layout: the next call with another text for the same face changes
    // it, so use it before that.
    return face->layout;
}

// Sums cluster widths up to each UTF-16 index. Two letters of 7 pixels have offsets 0, 1, 2 and
// widths 7168, 7168 in pango units, which gives the extents 0, 7, 14. byteOf must hold count + 1
// entries for the text now in the layout.
void prefixExtents(
    PangoLayout* layout, const std::vector<int>& byteOf, size_t count, std::vector<int>& extent)
{
    // Width of each cluster, kept at the cluster's first byte.
    int bytes = byteOf.empty() ? 0 : byteOf[count];
    std::vector<int> widthAt(static_cast<size_t>(bytes) + 1, 0);
    PangoLineIterator it(pango_layout_get_iter(layout));
    do {
        // Clusters come in visual order, so the index falls in right-to-left text. Filing the
        // widths by byte brings them back into text order.
        int index = pango_layout_iter_get_index(it);
        PangoRectangle logical;
        pango_layout_iter_get_cluster_extents(it, nullptr, &logical);
        if (index >= 0 && index <= bytes)
            widthAt[static_cast<size_t>(index)] += logical.width;
    } while (pango_layout_iter_next_cluster(it));
    extent.assign(count + 1, 0);
    int sum = 0;
    int b = 0;
    for (size_t i = 0; i <= count; ++i) {
        // b only moves forward, so the loops take linear time. Equal offsets add nothing, and a
        // cluster of several characters counts in full once the prefix passes its first byte. The
        // sum stays in pango units and is rounded per entry, so rounding errors do not pile up.
        for (; b < byteOf[i]; ++b)
            sum += widthAt[static_cast<size_t>(b)];
        extent[i] = PANGO_PIXELS(sum);
    }
}

namespace {

// Owns the realised faces. They are held by pointer, so the FontFace addresses that realize hands
// out stay put as the map grows.
struct Faces {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<FontFace>> byRequest;
};

Faces& faceRegistry()
{
    static Faces* f = new Faces;
    return *f;
}

}  // namespace

// Looks the request up by the raw bytes of a normalised LOGFONTW and makes the face on a miss. The
// lock stays held while the face is made, so two threads asking for the same font do not build it
// twice. The result belongs to the registry and must not be deleted.
FontFace* realize(const LOGFONTW& lf, double scale)
{
    Faces& registry = faceRegistry();
    auto& lock = registry.lock;
    auto& faces = registry.byRequest;
    // The sign of the height carries meaning and survives scaling: -12 at 1.5 becomes -18.
    int height = lf.lfHeight;
    if (scale != 1.0)
        height = static_cast<int>(std::lround(height * std::fabs(scale)));
    // Rounding must not turn a tiny height into 0, which would mean the default size: -1 at a
    // scale of 0.1 stays -1. A request of 0 remains 0.
    if (lf.lfHeight != 0 && height == 0)
        height = lf.lfHeight < 0 ? -1 : 1;
    LOGFONTW key = lf;
    key.lfHeight = height;
    key.lfEscapement = key.lfOrientation = 0;  // rotation is applied when drawing
    key.lfWidth = 0;
    key.lfCharSet = key.lfOutPrecision = key.lfClipPrecision = key.lfQuality = 0;
    std::string k(reinterpret_cast<const char*>(&key), sizeof key);
    std::lock_guard guard(lock);
    auto it = faces.find(k);
    if (it != faces.end())
        return it->second.get();
    // Built from the key and not from lf: a shared face must not depend on fields that the key
    // blanks out.
    auto face = makeFace(key, height);
    FontFace* raw = face.get();
    faces.emplace(std::move(k), std::move(face));
    return raw;
}

}  // namespace vx::gdi

using namespace vx::gdi;

HFONT CreateFontIndirectW(const LOGFONTW* lf)
{
    if (!lf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only the request is recorded here; its face stays null until one is realised for it.
    auto f = std::make_unique<Font>();
    f->logfont = *lf;
    f->logfont.lfFaceName[LF_FACESIZE - 1] = 0;  // always terminated
    return handleOf<HFONT>(addObject(std::move(f)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
    DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Flags become exactly 0 or 1. Their bytes are part of realize's key, so other nonzero values
    // would make duplicate faces, and a plain cast would lose a value such as 0x100.
    lf.lfItalic = static_cast<BYTE>(italic != 0);
    lf.lfUnderline = static_cast<BYTE>(underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    lstrcpynW(lf.lfFaceName, faceName, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

#if defined(VX_ADDRESS_SANITIZER)
// Fontconfig keeps its patterns through offsets that a leak checker cannot
// follow, so what pango's font map holds for the whole process looks lost.
// Weak: a program with suppressions of its own (the fuzz programs) names
// this one among them.
extern "C" __attribute__((visibility("default"), weak)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
