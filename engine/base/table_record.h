#pragma once
// RFTableRecord: the table section of a report, its data source.  It holds
// the column definitions (the shape of every row), the retrieve statement
// with its retrieval arguments, the update settings, the sort and filter,
// and the three row buffers.  It lives in the report's memory context; texts
// are zero-terminated copies in the same context.

#include <cstdint>

#include "platform/base/types.h"

struct RFLayoutEntry;
struct RFReportRecord;
struct RFRowRecord;
struct RFValueCell;
struct RFObjectRecord;
struct DBITransaction;
class RFTable;
class RFDataBuffer;
class RFDeleteBuffer;
class RFFilterBuffer;

// Column type codes.
inline constexpr uint8_t RF_TYPE_CHAR = 1;
inline constexpr uint8_t RF_TYPE_NUMBER = 2;
inline constexpr uint8_t RF_TYPE_DATETIME = 3;
inline constexpr uint8_t RF_TYPE_DATE = 4;
inline constexpr uint8_t RF_TYPE_TIME = 5;
inline constexpr uint8_t RF_TYPE_TIMESTAMP = 6;
inline constexpr uint8_t RF_TYPE_BLOB = 7;
inline constexpr uint8_t RF_TYPE_BLOBCELL = 8;
inline constexpr uint8_t RF_TYPE_NONE = 9;
inline constexpr uint8_t RF_TYPE_DECIMAL = 10;
inline constexpr uint8_t RF_TYPE_REAL = 11;
inline constexpr uint8_t RF_TYPE_LONG = 12;
inline constexpr uint8_t RF_TYPE_ULONG = 13;
inline constexpr uint8_t RF_TYPE_TRAILER = 16;

// Column flags.
inline constexpr uint16_t RF_COL_USES_AGGREGATES = 0x0010;  // its expression has aggregates
inline constexpr uint16_t RF_COL_BINARYHEX = 0x0080;
inline constexpr uint16_t RF_COL_IDENTITY = 0x0200;
inline constexpr uint16_t RF_COL_CRITERIA_DIALOG = 0x0400;
inline constexpr uint16_t RF_COL_NO_WHERECLAUSE = 0x0800;
inline constexpr uint16_t RF_COL_DROPPED = 0x2000;
inline constexpr uint16_t RF_COL_UPDATE = 0x4000;
inline constexpr uint16_t RF_COL_KEY = 0x8000;

// Table flags.
inline constexpr uint32_t RF_TABLE_UPDATEKEYINPLACE = 0x40000000;
inline constexpr uint32_t RF_TABLE_RETRIEVE_ASNEEDED = 0x08000000;
inline constexpr uint32_t RF_TABLE_SINGLE_INSTANCE = 0x01000000;
inline constexpr uint32_t RF_TABLE_ROWS_CHANGED =
    0x00400000;  // since the last reset of the update status

// Retrieve kinds.
inline constexpr uint8_t RF_RETRIEVE_NONE = 1;
inline constexpr uint8_t RF_RETRIEVE_SELECT = 2;
inline constexpr uint8_t RF_RETRIEVE_PROCEDURE = 3;
inline constexpr uint8_t RF_RETRIEVE_UNBOUND = 4;

// The most column definitions a "table(" clause may hold.
inline constexpr int32_t RF_MAX_COLUMNS = 1000;

struct RFColumnDef {
    void* dependencies;  // the expression engine's dependency list
    void* exprChain;     // kept by the expression engine
    void* controls;      // control records bound to the column
    WCHAR* name;         // lower-cased when given as a name token
    WCHAR* dbName;
    WCHAR* dbAlias;
    WCHAR* computeText;    // the "compute" text; null for a database column
    RFValueCell* compute;  // its compiled cell once the definition is finished
    WCHAR* initial;
    WCHAR* values;  // code table text
    void* codeTable;
    RFValueCell* validation;
    RFValueCell* validationMsg;
    void* editTexts;
    int32_t number;  // position in the table, from 1
    int32_t length;  // bytes of an item value
    int16_t runtime;
    uint8_t type;
    uint8_t scale;  // decimal places of a decimal column (at most 30)
    uint16_t flags;
};

struct RFRetrieveArg {
    WCHAR* name;
    int16_t type;
    int16_t list;  // 1 for a list argument
    // The value given with the retrieve, null when none: a single value of
    // the type (WCHAR*, double*, ShDateTime* or ShDecimal*), or for a list
    // argument an array of `elements` such pointers, each null when missing.
    void* value;
    int32_t elements;
};
struct RFRetrieveArgList {
    int16_t count;
    RFRetrieveArg* args;
};

struct RFArgRef {
    WCHAR* text;    // with its leading ":"
    int16_t index;  // matching retrieval argument, from 0
};
struct RFArgRefList {
    int16_t count;
    RFArgRef* refs;
};

// Kinds and directions of a stored-procedure parameter.
inline constexpr uint8_t RF_PARAM_COLUMN = 1;
inline constexpr uint8_t RF_PARAM_COMPUTE = 2;
inline constexpr uint8_t RF_PARAM_EXPRESSION = 3;
inline constexpr uint8_t RF_PARAM_UNUSED = 6;
inline constexpr int16_t RF_PARAM_ORIG = 4;
inline constexpr int16_t RF_PARAM_NEW = 5;

struct RFProcUpdateArg {
    uint8_t kind;
    uint8_t direction;  // 1 IN, 2 OUT, 3 INOUT, 0 none
    int16_t column;     // resolved after parsing; 0 when unresolved
    int16_t valueKind;  // RF_PARAM_ORIG or RF_PARAM_NEW
    WCHAR* columnName;  // column or computed name
    WCHAR* paramName;
    RFValueCell* expression;
};
struct RFProcUpdateArgList {
    int16_t count;
    RFProcUpdateArg* args;
};

struct RFUpdateMethod {
    int16_t type;  // 0 "SQL", 1 "SP"
    WCHAR* name;
    RFProcUpdateArgList* arguments;
};
struct RFUpdateMethods {
    RFUpdateMethod* deleteMethod;
    RFUpdateMethod* insertMethod;
    RFUpdateMethod* updateMethod;
};

struct RFSortKey {
    RFValueCell* cell;  // its source text is the key as written
    uint8_t descending;
};
struct RFSortSpec {
    int16_t count;
    RFSortKey* keys;
};

struct RFKeyColumns {
    int16_t count;
    int16_t* numbers;
};

struct RFCrosstabData {
    int16_t count;
    WCHAR** texts;
};

// The connection texts a report may hold instead of a handed-over block
// (copies of a block's DBMS name and texts).
struct RFConnectionTexts {
    WCHAR* dbms;
    WCHAR* userId;
    WCHAR* dbPass;
    WCHAR* serverName;
    WCHAR* database;
    WCHAR* logId;
    WCHAR* logPass;
    WCHAR* dbParm;
};

// The layout entries of a table's rows are cut from chunks in the order
// they are asked for (engine/data/layout_entries).
struct RFLayoutEntryPool {
    RFLayoutEntry* next;   // the next entry of the current chunk
    RFLayoutEntry* end;    // the end of the current chunk
    RFLayoutEntry* freed;  // freed entries, each holding the next in its first word
    void* chunks;          // the newest chunk; each begins with the one made before it
    int32_t chunkEntries;  // entries of the newest chunk
    int32_t live;          // entries handed out and not freed
};

struct RFTableRecord {
    DBITransaction* transaction;  // the data source's transaction block (the host's)
    RFSortSpec* sort;
    RFArgRefList* argRefs;
    RFRetrieveArgList* arguments;
    RFKeyColumns* keyColumns;
    WCHAR* updateTable;
    RFUpdateMethods* updateMethods;
    int16_t dataStorage;  // 0 "memory", 1 "disk"
    void* dependencies;
    void* queryState;
    // The table's list of typed values, kept with the primary rows in report
    // files (typed_values.h); null when it has none.
    struct RFTypedValueList* typedValues;
    RFReportRecord* report;
    RFTable* object;
    WCHAR* statement;  // references replaced by U+0001
    void* statementWords[8];
    WCHAR* language;
    void* expressions;
    WCHAR* sortSequence;
    WCHAR* oleClientClass;
    WCHAR* oleClientName;
    RFObjectRecord** tabOrder;
    int32_t heldRowCount;  // rows of a "data(" clause waiting for the primary buffer
    RFRowRecord** heldRows;
    void* sharePeers;              // reports that share these rows
    RFReportRecord* sharePrimary;  // the report whose rows this one shows
    RFCrosstabData* crosstabData;
    int16_t ready;        // 1 in a new record
    int16_t layoutSlot;   // the report's slot in each row's layout table
    int16_t parseState;   // -1 after a failed TABLE verb
    int16_t tabCount;     // controls with a tab order
    int16_t tabEntries;   // entries of the tab-order array
    int16_t columnSlots;  // column count + 1
    int16_t computedCount;
    int16_t blobCount;
    int16_t droppedCount;
    int16_t createdSlots;  // column count + 1 at creation
    int16_t updateWhere;   // 0, 1 or 2
    int16_t hookSelector;  // RFItemHookSelector: 0 direct item access
    int16_t layoutSlots;   // reports that show the rows (1 + sharing reports)
    uint32_t flags;
    RFDeleteBuffer* deleteBuffer;
    RFFilterBuffer* filterBuffer;
    RFDataBuffer* primary;
    int32_t rowCounter;  // the last row id given
    uint8_t retrieveKind;
    RFColumnDef* columns;  // columnSlots entries; entry 0 describes the row trailer
    RFConnectionTexts connection;
    DBITransaction* transactionInUse;  // the block of a running update
    // The last database error, held while the database-error event runs.
    int32_t dbErrorCode;
    WCHAR* dbErrorText;
    RFLayoutEntryPool layoutEntries;  // where the rows' layout entries come from
};

// The column entry n (1-based), or null when n is out of range.
inline RFColumnDef* rfTableColumn(RFTableRecord* table, int32_t n)
{
    return table && n >= 1 && n < table->columnSlots ? &table->columns[n] : nullptr;
}
