/*
 * Builds an HTML page as text, one method per tag, in buffers that flush joins. Tags go to main_,
 * while text, comments and line ends follow target(), which is the open script block when scripts
 * are deferred and main_ otherwise. setScriptMode chooses whether scripts stay inline or collect
 * in the early or late list, written before and after the page. Tag methods adjust the render cell
 * first and then call writeStyle, which writes nothing here and is overridden by a writer with
 * styles. Some adjustments stay in the caller's cell.
 */
#include "web/html/html32_writer.h"

#include <string>

#include "platform/base/ascii_case.h"
#include "platform/display/system_metrics.h"
#include "web/html/html_escape.h"

namespace {

constexpr uint32_t kRgbMask = 0xFFFFFF;
constexpr uint32_t kSystemIndexLimit = 128;
constexpr int32_t kMsieDisabledFrom = 4;    // MSIE versions from 4 know DISABLED
constexpr int32_t kNetscapeStylesFrom = 6;  // Netscape versions from 6 take styles
// The border style that marks an entry field for fieldColour.
constexpr int16_t kFieldBorderStyle = 5;
// Given to an image button whose cell has no border style of its own.
constexpr int16_t kImageButtonBorder = 7;

// The colours of the system indexes 128 to 131 and above.
constexpr uint32_t kExtraSystemColours[] = {0xff0000, 0x0000ff, 0x800080, 0x800080, 0xffffff};

std::u16string number(long value)
{
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

}  // namespace

// Reduces a colour to plain RGB. The flags are tested in this order, so the first one set decides,
// and a system index is looked at after the named flags. A colour without a flag keeps its low 24
// bits.
uint32_t rfResolveColour(uint32_t colour)
{
    if (colour & RF_COLOUR_WINDOW)
        return GetSysColor(COLOR_WINDOW);
    if (colour & RF_COLOUR_WINDOW_TEXT)
        return GetSysColor(COLOR_WINDOWTEXT);
    if (colour & RF_COLOUR_APP_WORKSPACE)
        return GetSysColor(COLOR_APPWORKSPACE);
    if (colour & RF_COLOUR_BUTTON_FACE)
        return GetSysColor(COLOR_BTNFACE);
    if (colour & RF_COLOUR_SYSTEM) {
        const uint32_t index = colour & kRgbMask;
        if (index < kSystemIndexLimit)
            return GetSysColor(static_cast<int>(index));
        // Index 130 gives entry 2, 0x800080; index 200 gives 72, beyond the table, and so takes
        // the last entry, 0xffffff.
        const uint32_t extra = index - kSystemIndexLimit;
        return kExtraSystemColours[extra < std::size(kExtraSystemColours)
                ? extra
                : std::size(kExtraSystemColours) - 1];
    }
    return colour & kRgbMask;
}

RFHTML32::RFHTML32(bool msie, bool netscape, bool gridLike)
    : msie_(msie), netscape_(netscape), gridLike_(gridLike)
{
}

// Where text goes now: the open script block if scripts are deferred, otherwise the page. With
// deferred scripts but no block open, text still goes to the page.
std::u16string& RFHTML32::target()
{
    return scriptMode_ != RF_SCRIPT_INLINE && current_ ? current_->body : main_;
}

// The value is escaped and quoted here; a null value gives empty quotes. The name is written as it
// stands, so a caller that needs a blank before it puts it into the name.
void RFHTML32::attribute(std::u16string_view name, const char16_t* value)
{
    main_ += name;
    main_ += u"=\"";
    if (value)
        rfHtmlAttributeEscape(main_, value);
    main_ += u'"';
}

// Written as given: the text must bring its own leading blank and its own quoting. extraText
// differs in adding the blank.
void RFHTML32::eventsText(const char16_t* events)
{
    if (events)
        main_ += events;
}

void RFHTML32::extraText(const char16_t* extra)
{
    if (extra && *extra) {
        main_ += u' ';
        main_ += extra;
    }
}

// The address is escaped twice, as a URL here and as an attribute value in attribute(). HREF and
// NAME are written even when null, as empty texts; TARGET is left out when null.
void RFHTML32::anchorStart(const char16_t* name, const char16_t* href, const char16_t* target,
    const char16_t* attributes, const char16_t* extra)
{
    std::u16string url;
    if (href)
        rfUrlTextEscape(url, href);
    main_ += u"<A ";
    attribute(u"HREF", url.c_str());
    main_ += u' ';
    attribute(u"NAME", name);
    main_ += u' ';
    if (target)
        attribute(u"TARGET", target);
    eventsText(attributes);
    extraText(extra);
    main_ += u'>';
}

void RFHTML32::anchorEnd() { main_ += u"</A>"; }

void RFHTML32::lineBreak() { main_ += u"<BR>"; }

void RFHTML32::divStart(const char16_t* attributes, RFRenderCell* cell, const char16_t* id)
{
    main_ += u"<DIV";
    writeId(id);
    writeStyle(cell, false);
    eventsText(attributes);
    main_ += u'>';
    // newLine follows target(), whereas the tag itself goes to main_, so tags that end a line
    // belong outside a deferred script block.
    newLine();
}

void RFHTML32::divEnd()
{
    main_ += u"</DIV>";
    newLine();
}

// A null action is written as ACTION="".
void RFHTML32::formStart(const char16_t* name, const char16_t* method, const char16_t* action,
    const char16_t* attributes)
{
    std::u16string url;
    if (action)
        rfUrlTextEscape(url, action);
    main_ += u"<FORM ";
    attribute(u" NAME", name);
    attribute(u" METHOD", method);
    attribute(u" ACTION", url.c_str());
    eventsText(attributes);
    main_ += u'>';
    newLine();
}

void RFHTML32::formEnd()
{
    main_ += u"</FORM>";
    newLine();
}

void RFHTML32::horizontalRule(RFRenderCell* cell)
{
    main_ += u"<hr";
    writeStyle(cell, true);
    main_ += u'>';
    newLine();
}

// Leaves the caller's text unchanged, as this writer makes no calendar frame.
void RFHTML32::calendarFrame(std::u16string&, const char16_t*) { }

// An empty colour, which is what the base colourText answers, leaves BGCOLOR out.
void RFHTML32::layerStart(const std::u16string& colour)
{
    main_ += u"<ILAYER";
    if (!colour.empty())
        attribute(u" BGCOLOR", colour.c_str());
    main_ += u'>';
    newLine();
}

void RFHTML32::image(const char16_t* source, const char16_t* alternative, int32_t height,
    int32_t width, const char16_t* attributes, RFRenderCell* cell)
{
    std::u16string url;
    if (source)
        rfUrlTextEscape(url, source);
    main_ += u"<IMG";
    attribute(u" SRC", url.c_str());
    // A border style of exactly 0 means no border; -1, not given, leaves the choice to the
    // browser.
    if (cell && cell->borderStyle == 0)
        main_ += u" border=\"0\"";
    if (alternative)
        attribute(u" ALT", alternative);
    if (height != RF_HTML_NOT_GIVEN)
        main_ += u" HEIGHT=" + number(height);
    if (width != RF_HTML_NOT_GIVEN) {
        main_ += u" WIDTH=" + number(width);
        // Set before writeStyle, so that a style rule does not add a width of its own beside the
        // attribute.
        if (cell)
            cell->widthWritten = 1;
    }
    writeStyle(cell, true);
    eventsText(attributes);
    main_ += u'>';
}

// Writes the cell's style for a form control, except for Netscape below 6, where nothing is
// written and the cell stays as it was.
void RFHTML32::styleRule(RFRenderCell* cell, bool forButton)
{
    if (!cell || netscapeBelow6())
        return;
    // A button in the system's button colour has its background taken out, so the rule does not
    // state it. The change stays in the cell after the call.
    if (forButton && !cell->transparent &&
        static_cast<uint32_t>(cell->backgroundColor) == GetSysColor(COLOR_BTNFACE))
        cell->backgroundColor = RF_HTML_NOT_GIVEN;
    writeStyle(cell, true);
}

// Writes the disabled state of a button. It may empty `events`, so it has to run before the
// handlers are appended, and the caller passes a copy it can lose. A null cell counts as enabled.
void RFHTML32::enabledRule(RFRenderCell* cell, std::u16string& events)
{
    if (!cell || cell->enabled)
        return;
    if ((msie_ && version_ >= kMsieDisabledFrom) || (netscape_ && version_ >= kNetscapeStylesFrom))
        main_ += u" DISABLED";
    else
        events.clear();  // a browser without DISABLED gets a button without events
}

// Removes the window background from an entry field with border style 5, and for MSIE its border
// width and keyword too. It changes the cell, so it must run before the style is written. A
// transparent cell or one with another background is left alone.
void RFHTML32::fieldColour(RFRenderCell* cell)
{
    if (!cell || cell->borderStyle != kFieldBorderStyle || cell->transparent ||
        static_cast<uint32_t>(cell->backgroundColor) != GetSysColor(COLOR_WINDOW))
        return;
    cell->backgroundColor = RF_HTML_NOT_GIVEN;
    if (msie_) {
        cell->borderKeyword = RF_CELL_BORDER_NONE;
        cell->borderWidth = RF_HTML_NOT_GIVEN;
    }
}

void RFHTML32::buttonInput(const char16_t* name, const char16_t* value, const char16_t* events,
    RFRenderCell* cell, const char16_t* extra)
{
    main_ += u"<INPUT TYPE=\"button\" ";
    attribute(u"NAME", name);
    main_ += u' ';
    eventsText(extra);
    attribute(u" VALUE", value);
    styleRule(cell, true);
    // A copy that enabledRule can clear; null events become an empty text, since a string cannot
    // be made from null.
    std::u16string handlers = events ? events : u"";
    enabledRule(cell, handlers);
    main_ += handlers;
    main_ += u'>';
}

void RFHTML32::checkBox(const char16_t* name, const char16_t* value, bool checked,
    const char16_t* events, int32_t tabIndex, bool guard, const char16_t* extra,
    const char16_t* attributes, const char16_t* clickText)
{
    main_ += u"<INPUT TYPE=\"checkbox\" ";
    attribute(u"NAME", name);
    main_ += u' ';
    eventsText(attributes);
    if (checked)
        main_ += u" CHECKED";
    attribute(u" VALUE", value);
    if (tabIndex != RF_HTML_NOT_GIVEN)
        main_ += u" TABINDEX=" + number(tabIndex);
    // A guarded box gets a click handler in place of the caller's events. The default handler
    // returns false unless isNav4 is set, which cancels the click, so the box keeps its state. A
    // given clickText replaces that default.
    if (guard)
        main_ += clickText
            ? clickText
            : u" onClick=\"{if (HTRF_ReportflowClass.isNav4 == false) return false;}\"";
    else
        eventsText(events);
    extraText(extra);
    main_ += u'>';
}

// With `html` set the value is only escaped as an attribute. Otherwise it is first escaped as a
// script string and then as an attribute. A null value gives VALUE="" either way.
void RFHTML32::hiddenInput(const char16_t* name, const char16_t* value, const char16_t* attributes,
    RFRenderCell* cell, bool html, const char16_t* extra)
{
    main_ += u"<INPUT TYPE=\"hidden\" ";
    attribute(u"NAME", name);
    main_ += u' ';
    eventsText(extra);
    std::u16string text;
    if (value && !html)
        rfScriptStringEscape(text, value);
    attribute(u" VALUE", html ? value : text.c_str());
    writeStyle(cell, false);
    eventsText(attributes);
    main_ += u'>';
}

void RFHTML32::imageButton(const char16_t* name, const char16_t* source,
    const char16_t* alternative, const char16_t* events, RFRenderCell* cell, const char16_t* extra)
{
    std::u16string url;
    if (source)
        rfUrlTextEscape(url, source);
    // Without a cell the button counts as enabled.
    const bool enabled = !cell || cell->enabled;
    // For Netscape the button is a linked image inside a DIV that draws the raised border. The
    // events sit on the link, so a disabled button simply has no link. The cell gives width and
    // height here, and its style is not written.
    if (netscape_) {
        main_ += u"<DIV STYLE=\"DISPLAY:block;VISIBILITY:visible;BORDER-WIDTH:3px;"
                 u"BORDER-STYLE:outset;\">";
        if (enabled) {
            main_ += u"<A HREF=\"#\" ";
            eventsText(events);
            main_ += u'>';
        }
        main_ += u"<IMG ";
        attribute(u"NAME", name);
        main_ += u' ';
        eventsText(extra);
        attribute(u" SRC", url.c_str());
        if (alternative)
            attribute(u" ALT", alternative);
        if (cell) {
            main_ += u" WIDTH=" + number(cell->width);
            main_ += u" HEIGHT=" + number(cell->height);
        }
        // The closing tag has to match the link opened above, hence the same test.
        main_ += enabled ? u"> </A>" : u"> ";
        main_ += u"</DIV>";
        return;
    }
    main_ += u"<INPUT TYPE=\"image\" ";
    attribute(u"NAME", name);
    main_ += u' ';
    eventsText(extra);
    attribute(u" SRC", url.c_str());
    if (alternative)
        attribute(u" ALT", alternative);
    std::u16string handlers = events ? events : u"";
    if (cell) {
        // Without a border style the button takes 7, which the style sheet writer draws as outset.
        // The cell keeps that value afterwards.
        if (cell->borderStyle == -1)
            cell->borderStyle = kImageButtonBorder;
        writeStyle(cell, true);
        // MSIE from 4 is told that the button is disabled and shows it grey; other browsers get it
        // without its handlers.
        if (!cell->enabled) {
            if (msie_ && version_ >= kMsieDisabledFrom)
                main_ += u" DISABLED style=\"filter:gray\"";
            else
                handlers.clear();
        }
    }
    main_ += handlers;
    main_ += u'>';
}

// A size or maximum length of 0 or less is left out, as is a null value. Unlike textInput, the
// window background stays in the cell's style.
void RFHTML32::passwordInput(const char16_t* name, int32_t size, int32_t maxLength,
    const char16_t* value, const char16_t* events, RFRenderCell* cell, const char16_t* extra,
    const char16_t* attributes)
{
    main_ += u"<INPUT TYPE=\"password\" ";
    attribute(u"NAME", name);
    main_ += u' ';
    eventsText(attributes);
    if (size > 0)
        main_ += u" SIZE=" + number(size);
    if (maxLength > 0)
        main_ += u" MAXLENGTH=" + number(maxLength);
    if (value)
        attribute(u" VALUE", value);
    styleRule(cell, false);
    eventsText(events);
    extraText(extra);
    main_ += u'>';
}

void RFHTML32::radioButton(const char16_t* name, const char16_t* value, bool checked,
    const char16_t* events, int32_t tabIndex, bool guard, const char16_t* extra,
    const char16_t* attributes, RFRenderCell* cell, const char16_t* clickText)
{
    main_ += u"<INPUT TYPE=\"radio\" ";
    attribute(u"NAME", name);
    main_ += u' ';
    eventsText(attributes);
    if (checked)
        main_ += u" CHECKED";
    attribute(u" VALUE", value);
    if (tabIndex != RF_HTML_NOT_GIVEN)
        main_ += u" TABINDEX=" + number(tabIndex);
    // The tab index comes from the argument and is written above, so the style is asked for
    // without one; otherwise the tag could carry TABINDEX twice.
    writeStyle(cell, false);
    if (guard)
        main_ += clickText
            ? clickText
            : u" onClick=\"{if (HTRF_ReportflowClass.isNav4 == false) return false;}\"";
    else
        eventsText(events);
    extraText(extra);
    main_ += u'>';
}

void RFHTML32::resetButton(
    const char16_t* name, const char16_t* value, RFRenderCell* cell, const char16_t* attributes)
{
    main_ += u"<INPUT TYPE=\"reset\" ";
    attribute(u"NAME", name);
    main_ += u' ';
    eventsText(attributes);
    attribute(u" VALUE", value);
    // Passing false keeps a button-colour background in the style, unlike buttonInput. The cell's
    // enabled state is not looked at, and submitButton works the same way.
    styleRule(cell, false);
    main_ += u'>';
}

void RFHTML32::submitButton(
    const char16_t* name, const char16_t* value, RFRenderCell* cell, const char16_t* attributes)
{
    main_ += u"<INPUT TYPE=\"submit\" ";
    attribute(u"NAME", name);
    main_ += u' ';
    eventsText(attributes);
    attribute(u" VALUE", value);
    styleRule(cell, false);
    main_ += u'>';
}

void RFHTML32::textInput(const char16_t* name, int32_t size, int32_t maxLength,
    const char16_t* value, const char16_t* events, RFRenderCell* cell, const char16_t* extra,
    const char16_t* attributes)
{
    main_ += u"<INPUT TYPE=\"text\" ";
    attribute(u"NAME", name);
    main_ += u' ';
    eventsText(attributes);
    if (size > 0)
        main_ += u" SIZE=" + number(size);
    if (maxLength > 0)
        main_ += u" MAXLENGTH=" + number(maxLength);
    if (value)
        attribute(u" VALUE", value);
    // Before styleRule, because the rule is made from the cell as fieldColour leaves it.
    fieldColour(cell);
    styleRule(cell, false);
    eventsText(events);
    extraText(extra);
    main_ += u'>';
}

void RFHTML32::option(const char16_t* value, bool selected)
{
    main_ += u"<OPTION";
    attribute(u" VALUE", value);
    if (selected)
        main_ += u" SELECTED";
    main_ += u'>';
}

// Opens a script, either in the page or in a block for later. The whole start tag, language and
// source included, serves as the identity of a block, so it is built first and compared as text.
void RFHTML32::scriptStart(const char16_t* language, const char16_t* source)
{
    std::u16string start = u"<SCRIPT";
    {
        std::u16string lang;
        rfHtmlAttributeEscape(lang, language ? language : u"");
        start += u" LANGUAGE=\"" + lang + u"\"";
    }
    if (source) {
        std::u16string url, escaped;
        rfUrlTextEscape(url, source);
        rfHtmlAttributeEscape(escaped, url);
        start += u" SRC=\"" + escaped + u"\"";
    }
    start += u'>';
    if (scriptMode_ == RF_SCRIPT_INLINE) {
        main_ += start;
        // A script with a source has no code of its own, so its end tag follows on the same line.
        if (!source)
            newLine();
        return;
    }
    // A script with the same start tag as the one just closed goes on in that block, so a run of
    // equal scripts shares one tag. setScriptMode clears previous_ when the mode changes, so the
    // block found here belongs to the current list.
    if (previous_ && previous_->start == start) {
        current_ = previous_;
        return;
    }
    std::list<ScriptBlock>& list = scriptMode_ == RF_SCRIPT_LATE ? late_ : early_;
    // current_ and previous_ point into these lists. std::list keeps its elements in place when it
    // grows; a vector would leave the pointers dangling.
    list.push_back({start, {}});
    current_ = &list.back();
}

void RFHTML32::scriptEnd()
{
    if (scriptMode_ == RF_SCRIPT_INLINE) {
        main_ += u"</SCRIPT>";
        newLine();
        return;
    }
    // No end tag is stored for a deferred block; writeBlocks adds it. The closed block is
    // remembered so that the next scriptStart can continue it.
    previous_ = current_;
    current_ = nullptr;
}

void RFHTML32::selectStart(const char16_t* name, const char16_t* events, RFRenderCell* cell,
    const char16_t* extra, const char16_t* attributes)
{
    main_ += u"<SELECT ";
    attribute(u"NAME", name);
    main_ += u' ';
    eventsText(attributes);
    main_ += u' ';
    styleRule(cell, false);
    eventsText(events);
    extraText(extra);
    // DISABLED is written for every browser here, without the version test of enabledRule, and the
    // events stay.
    if (cell && !cell->enabled)
        main_ += u" DISABLED";
    main_ += u'>';
}

void RFHTML32::selectEnd() { main_ += u"</SELECT>"; }

void RFHTML32::spanStart(
    const char16_t* attributes, RFRenderCell* cell, const char16_t* extra, const char16_t* id)
{
    main_ += u"<SPAN";
    writeId(id);
    writeStyle(cell, false);
    eventsText(attributes);
    extraText(extra);
    main_ += u'>';
}

void RFHTML32::spanEnd() { main_ += u"</SPAN>"; }

void RFHTML32::tableStart(bool bareBorder, RFRenderCell* cell, int32_t border, int32_t cellSpacing,
    int32_t cellPadding, int32_t width, int32_t rules, const char16_t* id)
{
    // Indexed by the rules argument from RF_RULES_ALL to RF_RULES_ROWS; a value outside that range
    // writes no RULES.
    static const char16_t* const kRules[] = {
        u" RULES=ALL", u" RULES=COLS", u" RULES=GROUPS", u" RULES=NONE", u" RULES=ROWS"};
    main_ += u"<TABLE";
    writeId(id);
    // Must precede writeStyle: the style sheet writer gives a coloured cell a width of 100% unless
    // this flag is set.
    if (width != RF_HTML_NOT_GIVEN && cell)
        cell->widthWritten = 1;
    writeStyle(cell, false);
    if (cellSpacing != RF_HTML_NOT_GIVEN)
        main_ += u" CELLSPACING=" + number(cellSpacing);
    if (cellPadding != RF_HTML_NOT_GIVEN)
        main_ += u" CELLPADDING=" + number(cellPadding);
    // A given border wins over bareBorder, which writes the attribute without a number.
    if (border != RF_HTML_NOT_GIVEN)
        main_ += u" BORDER=" + number(border);
    else if (bareBorder)
        main_ += u" BORDER";
    if (rules >= RF_RULES_ALL && rules <= RF_RULES_ROWS)
        main_ += kRules[rules];
    if (width != RF_HTML_NOT_GIVEN)
        main_ += u" WIDTH=" + number(width);
    main_ += u'>';
    newLine();
}

void RFHTML32::tableEnd()
{
    main_ += u"</TABLE>";
    newLine();
}

// Spans of 1 or less and widths of 0 or less are left out. A data cell is left-aligned by default,
// so left gets no ALIGN; headerCellStart treats centre that way instead.
void RFHTML32::cellStart(const char16_t* attributes, RFRenderCell* cell, int32_t columnSpan,
    int32_t rowSpan, int32_t width, bool noWrap)
{
    main_ += u"<TD";
    if (width > 0 && cell)
        cell->widthWritten = 1;
    if (noWrap)
        main_ += u" NOWRAP";
    if (cell) {
        writeStyle(cell, false);
        if (cell->alignment == RF_CELL_ALIGN_RIGHT)
            main_ += u" ALIGN=right";
        else if (cell->alignment == RF_CELL_ALIGN_CENTER)
            main_ += u" ALIGN=center";
        if (cell->verticalAlign == RF_CELL_VALIGN_BASELINE)
            main_ += u" VALIGN=BASELINE";
        else if (cell->verticalAlign == RF_CELL_VALIGN_BOTTOM)
            main_ += u" VALIGN=BOTTOM";
        else if (cell->verticalAlign == RF_CELL_VALIGN_TOP)
            main_ += u" VALIGN=TOP";
    }
    if (columnSpan > 1)
        main_ += u" COLSPAN=" + number(columnSpan);
    if (rowSpan > 1)
        main_ += u" ROWSPAN=" + number(rowSpan);
    if (width > 0)
        main_ += u" WIDTH=" + number(width);
    eventsText(attributes);
    main_ += u'>';
}

void RFHTML32::cellEnd() { main_ += u"</TD>"; }

void RFHTML32::textAreaStart(const char16_t* name, int32_t rows, int32_t columns, bool wrap,
    const char16_t* events, RFRenderCell* cell, const char16_t* extra, const char16_t* attributes)
{
    main_ += u"    <TEXTAREA ";
    attribute(u"NAME", name);
    main_ += u' ';
    eventsText(attributes);
    if (rows > 0)
        main_ += u" ROWS=" + number(rows);
    if (columns > 0)
        main_ += u" COLS=" + number(columns);
    main_ += wrap ? u" WRAP" : u" WRAP=\"off\"";
    if (cell) {
        // The cell is adjusted before its style is written, as in textInput. The style goes
        // straight to writeStyle, so the Netscape test of styleRule does not apply to text areas.
        fieldColour(cell);
        writeStyle(cell, true);
    }
    eventsText(events);
    extraText(extra);
    main_ += u'>';
}

void RFHTML32::textAreaEnd() { main_ += u"</TEXTAREA>"; }

void RFHTML32::headerCellStart(const char16_t* attributes, RFRenderCell* cell, int32_t columnSpan,
    int32_t rowSpan, int32_t width)
{
    main_ += u"<TH";
    if (width > 0 && cell)
        cell->widthWritten = 1;
    if (cell) {
        writeStyle(cell, false);
        // Browsers centre a header cell by default, so centre is left out and any alignment other
        // than right or centre is written as left.
        if (cell->alignment == RF_CELL_ALIGN_RIGHT)
            main_ += u" ALIGN=right";
        else if (cell->alignment != RF_CELL_ALIGN_CENTER)
            main_ += u" ALIGN=left";
        if (cell->verticalAlign == RF_CELL_VALIGN_BASELINE)
            main_ += u" VALIGN=BASELINE";
        else if (cell->verticalAlign == RF_CELL_VALIGN_BOTTOM)
            main_ += u" VALIGN=BOTTOM";
        else if (cell->verticalAlign == RF_CELL_VALIGN_TOP)
            main_ += u" VALIGN=TOP";
    }
    if (columnSpan > 1)
        main_ += u" COLSPAN=" + number(columnSpan);
    if (rowSpan > 1)
        main_ += u" ROWSPAN=" + number(rowSpan);
    if (width > 0)
        main_ += u" WIDTH=" + number(width);
    eventsText(attributes);
    main_ += u'>';
}

void RFHTML32::headerCellEnd() { main_ += u"</TH>"; }

void RFHTML32::rowStart(const char16_t* attributes, RFRenderCell* cell, const char16_t* id)
{
    main_ += u"<TR";
    writeId(id);
    if (cell) {
        const int32_t height = cell->height;
        // The style is written without the height, and the height is then put back, so the
        // caller's cell is unchanged in that field.
        cell->height = RF_HTML_NOT_GIVEN;  // a row takes its height from its cells
        writeStyle(cell, false);
        cell->height = height;
    }
    eventsText(attributes);
    main_ += u'>';
}

void RFHTML32::rowEnd() { main_ += u"</TR>"; }

// HTML 3.2 has no BUTTON element, so this becomes an input button; the third argument is not used.
void RFHTML32::buttonElement(const char16_t* name, const char16_t* value, const char16_t*,
    const char16_t* events, RFRenderCell* cell, const char16_t* extra)
{
    buttonInput(name, value, events, cell, extra);
}

// HTML 3.2 has neither field sets nor legends, so these four write nothing and the content between
// them stands alone.
void RFHTML32::fieldSetStart(const char16_t*, RFRenderCell*, const char16_t*) { }
void RFHTML32::fieldSetEnd() { }
void RFHTML32::legendStart(const char16_t*, RFRenderCell*, const char16_t*) { }
void RFHTML32::legendEnd() { }

void RFHTML32::comment(std::u16string_view text)
{
    std::u16string& out = target();
    out += u"<!-- ";
    // A comment ends at the first "--": the text keeps none.
    for (size_t i = 0; i < text.size(); ++i) {
        // A blank goes between two neighbouring hyphens: "a--b" becomes "a- -b" and "---" becomes
        // "- - -". A hyphen at the very end is kept apart from the closing mark by the blank in
        // front of it.
        out += text[i];
        if (text[i] == u'-' && i + 1 < text.size() && text[i + 1] == u'-')
            out += u' ';
    }
    out += u" -->";
}

// Escapes the text for HTML, also inside a deferred script block; script code that must arrive
// unchanged goes through rawText.
void RFHTML32::text(std::u16string_view text, bool keepLineEnds)
{
    rfHtmlEscape(target(), text, keepLineEnds);
}

void RFHTML32::rawText(std::u16string_view text) { target() += text; }

void RFHTML32::newLine() { target() += u"\r\n"; }

// Writes the blocks in order and joins neighbours with equal start tags, ignoring ASCII case. For
// tags A, A, B it writes A, both bodies, an end tag, then B, its body and an end tag. An empty
// list writes nothing.
void RFHTML32::writeBlocks(ShStrBuf* out, const std::list<ScriptBlock>& blocks)
{
    const ScriptBlock* last = nullptr;
    for (const ScriptBlock& b : blocks) {
        if (!last) {
            shStrBufAppend(out, b.start.c_str());
            shStrBufAppend(out, u"\r\n");
        } else if (!vx::asciiEqualNoCase<char16_t>(b.start, last->start)) {
            shStrBufAppend(out, u"</SCRIPT>\r\n");
            shStrBufAppend(out, b.start.c_str());
            shStrBufAppend(out, u"\r\n");
        }
        shStrBufAppendN(out, b.body.data(), static_cast<uint32_t>(b.body.size()));
        last = &b;
    }
    // Closes the last script; `last` is null when there were no blocks, and then there is no tag
    // to close.
    if (last)
        shStrBufAppend(out, u"</SCRIPT>\r\n");
}

// Early scripts come first, then head, page and tail, and late scripts last. Nothing is cleared,
// so a second call would write the same content again. A script must have been ended by then if it
// is inline, as its end tag comes from scriptEnd.
void RFHTML32::flush(ShStrBuf* out)
{
    writeBlocks(out, early_);
    shStrBufAppendN(out, head_.data(), static_cast<uint32_t>(head_.size()));
    shStrBufAppendN(out, main_.data(), static_cast<uint32_t>(main_.size()));
    shStrBufAppendN(out, tail_.data(), static_cast<uint32_t>(tail_.size()));
    writeBlocks(out, late_);
}

// An empty text stands for no colour; the style sheet writer overrides this with a real one.
std::u16string RFHTML32::colourText(uint32_t) { return {}; }

// Prepended text goes before everything collected so far: "A" and then a prepended "B" gives "BA".
// writeTail follows the same rule.
void RFHTML32::writeHead(std::u16string_view text, bool prepend)
{
    if (prepend && !head_.empty())
        head_.insert(0, text);
    else
        head_ += text;
}

void RFHTML32::writeTail(std::u16string_view text, bool prepend)
{
    if (prepend && !tail_.empty())
        tail_.insert(0, text);
    else
        tail_ += text;
}

// Answers the mode it replaces, so that a caller can put it back afterwards.
int32_t RFHTML32::setScriptMode(int32_t mode)
{
    const int32_t previous = scriptMode_;
    // A real change drops both block pointers: an open block takes no more text, and the next
    // script cannot continue a block of the other list. Setting the same mode again leaves an open
    // block usable. Going from late to early and back therefore starts a new late block, which
    // writeBlocks still joins to the earlier one if their tags match.
    if (mode != scriptMode_) {
        current_ = nullptr;
        previous_ = nullptr;
    }
    scriptMode_ = mode;
    return previous;
}

// The base writer has no styles. The tag methods call this while the tag is still open, so an
// override adds its attributes there.
void RFHTML32::writeStyle(RFRenderCell*, bool) { }

// Ids given for divisions, spans, tables and rows are dropped here.
void RFHTML32::writeId(const char16_t*) { }
