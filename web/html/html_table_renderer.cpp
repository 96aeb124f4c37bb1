#include "web/html/html_table_renderer.h"

#include <string>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/compute_text.h"
#include "engine/controls/text_gob.h"
#include "engine/data/item_text.h"
#include "engine/data/table_rows.h"
#include "engine/expr/cell_eval.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr const char16_t* kCellIndent = u"    ";

// A text of the report's memory context, freed with its owner.
class ReportText {
public:
    ReportText(RFReportRecord* report, char16_t* text) : report_(report), text_(text) { }
    ~ReportText()
    {
        if (text_)
            memFree(report_->context, text_);
    }
    ReportText(const ReportText&) = delete;
    ReportText& operator=(const ReportText&) = delete;
    const char16_t* get() const { return text_ ? text_ : u""; }

private:
    RFReportRecord* report_;
    char16_t* text_;
};

// What a control shows for the report's evaluation row, and its alignment.
std::u16string contentOf(
    RFReportRecord* report, RFObjectRecord* control, int32_t row, int16_t* alignment)
{
    const auto align = [&](RFValueCell* cell) {
        *alignment = cell ? static_cast<int16_t>(rfCellEvalLong(report, cell)) : 0;
    };
    switch (control->type) {
    case RF_GOB_TEXT: {
        auto* text = reinterpret_cast<RFTextRecord*>(control);
        align(text->alignment);
        const char16_t* value = text->text ? rfCellEvalString(report, text->text) : nullptr;
        return value ? value : u"";
    }
    case RF_GOB_COLUMN: {
        auto* column = reinterpret_cast<RFColumnRecord*>(control);
        align(column->alignment);
        if (row < 0 || row >= rfRowCount(report))
            return {};
        // The item as the column shows it: through its display format.
        const RFItemTextStyle style{
            column->format ? rfCellFormat(report, column->format) : nullptr, 0, nullptr};
        return ReportText(report, rfGetItemText(report, row, column->id, &style)).get();
    }
    case RF_GOB_COMPUTE: {
        auto* compute = reinterpret_cast<RFComputeRecord*>(control);
        align(compute->alignment);
        return ReportText(report, rfComputeText(report, compute, nullptr)).get();
    }
    default:
        return {};
    }
}

class Region : public RFSGMLTableRegion {
public:
    Region(RFHTMLTableRenderer& renderer, RFBandRecord* band)
        : RFSGMLTableRegion(renderer, band), renderer_(renderer)
    {
    }

    int32_t writeRows(int32_t row, int32_t header, int32_t) override
    {
        if (rowCount() == 0 || row == RF_TEXT_PAGE_BREAK_ROW)
            return 0;
        RFHTML32& w = renderer_.args().writer();
        RFRenderCell bandCell;
        bandCell.init();
        const int32_t colour = band_->color ? rfCellEvalLong(report_, band_->color) : 0;
        bandCell.backgroundColor = colour;
        bandCell.transparent = band_->height == 0 || (colour & RF_COLOUR_TRANSPARENT) ? 1 : 0;
        for (int32_t y = 0; y < rowCount(); ++y) {
            w.rowStart(nullptr, &bandCell, nullptr);
            w.newLine();
            for (int32_t x = 0; x < columnCount(); ++x) {
                const int32_t value = cell(y, x);
                if (value == RF_CELL_COVERED_LEFT || value == RF_CELL_COVERED_ABOVE)
                    continue;
                w.rawText(kCellIndent);
                const RFCellInterval* i = anchor(value);
                if (!i) {
                    w.cellStart(nullptr, nullptr, 0, 0, 0, false);
                    w.cellEnd();
                    w.newLine();
                    continue;
                }
                writeControl(w, *i, row, header != 0);
                w.newLine();
            }
            w.rowEnd();
            w.newLine();
        }
        return 0;
    }

private:
    void writeControl(RFHTML32& w, const RFCellInterval& i, int32_t row, bool header)
    {
        RFRenderCell cell;
        cell.init();
        cell.headerCell = header ? 1 : 0;
        const std::u16string text = contentOf(report_, i.control, row, &cell.alignment);
        const int32_t columns = i.endColumn - i.firstColumn;
        const int32_t rows = i.endRow - i.firstRow;
        const bool withCell = i.control->type != RF_GOB_BUTTON;
        if (header)
            w.headerCellStart(nullptr, withCell ? &cell : nullptr, columns, rows, 0);
        else
            w.cellStart(nullptr, withCell ? &cell : nullptr, columns, rows, 0,
                renderer_.args().noWrap != 0);
        w.text(text);
        if (header)
            w.headerCellEnd();
        else
            w.cellEnd();
    }

    RFHTMLTableRenderer& renderer_;
};

}  // namespace

RFHTMLTableRenderer::RFHTMLTableRenderer(RFHTMLGenArgs& args, int32_t firstColumn,
    int32_t lastColumn, int16_t horizontalResolution, int16_t verticalResolution,
    bool resolveOverlaps)
    : RFSGMLTableRenderer(
          firstColumn, lastColumn, horizontalResolution, verticalResolution, resolveOverlaps),
      args_(args)
{
    args_.positionedLayout = false;
}

void RFHTMLTableRenderer::beginReport(RFReportRecord* report) { attachReport(report); }

void RFHTMLTableRenderer::getRowRange(int32_t* first, int32_t* end, int32_t* step)
{
    const int32_t rows = rfRowCount(report_);
    *first = args_.firstRow >= 0 ? std::min(args_.firstRow, rows) : 0;
    *end = args_.lastRow >= 0 ? std::min(args_.lastRow, rows) : rows;
    *step = 1;
}

void RFHTMLTableRenderer::beginDocument()
{
    collectControls();
    buildColumns();
    RFRenderCell table;
    table.init();
    table.backgroundColor = report_->color;
    const auto colour = static_cast<uint32_t>(report_->color);
    table.transparent = (colour & (RF_COLOUR_TRANSPARENT | RF_COLOUR_WINDOW)) ? 1 : 0;
    RFHTML32& w = args_.writer();
    w.tableStart(args_.gridLike, &table, args_.border, args_.cellSpacing, args_.cellPadding,
        args_.width == -1 ? RF_HTML_NOT_GIVEN : tableWidth(), RF_RULES_UNSET, nullptr);
    w.newLine();
    // The width row: no content, one cell per column fixing its width.
    w.rowStart(nullptr, nullptr, nullptr);
    for (int32_t c = 0; c < columnCount(); ++c)
        w.cellStart(nullptr, nullptr, 0, 0, column(c)->width, args_.noWrap != 0);
    w.rowEnd();
    w.newLine();
}

void RFHTMLTableRenderer::writeBand(RFBandRecord* band, int32_t row, int32_t once)
{
    newRegion(band)->writeRows(row, once, RF_TEXT_NO_END_ROW);
}

std::unique_ptr<RFTextRegion> RFHTMLTableRenderer::newRegion(RFBandRecord* band)
{
    auto region = std::make_unique<Region>(*this, band);
    region->prepare();
    return region;
}

void RFHTMLTableRenderer::endDocument(ShStrBuf* out)
{
    RFHTML32& w = args_.writer();
    w.tableEnd();
    w.flush(out);
}
