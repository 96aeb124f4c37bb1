#pragma once
// The expression symbols of a report: what the compiler looks names up in
// (columns, retrieval arguments, the host's functions) and the outputs of one
// compile that the caller reads back.

#include <cstdint>

#include "runtime/containers/sh_hash_table.h"

struct MemContext;
struct RFLexer;
struct MemSubPool;
struct RFReportRecord;

// Column type codes of the table (and of the compile's result column type).
enum : uint8_t {
    RF_COLTYPE_STRING = 1,
    RF_COLTYPE_NUMBER = 2,
    RF_COLTYPE_DATETIME = 3,
    RF_COLTYPE_DATE = 4,
    RF_COLTYPE_TIME = 5,
    RF_COLTYPE_DECIMAL = 10,
    RF_COLTYPE_REAL = 11,
    RF_COLTYPE_LONG = 12,
    RF_COLTYPE_ULONG = 13,
};

struct RFExprColumnEntry {
    uint8_t type;        // column type code
    uint8_t referenced;  // set when an expression names the column
    char16_t* name;      // lower case
    int32_t number;      // from 1
    int32_t length;      // defined length
};

// A column as the caller describes it when it builds symbols.
struct RFExprColumn {
    const char16_t* name;  // null for a column without a name
    uint8_t type;
    int32_t length;
};

// A retrieval argument of the table.
struct RFExprArgument {
    char16_t* name;
    int16_t type;   // column type code
    int16_t array;  // 1 for an array argument
};

// An entry of the host argument list of symbols that the host supplies.
struct RFExprHostArgument {
    char16_t* name;
    uint8_t type;  // 1 to 12; 3 with the name "RFD" first marks "no host calls"
};

// Host type codes of the function resolver.
enum : int16_t {
    RF_HOSTTYPE_NUMBER = 4,
    RF_HOSTTYPE_DECIMAL = 5,
    RF_HOSTTYPE_STRING = 6,
    RF_HOSTTYPE_BOOLEAN = 7,
    RF_HOSTTYPE_TIME = 13,
    RF_HOSTTYPE_DATE = 14,
};

// Resolves a function the host supplies: the lower-case name, the argument
// count and their host type codes (null without arguments).  Answers non-zero
// and sets the result's host type code when the host knows the function.
using RFExprHostResolver = int32_t (*)(
    void* context, const char16_t* name, int16_t count, const int16_t* types, int16_t* resultType);

struct RFExprSymbols {
    MemContext* context;
    MemSubPool* subPool;
    void* host;                  // the report's host word, passed through to evaluation
    const char16_t* sourceText;  // input of one compile
    int16_t resultWidth;         // output of one compile
    int16_t columnBound;         // one more than the highest column number
    int16_t groupCount;
    uint8_t resultColumnType;  // output of one compile
    ShHashTable* columnNames;  // RFExprColumnEntry by lower-case name
    // The report whose computed fields expressions name; null for symbols
    // without a report.
    RFReportRecord* report;
    // While the report's definition is compiled (before it has its table of
    // names), its computed fields by lower-case name, and the report's count
    // of computed fields when they were entered.
    ShHashTable* fieldNames;
    int32_t fieldNamesCount;
    int16_t argumentCount;
    RFExprArgument* arguments;
    int16_t hostArgumentCount;
    RFExprHostArgument* hostArguments;
    RFExprHostResolver resolver;  // may be null
    void* resolverContext;
    RFExprColumnEntry* columns;  // columns[1] to columns[columnBound - 1]
    // The compiler's lexer, kept between compiles in the symbols' context;
    // null while a compile uses it.  Freed with the symbols.
    RFLexer* lexer;
};

// Symbols over a list of columns, numbered from 1 in the list's order, in the
// context and sub-pool given.  Names are entered lower-cased; a column
// without a name is numbered but cannot be named.
RFExprSymbols* rfExprSymbolsCreate(
    MemContext* context, MemSubPool* subPool, const RFExprColumn* columns, int32_t count);
// Frees the symbols, their name table, their copies of the names and their
// list of retrieval arguments.
void rfExprSymbolsFree(RFExprSymbols* symbols);
// Builds the report's symbols again and keeps them in the report record
// (the previous ones are freed first): the table's columns by number, every
// one that has a name and is neither dropped nor computed by name, the
// retrieval arguments, the host word and the group count; expressions name
// the report's computed fields and call the functions its host supplies.
// Null when the symbols cannot be made.
RFExprSymbols* rfExprBuildSymbols(RFReportRecord* record);
// The column entry of a lower-case name, or null.
RFExprColumnEntry* rfExprFindColumn(const RFExprSymbols* symbols, const char16_t* lowerName);
