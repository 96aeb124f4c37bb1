/*
 * Breaks a text into lines by measuring it on the reference context, if asked shrinks the font
 * until the lines fit, and then turns each line's anchor about an origin and writes it there. Only
 * the anchors are computed here; the slant of the letters comes from the escapement of the
 * selected font. The font must therefore be selected in both contexts before the call. Lines are
 * kept as offsets into the caller's text, so nothing is copied.
 */
#include "engine/paint/rotated_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/base/wide_string.h"
#include "platform/gdi/gdi_owners.h"
#include "runtime/fonts/sh_font.h"

namespace {

// 3.141596 / 180: the angle factor the output has always used.
constexpr double kRadiansPerDegree = 0.01745331111111111;

struct Span {
    int32_t start;
    int32_t length;
};

int32_t widthOf(HDC dc, const WCHAR* text, int32_t count)
{
    SIZE size{0, 0};
    if (count > 0)
        GetTextExtentPointW(dc, text, count, &size);
    return size.cx;
}

// Splits the text into at most `capacity` lines that fit `width` on the
// reference DC; false when they do not fit (a word wider than the
// rectangle, or more lines than the capacity).
bool splitLines(
    HDC dc, const WCHAR* text, int32_t n, int32_t width, int32_t capacity, std::vector<Span>& lines)
{
    // Cleared because the shrinking loop passes the same vector again. `lastBreak` is the index of
    // the last character before a space up to which the line still fits, or -1 when there is none.
    lines.clear();
    int32_t start = 0, lastBreak = -1;
    auto push = [&](int32_t from, int32_t to) {
        if (static_cast<int32_t>(lines.size()) >= capacity)
            return false;
        lines.push_back({from, to - from});
        return true;
    };
    for (int32_t i = 0; i < n; ++i) {
        const WCHAR c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (!push(start, i))
                return false;
            // A carriage return with its line feed ends one line, not two.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
            lastBreak = -1;
        } else if (c == u' ') {
            // With room for "ab cd" but not "ab cd ef", the space at 2 sets lastBreak to 1 and the
            // space at 5 sets it to 4. The end of the text then pushes characters 0 to 4, and the
            // rest begins with the space at 5.
            if (widthOf(dc, text + start, i - start) <= width) {
                lastBreak = i - 1;
            } else if (lastBreak >= start) {
                if (!push(start, lastBreak + 1))
                    return false;
                start = lastBreak + 1;
                lastBreak = widthOf(dc, text + start, i - start) <= width ? i - 1 : -1;
            } else {
                return false;  // a single word wider than the rectangle
            }
        }
    }
    if (start < n) {
        if (widthOf(dc, text + start, n - start) > width && lastBreak >= start) {
            if (!push(start, lastBreak + 1))
                return false;
            start = lastBreak + 1;
        }
        if (!push(start, n))
            return false;
    }
    return true;
}

// A height of 50 with lines of 16 gives 50 / 16 + 1 = 4, and more line feeds than that raise it. A
// line height of 0 gives 1 there, which avoids the division.
int32_t capacityOf(const WCHAR* text, int32_t n, int32_t height, int32_t lineHeight)
{
    int32_t feeds = 0;
    for (int32_t i = 0; i < n; ++i)
        feeds += text[i] == u'\n';
    return std::max(feeds + 1, lineHeight > 0 ? height / lineHeight + 1 : 1);
}

}  // namespace

int32_t paintDrawRotatedText(HDC dc, const WCHAR* text, const RECT* rect, const LOGFONTW* font,
    uint32_t flags, HDC reference)
{
    if (!text || !text[0] || !rect)
        return 1;
    if (!reference)
        reference = dc;
    const bool metafile = GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE;
    // lfEscapement is in tenths of a degree, so 900 becomes 90 degrees and then radians. Without a
    // font the angle is 0.
    const double angle = (font ? font->lfEscapement : 0) * 0.1 * kRadiansPerDegree;
    const UINT savedAlign = GetTextAlign(reference);
    TEXTMETRICW metrics{};
    GetTextMetricsW(reference, &metrics);
    const int32_t n = static_cast<int32_t>(crt::wcslen(text));
    const int32_t height = std::abs(rect->bottom - rect->top);
    const int32_t width = std::abs(rect->right - rect->left);
    int32_t capacity = capacityOf(text, n, height, metrics.tmHeight);

    int32_t x = rect->left;
    UINT align = TA_LEFT;
    if (flags & RF_ROTATED_ANCHOR_CENTER) {
        x = (rect->left + rect->right) / 2;
        align = TA_CENTER;
    } else if (flags & RF_ROTATED_ANCHOR_RIGHT) {
        x = rect->right;
        align = TA_RIGHT;
    }
    SetTextAlign(dc, align);
    int32_t ox = rect->left, oy = rect->top;
    if (flags & RF_ROTATED_ORIGIN_CENTER)
        ox = (rect->left + rect->right) / 2;
    else if (flags & RF_ROTATED_ORIGIN_RIGHT)
        ox = rect->right;
    if (flags & RF_ROTATED_ORIGIN_BOTTOM)
        oy = rect->bottom;
    else if (flags & RF_ROTATED_ORIGIN_MIDDLE)
        oy = rect->bottom >= rect->top ? rect->top + height / 2 : rect->bottom + height / 2;

    std::vector<Span> lines;
    LOGFONTW shrunk = font ? *font : LOGFONTW{};
    vx::gdi::GdiObject<HFONT> made;
    HGDIOBJ selected = GetCurrentObject(dc, OBJ_FONT);
    HGDIOBJ selectedReference = GetCurrentObject(reference, OBJ_FONT);
    // The split is tried before the other conditions, so `lines` holds the latest attempt even
    // when the loop ends without a fit, and those lines are still drawn. Heights of 6 or less and
    // metafile output are not shrunk.
    while (!splitLines(reference, text, n, width, capacity, lines) && (flags & RF_ROTATED_SHRINK) &&
        std::abs(shrunk.lfHeight) > 6 && !metafile) {
        // One unit smaller, and the lines split again.
        shrunk.lfHeight += shrunk.lfHeight < 0 ? 1 : -1;
        HFONT smaller = shCreateFontIndirect(&shrunk);
        if (!smaller)
            break;
        // The new font is selected before `made` lets go of the previous one, since a font must
        // not be deleted while it is selected.
        SelectObject(dc, smaller);
        if (reference != dc)
            SelectObject(reference, smaller);
        made.reset(smaller);
        // A smaller font has lower lines, so both the line step and the capacity have to be taken
        // again.
        GetTextMetricsW(reference, &metrics);
        capacity = capacityOf(text, n, height, metrics.tmHeight);
    }
    const double c = std::cos(angle), s = std::sin(angle);
    for (size_t k = 0; k < lines.size(); ++k) {
        const double px = x;
        const double py = rect->top + static_cast<double>(k) * metrics.tmHeight;
        // Rotation about (ox, oy) with y growing downwards, so positive angles turn
        // counter-clockwise. At 90 degrees about (0, 0), the anchor (0, 16) of a second line lands
        // at about (16, 0). The casts drop the fraction.
        const auto X = static_cast<int32_t>(px * c + py * s + ox - ox * c - oy * s);
        const auto Y = static_cast<int32_t>(py * c - px * s + oy + ox * s - oy * c);
        TextOutW(dc, X, Y, text + lines[k].start, lines[k].length);
    }
    SetTextAlign(dc, savedAlign);
    if (made) {
        // The fonts selected before the shrinking come back.
        SelectObject(dc, selected);
        if (reference != dc)
            SelectObject(reference, selectedReference);
    }
    return capacity;
}
