/*
 * Finds the report behind a named control by looking the folded name up in the report object and
 * branching on the control's type, and passes drop-down requests to the report object's drop-child
 * service.
 */
#include "engine/api/child_reports.h"

#include <string>

#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/import/drop_child_service.h"
#include "engine/model/report_object.h"
#include "engine/nested/nested_report.h"
#include "engine/nested/nested_store.h"
#include "platform/base/ascii_case.h"

RFReportRecord* rfCtlNestedReportOf(RFReportRecord* report, const WCHAR* name)
{
    constexpr size_t kNameLimit = 49;
    if (!name || !report->object)
        return nullptr;
    // The key is cut at 49 characters, so two longer names that share their first 49 find the same
    // object.
    std::u16string key;
    for (const WCHAR* c = name; *c && key.size() < kNameLimit; ++c)
        key += vx::asciiLower(*c);
    const RFNamedObject* named = report->object->FindNamed(key.c_str());
    RFObjectRecord* control = named ? named->record : nullptr;
    // A report control's one child, which the control interface serves for
    // parent row 0.
    if (control && control->type == RF_GOB_REPORT) {
        // The child must be made first: the lookup below relies on the nested store being there
        // and does not create it. A drop-down column, in contrast, is looked up by its column id.
        if (!RFNestedReport::CreateChild(report, control, 0))
            return nullptr;
        RFNestedControl* entry = rfNestedStoreOf(report, false)->FindControl(control);
        return entry ? entry->child : nullptr;
    }
    if (!control || control->type != RF_GOB_COLUMN)
        return nullptr;
    return rfDropDownChild(report, rfColumnRecord(control)->id);
}

int32_t rfDropDownRequest(RFReportRecord* report, const WCHAR* request)
{
    RFDropChildService* dropChild =
        report && report->object ? report->object->DropChildService() : nullptr;
    return dropChild ? dropChild->Request(request) : 0;
}

HWND rfCtlNestedReportWindow(RFReportRecord* report, const WCHAR* name)
{
    RFReportRecord* child = rfCtlNestedReportOf(report, name);
    return child ? child->window : nullptr;
}
