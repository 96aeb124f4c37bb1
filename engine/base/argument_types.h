#pragma once
// The type codes of retrieval arguments, as the ARG clauses of a select
// declare them and the SQL texts around report data read them.

#include <cstdint>

enum RFSelectArgType : uint8_t {
    RF_ARG_NUMBER = 1,
    RF_ARG_NUMBERLIST = 2,
    RF_ARG_STRING = 3,
    RF_ARG_STRINGLIST = 4,
    RF_ARG_DATETIME = 5,
    RF_ARG_DATETIMELIST = 6,
    RF_ARG_DATE = 7,
    RF_ARG_DATELIST = 8,
    RF_ARG_TIME = 9,
    RF_ARG_TIMELIST = 10,
    RF_ARG_DECIMAL = 11,
    RF_ARG_DECIMALLIST = 12,
};
