/*
 * Makes, replaces and destroys the screen renderer that a report record owns, and sends window
 * repaints through it. The factory has to be registered before the first renderer is needed,
 * because making one without it ends the program. Repaints fetch the renderer through
 * rfRendererOf, which makes it on demand.
 */
#include "engine/base/rendering_engine.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/base/report_record.h"

namespace {

RFScreenRendererFactory g_factory = nullptr;

}  // namespace

void rfSetScreenRendererFactory(RFScreenRendererFactory factory) { g_factory = factory; }

RFScreenRendererFactory rfScreenRendererFactory() { return g_factory; }

void rfMakeScreenRenderer(RFReportRecord* report)
{
    if (!report)
        return;
    if (!g_factory) {
        std::fputs("reportflow engine: a report was set up before the program registered the "
                   "save-as layer, which makes its screen renderer (rfRegisterExport)\n",
            stderr);
        std::abort();
    }
    RFRenderingEngine* renderer = g_factory(report);
    // The old renderer is deleted only after the new one exists, so a null from the factory leaves
    // the report as it was.
    if (!renderer)
        return;
    delete report->renderer;
    report->renderer = renderer;
}

void rfFreeScreenRenderer(RFReportRecord* report)
{
    if (!report)
        return;
    delete report->renderer;
    // Clearing the pointer lets rfRendererOf make a new renderer later and makes a second free do
    // nothing.
    report->renderer = nullptr;
}

RFRenderingEngine& rfRendererOf(RFReportRecord* report)
{
    if (!report->renderer)
        rfMakeScreenRenderer(report);
    // A reference cannot stand for a missing renderer, so a null from the factory becomes an
    // exception, which also passes through the repaint functions.
    if (!report->renderer)
        throw std::bad_alloc();
    return *report->renderer;
}

void rfInvalidateReport(RFReportRecord* report, const RECT* rect, BOOL erase)
{
    if (report && report->window)
        rfRendererOf(report).invalidate(report->window, rect, erase);
}

void rfUpdateReport(RFReportRecord* report)
{
    if (report && report->window)
        rfRendererOf(report).update(report->window);
}

void rfRepaintReport(RFReportRecord* report, BOOL erase)
{
    rfInvalidateReport(report, nullptr, erase);
    rfUpdateReport(report);
}
