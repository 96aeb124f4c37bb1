#pragma once
// The 22 names of the web actions a generated page posts ("NAME_action")
// and the keywords of the row clauses of its context text, looked up
// without case by binary search over their sorted table.

#include <cstdint>
#include <string_view>

enum class RFWebActionId : int32_t {
    None = -1,  // a name that is not in the table
    AppendRow,
    CurrentCol,
    CurrentRow,
    DeleteRow,
    InsertRow,
    ModifyRow,
    PageFirst,
    PageLast,
    PageNext,
    PagePrior,
    Query,
    QueryClear,
    QueryModeOn,
    QuerySort,
    QuerySortOn,
    Retrieve,
    Row,
    SelectRow,
    Sort,
    SortString,
    UnmodifyRow,
    Update,
};

// The action of a name (any case), or None.
RFWebActionId rfWebActionId(std::u16string_view name);
// The name as the table holds it ("APPENDROW"); empty for None.
std::u16string_view rfWebActionName(RFWebActionId id);
