#pragma once
// The children of a report that holds report controls and their per-row
// instances.  One child report serves every parent row of a report control;
// each parent row keeps its own instance of it: that row's rows of the
// child, its laid-out page table and the height the child took.  The store
// hangs off the parent's nesting link (RFNestedLink::instances), keys the
// instances by the parent row's record (so that they follow the row through
// sorts and filters) and is freed with the parent, its children with it.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/band_record.h"
#include "platform/base/handles.h"

struct RFReportRecord;
struct RFObjectRecord;
struct RFRowRecord;
struct RFPageEntry;

// Flags of an instance.
inline constexpr uint16_t RF_INSTANCE_UNSUPPORTED = 0x0200;  // a rich-text or crosstab child
inline constexpr uint16_t RF_INSTANCE_LOAD_FAILED = 0x0400;  // the definition was not found
inline constexpr uint16_t RF_INSTANCE_OWN_ROWS = 0x1000;     // the child had rows of its own
inline constexpr uint16_t RF_INSTANCE_CRITERIA_REFUSED = 0x4000;
inline constexpr uint16_t RF_INSTANCE_FAILED =
    RF_INSTANCE_UNSUPPORTED | RF_INSTANCE_LOAD_FAILED | RF_INSTANCE_CRITERIA_REFUSED;

// The top report's link flag: a child named a report above it, and no more
// children are made under this report.
inline constexpr uint16_t RF_LINK_RECURSION = 0x0200;

// One parent row's state of the shared child, kept while the child serves
// another row.
struct RFNestedInstance {
    int32_t parentRow = -1;  // the row it was made or last used for
    // The parent row's id: a row block freed and made again for another
    // row at the same address is not taken for the old one.
    int32_t rowId = 0;
    // The child's primary rows for this parent row (the array is the
    // child's memory; the instance holds it while swapped out).
    RFRowRecord** rows = nullptr;
    int32_t rowCount = 0;
    int32_t capacity = 0;
    // The child's page table of the last layout and the index of its last
    // entry.
    RFPageEntry* pages = nullptr;
    int32_t pageCapacity = 0;
    int32_t lastPage = 0;
    // The height of the last layout (pixels of the layout's device) and
    // the position it was laid out at.
    int32_t height = 0;
    int32_t laidOutAt = INT32_MIN;
    int32_t laidOutRunning = INT32_MIN;
    HDC laidOutDc = nullptr;  // the device it was measured on
    uint32_t laidOutModes = 0;
    bool laidOut = false;
    bool brokeOver = false;  // the last layout broke a child that fits a page
    uint16_t flags = 0;
};

// The child of one report control and the instances of its parent rows.
struct RFNestedControl {
    RFObjectRecord* control = nullptr;
    RFReportRecord* child = nullptr;  // null until made; stays null when it failed
    std::u16string name;              // the "dataobject" it was made for, lower case
    RFBandKind band = RF_BAND_NONE;
    uint16_t flags = 0;                // RF_INSTANCE_* of the first attempt
    int32_t depth = 0;                 // levels below the top report
    RFNestedInstance* last = nullptr;  // the instance swapped in last
    // The message of a failure that came while the parent showed no
    // message boxes; shown once they may be (0: none).
    uint32_t unshownMessage = 0;
    // The rows the child's definition brought, copied into each instance.
    std::vector<RFRowRecord*> ownRows;
    std::unordered_map<const RFRowRecord*, std::unique_ptr<RFNestedInstance>> instances;
};

class RFNestedStore {
public:
    explicit RFNestedStore(RFReportRecord* parent) : parent_(parent) { }
    ~RFNestedStore();
    RFNestedStore(const RFNestedStore&) = delete;
    RFNestedStore& operator=(const RFNestedStore&) = delete;

    // The entry of a report control, made on first use.
    RFNestedControl& ControlOf(RFObjectRecord* control);
    // Forgets the entry's child and instances (the control names another
    // child now): the next use makes them again.
    void Reset(RFNestedControl& entry);
    // The entry, or null when the control has none yet.
    RFNestedControl* FindControl(const RFObjectRecord* control);
    // The instance of a parent row (from 0), made when `create`; null for a
    // row outside the primary buffer.  A row made again where a freed one
    // stood gets a new instance.
    RFNestedInstance* InstanceOf(RFNestedControl& entry, int32_t row, bool create);
    const std::vector<std::unique_ptr<RFNestedControl>>& Controls() const { return controls_; }

private:
    RFReportRecord* parent_;
    std::vector<std::unique_ptr<RFNestedControl>> controls_;
};

// The store of a report, made with `create` (the report then gets its
// nesting link when it has none); null otherwise.
RFNestedStore* rfNestedStoreOf(RFReportRecord* report, bool create);
// Frees the store of a report (with its release).
void rfNestedFreeStore(RFReportRecord* report);
