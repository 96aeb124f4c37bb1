/*
 * Decides whether a row's output is shown as selected, and recolours render cells for such a row.
 * The recolouring functions test nothing themselves, so the caller has to ask first.
 */
#include "web/html/row_highlight.h"

#include "engine/api/current_cell.h"
#include "engine/base/band_record.h"
#include "engine/base/report_record.h"
#include "platform/display/system_metrics.h"
#include "web/html/html_gen_args.h"
#include "web/render/render_cell.h"

namespace {

// The system colours by index, as the style sheet names them.
constexpr int32_t kHighlight = static_cast<int32_t>(RF_COLOUR_SYSTEM) | COLOR_HIGHLIGHT;
constexpr int32_t kHighlightText = static_cast<int32_t>(RF_COLOUR_SYSTEM) | COLOR_HIGHLIGHTTEXT;

}  // namespace

bool rfHighlightsRow(
    const RFHTMLGenArgs& args, RFReportRecord* report, const RFBandRecord* band, int32_t row)
{
    const bool child = (report->reportFlags & RF_REPORT_CHILD) || (report->stateB & RF_B_NESTED);
    // The selection lookup counts rows from 1, so row 0 here asks for row 1. It stands last, so a
    // negative row never reaches it.
    return band == report->detail && band->height > 0 && report->rowsPerDetail <= 1 && !child &&
        args.webReport && row >= 0 && rfCtlIsRowSelected(report, row + 1) == 1;
}

void rfHighlightBand(RFRenderCell& cell)
{
    cell.backgroundColor = kHighlight;
    cell.transparent = 0;
}

void rfHighlightControl(RFRenderCell& cell)
{
    // The control takes the same background as the band.
    cell.textColor = kHighlightText;
    cell.colorOnly = 1;
    cell.backgroundColor = kHighlight;
    cell.transparent = 0;
}
