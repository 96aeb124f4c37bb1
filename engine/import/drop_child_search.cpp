// Finding the child rows that match what the user types into a drop-down.

#include <string>

#include "engine/base/column_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/focus_cell.h"
#include "engine/data/row_buffer.h"
#include "engine/data/table_rows.h"
#include "engine/import/drop_child_parts.h"
#include "engine/import/drop_child_service.h"
#include "engine/model/report_object.h"
#include "platform/base/wide_string.h"

struct RFDropChildServiceImpl::Search {
    vx::import::DropDown dropDown;
    std::u16string expression;
    int32_t rows = 0;
};

namespace {

// The characters the pattern language reads as operators (and the
// brackets, braces and bar, which it reads as text, escaped all the same).
bool patternOperator(char16_t c)
{
    return std::u16string_view(u"\\^$.[]*+?(){}|").find(c) != std::u16string_view::npos;
}

}  // namespace

std::u16string rfTypeAheadPattern(const WCHAR* typed)
{
    std::u16string pattern;
    for (const WCHAR* p = typed; p && *p; ++p) {
        const char16_t c = CharUpperW(*p);
        if (patternOperator(c))
            pattern.push_back(u'\\');
        pattern.push_back(c);
    }
    return vx::import::escaped(pattern);
}

bool RFDropChildServiceImpl::PrepareSearch(
    HWND list, RFReportRecord* parent, const WCHAR* typed, Search* search)
{
    RFTableRecord* table = parent ? parent->table : nullptr;
    RFColumnDef* def = rfTableColumn(table, parent ? parent->focus.editColumn : 0);
    if (!def || !typed)
        return false;
    search->dropDown = vx::import::dropDownOf(parent, static_cast<RFObjectRecord*>(def->controls));
    RFReportRecord* child = search->dropDown.child;
    if (!child || !list || parent->dropDowns[def->number].listWindow != list)
        return false;
    search->rows = rfRowCount(child);
    if (search->rows == 0)
        return false;
    const vx::import::ChildColumn shown = vx::import::childColumn(search->dropDown, true);
    if (shown.number < 1)
        return false;
    std::u16string operand;
    switch (shown.type) {
    case RF_TYPE_CHAR:
    case RF_TYPE_TIMESTAMP:
        operand = shown.name;
        break;
    case RF_TYPE_NUMBER:
    case RF_TYPE_DECIMAL:
    case RF_TYPE_REAL:
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
    case RF_TYPE_DATETIME:
    case RF_TYPE_DATE:
    case RF_TYPE_TIME:
        operand = u"string(" + shown.name + u")";
        break;
    default:
        return false;
    }
    search->expression = u"match(upper(" + operand + u"), '^" + rfTypeAheadPattern(typed) + u"')";
    return true;
}

int32_t RFDropChildServiceImpl::TypeAhead(HWND list, RFReportRecord* parent, const WCHAR* typed)
{
    Search search;
    if (!PrepareSearch(list, parent, typed, &search))
        return 0;
    RFReportRecord* child = search.dropDown.child;
    // Rows are not selected apart from the current row yet: the current
    // row counts as not selected.
    const int32_t current = rfShownRow(child->focus);
    int32_t start = std::char_traits<char16_t>::length(typed) > 1 ? current + 1 : current;
    if (start >= search.rows)
        start = 0;
    int32_t found = vx::import::findRow(child, search.expression, start, search.rows - 1);
    if (found < 0)
        found = vx::import::findRow(child, search.expression, 0, start - 1);
    if (found < 0)
        return 0;
    rfSetFocusCell(child, found, child->focus.column, 0);
    if (RFViewService* view = child->object ? child->object->ViewService() : nullptr)
        view->ScrollToRow(found + 1);
    // The found row's display text goes into the parent's edit field, which
    // the edit styles show; none is built yet.
    return 1;
}

int32_t RFDropChildServiceImpl::MatchRow(HWND list, RFReportRecord* parent, const WCHAR* typed)
{
    Search search;
    if (!PrepareSearch(list, parent, typed, &search))
        return 0;
    const int32_t found =
        vx::import::findRow(search.dropDown.child, search.expression, 0, search.rows - 1);
    return found >= 0 ? found + 1 : 0;
}
