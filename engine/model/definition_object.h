#pragma once
// RFObject and RFVisualObject: the bases of every definition class (the
// report object, bands, groups, the table section, the tree, the property
// blocks and the controls).  Each class reads its clause, answers Describe,
// applies Modify and writes its clause back through the helpers here.
//
// Results: the report object and the controls answer 0 for success and
// non-zero for failure; the parts the report object routes to (bands, groups,
// table section, tree, property blocks) answer 1 (done), 0 (failed) or -1
// (not their attribute).

#include <cstddef>
#include <cstdint>

#include "engine/base/keyword_table.h"
#include "engine/base/parse_context.h"
#include "platform/base/types.h"

// Definition objects own records' class objects and blocks: they are held
// by their owner (RFOwner) and never copied.
class RFObject {
public:
    RFObject() = default;
    RFObject(const RFObject&) = delete;
    RFObject& operator=(const RFObject&) = delete;
    virtual ~RFObject() = default;
    virtual int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) = 0;
    // The value follows in the context's lexer.
    virtual int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) = 0;
    virtual void WriteSyntax(RFParseContext* ctx) = 0;

    // Definition objects come from the engine's heap, not the global
    // operator new; null when memory runs out.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // Describe answers: each starts with a line feed when the answer text
    // already holds something.
    static void DescribeLong(RFParseContext* ctx, int32_t value);
    static void DescribeText(RFParseContext* ctx, const WCHAR* text);  // "" for null
    static void DescribeString(RFParseContext* ctx, const WCHAR* text);
    static void DescribeYesNo(RFParseContext* ctx, bool flag);
    // The text as an answer: bare, or in double quotes with "~" before each
    // inner double quote when it holds "?", "!", a tab or a line feed or
    // begins with a double quote.
    static void DescribeQuoted(RFParseContext* ctx, const WCHAR* text);

    // Modify readers.
    // An optional operator ("-" negates), then an integer; else a string of
    // an optional sign and digits.  1 and the value, 0 on failure.
    static int ParseSignedLong(RFParseContext* ctx, int32_t* value);
    // A name or string among TRUE, FALSE, YES, NO; the error flag set otherwise.
    static int16_t ParseBoolean(RFParseContext* ctx, int* error);

    // Value cells.
    // The cell's source text quoted as DescribeQuoted; "?" for no cell, no
    // text, or a kind that is not a value kind.
    static void DescribeValue(RFParseContext* ctx, const RFValueCell* cell);
    // Appends `name="escaped source" `; nothing for no cell.
    static void WriteAttr(RFParseContext* ctx, const RFValueCell* cell, const WCHAR* name);
    // Reads a Modify value (a number, a truth word or a string) and compiles
    // it as a cell of `kind`; null with the error flag set on a bad value.
    static RFValueCell* ParseAttrValue(RFParseContext* ctx, int* error, int16_t kind);
    // Compiles the cell's source text again (as an expression of any type, or
    // with `keepKind` as its own kind) and replaces the cell; null when the
    // text no longer compiles.
    static void CompileValue(RFReportRecord* record, RFValueCell** slot, bool keepKind);
    // Frees a cell; an interned cell only loses one owner.  Null is ignored.
    static void FreeValue(RFParseContext* ctx, RFValueCell* cell);

    // A copy with "~" before every "~", backslash and double quote, in the
    // context's memory context; an empty text for null.
    static WCHAR* EscapeText(RFParseContext* ctx, const WCHAR* text);
    // Appends `name="escaped text" ` to the output text; nothing for null.
    static void WriteTextAttr(RFParseContext* ctx, const WCHAR* name, const WCHAR* text);
};

class RFVisualObject : public RFObject {
public:
    // Appends the listed names of a keyword table, lower-cased, each with the
    // prefix, tab-separated; a new answer starts with a line feed when the
    // answer text holds something.
    static void DescribeAttributeNames(RFParseContext* ctx, const RFKeywordEntry* table,
        int32_t count, bool newAnswer, const WCHAR* prefix);
};

// How many times `c` occurs in `text`.
int32_t rfCountChar(const WCHAR* text, WCHAR c);
