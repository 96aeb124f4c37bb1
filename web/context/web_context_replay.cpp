#include "web/context/web_context_replay.h"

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
#include "engine/data/table_rows.h"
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

// The rows of the report, taken before a replay changes one, and given
// back when the replay fails.
class RowsCopy {
public:
    explicit RowsCopy(HWND window) : window_(window)
    {
        RFReportRecord* r = rfReportRecordOf(window);
        empty_ = rowCount(r) == 0 && rfCtlDeletedCount(r) == 0 && !tblFilteredCount(r->table);
        if (empty_)
            return;
        uint8_t* blob = nullptr;
        int32_t size = 0;
        if (rfGetChanges(window, &blob, 0, &size) > 0 && blob && size > 0)
            bytes_.assign(blob, blob + size);
        if (blob)
            memFree(r->context, blob);
    }
    RowsCopy(const RowsCopy&) = delete;
    RowsCopy& operator=(const RowsCopy&) = delete;

    bool taken() const { return empty_ || !bytes_.empty(); }
    void restore()
    {
        rfReset(window_);
        if (!bytes_.empty())
            rfSetChanges(window_, bytes_.data(), static_cast<int32_t>(bytes_.size()));
    }

private:
    HWND window_;
    bool empty_ = false;
    std::vector<uint8_t> bytes_;
};

// Replays one of the browser's actions; `inserted` counts the rows its
// inserts added so far (they lie on the page too).
int32_t apply(
    HWND window, RFReportRecord* r, RFWebRowAction& a, const RFServedPage& page, int32_t& inserted)
{
    const int32_t rows = rowCount(r);
    switch (a.kind) {
    case RFWebRowKind::Insert: {
        if (!page.holds(a.row, rows, inserted, true))
            return RF_WEB_BAD_CONTEXT;
        const int32_t made = rfInsertRow(window, a.row + 1);
        if (made <= 0)
            return made < 0 ? made : RF_WEB_BAD_CONTEXT;
        a.resolvedRow = made;
        ++inserted;
        for (const RFWebItem& item : a.values) {
            if (!item.text)
                continue;
            const int32_t stored = rfWebStoreItem(window, made, typeOf(r, item.column), item);
            if (stored < 0)
                return stored;
        }
        return 0;
    }
    case RFWebRowKind::Modify: {
        int32_t row = 0;
        // A row without a key (one the page inserted) is known by its place.
        if (a.keys.empty() || a.keys[0].text)
            row = findByKey(window, r, a.keys);
        if (row <= 0) {
            if (!page.holds(a.row, rows, inserted, false))
                return RF_WEB_BAD_CONTEXT;
            row = a.row + 1;
        }
        a.resolvedRow = row;
        for (const RFWebItem& item : a.values) {
            const int32_t stored = rfWebStoreItem(window, row, typeOf(r, item.column), item);
            if (stored < 0)
                return stored;
        }
        return 0;
    }
    case RFWebRowKind::Delete: {
        const int32_t row = findByKey(window, r, a.keys);
        if (row <= 0)
            return RF_WEB_NO_ROW;
        a.resolvedRow = row;
        const int32_t deleted = rfDeleteRow(window, row);
        return deleted < 0 ? deleted : 0;
    }
    case RFWebRowKind::Unmodify: {
        if (!page.holds(a.row, rows, inserted, false))
            return RF_WEB_BAD_CONTEXT;
        const int32_t result =
            rfSetItemStatus(window, a.row + 1, kWholeRow, kNotModified, RF_BUFFER_PRIMARY);
        return result < 0 ? result : 0;
    }
    case RFWebRowKind::Select: {
        int32_t row = findByKey(window, r, a.keys);
        if (row <= 0 && a.rowId > 0) {
            if (!page.showsRowId(a.rowId))
                return RF_WEB_BAD_CONTEXT;
            row = rfRowOfRowId(window, a.rowId, RF_BUFFER_PRIMARY);
        } else if (row <= 0) {
            if (!page.holds(a.row, rows, inserted, false))
                return RF_WEB_BAD_CONTEXT;
            row = a.row + 1;
        }
        if (row <= 0)
            return RF_WEB_NO_ROW;
        a.resolvedRow = row;
        RFApiGuard guard(window, false);
        const bool selected = a.selected;
        guard.Run([&](RFReportRecord* target) { return rfCtlSelectRow(target, row, selected); });
        return 0;
    }
    case RFWebRowKind::Query:
    case RFWebRowKind::QuerySort: {
        if (!(r->stateA & RF_A_QUERYMODE))
            if (WCHAR* error = rfModify(r->object, u"Reportflow.QueryMode= 'yes' "))
                memFree(r->context, error);
        if (a.kind == RFWebRowKind::QuerySort && !(r->stateB & RF_B_QUERYSORT))
            if (WCHAR* error = rfModify(r->object, u"Reportflow.QuerySort= yes "))
                memFree(r->context, error);
        // The criteria rows count from 0; a refused criterion leaves its cell
        // empty.
        const int32_t criteriaRow = a.kind == RFWebRowKind::QuerySort ? 0 : std::max(a.row, 0);
        for (const RFWebItem& item : a.values)
            rfQuerySetCriterion(r, item.text ? item.text->c_str() : u"", item.column, criteriaRow);
        return 0;
    }
    }
    return RF_WEB_BAD_CONTEXT;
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

    RowsCopy copy(window);
    if (!c.client.empty() && !copy.taken())
        return RF_WEB_BAD_CONTEXT;
    int32_t result = 0;
    int32_t inserted = 0;
    for (RFWebRowAction& a : c.client) {
        if ((result = apply(window, r, a, *served, inserted)) != 0)
            break;
    }
    const int32_t rows = rowCount(r);
    if (result == 0 && c.currentRow != -1 && !served->holds(c.currentRow, rows, inserted, false))
        result = RF_WEB_BAD_CONTEXT;
    if (result == 0 && c.actionRow != -1 && !served->holds(c.actionRow, rows, inserted, true))
        result = RF_WEB_BAD_CONTEXT;
    if (result != 0) {
        if (!c.client.empty())
            copy.restore();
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
