/*
 * Runs three report operations under the control interface's guard. The row discard and the select
 * text enter with the report that owns shared rows, the no-operation with the asking report
 * itself. The select text may therefore come from another report's memory, and is then moved into
 * the asking report's.
 */
#include "engine/api/guarded_operations.h"

#include "engine/api/api_guard.h"
#include "engine/base/report_record.h"
#include "engine/model/report_object.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

constexpr bool kOwner = true;
constexpr bool kSelf = false;

}  // namespace

int32_t RowsDiscardGuarded(RFReportRecord* record, int32_t first, int32_t last, int32_t buffer)
{
    RFApiGuard guard(record, kOwner);
    return guard.Run([&](RFReportRecord* r) {
        return r->object ? r->object->RowsDiscard(first, last, buffer) : RF_CTL_UNUSABLE;
    });
}

int32_t SqlSelectTextGuarded(RFReportRecord* record, WCHAR** text)
{
    if (!text)
        return RF_CTL_UNUSABLE;
    *text = nullptr;
    RFApiGuard guard(record, kOwner);
    return guard.RunInPlace([&](RFReportRecord* owner) {
        WCHAR* own = nullptr;
        if (!owner->object || owner->object->SqlSelectText(&own) != 0)
            return -1;
        // The asking report owns the rows itself, so the text already lies in its memory and is
        // handed over without a copy.
        if (owner == record) {
            *text = own;
            return 0;
        }
        // The asking report frees the text in its own memory.
        *text = osStrDup(record->context, own, nullptr);
        memFree(owner->context, own);
        return *text ? 0 : -1;
    });
}

int32_t StubGuarded(RFReportRecord* record)
{
    RFApiGuard guard(record, kSelf);
    return guard.RunInPlace([](RFReportRecord*) { return -1; });
}
