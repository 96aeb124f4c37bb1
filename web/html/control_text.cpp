#include "web/html/control_text.h"

#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/compute_text.h"
#include "engine/controls/text_gob.h"
#include "engine/data/item_text.h"
#include "engine/data/table_rows.h"
#include "engine/expr/cell_eval.h"
#include "runtime/memory/mem_context.h"

namespace {

// A text of the report's memory context, freed with its owner.
class ReportText {
public:
    ReportText(RFReportRecord* report, char16_t* text) : report_(report), text_(text) { }
    ~ReportText()
    {
        if (text_)
            memFree(report_->context, text_);
    }
    ReportText(const ReportText&) = delete;
    ReportText& operator=(const ReportText&) = delete;
    const char16_t* get() const { return text_ ? text_ : u""; }

private:
    RFReportRecord* report_;
    char16_t* text_;
};

}  // namespace

std::u16string rfControlText(
    RFReportRecord* report, RFObjectRecord* control, int32_t row, int16_t* alignment)
{
    const auto align = [&](RFValueCell* cell) {
        *alignment = cell ? static_cast<int16_t>(rfCellEvalLong(report, cell)) : 0;
    };
    switch (control->type) {
    case RF_GOB_TEXT: {
        auto* text = reinterpret_cast<RFTextRecord*>(control);
        align(text->alignment);
        const char16_t* value = text->text ? rfCellEvalString(report, text->text) : nullptr;
        return value ? value : u"";
    }
    case RF_GOB_COLUMN: {
        auto* column = reinterpret_cast<RFColumnRecord*>(control);
        align(column->alignment);
        if (row < 0 || row >= rfRowCount(report))
            return {};
        // The item as the column shows it: through its display format.
        const RFItemTextStyle style{
            column->format ? rfCellFormat(report, column->format) : nullptr, 0, nullptr};
        return ReportText(report, rfGetItemText(report, row, column->id, &style)).get();
    }
    case RF_GOB_COMPUTE: {
        auto* compute = reinterpret_cast<RFComputeRecord*>(control);
        align(compute->alignment);
        return ReportText(report, rfComputeText(report, compute, nullptr)).get();
    }
    default:
        return {};
    }
}

int32_t rfControlRow(
    const RFReportRecord* report, const RFBandRecord* band, RFObjectRecord* control, int32_t row)
{
    if (report->rowsPerDetail <= 1 || band != report->detail || control->type != RF_GOB_COLUMN)
        return row;
    return row + reinterpret_cast<RFColumnRecord*>(control)->rowInDetail;
}
