/*
 * Builds an XSL-FO document as UTF-16 text from render cells. Drawing calls append to one of three
 * buffers (body, region before, region after); section_ picks the buffer, and the begin and end
 * calls of the regions switch it. Start, static contents and end go to the caller's buffer in that
 * order, since a page sequence takes its static contents ahead of its flow. The page size and
 * footer extent are arguments of the start, so the drawing can be collected first. Lengths are
 * thousandths of an inch, or pixels in a report measured in pixels, and -1 marks a length that is
 * not set.
 */
#include "export/xslfo_writer.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/border_styles.h"
#include "engine/base/report_record.h"
#include "engine/expr/colors.h"
#include "export/xml_data_writer.h"
#include "web/render/render_cell.h"

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";
constexpr int16_t kWriterResolution = 1000;
constexpr int32_t kUnitsPixels = 1;
// Marks an unset length, whose attribute is then left out. As a border style it makes the box
// write no border attributes.
constexpr int32_t kUnknown = -1;
// Page size: 8.5 by 11 inches unless the content is wider than 8 inches
// or (unpaged) higher than 10; then the content plus the margins.
constexpr int32_t kNarrowestContent = 8000;
constexpr int32_t kLowestContent = 10000;
constexpr int32_t kSideMargins = 500;
constexpr int32_t kTopAndBottomMargins = 1000;
// Colours from here up do not fit in three colour bytes, so they are no plain RGB values.
constexpr uint32_t kFirstNonRgb = 0x1000000;
// Either bit in the report's colour makes the page body transparent.
constexpr uint32_t kTransparentBody = 0x40000000 | 0x20000000;
// A box is at least 16.7 thousandths of an inch high per point of its font.
constexpr double kHeightPerPoint = 16.7;
constexpr int16_t kLastBorderCode = RF_BORDER_BUTTON_PUSHED;
constexpr int32_t kThreeDTickSize = 8;
constexpr int32_t kPlainMarkSize = 10;
// Thousandths of an inch, the mark's size when it does not follow the font.
constexpr int32_t kMarkBoxSize = 100;
constexpr int32_t kRadioRadius = 5;
constexpr int32_t kRadioDotInset = 4;
// Thousandths of an inch per point of the font, for a mark that follows the font.
constexpr int32_t kPointsToMarkSize = 10;
// Stands in for a height of 0, so that the drawing of a level line still has an extent.
constexpr int32_t kUnitLineHeight = 100;
// A line lower than this is drawn level.
constexpr int32_t kLevelLineHeight = 200;
constexpr char16_t kSvgNamespace[] = u"http://www.w3.org/2000/svg";
constexpr char16_t kFoNamespace[] = u"http://www.w3.org/1999/XSL/Format";

// Widens byte by byte, so it suits only ASCII text such as the numbers formatted here.
std::u16string ascii(const char* text)
{
    std::u16string wide;
    for (const char* p = text; *p; ++p)
        wide.push_back(static_cast<char16_t>(*p));
    return wide;
}

std::u16string number(long long n)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld", n);
    return ascii(text);
}

// Null means that the code has no style here, and the caller then writes no border attributes at
// all.
const char16_t* borderStyleName(int16_t code)
{
    switch (code) {
    case RF_BORDER_SHADOW_BOX:
        return u"groove";
    case RF_BORDER_BOX:
        return u"solid";
    case RF_BORDER_RESIZE:
        return u"double";
    case RF_BORDER_UNDERLINE:
        // Three values stand for top, sides and bottom, so only the bottom edge is drawn.
        return u"none none solid";
    case RF_BORDER_LOWERED:
    case RF_BORDER_BUTTON_PUSHED:
        return u"inset";
    case RF_BORDER_RAISED:
    case RF_BORDER_BUTTON_RAISED:
        return u"outset";
    default:
        return nullptr;
    }
}

// The font text's point size: the number before its "p"; 0 without one.
int32_t pointSize(std::u16string_view font)
{
    // The text is expected to begin like "10pt Arial": the digits up to the first other character
    // give 10. A text whose first "p" has no digits at the start of the text gives 0.
    const size_t p = font.find(u'p');
    if (p == std::u16string_view::npos)
        return 0;
    int32_t size = 0;
    for (size_t i = 0; i < p && font[i] >= u'0' && font[i] <= u'9'; ++i)
        size = size * 10 + (font[i] - u'0');
    return size;
}

// The font text up to its first blank ("10pt"), and the family after it.
std::u16string_view fontSize(std::u16string_view font) { return font.substr(0, font.find(u' ')); }

// "10pt Arial" gives "Arial". Only the first blank divides, so a family name with blanks in it
// stays whole.
std::u16string_view fontFamily(std::u16string_view font)
{
    const size_t blank = font.find(u' ');
    return blank == std::u16string_view::npos ? std::u16string_view() : font.substr(blank + 1);
}

}  // namespace

RFXSLFO::RFXSLFO(RFReportRecord* report, bool /*gridLike*/) : report_(report), resolutions_(report)
{
    // Set before anything is drawn, because the lengths written later are read as thousandths of
    // an inch.
    resolutions_.set(kWriterResolution);
}

RFXSLFO::~RFXSLFO()
{
    shStrBufFree(&body_);
    shStrBufFree(&after_);
    shStrBufFree(&before_);
}

// Padding to four digits guarantees a digit before the point for values from 0 up: 85 becomes
// "0085" and then "0.085in", and 1500 becomes "1.500in". A report measured in pixels gets the bare
// number without a unit.
std::u16string RFXSLFO::formatLength(int32_t value) const
{
    if (report_->units == kUnitsPixels)
        return number(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04ld", static_cast<long>(value));
    std::u16string out = ascii(text);
    out.insert(out.size() - 3, u".");
    return out + u"in";
}

// The lowest byte is red and the third is blue, so 0x0000FF gives "#ff0000". Values beyond three
// bytes become silver; a caller that wants their real colour must convert them first.
std::u16string RFXSLFO::colorText(uint32_t value)
{
    if (value >= kFirstNonRgb)
        return u"silver";
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", value & 0xFF, (value >> 8) & 0xFF,
        (value >> 16) & 0xFF);
    return ascii(text);
}

// Everything appended goes through here, so section_ alone decides where a drawing call lands.
ShStrBuf* RFXSLFO::current()
{
    switch (section_) {
    case RF_XSLFO_REGION_BEFORE:
        return &before_;
    case RF_XSLFO_REGION_AFTER:
        return &after_;
    default:
        return &body_;
    }
}

void RFXSLFO::append(std::u16string_view text)
{
    shStrBufAppendN(current(), text.data(), static_cast<uint32_t>(text.size()));
}

void RFXSLFO::appendLine(std::u16string_view text)
{
    append(text);
    append(kCrLf);
}

// Writes a leading blank, so attributes can follow an element name or each other directly. The
// start tag must still be open, and the value is escaped here, so callers pass it raw.
void RFXSLFO::attribute(std::u16string_view name, std::u16string_view value)
{
    std::u16string text = u" ";
    text += name;
    text += u"=\"";
    rfXmlAppendEscaped(&text, value);
    text += u"\"";
    append(text);
}

void RFXSLFO::lengthAttribute(std::u16string_view name, int32_t value)
{
    attribute(name, formatLength(value));
}

// Writes to the caller's buffer instead of the section buffers, and leaves the page sequence open
// for the static contents and the flow.
void RFXSLFO::writeDocumentStart(
    ShStrBuf* out, int32_t pageWidth, int32_t pageHeight, int32_t footerExtent) const
{
    // The margins are added only when the content outgrows the standard page: a width of 9000
    // gives "9.500in", while 8000 still gives 8.5in.
    const std::u16string width =
        pageWidth > kNarrowestContent ? formatLength(pageWidth + kSideMargins) : u"8.5in";
    const std::u16string height =
        pageHeight > kLowestContent ? formatLength(pageHeight + kTopAndBottomMargins) : u"11in";
    const uint32_t color = static_cast<uint32_t>(report_->color);
    // The conversion and the mask leave at most three bytes, so colorText cannot fall back to
    // silver here.
    const std::u16string background = (color & kTransparentBody)
        ? std::u16string(u"transparent")
        : colorText((color >= kFirstNonRgb ? rfColorToRGB(color) : color) & 0xFFFFFF);
    // The declared encoding matches the 16-bit units of the buffer, so the text has to be stored
    // as little-endian UTF-16 without conversion.
    std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>\r\n";
    text += u"<fo:root xmlns:fo=\"" + std::u16string(kFoNamespace) + u"\">\r\n";
    text += u"<fo:layout-master-set>\r\n";
    // Both masters get the same size and margins; the alternatives below choose between them by
    // page position.
    for (const char16_t* master : {u"first", u"rest"}) {
        text += u"<fo:simple-page-master\r\n";
        text += u" margin-right=\"0.25in\" margin-left=\"0.25in\"";
        // Without a footer the page itself keeps the bottom margin. With one, the body's margin
        // and the region after share the same extent, so that the body ends where the footer
        // begins.
        if (footerExtent == 0)
            text += u" margin-bottom=\"0.25in\"";
        text += u" margin-top=\"0.25in\"\r\n";
        text += u" page-width=\"" + width + u"\" page-height=\"" + height + u"\" master-name=\"" +
            master + u"\">\r\n";
        text += u"<fo:region-body background-color=\"" + background + u"\"";
        if (footerExtent != 0)
            text += u" margin-bottom=\"" + formatLength(footerExtent) + u"\"";
        text += u"/>\r\n";
        // The regions stand in the order the formatter requires: before,
        // then after.
        text += u"<fo:region-before/>\r\n";
        if (footerExtent != 0)
            text += u"<fo:region-after extent=\"" + formatLength(footerExtent) + u"\"/>\r\n";
        text += u"</fo:simple-page-master>\r\n";
    }
    text += u"<fo:page-sequence-master master-name=\"psmRF\">\r\n";
    text += u"<fo:repeatable-page-master-alternatives>\r\n";
    text += u"<fo:conditional-page-master-reference master-reference=\"first\" "
            u"page-position=\"first\"/>\r\n";
    text += u"<fo:conditional-page-master-reference master-reference=\"rest\" "
            u"page-position=\"rest\"/>\r\n";
    text += u"<!-- recommended fallback procedure -->\r\n";
    // Has no condition, so it matches a page that neither reference above has taken.
    text += u"<fo:conditional-page-master-reference master-reference=\"rest\"/>\r\n";
    text += u"</fo:repeatable-page-master-alternatives>\r\n";
    text += u"</fo:page-sequence-master>\r\n";
    text += u"</fo:layout-master-set>\r\n";
    text += u"<fo:page-sequence master-reference=\"psmRF\">\r\n";
    shStrBufAppendN(out, text.data(), static_cast<uint32_t>(text.size()));
}

// Opens the flow that writeDocumentEnd closes; a document needs this call before its body is
// drawn.
void RFXSLFO::beginBody()
{
    section_ = RF_XSLFO_BODY;
    appendLine(u"<fo:flow flow-name=\"xsl-region-body\">");
}

// Redirects all further drawing to the region's own buffer until endRegionBefore. Regions do not
// nest, because the end call returns to the body whatever was current before.
void RFXSLFO::beginRegionBefore()
{
    section_ = RF_XSLFO_REGION_BEFORE;
    appendLine(u"<fo:static-content flow-name=\"xsl-region-before\">");
}

void RFXSLFO::beginRegionAfter()
{
    section_ = RF_XSLFO_REGION_AFTER;
    appendLine(u"<fo:static-content flow-name=\"xsl-region-after\">");
}

void RFXSLFO::endRegionBefore()
{
    // Must run while section_ still names the region, since both the check and the closing tag
    // work on the current buffer.
    ensureBlock(u"<fo:static-content ");
    appendLine(u"</fo:static-content>");
    section_ = RF_XSLFO_BODY;
}

// The shared code closes whichever region is current, so it serves this region too.
void RFXSLFO::endRegionAfter() { endRegionBefore(); }

void RFXSLFO::ensureBlock(std::u16string_view start)
{
    // A flow or a static content must hold a block: one that got no
    // element (its band wrote nothing) gets an empty one.
    const ShStrBuf* out = current();
    const std::u16string_view text(out->buffer ? out->buffer : u"", out->length);
    // Searches from the end, so only the element opened last is examined. Any "<" after its start
    // means it already holds something; closing tags do not match the start text, as they begin
    // with "</".
    const size_t opened = text.rfind(start);
    if (opened != std::u16string_view::npos &&
        text.find(u'<', opened + start.size()) == std::u16string_view::npos)
        appendLine(u"<fo:block/>");
}

// Call it between writeDocumentStart and writeDocumentEnd, with both regions closed, as the
// buffers are copied as they stand.
void RFXSLFO::appendStaticContent(ShStrBuf* out) const
{
    shStrBufAppendStrBuf(out, &before_);
    shStrBufAppendStrBuf(out, &after_);
}

void RFXSLFO::writeDocumentEnd(ShStrBuf* out)
{
    // A flow must hold a block: the flow of a report that wrote nothing in
    // its body gets an empty one.
    static constexpr std::u16string_view kFlowStart =
        u"<fo:flow flow-name=\"xsl-region-body\">\r\n";
    // This view is used only before the append below, which may move the buffer it points into.
    const std::u16string_view body(body_.buffer ? body_.buffer : u"", body_.length);
    if (body.size() >= kFlowStart.size() &&
        body.substr(body.size() - kFlowStart.size()) == kFlowStart)
        shStrBufAppend(&body_, u"<fo:block/>\r\n");
    // The closing tags go to the current section, so section_ must be the body by now; in a region
    // they would miss the body buffer copied below.
    appendLine(u"</fo:flow>");
    appendLine(u"</fo:page-sequence>");
    append(u"</fo:root>");
    shStrBufAppendStrBuf(out, &body_);
}

// Closes the running flow and page sequence and opens new ones. Static contents belong to one page
// sequence only, so both regions are repeated for the new one.
std::u16string RFXSLFO::newPageSequenceText() const
{
    std::u16string text = u"</fo:flow>\r\n</fo:page-sequence>\r\n"
                          u"<fo:page-sequence master-reference=\"psmRF\">\r\n";
    // An empty buffer is skipped because its pointer may be null.
    if (before_.length)
        text.append(before_.buffer, before_.length);
    if (after_.length)
        text.append(after_.buffer, after_.length);
    text += u"<fo:flow flow-name=\"xsl-region-body\">\r\n\r\n";
    return text;
}

// Counts the breaks since the last fresh page: as many as RF_XSLFO_BREAKS_PER_SEQUENCE are plain
// break blocks, and the next one resets the count and, in the body, becomes the
// RF_XSLFO_FRESH_PAGE text.
void RFXSLFO::pageBreak()
{
    if (breaks_ < RF_XSLFO_BREAKS_PER_SEQUENCE) {
        ++breaks_;
        appendLine(u"<fo:block break-before=\"page\"/>");
        return;
    }
    breaks_ = 0;
    // Only the body can take the fresh page text; inside a static content an ordinary break block
    // is written.
    if (section_ == RF_XSLFO_BODY)
        append(RF_XSLFO_FRESH_PAGE);
    else
        appendLine(u"<fo:block break-before=\"page\"/>");
}

// Escapes text for element content while keeping "&amp;" and "&nbsp;" as entities, so text that
// already carries them is not escaped twice. A null text writes nothing, not even the line breaks
// asked for by mode.
void RFXSLFO::writeEscapedText(const WCHAR* text, int32_t /*codePage*/, int32_t mode)
{
    if (!text)
        return;
    if (mode & RF_XSLFO_BREAK_BEFORE)
        append(kCrLf);
    std::u16string out;
    const std::u16string_view all(text);
    for (size_t i = 0; i < all.size(); ++i) {
        const std::u16string_view rest = all.substr(i);
        const char16_t c = all[i];
        // Carriage returns are dropped and the line feed kept, so a CR LF pair leaves one line
        // feed.
        if (c == u'\r')
            continue;
        if (c == u'&' && rest.starts_with(u"&amp;")) {
            out += u"&amp;";
            // The loop adds one more, so this passes over all five characters of the entity.
            i += 4;
        } else if (c == u'&' && rest.starts_with(u"&nbsp;")) {
            // No entity but XML's own is defined in the document.
            out += u"&#160;";
            i += 5;
        } else if (c == 0x80) {
            // 0x80 is the euro sign in the Windows Western code page but a control character in
            // Unicode, so the euro's own code is written.
            out += u"&#x20AC;";
        } else if (c == 0xA3 && rest.size() > 1 && rest[1] == 0xA4) {
            // This pair of characters together stands for one yen sign, so the second is skipped
            // as well.
            out += u"&#x00A5;";
            ++i;
        } else if (c == u'\n') {
            out += u'\n';
        } else {
            // Surrogate pairs go whole; what XML cannot hold is left out.
            const size_t units = (c >= 0xD800 && c <= 0xDBFF && rest.size() > 1) ? 2 : 1;
            rfXmlAppendEscaped(&out, rest.substr(0, units));
            i += units - 1;
        }
    }
    append(out);
    if (mode & RF_XSLFO_BREAK_AFTER)
        append(kCrLf);
}

void RFXSLFO::newLine() { append(kCrLf); }

// The box and font attributes of a cell.

void RFXSLFO::writeBackground(const RFRenderCell& cell)
{
    // A colour of 0 counts as no colour and gives a transparent background, even when the cell is
    // not marked transparent.
    if (cell.transparent || cell.backgroundColor == 0)
        attribute(u"background-color", u"transparent");
    else
        attribute(u"background-color", colorText(static_cast<uint32_t>(cell.backgroundColor)));
}

// A code without a style name writes nothing, so a width never appears without its style.
void RFXSLFO::writeBorderStyle(int16_t code)
{
    if (const char16_t* style = borderStyleName(code)) {
        attribute(u"border-style", style);
        attribute(u"border-width", u"0.001in");
    }
}

// Writes the container's colours, border, position and size into an open start tag. With silver
// set, the cell's own background is ignored.
void RFXSLFO::writeBoxAttributes(const RFRenderCell& cell, bool silver)
{
    if (silver) {
        attribute(u"background-color", u"silver");
        attribute(u"border-color", u"silver");
    } else {
        writeBackground(cell);
    }
    // As an unsigned value -1 becomes 65535, which lies above the last border code, so neither
    // branch below writes a border.
    const auto code = static_cast<uint16_t>(cell.borderStyle);
    if (code == 0) {
        if (cell.transparent) {
            // A transparent cell without a border gets a thin one in its background colour, where
            // an opaque one gets none.
            attribute(u"border-style", u"solid");
            attribute(u"border-width", u"0.001in");
            attribute(u"border-color", colorText(static_cast<uint32_t>(cell.backgroundColor)));
        } else {
            attribute(u"border-style", u"none");
        }
    } else if (code <= kLastBorderCode) {
        writeBorderStyle(static_cast<int16_t>(code));
    }
    attribute(u"position", cell.absolute ? u"absolute" : u"relative");
    // Each length is written only when set; 0 is a real position or size and is kept.
    if (cell.x != kUnknown)
        lengthAttribute(u"left", cell.x);
    if (cell.y != kUnknown)
        lengthAttribute(u"top", cell.y);
    if (cell.width != kUnknown)
        lengthAttribute(u"width", cell.width);
    if (cell.height != kUnknown) {
        int32_t height = cell.height;
        const std::u16string_view font(cell.font);
        if (font.find(u'p') != std::u16string_view::npos) {
            // Raises a box too low for its font. A 12-point font needs 200.4, so a height of 150
            // becomes 201, written as "0.201in"; a greater height stays as it is.
            const double least = pointSize(font) * kHeightPerPoint;
            if (height < least)
                height = static_cast<int32_t>(least) + 1;
        }
        lengthAttribute(u"height", height);
    }
}

// Goes into the start tag of a block. The background is written even for a cell without a font,
// and everything else is then left out.
void RFXSLFO::writeFontAttributes(const RFRenderCell& cell)
{
    writeBackground(cell);
    const std::u16string_view font(cell.font);
    if (font.empty())
        return;
    attribute(u"color", colorText(static_cast<uint32_t>(cell.textColor)));
    attribute(u"font-size", fontSize(font));
    attribute(u"font-family", fontFamily(font));
    attribute(u"font-style", cell.italic ? u"italic" : u"normal");
    attribute(u"font-weight", cell.fontWeight > RF_CELL_BOLD_ABOVE ? u"bold" : u"normal");
    // Both decorations go into one attribute.
    if (cell.underline && cell.strikeThrough)
        attribute(u"text-decoration", u"underline line-through");
    else if (cell.underline)
        attribute(u"text-decoration", u"underline");
    else if (cell.strikeThrough)
        attribute(u"text-decoration", u"line-through");
    else
        attribute(u"text-decoration", u"none");
    // An alignment with no case of its own falls back to left.
    switch (cell.alignment) {
    case RF_CELL_ALIGN_RIGHT:
        attribute(u"text-align", u"right");
        break;
    case RF_CELL_ALIGN_CENTER:
        attribute(u"text-align", u"center");
        break;
    case RF_CELL_ALIGN_JUSTIFY:
        attribute(u"text-align", u"justify");
        break;
    default:
        attribute(u"text-align", u"left");
        break;
    }
    if (cell.borderStyle == RF_BORDER_NONE)
        attribute(u"border-style", u"none");
    else
        writeBorderStyle(cell.borderStyle);
}

// Drawing operations.

void RFXSLFO::openBox(const RFRenderCell* cell)
{
    // Leaves the container open for the blocks that follow; each call needs its closeBox. Without
    // a cell the container has no attributes.
    append(u"<fo:block-container");
    if (cell)
        writeBoxAttributes(*cell);
    appendLine(u">");
}

void RFXSLFO::closeBox() { appendLine(u"</fo:block-container>"); }

// A null text writes no block at all, while an empty one still writes an empty block with the
// cell's attributes.
void RFXSLFO::writeTextBlock(const WCHAR* text, const RFRenderCell* cell, int32_t mode)
{
    if (!text)
        return;
    append(u"<fo:block");
    if (cell)
        writeFontAttributes(*cell);
    append(u">");
    writeEscapedText(text, 0, mode);
    appendLine(u"</fo:block>");
}

void RFXSLFO::writePageElement(RFXslFoPageElement element, const RFRenderCell* cell)
{
    append(u"<fo:block");
    if (cell)
        writeFontAttributes(*cell);
    append(u">");
    // Appended raw, because the escaping of writeEscapedText would turn the page number element
    // into visible text.
    append(element == RFXslFoPageElement::Number ? u"<fo:page-number/>" : RF_XSLFO_PAGE_COUNT);
    appendLine(u"</fo:block>");
}

void RFXSLFO::openPositioningTable(
    const RFRenderCell& cell, int32_t width, int32_t height, bool cellHeight)
{
    // A table cell holds blocks only: the empty ones get an empty block.
    appendLine(u"<fo:table>");
    append(u"<fo:table-column");
    lengthAttribute(u"column-width", cell.x);
    appendLine(u"/>");
    if (width != kUnknown) {
        append(u"<fo:table-column");
        lengthAttribute(u"column-width", width);
        appendLine(u"/>");
    }
    appendLine(u"<fo:table-body>");
    if (cell.y != kUnknown) {
        append(u"<fo:table-row><fo:table-cell");
        lengthAttribute(u"height", cell.y);
        appendLine(u"><fo:block/></fo:table-cell></fo:table-row>");
    }
    appendLine(u"<fo:table-row><fo:table-cell><fo:block/></fo:table-cell>");
    append(u"<fo:table-cell");
    // Pictures fix the cell's height; picture buttons leave it out, so the cell can grow with the
    // button's border.
    if (cellHeight && height != kUnknown)
        lengthAttribute(u"height", height);
    appendLine(u">");
}

// Closes exactly the cell, row, body and table that openPositioningTable left open.
void RFXSLFO::closePositioningTable()
{
    appendLine(u"</fo:table-cell>");
    appendLine(u"</fo:table-row>");
    appendLine(u"</fo:table-body>");
    appendLine(u"</fo:table>");
}

// The table is used only for a cell with a set x; otherwise the picture is a plain block where it
// falls in the flow. The content sizes come from the arguments, not from the cell.
void RFXSLFO::writePicture(
    const WCHAR* file, int32_t height, int32_t width, const RFRenderCell* cell)
{
    const bool table = cell && cell->x != kUnknown;
    if (table)
        openPositioningTable(*cell, width, height, true);
    append(u"<fo:block><fo:external-graphic src=\"");
    writeEscapedText(file ? file : u"", 0, RF_XSLFO_BREAK_NONE);
    append(u"\"");
    if (height != kUnknown)
        lengthAttribute(u"content-height", height);
    if (width != kUnknown)
        lengthAttribute(u"content-width", width);
    appendLine(u"/></fo:block>");
    if (table)
        closePositioningTable();
}

void RFXSLFO::writePictureButton(
    const WCHAR* /*id*/, const WCHAR* file, const WCHAR* /*label*/, RFRenderCell* cell)
{
    const bool table = cell && cell->x != kUnknown;
    // The same test decides opening and closing, so the table tags stay balanced.
    if (table)
        openPositioningTable(*cell, cell->width, cell->height, false);
    appendLine(u"<fo:block border-style=\"outset\" border-width=\"0.02in\" "
               u"background-color=\"silver\" border-color=\"silver\">");
    append(u"<fo:external-graphic src=\"");
    writeEscapedText(file ? file : u"", 0, RF_XSLFO_BREAK_NONE);
    append(u"\"");
    if (cell && cell->width != kUnknown)
        lengthAttribute(u"content-width", cell->width);
    if (cell && cell->height != kUnknown)
        lengthAttribute(u"content-height", cell->height);
    appendLine(u"/>");
    appendLine(u"</fo:block>");
    if (table)
        closePositioningTable();
}

// Draws a raised box with the label in a block inside it. It changes the caller's cell: the border
// style is -1 afterwards.
void RFXSLFO::writeButton(const WCHAR* /*id*/, const WCHAR* label, RFRenderCell* cell)
{
    append(u"<fo:block-container border-style=\"outset\" border-width=\"0.02in\"");
    if (cell) {
        // The tag already has its border style and width, and an attribute may not appear twice in
        // a tag. With -1 the box attributes add neither.
        cell->borderStyle = kUnknown;
        // A button without a colour of its own is drawn silver.
        writeBoxAttributes(*cell, cell->backgroundColor == 0);
    }
    appendLine(u">");
    append(u"<fo:block");
    if (cell)
        writeFontAttributes(*cell);
    appendLine(u">");
    writeEscapedText(label ? label : u"", 0, RF_XSLFO_BREAK_NONE);
    append(kCrLf);
    appendLine(u"</fo:block>");
    appendLine(u"</fo:block-container>");
}

// A mark that follows the font is 10 thousandths per point, so 12 points give 120. The threeD flag
// wins over scale, and without a cell there is no font to follow.
int32_t RFXSLFO::markSize(const RFRenderCell* cell, bool threeD, bool scale) const
{
    if (!scale || threeD || !cell)
        return kMarkBoxSize;
    return kPointsToMarkSize * pointSize(std::u16string_view(cell->font));
}

// Draws check boxes and radio buttons as inline SVG. Scaled marks take the font's size text as
// width and height and its points as drawing units; the others use a fixed box of 8 units, or 10
// for a radio button.
void RFXSLFO::writeMark(const RFRenderCell* cell, bool checked, bool threeD, bool scale, bool radio)
{
    const bool scaled = scale && !threeD && cell;
    const std::u16string_view font = cell ? std::u16string_view(cell->font) : u"";
    const int32_t points = pointSize(font);
    std::u16string width = radio ? u"10" : u"8";
    std::u16string height = width;
    int32_t size = kPlainMarkSize;
    if (scaled) {
        width = height = std::u16string(fontSize(font));
        size = points;
    }
    // An inline foreign object stands in a block of its own.
    appendLine(u"<fo:block>");
    appendLine(u"<fo:instream-foreign-object>");
    append(u"<svg:svg xmlns:svg=\"" + std::u16string(kSvgNamespace) + u"\"");
    attribute(u"width", width);
    attribute(u"height", height);
    appendLine(u">");
    appendLine(u"<svg:g style=\"fill:white; stroke:#000000\">");
    if (radio) {
        // Here r is the centre as well as the base of the radii. The ring is one unit smaller and
        // the dot four: 12 points give centre 6, ring 5 and dot 2, and the fixed size gives 5, 4
        // and 1.
        int32_t r = kRadioRadius;
        int32_t cx = kRadioRadius;
        int32_t radius = kRadioRadius - 1;
        if (scaled) {
            r = cx = points / 2;
            radius = r - 1;
        }
        appendLine(u"<svg:circle cx=\"" + number(cx) + u"\" cy=\"" + number(cx) + u"\" r=\"" +
            number(radius) + u"\"/>");
        if (checked)
            appendLine(u"<svg:circle cx=\"" + number(r) + u"\" cy=\"" + number(r) + u"\" r=\"" +
                number(r - kRadioDotInset) + u"\" fill=\"black\"/>");
    } else {
        append(u"<svg:rect x=\"0\" y=\"0\"");
        attribute(u"width", width);
        attribute(u"height", height);
        appendLine(u"/>");
        if (checked) {
            if (threeD) {
                appendLine(u"<svg:polyline points=\"1,4 3,7 7,1\"/>");
            } else if (scale) {
                // This text hides the point size of the same name, so the corners are computed
                // from size. For 12 they are "3,6 4,9 10,1" in whole-number division; scaling
                // without a cell uses 10.
                char points[96];
                std::snprintf(points, sizeof points, "%d,%d %d,%d %d,%d", size / 4, size / 2,
                    3 * size / 8, 3 * size / 4, 7 * size / 8, size / 8);
                std::u16string text;
                for (const char* p = points; *p; ++p)
                    text.push_back(static_cast<char16_t>(*p));
                appendLine(u"<svg:polyline points=\"" + text + u"\"/>");
            } else {
                // Two diagonals from corner to corner of the 8-unit box make a cross.
                appendLine(u"<svg:line x1=\"0\" y1=\"0\" x2=\"" + number(kThreeDTickSize) +
                    u"\" y2=\"" + number(kThreeDTickSize) + u"\"/>");
                appendLine(u"<svg:line x1=\"0\" y1=\"" + number(kThreeDTickSize) + u"\" x2=\"" +
                    number(kThreeDTickSize) + u"\" y2=\"0\"/>");
            }
        }
    }
    appendLine(u"</svg:g>");
    appendLine(u"</svg:svg>");
    appendLine(u"</fo:instream-foreign-object>");
    appendLine(u"</fo:block>");
}

void RFXSLFO::writeCheckMark(const WCHAR* /*id*/, const WCHAR* /*value*/, const RFRenderCell* cell,
    bool checked, bool threeD, bool scale)
{
    writeMark(cell, checked, threeD, scale, false);
}

void RFXSLFO::writeRadioMark(const WCHAR* /*id*/, const WCHAR* /*value*/, const RFRenderCell* cell,
    bool checked, bool threeD, bool scale)
{
    writeMark(cell, checked, threeD, scale, true);
}

// Draws from the top left corner to the cell's far corner as inline SVG. Without a cell, or with
// an unset width or height, the matching attributes are left out.
void RFXSLFO::writeLine(const RFRenderCell* cell)
{
    appendLine(u"<fo:block>");
    appendLine(u"<fo:instream-foreign-object>");
    append(u"<svg:svg xmlns:svg=\"" + std::u16string(kSvgNamespace) + u"\"");
    const bool width = cell && cell->width != kUnknown;
    const bool height = cell && cell->height != kUnknown;
    if (width)
        lengthAttribute(u"width", cell->width);
    // The drawing's height and the line's end are set apart: a height of 0 gives a drawing 0.100in
    // high with a level line in it.
    if (height)
        lengthAttribute(u"height", cell->height == 0 ? kUnitLineHeight : cell->height);
    appendLine(u">");
    appendLine(u"<svg:g style=\"fill:currentColor; stroke:#000000; stroke-width:0.001in\">");
    append(u"<svg:line x1=\"0\" y1=\"0\"");
    if (width)
        lengthAttribute(u"x2", cell->width);
    // A height of 150 keeps its drawing height but ends the line at 0, so it is level; with 300
    // the line slopes down to 0.300in.
    if (height)
        lengthAttribute(u"y2", cell->height <= kLevelLineHeight ? 0 : cell->height);
    appendLine(u"/>");
    appendLine(u"</svg:g>");
    appendLine(u"</svg:svg>");
    appendLine(u"</fo:instream-foreign-object>");
    appendLine(u"</fo:block>");
}
