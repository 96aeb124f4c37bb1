/*
 * Turns the controls of a report's bands into XSL-FO through one RFXSLFO writer and decides where
 * pages end. beginReport must come first, since it sets the report and makes the writer; beginRow
 * then sets the current row that the page-break rule, the visibility test and the render methods
 * read. For each control, prepareCell evaluates position, font, colours and text into a cell, and
 * renderControl filters it and sends it to the method for its kind. Those methods may change the
 * cell as they write. The vertical positions are shared state: breakPage sets them back to the top
 * of the body and repeats group headers through newRegion.
 */
#include "export/xslfo_renderer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/base/control_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/expr_node.h"
#include "engine/base/group_break_record.h"
#include "engine/base/group_record.h"
#include "engine/base/record_flags.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/bitmap_gob.h"
#include "engine/controls/button_gob.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/column_edit_styles.h"
#include "engine/controls/column_gob.h"
#include "engine/controls/column_keywords.h"
#include "engine/controls/compute_text.h"
#include "engine/controls/line_gob.h"
#include "engine/controls/text_gob.h"
#include "engine/data/table_rows.h"
#include "engine/data/value_list.h"
#include "engine/expr/colors.h"
#include "engine/expr/expr_functions.h"
#include "engine/expr/report_scale.h"
#include "engine/grouping/group_breaks.h"
#include "engine/model/report_object.h"
#include "engine/pictures/picture.h"
#include "engine/pictures/picture_drawing_service.h"
#include "engine/window/button_actions.h"
#include "export/western_text.h"
#include "platform/base/ascii_case.h"
#include "platform/base/utf.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int32_t kUnknown = -1;
constexpr uint32_t kPathRoom = 4096;
// The current row of a report without rows: columns and the page-break rule are skipped for it.
constexpr int32_t kNoRow = -1;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kPercent = 100;
// The estimated width of a character as a share of the line height: a line of 16 gives 16 * 60 /
// 100 = 9.
constexpr int32_t kCharWidthPercent = 60;
// The space between a mark and its label in thousandths of an inch; reportLength makes it 100 * 96
// / 1000 = 9 for a report in pixels.
constexpr int32_t kMarkGap = 100;
// A report measured in pixels: the screen's pixels per inch.
constexpr int32_t kScreenDpi = 96;
constexpr int32_t kThousandthsPerInch = 1000;
constexpr int32_t kGridPictureGap = 40;
// A colour value with this bit set counts as transparent, whatever the background mode says.
constexpr uint32_t kTransparentColor = 0x20000000;
constexpr int32_t kTransparentMode = 1;
// Face families that take the sans-serif face.
constexpr int32_t kFamilyDontCare = 0;
constexpr int32_t kFamilySwiss = 2;

// A font without a height takes this size.
constexpr int32_t kDefaultPoints = 10;
// The edit-style word's bit of a column that shows one line less.
constexpr uint32_t kOneLineLess = 0x08000000u;
// The edit-style word's bit of an edit column that shows its code table.
constexpr uint32_t kEditCodeTable = 0x00800000u;

// Whether the option of the edit style is set in the column's style word.
bool styleOption(const RFColumnRecord* column, int16_t id)
{
    const RFAttrRow* row = rfColumnStyleOption(id);
    return row && (column->style & row->mask);
}

// The picture a button of an action shows; null for none.
const char16_t* actionPicture(int32_t action)
{
    // Gives the name without an extension; renderButton adds ".gif".
    switch (action) {
    case RF_ACTION_RETRIEVE:
    case RF_ACTION_RETRIEVE_TOO:
        return u"Retrieve";
    case RF_ACTION_NEXT_PAGE:
        return u"PageNext";
    case RF_ACTION_PREVIOUS_PAGE:
        return u"PagePrior";
    case RF_ACTION_FIRST_PAGE:
        return u"PageFirst";
    case RF_ACTION_LAST_PAGE:
        return u"PageLast";
    case RF_ACTION_DELETE_ROW:
        return u"DeleteRow";
    case RF_ACTION_APPEND_ROW:
        return u"AppendRow";
    case RF_ACTION_INSERT_ROW:
        return u"InsertRow";
    case RF_ACTION_UPDATE:
        return u"Update";
    default:
        return nullptr;
    }
}

// The family name of the font text.
std::u16string familyName(const std::u16string& face, int32_t family, bool wide)
{
    // Text with characters outside code page 1252 decides the face before the family or the name
    // is looked at.
    if (wide)
        return u"Cyberbit";
    // These two families end here, so the name tests below are reached only by the others.
    if (family == kFamilyDontCare || family == kFamilySwiss)
        return vx::asciiEqualNoCase<char16_t>(face, u"Wingdings") ? u"ZapfDingbats" : u"Helvetica";
    // The prefix test also takes longer names such as "Courier New".
    if ((face.size() >= 7 && vx::asciiEqualNoCase<char16_t>(face.substr(0, 7), u"Courier")) ||
        vx::asciiEqualNoCase<char16_t>(face, u"Lucida Console"))
        return u"Courier";
    if (vx::asciiEqualNoCase<char16_t>(face, u"Symbol"))
        return u"Symbol";
    if (vx::asciiEqualNoCase<char16_t>(face, u"Webdings"))
        return u"ZapfDingbats";
    return u"Times";
}

// Widens byte by byte, which is right for plain ASCII only; applyFont uses it for the size it has
// just formatted.
std::u16string ascii(const char* text)
{
    std::u16string wide;
    for (const char* p = text; *p; ++p)
        wide.push_back(static_cast<char16_t>(*p));
    return wide;
}

// The file a picture name stands for, as the formatter must find it
// wherever the document lies: an absolute name as it is; a relative one
// from the working folder when it is there, else where the host's picture
// resolver finds it; the name as it is when neither does.
std::u16string pictureFile(const std::u16string& name)
{
    if (name.empty() || name.front() == u'/')
        return name;
    std::error_code error;
    const std::filesystem::path relative(utf16ToUtf8(name));
    // With the error_code argument a missing or unreadable path answers false here instead of
    // throwing, and the search goes on to the resolver.
    if (std::filesystem::is_regular_file(relative, error))
        return utf8ToUtf16(std::filesystem::absolute(relative, error).string());
    if (OsPictureResolver* resolver = rfPictureResolver()) {
        WCHAR path[kPathRoom] = {};
        // Zero means that the resolver has filled in the path; with any other answer the name is
        // returned as it came.
        if (resolver->resolvePicture(name.c_str(), path, kPathRoom) == 0)
            return path;
    }
    return name;
}

int32_t resolved(int32_t color)
{
    return static_cast<int32_t>(rfColorToRGB(static_cast<uint32_t>(color)));
}

}  // namespace

// With `paged` false, prepareRow returns at once and no page is broken by height.
RFXSLFORenderer::RFXSLFORenderer(bool paged) : paged_(paged) { }

RFXSLFORenderer::~RFXSLFORenderer() = default;

// Call this before the other methods: they use the report and the writer without testing them for
// null.
void RFXSLFORenderer::beginReport(RFReportRecord* report)
{
    report_ = report;
    object_ = report->object;
    writer_ = std::make_unique<RFXSLFO>(report, rfIsGridLike(report));
}

void RFXSLFORenderer::getRowRange(int32_t* first, int32_t* end, int32_t* step)
{
    *first = 0;
    *end = rfRowCount(report_);
    *step = std::max(report_->rowsPerDetail, 1);
    // Kept because prepareRow and breakPage treat the first row specially, and prepareRow adds the
    // summary's height at the last one.
    firstRow_ = *first;
    rowCount_ = *end;
}

void RFXSLFORenderer::beginDocument()
{
    writer_->beginBody();
    pageWidth_ = totalHeight_ = currentY_ = flowBottom_ = footerExtent_ = 0;
}

void RFXSLFORenderer::beginRow(int32_t row, int32_t edge)
{
    // Row 0 of an empty report becomes -1, so texts and computed fields can still be written while
    // columns, which need a row, are left out.
    currentRow_ = row == 0 && rfRowCount(report_) == 0 ? kNoRow : row;
    edge_ = edge;
}

void RFXSLFORenderer::endRow(int32_t /*row*/, int32_t /*edge*/) { }

void RFXSLFORenderer::endDocument(ShStrBuf* out) { writer_->writeDocumentEnd(out); }

// A null band has height 0, so prepareRow can add up bands that may be absent without testing each
// one.
int32_t RFXSLFORenderer::bandHeight(const RFBandRecord* band) const
{
    return band ? rfUnitsToPixelsY(rfReportUnitScale(report_), band->height) : 0;
}

// The page-break rule: a row whose bands would end below ten inches of
// content starts a new page, where the outer group headers come again.
void RFXSLFORenderer::prepareRow()
{
    // Must run before the row's bands are written: it compares the space they will need with what
    // the page has left.
    if (!paged_ || currentRow_ < 0)
        return;
    const int32_t row = currentRow_;
    int32_t height = bandHeight(report_->detail);
    const RFGroupBreakRecord* breaks = rfGroupBreakOfRow(report_, row);
    // Once the beginning group is met, the flag stays set for the groups after it in the list.
    // With groups A, B and C and a break beginning at B, the headers of B and C are counted and
    // A's is not. The first row counts them all.
    bool begins = false;
    for (RFGroupRecord* g = report_->groups; g; g = g->next) {
        if (breaks && breaks->beginning == g)
            begins = true;
        if ((begins || row == firstRow_) && !g->headerSuppress)
            height += bandHeight(g->header);
    }
    // The same rule for trailers: the ending group and the groups after it in the list close at
    // this row, so the height of each of their trailers is added.
    bool ends = false;
    for (RFGroupRecord* g = report_->groups; g; g = g->next) {
        if (breaks && breaks->ending == g)
            ends = true;
        if (ends)
            height += bandHeight(g->trailer);
    }
    if (row == rowCount_ - 1)
        height += bandHeight(report_->summary);
    // The test is strict, so bands that end exactly at the limit still stay on the page.
    if (currentY_ + height > RF_XSLFO_PAGE_CONTENT)
        breakPage(row);
}

// Order matters here: the writer's page must be broken and the positions set back to the body's
// top before the headers are written, or they would land at the old page's offsets.
void RFXSLFORenderer::breakPage(int32_t row)
{
    writer_->pageBreak();
    ++pageCount_;
    currentY_ = flowBottom_ = bodyTop_;
    // The headers of the groups the driver does not write at this row.
    const RFGroupBreakRecord* breaks = rfGroupBreakOfRow(report_, row);
    // A group that begins at this row gets its header from the driver, and so do the groups after
    // it, so the loop stops there. With groups A, B and C and a break beginning at B, only A's
    // header is repeated; in the middle of a group, where no break begins, all three are.
    const RFGroupRecord* stop = breaks && row != firstRow_ ? breaks->beginning : nullptr;
    for (RFGroupRecord* g = report_->groups; g && g != stop; g = g->next) {
        if (g->headerSuppress || !g->header || !g->header->firstObject)
            continue;
        // The derived renderer chooses the region; a band for which it gives none is passed over.
        if (std::unique_ptr<RFTextRegion> region = newRegion(g->header))
            region->writeRows(row, 0, RF_TEXT_NO_END_ROW);
    }
}

// Reads the current row set by beginRow, since a button's action and a control's visibility may be
// expressions that differ from row to row.
bool RFXSLFORenderer::shouldRender(RFObjectRecord* control)
{
    if (!control)
        return false;
    switch (control->type) {
    case RF_GOB_ELLIPSE:
    case RF_GOB_RECTANGLE:
    case RF_GOB_ROUNDRECTANGLE:
    case RF_GOB_GROUPBOX:
    case RF_GOB_TABLEBLOB:
    case RF_GOB_GRAPH:
    case RF_GOB_CROSSTAB:
    case RF_GOB_REPORT:
    case RF_GOB_OLE:
    case RF_GOB_INKPIC:
        return false;
    case RF_GOB_BUTTON: {
        const int32_t action =
            rfCellLong(report_, rfGobRecordAs<RFButtonRecord>(control)->action, currentRow_);
        // Cancel and the actions from sort on do nothing on paper.
        if (action == RF_ACTION_CANCEL ||
            (action >= RF_ACTION_SORT && action <= RF_ACTION_QUERY_CLEAR))
            return false;
        break;
    }
    default:
        break;
    }
    // A control without a visible expression is shown; with one, the value 0 hides it.
    return !control->visible || rfCellLong(report_, control->visible, currentRow_) != 0;
}

void RFXSLFORenderer::renderControl(
    RFObjectRecord* control, RFRenderCell* cell, const std::u16string& text)
{
    if (shouldRender(control))
        renderByKind(control, cell, text);
}

void RFXSLFORenderer::renderByKind(
    RFObjectRecord* control, RFRenderCell* cell, const std::u16string& text)
{
    switch (control->type) {
    case RF_GOB_BITMAP:
        renderPicture(cell, text);
        break;
    case RF_GOB_COLUMN:
        // Without a row there is no column value to show, so nothing is written for the column.
        if (currentRow_ >= 0)
            renderColumn(control, cell, text);
        break;
    case RF_GOB_COMPUTE:
        renderCompute(control, cell, text);
        break;
    case RF_GOB_LINE:
        renderLine(cell);
        break;
    case RF_GOB_TEXT:
        // Only labels are converted here. Column and compute texts are passed on with `convert`
        // false, so an ampersand in the data is not taken for a shortcut mark.
        renderText(control, cell, text, true);
        break;
    case RF_GOB_BUTTON:
        renderButton(control, cell);
        break;
    default:
        // Shapes and group boxes have no XSL-FO form, nor do the kinds
        // drawn by other engines.
        break;
    }
}

void RFXSLFORenderer::renderText(RFObjectRecord* /*control*/, RFRenderCell* cell,
    const std::u16string& text, bool convert, const char16_t* pageMark)
{
    // The box is opened while the cell still has its own border and transparency. The block inside
    // is then written with border -1 and as transparent, so that the box's border and background
    // are not given a second time.
    if (boxWrap_)
        writer_->openBox(cell);
    const int16_t border = cell->borderStyle;
    const int32_t transparent = cell->transparent;
    cell->borderStyle = kUnknown;
    cell->transparent = 1;
    // The mark is compared by its characters, not by its address; a mark other than the page
    // count's is written as the page number.
    if (pageMark)
        writer_->writePageElement(std::u16string_view(pageMark) == RF_XSLFO_PAGE_COUNT
                ? RFXslFoPageElement::Count
                : RFXslFoPageElement::Number,
            cell);
    else
        writer_->writeTextBlock(
            (convert ? convertLabelText(text) : text).c_str(), cell, RF_XSLFO_BREAK_NONE);
    // Put back because the cell belongs to the caller, which must find its border and transparency
    // unchanged.
    cell->borderStyle = border;
    cell->transparent = transparent;
    if (boxWrap_)
        writer_->closeBox();
}

// Takes the shortcut marks out of a label: "&Save" becomes "Save", and a single ampersand at the
// end is dropped. A doubled one stands for a real ampersand and is written as an entity, so "A &&
// B" becomes "A &amp; B". The entity "&nbsp;" keeps its ampersand, and its letters are copied by
// the next rounds of the loop.
std::u16string RFXSLFORenderer::convertLabelText(const std::u16string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            out += u"&amp;";
            // Skips the second ampersand of the pair. Without this, the next round would read it
            // as the start of another mark.
            ++i;
        } else if (std::u16string_view(text).substr(i).starts_with(u"&nbsp;")) {
            out += u'&';
        }
    }
    return out;
}

void RFXSLFORenderer::renderColumn(
    RFObjectRecord* control, RFRenderCell* cell, const std::u16string& text)
{
    // Only radio buttons and check boxes have forms of their own; every other edit style is
    // written as its plain display text.
    const uint32_t style = rfColumnRecord(control)->style;
    switch (rfColumnStyleBit(style)) {
    case RF_STYLE_RADIO:
        renderRadioButtons(control, cell, text);
        break;
    case RF_STYLE_CHECKBOX:
        renderCheckBox(control, cell, text);
        break;
    default:
        renderText(control, cell, text, false);
        break;
    }
}

void RFXSLFORenderer::renderCompute(
    RFObjectRecord* control, RFRenderCell* cell, const std::u16string& text)
{
    auto* field = rfGobRecordAs<RFComputeRecord>(control);
    // When definitions are shown, the text is the expression's source, so it must be written as
    // text and not used as a picture file or a page element.
    const bool definition = report_->stateA & RF_A_SHOWDEFINITION;
    const RFExprNode* top = field->expression ? field->expression->expression : nullptr;
    // Only a bitmap function at the top of the expression makes the field a picture; the computed
    // text is then the file name.
    if (top && top->kind == RFK_BITMAP && !definition) {
        renderPicture(cell, text);
        return;
    }
    // A page number or page count is its page element, never read out of
    // the text, so a value cannot forge one.
    const char16_t* mark = definition ? nullptr : rfComputePageMark(report_, field->expression);
    renderText(control, cell, text, false, mark);
}

void RFXSLFORenderer::renderPicture(RFRenderCell* cell, const std::u16string& file)
{
    // A formatter reads the files a document names: a report from a page
    // names none.
    if (!report_->trusted)
        return;
    // A picture's offset is measured from the end of the one before it, not from the top of the
    // body. With flowBottom_ 100, a picture at y 130 and 50 high gets the offset 30, and
    // flowBottom_ becomes 180. A second one beside it at y 130 gets -50, and flowBottom_ stays at
    // 180.
    const int32_t top = cell->y - flowBottom_;
    cell->y = top;
    writer_->writePicture(pictureFile(file).c_str(), cell->height, cell->width, cell);
    // A negative height adds nothing, so it cannot pull the flow position back up.
    flowBottom_ += top + std::max(cell->height, 0);
    if (rfIsGridLike(report_))
        flowBottom_ += kGridPictureGap;
}

void RFXSLFORenderer::renderLine(RFRenderCell* cell)
{
    // Set before the box is opened, so the box is transparent too, unlike in renderText, and it is
    // not set back afterwards.
    cell->transparent = 1;
    if (boxWrap_)
        writer_->openBox(cell);
    writer_->writeLine(cell);
    if (boxWrap_)
        writer_->closeBox();
}

void RFXSLFORenderer::renderButton(RFObjectRecord* control, RFRenderCell* cell)
{
    auto* button = rfGobRecordAs<RFButtonRecord>(control);
    const std::u16string id = controlId(control);
    // The label is read again from the button and converted here; the text made by prepareCell is
    // not passed to this method.
    const std::u16string label = convertLabelText(rfCellString(report_, button->text, currentRow_));
    const char16_t* picture = actionPicture(rfCellLong(report_, button->action, currentRow_));
    const std::u16string file = rfCellString(report_, button->filename, currentRow_);
    // The order of the tests is the order of precedence: the action's default picture, when its
    // flag is set, wins over the button's own file, and a button with neither shows its label
    // alone. The default picture's name goes to the writer as it is, without a search by
    // pictureFile.
    if (!report_->trusted)
        writer_->writeButton(id.c_str(), label.c_str(), cell);
    else if (picture && (button->buttonFlags & RF_BUTTON_DEFAULTPICTURE))
        writer_->writePictureButton(
            id.c_str(), (std::u16string(picture) + u".gif").c_str(), label.c_str(), cell);
    else if (!file.empty())
        writer_->writePictureButton(id.c_str(), pictureFile(file).c_str(), label.c_str(), cell);
    else
        writer_->writeButton(id.c_str(), label.c_str(), cell);
}

// Brings a length in thousandths of an inch to the report's measure: in a report in pixels, 250
// becomes 250 * 96 / 1000 = 24, with the fraction cut off.
int32_t RFXSLFORenderer::reportLength(int32_t thousandths) const
{
    return report_->units == RF_UNITS_PIXELS ? thousandths * kScreenDpi / kThousandthsPerInch
                                             : thousandths;
}

void RFXSLFORenderer::renderCheckBox(
    RFObjectRecord* control, RFRenderCell* cell, const std::u16string& text)
{
    RFColumnRecord* column = rfColumnRecord(control);
    const auto* box = static_cast<const RFCheckboxBlock*>(column->styleBlock);
    const bool leftText = styleOption(column, kColCheckboxLefttext);
    const bool threeD = styleOption(column, kColCheckbox3d);
    const bool scale = styleOption(column, kColCheckboxScale);
    const int32_t mark = reportLength(writer_->markSize(cell, threeD, scale));
    const int32_t gap = reportLength(kMarkGap);
    // The box is checked only when the text equals the style's "on" text; without a style block or
    // an "on" text it stays unchecked.
    const bool checked = box && box->on && text == box->on;
    const std::u16string label = box && box->text ? convertLabelText(box->text) : u"";
    const std::u16string id = controlId(control);
    // Writes one half of the control, label or mark, in a box of its own. It is called twice with
    // opposite arguments, so each half comes once and the left one first.
    const auto element = [&](bool labelFirst) {
        if (boxWrap_)
            writer_->openBox(cell);
        if (labelFirst)
            writer_->writeTextBlock(label.c_str(), cell, RF_XSLFO_BREAK_NONE);
        else
            writer_->writeCheckMark(id.c_str(), text.c_str(), cell, checked, threeD, scale);
        if (boxWrap_)
            writer_->closeBox();
    };
    element(leftText);
    // Moves to the right half. With width 400, mark 50 and gap 100, a mark after its label stands
    // at 400 - 50 - 100 = 250, and a label after its mark at 50 + 100 = 150. The cell's x stays
    // moved when the method returns.
    cell->x += leftText ? cell->width - mark - gap : mark + gap;
    element(!leftText);
    writer_->newLine();
}

void RFXSLFORenderer::renderRadioButtons(
    RFObjectRecord* control, RFRenderCell* cell, const std::u16string& text)
{
    RFColumnRecord* column = rfColumnRecord(control);
    const bool leftText = styleOption(column, kColRadiobuttonsLefttext);
    const bool threeD = styleOption(column, kColRadiobuttons3d);
    const bool scale = styleOption(column, kColRadiobuttonsScale);
    // A style of no columns counts as one column.
    const int32_t across = std::max<int32_t>(column->limit, 1);
    const int32_t mark = reportLength(writer_->markSize(cell, threeD, scale));
    const int32_t gap = reportLength(kMarkGap);
    const int32_t step = mark + gap;
    const RFColumnDef* def = report_->table ? rfTableColumn(report_->table, column->id) : nullptr;
    // A column without a definition or a code table has no entries, so the loops below write
    // nothing.
    const auto* codes = def ? static_cast<const RFValueList*>(def->codeTable) : nullptr;
    const int32_t entries = codes ? codes->used : 0;
    // The marks of all entries get this one id.
    const std::u16string id = controlId(control);
    // The entries stand in a grid of `across` columns over the control's
    // width, a line of marks and labels each `step` below the last, so that
    // no two entries are written over each other.
    const int32_t left = cell->x;
    // Each entry's position is computed from these saved values, not from the previous entry's, so
    // shifts do not add up.
    const int32_t top = cell->y;
    // A control without a width still gets columns, each wide enough for a mark and its gap.
    const int32_t columnWidth = cell->width > 0 ? cell->width / across : step;
    int32_t mode = RF_XSLFO_BREAK_NONE;
    // The first pass writes the left halves of all entries and the second the right halves; which
    // of them holds the labels depends on the left-text option.
    for (int pass = 0; pass < 2; ++pass) {
        const bool labels = (pass == 0) == leftText;
        const int32_t shift = pass == 0 ? 0 : leftText ? columnWidth - mark - gap : step;
        for (int32_t i = 0; i < entries; ++i) {
            const WCHAR* display = codes->entries[i].display;
            const std::u16string label = convertLabelText(display ? display : u"");
            if ((i + 1) % across == 0)
                mode = RF_XSLFO_BREAK_AFTER;
            // Entries fill a line before the next one starts. With two columns of width 200 and a
            // step of 150, entry 3 stands at left + 1 * 200 and top + 1 * 150, plus the shift of
            // the pass.
            cell->x = left + (i % across) * columnWidth + shift;
            cell->y = top + (i / across) * step;
            if (boxWrap_)
                writer_->openBox(cell);
            if (labels)
                writer_->writeTextBlock(label.c_str(), cell, mode);
            else
                writer_->writeRadioMark(
                    id.c_str(), label.c_str(), cell, display && text == display, threeD, scale);
            if (boxWrap_)
                writer_->closeBox();
        }
    }
    // Undoes the moves of the loops, so the caller finds the cell where it was.
    cell->x = left;
    cell->y = top;
}

// A control of the detail band is written again for each row, so the row is added to keep its ids
// apart: "city" at row 4 gives "city_4". Controls of other bands keep their plain name.
std::u16string RFXSLFORenderer::controlId(RFObjectRecord* control) const
{
    std::u16string id = control && control->name ? control->name : u"no_name";
    if (control && control->band == report_->detail)
        id += u"_" + utf8ToUtf16(std::to_string(currentRow_));
    return id;
}

// Fills the cell's font, colours and line measures. The text must already be known, because its
// characters help to choose the font family. Without a font block the family is 0, the face is
// empty and the size is the default, which gives "10pt Helvetica" for text within code page 1252.
void RFXSLFORenderer::applyFont(RFRenderCell* cell, RFFontBlock* font,
    RFBackgroundCells* background, int32_t alignment, int32_t textColor, int32_t bandColor,
    const std::u16string& text, int32_t row)
{
    std::u16string face;
    int32_t family = 0;
    int32_t height = 0;
    if (font) {
        face = rfCellString(report_, font->cells[RF_FONT_FACE], row);
        family = rfCellLong(report_, font->cells[RF_FONT_FAMILY], row);
        height = rfCellLong(report_, font->cells[RF_FONT_HEIGHT], row);
        cell->italic = rfCellLong(report_, font->cells[RF_FONT_ITALIC], row) != 0;
        cell->underline = rfCellLong(report_, font->cells[RF_FONT_UNDERLINE], row) != 0;
        cell->strikeThrough = rfCellLong(report_, font->cells[RF_FONT_STRIKETHROUGH], row) != 0;
        cell->fontWeight =
            static_cast<int16_t>(rfCellLong(report_, font->cells[RF_FONT_WEIGHT], row));
    }
    // Only the codes 0 to 3 are kept; any other value falls back to 0.
    cell->alignment = static_cast<int16_t>(alignment > 3 || alignment < 0 ? 0 : alignment);
    cell->textColor = resolved(textColor);
    const int32_t mode = background ? rfCellLong(report_, background->mode, row) : kTransparentMode;
    const int32_t own = background ? rfCellLong(report_, background->color, row) : 0;
    // A control without a background block counts as transparent. The cell still gets a colour,
    // the band's, or the report's when the band's colour is itself transparent.
    if (mode == kTransparentMode || (static_cast<uint32_t>(own) & kTransparentColor)) {
        cell->transparent = 1;
        const bool bandClear = static_cast<uint32_t>(bandColor) & kTransparentColor;
        cell->backgroundColor = resolved(bandClear ? report_->color : bandColor);
    } else {
        cell->transparent = 0;
        cell->backgroundColor = resolved(own);
    }
    // A negative height is a size in points; a positive one is a length,
    // whose points are taken from its thousandths of an inch.
    int32_t points = height == 0 ? kDefaultPoints : -height;
    // For example, a height that comes to 16 pixels at 96 pixels per inch gives 16 * 72 / 96 = 12
    // points.
    if (height > 0)
        points = rfUnitsToPixelsY(rfReportUnitScale(report_), height) * kPointsPerInch /
            report_->logPixelsY;
    // The line height is in pixels and follows both zooms, while the size in the font text does
    // not. At 96 pixels per inch, 12 points give 16; a zoom of 150 makes it 24, and a preview zoom
    // of 50 brings it to 12. A zoom of 0 counts as none.
    int32_t lineHeight = points * report_->logPixelsY / kPointsPerInch;
    if (report_->zoom != 0)
        lineHeight = lineHeight * report_->zoom / kPercent;
    if ((report_->stateA & RF_A_PRINT_PREVIEW) && report_->previewZoom != 0)
        lineHeight = lineHeight * report_->previewZoom / kPercent;
    cell->lineHeight = lineHeight;
    cell->charWidth = lineHeight * kCharWidthPercent / kPercent;
    char size[32];
    std::snprintf(size, sizeof size, "%ldpt ", static_cast<long>(points));
    cell->font = ascii(size) + familyName(face, family, rfHasCharsOutside1252(text));
}

// Estimates how many lines the text wraps to and multiplies the cell's height by that. It needs
// the character width from applyFont, so it must run after it; without a width the height is left
// alone.
void RFXSLFORenderer::estimateWrappedHeight(const std::u16string& text, RFRenderCell* cell)
{
    if (cell->charWidth <= 0 || cell->width <= 0)
        return;
    // With a cell 100 wide and characters of 9, 11 characters fit on a line. "alpha beta gamma"
    // then breaks at the blank at index 10, "gamma" fits on the second line, and a height of 16
    // becomes 32.
    const size_t across = static_cast<size_t>(cell->width / cell->charWidth);
    const size_t begin = text.find_first_not_of(u' ');
    const size_t end = text.find_last_not_of(u' ');
    // Outer blanks are cut off so that they cannot add lines; a text of blanks alone counts as one
    // line.
    std::u16string_view rest = begin == std::u16string::npos
        ? std::u16string_view()
        : std::u16string_view(text).substr(begin, end - begin + 1);
    int32_t lines = 1;
    while (across > 0 && across < rest.size()) {
        size_t blank = rest.substr(0, across).rfind(u' ');
        // When the line has no usable blank, its long word runs on to the next blank after it. A
        // blank at index 0 is not used, since breaking there would count a line with nothing on
        // it.
        if (blank == std::u16string_view::npos || blank == 0)
            blank = rest.find(u' ', across);
        ++lines;
        // No blank is left at all: the rest counts as one line more and the estimate ends.
        if (blank == std::u16string_view::npos)
            break;
        rest = rest.substr(blank + 1);
    }
    cell->height *= lines;
    // Keeps the tallest estimate, so that a band can be given the height its wrapped text needs.
    bandContentHeight_ = std::max(bandContentHeight_, cell->height);
}

// Evaluates one control for `row` into the cell and the text that renderControl takes afterwards.
// A kind without a case here leaves the cell as it came and the text empty.
void RFXSLFORenderer::prepareCell(RFObjectRecord* control, RFRenderCell* cell, std::u16string* text,
    int32_t row, int32_t bandColor)
{
    text->clear();
    const bool definition = report_->stateA & RF_A_SHOWDEFINITION;
    // The detail band's setting is used, whatever band the control stands in.
    const bool autosize = report_->detail && report_->detail->autosize;
    switch (control->type) {
    case RF_GOB_BITMAP: {
        auto* picture = rfGobRecordAs<RFBitmapRecord>(control);
        *text = rfCellString(report_, picture->filename, row);
        // Turned into slashes first, because pictureFile recognises an absolute name by its
        // leading slash.
        std::replace(text->begin(), text->end(), u'\\', u'/');
        cell->x = rfCellPixels(report_, picture->x, row);
        cell->y = rfCellPixels(report_, picture->y, row);
        cell->width = rfCellPixels(report_, picture->width, row);
        cell->height = rfCellPixels(report_, picture->height, row);
        break;
    }
    case RF_GOB_COLUMN: {
        RFColumnRecord* column = rfColumnRecord(control);
        // A detail may show several rows: with `row` 6, a column whose rowInDetail is 1 shows row
        // 7. When the last detail is not full, such a row lies past the end; the text then stays
        // empty and the cell is not filled.
        const int32_t shown = row + column->rowInDetail;
        if (shown < 0 || shown >= rfRowCount(report_))
            break;
        // Makes `shown` the evaluation row until the end of this case, so it must stand before the
        // column's text and properties are read.
        const RFEvaluationRowScope at(report_, shown);
        if (definition) {
            const RFColumnDef* def =
                report_->table ? rfTableColumn(report_->table, column->id) : nullptr;
            *text = control->name ? control->name : def && def->name ? def->name : u"";
        }
        int32_t formatColor = 0;
        const uint32_t style = rfColumnStyleBit(column->style);
        // These styles show the code table's display text, which renderRadioButtons later compares
        // with each entry. Without the service that looks it up, the column's ordinary display
        // text is used.
        const bool coded = style == RF_STYLE_DDLB || style == RF_STYLE_RADIO ||
            (style == RF_STYLE_EDIT && (column->style & kEditCodeTable));
        RFDropChildService* codes = object_ ? object_->DropChildService() : nullptr;
        if (!definition && coded && codes)
            formatColor = codes->CodeTableDisplayText(text, shown, column->id);
        else if (!definition)
            *text = rfColumnDisplayText(report_, column, shown, &formatColor);
        // A colour that came with the formatted text wins over the column's own; 0 means that the
        // format gave none.
        const int32_t color = formatColor ? formatColor : rfCellLong(report_, column->color, shown);
        cell->x = rfCellPixels(report_, column->x, shown);
        cell->y = rfCellPixels(report_, column->y, shown);
        cell->width = rfCellPixels(report_, column->width, shown);
        cell->height = rfCellPixels(report_, column->height, shown);
        cell->borderStyle = static_cast<int16_t>(rfCellLong(report_, column->border, shown));
        applyFont(cell, column->font, &column->background,
            rfCellLong(report_, column->alignment, shown), color, bandColor, *text, shown);
        // A cell with room for two lines or more is multi-line and keeps its height; only a lower
        // one may grow under autosize. A height of 50 with a line height of 16 gives 3 rows, or 2
        // when the style asks for one line less.
        if (cell->lineHeight > 0 && cell->height >= 2 * cell->lineHeight) {
            cell->multiLine = 1;
            cell->textRows = static_cast<int16_t>(
                cell->height / cell->lineHeight - ((column->style & kOneLineLess) ? 1 : 0));
        } else {
            cell->multiLine = 0;
            if (autosize)
                estimateWrappedHeight(*text, cell);
        }
        break;
    }
    case RF_GOB_COMPUTE: {
        auto* field = rfGobRecordAs<RFComputeRecord>(control);
        int32_t formatColor = 0;
        if (definition) {
            if (field->expression && field->expression->source)
                *text = field->expression->source;
        } else if (field->expression) {
            // The computed text belongs to the caller and is freed with the report's context once
            // copied. A null answer leaves the text empty.
            if (char16_t* computed = rfComputeText(report_, field, &formatColor)) {
                *text = computed;
                memFree(report_->context, computed);
            }
        }
        const int32_t color = formatColor ? formatColor : rfCellLong(report_, field->color, row);
        cell->x = rfCellPixels(report_, field->x, row);
        cell->y = rfCellPixels(report_, field->y, row);
        cell->width = rfCellPixels(report_, field->width, row);
        cell->height = rfCellPixels(report_, field->height, row);
        cell->borderStyle = static_cast<int16_t>(rfCellLong(report_, field->border, row));
        applyFont(cell, field->font, &field->background, rfCellLong(report_, field->alignment, row),
            color, bandColor, *text, row);
        if (autosize)
            estimateWrappedHeight(*text, cell);
        break;
    }
    case RF_GOB_LINE: {
        auto* line = rfGobRecordAs<RFLineRecord>(control);
        cell->x = rfCellPixels(report_, line->x1, row);
        cell->y = rfCellPixels(report_, line->y1, row);
        // Width and height are differences between the end points, so they are negative for a line
        // that runs to the left or upwards. They need x and y to be set first.
        cell->width = rfCellPixels(report_, line->x2, row) - cell->x;
        cell->height = rfCellPixels(report_, line->y2, row) - cell->y;
        break;
    }
    case RF_GOB_TEXT: {
        auto* label = rfGobRecordAs<RFTextRecord>(control);
        *text = rfCellString(report_, label->text, row);
        cell->x = rfCellPixels(report_, label->x, row);
        cell->y = rfCellPixels(report_, label->y, row);
        cell->width = rfCellPixels(report_, label->width, row);
        cell->height = rfCellPixels(report_, label->height, row);
        cell->borderStyle = static_cast<int16_t>(rfCellLong(report_, label->border, row));
        applyFont(cell, label->font, &label->background, rfCellLong(report_, label->alignment, row),
            rfCellLong(report_, label->color, row), bandColor, *text, row);
        break;
    }
    case RF_GOB_BUTTON: {
        auto* button = rfGobRecordAs<RFButtonRecord>(control);
        *text = rfCellString(report_, button->text, row);
        cell->x = rfCellPixels(report_, button->x, row);
        cell->y = rfCellPixels(report_, button->y, row);
        cell->width = rfCellPixels(report_, button->width, row);
        cell->height = rfCellPixels(report_, button->height, row);
        applyFont(cell, button->font, &button->background, 0,
            rfCellLong(report_, button->color, row), bandColor, *text, row);
        // The button's alignment: 1 left, 2 right, any other centred.
        const int32_t align = rfCellLong(report_, button->hTextAlign, row);
        // Replaces the 0 passed to applyFont, because a button numbers its alignments differently
        // from a cell: left 1 becomes 0, right 2 becomes 1, and centred becomes 2.
        cell->alignment = static_cast<int16_t>(align == 1 ? 0 : align == 2 ? 1 : 2);
        break;
    }
    default:
        break;
    }
}
