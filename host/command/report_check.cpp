/*
 * Finds the parts of a report that were dropped quietly at set-up by compiling their texts a
 * second time and keeping the error text. checkReport walks the columns, the table's sort and
 * filter, the groups and then the controls, and hands what it meets to one Checker. The Checker
 * adds a line per failure in the order of that walk. A set of cells already met is shared by the
 * expression and format checks, so a cell reached by two routes is reported once, under the first
 * name.
 */
#include "host/command/report_check.h"

#include <set>

#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/base/control_record.h"
#include "engine/base/group_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/gob.h"
#include "engine/data/display_format.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/object_walk.h"
#include "engine/expr/report_expressions.h"
#include "engine/model/band.h"
#include "engine/model/report_object.h"
#include "platform/base/ascii_case.h"
#include "platform/base/utf.h"
#include "runtime/format/format_compiler.h"

namespace {

std::string utf8(const char16_t* text)
{
    return text ? utf16ToUtf8(std::u16string_view(text)) : std::string();
}

class Checker {
public:
    explicit Checker(RFReportRecord* record) : record_(record) { }

    // A cell that the compile left empty: its text compiled again.
    void Cell(const std::string& where, const RFValueCell* cell)
    {
        // The insert comes before the later tests, so the cell counts as met whatever they say.
        // Only a cell marked as made empty that still has text is worth compiling again.
        if (!cell || !seen_.insert(cell).second || !(cell->marks & RF_CELL_MADE_EMPTY) ||
            !cell->source || !cell->source[0])
            return;
        // The placeholder kind says nothing about the result wanted, so such a text is compiled
        // for any kind.
        const int16_t kind = cell->kind == RFK_CELL_PLACEHOLDER ? RFK_CELL_ANY : cell->kind;
        Text(where, cell->source, kind);
    }

    // A text compiled as an expression of `kind`.
    void Text(const std::string& where, const char16_t* text, int16_t kind)
    {
        char16_t error[RF_EXPR_ERROR_CHARS] = {};
        // On success only the fact matters: the new cell belongs to this method and is freed at
        // once, and the report's own cell stays as it was.
        if (RFValueCell* cell = rfExprCompileForReport(record_, text, kind, error)) {
            rfExprFree(record_->context, cell);
            return;
        }
        // The compiler has no message for a name it cannot resolve.
        failures_.push_back(where + ": " +
            (error[0] ? utf8(error)
                      : "\"" + utf8(text) +
                        "\" names no column, computed field or function of the report"));
    }

    // A display format cell: a constant format compiled for its type.
    void Format(const std::string& where, const RFValueCell* cell)
    {
        // Where the cell has an expression, its source is not itself a format, so only constants
        // go on to the format compiler.
        if (!cell || !seen_.insert(cell).second || cell->expression || !cell->source)
            return;
        const int result = rfFormatResult(record_, cell->source, cell->valueType);
        if (result == FMT_OK)
            return;
        WCHAR message[RF_EXPR_ERROR_CHARS] = {};
        fmtErrorText(message, result);
        failures_.push_back(where + " \"" + utf8(cell->source) + "\": " + utf8(message));
    }

    void Sort(const std::string& where, const RFSortSpec* sort)
    {
        // A null sort ends the loop at once, so callers pass theirs unchecked. Keys are compiled
        // whether marked or not and skip the set of met cells, so one bad key text used in two
        // sorts is reported for both.
        for (int16_t k = 0; sort && k < sort->count; ++k) {
            const RFValueCell* key = sort->keys[k].cell;
            if (key && key->source)
                Text(where + " \"" + utf8(key->source) + "\"", key->source, RFK_CELL_ANY);
        }
    }

    void Control(RFObjectRecord* o)
    {
        if (o->flags & RF_GOB_LABEL_COPY)
            return;
        const std::string name = o->name ? utf8(o->name) : "an unnamed control";
        Cell(name + ".visible", o->visible);
        Cell(name + ".tag", o->tag);
        Cell(name + ".pointer", o->pointer);
        if (o->type == RF_GOB_COMPUTE) {
            Cell(name + ".expression", rfGobRecordAs<RFComputeRecord>(o)->expression);
            Format(name + ".format", rfGobRecordAs<RFComputeRecord>(o)->format);
        } else if (o->type == RF_GOB_COLUMN) {
            Format(name + ".format", rfGobRecordAs<RFColumnRecord>(o)->format);
        }
        // The kind's attribute table is reached through the live object in its band. If the report
        // object, band or gob is absent, only the cells checked above are covered.
        RFBand* band =
            record_->object && o->band ? rfBandObjectOf(record_->object, o->band) : nullptr;
        if (auto* gob = band ? static_cast<RFGob*>(band->GobOf(o)) : nullptr)
            Attributes(name, o, gob->Kind());
    }

    const std::vector<std::string>& Failures() const { return failures_; }

private:
    // The cells of the kind's own attribute rows.
    void Attributes(const std::string& name, RFObjectRecord* o, const RFGobKind& kind)
    {
        // The table can lead back to cells that Control has already passed on, such as the visible
        // cell; the set of met cells drops those repeats.
        for (int32_t a = 0; a < kind.attrCount; ++a) {
            const RFAttrRow& spec = kind.attrs[a];
            if (rfGobRole(spec) != RFGobAttr::Cell || !spec.field.at)
                continue;
            const RFValueCell* cell = spec.field.Of<RFValueCell*>(o);
            const std::string where = name + "." + keyword(kind, spec.id);
            if (spec.cellKind == RFK_CELL_FORMAT)
                Format(where, cell);
            else
                Cell(where, cell);
        }
    }

    static std::string keyword(const RFGobKind& kind, int16_t id)
    {
        // An id that the kind's table does not hold is shown as its number, so id 37 would give
        // "name.37".
        for (int32_t k = 0; k < kind.count; ++k)
            if (kind.table[k].id == id)
                return vx::asciiLowered(utf8(kind.table[k].name));
        return std::to_string(id);
    }

    RFReportRecord* record_;
    // Cells are told apart by address, not text: two cells with the same bad text give two
    // failures.
    std::set<const RFValueCell*> seen_;
    std::vector<std::string> failures_;
};

}  // namespace

std::vector<std::string> checkReport(RFReportRecord* record)
{
    Checker check(record);
    if (RFTableRecord* table = record->table) {
        // Columns count from 1 and slot 0 is passed over, so columnSlots of 4 visits columns 1 to
        // 3.
        for (int32_t n = 1; n < table->columnSlots; ++n)
            check.Cell("column " + std::to_string(n) + ".compute", table->columns[n].compute);
        check.Sort("table.sort", table->sort);
        if (table->filterBuffer)
            check.Cell("table.filter", table->filterBuffer->expression);
    }
    int32_t level = 1;
    // The level is the group's place in the list, counted from 1; it advances for groups without a
    // sort too.
    for (RFGroupRecord* group = record->groups; group; group = group->next, ++level)
        check.Sort("group " + std::to_string(level) + ".by", group->sort);
    // The lambda captures nothing and gets the Checker through the data pointer, which stays valid
    // because the walk ends before this function returns.
    rfFindObject(
        record, &check,
        [](RFReportRecord*, RFObjectRecord* control, void* data) {
            static_cast<Checker*>(data)->Control(control);
            return 0;
        },
        0);
    return check.Failures();
}
