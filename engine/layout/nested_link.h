#pragma once
// RFNestedLink: the channel between a nested child report and its parent
// while they are laid out.  The parent publishes where the child starts on
// its page; the child answers its height and whether it overflows the page.
// The record of a report that holds report controls, or that is a child,
// points to it (RFReportRecord::nestedLink); the nested-report component
// makes the links and the child instances behind them.

#include <cstdint>

#include "engine/base/report_record.h"
#include "platform/base/handles.h"
#include "platform/base/types.h"

struct RFObjectRecord;

// Bits of the flag word.
inline constexpr uint16_t RF_LINK_OVERFLOW = 0x0100;   // the child overflows the page
inline constexpr uint16_t RF_LINK_HAS_DC = 0x0800;     // a measuring DC is stored
inline constexpr uint16_t RF_LINK_IN_LAYOUT = 0x4000;  // the parent is laying the child out
inline constexpr uint16_t RF_LINK_PREVIEW = 0x8000;    // in print preview

struct RFNestedLink {
    uint16_t flags;
    int32_t yOnPage;          // where the child starts on the parent's page
    int32_t runningY;         // the parent's running y at the child
    int32_t height;           // the child's height, answered to the parent
    int32_t start;            // y of the report control in its band
    RFObjectRecord* control;  // the report control in the parent
    RFReportRecord* parent;   // null while the parent is not attached
    int32_t parentRow;        // 0-based row the child stands for
    RFReportRecord* top;      // the top report of the nesting chain
    HDC measureDC;
    int32_t headerBands;  // the child's header bands' height, pixels
    // Kept by the nested-report service (engine/nested): how many times
    // the child is active for its parent row, and, on a report that holds
    // report controls, the store of its children and their instances.
    int16_t activations;
    void* instances;
};

// The link of a report, or null.
inline RFNestedLink* rfNestedLinkOf(const RFReportRecord* report)
{
    return report ? static_cast<RFNestedLink*>(report->nestedLink) : nullptr;
}

// 0 when the report is a nested child that has a parent, else 1.
inline int rfIsTopLevelReport(const RFReportRecord* report)
{
    const RFNestedLink* link = rfNestedLinkOf(report);
    return (report->stateB & RF_B_NESTED) && link && link->parent ? 0 : 1;
}

// What the nested-report component does for the layout pass; each slot is
// empty until that component fills it.
struct RFNestedLayoutHooks {
    // Whether the top report's pending instances hold one of the child's
    // depth, started earlier, for the same report control band.
    bool (*breakPending)(RFReportRecord* top, RFReportRecord* child) = nullptr;
    // Finds or makes the child instance of a report control for the parent
    // row and lays it out.
    void (*layoutControl)(
        RFReportRecord* parent, RFObjectRecord* control, int32_t row, HDC dc) = nullptr;
};
RFNestedLayoutHooks& rfNestedLayoutHooks();

// Whether the environment variable VX_NoPageBreakForNestedReport is set
// (read once): nested reports then never break their parent's page.
bool rfNoPageBreakForNestedReport();
