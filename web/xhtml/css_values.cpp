// The values of the style rules; see the header.

#include "web/xhtml/css_values.h"

#include <array>
#include <cstdio>

#include "platform/display/system_metrics.h"

namespace {

constexpr char16_t kFirstNonAscii = 0x80;
constexpr char16_t kFirstPrintable = 0x20;
constexpr uint32_t kRgbLimit = 0x1000000;
constexpr uint32_t kRgbMask = 0xFFFFFF;
constexpr uint32_t kWindow = 0x40000000;
constexpr uint32_t kWindowText = 0x2000000;
constexpr uint32_t kAppWorkspace = 0x10000000;
constexpr uint32_t kButtonFace = 0x4000000;
constexpr uint32_t kSystemIndex = 0x8000000;
constexpr uint32_t kSystemIndexLimit = 128;
constexpr uint32_t kIndexBlue = 128;
constexpr uint32_t kIndexRed = 129;
constexpr uint32_t kIndexPurple = 130;
constexpr uint32_t kIndexPurpleToo = 131;
// Colours keep red in the low byte, so blue is 0xFF0000 and red 0x0000FF, the reverse of the CSS
// order.
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kPurple = 0x800080;
constexpr uint32_t kWhite = 0xFFFFFF;

struct SystemName {
    uint32_t color;
    const char16_t* name;
};

// Matched on the whole value: a colour with a system flag and any other low bits finds no entry
// here and is resolved to RGB instead.
constexpr std::array kSystemNames{
    SystemName{0x2000000, u"windowtext"},
    SystemName{0x4000000, u"buttonface"},
    SystemName{0x8000000, u"scrollbar"},
    SystemName{0x8000004, u"menu"},
    SystemName{0x8000006, u"windowframe"},
    SystemName{0x8000007, u"menutext"},
    SystemName{0x800000A, u"activeborder"},
    SystemName{0x800000B, u"inactiveborder"},
    SystemName{0x800000D, u"highlight"},
    SystemName{0x800000E, u"highlighttext"},
    SystemName{0x8000010, u"buttonshadow"},
    SystemName{0x8000012, u"buttontext"},
    SystemName{0x8000014, u"buttonhighlight"},
    SystemName{0x10000000, u"appworkspace"},
    SystemName{0x40000000, u"window"},
};

// Indexed by cursor kind, so the order is part of the meaning; slot 0 is null because kind 0
// stands for no cursor.
constexpr std::array<const char16_t*, 25> kCursorNames{nullptr, u"all-scroll", u"col-resize",
    u"crosshair", u"default", u"hand", u"help", u"move", u"no-drop", u"not-allowed", u"pointer",
    u"progress", u"row-resize", u"text", u"url", u"vertical-text", u"wait", u"n-resize",
    u"ne-resize", u"nw-resize", u"s-resize", u"se-resize", u"sw-resize", u"e-resize", u"w-resize"};

// Turns a system colour into RGB. The flags are tested in a fixed order and the first one set
// wins; for the first four the low bits are ignored.
uint32_t resolve(uint32_t color)
{
    if (color & kWindow)
        return GetSysColor(COLOR_WINDOW);
    if (color & kWindowText)
        return GetSysColor(COLOR_WINDOWTEXT);
    if (color & kAppWorkspace)
        return GetSysColor(COLOR_APPWORKSPACE);
    if (color & kButtonFace)
        return GetSysColor(COLOR_BTNFACE);
    // No known flag is set, so the low 24 bits are taken as the RGB value: 0x1123456 gives
    // 0x123456.
    if (!(color & kSystemIndex))
        return color & kRgbMask;
    // The low 24 bits are now an index: 0x8000005 asks GetSysColor for 5. Indexes 128 to 131 have
    // fixed colours that the system does not supply, and any higher one becomes white.
    const uint32_t index = color & kRgbMask;
    if (index < kSystemIndexLimit)
        return GetSysColor(static_cast<int>(index));
    switch (index) {
    case kIndexBlue:
        return kBlue;
    case kIndexRed:
        return kRed;
    case kIndexPurple:
    case kIndexPurpleToo:
        return kPurple;
    default:
        return kWhite;
    }
}

}  // namespace

std::u16string rfCssColorText(uint32_t color, bool internetExplorer)
{
    // Values below 0x1000000 are plain RGB and never get a name. A system colour missing from the
    // table falls through to the hexadecimal form.
    if (color >= kRgbLimit && internetExplorer) {
        for (const SystemName& entry : kSystemNames) {
            if (entry.color == color)
                return entry.name;
        }
    }
    const uint32_t rgb = color < kRgbLimit ? color : resolve(color);
    // The literal's size counts its terminator: eight bytes for seven characters.
    char text[sizeof "#rrggbb"];
    // The low byte is written first, which puts red in front: 0x0000FF becomes "#ff0000".
    std::snprintf(
        text, sizeof text, "#%02x%02x%02x", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    // Widens each ASCII character to UTF-16 and leaves out the terminator.
    return std::u16string(text, text + sizeof text - 1);
}

const char16_t* rfCssCursorName(int32_t kind)
{
    // Checked before the cast to size_t, which would turn a negative kind into a huge index.
    if (kind <= 0 || kind >= static_cast<int32_t>(kCursorNames.size()))
        return nullptr;
    return kCursorNames[static_cast<size_t>(kind)];
}

std::u16string rfCssName(std::u16string_view name)
{
    std::u16string out;
    for (char16_t c : name) {
        // Characters are replaced one for one, so the length is kept: "a b" becomes "a_b". A
        // leading digit stays as it is.
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
            (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c >= kFirstNonAscii;
        out += keep ? c : u'_';
    }
    return out;
}

std::u16string rfCssFontFace(std::u16string_view face)
{
    // Dropped without a substitute, so the text can shrink, even to nothing; spaces and commas are
    // kept.
    constexpr std::u16string_view kDropped = u"\"'\\;{}<>";
    std::u16string out;
    for (char16_t c : face) {
        if (c >= kFirstPrintable && kDropped.find(c) == std::u16string_view::npos)
            out += c;
    }
    return out;
}
