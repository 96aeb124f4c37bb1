/*
 * Decodes tilde escapes in text, then measures, cuts, scales and places that text in a part's
 * font, and prepares a DC for drawing it. Measuring goes through bgrDecodeEscapes and a line walk,
 * with the font selected only for the length of the call. Rotation is the font's escapement in
 * tenths of a degree; bgrMeasureRotated and bgrFitLength normalize it in the part itself, so they
 * change their argument. The begin functions save the DC's settings in one shared state that
 * bgrEndText restores, so each begin needs its end, on the same DC, before the next begin.
 */
#include "graph/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "graph/dc_state.h"
#include "graph/graph_color.h"
#include "platform/base/ascii_case.h"

namespace {

constexpr WCHAR kEscape = u'~';
constexpr WCHAR kLineFeed = 10;
constexpr WCHAR kReturn = 13;
constexpr int kByteValues = 256;
constexpr double kTenth = 0.1;
constexpr double kNearZero = 0.00001;
constexpr double kHalf = 0.5;
constexpr double kAutosizeCrowded = 0.5;
constexpr int32_t kQuarterTurn = 900;
constexpr int32_t kHalfTurn = 1800;
constexpr int32_t kThreeQuarterTurn = 2700;
constexpr double kPerpendicular = 90.0;
constexpr double kLineDirection = 270.0;
constexpr BYTE kTrueTypeOnly = OUT_TT_ONLY_PRECIS;
constexpr BYTE kDefaultPrecision = 0;

// Holds the settings of a single begin; another begin before bgrEndText replaces them, so pairs
// must not nest.
std::optional<BGRDCState> g_textState;

// Hexadecimal digits count in upper case only: "~h4a" reads 4 and leaves the "a" as text.
int digitValue(WCHAR c, int base)
{
    if (c >= u'0' && c <= u'9' && c - u'0' < base)
        return c - u'0';
    if (base == 16 && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads up to `most` digits of the base from text[i]; advances i.
int readDigits(const WCHAR* text, size_t& i, int base, int most)
{
    // The terminating zero is no digit, so reading cannot run past the end of the text.
    int value = 0;
    for (int n = 0; n < most; ++n) {
        const int d = digitValue(text[i], base);
        if (d < 0)
            break;
        value = value * base + d;
        ++i;
    }
    return value;
}

// On entry i stands on the character after the tilde, on return behind the whole escape. A letter
// without digits, such as "~h" before a space, yields 0, which ends the decoded text.
WCHAR escaped(const WCHAR* text, size_t& i)
{
    const WCHAR c = text[i];
    // The first digit is not skipped, as it belongs to the number: "~065" gives 65, and "~300"
    // gives 300 % 256 = 44.
    if (c >= u'0' && c <= u'9')
        return static_cast<WCHAR>(readDigits(text, i, 10, 3) % kByteValues);
    ++i;
    switch (vx::asciiLower(c)) {
    case u'b':
        return 8;
    case u'f':
    case u'v':
        return 11;
    case u'h':
        return static_cast<WCHAR>(readDigits(text, i, 16, 2));
    case u'n':
        return kLineFeed;
    case u'o':
        return static_cast<WCHAR>(readDigits(text, i, 8, 3) % kByteValues);
    case u'r':
        return kReturn;
    case u't':
        return 9;
    // Other characters stand for themselves, so "~~" gives one tilde.
    default:
        return c;
    }
}

// The member order matters: selected is destroyed before font, so the font is out of the DC by the
// time it is deleted.
struct PartFont {
    vx::gdi::GdiObject<HFONT> font;
    std::optional<vx::gdi::Selection> selected;
};

bool selectFont(const BGRTextPart* part, HDC dc, PartFont& out)
{
    out.font.reset(CreateFontIndirectW(&part->font));
    if (!out.font)
        return false;
    out.selected.emplace(dc, out.font.get());
    return true;
}

// Doubles as whole numbers, held within what the type can carry.
int32_t truncated(double v)
{
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    // Converting a double outside the range of int32_t is undefined, hence the clamp; NaN would
    // pass through the clamp, so it becomes 0 first.
    return std::isnan(v) ? 0 : static_cast<int32_t>(std::clamp(v, kLow, kHigh));
}
// Keeps the low 16 bits with their sign, so values past 32767 wrap: 40000 becomes -25536.
int32_t truncated16(double v) { return static_cast<int16_t>(truncated(v)); }
// Drops the sign as well, -3.6 giving 4, because the callers add up side lengths.
int32_t rounded(double v) { return truncated(std::fabs(v) + kHalf); }

double radiansOf(int32_t escapement) { return escapement * kTenth * kBgrRadiansPerDegree; }

// The lines of decoded text, carriage returns left out.
template <class Fn>
bool eachLine(const std::u16string& text, Fn fn)
{
    std::u16string line;
    // Runs one step past the end to deliver the last line, so empty text is one empty line and a
    // final line feed adds another.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == kLineFeed) {
            if (!fn(line))
                return false;
            line.clear();
        } else if (text[i] != kReturn) {
            line += text[i];
        }
    }
    return true;
}

int32_t beginText(BGRTextPart* part, HDC dc, int32_t hAlign, int32_t vAlign, bool orientation)
{
    g_textState.emplace();
    BGRDCState& s = *g_textState;
    // A part without a display object gets black text on an opaque black background colour.
    const uint32_t back = part->disp ? bgrDispSecondColor(part->disp) : 0;
    if (back & kBgrTransparent) {
        s.previousBackMode = SetBkMode(dc, TRANSPARENT);
        s.backModeChanged = true;
    }
    // A copy, so that the part's own font keeps its orientation.
    LOGFONTW font = part->font;
    if (orientation)
        font.lfOrientation = font.lfEscapement;
    s.font.reset(CreateFontIndirectW(&font));
    // If the font cannot be created, the DC keeps the one it has, and the null here tells
    // bgrEndText to leave it alone.
    s.previousFont = s.font ? SelectObject(dc, s.font.get()) : nullptr;
    const uint32_t text = part->disp ? bgrDispFirstColor(part->disp) : 0;
    s.previousTextColour = SetTextColor(dc, text & kBgrRgbMask);
    s.previousBackColour = SetBkColor(dc, back & kBgrRgbMask);
    const int32_t h = hAlign == kBgrOwnersValue ? part->hAlign : hAlign;
    const int32_t v = vAlign == kBgrOwnersValue ? part->vAlign : vAlign;
    s.previousAlign = SetTextAlign(dc, bgrTextAlignFlags(h, v));
    return 0;
}

}  // namespace

// Null text gives an empty string. A lone tilde at the end is dropped, and an escape that yields 0
// ends the text there.
std::u16string bgrDecodeEscapes(const WCHAR* text)
{
    std::u16string out;
    if (!text)
        return out;
    size_t i = 0;
    while (text[i]) {
        WCHAR c = text[i++];
        if (c == kEscape) {
            if (!text[i])
                break;
            c = escaped(text, i);
        }
        if (!c)
            break;
        out += c;
    }
    return out;
}

int32_t bgrCountLines(const WCHAR* text)
{
    const std::u16string decoded = bgrDecodeEscapes(text);
    return 1 + static_cast<int32_t>(std::count(decoded.begin(), decoded.end(), kLineFeed));
}

int32_t bgrLineHeight(const BGRTextPart* part, HDC dc)
{
    PartFont f;
    if (!selectFont(part, dc, f))
        return 0;
    TEXTMETRICW metrics = {};
    if (!GetTextMetricsW(dc, &metrics))
        return 0;
    return metrics.tmHeight + metrics.tmExternalLeading;
}

// Returns 0 when measured, 1 for null or empty text, -1 when the font cannot be made and -2 when
// the DC cannot be read; both sizes are 0 unless it returns 0. The extents ignore the escapement,
// so they are those of unrotated text.
int32_t bgrMeasureText(
    const BGRTextPart* part, HDC dc, const WCHAR* text, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    if (!text || !text[0])
        return 1;
    PartFont f;
    if (!selectFont(part, dc, f))
        return -1;
    TEXTMETRICW metrics = {};
    if (!GetTextMetricsW(dc, &metrics))
        return -2;
    int32_t widest = 0;
    int32_t lines = 0;
    const bool read = eachLine(bgrDecodeEscapes(text), [&](const std::u16string& line) {
        ++lines;
        SIZE size = {};
        // Empty lines need no extent but still count towards the height: three lines of 16 plus 1
        // leading are 51 high, whatever they contain.
        if (!line.empty() &&
            !GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size))
            return false;
        widest = std::max<int32_t>(widest, size.cx);
        return true;
    });
    if (!read)
        return -2;
    *width = widest;
    *height = (metrics.tmHeight + metrics.tmExternalLeading) * lines;
    return 0;
}

int32_t bgrNormalizeEscapement(BGRTextPart* part)
{
    // The remainder keeps the sign of the escapement, so -900 stays -900 here and the next step
    // makes it 2700.
    LONG e = part->font.lfEscapement % kBgrFullTurn;
    if (e < 0)
        e += kBgrFullTurn;
    part->font.lfEscapement = e;
    // Rotated text asks for a TrueType font, since raster fonts generally cannot be turned.
    part->font.lfOutPrecision = e != 0 ? kTrueTypeOnly : kDefaultPrecision;
    return 0;
}

int32_t bgrMeasureRotated(
    BGRTextPart* part, HDC dc, const WCHAR* text, int32_t* width, int32_t* height)
{
    int32_t w = 0, h = 0;
    const int32_t result = bgrMeasureText(part, dc, text, &w, &h);
    *width = 0;
    *height = 0;
    if (result != 0)
        return result;
    bgrNormalizeEscapement(part);
    const int32_t e = part->font.lfEscapement;
    if (e == 0 || e == kHalfTurn) {
        *width = w;
        *height = h;
    } else if (e == kQuarterTurn || e == kThreeQuarterTurn) {
        *width = h;
        *height = w;
    } else {
        // The box around the turned text adds the projections of both sides. A text 100 by 20 at
        // 300 (30 degrees) gives 87 + 10 = 97 wide and 50 + 17 = 67 high.
        const double t = e * kTenth;
        const double a = t * kBgrRadiansPerDegree;
        const double b = (t + kPerpendicular) * kBgrRadiansPerDegree;
        *width = rounded(w * std::cos(a)) + rounded(h * std::cos(b));
        *height = rounded(w * std::sin(a)) + rounded(h * std::sin(b));
    }
    return 0;
}

int32_t bgrLineOffset(const BGRTextPart* part, HDC dc, int32_t* x, int32_t* y, int32_t line)
{
    if (line < 1)
        return -1;
    const int32_t a = bgrLineHeight(part, dc) * (line - 1);
    const int32_t e = part->font.lfEscapement;
    if (e == 0) {
        *y += a;
        return 0;
    }
    // Lines follow each other at 270 degrees to the text direction. At 900 the sum is a full turn,
    // so the next line lies to the right; y is subtracted because it grows downwards.
    const double angle = (e * kTenth + kLineDirection) * kBgrRadiansPerDegree;
    *x += truncated(a * std::cos(angle));
    *y -= truncated(a * std::sin(angle));
    return 0;
}

// Length of the line at angle t through the point (dx, dy) of a width by height box: the shorter
// way forward, to the right or top side, plus the shorter way back. At 45 degrees through (50, 20)
// in a 100 by 40 box, the sides are 70 away and top and bottom 28, giving 56.
int32_t bgrChordLength(double t, int32_t dx, int32_t dy, int32_t width, int32_t height)
{
    // The distances to the two sides of one direction, along the angle.
    auto along = [](int32_t near, int32_t far, double factor, int32_t* a, int32_t* b) {
        // A direction nearly parallel to the sides would divide by almost zero, so the plain
        // distances are kept.
        if (std::fabs(factor) > kNearZero) {
            near = truncated(near / factor);
            far = truncated(far / factor);
        }
        *a = std::abs(near);
        *b = std::abs(far);
    };
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    along(dx, width - dx, std::cos(t), &left, &right);
    along(dy, height - dy, std::sin(t), &top, &bottom);
    const int32_t back = std::min(left, bottom);
    return right < top ? right + back : top + back;
}

int32_t bgrFitLength(BGRTextPart* part, HDC dc, const RECT& area, int32_t x, int32_t y)
{
    bgrNormalizeEscapement(part);
    const int32_t e = part->font.lfEscapement;
    const int32_t width = area.right - area.left;
    const int32_t height = area.bottom - area.top;
    if (e == 0 || e == kHalfTurn)
        return width;
    if (e == kQuarterTurn || e == kThreeQuarterTurn)
        return height;
    const double t = radiansOf(e);
    int32_t x2 = x, y2 = y;
    // Also measures where a second line would start, one line height on; the shorter chord leaves
    // room for the height of the text as well.
    bgrLineOffset(part, dc, &x2, &y2, 2);
    const int32_t first = bgrChordLength(t, x - area.left, y - area.top, width, height);
    const int32_t second = bgrChordLength(t, x2 - area.left, y2 - area.top, width, height);
    return std::min(first, second);
}

// Replaces the text with as much of its decoded first line as fits. Null gives -1; a failed font
// (-2) or extent (-3) leaves the text as it was, while an empty area clears it and returns 0.
int32_t bgrTruncateToFit(BGRTextPart* part, HDC dc, WCHAR* text, const RECT& area)
{
    if (!text)
        return -1;
    if (area.right <= area.left || area.bottom <= area.top) {
        text[0] = 0;
        return 0;
    }
    const std::u16string decoded = bgrDecodeEscapes(text);
    // Has to run before the font is selected, because it normalizes the escapement and output
    // precision that the font is created from.
    const int32_t length =
        bgrFitLength(part, dc, area, (area.left + area.right) / 2, (area.top + area.bottom) / 2);
    PartFont f;
    if (!selectFont(part, dc, f))
        return -2;
    size_t kept = 0;
    if (length > 0) {
        for (; kept < decoded.size(); ++kept) {
            if (decoded[kept] == kLineFeed || decoded[kept] == kReturn)
                break;
            SIZE size = {};
            // Measures the whole prefix each time: with characters 10 wide and a length of 25, the
            // third reaches 30 and two are kept.
            if (!GetTextExtentPoint32W(dc, decoded.c_str(), static_cast<int>(kept + 1), &size))
                return -3;
            if (size.cx > length)
                break;
        }
    }
    // The decoded text is never longer than the text it came from.
    std::copy_n(decoded.begin(), kept, text);
    text[kept] = 0;
    return 0;
}

int32_t bgrAutosizeFont(BGRTextPart* part, HDC dc, const WCHAR* text, int32_t width, int32_t height)
{
    if (!part->autosize)
        return -1;
    if (width <= 0 || height <= 0)
        return -2;
    int32_t w = 0, h = 0;
    bgrMeasureRotated(part, dc, text, &w, &h);
    if (w <= 0 || h <= 0)
        return -3;
    // The tighter direction decides, so the scaled text keeps its proportions.
    double f = std::min(static_cast<double>(width) / w, static_cast<double>(height) / h);
    const int32_t lines = bgrCountLines(text);
    // Text of several lines that would shrink below half is scaled back up by its line count: 96
    // high on two lines in a height of 24 gives 0.25, raised to 0.5, so a font height of -24
    // becomes -12.
    if (lines > 1 && f < kAutosizeCrowded)
        f *= lines;
    part->font.lfHeight = truncated16(f * part->font.lfHeight);
    return 0;
}

// Takes the corner of the box in x and y and replaces it with the point to draw from, for the
// part's own alignment. Empty text (1) or failed measuring (-2) leaves both unchanged.
int32_t bgrPlaceText(BGRTextPart* part, HDC dc, const WCHAR* text, int32_t width, int32_t height,
    int32_t* x, int32_t* y)
{
    if (!text || !text[0])
        return 1;
    int32_t w = 0, h = 0;
    if (bgrMeasureText(part, dc, text, &w, &h) < 0)
        return -2;
    int32_t px = *x, offset = -w / 2;
    // The offset is used for rotated text only; unrotated text relies on the DC's text alignment
    // to run from the left, centre or right anchor.
    switch (part->hAlign) {
    case kBgrAlignCenter:
    case kBgrOwnersValue:
    case kBgrNone:
        px = *x + width / 2;
        offset = 0;
        break;
    case kBgrAlignRight:
        px = *x + width - 1;
        offset = w / 2;
        break;
    default:
        px = *x + 1;
        break;
    }
    int32_t c = h / 2;
    if (part->vAlign == kBgrAlignBottom)
        c = -c;
    // Starts at the middle of the box. With y 10, height 40 and text 20 high this is 31, and
    // unrotated text then anchors at 21 for its top or at 41 for its bottom.
    int32_t py = *y + height / 2 + 1;
    const int32_t e = part->font.lfEscapement;
    if (e == 0) {
        py -= c;
    } else {
        // Turns the offset and half height with the text. At 900, left-aligned text 100 by 20
        // moves 10 left and 50 down, so it runs upwards centred on the middle.
        const double t = radiansOf(e);
        px += truncated16(offset * std::cos(t) - c * std::sin(t));
        py -= truncated16(offset * std::sin(t) + c * std::cos(t));
    }
    *x = px;
    *y = py;
    return 0;
}

int32_t bgrBeginText(BGRTextPart* part, HDC dc, int32_t hAlign, int32_t vAlign)
{
    return beginText(part, dc, hAlign, vAlign, true);
}

// The characters keep the font's own lfOrientation instead of following the escapement.
int32_t bgrBeginTextKeepOrientation(BGRTextPart* part, HDC dc, int32_t hAlign, int32_t vAlign)
{
    return beginText(part, dc, hAlign, vAlign, false);
}

// Without a begin there is nothing to restore, so an extra call changes nothing and returns 0.
int32_t bgrEndText(HDC dc)
{
    if (!g_textState)
        return 0;
    BGRDCState& s = *g_textState;
    if (s.backModeChanged)
        SetBkMode(dc, s.previousBackMode);
    SetTextColor(dc, s.previousTextColour);
    SetBkColor(dc, s.previousBackColour);
    SetTextAlign(dc, s.previousAlign);
    // The old font goes back first, as the reset below destroys the state that owns the created
    // one.
    if (s.previousFont)
        SelectObject(dc, s.previousFont);
    g_textState.reset();
    return 0;
}

// Values without a case fall to left and top, which are both zero flags; bgrDrawTextFlags instead
// centres the owner's value and none.
UINT bgrTextAlignFlags(int32_t hAlign, int32_t vAlign)
{
    UINT flags = TA_LEFT;
    if (hAlign == kBgrAlignCenter)
        flags = TA_CENTER;
    else if (hAlign == kBgrAlignRight)
        flags = TA_RIGHT;
    if (vAlign == kBgrAlignBottom)
        flags |= TA_BOTTOM;
    else if (vAlign == kBgrAlignBaseline)
        flags |= TA_BASELINE;
    return flags;
}

// DrawText has no baseline alignment, so baseline becomes vertical centring. DT_VCENTER and
// DT_BOTTOM take effect only together with DT_SINGLELINE, which is not among these flags.
UINT bgrDrawTextFlags(int32_t hAlign, int32_t vAlign)
{
    UINT flags = DT_NOCLIP;
    if (vAlign == kBgrAlignBottom)
        flags |= DT_BOTTOM;
    else if (vAlign == kBgrAlignBaseline || vAlign == kBgrOwnersValue || vAlign == kBgrNone)
        flags |= DT_VCENTER;
    if (hAlign == kBgrAlignCenter || hAlign == kBgrOwnersValue || hAlign == kBgrNone)
        flags |= DT_CENTER;
    else if (hAlign == kBgrAlignRight)
        flags |= DT_RIGHT;
    return flags;
}
