#pragma once
// RFNestedReport: the scoped handle through which layout, painting,
// printing, storage and the control interface reach the child of a report
// control for one parent row.  Opening swaps that row's rows and page table
// into the one child report that serves every row; closing (or the end of
// the scope) swaps them back into the row's instance.  Opens of the same
// row nest; an open for another row while the child is active is refused.
//
// The child is made on first use from the control's "dataobject": the
// definition stored in the top report's report file, else the entry of that
// name in the parent's object libraries, else (for a trusted report) a file
// of that name.  A child that names itself or a report above it is refused.

#include <cstdint>
#include <string>

#include "platform/base/handles.h"
#include "platform/base/types.h"

struct RFReportRecord;
struct RFObjectRecord;
struct RFNestedInstance;

// Finds the definition of a child by name for a parent (its libraries, then
// a file under its trust); installed by the entry points, which own the
// library and compile calls.  Null when there is none.
using RFNestedDefinitionLoader = RFReportRecord* (*)(RFReportRecord* parent, const WCHAR* name);
void rfSetNestedDefinitionLoader(RFNestedDefinitionLoader loader);

class RFNestedReport {
public:
    explicit RFNestedReport(bool owns) : owns_(owns) { }
    virtual ~RFNestedReport();
    RFNestedReport(const RFNestedReport&) = delete;
    RFNestedReport& operator=(const RFNestedReport&) = delete;

    // The child with the row's data swapped in, or null; a held child is
    // let go first when the handle owns it.
    RFReportRecord* Open(RFReportRecord* parent, RFObjectRecord* control, int32_t row);
    // Lets go of the held child whatever the owns flag says.
    void Close();
    RFReportRecord* Child() const { return child_; }

    // Makes the row's instance (and the child on first use): true when the
    // instance has its child.  Failures show their message once (unless
    // the parent suppresses message boxes) and later calls for the same
    // control fail silently.
    static bool CreateChild(RFReportRecord* parent, RFObjectRecord* control, int32_t row);

private:
    bool owns_;
    RFReportRecord* parent_ = nullptr;
    RFReportRecord* child_ = nullptr;
};

// Activation and deactivation (what the handle does).
RFReportRecord* rfNestedActivate(RFReportRecord* parent, RFObjectRecord* control, int32_t row);
void rfNestedDeactivate(RFReportRecord* child);
// The instance of a parent row (from 0), or null (row -1, no instance).
RFNestedInstance* rfNestedInstanceForRow(
    RFReportRecord* parent, RFObjectRecord* control, int32_t row);

// Gives the child the parent's output mode (print preview, printing) and
// the resolutions and zooms its units are converted with; the child's cached
// cell values are made stale when any of them changed.
void rfNestedInheritMetrics(const RFReportRecord* parent, RFReportRecord* child);
// The top report above a record (the record itself when it is none's child).
RFReportRecord* rfNestedRoot(RFReportRecord* report);
// The number of parent levels above the record plus `start`.
int32_t rfNestedDepth(const RFReportRecord* report, int32_t start);
// Names under which a child's rows are stored in a report file, innermost
// level first: the parent rows from 1 ("6_3": row 6 of a child that stands
// on row 3 of the top report) and the control numbers among the nested
// report controls of their band kind ("1_2").  A report that is no child
// gives `so_far`.
std::u16string rfNestedQualifiedName(const RFReportRecord* report, const std::u16string& so_far);
std::u16string rfNestedControlPath(const RFReportRecord* report, const std::u16string& so_far);
// The data of an active child (changed through the child) kept in its
// instance, and the top report laid out again.  0 when the record is no
// active child.
int32_t rfNestedStoreData(RFReportRecord* child);
