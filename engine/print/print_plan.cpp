/*
 * Turns the measurements of a laid-out report into the numbers a print job loops over: the pages
 * and the step between them, the panel widths and the copy passes. Each function works on its
 * arguments alone, so they can be called in any order. Inputs of 0 or less still give at least one
 * page and one pass.
 */
#include "engine/print/print_plan.h"

#include <algorithm>
#include <climits>

namespace {

int64_t ceilDiv(int64_t a, int64_t b) { return b > 0 ? (a + b - 1) / b : 0; }

int32_t toInt32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

RFPageCount rfPrintPageCount(const RFPageCountInputs& in)
{
    RFPageCount out;
    const int64_t d = std::max(in.detailArea, 0);
    int64_t t = std::max<int64_t>(in.rowsBottom, 0);
    int64_t h = std::max(in.detailHeight, 0);
    int64_t pages = 0;
    if (in.rows <= 0 || d == 0)
        t = h = 0;
    if (in.nested) {
        pages = int64_t{in.lastPage} + 1;
        t = d * pages - (in.groups ? 0 : h);
    } else if (in.summaryHeight > 0) {
        t += in.summaryHeight;
    }
    if (d > 0 && !in.nested) {
        if (in.groups) {
            t += std::max(in.trailersHeight, 0);
            // The total becomes the top of the last page instead of the bottom of the rows: 2500
            // over pages of 1000 gives 2000, and the pages come to (2000 + 1000) / 1000 = 3.
            t = d * std::max<int64_t>(ceilDiv(t, d) - 1, 0);
            if (h <= d)
                pages = (t + d) / d;
        } else if (h > 0) {
            t = d * ceilDiv(t, d);
        }
    }
    if (pages == 0) {
        if (h > d) {
            if (in.label) {
                pages = in.pageEntries;
                h = d;
            } else {
                pages = in.rows / std::max(in.rowsPerDetail, 1) + (in.summaryHeight > 0 ? 1 : 0);
            }
        } else {
            pages = d < 1 ? 1 : ceilDiv(t, d);
        }
    }
    pages = std::max<int64_t>(pages, 1);
    int64_t step = d;
    if (in.columns > 1) {
        step = d * in.columns;
        // The pages counted so far are columns of a sheet: 7 of them in 3 columns make 3 sheets,
        // each moving three detail areas down.
        pages = ceilDiv(pages, in.columns);
        if (pages < 1 || pages > INT32_MAX)
            pages = 1;
    }
    out.pages = toInt32(std::min<int64_t>(pages, INT32_MAX));
    out.step = toInt32(step);
    out.total = t;
    out.detailHeight = toInt32(h);
    return out;
}

RFPanels rfPrintPanels(
    bool label, int32_t columns, int32_t columnWidth, int32_t reportWidth, int32_t dataAreaWidth)
{
    RFPanels p;
    if (label)
        return {1, 0};
    if (columns > 1) {
        p.width = std::max(columnWidth, 1);
        p.total = p.width;
        return p;
    }
    p.width = std::max(dataAreaWidth, 1);
    // A report 2500 wide on a data area of 1000 gets a total of 3000, three panels.
    p.total = toInt32(ceilDiv(std::max(reportWidth, 0), p.width) * p.width);
    return p;
}

RFCopyPasses rfPrintCopyPasses(int32_t copies, bool collate, bool printerMakesCopies)
{
    copies = std::max(copies, 1);
    if (copies > 1 && (collate || !printerMakesCopies))
        return {copies, 1};
    return {1, copies};
}
