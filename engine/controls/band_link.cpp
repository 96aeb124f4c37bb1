/*
 * Keeps the objects of a band in a doubly linked list and names bands for the syntax and for
 * Describe. rfGobBandLink is the full entry for a parsed object: it picks the place, links the
 * record, widens the report's design width and counts the object. rfGobBandLinkAt and
 * rfGobBandUnlink change only the links and the band's two end pointers, apart from the band
 * pointer that linking sets. The lists own nothing here; no function frees a record.
 */
#include "engine/controls/band_link.h"

#include "engine/base/border_styles.h"
#include "engine/base/report_record.h"
#include "engine/base/value_cell.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/model/band.h"

RFBandKind rfGobBandKind(RFReportRecord* report, RFBandRecord* band)
{
    int32_t number = 0;
    return band ? rfBandKindOf(report, band, &number) : RF_BAND_NONE;
}

// Adds the border's width, given in pixels and converted to the report's horizontal units. A
// raised border, for example, adds the units of 2 pixels, and a border code without a case leaves
// the extent as it is.
int32_t rfGobBorderExtent(RFReportRecord* report, int32_t extent, int32_t border)
{
    int32_t pixels = 0;
    switch (border) {
    case RF_BORDER_SHADOW_BOX:
        pixels = 4;
        break;
    case RF_BORDER_BOX:
        pixels = 1;
        break;
    case RF_BORDER_RESIZE:
        pixels = 1;  // the system frame width of the platform layer
        break;
    case RF_BORDER_LOWERED:
    case RF_BORDER_RAISED:
        pixels = 2;
        break;
    default:
        break;
    }
    if (pixels == 0)
        return extent;
    return extent + rfPixelsToUnitsX(rfReportUnitScale(report), pixels);
}

bool rfGobWiden(RFReportRecord* report, RFObjectRecord* record, int32_t extent)
{
    // The design width only grows: at 2000 an extent of 2400 raises it to 2400, while 1800 changes
    // nothing. Objects flagged RF_GOB_SIZETODISPLAY never widen the report.
    if (extent <= report->designWidth || (record->flags & RF_GOB_SIZETODISPLAY))
        return false;
    report->designWidth = extent;
    return true;
}

int rfGobBandLink(RFParseContext* ctx, RFBandRecord* band, RFObjectRecord* record, int32_t extent,
    RFValueCell* border)
{
    if (!band) {
        rfSyntaxError(ctx);
        return 1;
    }
    RFObjectRecord** first = &band->firstObject;
    RFObjectRecord* before = nullptr;
    // In label processing, an object that is not a label copy goes in front of the first copy, so
    // the originals stay together at the head. With A, B and a copy of A in the list, a new C
    // lands between B and the copy.
    if (ctx->record->processing == RF_PROCESSING_LABEL && !(record->flags & RF_GOB_LABEL_COPY)) {
        for (RFObjectRecord* r = *first; r; r = r->next) {
            if (r->flags & RF_GOB_LABEL_COPY) {
                before = r;
                break;
            }
        }
    }
    // The record always gets a successor on this path, so lastObject stays right and only
    // firstObject may have to move.
    if (before) {
        record->next = before;
        record->previous = before->previous;
        if (before->previous)
            before->previous->next = record;
        else
            *first = record;
        before->previous = record;
    } else {
        rfGobBandLinkAt(record, band, true);
    }
    if (border)
        extent = rfGobBorderExtent(ctx->record, extent, border->longDefault);
    rfGobWiden(ctx->record, record, extent);
    if (record->name)
        ++ctx->record->objectCount;
    // rfGobBandLinkAt has already set this on the other path; the insertion before a copy has not.
    record->band = band;
    return 0;
}

// Moves the band's end pointers before the neighbours are joined, while the record's own links are
// still intact. For the only object both ends become null. record->band, the object count and the
// design width stay as they were.
void rfGobBandUnlink(RFObjectRecord* record)
{
    RFBandRecord* band = record->band;
    if (band) {
        RFObjectRecord** first = &band->firstObject;
        RFObjectRecord** last = &band->lastObject;
        if (*first == record)
            *first = record->next;
        if (*last == record)
            *last = record->previous;
    }
    if (record->previous)
        record->previous->next = record->next;
    if (record->next)
        record->next->previous = record->previous;
    // With both links cleared, a second unlink of the same record changes nothing.
    record->next = record->previous = nullptr;
}

// The record must not be in a list already, because its old neighbours are not repaired; unlink it
// first. With a null band only record->band is set.
void rfGobBandLinkAt(RFObjectRecord* record, RFBandRecord* band, bool atEnd)
{
    record->band = band;
    if (!band)
        return;
    RFObjectRecord** first = &band->firstObject;
    RFObjectRecord** last = &band->lastObject;
    if (atEnd) {
        record->previous = *last;
        record->next = nullptr;
        if (*last)
            (*last)->next = record;
        else
            *first = record;
        *last = record;
    } else {
        record->next = *first;
        record->previous = nullptr;
        if (*first)
            (*first)->previous = record;
        else
            *last = record;
        *first = record;
    }
}

std::u16string rfGobBandName(RFReportRecord* report, RFBandRecord* band, bool describe)
{
    if (!band)
        return {};
    int32_t number = 0;
    auto numbered = [](const char16_t* prefix, int32_t n) {
        std::u16string text = prefix;
        // std::to_string gives plain ASCII digits, so widening each char yields the same character
        // in UTF-16.
        for (char c : std::to_string(n))
            text += static_cast<char16_t>(c);
        return text;
    };
    switch (rfBandKindOf(report, band, &number)) {
    case RF_BAND_DETAIL:
        return u"detail";
    case RF_BAND_HEADER:
        // A number is written only when there are several header bands: number 2 then gives
        // "header[2]", while a single one is plain "header".
        if (rfHeaderBandCount(report) > 1)
            return numbered(u"header[", number) + u"]";
        return u"header";
    case RF_BAND_FOOTER:
        return u"footer";
    case RF_BAND_SUMMARY:
        return u"summary";
    case RF_BAND_BACKGROUND:
        return u"background";
    case RF_BAND_FOREGROUND:
        return u"foreground";
    case RF_BAND_GROUP_HEADER:
        // The tree form is for Describe only: group header 1 of a tree report is "tree.level.1"
        // there and "header.1" otherwise.
        if (describe && report->tree)
            return numbered(u"tree.level.", number);
        return numbered(u"header.", number);
    case RF_BAND_GROUP_TRAILER:
        return numbered(u"trailer.", number);
    default:
        return {};
    }
}
