/*
 * Writes the HTML 4.0 elements and turns a cell's measures into style text. Elements that take a
 * cell style pass through writeStyle, which puts the placement inline in the open tag or, for
 * Netscape below 6, adds a rule to the shared style sheet text and names it in the tag. A button
 * is built in two layers: the outer tag, then a box from an adjusted copy of the cell, written by
 * the inherited image and div methods. Code that needs the report's own unit scale must run
 * between leaveFineUnits and enterFineUnits, in that order.
 */
#include "web/html/html40_writer.h"

#include <cstdio>

#include "engine/base/report_record.h"
#include "engine/expr/colors.h"
#include "engine/expr/report_scale.h"
#include "runtime/com/sequence_counter.h"
#include "web/html/html_escape.h"
#include "web/render/format_length.h"

namespace {

constexpr int16_t kFineUnitsPerInch = 1000;
constexpr int32_t kButtonInset = 5;  // pixels the inner box of a button keeps off its edges
constexpr int32_t kDefaultCursor = 4;
constexpr uint32_t kFirstColourFlag = 0x1000000;  // lower values are RGB

// Widens each char to one UTF-16 unit, which is right for 7-bit text only, such as the numbers
// formatted here.
std::u16string ascii(const char* text)
{
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace

RFHTML40::RFHTML40(
    RFReportRecord* report, std::u16string_view objectName, bool msie, bool netscape, bool gridLike)
    : RFHTML32WithStyleSheet(report, objectName, msie, netscape, gridLike), units_(report)
{
    // During construction this virtual call reaches this class's version, so an override in a
    // derived class would not run here.
    enterFineUnits();
}

void RFHTML40::enterFineUnits() { units_.set(kFineUnitsPerInch); }

void RFHTML40::leaveFineUnits() { units_.restore(); }

// Appends to the caller's text, not to the page. A null or empty object name gives the id
// htmlrf_calFrame.
void RFHTML40::calendarFrame(std::u16string& out, const char16_t* objectName)
{
    std::u16string id;
    rfHtmlAttributeEscape(id, objectName && *objectName ? objectName : u"htmlrf");
    out += u"<iframe src=\"javascript:false;\" style=\"display:none;position:absolute;"
           u"width:172px;height:182px;z-index:32767;\" id=\"" +
        id +
        u"_calFrame\" marginheight=\"0\" marginwidth=\"0\" noresize frameborder=\"0\" "
        u"scrolling=\"no\" onblur=\"{this.style.display='none';}\"></iframe>\r\n";
}

void RFHTML40::buttonElement(const char16_t* name, const char16_t* value, const char16_t* picture,
    const char16_t* events, RFRenderCell* cell, const char16_t* extra)
{
    main(u"<BUTTON TYPE=\"button\" ");
    attribute(u"NAME", name);
    main(u" ");
    eventsText(extra);
    attribute(u" VALUE", value);
    styleRule(cell, true);
    std::u16string handlers = events ? events : u"";
    // The handlers go in by reference and may come back changed, so they are written only after
    // this call.
    enabledRule(cell, handlers);
    main(handlers);
    main(u">");
    if (cell) {
        // A copy keeps the caller's cell as it was. The inner box starts at 0,0 because its
        // position counts from the button, not from the band.
        RFRenderCell inner = *cell;
        inner.id = shNextSequenceNumber();
        inner.styleClass.clear();
        inner.x = inner.y = 0;
        inner.cursor = kDefaultCursor;
        inner.transparent = 1;
        // The pixel inset is converted while the report's own resolutions are back in force.
        // Leaving before enterFineUnits would keep the writer out of fine units.
        leaveFineUnits();
        const RFUnitScale scale = rfReportUnitScale(report_);
        const int32_t insetX = rfPixelsToUnitsX(scale, kButtonInset);
        const int32_t insetY = rfPixelsToUnitsY(scale, kButtonInset);
        enterFineUnits();
        // A box no larger than the inset keeps its size, so a positive size never drops to zero or
        // below: with an inset of 75, 1500 becomes 1425 and 60 stays 60.
        if (inner.width > insetX)
            inner.width -= insetX;
        if (inner.height > insetY)
            inner.height -= insetY;
        if (picture)
            image(picture, nullptr, RF_HTML_NOT_GIVEN, RF_HTML_NOT_GIVEN, nullptr, &inner);
        if (value) {
            divStart(nullptr, &inner, nullptr);
            text(value);
            divEnd();
        }
    }
    main(u"</BUTTON>");
}

void RFHTML40::fieldSetStart(const char16_t* attributes, RFRenderCell* cell, const char16_t* id)
{
    main(u"<FIELDSET");
    writeId(id);
    writeStyle(cell, false);
    eventsText(attributes);
    main(u">");
    newLine();
}

void RFHTML40::fieldSetEnd()
{
    main(u"</FIELDSET>");
    newLine();
}

void RFHTML40::legendStart(const char16_t* attributes, RFRenderCell* cell, const char16_t* id)
{
    main(u"<LEGEND");
    writeId(id);
    writeStyle(cell, false);
    eventsText(attributes);
    main(u">");
    newLine();
}

void RFHTML40::legendEnd()
{
    main(u"</LEGEND>");
    newLine();
}

void RFHTML40::writeId(const char16_t* id)
{
    // For Netscape below 6 writeStyle writes a generated ID into the same tag, and a second one
    // would clash with it.
    if (!id || netscapeBelow6())
        return;
    attribute(u" ID", id);
}

// A measure equal to RF_CELL_NONE is left out. The text has no leading or trailing semicolon, so
// callers can put it straight after a brace or quote. A width of 100 with widthInPercent gives
// width:100%.
std::u16string RFHTML40::placement(const RFRenderCell& c) const
{
    const int16_t units = report_->units;
    std::u16string s = c.absolute ? u"position:absolute" : u"position:relative";
    if (c.x != RF_CELL_NONE)
        s += u"; left:" + rfFormatLength(c.x, units);
    if (c.y != RF_CELL_NONE)
        s += u"; top:" + rfFormatLength(c.y, units);
    if (c.width != RF_CELL_NONE) {
        s += u"; width:";
        if (c.widthInPercent) {
            char text[16];
            std::snprintf(text, sizeof text, "%d%%", c.width);
            s += ascii(text);
        } else {
            s += rfFormatLength(c.width, units);
        }
    }
    if (c.height != RF_CELL_NONE)
        s += u"; height:" + rfFormatLength(c.height, units);
    if (c.collapseBorders)
        s += u"; border-collapse:collapse";
    return s;
}

void RFHTML40::writeStyle(RFRenderCell* cell, bool flag)
{
    if (!cell)
        return;
    // Marks the caller's own cell, before the base class gets to see it.
    if (cell->width != RF_CELL_NONE)
        cell->widthWritten = 1;
    RFHTML32WithStyleSheet::writeStyle(cell, flag);
    if (netscapeBelow6()) {
        char name[32];
        // The sequence number in hexadecimal keeps rule names apart: 26 gives layer1A, used both
        // as the rule's selector and as the tag's ID.
        std::snprintf(
            name, sizeof name, "layer%lX", static_cast<unsigned long>(shNextSequenceNumber()));
        const std::u16string layer = ascii(name);
        std::u16string rule = u"#" + layer + u" {" + placement(*cell);
        const auto colour = static_cast<uint32_t>(report_->color);
        if (cell->transparent && colour >= kFirstColourFlag) {
            const uint32_t rgb = rfColorToRGB(colour);
            char text[16];
            // Red is the lowest byte, so 0x0000FF becomes #ff0000. The masks hold each part to two
            // digits, which fits the buffer.
            std::snprintf(text, sizeof text, "#%02lx%02lx%02lx",
                static_cast<unsigned long>(rgb & 0xFF),
                static_cast<unsigned long>((rgb >> 8) & 0xFF),
                static_cast<unsigned long>((rgb >> 16) & 0xFF));
            rule += u"; background-color:" + ascii(text);
        }
        style_ += rule + u"}\r\n";
        main(u" ID=" + layer);
    } else {
        main(u" STYLE=\"" + placement(*cell) + u"\"");
    }
    if (flag && cell->readOnly)
        main(u" READONLY");
}
