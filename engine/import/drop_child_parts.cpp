// What the drop-down child service's files share.

#include "engine/import/drop_child_parts.h"

#include <cstring>

#include "engine/base/column_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/compute_gob.h"
#include "engine/data/item_access.h"
#include "engine/data/item_text.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/field_refs.h"
#include "engine/expr/report_expressions.h"
#include "engine/expr/value_text.h"
#include "engine/import/drop_child_service.h"
#include "platform/base/wide_string.h"
#include "runtime/format/value_formatter.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

namespace vx::import {

namespace {

// Must stay above RF_MAX_COLUMNS: FindChildRow and DisplayText tell a computed field from a table
// column by that limit.
constexpr int32_t kComputedField = 1001;
constexpr size_t kMostText = 512;
// Room of a formatted value, beyond the text of a string.
constexpr int kRoom = 255;

}  // namespace

DropDown dropDownOf(RFReportRecord* report, RFObjectRecord* control)
{
    // Column and block are filled in even when no child is set yet, so callers that need the child
    // must test it on its own.
    DropDown d;
    if (!report || !control || control->type != RF_GOB_COLUMN)
        return d;
    RFColumnRecord* c = rfColumnRecord(control);
    if (rfColumnStyleBit(c->style) != RF_STYLE_DDRF || !c->styleBlock)
        return d;
    d.column = c;
    d.ddrf = static_cast<RFDdrfBlock*>(c->styleBlock);
    d.child = rfDropDownChild(report, c->id);
    return d;
}

ChildColumn childColumn(const DropDown& d, bool display)
{
    ChildColumn found;
    const WCHAR* name = d.ddrf ? (display ? d.ddrf->displayColumn : d.ddrf->dataColumn) : nullptr;
    RFTableRecord* table = d.child ? d.child->table : nullptr;
    if (!name || !table)
        return found;
    found.name = name;
    // Element 0 keeps the display column's number and element 1 the data column's; 0 means not
    // looked up. This is a reference into the definition, so the assignment in the loop below
    // stores the number for later calls.
    int16_t& cached = d.ddrf->runtime[display ? 0 : 1];
    // The stored number is checked against the child's present slots before it is used as an
    // index.
    if (cached >= 1 && cached < table->columnSlots) {
        found.number = cached;
        found.type = table->columns[cached].type;
        return found;
    }
    // Column numbers start at 1, so slot 0 is passed over. Dropped columns keep their slot but no
    // longer match, and names are compared without regard to case.
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        const RFColumnDef& def = table->columns[n];
        if (def.name && !(def.flags & RF_COL_DROPPED) && crt::_wcsicmp(def.name, name) == 0) {
            cached = static_cast<int16_t>(n);
            found.number = n;
            found.type = def.type;
            return found;
        }
    }
    // Tried only after the table columns, so a table column wins over a computed field of the same
    // name. This result is not kept in the definition and is looked up on each call.
    if (RFComputeRecord* field = rfFindComputedField(d.child, name)) {
        found.number = kComputedField;
        found.field = field;
        found.type = field->expression ? rfComputeResultType(field->expression->kind) : 0;
    }
    return found;
}

int32_t childItemText(
    RFReportRecord* child, int32_t row, const ChildColumn& column, std::u16string* text)
{
    text->clear();
    if (!child || column.number < 1)
        return RF_ITEM_BAD_COLUMN;
    if (column.number == kComputedField) {
        if (!column.field || !column.field->expression)
            return RF_ITEM_BAD_COLUMN;
        char16_t* value = nullptr;
        {
            // The child's evaluation row is held only while the expression runs; the text is
            // copied after the scope has ended.
            RFEvaluationRowScope at(child, row);
            value = rfExprEvalText(child, column.field->expression->expression);
        }
        if (!value)
            return RF_ITEM_NULL;
        text->assign(value);
        memFree(child->context, value);
        text->resize(std::min(text->size(), kMostText));
        return 0;
    }
    WCHAR* value = nullptr;
    int32_t length = 0;
    // Rows count from 0 here but from 1 in this call.
    const int32_t status = tblGetItemValue(
        child, 0, row + 1, column.number, &value, false, 0, &length, child->context);
    if (value) {
        // The text can be present or absent whatever the status says, so it is copied and freed by
        // its own test and the status is passed on.
        text->assign(value, std::min<size_t>(std::char_traits<char16_t>::length(value), kMostText));
        memFree(child->context, value);
    }
    return status;
}

int32_t findRow(
    RFReportRecord* report, const std::u16string& expression, int32_t first, int32_t last)
{
    RFTableRecord* table = report ? report->table : nullptr;
    // An empty range is a normal call: TypeAhead searches from 0 to start - 1 when it wraps, which
    // is 0 to -1 if it began at row 0.
    if (!table || !table->primary || first > last)
        return -1;
    // Compiled once for the whole range and freed after the loop; only the row changes between
    // evaluations.
    RFValueCell* cell = rfExprCompileOrWarn(report, expression.c_str(), RF_KIND_ANY, 0);
    if (!cell)
        return -1;
    int32_t found = -1;
    {
        RFEvaluationRowScope at(report);
        // A negative first row is raised to 0, and a last row beyond the buffer ends the search at
        // the row count.
        for (int32_t row = std::max(first, 0); row <= last && row < table->primary->Count();
             ++row) {
            at.Set(row);
            RFEvalContext context{report, table, row, report->context, report->subPool, nullptr};
            // Any result other than 1 counts as no match, and the search goes on with the next
            // row.
            if (rfExprEvalBool(cell->expression, &context) == 1) {
                found = row;
                break;
            }
        }
    }
    rfExprFree(report->context, cell);
    return found;
}

int32_t formatValue(RFReportRecord* report, const void* value, uint8_t type,
    RFColumnRecord* control, int32_t row, std::u16string* text)
{
    const CompiledFormat* format = nullptr;
    if (control) {
        // The format may depend on the row, so the evaluation row is set while it is fetched.
        RFEvaluationRowScope at(report, row);
        format = rfCellFormat(report, control->format);
    }
    text->clear();
    if (!format) {
        WCHAR* plain = rfItemToText(report, value, type, nullptr);
        if (plain) {
            text->assign(plain);
            memFree(report->context, plain);
        }
        return 0;
    }
    // A null value still needs something to pass to the formatter, so each case below hands over
    // an empty text or a zero, and this kind tells the formatter that it stands for null.
    const int kind = value ? FMT_KIND_VALUE : FMT_KIND_NULL;
    int room = kRoom;
    // The format can add characters around a string, so its length is added to the basic room: 300
    // characters give a room of 555 and a buffer of 556.
    if ((type == RF_TYPE_CHAR || type == RF_TYPE_TIMESTAMP) && value)
        room +=
            static_cast<int>(std::char_traits<char16_t>::length(static_cast<const WCHAR*>(value)));
    std::u16string out(static_cast<size_t>(room) + 1, u'\0');
    int32_t colour = 0;
    switch (type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP:
        colour = fmtFormatString(
            out.data(), room, format, value ? static_cast<const WCHAR*>(value) : u"", kind);
        break;
    case RF_TYPE_NUMBER:
        colour = fmtFormatDouble(
            out.data(), room, format, value ? *static_cast<const double*>(value) : 0, kind);
        break;
    case RF_TYPE_LONG:
        colour = fmtFormatLonglong(
            out.data(), room, format, value ? *static_cast<const int32_t*>(value) : 0, kind);
        break;
    case RF_TYPE_ULONG:
        colour = fmtFormatLonglong(
            out.data(), room, format, value ? *static_cast<const uint32_t*>(value) : 0, kind);
        break;
    case RF_TYPE_REAL: {
        const float zero = 0;
        colour = fmtFormatFloat(
            out.data(), room, format, value ? static_cast<const float*>(value) : &zero, kind);
        break;
    }
    case RF_TYPE_DECIMAL: {
        const ShDecimal zero{};
        colour = fmtFormatDecimal(
            out.data(), room, format, value ? static_cast<const ShDecimal*>(value) : &zero, kind);
        break;
    }
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME: {
        const ShDateTime zero{};
        colour = fmtFormatDateTime(
            out.data(), room, format, value ? static_cast<const ShDateTime*>(value) : &zero, kind);
        break;
    }
    // A type without a case leaves the buffer empty and the colour 0.
    default:
        break;
    }
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    *text = out;
    return colour;
}

int dateKind(uint8_t type)
{
    // Every type other than datetime and date is taken as time, so the caller has to rule out the
    // rest first, as readWanted does with its switch.
    return type == RF_TYPE_DATETIME ? DT_KIND_DATETIME
        : type == RF_TYPE_DATE      ? DT_KIND_DATE
                                    : DT_KIND_TIME;
}

std::u16string escaped(std::u16string_view text)
{
    std::u16string out;
    for (char16_t c : text) {
        // The text a"b becomes a~"b, so the quote does not end the string it is placed in.
        if (c == u'"' || c == u'\'' || c == u'~')
            out.push_back(u'~');
        out.push_back(c);
    }
    return out;
}

}  // namespace vx::import

RFReportRecord* rfDropDownChild(RFReportRecord* report, int32_t column)
{
    // Entry 0 is unused, as column numbers start at 1. A column beyond the array has no child yet,
    // because the array grows only when a child is set.
    if (!report || !report->dropDowns || column < 1 || column >= report->dropDownCount)
        return nullptr;
    return report->dropDowns[column].child;
}

bool rfSetDropDownChild(
    RFReportRecord* report, int32_t column, RFReportRecord* child, HWND listWindow)
{
    RFTableRecord* table = report ? report->table : nullptr;
    if (!table || column < 1 || column >= table->columnSlots)
        return false;
    if (column >= report->dropDownCount) {
        // Grows to all of the table's slots at once: with 12 slots and no array yet, the first
        // call makes 12 entries, and later calls for other columns need no growth. The check above
        // ensures that the new count covers this column.
        const int32_t count = table->columnSlots;
        auto* grown = static_cast<RFDropDownEntry*>(memRealloc(
            report->context, report->dropDowns, count * sizeof(RFDropDownEntry), nullptr));
        if (!grown)
            return false;
        // Reallocated memory has no defined content past the old entries; zeroing makes the new
        // ones read as having no child.
        std::memset(grown + report->dropDownCount, 0,
            (count - report->dropDownCount) * sizeof(RFDropDownEntry));
        report->dropDowns = grown;
        report->dropDownCount = static_cast<int16_t>(count);
    }
    report->dropDowns[column] = RFDropDownEntry{child, listWindow};
    // Another child: its columns are looked up again.
    auto* control = static_cast<RFObjectRecord*>(table->columns[column].controls);
    // The stored numbers are slots of the former child's table and could name a different column
    // in the new one.
    if (vx::import::DropDown d = vx::import::dropDownOf(report, control); d.ddrf)
        d.ddrf->runtime[0] = d.ddrf->runtime[1] = 0;
    return true;
}
