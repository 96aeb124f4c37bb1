/*
 * Gives the report window's private messages their numbers, as compile-time constants that senders
 * and the window's handler share. A message is recognized by its number alone, so a changed value
 * must reach both sides together, and no two constants may have the same one.
 */
#pragma once
// The private messages of the report window: what the host, the control
// interface and the window itself send it (wParam and lParam as each
// handler reads them).  RESERVED ones answer 0, DEFAULT ones go to the
// default window procedure, GUARDED_NOTHING ones do nothing under the
// control interface's guard.

#include "platform/base/types.h"

// WM_USER is 1024, so this is the first number above it. Numbers in this range have a meaning only
// for the window class that defines them; sent to another window, the same number can mean
// something else.
inline constexpr UINT RF_MSG_RESET = 1025;
// From here to 1366 the numbers run without a gap, so a new message cannot be put between two of
// these without renumbering.
inline constexpr UINT RF_MSG_RELOAD_EDIT = 1302;
inline constexpr UINT RF_MSG_PRINT = 1303;
// The constants for reserved, default and guarded messages carry their number in the name, so name
// and value must be changed together.
inline constexpr UINT RF_MSG_RESERVED_1304 = 1304;
inline constexpr UINT RF_MSG_SAVE_AS = 1305;
// For messages from WM_USER up, Windows does not carry pointed-to data across processes. A pointer
// in wParam or lParam is therefore good only for a sender in the window's own process.
inline constexpr UINT RF_MSG_RETRIEVE = 1306;
inline constexpr UINT RF_MSG_DELETE_ROW = 1307;
inline constexpr UINT RF_MSG_SORT = 1308;
inline constexpr UINT RF_MSG_SET_SORT = 1309;
inline constexpr UINT RF_MSG_FILTER = 1310;
inline constexpr UINT RF_MSG_SET_FILTER = 1311;
inline constexpr UINT RF_MSG_INSERT_ROW = 1312;
inline constexpr UINT RF_MSG_CURRENT_ROW = 1313;
inline constexpr UINT RF_MSG_CURRENT_COLUMN = 1314;
inline constexpr UINT RF_MSG_SCROLL_TO_ROW = 1315;
inline constexpr UINT RF_MSG_NEXT_ROW = 1316;
inline constexpr UINT RF_MSG_PREVIOUS_ROW = 1317;
inline constexpr UINT RF_MSG_NEXT_PAGE = 1318;
inline constexpr UINT RF_MSG_PREVIOUS_PAGE = 1319;
inline constexpr UINT RF_MSG_ROW_COUNT = 1320;
inline constexpr UINT RF_MSG_DELETED_COUNT = 1321;
inline constexpr UINT RF_MSG_FILTERED_COUNT = 1322;
inline constexpr UINT RF_MSG_MODIFIED_COUNT = 1323;
inline constexpr UINT RF_MSG_FIRST_ROW = 1324;
inline constexpr UINT RF_MSG_FIRST_COLUMN = 1325;
inline constexpr UINT RF_MSG_LAST_ROW = 1326;
inline constexpr UINT RF_MSG_LAST_COLUMN = 1327;
inline constexpr UINT RF_MSG_IMPORT_FILE = 1328;
inline constexpr UINT RF_MSG_RESET_ROWS = 1329;
inline constexpr UINT RF_MSG_SET_TAB_ORDER = 1330;
// This number and the next stay listed although the window adds no handling of its own, which
// shows that they are taken.
inline constexpr UINT RF_MSG_DEFAULT_1331 = 1331;
inline constexpr UINT RF_MSG_DEFAULT_1332 = 1332;
inline constexpr UINT RF_MSG_SELECT_ROW = 1333;
inline constexpr UINT RF_MSG_NEXT_SELECTED_ROW = 1334;
inline constexpr UINT RF_MSG_CLICKED_COLUMN = 1335;
inline constexpr UINT RF_MSG_CLICKED_ROW = 1336;
inline constexpr UINT RF_MSG_IS_ROW_SELECTED = 1337;
inline constexpr UINT RF_MSG_ACCEPT_TEXT = 1338;
inline constexpr UINT RF_MSG_SELECT_TEXT = 1339;
inline constexpr UINT RF_MSG_GUARDED_NOTHING_1340 = 1340;
inline constexpr UINT RF_MSG_GUARDED_NOTHING_1341 = 1341;
inline constexpr UINT RF_MSG_RESERVED_1342 = 1342;
inline constexpr UINT RF_MSG_COLUMN_BORDER = 1343;
inline constexpr UINT RF_MSG_SET_COLUMN_BORDER = 1344;
inline constexpr UINT RF_MSG_SET_ROW_INDICATOR = 1345;
inline constexpr UINT RF_MSG_HIDE_EDIT = 1346;
inline constexpr UINT RF_MSG_SYSTEM_KEY = 1347;
inline constexpr UINT RF_MSG_GO_TO_COLUMN = 1348;
inline constexpr UINT RF_MSG_ACCELERATOR = 1349;
inline constexpr UINT RF_MSG_CLEAR_TRANSACTION = 1350;
inline constexpr UINT RF_MSG_CANCEL_PRINT = 1351;
inline constexpr UINT RF_MSG_BLOB_CHANGED = 1352;
inline constexpr UINT RF_MSG_EDIT_LIMIT = 1353;
inline constexpr UINT RF_MSG_GRAPH_OF_OBJECT = 1354;
inline constexpr UINT RF_MSG_NESTED_WINDOW = 1355;
inline constexpr UINT RF_MSG_DROP_DOWN_REQUEST = 1356;
inline constexpr UINT RF_MSG_UPDATE_CAPABILITY = 1357;
inline constexpr UINT RF_MSG_COLUMN_COUNT = 1358;
inline constexpr UINT RF_MSG_SET_ROW_VALUES = 1359;
inline constexpr UINT RF_MSG_DEACTIVATE_OBJECT = 1360;
inline constexpr UINT RF_MSG_CHARACTER_SIZE = 1361;
inline constexpr UINT RF_MSG_RESERVED_1362 = 1362;
inline constexpr UINT RF_MSG_HOST_DRAWING_OBJECT = 1363;
inline constexpr UINT RF_MSG_PRESSED_BUTTON = 1364;
inline constexpr UINT RF_MSG_DROP_CHILD_STYLE = 1365;
inline constexpr UINT RF_MSG_PRINT_DIALOG = 1366;
// The run is broken here: 1367 to 1369 have no constant in this list.
inline constexpr UINT RF_MSG_LOSING_FOCUS = 1370;
