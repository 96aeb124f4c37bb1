/*
 * Turns what a user types into a criteria cell into connector, operator and value entries, and
 * answers questions about the entries already stored. rfQuerySetCriterion empties the target cell,
 * runs a CriterionParser over the text with a lexer, and then applies the required check to the
 * column. The parser works on tokens but cuts unquoted text values straight out of the typed text,
 * so it tracks where each token begins. Cell indexes count the sort row as 0 while query sort is
 * on, which moves the criteria rows up by one; the row numbers handed out by rfQueryFindRequired
 * and rfQueryRowsInUse take that shift out again.
 */
#include "engine/sql/query_criterion.h"

#include <string>
#include <string_view>

#include "engine/base/column_record.h"
#include "engine/base/keyword_table.h"
#include "engine/base/lexer.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/expr/cell_eval.h"
#include "engine/sql/query_state.h"
#include "platform/base/wide_string.h"
#include "runtime/strings/context_strings.h"

namespace {

// The criteria rows of the state: the first one is row 1 while query sort is
// on (row 0 is the sort row).
int32_t firstCriteriaRow(const RFReportRecord* report)
{
    return (report->stateB & RF_B_QUERYSORT) ? 1 : 0;
}

// One past the last cell index in use, the sort row counted in, so it is an exclusive bound for
// loops and for checking a caller's row.
int32_t criteriaRowEnd(const RFReportRecord* report)
{
    return (report->stateB & RF_B_QUERYSORT) ? RF_QUERY_ROWS_SORTED : RF_QUERY_ROWS;
}

// A missing column, a cell not yet made and a cell cleared to a count of 0 all count as empty. The
// row is tested against the larger, sorted size whatever the current sort setting is.
bool hasEntries(const RFQueryColumn* column, int32_t row)
{
    return column && row >= 0 && row < RF_QUERY_ROWS_SORTED && column->cells[row] &&
        column->cells[row]->count > 0;
}

// Whether a cell before this one holds entries: one to the left in the same
// criteria row, else any cell of an earlier criteria row.
bool earlierCellHasEntries(RFReportRecord* report, int32_t column, int32_t row)
{
    // The answer decides whether a criterion may begin with AND or OR: with nothing before it, a
    // connector has nothing to join. In earlier rows the columns to the right count too.
    const RFQueryState* state = rfQueryStateOf(report->table);
    if (!state)
        return false;
    for (int32_t c = 1; c < column && c < state->columnSlots; ++c)
        if (hasEntries(state->columns[c], row))
            return true;
    // Starts after the sort row, since a sort choice is not something a connector can join to.
    for (int32_t r = firstCriteriaRow(report); r < row; ++r)
        for (int32_t c = 1; c < state->columnSlots; ++c)
            if (hasEntries(state->columns[c], r))
                return true;
    return false;
}

// The criterion parser of one cell.  Raw values are taken from the text
// itself from the start of their first token.
class CriterionParser {
public:
    CriterionParser(
        RFReportRecord* report, RFLexer* lexer, const WCHAR* text, RFQueryCell* cell, bool numeric)
        : report_(report), lexer_(lexer), text_(text), cell_(cell), numeric_(numeric)
    {
    }
    ~CriterionParser() { release(); }
    CriterionParser(const CriterionParser&) = delete;
    CriterionParser& operator=(const CriterionParser&) = delete;

    bool parse(bool connectorAllowed);

private:
    // Where the next token begins in the text.
    size_t nextStart()
    {
        // A pushed-back token has already moved the lexer's position past itself, so its start
        // can't be worked out again and the remembered one is used.
        if (lexer_->pushTop >= 0)
            return pendingStart_;
        const std::u16string_view text(text_);
        // The lexer holds one character read ahead, hence the minus 1. With "= 5" and "=" taken,
        // the blank at index 1 is current and the position is index 2, so the scan begins at 1 and
        // skips the blank to reach 2. With no current character the text is used up, and the start
        // is its end.
        size_t at = lexer_->current == 0
            ? text.size()
            : static_cast<size_t>(lexer_->sources[0].position - text_ - 1);
        while (at < text.size() &&
            (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\r' || text[at] == u'\n'))
            ++at;
        pendingStart_ = at;
        return at;
    }
    // Takes the next token when it is of `kind`; its text stays in `taken_`
    // until the next take.
    bool take(int16_t kind)
    {
        // The previous token goes first, so a pointer from word() must not be used after another
        // take. The start is noted before the token is read, because reading moves the position
        // on. Callers try one kind after another and count on a failed take leaving the token for
        // the next try.
        release();
        nextStart();
        taken_ = rfLexGetToken(lexer_, kind);
        return taken_ != nullptr;
    }
    // Runs before each take and from the destructor, so the parser holds at most one token and has
    // to be destroyed before its lexer is freed.
    void release()
    {
        rfLexRecycle(lexer_, taken_);
        taken_ = nullptr;
    }
    // Valid after a successful take; there is no check for a null token.
    const WCHAR* word() const { return taken_->text(); }
    bool wordIs(const WCHAR* keyword) const { return crt::_wcsicmp(word(), keyword) == 0; }
    // Looks at the next token without consuming it.
    bool atEnd() { return rfLexPeekKind(lexer_) == TK_END; }
    bool add(int16_t kind, const WCHAR* text, int16_t implied = 0)
    {
        return rfQueryCellAdd(report_, cell_, kind, text, implied);
    }

    bool wordCriterion();
    bool operatorOrValue();
    bool inList();
    bool value(size_t start);
    bool number(std::u16string* out);

    RFReportRecord* report_;
    RFLexer* lexer_;
    const WCHAR* text_;
    RFQueryCell* cell_;
    bool numeric_;
    RFToken* taken_ = nullptr;
    // Index in `text_` where the token last looked for begins; it stays correct for a token that
    // has been pushed back.
    size_t pendingStart_ = 0;
};

// The counts passed to rfKeywordSearch, 2 for this table and 6 for the next, are written out at
// the calls and must follow any change in length.
constexpr RFKeywordEntry kConnectors[] = {{u"AND", 0, 0}, {u"OR", 1, 0}};
constexpr RFKeywordEntry kOperators[] = {
    {u"<", 0, 0}, {u"<=", 1, 0}, {u"<>", 2, 0}, {u"=", 3, 0}, {u">", 4, 0}, {u">=", 5, 0}};

bool CriterionParser::parse(bool connectorAllowed)
{
    // One optional connector, then one criterion. A name that is no connector stays in `taken_`
    // and is handed to wordCriterion. "or > 5" gives the connector "or", the operator ">" and the
    // value "5".
    if (take(TK_NAME) && rfKeywordSearch(word(), kConnectors, 2) >= 0) {
        if (!connectorAllowed || !add(RF_QUERY_CONNECTOR, word()))
            return false;
        if (!take(TK_NAME))
            return operatorOrValue();
    }
    return taken_ ? wordCriterion() : operatorOrValue();
}

// A criterion that begins with a word (held in `taken_`).
bool CriterionParser::wordCriterion()
{
    // The word has just been taken, so this is still its own start and not that of the token after
    // it.
    const size_t start = pendingStart_;
    // The operator has to be stored before value() takes another token, since that releases the
    // word. nextStart() runs after the word is consumed and so gives the start of the operand.
    if (wordIs(u"like"))
        return add(RF_QUERY_OPERATOR, word()) && value(nextStart());
    if (wordIs(u"in"))
        return add(RF_QUERY_OPERATOR, word()) && inList();
    if (wordIs(u"not")) {
        // Noted before the next take, so the raw text after "not" is still at hand if the word
        // there is not "like". In a text column "not Smith" becomes an implied "=" with the value
        // "not Smith"; a numeric column refuses it but still accepts "not like".
        const size_t rest = nextStart();
        if (take(TK_NAME) && wordIs(u"like"))
            return add(RF_QUERY_OPERATOR, u"not like") && value(nextStart());
        if (numeric_)
            return false;
        std::u16string negated = u"not " + std::u16string(text_ + rest);
        return add(RF_QUERY_OPERATOR, u"=", 1) && add(RF_QUERY_VALUE, negated.c_str());
    }
    // A bare word is no number. In a text column everything from the word on is the value, inner
    // blanks included: "New York" gives an implied "=" and "New York". Entries marked implied are
    // left out when the rows are rebuilt for display.
    if (numeric_)
        return false;
    return add(RF_QUERY_OPERATOR, u"=", 1) && add(RF_QUERY_VALUE, text_ + start);
}

// A criterion that begins with an operator, a sign or a value.
bool CriterionParser::operatorOrValue()
{
    // Taken before the operator is tried, so that a sign stays part of the raw text: "-5" in a
    // text column keeps its minus.
    const size_t start = nextStart();
    if (!take(TK_OPERATOR))
        return add(RF_QUERY_OPERATOR, u"=", 1) && value(start);
    if (rfKeywordSearch(word(), kOperators, 6) >= 0)
        return add(RF_QUERY_OPERATOR, word()) && value(nextStart());
    if (!wordIs(u"+") && !wordIs(u"-"))
        return false;
    // The sign belongs to the value.
    rfLexPushBack(lexer_, taken_, TK_OPERATOR);
    // The lexer has the token again, so it must not also be recycled from here. The restored start
    // is what nextStart() returns while the token is pushed back.
    taken_ = nullptr;
    pendingStart_ = start;
    return add(RF_QUERY_OPERATOR, u"=", 1) && value(start);
}

// A number token with an optional sign before it, as SQL text.
bool CriterionParser::number(std::u16string* out)
{
    // Any operator other than a sign is refused. Blanks between sign and digits disappear, as the
    // two token texts are joined: "- 5" becomes "-5". `out` is written on success alone.
    std::u16string sign;
    if (take(TK_OPERATOR)) {
        if (!wordIs(u"+") && !wordIs(u"-"))
            return false;
        sign = word();
    }
    if (take(TK_INTEGER) || take(TK_REAL)) {
        *out = sign + word();
        return true;
    }
    if (!take(TK_DECIMAL))
        return false;
    // A number with the decimal suffix "d" is written without it.
    std::u16string digits = word();
    if (!digits.empty() && (digits.back() == u'd' || digits.back() == u'D'))
        digits.pop_back();
    *out = sign + digits;
    return true;
}

// A numeric column takes exactly one number with nothing after it. A text column takes the token
// text of a single string that fills the rest; otherwise it keeps the raw text from `start`, so
// 'A' B is stored with its quotes.
bool CriterionParser::value(size_t start)
{
    if (numeric_) {
        std::u16string text;
        return number(&text) && atEnd() && add(RF_QUERY_VALUE, text.c_str());
    }
    if (take(TK_STRING) && atEnd())
        return add(RF_QUERY_VALUE, word());
    return add(RF_QUERY_VALUE, text_ + start);
}

// "in (" elements ")": numbers in a numeric column, else names or strings,
// each written as an SQL string literal.
bool CriterionParser::inList()
{
    if (!take(TK_LPAREN))
        return false;
    std::u16string list = u"(";
    // The first pass demands an element, so "()" is refused; each later pass needs either the
    // closing parenthesis or a comma followed by an element. Blanks are dropped on the way: "( 1,
    // 2 )" is stored as "(1,2)".
    for (bool first = true;; first = false) {
        if (!first) {
            if (take(TK_RPAREN))
                break;
            if (!take(TK_OPERATOR) || !wordIs(u","))
                return false;
            list += u',';
        }
        std::u16string element;
        if (numeric_) {
            if (!number(&element))
                return false;
        } else {
            if (!take(TK_NAME) && !take(TK_STRING))
                return false;
            element = u"'";
            // Quotes inside the element are doubled so that they don't end the literal: the token
            // text O'Neil is written 'O''Neil'.
            for (const WCHAR* p = word(); *p; ++p) {
                element += *p;
                if (*p == u'\'')
                    element += u'\'';
            }
            element += u'\'';
        }
        list += element;
    }
    list += u')';
    // Text after the closing parenthesis refuses the list. The operator entry already stored is
    // then removed by rfQuerySetCriterion, which clears the cell on any refusal.
    return atEnd() && add(RF_QUERY_VALUE, list.c_str());
}

// The required check over every cell of a column, the sort row's choice
// included (its value joins the first criterion as a value of another
// cell would); `emptyRow` counts as empty.
int32_t requiredCheck(RFReportRecord* report, const RFQueryColumn* column, int32_t emptyRow)
{
    if (!column)
        return 1;
    // Starts true so that the first value doesn't count as joined by or. A later value with no
    // connector since the one before it does: "= 5" in one row and "> 9" in the next fail the
    // check, while "= 5" and "and > 9" pass.
    bool afterConnector = true;
    bool equalsSeen = false;
    bool otherSeen = false;
    bool orSeen = false;
    for (int32_t r = 0; r < criteriaRowEnd(report); ++r) {
        const RFQueryCell* cell = column->cells[r];
        if (!cell || r == emptyRow)
            continue;
        for (int16_t i = 0; i < cell->count; ++i) {
            const RFQueryEntry& e = cell->entries[i];
            switch (e.kind) {
            case RF_QUERY_OPERATOR:
                (crt::_wcsicmp(e.text, u"=") == 0 ? equalsSeen : otherSeen) = true;
                break;
            case RF_QUERY_CONNECTOR:
                afterConnector = true;
                if (crt::_wcsicmp(e.text, u"or") == 0)
                    orSeen = true;
                break;
            default:
                if (!afterConnector)
                    orSeen = true;
                afterConnector = false;
                break;
            }
        }
    }
    // Fails without any "=", or when another operator and an or both occur somewhere in the
    // column; the two need not stand in the same cell.
    return !equalsSeen || (otherSeen && orSeen) ? 1 : 0;
}

// Gives null for an undefined column, one without a control, or one whose control is of another
// type. Such a column is neither required nor visible below.
RFObjectRecord* columnControl(RFReportRecord* report, int32_t column)
{
    RFColumnDef* def = rfTableColumn(report->table, column);
    auto* control = def ? static_cast<RFObjectRecord*>(def->controls) : nullptr;
    return control && control->type == RF_GOB_COLUMN ? control : nullptr;
}

bool columnVisible(RFReportRecord* report, int32_t column)
{
    RFObjectRecord* control = columnControl(report, column);
    // A control without a visible expression is shown; otherwise the expression is evaluated at
    // each call.
    return control && (!control->visible || rfCellEvalBool(report, control->visible));
}

}  // namespace

bool rfQueryNumericColumn(uint8_t type)
{
    // The range test needs the type codes from RF_TYPE_DECIMAL to RF_TYPE_ULONG to stay
    // consecutive; a code placed between them would become numeric here, and its criteria would be
    // parsed as numbers.
    return type == RF_TYPE_NUMBER || (type >= RF_TYPE_DECIMAL && type <= RF_TYPE_ULONG);
}

bool rfQueryColumnRequired(RFReportRecord* report, int32_t column)
{
    RFObjectRecord* control = columnControl(report, column);
    return control && (rfColumnRecord(control)->columnFlags & RF_COLF_CRITERIA_REQUIRED);
}

// `emptyRow` lets a caller ask whether a cell may be cleared before clearing it. Without a report
// or table the answer is 1, not satisfied.
int32_t rfQueryRequiredCheck(RFReportRecord* report, int32_t column, int32_t emptyRow)
{
    if (!report || !report->table)
        return 1;
    return requiredCheck(report, rfQueryColumnOf(rfQueryStateOf(report->table), column), emptyRow);
}

int32_t rfQuerySetCriterion(RFReportRecord* report, const WCHAR* text, int32_t column, int32_t row)
{
    RFTableRecord* table = report ? report->table : nullptr;
    RFQueryState* state = rfQueryStateOf(table);
    RFColumnDef* def = rfTableColumn(table, column);
    if (!state || !def || row < 0 || row >= criteriaRowEnd(report))
        return 1;
    RFQueryColumn* cells = rfQueryColumnOf(state, column);

    // The sort row keeps the choice as it is.
    if ((report->stateB & RF_B_QUERYSORT) && row == 0) {
        // The sort choice is stored unparsed as a single value entry, a null text as an empty one,
        // and the required check is not applied to it.
        if (!(cells = rfQueryColumnMake(report, state, column)))
            return 1;
        // A reference into the column's array, so a cell made here is stored in the column at
        // once.
        RFQueryCell*& sortCell = cells->cells[0];
        if (!sortCell && !(sortCell = rfQueryCellMake(report)))
            return 1;
        rfQueryCellClear(report, sortCell);
        return rfQueryCellAdd(report, sortCell, RF_QUERY_VALUE, text ? text : u"", 0) ? 0 : 1;
    }

    const bool required = rfQueryColumnRequired(report, column);
    if (!text || !*text) {
        // Asked before anything is changed, so a refused clearing leaves the old criterion in
        // place.
        if (required && rfQueryRequiredCheck(report, column, row) != 0)
            return 1;
        if (cells)
            rfQueryCellClear(report, cells->cells[row]);
        return 0;
    }

    if (!(cells = rfQueryColumnMake(report, state, column)))
        return 1;
    RFQueryCell*& target = cells->cells[row];
    if (!target && !(target = rfQueryCellMake(report)))
        return 1;
    // The old criterion goes before the new one is parsed, so a refused text doesn't bring it
    // back.
    rfQueryCellClear(report, target);
    RFLexer* lexer = rfLexCreate(report->context, nullptr, text);
    if (!lexer)
        return 1;
    bool accepted;
    {
        // The inner scope ends the parser first: its destructor hands the last token back to the
        // lexer, which has to exist until then.
        CriterionParser parser(report, lexer, text, target, rfQueryNumericColumn(def->type));
        accepted = parser.parse(earlierCellHasEntries(report, column, row));
    }
    rfLexFree(lexer);
    // A criterion refused, by the parser or by the required check, leaves
    // its cell empty.
    if (!accepted || (required && rfQueryRequiredCheck(report, column) != 0)) {
        rfQueryCellClear(report, target);
        return 1;
    }
    return 0;
}

void rfQueryFindRequired(RFReportRecord* report, int32_t* row, int32_t* column, WCHAR** name,
    int32_t startRow, int32_t startColumn)
{
    RFTableRecord* table = report ? report->table : nullptr;
    *row = 1;
    *column = table ? table->columnSlots : 0;
    *name = nullptr;
    const RFQueryState* state = rfQueryStateOf(table);
    if (!state)
        return;
    const int32_t first = firstCriteriaRow(report);
    // The marks carry over from column to column.
    bool afterConnector = true;
    // No mark is kept for "=". A filled column is reported for another operator, either in the
    // start row or once an or has been seen.
    bool otherSeen = false;
    bool orSeen = false;
    for (int32_t c = startColumn < 1 ? 1 : startColumn; c < table->columnSlots; ++c) {
        if (!rfQueryColumnRequired(report, c))
            continue;
        const RFQueryColumn* cells = rfQueryColumnOf(state, c);
        const int32_t start = startRow > 1 ? startRow : 1;
        bool answered = false;
        bool read = false;
        int32_t answerRow = 1;
        // Turns the row number from 1 into a cell index: with query sort on, start row 2 is index
        // 1 + 2 - 1 = 2, and the answer below converts it back to 2.
        for (int32_t r = first + start - 1; cells && !answered && r < criteriaRowEnd(report); ++r) {
            const RFQueryCell* cell = cells->cells[r];
            if (!cell || cell->count == 0)
                continue;
            read = true;
            for (int16_t i = 0; i < cell->count; ++i) {
                const RFQueryEntry& e = cell->entries[i];
                if (e.kind == RF_QUERY_OPERATOR) {
                    if (crt::_wcsicmp(e.text, u"=") != 0)
                        otherSeen = true;
                } else if (e.kind == RF_QUERY_CONNECTOR) {
                    afterConnector = true;
                    if (crt::_wcsicmp(e.text, u"or") == 0)
                        orSeen = true;
                } else {
                    if (!afterConnector)
                        orSeen = true;
                    afterConnector = false;
                }
            }
            answerRow = r - first + 1;
            answered = otherSeen && (orSeen || answerRow == start);
        }
        // A required column with no entries from the start row on is reported too, with row 1
        // whatever the start row was.
        if (answered || !read) {
            *row = answerRow;
            *column = c;
            // The name is copied into the report's context, so the caller gets text of its own.
            const WCHAR* columnName = table->columns[c].name;
            *name = columnName ? osStrDup(report->context, columnName, nullptr) : nullptr;
            return;
        }
    }
}

int32_t rfQueryRowsInUse(RFReportRecord* report)
{
    const RFQueryState* state = rfQueryStateOf(report ? report->table : nullptr);
    if (!state)
        return 0;
    const int32_t first = firstCriteriaRow(report);
    // Searches from the bottom, so the first hit is the answer. Entries are tested before
    // visibility, which saves evaluating the visible expression of empty columns. With query sort
    // on, a last hit at index 3 returns 3.
    for (int32_t r = criteriaRowEnd(report) - 1; r >= first; --r)
        for (int32_t c = 1; c < state->columnSlots; ++c)
            if (hasEntries(state->columns[c], r) && columnVisible(report, c))
                return r - first + 1;
    return 0;
}
