// Where the controls of a report lie: each control's geometry through its
// control object, with the objects that cover the whole report area
// answering the report's client size; the border widening of a control's
// rectangle; the header bands' height; counts of controls by type.

#include "engine/controls/control_record.h"
#include "engine/controls/gob.h"
#include "engine/expr/object_walk.h"
#include "engine/expr/units.h"
#include "engine/model/band.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "engine/model/report_scale.h"
#include "engine/model/table_record.h"
#include "platform/display/system_metrics.h"
#include "platform/window/window.h"

namespace {

bool wholeArea(const RFObjectRecord* record) { return record->flags & RF_GOB_SIZETODISPLAY; }

}  // namespace

RECT RFReportflow::ClientArea() const
{
    RECT rect{0, 0, m_record->windowlessWidth, m_record->windowlessHeight};
    if (m_record->window)
        GetClientRect(m_record->window, &rect);
    return rect;
}

RFGob* RFReportflow::GobOf(RFObjectRecord* record) { return static_cast<RFGob*>(FindGob(record)); }

int32_t RFReportflow::GobX(RFObjectRecord* record)
{
    RFGob* gob = wholeArea(record) ? nullptr : GobOf(record);
    return gob ? gob->X(m_record) : 0;
}

int32_t RFReportflow::GobY(RFObjectRecord* record)
{
    if (wholeArea(record))
        return ClientArea().bottom;
    RFGob* gob = GobOf(record);
    return gob ? gob->Y(m_record) : 0;
}

int32_t RFReportflow::GobWidth(RFObjectRecord* record)
{
    RFGob* gob = wholeArea(record) ? nullptr : GobOf(record);
    return gob ? gob->Width(m_record) : 0;
}

int32_t RFReportflow::GobDefaultX(RFObjectRecord* record)
{
    RFGob* gob = GobOf(record);
    return gob ? gob->DefaultX(m_record) : 0;
}

int32_t RFReportflow::GobDefaultWidth(RFObjectRecord* record)
{
    RFGob* gob = wholeArea(record) ? nullptr : GobOf(record);
    return gob ? gob->DefaultWidth(m_record) : 0;
}

void RFReportflow::GobRect(RFObjectRecord* record, RECT* rect, int32_t yOffset)
{
    if (wholeArea(record)) {
        *rect = ClientArea();
    } else if (RFGob* gob = GobOf(record)) {
        gob->BoundingRect(m_record, rect);
        rect->bottom += rect->top;  // the fourth field held the height
    } else {
        *rect = RECT{-1, -1, -1, -1};
        return;
    }
    rect->top += yOffset;
    rect->bottom += yOffset;
}

void RFReportflow::GobBorderRect(RFObjectRecord* record, RECT* rect)
{
    RFGob* gob = GobOf(record);
    switch (gob ? gob->Border(m_record) : 0) {
    case 1:  // shadow box
        rect->left -= 1;
        rect->top -= 1;
        rect->right += 4;
        rect->bottom += 4;
        break;
    case 2:  // box
        InflateRect(rect, 1, 1);
        break;
    case 3:  // resize frame
        InflateRect(rect, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
        break;
    case 4:  // underline
        rect->bottom += 2;
        break;
    case 5:  // 3D raised and lowered
    case 6:
        InflateRect(rect, 2, 2);
        break;
    default:
        break;
    }
}

int32_t RFReportflow::HeaderBandsHeight()
{
    int32_t sum = 0;
    for (const RFBandRecord* h = m_record->header; h; h = h->next) {
        int32_t height = h->autosize ? h->currentHeight : h->height;
        sum += rfUnitsToPixelsY(rfReportUnitScale(m_record), height) + 1;
    }
    return sum;
}

// Both walk the report's controls band by band as every control search does
// (foreground first, background last).
int32_t RFReportflow::CountObjectsOfType(int16_t type) const
{
    struct Count {
        int16_t type;
        int32_t n;
    } count{type, 0};
    rfFindObject(
        m_record, &count,
        [](RFReportRecord*, RFObjectRecord* o, void* data) {
            auto* c = static_cast<Count*>(data);
            c->n += o->type == c->type;
            return int32_t{0};
        },
        0);
    return count.n;
}

RFObjectRecord* RFReportflow::FirstObjectOfType(int16_t type) const
{
    return rfFindObject(
        m_record, &type,
        [](RFReportRecord*, RFObjectRecord* o, void* data) {
            return int32_t{o->type == *static_cast<int16_t*>(data)};
        },
        0);
}

bool RFReportflow::HasTabOrderControls() const
{
    return m_record->table && m_record->table->tabCount > 0;
}
