/*
 * Hooks the SQL functions into lower layers through two registrations, a table of function
 * pointers and a criteria callback, with small adapters where the signatures differ.
 */
#include "engine/sql/sql_services.h"

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/accept_text.h"
#include "engine/database/transaction.h"
#include "engine/model/select_services.h"
#include "engine/sql/query_criterion.h"
#include "engine/sql/query_mode.h"
#include "engine/sql/query_text.h"
#include "engine/sql/select_to_sql.h"

namespace {

// The conversion's return code is not looked at; `sql` stays null unless it is set. The report
// must have a table.
WCHAR* selectToSql(RFReportRecord* report, const WCHAR* select)
{
    WCHAR* sql = nullptr;
    rfSelectToSQL(select, report->context, nullptr,
        static_cast<DBITransaction*>(report->table->transaction), &sql);
    return sql;
}

bool criteriaCheck(RFReportRecord* report, int32_t column, int32_t row, const WCHAR* text)
{
    return rfQuerySetCriterion(report, text, column, row) == 0;
}

// The entries are positional and must follow the member order of RFSelectServices.
constexpr RFSelectServices kServices = {
    selectToSql,
    rfQueryMergeIntoSelect,
    rfToggleQueryMode,
    rfQuerySortToggle,
    rfQueryClear,
    rfQueryTableLeave,
    rfQueryTableCarry,
};

}  // namespace

void rfRegisterSqlServices()
{
    rfSetSelectServices(&kServices);
    rfSetCriteriaCheck(criteriaCheck);
}
