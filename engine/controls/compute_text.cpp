// The computed field's display text: its value for the evaluation row,
// formatted by the kind of its value cell with its display format.

#include "engine/controls/compute_text.h"

#include <cstring>
#include <string>

#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/compute_gob.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/value_text.h"
#include "runtime/format/value_formatter.h"

namespace {

// Room of the text buffer: 2048 bytes.
constexpr size_t kRoom = 1024;

}  // namespace

const char16_t* rfComputePageMark(const RFReportRecord* report, const RFValueCell* cell)
{
    // The cell must be a number backed by an expression, and only the top node of that expression
    // is tested: page() alone gives a mark, while page() + 1 is formatted as a number.
    if (!report->output || !(report->output->modes & RF_OUT_XSLFO) || !cell ||
        cell->kind != RFK_CELL_REAL || !cell->expression)
        return nullptr;
    switch (cell->expression->kind) {
    case RFK_PAGE:
    case RFK_PAGE_ABS:
        return u"<fo:page-number/>";
    case RFK_PAGE_COUNT:
        return u"<fo:page-count/>";
    default:
        return nullptr;
    }
}

char16_t* rfComputeText(RFReportRecord* report, RFComputeRecord* field, int32_t* color)
{
    const CompiledFormat* format = rfCellFormat(report, field->format);
    const RFCellValue value = rfEvalCellValue(report, field->expression);

    size_t room = kRoom;
    // A text of 1023 characters still fits the standard room with its terminator; one of 1024 gets
    // room for 1124.
    if (value.hasText && value.text.size() >= kRoom)
        room = value.text.size() + 100;
    auto* out = static_cast<char16_t*>(
        rfExprAlloc(report->context, report->subPool, room * sizeof(char16_t)));
    // One character is held back for the terminator.
    const int capacity = static_cast<int>(room) - 1;
    int32_t result = 0;
    // The kind of the evaluated value decides, not the kind of the cell.
    switch (value.kind) {
    case RFK_CELL_BOOLEAN:
        result = fmtFormatString(
            out, capacity, format, value.boolean ? u"true" : u"false", FMT_KIND_VALUE);
        break;
    case RFK_CELL_REAL:
    case RFK_CELL_LONG:
        result = fmtFormatDouble(out, capacity, format, value.number,
            value.number == RF_NULL_NUMBER ? FMT_KIND_NULL : FMT_KIND_VALUE);
        // The mark replaces the formatted number, while the colour from the format stays. The
        // longer mark takes 18 characters with its terminator, well within the room.
        if (const char16_t* mark = rfComputePageMark(report, field->expression))
            std::memcpy(
                out, mark, (std::char_traits<char16_t>::length(mark) + 1) * sizeof(char16_t));
        break;
    case RFK_CELL_STRING:
    case RFK_CELL_PICTURE:
        // A string without text is formatted as null, which keeps it apart from an empty string.
        result = fmtFormatString(out, capacity, format, value.hasText ? value.text.c_str() : u"",
            value.hasText ? FMT_KIND_VALUE : FMT_KIND_NULL);
        break;
    case RFK_CELL_DATE:
    case RFK_CELL_DATETIME:
        // A datetime counts as null by its year alone, a time further down by its hour.
        result = fmtFormatDateTime(out, capacity, format, &value.dateTime,
            value.dateTime.year == DT_NO_DATE ? FMT_KIND_NULL : FMT_KIND_VALUE);
        break;
    case RFK_CELL_TIME:
        result = fmtFormatDateTime(out, capacity, format, &value.dateTime,
            value.dateTime.hour == DT_NO_TIME ? FMT_KIND_NULL : FMT_KIND_VALUE);
        break;
    case RFK_CELL_DECIMAL:
        result = fmtFormatDecimal(out, capacity, format, &value.decimal,
            rfEvalIsNullDecimal(value.decimal) ? FMT_KIND_NULL : FMT_KIND_VALUE);
        break;
    default:
        break;
    }
    // The caller may pass null when it does not need the colour.
    if (color)
        *color = result;
    return out;
}
