/*
 * Turns the style of each render cell into a CSS class and makes the tag refer to it. writeStyle
 * passes the cell to writeRule, which builds a key from the cell's style fields and looks it up in
 * styles_: a known key gives the cell the earlier id and class, a new key adds a rule to style_.
 * Rules gather in style_ while the tags gather in the base writer, so flush can put the complete
 * sheet in front of the page. A cell's fields must be final before writeStyle runs, because the
 * rule is made from them at that moment.
 */
#include "web/html/html32_style_sheet_writer.h"

#include <cstdio>

#include "web/html/html_escape.h"

namespace {

// Two reserved tab indexes that writeStyle writes negated, so 32766 becomes TABINDEX=-32766.
constexpr int32_t kNotInTabOrder = 32766;
constexpr int32_t kLastTabGuard = 32765;

std::u16string ascii(const char* text)
{
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string hex(const char* format, unsigned long value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return ascii(text);
}

std::u16string decimal(long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    return ascii(text);
}

// The lowest byte is red and the third is blue, the order GetSysColor uses: 0xFF8000 becomes
// "#0080ff".
std::u16string rgbText(uint32_t colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02lx%02lx%02lx", static_cast<unsigned long>(colour & 0xFF),
        static_cast<unsigned long>((colour >> 8) & 0xFF),
        static_cast<unsigned long>((colour >> 16) & 0xFF));
    return ascii(text);
}

struct SystemName {
    uint32_t colour;
    const char16_t* name;
};

// Matched on the whole value, flag and index together; a value without an entry is resolved to an
// RGB text instead.
constexpr SystemName kSystemNames[] = {
    {0x2000000, u"windowtext"},
    {0x4000000, u"buttonface"},
    {0x8000000, u"scrollbar"},
    {0x8000004, u"menu"},
    {0x8000006, u"windowframe"},
    {0x8000007, u"menutext"},
    {0x800000A, u"activeborder"},
    {0x800000B, u"inactiveborder"},
    {0x800000D, u"highlight"},
    {0x800000E, u"highlighttext"},
    {0x8000010, u"buttonshadow"},
    {0x8000012, u"buttontext"},
    {0x8000014, u"buttonhighlight"},
    {0x10000000, u"appworkspace"},
    {0x40000000, u"window"},
};

// Values below this are plain 24-bit colours; from here up a flag bit is set.
constexpr uint32_t kFirstFlag = 0x1000000;

// Indexed by the cell's borderStyle, so the order of the entries is part of the data: 5 gives
// inset, 7 gives outset.
const char16_t* const kBorderStyles[] = {
    u";BORDER-STYLE:none",
    u";BORDER-STYLE:groove",
    u";BORDER-STYLE:solid",
    u";BORDER-STYLE:double",
    u";BORDER-STYLE:none none solid",
    u";BORDER-STYLE:inset",
    u";BORDER-STYLE:outset",
    u";BORDER-STYLE:outset",
    u";BORDER-STYLE:inset",
    u";BORDER-STYLE:ridge",
    u";BORDER-STYLE:groove",
};

// Indexed by the cell's borderKeyword, which writeRule checks against the medium to thick range
// first.
const char16_t* const kBorderWidths[] = {
    u";BORDER-WIDTH:medium", u";BORDER-WIDTH:thin", u";BORDER-WIDTH:thick"};

// Indexed by the cell's cursor; entry 0 is a placeholder, as a cursor of 0 writes nothing.
const char16_t* const kCursors[] = {
    nullptr,
    u";cursor:all-scroll",
    u";cursor:col-resize",
    u";cursor:crosshair",
    u";cursor:default",
    u";cursor:hand",
    u";cursor:help",
    u";cursor:move",
    u";cursor:no-drop",
    u";cursor:not-allowed",
    u";cursor:pointer",
    u";cursor:progress",
    u";cursor:row-resize",
    u";cursor:text",
    u";cursor:url",
    u";cursor:vertical-text",
    u";cursor:wait",
    u";cursor:n-resize",
    u";cursor:ne-resize",
    u";cursor:nw-resize",
    u";cursor:s-resize",
    u";cursor:se-resize",
    u";cursor:sw-resize",
    u";cursor:e-resize",
    u";cursor:w-resize",
};

bool identifierCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
        c == u'-';
}

// A font text as a style value may not end the rule or the style element.
std::u16string styleValue(std::u16string_view text)
{
    std::u16string out;
    for (char16_t c : text)
        out += (c == u';' || c == u'{' || c == u'}' || c == u'<' || c == u'>') ? u' ' : c;
    return out;
}

// The style key of a cell: everything its rule is made of.
std::u16string styleKey(const RFRenderCell& c)
{
    // The font is the one part of varying length. What follows it has a fixed width, so two
    // different cells cannot run together into the same key. A new field that affects the rule
    // must be added here too, or cells that differ in it would share a class.
    std::u16string key = c.font;
    key += c.italic ? u'I' : u'N';
    key += c.underline ? u'U' : u'N';
    key += c.strikeThrough ? u'S' : u'N';
    key += c.transparent ? u'T' : u'O';
    // Small values become one character each; -1 becomes "/", the character before "0".
    for (int32_t v :
        {int32_t{c.alignment}, int32_t{c.borderStyle}, c.borderKeyword, c.overflow, c.wordBreak})
        key += static_cast<char16_t>(u'0' + v);
    key += hex("%04lX", static_cast<uint16_t>(c.fontWeight));
    for (int32_t v : {c.textColor, c.backgroundColor, c.borderWidth})
        key += hex("%08lX", static_cast<uint32_t>(v));
    key += static_cast<char16_t>(u'0' + c.cursor);
    key += hex("%08lX", static_cast<uint32_t>(c.borderColor));
    key += c.widthWritten ? u'W' : u'F';
    key += c.colorOnly ? u'C' : u'-';
    return key;
}

}  // namespace

RFHTML32WithStyleSheet::RFHTML32WithStyleSheet(
    RFReportRecord* report, std::u16string_view objectName, bool msie, bool netscape, bool gridLike)
    : RFHTML32(msie, netscape, gridLike), report_(report), objectName_(objectName)
{
    std::u16string id;
    rfHtmlAttributeEscape(id, objectName_);
    // The rules stand inside an HTML comment so that a browser without style sheets does not show
    // them as text.
    style_ = u"<STYLE ID=\"" + id + u"_stylesheet\" TYPE=\"text/css\">\r\n<!--\r\n";
}

std::u16string RFHTML32WithStyleSheet::className(uint32_t id) const
{
    // With the object name "Sales Q1" and id 26 the class is "Sales-Q11A".
    std::u16string name;
    for (char16_t c : objectName_)
        name += identifierCharacter(c) ? c : u'-';
    name += hex("%lX", id);
    return name;
}

std::u16string RFHTML32WithStyleSheet::colourText(uint32_t colour)
{
    if (colour < kFirstFlag)
        return rgbText(colour);
    // The names are used for MSIE; other browsers get the colour the system has at this moment as
    // RGB.
    if (msie_)
        for (const SystemName& s : kSystemNames)
            if (s.colour == colour)
                return s.name;
    return rgbText(rfResolveColour(colour));
}

void RFHTML32WithStyleSheet::writeRule(RFRenderCell& c)
{
    const std::u16string key = styleKey(c);
    // The cell's own id is replaced, so from here on it carries the id of the first cell with this
    // style.
    if (auto found = styles_.find(key); found != styles_.end()) {
        c.id = found->second;
        c.styleClass = className(c.id);
        return;
    }
    styles_.emplace(key, c.id);
    c.styleClass = className(c.id);
    std::u16string& s = style_;
    // Each declaration brings its own semicolon in front, so any of them can be left out; CSS
    // accepts the empty one after the brace.
    s += u"." + c.styleClass + u"{";
    if (c.transparent) {
        if (msie_)
            s += u";background-color:transparent";
    } else if (c.backgroundColor != RF_HTML_NOT_GIVEN) {
        s += u";background-color:" + colourText(static_cast<uint32_t>(c.backgroundColor));
        // Callers that write a WIDTH attribute set widthWritten before the style is written;
        // otherwise this would compete with their width.
        if (!c.widthWritten)
            s += u"; width:100%";
    }
    if (c.overflow == RF_CELL_OVERFLOW_SCROLL)
        s += u";OVERFLOW:scroll";
    else if (c.overflow == RF_CELL_OVERFLOW_HIDDEN)
        s += u";OVERFLOW:hidden";
    else if (c.overflow == RF_CELL_OVERFLOW_AUTO)
        s += u";OVERFLOW:auto";
    if (!c.font.empty()) {
        if (c.textColor != RF_HTML_NOT_GIVEN)
            s += u";COLOR:" + colourText(static_cast<uint32_t>(c.textColor));
        const std::u16string font = styleValue(c.font);
        const size_t blank = font.find(u' ');
        // The font text is a size, a blank and a family: "9pt Arial" is split into font-size 9pt
        // and font-family Arial for Netscape. Without a blank Netscape gets neither.
        if (netscape_ && blank != std::u16string::npos)
            s += u";font-size:" + font.substr(0, blank) + u";font-family:" + font.substr(blank + 1);
        else if (!netscape_)
            s += u";FONT:" + font;
        // These follow FONT because that shorthand resets style and weight.
        s += c.italic ? u";FONT-STYLE:italic" : u";FONT-STYLE:normal";
        s += c.fontWeight > RF_CELL_BOLD_ABOVE ? u";FONT-WEIGHT:bold" : u";FONT-WEIGHT:normal";
        if (c.underline)
            s += u";TEXT-DECORATION:underline";
        if (c.strikeThrough)
            s += u";TEXT-DECORATION:line-through";
        if (!c.underline && !c.strikeThrough)
            s += u";TEXT-DECORATION:none";
        s += c.alignment == RF_CELL_ALIGN_RIGHT   ? u";TEXT-ALIGN:right"
            : c.alignment == RF_CELL_ALIGN_CENTER ? u";TEXT-ALIGN:center"
                                                  : u";TEXT-ALIGN:left";
        if (c.wordBreak == RF_CELL_BREAK_ANYWHERE)
            s += u";WORD-BREAK:break-all";
        else if (c.wordBreak == RF_CELL_BREAK_KEEP_WORDS)
            s += u";WORD-BREAK:keep-all";
        // Must also come after FONT, which would set the size and line height again.
        if (c.font == u"DUMMY")
            s += u";FONT-SIZE:0;LINE-HEIGHT:0";
    } else if (c.colorOnly) {
        s += u";COLOR:" + colourText(static_cast<uint32_t>(c.textColor));
    }
    // The unsigned cast turns -1 into 65535, which lies outside the table, so one test covers both
    // ends.
    const auto border = static_cast<uint16_t>(c.borderStyle);
    if (border < std::size(kBorderStyles))
        s += kBorderStyles[border];
    if (c.borderStyle != 0 && c.borderStyle != -1) {
        // A negative width means that no pixel width is given; the keyword is then used if it is
        // in range.
        if (c.borderWidth < 0) {
            if (c.borderKeyword >= RF_CELL_BORDER_MEDIUM && c.borderKeyword <= RF_CELL_BORDER_THICK)
                s += kBorderWidths[c.borderKeyword];
        } else {
            s += u";BORDER-WIDTH:" + decimal(c.borderWidth) + u"px";
        }
    }
    if (c.borderColor >= 0)
        s += u";BORDER-COLOR:" + colourText(static_cast<uint32_t>(c.borderColor));
    if (c.cursor > 0 && static_cast<size_t>(c.cursor) < std::size(kCursors))
        s += kCursors[c.cursor];
    s += u"}\r\n";
}

void RFHTML32WithStyleSheet::writeStyle(RFRenderCell* cell, bool flag)
{
    if (!cell)
        return;
    writeRule(*cell);
    if (!cell->styleClass.empty())
        main(u" CLASS=" + cell->styleClass);
    // Callers that write TABINDEX themselves, or whose tag takes none, pass false.
    if (!flag || cell->tabIndex == -1)
        return;
    const int32_t index = cell->tabIndex;
    const bool guard = index == kNotInTabOrder || index == kLastTabGuard;
    main(u" TABINDEX=" + decimal(guard ? -index : index));
}

void RFHTML32WithStyleSheet::flush(ShStrBuf* out)
{
    // The end of the sheet goes into style_ itself, so flush is called once, after the last cell
    // is styled; a later rule would land behind the closing tag.
    style_ += u"-->\r\n</STYLE>\r\n";
    shStrBufAppendN(out, style_.data(), static_cast<uint32_t>(style_.size()));
    shStrBufAppend(out, u"\r\n");
    RFHTML32::flush(out);
}
