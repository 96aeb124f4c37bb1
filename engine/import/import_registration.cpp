/*
 * Connects the import code to the rest of the engine by installing the drop-down child service's
 * factory, the import entry and the lookup display function. The last of these finds the child
 * service through the report's object each time it is called, so a report without that service
 * simply gets no text.
 */
#include "engine/import/import_registration.h"

#include "engine/base/column_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/expr/lookup_display.h"
#include "engine/import/drop_child_service.h"
#include "engine/import/import_file.h"
#include "engine/model/report_object.h"

namespace {

// lookupdisplay: a drop-down report column shows its child's display value,
// any other column its item through the display format and code table.
bool lookupDisplay(RFReportRecord* report, int32_t row, int32_t column, std::u16string* text)
{
    RFReportflow* object = report ? report->object : nullptr;
    RFColumnDef* def = rfTableColumn(report ? report->table : nullptr, column);
    RFDropChildService* dropChild = object ? object->DropChildService() : nullptr;
    if (!dropChild || !def)
        return false;
    // The column may have no control; then, as for any control that is not a drop-down column, the
    // code table path answers.
    auto* control = static_cast<RFObjectRecord*>(def->controls);
    if (control && control->type == RF_GOB_COLUMN &&
        rfColumnStyleBit(rfColumnRecord(control)->style) == RF_STYLE_DDRF)
        dropChild->DisplayText(text, row, control, 1);
    else
        dropChild->CodeTableDisplayText(text, row, column);
    return true;
}

}  // namespace

void rfRegisterImport()
{
    rfRegisterService<RFDropChildService>(rfNewDropChildService);
    rfSetImportEntry(rfImportFile);
    rfSetLookupDisplay(lookupDisplay);
}
