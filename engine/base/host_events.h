#pragma once
// Events a report sends to its host (the report control and the programs
// around it).  The host installs a receiver on the report object; without
// one, events are off and every cancellable event goes on.

#include <cstdint>
#include <string>

inline constexpr int32_t RF_EVENT_TREE_EXPANDING = 3073;
inline constexpr int32_t RF_EVENT_TREE_COLLAPSING = 3074;
inline constexpr int32_t RF_EVENT_TREE_EXPANDED = 3075;
inline constexpr int32_t RF_EVENT_TREE_COLLAPSED = 3076;
inline constexpr int32_t RF_EVENT_TREE_SELECTING = 3077;
inline constexpr int32_t RF_EVENT_TREE_SELECTED = 3078;

// Events of the report window and its input: the accessible focus, the
// current row and the selection, clicks, keys, the mouse, scrolling, the
// window's focus, size and place, the button actions and the preview's
// margins.
inline constexpr int32_t RF_EVENT_ACCESSIBLE_FOCUS = 1792;
inline constexpr int32_t RF_EVENT_ROW_FOCUS = 2048;
inline constexpr int32_t RF_EVENT_ROW_SELECTION = 2049;
inline constexpr int32_t RF_EVENT_ROW_CHANGING = 2050;
inline constexpr int32_t RF_EVENT_DOUBLE_CLICK = 1280;
inline constexpr int32_t RF_EVENT_LEFT_DOWN = 1281;
inline constexpr int32_t RF_EVENT_RIGHT_DOUBLE = 1282;
inline constexpr int32_t RF_EVENT_TAB_OUT = 2304;
inline constexpr int32_t RF_EVENT_BACK_TAB_OUT = 2305;
inline constexpr int32_t RF_EVENT_PAST_TOP = 2306;
inline constexpr int32_t RF_EVENT_PAST_END = 2307;
inline constexpr int32_t RF_EVENT_ENTER = 2308;
inline constexpr int32_t RF_EVENT_FOCUS_LOST = 2309;
inline constexpr int32_t RF_EVENT_FOCUS = 2310;
inline constexpr int32_t RF_EVENT_MOUSE_MOVE = 2311;
inline constexpr int32_t RF_EVENT_LEFT_UP = 2313;
inline constexpr int32_t RF_EVENT_HSCROLL = 2317;
inline constexpr int32_t RF_EVENT_VSCROLL = 2318;
inline constexpr int32_t RF_EVENT_RESIZE = 2320;
inline constexpr int32_t RF_EVENT_MOVE = 2321;
inline constexpr int32_t RF_EVENT_SYSTEM_KEY = 2322;
inline constexpr int32_t RF_EVENT_KEY = 2326;
inline constexpr int32_t RF_EVENT_MARGIN_DRAGGED = 2329;
inline constexpr int32_t RF_EVENT_HIT_TEST = 2336;
inline constexpr int32_t RF_EVENT_NC_RIGHT_DOWN = 2337;
inline constexpr int32_t RF_EVENT_NC_LEFT_DOWN = 2339;
inline constexpr int32_t RF_EVENT_NC_LEFT_DOUBLE = 2340;
inline constexpr int32_t RF_EVENT_BUTTON_CLICKING = 2355;
inline constexpr int32_t RF_EVENT_BUTTON_CLICKED = 2356;
inline constexpr int32_t RF_EVENT_SIZED = 2357;

// Events of a print job: the job starts (first argument the page count), a
// page is about to be printed (page number and copy number; a non-zero
// answer skips it), the job ended (pages printed).
inline constexpr int32_t RF_EVENT_PRINT_START = 2323;
inline constexpr int32_t RF_EVENT_PRINT_PAGE = 2324;
inline constexpr int32_t RF_EVENT_PRINT_END = 2325;

// Events about one edited item: a value is about to be stored, a value was
// refused.
inline constexpr int32_t RF_EVENT_ITEM_CHANGED = 256;
inline constexpr int32_t RF_EVENT_ITEM_ERROR = 512;
// The answer of a host that does not take an event.
inline constexpr int32_t RF_EVENT_NOT_WANTED = -1;

// What an item event carries.
struct RFItemEventArgs {
    int32_t row;  // from 1
    const char16_t* columnName;
    const char16_t* text;  // the edited text; null for a null value
    int32_t column;        // from 1
};

// Events of the database work: a retrieve starts and brings a row, an
// update starts and ends, a database error (or an engine message) is
// offered to the host before it is shown, a statement is shown before it
// is sent, the report asks for a transaction block.
inline constexpr int32_t RF_EVENT_RETRIEVE_START = 768;
inline constexpr int32_t RF_EVENT_RETRIEVE_ROW = 769;
inline constexpr int32_t RF_EVENT_UPDATE_START = 1024;
inline constexpr int32_t RF_EVENT_UPDATE_END = 1025;
inline constexpr int32_t RF_EVENT_DB_ERROR = 1536;
inline constexpr int32_t RF_EVENT_SQL_PREVIEW = 2319;
inline constexpr int32_t RF_EVENT_NEED_TRANSACTION = 2341;
// A crosstab's progress text (in `message` of the database event's
// arguments).
inline constexpr int32_t RF_EVENT_CROSSTAB_PROGRESS = 2338;

// What a database event carries.
struct RFDatabaseEventArgs {
    // 2319: the request (1 retrieve, 2 reselect, 3 update); 1536: the
    // database's error code (-5 for an engine message, -1 for a failed
    // connect); 1025: rows inserted; 769: rows retrieved.
    int32_t first = 0;
    // 2319: the statement kind (1 select, 2 insert, 3 delete, 4 update);
    // 1025: rows updated.
    int32_t second = 0;
    int32_t third = 0;       // 1025: rows deleted
    std::u16string message;  // 1536: the message; 2338: the progress text
    // 2319 and 1536: the statement; during 2319 the host may replace it,
    // and the statement sent is what the text holds afterwards.
    std::u16string sql;
    int32_t buffer = 0;  // 0 primary, 1 delete, 2 filter
    int32_t row = 0;     // from 1
};

class RFHostEvents {
public:
    virtual ~RFHostEvents() = default;
    // The host's answer; for an event that asks leave, a non-zero answer
    // cancels what the report was about to do.
    virtual int32_t Send(int32_t event, int32_t first, int32_t second) = 0;
    // The host's answer to an item event; a host that does not take item
    // events answers RF_EVENT_NOT_WANTED.
    virtual int32_t SendItem(int32_t event, const RFItemEventArgs& args)
    {
        (void)event;
        (void)args;
        return RF_EVENT_NOT_WANTED;
    }
    // The host's answer to a database event; a host that does not take it
    // answers RF_EVENT_NOT_WANTED.
    virtual int32_t SendDatabase(int32_t event, RFDatabaseEventArgs& args)
    {
        (void)event;
        (void)args;
        return RF_EVENT_NOT_WANTED;
    }
};
