#pragma once
// The action codes of button controls: what a click on a button runs.

#include <cstdint>

enum RFButtonAction : int32_t {
    RF_ACTION_RETRIEVE = 1,
    RF_ACTION_RETRIEVE_TOO = 2,  // retrieves as 1 does
    RF_ACTION_CANCEL = 3,
    RF_ACTION_NEXT_PAGE = 4,
    RF_ACTION_PREVIOUS_PAGE = 5,
    RF_ACTION_FIRST_PAGE = 6,
    RF_ACTION_LAST_PAGE = 7,
    RF_ACTION_SORT = 8,
    RF_ACTION_FILTER = 9,
    RF_ACTION_DELETE_ROW = 10,
    RF_ACTION_APPEND_ROW = 11,
    RF_ACTION_INSERT_ROW = 12,
    RF_ACTION_UPDATE = 13,
    RF_ACTION_SAVE_ROWS_AS = 14,
    RF_ACTION_PRINT = 15,
    RF_ACTION_PREVIEW = 16,
    RF_ACTION_PREVIEW_RULERS = 17,
    RF_ACTION_QUERY_MODE = 18,
    RF_ACTION_QUERY_SORT = 19,
    RF_ACTION_QUERY_CLEAR = 20,
};
