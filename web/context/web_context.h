#pragma once
// RFHTMLRFContext: the context text a generated page posts back with its
// action ("NAME_context"), read with the report source lexer into the
// row actions it lists and the page state it carries.
//
//   context:      header [first group [second group]]
//   header:       "(" name integer ")"            the object name, the first row shown
//   first group:  "(" [name ["xml"|"xsl" integer integer]] integer clause... ")"
//                 the generation number of the page, then the changes the report
//                 held when the page was made (the saved actions)
//   second group: "(" clause... ")"                the changes made in the browser
//   clause:       "(" KEYWORD arguments ")"        (see the table in web_context.cpp)
//   key or value list: "(" item... ")";  item: "(" column nullflag [string] ")"
//
// The text comes from outside: it is bounded (RF_WEB_CONTEXT_MOST
// characters, RF_WEB_ACTIONS_MOST clauses, RF_WEB_ITEMS_MOST items a
// list), every number is read whole and range-checked (a column is 1 to
// RF_MAX_COLUMNS, never cut to 16 bits), the grammar's fixed depth is read
// without recursion, and anything after the last group fails the parse.
// Checking the actions against the report is the replay's work
// (web_context_replay.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MemContext;

inline constexpr size_t RF_WEB_CONTEXT_MOST = 1u << 20;
inline constexpr size_t RF_WEB_ACTIONS_MOST = 4096;
inline constexpr size_t RF_WEB_ITEMS_MOST = 1000;

// One item of a key or value list: a column (from 1) and its text, none
// for a null value.
struct RFWebItem {
    int32_t column = -1;
    std::optional<std::u16string> text;
};

enum class RFWebRowKind : int32_t {
    Insert = 0,
    Modify = 1,
    Delete = 2,
    Unmodify = 3,
    Select = 4,
    Query = 5,
    QuerySort = 6,
};

// One row clause.
struct RFWebRowAction {
    RFWebRowKind kind = RFWebRowKind::Insert;
    std::vector<RFWebItem> keys;
    std::vector<RFWebItem> values;
    int32_t row = -1;         // the row's index (from 0) as the page numbers it
    int32_t resolvedRow = 0;  // the report row (from 1) it was applied to
    int32_t rowId = -1;       // select: the row's id number
    bool selected = false;    // select: select (true) or deselect
};

class RFHTMLRFContext {
public:
    // Reads the whole grammar: false when the text does not follow it (or is
    // longer than the bounds); the fields then hold what was read so far
    // and must not be used.  The lexer lives in a sub-pool of `memory`
    // named "RFHTMLRFContext" for the parse only.
    bool parse(MemContext* memory, std::u16string_view text);

    std::u16string objectName;
    int32_t firstRow = -1;                   // the header's first row shown (from 0)
    bool hasGeneration = false;              // a first group was read
    int64_t generation = 0;                  // its generation number
    std::vector<RFWebRowAction> saved;       // the first group's actions
    std::vector<RFWebRowAction> client;      // the second group's actions
    int32_t actionRow = -1;                  // "ROW" (from 0)
    int32_t currentColumn = -1;              // "CURRENTCOL"
    int32_t currentRow = -1;                 // "CURRENTROW" (from 0)
    std::optional<std::u16string> sortText;  // "SORTSTRING"
    int32_t resourceNumber = 0;
    int32_t resourceCount = 0;
    bool xsl = false;
};
