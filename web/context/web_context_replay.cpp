#include "web/context/web_context_replay.h"

#include <algorithm>
#include <vector>

#include "engine/api/api_guard.h"
#include "engine/api/current_cell.h"
#include "engine/api/handle_functions.h"
#include "engine/api/report_requests.h"
#include "engine/api/row_functions.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_reset.h"
#include "engine/sql/query_criterion.h"
#include "runtime/locale/locale_date_parser.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"
#include "web/context/served_page.h"
#include "web/context/web_context.h"
#include "web/context/web_item_values.h"

namespace {

constexpr int32_t kWholeRow = 0;
constexpr int32_t kNotModified = 0;

int32_t columnCount(const RFReportRecord* r) { return r->table ? r->table->columnSlots - 1 : 0; }
uint8_t typeOf(const RFReportRecord* r, int32_t column) { return r->table->columns[column].type; }
int32_t rowCount(RFReportRecord* r) { return tblBufferRowCount(r, RF_BUFFER_PRIMARY); }

bool dateLike(uint8_t type)
{
    return type == RF_TYPE_DATETIME || type == RF_TYPE_DATE || type == RF_TYPE_TIME;
}

// Whether a value item may be stored into its column: a null, a string, or
// a text that is a value of the column's type.
bool storable(const RFReportRecord* r, const RFWebItem& item)
{
    if (!item.text)
        return true;
    const uint8_t type = typeOf(r, item.column);
    if (type == RF_TYPE_CHAR)
        return true;
    if (dateLike(type)) {
        ShDateTime value{};
        const int kind = type == RF_TYPE_DATETIME ? DT_KIND_DATETIME
            : type == RF_TYPE_DATE                ? DT_KIND_DATE
                                                  : DT_KIND_TIME;
        return dtParse(&value, item.text->c_str(), kind) == DT_OK ||
            dtParseWithLocale(&value, item.text->c_str(), kind, 1) == DT_OK;
    }
    switch (type) {
    case RF_TYPE_NUMBER:
    case RF_TYPE_DECIMAL:
    case RF_TYPE_REAL:
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
        return rfWebNumberText(type, *item.text);
    default:
        return true;
    }
}

bool columnsKnown(const RFReportRecord* r, const std::vector<RFWebItem>& items)
{
    for (const RFWebItem& item : items)
        if (item.column < 1 || item.column > columnCount(r))
            return false;
    return true;
}

// The checks that need no row: columns, values, the current column.
bool checked(const RFReportRecord* r, const RFHTMLRFContext& c)
{
    if (c.currentColumn != -1 && (c.currentColumn < 1 || c.currentColumn > columnCount(r)))
        return false;
    for (const RFWebRowAction& a : c.client) {
        if (!columnsKnown(r, a.keys) || !columnsKnown(r, a.values))
            return false;
        if (a.kind == RFWebRowKind::Insert || a.kind == RFWebRowKind::Modify)
            for (const RFWebItem& item : a.values)
                if (!storable(r, item))
                    return false;
    }
    return true;
}

// The first row (from 1) whose key columns hold the key items' values; 0
// when none does, or a key value is not well formed for its column.
int32_t findByKey(HWND window, RFReportRecord* r, const std::vector<RFWebItem>& keys)
{
    if (keys.empty())
        return 0;
    std::u16string expression;
    for (const RFWebItem& key : keys) {
        const WCHAR* name = r->table->columns[key.column].name;
        if (!name)
            return 0;
        if (!expression.empty())
            expression += u" AND ";
        if (!key.text) {
            expression += u"IsNull(" + std::u16string(name) + u")";
            continue;
        }
        const std::optional<std::u16string> literal =
            rfWebKeyLiteral(typeOf(r, key.column), *key.text);
        if (!literal)
            return 0;
        expression += std::u16string(name) + u" = " + *literal;
    }
    const int32_t rows = rowCount(r);
    if (rows == 0)
        return 0;
    const int32_t found = rfFindRow(window, expression.c_str(), 1, rows);
    return found > 0 ? found : 0;
}

// The rows of the primary buffer as the replay's plan sees them: the id
// of each row, an inserted row as a mark of its own (-1 the first insert,
// -2 the second ...), so that every action's row is known before the
// first one changes anything.
class PlannedRows {
public:
    PlannedRows(RFReportRecord* r, const RFServedPage& page) : page_(page)
    {
        const int32_t rows = rowCount(r);
        for (int32_t row = 1; row <= rows; ++row)
            ids_.push_back(r->object->RowIdOf(row, RF_BUFFER_PRIMARY));
    }
    int32_t size() const { return static_cast<int32_t>(ids_.size()); }
    // The entry of a page row that is on the served page; 0 when it is not.
    int32_t at(int32_t row) const
    {
        return page_.holds(row, size(), inserted_, false) ? ids_[static_cast<size_t>(row)] : 0;
    }
    int32_t insert(int32_t row)
    {
        if (!page_.holds(row, size(), inserted_, true))
            return 0;
        const int32_t mark = -(++inserted_);
        ids_.insert(ids_.begin() + row, mark);
        return mark;
    }
    // The entry of a report row (from 1) that the served page showed, when
    // it is still there.
    int32_t ofReportRow(RFReportRecord* r, int32_t row) const
    {
        const int32_t id = row > 0 ? r->object->RowIdOf(row, RF_BUFFER_PRIMARY) : 0;
        return page_.showsRowId(id) && std::find(ids_.begin(), ids_.end(), id) != ids_.end() ? id
                                                                                             : 0;
    }
    bool remove(int32_t entry)
    {
        const auto at = std::find(ids_.begin(), ids_.end(), entry);
        if (at == ids_.end())
            return false;
        ids_.erase(at);
        return true;
    }
    int32_t inserted() const { return inserted_; }

private:
    const RFServedPage& page_;
    std::vector<int32_t> ids_;
    int32_t inserted_ = 0;
};

// The entry each action works on, found before anything changes: keys are
// looked up in the rows as the page showed them.  RF_WEB_BAD_CONTEXT when
// the action names no row it may change (a page row off the page, a row id
// the page did not show), RF_WEB_NO_ROW for a key that matches no row.
int32_t plan(HWND window, RFReportRecord* r, const RFWebRowAction& a, const RFServedPage& page,
    PlannedRows& rows, int32_t* entry)
{
    *entry = 0;
    switch (a.kind) {
    case RFWebRowKind::Insert:
        *entry = rows.insert(a.row);
        break;
    case RFWebRowKind::Modify:
        // A row without a key (one the page inserted) is known by its place.
        if (!a.keys.empty() && !a.keys[0].text)
            *entry = rows.at(a.row);
        else if (const int32_t found = findByKey(window, r, a.keys); found > 0)
            *entry = rows.ofReportRow(r, found);
        if (!*entry)
            *entry = rows.at(a.row);
        break;
    case RFWebRowKind::Delete: {
        const int32_t found = findByKey(window, r, a.keys);
        *entry = found > 0 ? rows.ofReportRow(r, found) : 0;
        if (!*entry || !rows.remove(*entry))
            return RF_WEB_NO_ROW;
        return 0;
    }
    case RFWebRowKind::Unmodify:
        *entry = rows.at(a.row);
        break;
    case RFWebRowKind::Select:
        if (const int32_t found = findByKey(window, r, a.keys); found > 0)
            *entry = rows.ofReportRow(r, found);
        else if (a.rowId > 0 && page.showsRowId(a.rowId))
            *entry = rows.ofReportRow(r, rfRowOfRowId(window, a.rowId, RF_BUFFER_PRIMARY));
        else if (a.rowId <= 0)
            *entry = rows.at(a.row);
        break;
    case RFWebRowKind::Query:
    case RFWebRowKind::QuerySort:
        // Criteria rows are no data rows; the criteria check their cells.
        return 0;
    }
    return *entry ? 0 : RF_WEB_BAD_CONTEXT;
}

// The report row (from 1) of a planned entry now; 0 when it is gone.
int32_t rowOf(HWND window, int32_t entry, const std::vector<int32_t>& insertedIds)
{
    int32_t id = entry;
    if (entry < 0) {
        const auto n = static_cast<size_t>(-static_cast<int64_t>(entry) - 1);
        id = n < insertedIds.size() ? insertedIds[n] : 0;
    }
    const int32_t row = id > 0 ? rfRowOfRowId(window, id, RF_BUFFER_PRIMARY) : 0;
    return row > 0 ? row : 0;
}

int32_t storeAll(HWND window, RFReportRecord* r, int32_t row, const RFWebRowAction& a, bool nulls)
{
    for (const RFWebItem& item : a.values) {
        if (!item.text && !nulls)
            continue;
        const int32_t stored = rfWebStoreItem(window, row, typeOf(r, item.column), item);
        if (stored < 0)
            return stored;
    }
    return 0;
}

void modify(RFReportRecord* r, const WCHAR* statement)
{
    if (WCHAR* error = rfModify(r->object, statement))
        memFree(r->context, error);
}

// Applies one planned action.
int32_t apply(HWND window, RFReportRecord* r, RFWebRowAction& a, int32_t entry,
    std::vector<int32_t>& insertedIds)
{
    if (a.kind == RFWebRowKind::Query || a.kind == RFWebRowKind::QuerySort) {
        if (!(r->stateA & RF_A_QUERYMODE))
            modify(r, u"Reportflow.QueryMode= 'yes' ");
        if (a.kind == RFWebRowKind::QuerySort && !(r->stateB & RF_B_QUERYSORT))
            modify(r, u"Reportflow.QuerySort= yes ");
        // The criteria rows count from 0; a refused criterion leaves its cell
        // empty.
        const int32_t criteriaRow = a.kind == RFWebRowKind::QuerySort ? 0 : std::max(a.row, 0);
        for (const RFWebItem& item : a.values)
            rfQuerySetCriterion(r, item.text ? item.text->c_str() : u"", item.column, criteriaRow);
        return 0;
    }
    if (a.kind == RFWebRowKind::Insert) {
        const int32_t made = rfInsertRow(window, a.row + 1);
        if (made <= 0)
            return made < 0 ? made : RF_WEB_BAD_CONTEXT;
        insertedIds.push_back(rfRowIdOf(window, made, RF_BUFFER_PRIMARY));
        a.resolvedRow = made;
        return storeAll(window, r, made, a, false);
    }
    const int32_t row = rowOf(window, entry, insertedIds);
    if (row == 0)
        return RF_WEB_NO_ROW;
    a.resolvedRow = row;
    switch (a.kind) {
    case RFWebRowKind::Modify:
        return storeAll(window, r, row, a, true);
    case RFWebRowKind::Delete: {
        const int32_t deleted = rfDeleteRow(window, row);
        return deleted < 0 ? deleted : 0;
    }
    case RFWebRowKind::Unmodify: {
        const int32_t result =
            rfSetItemStatus(window, row, kWholeRow, kNotModified, RF_BUFFER_PRIMARY);
        return result < 0 ? result : 0;
    }
    default: {
        RFApiGuard guard(window, false);
        const bool selected = a.selected;
        guard.Run([&](RFReportRecord* target) { return rfCtlSelectRow(target, row, selected); });
        return 0;
    }
    }
}

}  // namespace

int32_t rfApplyWebContext(
    HWND window, std::u16string_view text, const RFServedPage* served, RFWebReplayOutputs* outputs)
{
    RFReportRecord* r = rfReportRecordOf(window);
    if (!r || !r->object)
        return RF_WEB_BAD_CONTEXT;
    RFHTMLRFContext c;
    if (!c.parse(r->context, text))
        return RF_WEB_BAD_CONTEXT;
    RFServedPage own;
    if (!served) {
        own = rfServedPageOf(r);
        served = &own;
    }
    // The page the context comes from must be the page the server made.
    if (c.hasGeneration &&
        (!served->known || static_cast<uint32_t>(c.generation) != served->generation))
        return RF_WEB_STALE_CONTEXT;
    if (c.firstRow != -1 && (!served->known || c.firstRow != served->firstRow))
        return RF_WEB_STALE_CONTEXT;
    if (!c.client.empty() && !r->table)
        return RF_WEB_BAD_CONTEXT;
    if (r->table && !checked(r, c))
        return RF_WEB_BAD_CONTEXT;

    // Every action's row is found, and every row checked, before the first
    // one changes anything.
    PlannedRows planned(r, *served);
    std::vector<int32_t> entries;
    for (const RFWebRowAction& a : c.client) {
        int32_t entry = 0;
        if (int32_t refused = plan(window, r, a, *served, planned, &entry))
            return refused;
        entries.push_back(entry);
    }
    const int32_t rows = planned.size();
    if (c.currentRow != -1 && !served->holds(c.currentRow, rows, planned.inserted(), false))
        return RF_WEB_BAD_CONTEXT;
    if (c.actionRow != -1 && !served->holds(c.actionRow, rows, planned.inserted(), true))
        return RF_WEB_BAD_CONTEXT;
    std::vector<int32_t> insertedIds;
    for (size_t n = 0; n < c.client.size(); ++n) {
        if (int32_t result = apply(window, r, c.client[n], entries[n], insertedIds))
            return result;
    }

    if (c.firstRow != -1)
        rfSetWebFirstRow(r, c.firstRow);
    if (c.currentRow != -1) {
        const int32_t column = c.currentColumn != -1
            ? c.currentColumn
            : static_cast<int32_t>(rfGetCurrentColumn(window, 0));
        rfSetRowColumn(window, c.currentRow + 1, column);
    } else if (c.currentColumn != -1) {
        int32_t row = 0;
        int32_t column = 0;
        if (rfGetRowColumn(window, &row, &column) >= 0 && row > 0)
            rfSetRowColumn(window, row, c.currentColumn);
    }
    if (outputs) {
        outputs->actionRow = c.actionRow;
        outputs->sortText = std::move(c.sortText);
        outputs->resourceNumber = c.resourceNumber;
        outputs->resourceCount = c.resourceCount;
        outputs->xsl = c.xsl;
    }
    return 0;
}
