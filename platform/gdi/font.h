#pragma once
// Fonts: a LOGFONTW is realised as a pango font description of a
// metric-compatible free face at a pixel size, with metrics read from the
// face's own tables the way the Windows metrics are defined.  Realised faces
// are shared by every font object of the same request.

// The platform types come first: glib's TRUE and FALSE macros must not meet
// their declarations.
// clang-format off
#include "platform/gdi/gdi_object.h"
// clang-format on

#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <pango/pangocairo.h>

namespace vx::gdi {

// A text laid out for DrawText: its lines, each line's width without
// trailing blanks and each line's ink in pixels (rounded outwards) from its
// origin on the baseline.
struct ShapedBlock {
    GObjectRef<PangoLayout> layout;
    std::vector<int> widths;
    std::vector<PangoRectangle> inks;
};

struct FontFace {
    PangoDescription description;
    PangoAttributes attributes;      // underline, strike-out, no kerning or ligatures
    GObjectRef<PangoLayout> layout;  // the face's layout for measuring and drawing
    std::string layoutText;          // what layout holds now
    // DrawText's texts laid out in this face, by text, width, wrapping and
    // tabs: a repaint draws the same texts again, and laying them out is
    // most of the cost of drawing them.  A text is kept from its second
    // request on: until then it is laid out in `once`, whose key is
    // `onceKey`, and only its hash is remembered in `seen` — a printed page
    // draws each of its texts once, and keeping them would cost more than
    // laying them out.
    std::unordered_map<std::string, ShapedBlock> blocks;
    ShapedBlock once;
    std::string onceKey;
    std::unordered_set<size_t> seen;
    TEXTMETRICW metrics{};
    int pangoBaseline = 0;      // baseline of a one-line layout, from its top
    int underlinePosition = 0;  // below the baseline, pixels
    int underlineThickness = 1;
    std::u16string faceName;  // the family actually used
};

struct Font : Object {
    Font() : Object(OBJ_FONT) { }
    LOGFONTW logfont{};
    // The face last realised for this font, and the scale it was for.
    FontFace* face = nullptr;
    double faceScale = 0;
};

inline Font* findFont(const void* h) { return find<Font>(h, OBJ_FONT); }

// The realised face of a font for a device whose logical units are scaled by
// the given factor (1 in MM_TEXT).
FontFace* realize(const LOGFONTW& lf, double scale = 1.0);

// The fontconfig family for a Windows face name (and pitch and family bits
// when the name is empty): metric-compatible free faces for the common
// Windows faces, the name itself otherwise.
std::string mapFaceName(const std::u16string& face, BYTE pitchAndFamily);

// UTF-16 to UTF-8; byteOf (when given) receives for every UTF-16 index (and
// one past the end) the byte offset in the UTF-8 text.
void toUtf8(const WCHAR* text, size_t count, std::string& out, std::vector<int>* byteOf = nullptr);

// UTF-8 (null: empty) to UTF-16.
std::u16string fromUtf8(const char* s);

// Sets the face's layout to the text (control characters shown as blanks)
// and returns it; the width of the text in pixels, and the byte offsets as
// toUtf8 makes them.
PangoLayout* layoutText(FontFace* face, const WCHAR* text, size_t count, int* width = nullptr,
    std::vector<int>* byteOf = nullptr);

// The width of the first i UTF-16 units of the text of a one-line layout, for
// i from 0 to count (byteOf as made by toUtf8 for the same text).
void prefixExtents(
    PangoLayout* layout, const std::vector<int>& byteOf, size_t count, std::vector<int>& extent);

// Held by every text call: pango's objects serve one thread at a time.
std::recursive_mutex& textLock();

// The layer's font map: fontconfig with fixed rendering settings.
PangoFontMap* fontMap();

// The shared pango context with the layer's fixed font options.
PangoContext* textContext();

}  // namespace vx::gdi
