/*
 * Moves one control from its band to another in a report. The control's name is looked up among
 * the report's named objects and the band text goes through the parser's own band lookup, all
 * before the first change, so a refused call leaves the control where it was. The move then
 * updates the linked records and after them the band objects that mirror them. Tab order and
 * layout are rebuilt only in the cases where the move can affect them.
 */
#include "engine/api/object_move.h"

#include <string>

#include "engine/api/control_results.h"
#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/lexer.h"
#include "engine/base/output_state.h"
#include "engine/base/parse_context.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/report_record.h"
#include "engine/controls/band_link.h"
#include "engine/layout/band_areas.h"
#include "engine/layout/report_layout.h"
#include "engine/model/band.h"
#include "engine/model/report_object.h"
#include "engine/model/tab_order.h"
#include "platform/base/ascii_case.h"
#include "platform/window/paint.h"

namespace {

constexpr size_t kNameLimit = 127;

std::u16string lowered(const WCHAR* text, size_t limit)
{
    std::u16string key;
    // The limit counts characters kept, so a name of 130 characters is looked up by its first 127.
    // Letters outside ASCII keep their case.
    for (const WCHAR* c = text; *c && key.size() < limit; ++c)
        key += vx::asciiLower(*c);
    return key;
}

// The band a whole text names, as a control's "band" attribute names it;
// null when it names none.
RFBandRecord* bandNamed(RFReportRecord* report, const WCHAR* text)
{
    const std::u16string name = lowered(text, kNameLimit);
    RFParseContext ctx;
    rfContextInit(&ctx, RFContextKind::Modify, report->context, nullptr, nullptr, report);
    ctx.lexer = rfLexCreate(report->context, nullptr, name.c_str());
    if (!ctx.lexer)
        return nullptr;
    int error = 0;
    RFBandRecord* band = rfFindBandByName(&ctx, &error);
    // The band name must use up the whole text: with "detail x" the lexer still holds a token
    // after the band, so the result is null.
    if (error || rfLexPeekKind(ctx.lexer) != TK_END)
        band = nullptr;
    rfLexFree(ctx.lexer);
    return band;
}

void redraw(RFReportRecord* report)
{
    if (report->window)
        rfInvalidateReport(report, nullptr, TRUE);
}

}  // namespace

int32_t rfCtlMoveObject(RFReportRecord* report, const WCHAR* name, const WCHAR* band, bool toBack)
{
    RFReportflow* object = report->object;
    if (!name || !band || !object || (report->stateB & RF_B_NESTED))
        return RF_CTL_UNUSABLE;
    RFNamedObject* named = object->FindNamed(lowered(name, kNameLimit).c_str());
    RFObjectRecord* control = named ? named->record : nullptr;
    RFBandRecord* target = control ? bandNamed(report, band) : nullptr;
    RFBand* to = target ? rfBandObjectOf(object, target) : nullptr;
    if (!to)
        return RF_CTL_UNUSABLE;
    // Fetched while the control's record still names its old band; null for a control that is in
    // no band.
    RFBand* from = control->band ? rfBandObjectOf(object, control->band) : nullptr;
    const RFObjectRecord* summaryFirst = report->summary ? report->summary->firstObject : nullptr;
    redraw(report);
    rfGobBandUnlink(control);
    rfGobBandLinkAt(control, target, toBack);
    if (from)
        from->HandOver(control, to);
    // Only columns of the detail band take the focus.
    if (control->type == RF_GOB_COLUMN)
        rfBuildTabOrder(report);
    redraw(report);
    // Layout depends here on which control heads the summary band, compared by pointer. Moving a
    // control into an empty summary changes null to that control and lays the report out again;
    // appending to a filled summary keeps the head and skips this.
    if ((report->summary ? report->summary->firstObject : nullptr) != summaryFirst) {
        if (const RFOutputState* output = report->output)
            RFRegion(report).LayoutBands(output->clientWidth, output->clientHeight);
        rfLayoutReport(report, nullptr, 0);
        if (RFViewService* view = object->ViewService())
            view->LayoutScrollBars(0);
    }
    return 0;
}
