// The writers of the HTML form renderer for the controls that are no text
// inputs: pictures (bitmaps and columns or computed fields shown as
// pictures), buttons with their web actions, group boxes, lines,
// rectangles and graphs.

#include <algorithm>
#include <string>

#include "engine/base/border_styles.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/controls/button_gob.h"
#include "engine/controls/cell_values.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "web/html/html_caption.h"
#include "web/html/html_escape.h"
#include "web/html/html_graph_image.h"
#include "web/html/html_link_url.h"
#include "web/html/html_renderer.h"
#include "web/html/module_settings.h"

namespace {

// Button actions and the page actions they post.
struct ButtonAction {
    int32_t action;
    const char16_t* name;
    // The rendering switch that must be on for the action to have a name in the page.
    enum Needs { kNothing, kButtonRendering, kQueryModeRendering } needs;
};

constexpr ButtonAction kButtonActions[] = {
    {1, u"Retrieve", ButtonAction::kNothing},
    {2, u"Retrieve", ButtonAction::kNothing},
    {3, u"Cancel", ButtonAction::kButtonRendering},
    {4, u"PageNext", ButtonAction::kNothing},
    {5, u"PagePrior", ButtonAction::kNothing},
    {6, u"PageFirst", ButtonAction::kNothing},
    {7, u"PageLast", ButtonAction::kNothing},
    {8, u"Sort", ButtonAction::kButtonRendering},
    {9, u"Filter", ButtonAction::kButtonRendering},
    {10, u"DeleteRow", ButtonAction::kNothing},
    {11, u"AppendRow", ButtonAction::kNothing},
    {12, u"InsertRow", ButtonAction::kNothing},
    {13, u"Update", ButtonAction::kNothing},
    {14, u"SaveRowsAs", ButtonAction::kButtonRendering},
    {15, u"Print2", ButtonAction::kButtonRendering},
    {16, u"Preview", ButtonAction::kButtonRendering},
    {17, u"Ruler", ButtonAction::kButtonRendering},
    {18, u"QueryModeOn", ButtonAction::kQueryModeRendering},
    {19, u"QuerySortOn", ButtonAction::kQueryModeRendering},
    {20, u"QueryClear", ButtonAction::kQueryModeRendering},
};

constexpr int32_t kCancelAction = 3;
// The longest picture URL a button takes.
constexpr size_t kMaxPictureURL = 512;

// Returns null both for an action the table does not hold and for one whose rendering is switched
// off, so callers cannot tell the two apart.
const char16_t* actionName(const RFHTMLGenArgs& args, int32_t action)
{
    for (const ButtonAction& a : kButtonActions) {
        if (a.action != action)
            continue;
        if ((a.needs == ButtonAction::kButtonRendering && !args.buttonRendering) ||
            (a.needs == ButtonAction::kQueryModeRendering && !args.queryModeRendering))
            return nullptr;
        return a.name;
    }
    return nullptr;
}

// The pointer refers into `text`, which must outlive the call that takes it.
const char16_t* orNull(const std::u16string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

// Writes an image, wrapped in an anchor when the control has a link with a usable URL. The link
// and the source are checked apart: a refused link leaves a plain image, and a refused source
// leaves an image with an empty source.
void RFHTMLRenderer::writePicture(RFObjectRecord* control, RFRenderCell& cell,
    const std::u16string& content, const RFHtmlLink* link)
{
    RFHTML32& w = writer();
    std::u16string url;
    if (link && link->link)
        url = rfCellString(reportRecord_, link->link, currentRow_);
    // A link or a source that would run script is left out.
    const bool anchored = !url.empty() && rfHtmlSafeURL(url);
    const std::u16string source = rfHtmlSafeURL(content) ? content : std::u16string();
    std::u16string events;
    if (args_.generateJavaScript && args_.webReport) {
        // values_ is shared by the writers, so it is filled for this control before eventsOf reads
        // the row, the name and the band id in numbers[1] from it.
        values_.init(currentRow_, -1, control->name ? control->name : u"");
        values_.numbers[1] = regionBandIdOf(control);
        eventsOf(events, anchored ? u"AnchorEvents" : u"ImgEvents", {});
    }
    if (anchored) {
        std::u16string arguments;
        writeLinkArguments(arguments, link);
        // The arguments join an existing query with "&" and otherwise begin one: "p.htm?a=1" with
        // "b=2" becomes "p.htm?a=1&b=2", while "p.htm" becomes "p.htm?b=2".
        if (!arguments.empty())
            url += (url.find(u'?') == std::u16string::npos ? u"?" : u"&") + arguments;
        const std::u16string name = elementName(control, RF_HTML_NAME_ROW_ONLY);
        const std::u16string target =
            link->target ? rfCellString(reportRecord_, link->target, currentRow_) : u"";
        w.anchorStart(name.c_str(), url.c_str(), orNull(target), orNull(events), nullptr);
    }
    // With an anchor the events already stand on the anchor, so the image does not carry them a
    // second time.
    const char16_t* imageEvents = anchored ? nullptr : orNull(events);
    // For Netscape in a positioned layout the span takes the cell and with it the placement, while
    // the image gets only its size. The other branches hand the cell to the image itself, and only
    // Netscape gets explicit height and width.
    if (args_.netscape && args_.positionedLayout) {
        w.spanStart(nullptr, &cell, nullptr, nullptr);
        w.image(source.c_str(), nullptr, cell.height, cell.width, imageEvents, nullptr);
        w.spanEnd();
    } else if (args_.netscape) {
        w.image(source.c_str(), nullptr, cell.height, cell.width, imageEvents, &cell);
    } else {
        w.image(source.c_str(), nullptr, RF_HTML_NOT_GIVEN, RF_HTML_NOT_GIVEN, imageEvents, &cell);
    }
    if (anchored)
        w.anchorEnd();
}

// Chooses one of four forms, in this order: a scripted button for a web report with JavaScript, a
// link back to the page for a web report without it, a reset or submit button for an input form,
// and the bare caption otherwise. The order matters because the web report branches return before
// inputForm is looked at.
void RFHTMLRenderer::writeButton(
    RFObjectRecord* control, RFRenderCell& cell, const std::u16string& content)
{
    auto* button = rfGobRecordAs<RFButtonRecord>(control);
    RFHTML32& w = writer();
    const int32_t action = rfCellLong(reportRecord_, button->action, currentRow_);
    const char16_t* name = actionName(args_, action);
    const std::u16string element = elementName(control, RF_HTML_NAME_ROW_ONLY);
    const std::u16string caption = rfHtmlCaption(content);
    if (args_.webReport && args_.generateJavaScript) {
        values_.init(currentRow_, -1, control->name ? control->name : u"");
        values_.numbers[1] = regionBandIdOf(control);
        values_.action = name ? name : u"";
        // eventsOf writes these markers only for the dynamic event hook; the expanded script
        // sections do not include them.
        std::u16string markers = u" rfaction=\"";
        rfHtmlAttributeEscape(markers, values_.action);
        markers += u"\"";
        std::u16string events;
        eventsOf(events, u"ButtonEvents", markers);
        std::u16string picture;
        // An action with a name can use its default picture, such as "DeleteRow.gif" for action
        // 10. A button with that flag but no action name falls back to its own file.
        if (name && (button->buttonFlags & RF_BUTTON_DEFAULTPICTURE)) {
            picture = args_.buildResourceURL(std::u16string(name) + u".gif");
        } else if (button->filename) {
            const std::u16string file = rfCellString(reportRecord_, button->filename, currentRow_);
            if (!file.empty())
                picture = args_.buildResourceURL(file);
        }
        // A longer picture URL drops the whole button, not just its picture.
        if (picture.size() > kMaxPictureURL)
            return;
        if (!picture.empty())
            w.buttonElement(
                element.c_str(), caption.c_str(), picture.c_str(), events.c_str(), &cell, nullptr);
        else
            w.buttonInput(element.c_str(), caption.c_str(), events.c_str(), &cell, nullptr);
        return;
    }
    if (args_.webReport) {
        // Without script an action that has no name could not be told to the page, so no link is
        // written.
        if (!name)
            return;
        // Without script the action goes as a link back to the page.
        std::u16string url;
        if (args_.selfLink && args_.selfLink->link)
            url = rfCellString(reportRecord_, args_.selfLink->link, currentRow_);
        if (url.empty())
            url = RF_HTML_NO_SELF_LINK;
        const bool hadQuery = url.find(u'?') != std::u16string::npos;
        std::u16string arguments;
        writeLinkArguments(arguments, args_.selfLink);
        if (!hadQuery)
            url += u'?';
        url += arguments;
        if (!arguments.empty() || hadQuery)
            url += u'&';
        std::u16string context;
        writeContext(context);
        // Name and value are escaped apart, so that "&" or "=" in the context cannot split the
        // query. Object "dw" with action 4 adds "dw_action=PageNext&dw_context=" and the escaped
        // context; writeSubmitForm uses the same two names for its hidden fields.
        rfUrlEscape(url, args_.objectName + u"_action");
        url += u'=';
        rfUrlEscape(url, name);
        url += u'&';
        rfUrlEscape(url, args_.objectName + u"_context");
        url += u'=';
        rfUrlEscape(url, context);
        w.anchorStart(element.c_str(), url.c_str(), nullptr, nullptr, nullptr);
        w.text(caption);
        w.anchorEnd();
        return;
    }
    if (args_.inputForm) {
        // Only the cancel action resets the form; the rest submit it, including actions that have
        // no name.
        if (action == kCancelAction)
            w.resetButton(element.c_str(), caption.c_str(), &cell, nullptr);
        else
            w.submitButton(element.c_str(), caption.c_str(), &cell, nullptr);
        return;
    }
    w.spanStart(nullptr, args_.positionedLayout ? &cell : nullptr, nullptr, nullptr);
    w.text(caption);
    w.spanEnd();
}

// Writes the frame and the caption as two cells, because the caption must not repeat the frame's
// border and size. Only the font and text settings are copied over to it after init().
void RFHTMLRenderer::writeGroupBox(
    RFObjectRecord*, RFRenderCell& cell, const std::u16string& content)
{
    RFHTML32& w = writer();
    RFRenderCell frame = cell;
    RFRenderCell caption = cell;
    caption.init();
    caption.font = cell.font;
    caption.lineHeight = cell.lineHeight;
    caption.charWidth = cell.charWidth;
    caption.fontWeight = cell.fontWeight;
    caption.italic = cell.italic;
    caption.underline = cell.underline;
    caption.strikeThrough = cell.strikeThrough;
    // A colour with the window-text flag is not copied, so the caption keeps the text colour that
    // init() gave it.
    if (!(static_cast<uint32_t>(cell.textColor) & RF_COLOUR_WINDOW_TEXT))
        caption.textColor = cell.textColor;
    caption.transparent = 1;
    caption.absolute = 0;
    const std::u16string text = rfHtmlCaption(content);
    constexpr int16_t kDefaultFrame = 2;
    // MSIE above version 3 gets a FIELDSET with a LEGEND. The browser places a legend on the
    // frame's edge by itself, which is why the caption has absolute cleared and gets no position
    // here.
    if (args_.msie && args_.browserVersion > 3) {
        if (frame.borderStyle == kDefaultFrame)
            frame.borderStyle = RF_CELL_NONE;
        w.fieldSetStart(nullptr, &frame, nullptr);
        w.legendStart(nullptr, &caption, nullptr);
        w.text(text);
        w.legendEnd();
        w.fieldSetEnd();
        return;
    }
    // Other browsers get an empty DIV as the frame and a second DIV for the caption at the same
    // place. The caption comes second so that it is drawn over the frame.
    w.divStart(nullptr, &frame, nullptr);
    w.divEnd();
    caption.x = cell.x;
    caption.y = cell.y;
    caption.absolute = cell.absolute;
    w.divStart(nullptr, &caption, nullptr);
    w.text(text);
    w.divEnd();
}

void RFHTMLRenderer::writeLine(RFRenderCell& cell) { writer().horizontalRule(&cell); }

void RFHTMLRenderer::writeRectangle(RFRenderCell& cell)
{
    RFHTML32& w = writer();
    w.divStart(nullptr, &cell, nullptr);
    w.divEnd();
}

void RFHTMLRenderer::writeGraph(RFObjectRecord* control, RFRenderCell& cell)
{
    const std::u16string url = rfHtmlGraphImage(*this, control, cell);
    std::u16string events;
    // The graph's events also depend on buttonRendering, unlike those of writePicture.
    if (args_.buttonRendering && args_.generateJavaScript && args_.webReport) {
        values_.init(currentRow_, -1, control->name ? control->name : u"");
        values_.numbers[1] = regionBandIdOf(control);
        eventsOf(events, u"ImgEvents", {});
    }
    RFHTML32& w = writer();
    // The same placement rule as in writePicture: the span takes the cell, and the image only its
    // size.
    if (args_.netscape && args_.positionedLayout) {
        w.spanStart(nullptr, &cell, nullptr, nullptr);
        w.image(url.c_str(), nullptr, cell.height, cell.width, orNull(events), nullptr);
        w.spanEnd();
        return;
    }
    w.image(url.c_str(), nullptr, RF_HTML_NOT_GIVEN, RF_HTML_NOT_GIVEN, orNull(events), &cell);
}

namespace {

// The growth of a control in one-pixel steps: the first for shadow box and resize borders, the
// second for the other borders except underline.
constexpr int32_t kResizeSteps = 6, kOtherSteps = 3;
constexpr int16_t kLastStyled = 10;

// `kind` says which directions a correction covers: 1 is x and width, 2 is y and height, 3 is
// both. With another value neither test holds and nothing is corrected.
bool correctsX(int32_t kind) { return kind == 1 || kind == 3; }
bool correctsY(int32_t kind) { return kind == 2 || kind == 3; }

}  // namespace

bool RFHTMLRenderer::thinBordersOn() const
{
    return args_.positionedLayout && rfModuleSettings().htmlThinBorder;
}

// Marks the cell for a one-pixel border: MSIE gets the thinBorder flag, other browsers a border
// width of 1. Cells without a border, and those with a shadow box or resize border, are left as
// they are.
void RFHTMLRenderer::markThinBorder(RFRenderCell& cell) const
{
    if (!thinBordersOn())
        return;
    const int16_t style = cell.borderStyle;
    if (style == RF_BORDER_NONE || style == RF_BORDER_SHADOW_BOX || style == RF_BORDER_RESIZE ||
        style == RF_CELL_NONE)
        return;
    if (args_.msie)
        cell.thinBorder = 1;
    else
        cell.borderWidth = 1;
}

// Moves a bordered cell back by one pixel step, for MSIE only. The position never goes below 0:
// with a step of 1, x 5 becomes 4 and x 0 stays 0.
void RFHTMLRenderer::thinBorderPositionCorrection(RFRenderCell& cell, int32_t kind) const
{
    if (!thinBordersOn() || !args_.msie)
        return;
    const int16_t style = cell.borderStyle;
    // Applies to the box border and to the styles from RF_BORDER_LOWERED to 10; an underline or
    // shadow box outside that range keeps its place.
    if (style != RF_BORDER_BOX && (style < RF_BORDER_LOWERED || style > kLastStyled))
        return;
    if (correctsX(kind))
        cell.x = std::max(0, cell.x - onePixelStep_);
    if (correctsY(kind))
        cell.y = std::max(0, cell.y - onePixelStep_);
}

// Enlarges a bordered cell for MSIE, unless the page is standard compliant; the position
// correction has no such exception. With a step of 1, a box 100 wide becomes 103 and a shadow box
// 106. A width or height of 0 is left alone.
void RFHTMLRenderer::thinBorderSizeCorrection(RFRenderCell& cell, int32_t kind) const
{
    if (!thinBordersOn() || !args_.msie || args_.standardCompliant)
        return;
    // A control without a border has none to grow by.
    const int16_t style = cell.borderStyle;
    if (style == RF_BORDER_NONE || style == RF_CELL_NONE)
        return;
    // An underline has no sides, so only the height grows, and by one step.
    if (style == RF_BORDER_UNDERLINE) {
        if (correctsY(kind) && cell.height > 0)
            cell.height += onePixelStep_;
        return;
    }
    const int32_t grow =
        (style == RF_BORDER_SHADOW_BOX || style == RF_BORDER_RESIZE ? kResizeSteps : kOtherSteps) *
        onePixelStep_;
    if (correctsX(kind) && cell.width > 0)
        cell.width += grow;
    if (correctsY(kind) && cell.height > 0)
        cell.height += grow;
}

// The three steps all decide by borderStyle and none of them changes it, so one step does not
// affect whether the next applies.
void RFHTMLRenderer::correctThinBorder(RFRenderCell& cell, int32_t kind) const
{
    markThinBorder(cell);
    thinBorderPositionCorrection(cell, kind);
    thinBorderSizeCorrection(cell, kind);
}

// Draws one box for each label of a detail and returns how many it drew. The boxes fill a row from
// left to right before the next row begins. onePixelStep_ must already be set by beginReport.
int32_t RFHTMLRenderer::writeLabelFrames()
{
    RFReportRecord* r = reportRecord_;
    // At least one label and one column are assumed; a column count of 0 would divide by zero in
    // the loop below.
    const int32_t labels = std::max(1, r->rowsPerDetail);
    const int32_t across = std::max<int32_t>(1, r->labelColumns);
    // Label lengths in the page's lengths.
    const RFUnitScale scale = rfReportUnitScale(r);
    const int32_t columnSpacing = rfUnitsToPixelsX(scale, r->labelColumnsSpacing);
    const int32_t rowSpacing = rfUnitsToPixelsY(scale, r->labelRowsSpacing);
    int32_t width = rfUnitsToPixelsX(scale, r->labelWidth);
    const int32_t height = rfUnitsToPixelsY(scale, r->labelHeight);
    // The extra step also counts in the distance between columns: width 100, spacing 10 and a step
    // of 1 give boxes 101 wide at x 0, 111 and 222.
    if (columnSpacing > 0)
        width += onePixelStep_;
    for (int32_t i = 0; i < labels; ++i) {
        RFRenderCell cell;
        cell.init();
        cell.font = u"8pt \"MS Sans Serif\", sans-serif";
        cell.transparent = 1;
        cell.borderWidth = 1;
        cell.borderStyle = RF_BORDER_BOX;
        cell.width = width;
        cell.height = height;
        // With three columns, label 4 (the fifth) lands in column 1 of row 1, as 4 % 3 and 4 / 3
        // are both 1.
        cell.x = (i % across) * (columnSpacing + width);
        cell.y = (i / across) * (rowSpacing + height);
        writeRectangle(cell);
    }
    return labels;
}
