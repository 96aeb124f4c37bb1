#pragma once
// The FROM-clause text of a select's outer joins, from the join records the
// select converter lists (RFJoinRecord): each group of joins that hang
// together becomes "table LEFT OUTER JOIN table ON a = b ...", groups
// separated by ", ", each wrapped in "{oj " and "}" for the escape syntax.
// Tables, correlation names and columns are quoted by parts.

#include <cstdint>
#include <string>

struct DBITransaction;
struct ShList;

// How the text is written: kind 2 wraps each group in "{oj " and "}"; the
// case mode of the name quoting (2 upper-cases names).
struct RFOuterJoinSyntax {
    int32_t kind;
    int32_t caseMode;
};

// The text of the joins in `joins`; false with the message when a table is
// referenced in separate outer joins or twice without a correlation name
// that tells the two apart.  Names are used as written with `leaveAsIs`.
bool sqlOuterJoinBuild(const ShList* joins, const RFOuterJoinSyntax& syntax, bool leaveAsIs,
    std::u16string& text, std::u16string& message);
// The same for the list in the block's statement-text word, left in the
// block's result word as a new text in the block's memory context (the
// caller owns it); a refused list is reported to the driver (request 241)
// and leaves no text.
int32_t sqlOuterJoinText(DBITransaction* block, const RFOuterJoinSyntax& syntax);
