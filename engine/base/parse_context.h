#pragma once
// RFParseContext: the record that a compile, a Describe or a Modify passes to
// every class operation it calls.  All three begin with the memory context,
// the sub-pool, the lexer and the report record; the compile, Describe and
// Modify parts follow.

#include <cstdint>

#include "engine/base/lexer.h"
#include "platform/base/types.h"
#include "runtime/containers/sh_hash_table.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"

struct RFReportRecord;
struct RFObjectRecord;
struct RFExprSymbols;
struct RFValueCell;

inline constexpr int kRFErrorTextChars = 256;

// What a parse context is used for.
enum class RFContextKind : int32_t { Compile, Describe, Modify, Write };

struct RFParseContext {
    MemContext* context;
    MemSubPool* subPool;
    RFLexer* lexer;
    RFReportRecord* record;
    RFContextKind kind;

    // Compile.
    WCHAR errorText[kRFErrorTextChars + 1];  // the first error only; empty while none
    RFExprSymbols* symbols;                  // the expression compile context of the record
    ShHashTable* internTable;                // equal constant value cells, shared
    ShList* emptyCells;                      // cells made empty because their text did not compile
    ShList* computedFields;                  // computed fields whose type is settled at the end
    ShList* fontBlocks;                      // font blocks made by this compile
    double release;
    int32_t deferredPending;
    WCHAR* pointerText;     // "pointer" of the reportflow clause, compiled at the end
    WCHAR* oleClientClass;  // copied into the table record at the end
    WCHAR* oleClientName;
    int32_t nameTableMode;  // controls added to an existing report
    uint8_t crosstabMark;
    int16_t nestedCounts[8];  // nested report controls per band kind

    // Output text: the Describe answer or the written source.
    WCHAR* text;
    int32_t capacity;
    int32_t length;
    RFReportRecord* textRecord;  // whose memory context holds the text

    // Describe.
    uint32_t nameSeed;               // for generated object names; 0 until first use
    RFReportRecord* crosstabRecord;  // the crosstab answered by its source report
    RFObjectRecord* currentObject;
    int16_t columnNumber;
    int16_t describeValue1;  // values left for the caller of rfDescribeEx
    int16_t describeValue2;

    // Modify.
    RFReportRecord* requestRecord;  // the record the request was made on
    WCHAR* errorResult;             // the error text returned to the caller; null while none
    ShList* changedObjects;         // changed column controls, each once
    ShList* editRebuild;            // column records whose edit field is made again
    int32_t labelStyle;
    int32_t crosstabPropagate;
    int32_t crosstabRebuild;
    int32_t stop;
    int32_t repaint;
    int32_t relayout;
    int32_t widthChanged;
    int32_t gridRebuild;
    int32_t gridRefresh;
    int32_t gridArrange;
    int32_t aggregates;
    int32_t groups;
    int32_t styleChanged;
    int32_t keepScroll;
    int32_t dataReload;
    int32_t scrollBars;
    int32_t depth;  // nesting of "*." requests run from this one
};

// A zero-filled context of `kind` over the record's memory context.
void rfContextInit(RFParseContext* ctx, RFContextKind kind, MemContext* context,
    MemSubPool* subPool, RFLexer* lexer, RFReportRecord* record);

// Records "Line %d  Column %d: incorrect syntax." with the lexer's position,
// unless an error is recorded already.
void rfSyntaxError(RFParseContext* ctx);
// The same; a message number that callers pass is not used.
inline void rfParseSyntaxError(RFParseContext* ctx, int32_t = 0) { rfSyntaxError(ctx); }
// Records a message of the string table as the first error.
void rfContextErrorMessage(RFParseContext* ctx, uint32_t messageId);
inline bool rfHasError(const RFParseContext* ctx) { return ctx->errorText[0] != 0; }

// Enters a changed object in the Modify request's list (once; not while the
// request works on the definition behind a crosstab report).
void rfNoteChangedObject(RFParseContext* ctx, RFObjectRecord* object);
// Enters a column record whose in-place edit field is made again when the
// request ends (once; not behind a crosstab report).
void rfModifyListEditRebuild(RFParseContext* ctx, RFObjectRecord* object);

// Appends to the output text (in the text record's memory context).
void rfContextAppend(RFParseContext* ctx, const WCHAR* text);
void rfContextAppendChar(RFParseContext* ctx, WCHAR c);
// Appends ASCII text made with a printf format.
void rfContextAppendFormat(RFParseContext* ctx, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
