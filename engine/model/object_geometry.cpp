// Where the controls of a report lie: each control's geometry through its
// control object, with the objects that cover the whole report area
// answering the report's client size; the border widening of a control's
// rectangle; the header bands' height; counts of controls by type.

#include "engine/base/border_styles.h"
#include "engine/base/control_record.h"
#include "engine/base/table_record.h"
#include "engine/base/visitor.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/object_walk.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/grouping/group_breaks.h"
#include "engine/model/band.h"
#include "engine/model/control_object.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "platform/display/system_metrics.h"
#include "platform/window/window.h"

namespace {

bool wholeArea(const RFObjectRecord* record) { return record->flags & RF_GOB_SIZETODISPLAY; }

}  // namespace

// A report with a window answers its live client rectangle, one without answers the stored
// windowless size. Left and top are 0 in both cases, so the methods below use right as the width
// and bottom as the height.
RECT RFReportflow::ClientArea() const
{
    RECT rect{0, 0, record_->windowlessWidth, record_->windowlessHeight};
    if (record_->window)
        GetClientRect(record_->window, &rect);
    return rect;
}

// The cast is unchecked, so FindGob has to yield a control object for the records passed here.
// Null passes through, and each caller must test for it.
RFControlObject* RFReportflow::GobOf(RFObjectRecord* record)
{
    return static_cast<RFControlObject*>(FindGob(record));
}

// A whole-area object and a record without a control object both answer 0, so 0 does not prove
// that a control was found.
int32_t RFReportflow::GobX(RFObjectRecord* record)
{
    RFControlObject* gob = wholeArea(record) ? nullptr : GobOf(record);
    return gob ? gob->X(record_) : 0;
}

int32_t RFReportflow::GobY(RFObjectRecord* record)
{
    if (wholeArea(record))
        return ClientArea().bottom;
    RFControlObject* gob = GobOf(record);
    return gob ? gob->Y(record_) : 0;
}

int32_t RFReportflow::GobWidth(RFObjectRecord* record)
{
    RFControlObject* gob = wholeArea(record) ? nullptr : GobOf(record);
    return gob ? gob->Width(record_) : 0;
}

// Here the whole-area flag is not tested: the control object is asked for such records too.
int32_t RFReportflow::GobDefaultX(RFObjectRecord* record)
{
    RFControlObject* gob = GobOf(record);
    return gob ? gob->DefaultX(record_) : 0;
}

int32_t RFReportflow::GobDefaultWidth(RFObjectRecord* record)
{
    RFControlObject* gob = wholeArea(record) ? nullptr : GobOf(record);
    return gob ? gob->DefaultWidth(record_) : 0;
}

int32_t RFReportflow::GobSlideLeftX(RFObjectRecord* record, HDC dc, int32_t row)
{
    RFControlObject* gob = wholeArea(record) ? nullptr : GobOf(record);
    return gob ? gob->SlideLeftX(record_, dc, row) : 0;
}

int32_t RFReportflow::GobSlideUpY(RFObjectRecord* record, HDC dc, int32_t row)
{
    RFControlObject* gob = wholeArea(record) ? nullptr : GobOf(record);
    return gob ? gob->SlideUpY(record_, dc, row) : 0;
}

// Three sources are tried in order: the client width for a whole-area object, the width cached in
// the control's state, and last a measurement by the control object. The cache is only read here;
// unlike GobAutoHeight, this method stores nothing, so whoever sets autoWidth must also set its
// mark.
int32_t RFReportflow::GobAutoWidth(RFObjectRecord* record, HDC dc, int32_t row, int32_t x)
{
    if (wholeArea(record))
        return ClientArea().right;
    if (record->state && (record->state->marks & RF_STATE_AUTO_WIDTH))
        return record->state->autoWidth;
    RFControlObject* gob = GobOf(record);
    return gob ? gob->AutosizeWidth(record_, dc, row, x) : 0;
}

int32_t RFReportflow::GobHeight(
    RFObjectRecord* record, HDC dc, int32_t row, int32_t autosize, int32_t flag)
{
    if (wholeArea(record))
        return ClientArea().bottom;
    // Both the caller's wish and the control's own flag are needed for a measured height;
    // otherwise the control object is asked for its height below.
    if (autosize && (record->flags & RF_GOB_HEIGHT_AUTOSIZE)) {
        // A label copy of a column shows the row its copy number further on.
        if (record->type == RF_GOB_COLUMN && record->state && record->state->labelCopy) {
            // For example, copy number 2 at row 4 measures row 6; with only 6 rows (0 to 5) that
            // row does not exist and the height is 0.
            row += record->state->labelCopy;
            RFDataBuffer* rows = record_->table ? record_->table->primary : nullptr;
            if (!rows || row < 0 || row >= rows->Count())
                return 0;
        }
        return GobAutoHeight(record, dc, row);
    }
    RFControlObject* gob = GobOf(record);
    return gob ? gob->Height(record_, dc, row, autosize, flag) : 0;
}

int32_t RFReportflow::GobAutoHeight(RFObjectRecord* record, HDC dc, int32_t row)
{
    // Passing autosize 0 keeps GobHeight from calling back into this method, so the two cannot
    // recurse without end.
    if (!(record->flags & RF_GOB_HEIGHT_AUTOSIZE))
        return GobHeight(record, dc, row, 0, 0);
    RFControlState* state = record->state;
    // The mark, not the value, tells that a height is cached, so a measured height of 0 counts as
    // cached too.
    if (state && (state->marks & RF_STATE_AUTO_HEIGHT))
        return state->autoHeight;
    RFControlObject* gob = GobOf(record);
    // A result of -1 is turned into 0 before it can reach the cache or a caller's sums.
    int32_t height = gob ? gob->AutosizeHeight(record_, dc, row) : 0;
    if (height == -1)
        height = 0;
    // Only while the band is prepared does the cache stand for one row.
    if (state && (state->marks & RF_STATE_PREPARED)) {
        state->autoHeight = height;
        state->marks |= RF_STATE_AUTO_HEIGHT;
    }
    return height;
}

void RFReportflow::GobRect(RFObjectRecord* record, RECT* rect, int32_t yOffset)
{
    if (wholeArea(record)) {
        *rect = ClientArea();
    } else if (RFControlObject* gob = GobOf(record)) {
        // BoundingRect leaves a height in bottom, which must become a coordinate before the offset
        // is added: top 100 and height 20 give bottom 120, and a yOffset of 50 then gives 150 and
        // 170.
        gob->BoundingRect(record_, rect);
        rect->bottom += rect->top;  // the fourth field held the height
    } else {
        *rect = RECT{-1, -1, -1, -1};
        // Returning here leaves the offset out, so a record without a control object gives -1 in
        // all four fields whatever yOffset is.
        return;
    }
    rect->top += yOffset;
    rect->bottom += yOffset;
}

// Widens a rectangle the caller has already filled, in place, so a second call would widen it
// again. A record without a control object is treated as border 0.
void RFReportflow::GobBorderRect(RFObjectRecord* record, RECT* rect)
{
    RFControlObject* gob = GobOf(record);
    switch (gob ? gob->Border(record_) : 0) {
    case RF_BORDER_SHADOW_BOX:
        // The shadow falls to the right and below, so those sides grow more: 10, 10, 50, 30
        // becomes 9, 9, 54, 34.
        rect->left -= 1;
        rect->top -= 1;
        rect->right += 4;
        rect->bottom += 4;
        break;
    case RF_BORDER_BOX:
        InflateRect(rect, 1, 1);
        break;
    case RF_BORDER_RESIZE:
        // The frame thickness comes from the system metrics, so this widening can differ between
        // machines.
        InflateRect(rect, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
        break;
    case RF_BORDER_UNDERLINE:
        rect->bottom += 2;
        break;
    case RF_BORDER_LOWERED:
    case RF_BORDER_RAISED:
        InflateRect(rect, 2, 2);
        break;
    default:
        break;
    }
}

int32_t RFReportflow::HeaderBandsHeight()
{
    int32_t sum = 0;
    for (const RFBandRecord* h = record_->header; h; h = h->next) {
        int32_t height = h->autosize ? h->currentHeight : h->height;
        // Each band is converted to pixels by itself and gets one pixel more, so two bands of 40
        // and 20 pixels add up to 62. Converting the sum of the heights instead could round
        // differently.
        sum += rfUnitsToPixelsY(rfReportUnitScale(record_), height) + 1;
    }
    return sum;
}

int32_t RFReportflow::GroupHeadersHeight(int32_t row) const
{
    RFDataBuffer* rows = record_->table ? record_->table->primary : nullptr;
    // Every condition that fails, including a row outside the primary buffer or one without a
    // group break, leads to the report-wide height at the end.
    if ((groupFlags & RF_GROUPS_AUTOSIZED) && rows && row >= 0 && row < rows->Count()) {
        // The layout keeps each level's header height in the row's break.
        if (const RFGroupBreakRecord* br = rfGroupBreakOfRow(record_, row); br && br->beginLevels) {
            int32_t sum = 0;
            // One entry is read for each group level, so beginLevels must hold at least
            // rfGroupCount entries; heights of 30 and 20 give 50.
            for (int32_t level = 0; level < rfGroupCount(record_); ++level)
                sum += br->beginLevels[level];
            return sum;
        }
    }
    return record_->groupHeadersHeight;
}

int32_t RFReportflow::Accept(RFVisitor* visitor) { return visitor->VisitReport(this); }

int32_t RFGroup::Accept(RFVisitor* visitor) { return visitor->VisitGroup(this); }

// One class stands for all band kinds, so the kind picks the visitor's method. A kind not listed
// answers 1 without calling the visitor; a new kind needs its own case here.
int32_t RFBand::Accept(RFVisitor* visitor)
{
    switch (Kind()) {
    case RF_BAND_BACKGROUND:
        return visitor->VisitBackground(this);
    case RF_BAND_DETAIL:
        return visitor->VisitDetail(this);
    case RF_BAND_FOOTER:
        return visitor->VisitFooter(this);
    case RF_BAND_FOREGROUND:
        return visitor->VisitForeground(this);
    case RF_BAND_HEADER:
        return visitor->VisitHeader(this);
    case RF_BAND_SUMMARY:
        return visitor->VisitSummary(this);
    default:
        return 1;
    }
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
        record_, &count,
        [](RFReportRecord*, RFObjectRecord* o, void* data) {
            auto* c = static_cast<Count*>(data);
            c->n += o->type == c->type;
            // Answering 0 keeps the walk going, so that every control is counted;
            // FirstObjectOfType answers non-zero at a match to end it there.
            return int32_t{0};
        },
        0);
    return count.n;
}

RFObjectRecord* RFReportflow::FirstObjectOfType(int16_t type) const
{
    return rfFindObject(
        record_, &type,
        [](RFReportRecord*, RFObjectRecord* o, void* data) {
            return int32_t{o->type == *static_cast<int16_t*>(data)};
        },
        0);
}

bool RFReportflow::HasTabOrderControls() const
{
    return record_->table && record_->table->tabCount > 0;
}
