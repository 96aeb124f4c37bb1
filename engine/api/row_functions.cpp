/*
 * Forwards row operations from window handles to report objects. Apart from the row discard, the
 * calls pass through onReport, which sets up a guard for the window and runs a small lambda on the
 * report object found. The lambda's result goes back to the caller unchanged, so result codes come
 * from the object or the guard. Functions that need a second report resolve its window to a record
 * first.
 */
#include "engine/api/row_functions.h"

#include "engine/api/api_guard.h"
#include "engine/api/guarded_operations.h"
#include "engine/base/report_record.h"
#include "engine/model/report_object.h"

namespace {

// These name the guard's useSharedOwner argument: kOwner asks for the report that owns shared
// rows, kSelf for the window's own report.
constexpr bool kOwner = true;
constexpr bool kSelf = false;

// Runs `body(report object)` for the report of a window.
template <typename Body>
int32_t onReport(HWND window, bool useSharedOwner, Body body)
{
    // The guard is a local, so it stays in force until the body's result has been returned.
    RFApiGuard guard(window, useSharedOwner);
    // A record may exist without a report object; the body is then skipped and RF_CTL_UNUSABLE
    // returned, so bodies can use their pointer without a null test.
    return guard.Run(
        [&](RFReportRecord* r) { return r->object ? body(r->object) : RF_CTL_UNUSABLE; });
}

}  // namespace

int32_t rfInsertRow(HWND window, int32_t before)
{
    return onReport(window, kOwner, [&](RFReportflow* r) { return r->InsertRow(before); });
}

int32_t rfDeleteRow(HWND window, int32_t row)
{
    return onReport(window, kSelf, [&](RFReportflow* r) { return r->DeleteRow(row); });
}

int32_t rfReselectRow(HWND window, int32_t row)
{
    return onReport(window, kOwner, [&](RFReportflow* r) { return r->ReselectRow(row); });
}

int32_t rfCurrentItemPosition(HWND window, int32_t* row, int32_t* column)
{
    return onReport(
        window, kSelf, [&](RFReportflow* r) { return r->CurrentItemPosition(row, column); });
}

int32_t rfReset(HWND window)
{
    return onReport(window, kOwner, [](RFReportflow* r) { return r->Reset(); });
}

int32_t rfResetUpdate(HWND window)
{
    return onReport(window, kOwner, [](RFReportflow* r) { return r->ResetUpdateStatus(); });
}

int32_t rfSort(HWND window)
{
    return onReport(window, kOwner, [](RFReportflow* r) { return r->Sort(); });
}

int32_t rfSetSort(HWND window, const WCHAR* text)
{
    return onReport(window, kOwner, [&](RFReportflow* r) { return r->SetSort(text); });
}

int32_t rfFilter(HWND window)
{
    return onReport(window, kOwner, [](RFReportflow* r) { return r->Filter(); });
}

int32_t rfSetFilter(HWND window, const WCHAR* text)
{
    return onReport(window, kOwner, [&](RFReportflow* r) { return r->SetFilter(text); });
}

int32_t rfRowsDiscard(HWND window, int32_t first, int32_t last, int32_t buffer)
{
    // The guarded operation takes a record instead of a window, so the handle is looked up here
    // and onReport is not involved.
    return RowsDiscardGuarded(rfReportRecordOfWindow(window), first, last, buffer);
}

int32_t rfRowsCopyMove(HWND window, int32_t first, int32_t last, int32_t buffer, HWND target,
    int32_t before, int32_t targetBuffer, int32_t move)
{
    // Resolved before the guard is set up: a target handle that names no report ends the call
    // before anything is done to the source report.
    RFReportRecord* other = rfReportRecordOfWindow(target);
    if (!other)
        return RF_CTL_UNUSABLE;
    return onReport(window, kSelf, [&](RFReportflow* r) {
        return r->RowsCopyMove(first, last, buffer, other, before, targetBuffer, move);
    });
}

int32_t rfShareData(HWND window, HWND target)
{
    RFReportRecord* other = rfReportRecordOfWindow(target);
    if (!other)
        return RF_CTL_UNUSABLE;
    return onReport(window, kSelf, [&](RFReportflow* r) { return r->ShareDataWith(other); });
}

int32_t rfShareDataOff(HWND window)
{
    return onReport(window, kSelf, [](RFReportflow* r) { return r->EndDataSharing(); });
}

int32_t rfGetChanges(HWND window, uint8_t** blob, int32_t, int32_t* size)
{
    // Both outputs are required and tested before the report is reached. The unnamed third
    // argument is ignored, whatever its value.
    if (!blob || !size)
        return RF_CTL_UNUSABLE;
    return onReport(window, kOwner, [&](RFReportflow* r) { return r->GetChanges(blob, size); });
}

int32_t rfSetChanges(HWND window, const uint8_t* blob, int32_t size)
{
    return onReport(window, kOwner, [&](RFReportflow* r) { return r->SetChanges(blob, size); });
}

int32_t rfFindRequired(
    HWND window, int32_t buffer, int32_t* row, int32_t* column, WCHAR** name, int32_t changedOnly)
{
    return onReport(window, kSelf, [&](RFReportflow* r) {
        return r->FindRequiredItem(buffer, row, column, name, changedOnly);
    });
}
