#pragma once
// RFXSLFORenderer: the markup renderer that turns a report into XSL-FO,
// driven by one text-render pass (web/render/text_render_driver.h).  It
// decides which controls are written and how each kind becomes XSL-FO,
// fills each control's render cell (position, size, font, colours, border)
// and text, and keeps the layout counters and the page-break rule that the
// absolutely positioned renderer (xslfo_abs_position_renderer.h) uses; the
// markup itself is the writer's (xslfo_writer.h).  Lengths are thousandths
// of an inch: the writer sets the report's resolutions to 1000 for the
// pass.
//
// Written: pictures, columns (as text, check boxes or radio buttons),
// computed fields (a page number or page count as its page element, a
// bitmap() field as a picture), lines, static texts and buttons, each as
// its visible attribute says for the row; never shapes, group boxes, table
// blobs, graphs, crosstabs, nested reports, OLE objects, ink pictures, nor
// the buttons of actions 3 and 8 to 20.  A report from a page (an
// untrusted one) names no picture file: its pictures are left out and its
// picture buttons are plain buttons, so that a formatter reads no local
// file for it.

#include <cstdint>
#include <memory>
#include <string>

#include "export/xslfo_writer.h"
#include "web/render/render_cell.h"
#include "web/render/text_renderer.h"

struct RFBandRecord;
struct RFFontBlock;
struct RFBackgroundCells;
struct RFObjectRecord;
class RFReportflow;

// Ten inches of content make a page.
inline constexpr int32_t RF_XSLFO_PAGE_CONTENT = 10000;

class RFXSLFORenderer : public RFTextRenderer {
public:
    ~RFXSLFORenderer() override;

    void beginReport(RFReportRecord* report) override;
    // Every row of the primary buffer, by the report's rows per detail.
    void getRowRange(int32_t* first, int32_t* end, int32_t* step) override;
    void beginDocument() override;
    void beginRow(int32_t row, int32_t edge) override;
    void endRow(int32_t row, int32_t edge) override;
    // The page-break rule, when paged.
    void prepareRow() override;
    void endDocument(ShStrBuf* out) override;

    // Whether a control is written for the current row.
    bool shouldRender(RFObjectRecord* control);
    // Writes the control when it is to be written.
    void renderControl(RFObjectRecord* control, RFRenderCell* cell, const std::u16string& text);
    // Fills the cell and the text of a control for `row` (the band's colour
    // `bandColor` shows through a transparent background).
    void prepareCell(RFObjectRecord* control, RFRenderCell* cell, std::u16string* text, int32_t row,
        int32_t bandColor);
    // The control's name ("no_name" without one), "_" and the current row
    // for a control of the detail band.
    std::u16string controlId(RFObjectRecord* control) const;
    // "&&" becomes "&amp;", a single "&" (a mnemonic) is dropped unless it
    // begins "&nbsp;".
    static std::u16string convertLabelText(const std::u16string& text);
    // The band's height in thousandths of an inch.
    int32_t bandHeight(const RFBandRecord* band) const;

    RFXSLFO* writer() const { return writer_.get(); }
    RFReportRecord* report() const { return report_; }
    int32_t currentRow() const { return currentRow_; }
    int32_t pageCount() const { return pageCount_; }

protected:
    explicit RFXSLFORenderer(bool paged);

    // The layout counters the absolutely positioned renderer keeps.
    int32_t bandContentHeight_ = 0;
    int32_t pageWidth_ = 0;
    int32_t totalHeight_ = 0;
    int32_t currentY_ = 0;
    int32_t flowBottom_ = 0;
    int32_t footerExtent_ = 0;
    int32_t bodyTop_ = 0;
    int32_t pageCount_ = 1;

private:
    void renderByKind(RFObjectRecord* control, RFRenderCell* cell, const std::u16string& text);
    void renderText(RFObjectRecord* control, RFRenderCell* cell, const std::u16string& text,
        bool convert, const char16_t* pageMark = nullptr);
    void renderColumn(RFObjectRecord* control, RFRenderCell* cell, const std::u16string& text);
    void renderCompute(RFObjectRecord* control, RFRenderCell* cell, const std::u16string& text);
    void renderPicture(RFRenderCell* cell, const std::u16string& file);
    void renderButton(RFObjectRecord* control, RFRenderCell* cell);
    void renderLine(RFRenderCell* cell);
    void renderCheckBox(RFObjectRecord* control, RFRenderCell* cell, const std::u16string& text);
    void renderRadioButtons(
        RFObjectRecord* control, RFRenderCell* cell, const std::u16string& text);
    void applyFont(RFRenderCell* cell, RFFontBlock* font, RFBackgroundCells* background,
        int32_t alignment, int32_t textColor, int32_t bandColor, const std::u16string& text,
        int32_t row);
    void estimateWrappedHeight(const std::u16string& text, RFRenderCell* cell);
    // A length in thousandths of an inch in the cell's units: pixels of the
    // screen in a report measured in pixels.
    int32_t reportLength(int32_t thousandths) const;
    void breakPage(int32_t row);

    RFReportRecord* report_ = nullptr;
    RFReportflow* object_ = nullptr;
    std::unique_ptr<RFXSLFO> writer_;
    int32_t currentRow_ = -1;
    int32_t edge_ = 0;
    int32_t firstRow_ = -1;
    int32_t rowCount_ = -1;
    bool boxWrap_ = true;
    bool paged_ = false;
};
