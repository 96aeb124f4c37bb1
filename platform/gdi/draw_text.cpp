// DrawTextW and DrawTextExW: text in a rectangle with line breaks, word
// wrapping, alignment, tabs, mnemonic prefixes and end ellipsis.  The lines
// are laid out by pango with the DC's font; their widths are those of the
// laid-out glyphs, so DT_CALCRECT gives exactly what drawing covers.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/gdi/metafile_dc.h"
#include "platform/gdi/text.h"

using namespace vx::gdi;

namespace {

struct Prepared {
    std::u16string text;  // what is shown
    int underline = -1;   // unit to underline (mnemonic prefix), or -1
};

// Takes out the mnemonic prefixes: "&x" shows x underlined, "&&" shows "&".
void prepare(const WCHAR* text, size_t count, UINT format, Prepared& p)
{
    p.text.clear();
    p.underline = -1;
    bool prefixes = !(format & DT_NOPREFIX);
    for (size_t i = 0; i < count; ++i) {
        WCHAR c = text[i];
        if (prefixes && c == u'&' && i + 1 < count) {
            ++i;
            if (text[i] != u'&' && !(format & DT_HIDEPREFIX))
                p.underline = static_cast<int>(p.text.size());
            p.text += text[i];
            continue;
        }
        if (prefixes && c == u'&')
            continue;  // a lone prefix at the end
        p.text += c;
    }
    if (format & DT_SINGLELINE)
        for (char16_t& c : p.text)
            if (c == u'\r' || c == u'\n')
                c = u' ';
    if (!(format & DT_EXPANDTABS))
        for (char16_t& c : p.text)
            if (c == u'\t')
                c = u' ';
}

// The width of a laid-out line without its trailing blanks.
int visibleWidth(PangoLayoutLine* line, const std::string& utf8)
{
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    int end = line->start_index + line->length;
    int trimmed = end;
    while (trimmed > line->start_index && (utf8[static_cast<size_t>(trimmed - 1)] == ' '))
        --trimmed;
    if (trimmed == end || line->resolved_dir == PANGO_DIRECTION_RTL)
        return PANGO_PIXELS(logical.width);
    int x = 0;
    pango_layout_line_index_to_x(line, trimmed, FALSE, &x);
    return PANGO_PIXELS(x);
}

// Blocks kept per face before the face's blocks are dropped and laid out
// anew: a few screens of distinct texts; and the texts remembered as seen
// once before that memory is dropped.
constexpr size_t kShapedBlocks = 1024;
constexpr size_t kSeenTexts = 4 * kShapedBlocks;

// Lays the text out in the block's layout (made in the face's font when the
// block has none yet) at a width (-1: unbounded), with end ellipsis or word
// wrapping at that width and tab stops (0: none), and measures its lines.
void layOut(
    ShapedBlock& block, FontFace* face, const std::string& utf8, int width, bool ellipsis, int tab)
{
    if (!block.layout) {
        block.layout.reset(pango_layout_new(textContext()));
        pango_layout_set_font_description(block.layout, face->description);
        pango_layout_set_attributes(block.layout, face->attributes);
        pango_layout_set_wrap(block.layout, PANGO_WRAP_WORD);
    }
    PangoLayout* layout = block.layout;
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    pango_layout_set_width(layout, width >= 0 ? width * PANGO_SCALE : -1);
    pango_layout_set_ellipsize(layout, ellipsis ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    if (tab) {
        PangoTabs tabs(pango_tab_array_new_with_positions(
            2, TRUE, PANGO_TAB_LEFT, tab, PANGO_TAB_LEFT, 2 * tab));
        pango_layout_set_tabs(layout, tabs);
    } else {
        pango_layout_set_tabs(layout, nullptr);
    }
    block.widths.clear();
    block.inks.clear();
    if (!utf8.empty()) {
        const int lines = pango_layout_get_line_count(layout);
        for (int i = 0; i < lines; ++i) {
            PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
            block.widths.push_back(visibleWidth(line, utf8));
            PangoRectangle ink;
            pango_layout_line_get_extents(line, &ink, nullptr);
            pango_extents_to_pixels(&ink, nullptr);  // rounded outwards
            block.inks.push_back(ink);
        }
    }
}

// The text laid out in the face (see layOut); a text asked for before takes
// the layout kept from then, and is kept from its second request on.
const ShapedBlock& shapedBlock(
    FontFace* face, const std::string& utf8, int width, bool ellipsis, int tab)
{
    // The key is made in a buffer kept between calls: a repaint finds its
    // texts without allocating.
    thread_local std::string key;
    key.assign(utf8);
    for (int v : {width, tab, ellipsis ? 1 : 0})
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    if (auto it = face->blocks.find(key); it != face->blocks.end())
        return it->second;
    if (face->blocks.size() >= kShapedBlocks)
        face->blocks.clear();
    if (key == face->onceKey && face->once.layout) {
        // Asked for again at once (measured, then drawn): keep what is laid out.
        face->onceKey.clear();
        return face->blocks.emplace(key, std::move(face->once)).first->second;
    }
    if (face->seen.size() >= kSeenTexts)
        face->seen.clear();
    if (!face->seen.insert(std::hash<std::string>{}(key)).second) {
        ShapedBlock block;
        layOut(block, face, utf8, width, ellipsis, tab);
        return face->blocks.emplace(key, std::move(block)).first->second;
    }
    layOut(face->once, face, utf8, width, ellipsis, tab);
    face->onceKey = key;
    return face->once;
}

// Whether everything the lines draw lies inside the box, so that clipping to
// it changes nothing (a document then keeps its texts unclipped): the ink of
// each line, and its whole cell when a background or an underline is drawn.
template <class LineLeft>
bool drawnInside(const ShapedBlock& shaped, int lines, const LineLeft& lineLeft, int top,
    int lineHeight, int ascent, bool cells, const RECT& box)
{
    for (int i = 0; i < lines; ++i) {
        const int w = shaped.widths[static_cast<size_t>(i)];
        const int x = lineLeft(w), y = top + i * lineHeight;
        if (cells &&
            (x < box.left || x + w > box.right || y < box.top || y + lineHeight > box.bottom))
            return false;
        const PangoRectangle& ink = shaped.inks[static_cast<size_t>(i)];
        if (ink.width <= 0 || ink.height <= 0)
            continue;
        if (x + ink.x < box.left || x + ink.x + ink.width > box.right ||
            y + ascent + ink.y < box.top || y + ascent + ink.y + ink.height > box.bottom)
            return false;
    }
    return true;
}

}  // namespace

int DrawTextExW(HDC dc, LPWSTR text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params)
{
    std::lock_guard textGuard(textLock());
    DeviceContext* d = findDc(dc);
    if (!d || !rect || (!text && count != 0) || count < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = 0;
    if (count == -1)
        while (text[n])
            ++n;
    else
        n = static_cast<size_t>(count);
    int tabChars = 8;
    if ((format & DT_TABSTOP) && !params) {
        // Without parameters the tab length rides in bits 8..15.
        tabChars = static_cast<int>((format >> 8) & 0xFF);
        format &= ~0xFF00u;  // those bits carried the tab length, not flags
    }
    int leftMargin = 0, rightMargin = 0;
    if (params) {
        if (params->cbSize < sizeof(DRAWTEXTPARAMS)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (params->iTabLength > 0)
            tabChars = params->iTabLength;
        leftMargin = params->iLeftMargin;
        rightMargin = params->iRightMargin;
        params->uiLengthDrawn = static_cast<UINT>(n);
    }
    const DcState& s = d->state;
    FontFace* face = dcFace(*d);
    const TEXTMETRICW& tm = face->metrics;
    int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);

    RECT box = toDeviceRect(s, *rect);
    int ml = static_cast<int>(std::lround(leftMargin * std::fabs(scaleX(s))));
    int mr = static_cast<int>(std::lround(rightMargin * std::fabs(scaleX(s))));
    int left = box.left + ml, right = box.right - mr;
    int width = std::max(0, right - left);

    thread_local Prepared prepared;
    thread_local std::string utf8;
    thread_local std::vector<int> byteOf;
    prepare(text, n, format, prepared);
    toUtf8(prepared.text.data(), prepared.text.size(), utf8,
        prepared.underline >= 0 ? &byteOf : nullptr);
    for (char& c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r' && c != '\t')
            c = ' ';

    const bool singleLine = format & DT_SINGLELINE;
    const bool wrap = (format & DT_WORDBREAK) && !singleLine;
    const bool ellipsis = (format & DT_END_ELLIPSIS) && !wrap;
    const int tab = (format & DT_EXPANDTABS) ? std::max(1, tabChars * tm.tmAveCharWidth) : 0;
    const ShapedBlock& shaped =
        shapedBlock(face, utf8, (wrap || ellipsis) ? width : -1, ellipsis, tab);
    PangoLayout* layout = shaped.layout;
    const std::vector<int>& widths = shaped.widths;
    const int lines = std::max<int>(1, static_cast<int>(widths.size()));
    const int widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    int height = lines * lineHeight;
    int top = box.top;
    if (singleLine && (format & DT_VCENTER))
        top = box.top + (box.bottom - box.top - lineHeight) / 2;
    if (singleLine && (format & DT_BOTTOM))
        top = box.bottom - lineHeight;
    int result =
        (singleLine && (format & (DT_VCENTER | DT_BOTTOM))) ? top + height - box.top : height;
    auto logicalResult = [&] {
        return static_cast<int>(std::lround(result / std::fabs(scaleY(s))));
    };
    if (utf8.empty() && !(format & DT_CALCRECT))
        return logicalResult();

    if (format & DT_CALCRECT) {
        // Wider text than the rectangle makes it wider (a long word with word
        // wrapping, any line without); the height is always that of the lines.
        int newRight = (wrap && widest <= width) ? box.right : box.left + ml + widest + mr;
        POINT br = toLogical(s, {newRight, top + height});
        rect->right = br.x;
        rect->bottom = br.y;
        return logicalResult();
    }

    auto lineLeft = [&](int w) {
        if (format & DT_CENTER)
            return left + (width - w) / 2;
        return (format & DT_RIGHT) ? right - w : left;
    };
    const bool clipped = !(format & DT_NOCLIP) &&
        !drawnInside(shaped, lines, lineLeft, top, lineHeight, tm.tmAscent,
            s.bkMode == OPAQUE || prepared.underline >= 0, box);
    if (d->recorder) {
        // Each laid-out line becomes one text record at its top-left corner.
        if (format & DT_PREFIXONLY)
            return logicalResult();
        for (int i = 0; i < lines; ++i) {
            PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
            std::u16string part = utf8ToUtf16(std::string_view(utf8).substr(
                static_cast<size_t>(line->start_index), static_cast<size_t>(line->length)));
            // Without the line's end and its trailing blanks, as it is laid out.
            while (!part.empty() &&
                (part.back() == u'\n' || part.back() == u'\r' || part.back() == u' '))
                part.pop_back();
            const int x = lineLeft(widths[static_cast<size_t>(i)]);
            d->recorder->text(*d, {x, top + i * lineHeight}, TA_TOP | TA_LEFT,
                clipped ? ETO_CLIPPED : 0, clipped ? &box : nullptr, part.data(), part.size(),
                nullptr);
        }
        return logicalResult();
    }
    cairo_t* cr = d->begin();
    if (!cr)
        return logicalResult();
    cairo_save(cr);
    if (clipped) {
        cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
        cairo_clip(cr);
    }
    for (int i = 0; i < lines; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
        int w = widths[static_cast<size_t>(i)];
        int x = lineLeft(w);
        int y = top + i * lineHeight;
        if (s.bkMode == OPAQUE && w > 0) {
            setSourceColor(cr, resolveColor(s, s.bkColor));
            cairo_rectangle(cr, x, y, w, lineHeight);
            cairo_fill(cr);
        }
        setSourceColor(cr, resolveColor(s, s.textColor));
        if (!(format & DT_PREFIXONLY)) {
            cairo_move_to(cr, x, y + tm.tmAscent);
            pango_cairo_show_layout_line(cr, line);
        }
        int u = prepared.underline;
        if (u >= 0 && !(format & DT_HIDEPREFIX)) {
            int b = byteOf[static_cast<size_t>(u)], e = byteOf[static_cast<size_t>(u) + 1];
            if (b >= line->start_index && b < line->start_index + line->length) {
                int x0 = 0, x1 = 0;
                pango_layout_line_index_to_x(line, b, FALSE, &x0);
                pango_layout_line_index_to_x(line, e, FALSE, &x1);
                if (x1 < x0)
                    std::swap(x0, x1);
                cairo_rectangle(cr, x + PANGO_PIXELS(x0), y + tm.tmAscent + face->underlinePosition,
                    PANGO_PIXELS(x1) - PANGO_PIXELS(x0), face->underlineThickness);
                cairo_fill(cr);
            }
        }
    }
    cairo_restore(cr);
    d->end();
    return logicalResult();
}

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format)
{
    // The text is only read: the copy-back of DT_MODIFYSTRING is not done.
    return DrawTextExW(
        dc, const_cast<LPWSTR>(text), count, rect, format & ~DT_MODIFYSTRING, nullptr);
}
