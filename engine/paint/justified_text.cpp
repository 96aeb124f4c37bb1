#include "engine/paint/justified_text.h"

#include <climits>
#include <cmath>

#include "platform/gdi/gdi_owners.h"

namespace {

bool hardBreak(WCHAR c) { return c == u'\r' || c == u'\n'; }
bool wordEnd(WCHAR c) { return c == u' ' || hardBreak(c); }

// The characters to lay out: `count`, or up to the terminator when that
// comes first or the count is negative.
int32_t lengthOf(const WCHAR* text, int32_t count)
{
    int32_t n = 0;
    while ((count < 0 || n < count) && text[n])
        ++n;
    return n;
}

SIZE extent(HDC dc, const WCHAR* text, int32_t count)
{
    SetTextJustification(dc, 0, 0);
    SIZE size{0, 0};
    GetTextExtentPointW(dc, text, count, &size);
    return size;
}

// One line of the text: [start, end) is drawn; `next` is where the next line
// starts; `broken` says that it ended at a hard break, `blanks` how many
// blanks lie between its words.
struct Line {
    int32_t start;
    int32_t end;
    int32_t next;
    bool broken;
    bool last;
    int32_t blanks;
};

// Finds the line from `start` that fits `width`: words are added while the
// line measures no wider; a line that ends at a hard break consumes it; a
// single word that is wider stays alone on its line.
Line nextLine(HDC dc, const WCHAR* text, int32_t n, int32_t start, int32_t width)
{
    Line line{start, start, start, false, false, 0};
    int32_t words = 0, blanks = 0;
    int32_t p = start;
    int32_t lastFit = start, lastFitBlanks = 0;
    while (true) {
        while (p < n && !wordEnd(text[p]))
            ++p;
        ++words;
        const int32_t wordStop = p;
        const bool breakHere = p < n && hardBreak(text[p]);
        if (p < n && text[p] == u' ') {
            ++p;
            ++blanks;
        }
        // The blank after the word, and before a line break the word's last
        // character, are left out of the measurement.
        int32_t measured = p - start;
        if (p < n && text[p] < 255 && measured > 0)
            --measured;
        const bool fits = extent(dc, text + start, measured).cx <= width;
        const bool atEnd = p >= n;
        if (fits) {
            if (breakHere || atEnd) {
                line.end = breakHere ? wordStop : p;
                line.broken = breakHere;
                line.blanks = blanks;
                break;
            }
            lastFit = p;
            lastFitBlanks = blanks;
            continue;
        }
        if (p < n && text[p] >= 256)
            --p;
        if (words > 1) {
            // The line ends before the last word; a hard break after it is
            // not consumed.
            line.end = lastFit;
            line.blanks = lastFitBlanks;
            break;
        }
        // A single word wider than the rectangle stays on its own line.
        line.end = breakHere ? wordStop : p;
        line.broken = breakHere;
        line.blanks = blanks;
        break;
    }
    line.next = line.end;
    if (line.broken) {
        if (text[line.next] == u'\r' && line.next + 1 < n && text[line.next + 1] == u'\n')
            line.next += 2;
        else
            ++line.next;
    }
    line.last = line.next >= n;
    return line;
}

}  // namespace

int32_t paintDrawJustifiedText(
    HDC dc, const WCHAR* text, int32_t count, const RECT* rect, uint32_t flags, HRGN clip)
{
    if (!text || !rect)
        return 0;
    const int32_t n = lengthOf(text, count);
    if (n == 0)
        return 0;
    const int32_t width = rect->right - rect->left;
    int32_t fixedStep = -1;
    if (flags & RF_JUSTIFY_FIXED_SPACING) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        fixedStep = static_cast<int32_t>(
            std::floor((metrics.tmHeight - metrics.tmInternalLeading) * 1.2 + 0.5));
    }
    const bool measureOnly = flags & RF_JUSTIFY_MEASURE;
    const int saved = SaveDC(dc);
    int32_t bottom = INT_MAX;
    const bool metafile = GetObjectType(dc) == OBJ_ENHMETADC;
    if (!(flags & (RF_JUSTIFY_MEASURE | RF_JUSTIFY_NO_BOTTOM))) {
        if (rect->bottom >= 0)
            bottom = rect->bottom;
        if (clip && !metafile) {
            const vx::gdi::GdiObject<HRGN> area(CreateRectRgnIndirect(rect));
            CombineRgn(area, area, clip, RGN_AND);
            SelectClipRgn(dc, area);
        }
    }
    int32_t y = rect->top;
    int32_t p = 0;
    bool first = true;
    while (true) {
        if (!first)
            while (p < n && text[p] == u' ')
                ++p;
        first = false;
        if (p >= n)
            break;
        Line line = nextLine(dc, text, n, p, width);
        int32_t end = line.end;
        int32_t blanks = line.blanks;
        while (end > line.start && text[end - 1] == u' ') {
            --end;
            if (blanks > 0)
                --blanks;
        }
        const int32_t length = end - line.start;
        SIZE size = length > 0 ? extent(dc, text + line.start, length) : extent(dc, u" ", 1);
        int32_t x = rect->left;
        if (flags & RF_JUSTIFY_RIGHT)
            x = rect->right - size.cx;
        else if (flags & RF_JUSTIFY_CENTER)
            x = rect->left + (width - size.cx) / 2;
        else if ((flags & RF_JUSTIFY_JUSTIFY) && !line.broken && !line.last && blanks > 0)
            SetTextJustification(dc, width - size.cx, blanks);
        if (!measureOnly && length > 0)
            TextOutW(dc, x > rect->left ? x : rect->left, y, text + line.start, length);
        SetTextJustification(dc, 0, 0);
        y += fixedStep >= 0 ? fixedStep : size.cy;
        // Every line moves on, so that a text ends whatever its content.
        p = line.next > p ? line.next : p + 1;
        if (p >= n || y >= bottom)
            break;
    }
    RestoreDC(dc, saved);
    if (clip && !metafile && !(flags & (RF_JUSTIFY_MEASURE | RF_JUSTIFY_NO_BOTTOM)))
        SelectClipRgn(dc, clip);
    return y - rect->top;
}
