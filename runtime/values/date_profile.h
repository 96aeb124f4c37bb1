#pragma once
// The profile value the date functions read: [intl] "iDate", the order of
// the date fields (0 month-day-year, 1 day-month-year, 2 year-month-day).
// The locale settings install the source that reads it; until one is
// installed the en-US order 0 holds.

enum DtDateOrder : int {
    DT_ORDER_MONTH_DAY_YEAR = 0,
    DT_ORDER_DAY_MONTH_YEAR = 1,
    DT_ORDER_YEAR_MONTH_DAY = 2,
};

using DtDateOrderSource = int (*)();

// Installs the source of "iDate"; null restores the en-US default.
void dtSetDateOrderSource(DtDateOrderSource source);
int dtDateOrder();
