#pragma once
// DBITransaction: the transaction block through which the engine and a
// database driver speak.  The host (or the engine, when it loads a driver
// by name) makes the block and fills its connection fields and its driver
// callback; every request is a request code written into the block followed
// by one call of the callback with the block; inputs and answers travel in
// the block's fields.  Drivers are built from this header, so the block is
// the binding between the engine and every driver: its fields keep their
// order, and a driver refuses the handshake when its block differs in size.
//
// The records that travel through the block (result-column descriptions,
// bind parameters, procedure arguments) and the connection record through
// which the update and the connect code reach the block are here too.
// Texts are zero-terminated UTF-16.
//
// A driver lives in a library of its own with its own allocator, so memory
// never changes hands: texts and lists a driver answers stay the driver's
// (valid until its next request on the block; the engine copies what it
// keeps), and lists or buffers the engine hands over (bind parameters,
// fetch buffers, output buffers) stay the engine's.  An output buffer's
// capacity travels in argument5 (characters for texts, bytes otherwise).

#include <cstdint>

struct DBITransaction;
struct DBIStatementCache;
struct IUnknown;
struct MemContext;
struct MemSubPool;
struct RFReportRecord;
struct ShHashTable;
struct ShList;

extern "C" {
// The driver's dispatcher (`VX_DB_Rout`, or `TraceMainDispatcher` in the
// trace driver): called with the block as its only argument; its return
// value is ignored.
typedef int32_t (*DBIDriverCallback)(DBITransaction* block);
}

// The interface version a driver built from this header answers to the
// handshake (DBI_REQ_HANDSHAKE), given sizeof(DBITransaction) in argument1.
inline constexpr int32_t DBI_INTERFACE_VERSION = 110;

// Characters of the error text and of the DBMS name, terminator included.
inline constexpr int32_t DBI_ERROR_TEXT_CHARS = 1024;
inline constexpr int32_t DBI_DBMS_CHARS = 128;

// The error code the engine sets when it declares an error itself (row
// changed, key not unique, blob row missing) after writing its message into
// the error text.
inline constexpr int32_t DBI_ERROR_DECLARED = -3;

// The SQL status of a statement that found no row.
inline constexpr int32_t DBI_SQL_NOT_FOUND = 100;

// Option word bits.
inline constexpr uint32_t DBI_OPT_HANDSHAKE_A = 0x10;      // ask for the handshake
inline constexpr uint32_t DBI_OPT_HANDSHAKE_B = 0x20;      // ask for the handshake
inline constexpr uint32_t DBI_OPT_OWN_DIRECTORY = 0x1000;  // load from the engine's folder
inline constexpr uint32_t DBI_OPT_NEVER_QUOTE = 0x8000;    // names are never quoted
inline constexpr uint32_t DBI_OPT_HANDLE_STEPS = 0x31;     // request 7 adds 348 and 349

struct DBITransaction {
    char16_t errorText[DBI_ERROR_TEXT_CHARS];  // the driver's last error message
    int32_t request;                           // in: the request about to be sent
    int32_t error;                             // out: 0 success, else an error
    DBITransaction* ownerLink;                 // the block this one is linked to
    intptr_t result;                           // out: a number, flag, text or list
    DBIDriverCallback callback;
    void* module;                   // the loaded driver library, or null
    char16_t dbms[DBI_DBMS_CHARS];  // its first three characters name the driver
    // Connection texts, owned by the block (the host fills them).
    char16_t* userId;           // the user of the server connection
    char16_t* serverName;       // the server (host name, or a socket directory)
    char16_t* dbPass;           // the password of the server connection
    const char16_t* statement;  // in: the SQL text or main text argument
    char16_t* database;         // the database (the file name for an embedded one)
    char16_t* logPass;          // the password of the session
    char16_t* logId;            // the session's user name (owner of procedures)
    char16_t* lock;             // the isolation level
    char16_t* dbParm;           // the connection parameters, name=value items
    int32_t argument1;          // in: a count, a flag, a column range or a scale
    intptr_t argument2;         // in: a data pointer, an output buffer, a list or a value
    const char16_t* argument3;  // in: a name (column; procedure for request 248)
    const char16_t* argument4;  // in: a second name (table)
    intptr_t argument5;         // in: a size, or the caller's memory context
    int32_t argument6;          // in: a flag or a type code
    intptr_t argument7;         // in: the caller's memory sub-pool
    ShList* resultList;         // DBIColumnDesc records after requests 22, 23 and 30
    intptr_t pairFirst;         // in: requests 54 and 55 (in opposite order)
    intptr_t pairSecond;
    intptr_t extra1;               // in: requests 88 and 224
    intptr_t extra2;               // in: requests 61, 97, 205, 210 and 9
    ShHashTable* cachedTables[3];  // refreshed by requests 89, 90 and 215
    int32_t sqlStatus;             // out: DBI_SQL_NOT_FOUND when no row was found
    MemContext* context;           // the block and what hangs from it live here
    void* ownedBlock;              // the driver's state; request 219 frees and clears it
    ShList* textList;              // owned texts
    uint8_t noNameMapping;         // non-zero: request 172 is not sent
    uint8_t noCachedTables;        // non-zero: requests 89, 90 and 215 are not sent
    char16_t* statisticsText;      // owned; the statement cache's statistics, when asked
    char16_t* dataSource;          // owned; "DSN=" text of drop-down children
    uint32_t options;              // DBI_OPT_* bits
    MemSubPool* subPool;           // the sub-pool of every allocation made for the block
    DBIStatementCache* statementCache;
    uint8_t measuring;    // set while a request 205 with extra arguments runs
    char16_t quoteChar;   // the identifier quote character; 0 is the double quote
    void* ownedBlock2;    // freed with the block
    IUnknown* interface;  // released when the block is freed
};

// The connection record of one database operation: the report and the
// block in use, and a second block that is closed and released with the
// connection.
struct DBIConnection {
    RFReportRecord* report;
    DBITransaction* block;
    DBITransaction* second;
};

// Driver data types of result descriptions, bind parameters and procedure
// arguments (the describe kinds).
inline constexpr int32_t DBI_TYPE_CHAR = 1;
inline constexpr int32_t DBI_TYPE_VARCHAR = 2;
inline constexpr int32_t DBI_TYPE_NUMBER = 3;
inline constexpr int32_t DBI_TYPE_DECIMAL = 4;
inline constexpr int32_t DBI_TYPE_INTEGER = 5;
inline constexpr int32_t DBI_TYPE_SMALLINT = 6;
inline constexpr int32_t DBI_TYPE_DATE = 7;
inline constexpr int32_t DBI_TYPE_TIME = 8;
inline constexpr int32_t DBI_TYPE_DATETIME = 9;
inline constexpr int32_t DBI_TYPE_BINARY = 10;
inline constexpr int32_t DBI_TYPE_NOWHERE_CHAR = 14;  // text left out of WHERE clauses
inline constexpr int32_t DBI_TYPE_DOUBLE = 16;
inline constexpr int32_t DBI_TYPE_NUMERIC = 17;
inline constexpr int32_t DBI_TYPE_TIMESTAMP = 18;
inline constexpr int32_t DBI_TYPE_ULONG = 20;
inline constexpr int32_t DBI_TYPE_REAL = 21;
inline constexpr int32_t DBI_TYPE_LONG = 22;
inline constexpr int32_t DBI_TYPE_MONEY = 23;
inline constexpr int32_t DBI_TYPE_BIGDECIMAL = 25;
// Kinds the engine knows by how it reads them: a further integer kind read
// as a long, an unsigned one read as an unsigned long, and large-object
// kinds that have no fetch form of their own (a result column of one of
// them is read as a blob; retrieve into a declared column refuses them).
inline constexpr int32_t DBI_TYPE_TINYINT = 11;
inline constexpr int32_t DBI_TYPE_USHORT = 19;
inline constexpr int32_t DBI_TYPE_LONG_TEXT = 12;
inline constexpr int32_t DBI_TYPE_LONG_BINARY = 13;
inline constexpr int32_t DBI_TYPE_LARGE_OBJECT = 15;
inline constexpr int32_t DBI_TYPE_OBJECT_LOCATOR = 24;

// The binary-hexadecimal mark of a string description or parameter.
inline constexpr int32_t DBI_BINARY_HEX = -3;

// A result-column description, one per column in a ShList.  Whoever builds
// the list owns it and its texts.  Before a fetch the engine sets the type
// to the form it wants the value in (1 UTF-16 text, 3 double, 4 ShDecimal,
// 7 to 9 ShDateTime, 18 timestamp text, 20 uint32_t, 21 float, 22 int32_t)
// and points `fetchBuffer` at a block that starts with the 32-bit null
// indicator (negative: null) and holds the value from `data` on.
struct DBIColumnDesc {
    char16_t* name;
    char16_t* secondName;
    int32_t size;  // bytes of the value
    int32_t binaryHex;
    int32_t type;
    int32_t precision;
    int32_t scale;
    int32_t nullable;
    int32_t driverWord10;
    int32_t driverWord22;
    int32_t driverWord24;
    void* data;         // the value in the fetch buffer
    void* fetchBuffer;  // the indicator, then the value
    int32_t driverWord29;
    int32_t driverWord30;
    int32_t hexLength;  // characters of a binary string shown as hexadecimal
};

// Characters of a bind parameter's name (":" and the number).
inline constexpr int32_t DBI_PARAM_NAME_CHARS = 48;

// A bind parameter, one per parameter marker, in the update's ShList.
struct DBIBindParam {
    void* value;
    int32_t length;      // characters of a text, 0 for other values, -1 for null
    int32_t textLength;  // the characters again for a text
    int32_t bindType;
    int32_t binaryHex;
    char16_t name[DBI_PARAM_NAME_CHARS];
    int32_t capacity;        // bytes of the value buffer
    int32_t declaredLength;  // the column's length, minus one for strings
};

// An argument of a stored-procedure call, one per argument in a ShList.
struct DBIProcArg {
    void* value;
    int32_t indicator;  // -1 null
    int32_t size;       // bytes
    int32_t scale;
    int32_t type;
    int32_t capacity;       // of a number passed as text
    int16_t output;         // 1 for OUT and IN-OUT arguments
    int16_t decimalAsText;  // 1 for a decimal passed as text
};

// An outer join the select converter hands to the driver (request 84): the
// join's columns, operator and outer column (the column of the side whose
// rows are all kept), a buffer for the predicate the driver writes (WHERE
// mode), the two tables and their correlation names, the select's version.
struct RFJoinRecord {
    char16_t* leftColumn;
    char16_t* rightColumn;
    char16_t* op;
    char16_t* outerColumn;
    char16_t* predicate;
    char16_t* leftTable;
    char16_t* rightTable;
    char16_t* leftAlias;
    char16_t* rightAlias;
    int32_t version;
    int32_t predicateBytes;  // the size of the predicate buffer
};

// Request codes.
inline constexpr int32_t DBI_REQ_COMMIT = 1;
inline constexpr int32_t DBI_REQ_ONESHOT_BEGIN = 2;
inline constexpr int32_t DBI_REQ_ONESHOT_RUN = 5;
inline constexpr int32_t DBI_REQ_ROLLBACK = 6;
inline constexpr int32_t DBI_REQ_STATEMENT_HANDLE = 7;
inline constexpr int32_t DBI_REQ_TEXT_VALUE = 8;
inline constexpr int32_t DBI_REQ_TABLE_COLUMNS = 9;
inline constexpr int32_t DBI_REQ_NAME_TEST = 19;
inline constexpr int32_t DBI_REQ_PREPARE = 21;
inline constexpr int32_t DBI_REQ_DESCRIBE = 22;
inline constexpr int32_t DBI_REQ_FETCH = 23;
inline constexpr int32_t DBI_REQ_EXECUTE_QUERY = 25;
inline constexpr int32_t DBI_REQ_DESCRIBE_VALUE = 30;
inline constexpr int32_t DBI_REQ_ROWS_AFFECTED = 38;
inline constexpr int32_t DBI_REQ_DATETIME_LITERAL = 49;
inline constexpr int32_t DBI_REQ_DRIVER_OBJECTS = 57;
inline constexpr int32_t DBI_REQ_POST_CONNECT = 58;
inline constexpr int32_t DBI_REQ_CLOSE_STATEMENT = 71;
inline constexpr int32_t DBI_REQ_PROCEDURE_LIST = 73;
inline constexpr int32_t DBI_REQ_PREPARE_PROC_CALL = 75;
inline constexpr int32_t DBI_REQ_OUTER_JOIN_TEXT = 84;
inline constexpr int32_t DBI_REQ_CACHE_TABLE_A = 89;
inline constexpr int32_t DBI_REQ_CACHE_TABLE_B = 90;
inline constexpr int32_t DBI_REQ_NEW_TIMESTAMP = 99;
inline constexpr int32_t DBI_REQ_EXECUTE = 102;
inline constexpr int32_t DBI_REQ_SELECT_BLOB = 120;
inline constexpr int32_t DBI_REQ_UPDATE_BLOB = 121;
inline constexpr int32_t DBI_REQ_MAP_NAME = 172;
inline constexpr int32_t DBI_REQ_SELECT_WORDS = 184;
inline constexpr int32_t DBI_REQ_FROM_WORDS = 185;
inline constexpr int32_t DBI_REQ_WHERE_WORDS = 186;
inline constexpr int32_t DBI_REQ_TAKE_TEXT = 190;
inline constexpr int32_t DBI_REQ_NO_DATETIME_WHERE = 194;
inline constexpr int32_t DBI_REQ_OUTER_JOIN_LIST = 207;
inline constexpr int32_t DBI_REQ_CACHE_TABLE_C = 215;
inline constexpr int32_t DBI_REQ_FREE_TRANSACTION = 219;
inline constexpr int32_t DBI_REQ_DECIMAL_CONVERSION = 221;
inline constexpr int32_t DBI_REQ_DECIMAL_LITERAL = 222;
inline constexpr int32_t DBI_REQ_PARSE_TEXT = 238;
inline constexpr int32_t DBI_REQ_OWNER_QUALIFICATION = 239;
inline constexpr int32_t DBI_REQ_MESSAGE = 241;
inline constexpr int32_t DBI_REQ_BIND_STYLE = 242;
inline constexpr int32_t DBI_REQ_PREPARE_BOUND = 243;
inline constexpr int32_t DBI_REQ_BIND = 244;
inline constexpr int32_t DBI_REQ_EXECUTE_BOUND = 245;
inline constexpr int32_t DBI_REQ_END_BATCH = 246;
inline constexpr int32_t DBI_REQ_DROP_STATEMENT = 247;
inline constexpr int32_t DBI_REQ_CALL_PROCEDURE = 248;
inline constexpr int32_t DBI_REQ_PROC_UPDATES = 249;
inline constexpr int32_t DBI_REQ_OUTER_MARK_MODE = 272;
inline constexpr int32_t DBI_REQ_OWN_DESCRIPTIONS = 275;
inline constexpr int32_t DBI_REQ_IDENTITY = 276;
inline constexpr int32_t DBI_REQ_QUOTE_TIMESTAMP = 289;
inline constexpr int32_t DBI_REQ_MAP_TIMESTAMP_NAME = 290;
inline constexpr int32_t DBI_REQ_NUMBER_LITERAL = 291;
inline constexpr int32_t DBI_REQ_HANDLE_QUERY = 348;
inline constexpr int32_t DBI_REQ_HANDLE_REPLACE = 349;
inline constexpr int32_t DBI_REQ_EVENT_DEFINITION = 361;
inline constexpr int32_t DBI_REQ_HEX_LITERAL = 379;
// Asked by the driver loader: argument1 holds sizeof(DBITransaction); a
// driver built from this header answers DBI_INTERFACE_VERSION.
inline constexpr int32_t DBI_REQ_HANDSHAKE = 400;

// Bind styles (the answer to DBI_REQ_BIND_STYLE).
inline constexpr int32_t DBI_BIND_LITERALS = 0;
inline constexpr int32_t DBI_BIND_COLON = 1;     // ":1", ":2", ...
inline constexpr int32_t DBI_BIND_QUESTION = 2;  // "?"
inline constexpr int32_t DBI_BIND_ATPARM = 3;    // "@Parm1", "@Parm2", ...
