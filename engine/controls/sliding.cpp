/*
 * Works out where a control ends up in a row once the controls left of it or above it have shrunk
 * or vanished. The position functions collect the neighbours into lists kept in the control's
 * state block, walk the list for the row, ask each neighbour for its own slid position and size,
 * and shift the control by the change at the furthest edge. Preparing a band marks the state
 * blocks so that answers can be cached in them; closing it clears the marks and so drops the
 * answers. A call that finds the band already prepared leaves it open.
 */
#include "engine/controls/sliding.h"

#include <cstring>

#include "engine/base/column_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/band_link.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/gob.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"

namespace {

RFObjectRecord* firstOf(RFBandRecord* band) { return band ? band->firstObject : nullptr; }

bool slides(const RFObjectRecord* r)
{
    return r->flags & (RF_GOB_SLIDELEFT | RF_GOB_SLIDEUP_ALL | RF_GOB_SLIDEUP_DIRECTLY);
}

// Controls of different label copies are not neighbours. The test needs both state blocks, so a
// control without one matches any copy.
bool otherCopy(const RFObjectRecord* a, const RFObjectRecord* b)
{
    return a->state && b->state && a->state->labelCopy != b->state->labelCopy;
}

bool hidden(RFReportRecord* report, RFObjectRecord* r, int32_t row)
{
    // A control without a visible cell counts as shown; only a cell that gives 0 in this row hides
    // it.
    return r->visible && rfCellLong(report, r->visible, row) == 0;
}

// The -1 fields stay when the record has no gob; CollectLeft then drops it, since a right edge of
// -1 lies left of 0. Otherwise a top of 100 and a height of 60 give a bottom of 160.
void rect(RFReportRecord* report, RFObjectRecord* r, RECT* out)
{
    *out = RECT{-1, -1, -1, -1};
    if (RFGob* gob = rfGobOf(report, r)) {
        gob->BoundingRect(report, out);
        out->bottom += out->top;  // the fourth field holds the height
    }
}

void freeList(ShList** list)
{
    // The holder's pointer has to become null as well, because a null list is how the position
    // functions learn that they must collect again.
    if (*list)
        shListFree(*list);
    *list = nullptr;
}

// A column shown on a later row of a multi-row detail has no row to show
// past the last one: a walk over the neighbours ends at it.
bool pastLastRow(RFReportRecord* report, const RFObjectRecord* r, int32_t row)
{
    if (r->type != RF_GOB_COLUMN)
        return false;
    const int32_t rows = rfRowCount(report);
    // With 10 rows, a column one row down in the detail passes for row 8 (1 + 8 = 9) and ends the
    // walk for row 9. The cast holds only because of the type test above.
    return reinterpret_cast<const RFColumnRecord*>(r)->rowInDetail + row >= rows;
}

// Points the report at the row being measured and puts the former row back on every way out, so
// nested position calls do not leave their own row behind.
struct RowScope {
    RFReportRecord* report;
    int16_t saved;
    RowScope(RFReportRecord* r, int32_t row) : report(r), saved(r->runtimeRow)
    {
        r->runtimeRow = static_cast<int16_t>(row);
    }
    ~RowScope() { report->runtimeRow = saved; }
};

}  // namespace

RFControlState* rfGobStateBlock(RFReportRecord* report, RFObjectRecord* record)
{
    if (!record->state) {
        auto* state = static_cast<RFControlState*>(
            memAlloc(report->context, sizeof(RFControlState), nullptr));
        if (state)
            std::memset(state, 0, sizeof(RFControlState));
        // A failed allocation stores null, so the next call tries again; callers have to test the
        // answer.
        record->state = state;
    }
    return record->state;
}

int RFSlidingObject::PrepareBand(RFBandRecord* band, int flag)
{
    if (!band)
        return 0;
    uint32_t* word = &band->slideMarks;
    if (flag) {
        // An open band returns before its marks are touched, since resetting them would throw away
        // positions cached during this preparation.
        if (*word & RF_BAND_PREPARING)
            return 0;
        *word &= ~RF_BAND_HAS_SLIDING;
        for (RFObjectRecord* r = firstOf(band); r; r = r->next) {
            if (slides(r)) {
                *word |= RF_BAND_HAS_SLIDING;
                rfGobStateBlock(report_, r);
            }
        }
        *word |= RF_BAND_PREPARING;
        if (!(*word & RF_BAND_HAS_SLIDING))
            return 1;
    } else {
        *word &= ~RF_BAND_PREPARING;
    }
    // Assigning the whole word, rather than adding a bit, also drops the marks of cached
    // positions, so the next preparation computes them afresh.
    for (RFObjectRecord* r = firstOf(band); r; r = r->next)
        if (r->state)
            r->state->marks = flag ? RF_STATE_PREPARED : 0;
    return flag ? 1 : 0;
}

void RFSlidingObject::Close(RFBandRecord* band) { PrepareBand(band, 0); }

int RFSlidingObject::CollectLeft(RFObjectRecord* s, int32_t x)
{
    RFControlState* state = rfGobStateBlock(report_, s);
    if (!state)
        return 0;
    freeList(&state->leftList);
    if (!(s->flags & RF_GOB_SLIDELEFT))
        return 0;
    RECT own;
    rect(report_, s, &own);
    // Stretching the control's own rectangle to 0 lets the overlap test accept what lies anywhere
    // to its left, not just what touches it.
    own.left = 0;
    state->leftList = shListCreate(report_->context, nullptr);
    if (!state->leftList)
        return 0;
    int opened = 0;
    // Visibility is tested per row when the list is walked, so a neighbour
    // hidden in the row that builds the list still counts in later rows.
    for (RFObjectRecord* d = firstOf(s->band); d; d = d->next) {
        if (d == s || otherCopy(d, s))
            continue;
        RECT r;
        rect(report_, d, &r);
        // For x 130 and a control from 20 to 40 down the band, a neighbour that ends at 110 and
        // spans 30 to 50 counts; one that starts at 41 does not.
        if (r.right < x && r.right >= own.left && r.left <= own.right && r.bottom >= own.top &&
            r.top <= own.bottom) {
            opened = PrepareBand(s->band, 1);
            shListAppend(state->leftList, d);
            // A state block made just now missed the marking in PrepareBand, so the mark is set
            // here; without it the neighbour could not cache its own position.
            if (RFControlState* ds = rfGobStateBlock(report_, d))
                ds->marks |= RF_STATE_PREPARED;
        }
    }
    return opened;
}

int RFSlidingObject::CollectUpper(RFObjectRecord* s, int32_t y)
{
    RFControlState* state = rfGobStateBlock(report_, s);
    if (!state)
        return 0;
    freeList(&state->upperList);
    if (!(s->flags & (RF_GOB_SLIDEUP_ALL | RF_GOB_SLIDEUP_DIRECTLY)))
        return 0;
    RECT own;
    rect(report_, s, &own);
    own.top = 0;
    ShList* list = shListCreate(report_->context, nullptr);
    if (!list)
        return 0;
    int opened = 0;
    bool autosizing = false;
    for (RFObjectRecord* d = firstOf(s->band); d; d = d->next) {
        if (d == s || otherCopy(d, s))
            continue;
        RECT r;
        rect(report_, d, &r);
        if (r.bottom > y)
            continue;
        // Sliding up directly takes only neighbours that overlap the control sideways; otherwise
        // whatever ends at or above y counts.
        if ((s->flags & RF_GOB_SLIDEUP_DIRECTLY) &&
            !(r.right >= own.left && r.left <= own.right && r.bottom >= 0 && r.top <= own.bottom))
            continue;
        autosizing = autosizing || (d->flags & RF_GOB_HEIGHT_AUTOSIZE);
        opened = PrepareBand(s->band, 1);
        shListAppend(list, d);
        if (RFControlState* ds = rfGobStateBlock(report_, d)) {
            // Two controls must not stand in each other's upper lists, or each could ask the other
            // for its position without end. The later collection wins: s leaves the neighbour's
            // list.
            for (void* e = shListFirst(ds->upperList); e; e = shListNext(ds->upperList)) {
                if (e == s) {
                    shListRemoveCurrent(ds->upperList);
                    break;
                }
            }
            ds->marks |= RF_STATE_PREPARED;
        }
    }
    // Without an autosizing neighbour the list is dropped, and the null upperList makes SlideUp
    // answer with the y cell, or 0 for a composite top.
    if (!autosizing)
        shListFree(list);
    else
        state->upperList = list;
    return opened;
}

int32_t RFSlidingObject::SlideUp(
    RFObjectRecord* s, HDC dc, RFValueCell* yCell, int32_t row, uint16_t mark)
{
    RFControlState* state = rfGobStateBlock(report_, s);
    int32_t* cache = mark == RF_STATE_SLID_Y ? &state->slidY : &state->compositeTop;
    // The cached answer returns before the row is looked at, so it holds only for the row the band
    // was prepared for.
    if (state && (state->marks & RF_STATE_PREPARED) && (state->marks & mark))
        return *cache;
    RowScope scope(report_, row);
    int32_t y = rfCellLong(report_, yCell, row);
    bool composite = mark == RF_STATE_COMPOSITE_TOP;
    int opened = state && state->upperList ? PrepareBand(s->band, 1) : CollectUpper(s, y);
    if (!state || !state->upperList) {
        if (opened)
            Close(s->band);
        // A nested report with nothing above that autosizes starts the
        // composite layout at its band's top.
        return composite ? 0 : y;
    }
    RFGob* upper = nullptr;
    int32_t largest = 0, upperHeight = 0;
    for (void* e = shListFirst(state->upperList); e; e = shListNext(state->upperList)) {
        auto* u = static_cast<RFObjectRecord*>(e);
        RFGob* gob = rfGobOf(report_, u);
        if (!gob || hidden(report_, u, row))
            continue;
        if (pastLastRow(report_, u, row))
            break;
        int32_t height = gob->Height(report_, dc, row, 1, 0);
        int32_t bottom = height + gob->SlideUpY(report_, dc, row);
        // The null test takes the first neighbour even when its bottom is 0 or less; on a tie the
        // earlier one stays.
        if (!upper || bottom > largest) {
            upper = gob;
            largest = bottom;
            upperHeight = height;
        }
    }
    int32_t answer = y;
    bool nestedAbove = upper && upper->Record()->type == RF_GOB_REPORT;
    if (upper && composite && nestedAbove) {
        // In a composite report a nested report starts where the one above
        // it ends.
        answer = largest;
    } else if (upper && upperHeight != 0) {
        // The designed gap between the control above and this one stays; a
        // nested report's design height is its height cell in this row.
        int32_t designHeight =
            nestedAbove ? upper->Height(report_, dc, row, 0, 0) : upper->DesignHeight();
        // Designed at 100 with height 60, the control above leaves a gap of 40 before y 200.
        // Shrunk to 20 it ends at 120, and 120 + 200 - 100 - 60 = 160 keeps that gap.
        answer = largest + y - upper->Y(report_) - designHeight;
    } else if (upper) {
        // The control above takes no height, so the gap closes too and this one moves to that
        // control's slid top.
        answer = largest;
    }
    // Closing clears the marks, so an answer is worth caching only when the preparation outlives
    // this call.
    if (opened)
        Close(s->band);
    else if (state->marks & RF_STATE_PREPARED) {
        *cache = answer;
        state->marks |= mark;
    }
    return answer;
}

int32_t rfSlideLeftX(
    RFReportRecord* report, RFObjectRecord* s, HDC dc, RFValueCell* xCell, int32_t row)
{
    RFControlState* state = rfGobStateBlock(report, s);
    if (state && (state->marks & RF_STATE_PREPARED) && (state->marks & RF_STATE_SLID_X))
        return state->slidX;
    RFSlidingObject slider(report);
    RowScope scope(report, row);
    int32_t designX = rfCellConstLong(xCell);
    int opened =
        state && state->leftList ? slider.PrepareBand(s->band, 1) : slider.CollectLeft(s, designX);
    if (!state || !state->leftList) {
        if (opened)
            slider.Close(s->band);
        return rfCellLong(report, xCell, row);
    }
    RFGob* left = nullptr;
    int32_t largest = 0;
    for (void* e = shListFirst(state->leftList); e; e = shListNext(state->leftList)) {
        auto* l = static_cast<RFObjectRecord*>(e);
        RFGob* gob = rfGobOf(report, l);
        if (!gob || hidden(report, l, row))
            continue;
        if (pastLastRow(report, l, row))
            break;
        int32_t x = gob->SlideLeftX(report, dc, row);
        int32_t width = gob->AutosizeWidth(report, dc, row, x);
        // A column or compute wider than designed counts at its designed width, so its excess
        // width does not push this control to the right.
        if ((l->type == RF_GOB_COLUMN || l->type == RF_GOB_COMPUTE) &&
            width > gob->DefaultWidth(report))
            width = gob->DefaultWidth(report);
        if (!left || x + width > largest) {
            left = gob;
            largest = x + width;
        }
    }
    // With x 130 and a neighbour designed at 10 and 100 wide, the gap is 20. Shrunk to 60 it ends
    // at 70, and 130 + (70 - 10 - 100) = 90 keeps the gap. If the walk finds no usable neighbour,
    // the control stays at its designed x.
    int32_t answer = shListCount(state->leftList) == 0 ? rfCellLong(report, xCell, row)
        : left ? designX + (largest - left->DefaultX(report) - left->DefaultWidth(report))
               : designX;
    if (opened)
        slider.Close(s->band);
    else if (state->marks & RF_STATE_PREPARED) {
        state->slidX = answer;
        state->marks |= RF_STATE_SLID_X;
    }
    return answer;
}

int32_t rfSlideUpY(
    RFReportRecord* report, RFObjectRecord* record, HDC dc, RFValueCell* yCell, int32_t row)
{
    // Without a state block there is no place for a list or a cached answer, so the control keeps
    // the y of its cell.
    if (!rfGobStateBlock(report, record))
        return rfCellLong(report, yCell, row);
    return RFSlidingObject(report).SlideUp(record, dc, yCell, row, RF_STATE_SLID_Y);
}

int32_t rfCompositeTop(
    RFReportRecord* report, RFObjectRecord* record, HDC dc, RFValueCell* yCell, int32_t row)
{
    if (!rfGobStateBlock(report, record))
        return rfCellLong(report, yCell, row);
    return RFSlidingObject(report).SlideUp(record, dc, yCell, row, RF_STATE_COMPOSITE_TOP);
}
