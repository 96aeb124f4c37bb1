#pragma once
// RFHTMLRenderer: the text renderer that turns a report into an HTML form
// page: one element per visible control and row inside the data form, the
// client script of the web report (html_client_script.h) and the hidden
// submit form through which the page posts an action and its context back.
// It is abstract: the table renderer and the absolutely positioned
// renderer lay the bands out and ask it, control by control, to fill the
// control's render cell (fillRenderCell) and to write its markup
// (writeControlIfVisible).  Names, ids and captions are growable texts.
//
// The pass-level operations, names, ids and visibility are in
// html_renderer.cpp; the render-cell fill in html_cell_fill.cpp; texts,
// columns and computed fields in html_text_writers.cpp; pictures,
// buttons, group boxes, lines, rectangles and graphs in
// html_picture_writers.cpp; the context text and value literals in
// html_context_text.cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "web/html/html_client_script.h"
#include "web/html/html_gen_args.h"
#include "web/render/render_cell.h"
#include "web/render/text_renderer.h"

struct RFBandRecord;
struct RFObjectRecord;
struct RFReportRecord;
struct RFColumnRecord;
struct RFHtmlLink;
struct RFValueCell;
class RFReportflow;

// Flags of elementName: the name with the row only (no column part).
inline constexpr uint32_t RF_HTML_NAME_ROW_ONLY = 0x8000;
// The form action of a web report without a self link.
inline constexpr const char16_t* RF_HTML_NO_SELF_LINK =
    u"****** ERROR NO SELF LINK SPECIFIED! ******";

class RFHTMLRenderer : public RFTextRenderer {
public:
    explicit RFHTMLRenderer(RFHTMLGenArgs& args);
    ~RFHTMLRenderer() override;

    // Driver operations.
    void beginReport(RFReportRecord* report) override;
    void getRowRange(int32_t* first, int32_t* end, int32_t* step) override;
    void beginDocument() override;
    void beginRow(int32_t row, int32_t documentLevel) override;
    void endRow(int32_t, int32_t) override { }
    void writeRegionAttributes(ShStrBuf* out, RFBandRecord* band) override;
    void endDocument(ShStrBuf* out) override;

    // With 0 the graph writer keeps a graph's data after drawing it.
    void setFreeGraphData(bool flag) { freeGraphData_ = flag; }

    // Names and ids.  The element name of a control for the current row:
    // outside the detail band its name, in it "name_row" with
    // RF_HTML_NAME_ROW_ONLY, else "name_column_row" with the low 16 bits
    // of the flags as the column.  A control without a name is
    // "no_name_" and a fresh number.
    std::u16string elementName(RFObjectRecord* control, uint32_t flags);
    // "name_detail_3", "name_header", "name_header2", "name_footer",
    // "name_summary", "name_background", "name_foreground",
    // "name_groupheader1_3", "name_grouptrailer1_3"; empty for a band
    // that is none of the report's.
    std::u16string bandContainerId(RFBandRecord* band, int32_t index);
    std::u16string reportElementId() const;
    // 0 detail, 1 header, background and foreground, 2 footer, 3 summary,
    // 4 group bands.
    int32_t bandIdOf(const RFBandRecord* band) const;
    int32_t regionBandIdOf(const RFObjectRecord* control) const;

    // Visibility of a control for the current row (0 or 1); with a band
    // frame a control that starts below the band's bottom is not shown.
    int32_t isControlVisible(
        RFObjectRecord* control, const RFRenderCell* cell, const RFRenderCell* bandFrame = nullptr);
    // Writes the control's markup when it is visible; answers the
    // visibility.
    int32_t writeControlIfVisible(
        RFObjectRecord* control, RFRenderCell& cell, const std::u16string& content);
    // The markup of a control by its kind.
    void writeControl(RFObjectRecord* control, RFRenderCell& cell, const std::u16string& content);

    // The render cell and content of a control for a row (-1: the current
    // row), with the band's colour for a transparent background; answers
    // whether the control's kind was filled.
    bool fillRenderCell(RFObjectRecord* control, RFRenderCell& cell, std::u16string& content,
        int32_t row, int32_t fallbackColour);

    // Event attributes and the HTML attributes of a text, column or
    // computed field written as table-cell text; answers whether they were
    // considered.
    bool writeControlAttributes(
        std::u16string& out, RFObjectRecord* control, const RFRenderCell& cell);

    // The hidden submit form of a web report: "NAME_submitForm" posting
    // "NAME_action" and "NAME_context" with the self link's arguments.
    void writeSubmitForm();

    // The context text the page posts back with an action.
    void writeContext(std::u16string& out);
    void writeRowActions(std::u16string& out);
    static void writeEscapedText(std::u16string& out, std::u16string_view text);
    // One item (buffer, row and column from 1) in context form: "(n 1 )"
    // for a null item, else "(n 0 'value')"; `original` takes the value the
    // item had before it was changed.
    void writeContextValue(
        std::u16string& out, int32_t buffer, int32_t row1, int32_t column, bool original);
    // One item of the primary buffer as a JavaScript literal.
    void writeScriptValue(std::u16string& out, int32_t row1, int32_t column);
    // The key values of a row as they were before it changed, in parentheses.
    void writeRowKey(std::u16string& out, int32_t buffer, int32_t row1);

    // Section expansion with the renderer's current "$" values.
    RFHTMLSectionValues& sectionValues() { return values_; }
    void expandSection(std::u16string& out, const char16_t* section);
    // The client events of a control: the attribute form with the dynamic
    // event hook on MSIE, else the section and the double-click and
    // right-button sections when those events are on.
    void eventsOf(std::u16string& out, const char16_t* section, const std::u16string& markers);

    RFHTMLGenArgs& args() { return args_; }
    const RFHTMLGenArgs& args() const { return args_; }
    RFHTML32& writer() { return args_.writer(); }
    RFReportRecord* reportRecord() const { return reportRecord_; }
    int32_t currentRow() const { return currentRow_; }
    int32_t firstRow() const { return firstRow_; }
    int32_t endRow() const { return endRow_; }
    const std::u16string& dataFormName() const { return dataFormName_; }
    std::u16string& trailingMarkup() { return trailing_; }
    RFHTMLClientScript& clientScript() { return script_; }
    int32_t onePixelStep() const { return onePixelStep_; }
    int32_t autosizedDetailHeight() const { return autosizedDetailHeight_; }
    bool calendarWritten() const { return calendarWritten_; }
    // The frames of the labels of a label sheet, one rectangle per label
    // of the detail line; answers the labels per line.
    int32_t writeLabelFrames();
    // The thin-border corrections of positioned pages with the start-up
    // switch "HTMLThinBorder": the cell marked for a thin border, moved up
    // and left by one pixel and grown by the border (kind 1 across, 2
    // down, 3 both); nothing without the switch.
    void markThinBorder(RFRenderCell& cell) const;
    void thinBorderPositionCorrection(RFRenderCell& cell, int32_t kind) const;
    void thinBorderSizeCorrection(RFRenderCell& cell, int32_t kind) const;
    void correctThinBorder(RFRenderCell& cell, int32_t kind) const;
    // The page's markup after the document: the client script's additions
    // (the calendar frame) and the trailing markup, appended to `out`.
    void finishPage(ShStrBuf* out);

protected:
    // The closing steps of endDocument before the tag writer's flush.
    void closeDocument();
    bool isWebReport() const { return args_.webReport; }
    bool thinBordersOn() const;

    RFHTMLGenArgs& args_;
    RFReportRecord* reportRecord_ = nullptr;
    RFReportflow* object_ = nullptr;

private:
    // Writers by kind.
    void writeTextControl(RFObjectRecord* control, RFRenderCell& cell,
        const std::u16string& content, const RFHtmlLink* link, RFValueCell* valueIsHtml,
        RFValueCell* appendedHtml, bool textFlag);
    void writeLinkArguments(std::u16string& out, const RFHtmlLink* link);
    void writeColumn(RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content);
    void writeComputeControl(
        RFObjectRecord* control, RFRenderCell& cell, const std::u16string& content);
    void writeText(RFObjectRecord* control, RFRenderCell& cell, const std::u16string& content);
    void writeEditColumn(
        RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content, bool otherEdit);
    void writeDropDownListColumn(
        RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content);
    void writeDropDownReportColumn(
        RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content);
    void writeRadioButtonsColumn(
        RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content);
    void writeCheckBoxColumn(
        RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content);
    void writeEditMaskColumn(
        RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content);
    // The child's page of a drop-down report column in its frame, into
    // the trailing markup.
    void writeDropDownFrame(
        RFColumnRecord* column, const RFRenderCell& cell, RFReportRecord* child);
    void writeQuerySortColumn(
        RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content);
    void writePicture(RFObjectRecord* control, RFRenderCell& cell, const std::u16string& content,
        const RFHtmlLink* link);
    void writeButton(RFObjectRecord* control, RFRenderCell& cell, const std::u16string& content);
    void writeGroupBox(RFObjectRecord* control, RFRenderCell& cell, const std::u16string& content);
    void writeLine(RFRenderCell& cell);
    void writeRectangle(RFRenderCell& cell);
    void writeGraph(RFObjectRecord* control, RFRenderCell& cell);
    // Markup the report's author wrote into a control (its HTML
    // attributes): only a trusted report's goes into the page.
    std::u16string authorMarkup(RFValueCell* cell);

    int32_t currentRow_ = -1;
    int32_t documentLevel_ = 0;
    int32_t firstRow_ = -1;
    int32_t endRow_ = -1;
    RFHTMLSectionValues values_;
    RFHTMLClientScript script_;
    std::u16string trailing_;
    std::vector<std::u16string> writtenDropDownLists_;
    std::vector<std::u16string> framedDropDowns_;  // one frame per column and page
    int32_t onePixelStep_ = 1;
    bool freeGraphData_ = true;
    bool calendarWritten_ = false;
    std::u16string dataFormName_;
    int32_t layerFormCounter_ = 0;
    int32_t autosizedDetailHeight_ = 0;
};
