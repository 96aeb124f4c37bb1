/*
 * Turns the parsed criteria and sort choices of query mode into text and merges that text into a
 * select. The table's own statement decides the form: VXSELECT clauses with quoted attributes, or
 * plain SQL. QueryText reads that statement, looks up column expressions and gathers the output,
 * while Marks carries the position in the condition from one entry to the next, so entries must be
 * written in row, column and entry order. Cells of a row are joined by "and" and rows by "or",
 * unless a typed connector stands there. The merge adds the condition first and the order after
 * it.
 */
#include "engine/sql/query_text.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/control_record.h"
#include "engine/base/messages.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/text_buffer.h"
#include "engine/database/requests.h"
#include "engine/database/sql_helpers.h"
#include "engine/database/transaction.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/sql_text.h"
#include "engine/model/table_section.h"
#include "engine/sql/query_criterion.h"
#include "engine/sql/query_mode.h"
#include "engine/sql/query_state.h"
#include "engine/sql/select_requests.h"
#include "engine/sql/select_to_sql.h"
#include "engine/sql/sql_names.h"
#include "engine/sql/sql_scanner.h"
#include "platform/base/ascii_case.h"
#include "platform/base/wide_string.h"
#include "runtime/locale/locale_date_parser.h"
#include "runtime/memory/mem_context.h"
#include "runtime/values/date_time.h"

namespace {

std::u16string number(int32_t n)
{
    std::u16string text;
    for (char c : std::to_string(n))
        text += static_cast<WCHAR>(c);
    return text;
}

// A number as SQL writes it: an optional sign, digits with at most one
// point, an optional exponent.
bool isNumberText(const std::u16string& text)
{
    // Accepts "-2.5e3"; refuses "." for having no digit, "1.2.3" because the scan halts at the
    // second point, and "1 " because the whole text must be used up.
    size_t i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9')
            ++digits;
        else if (text[i] == u'.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        // An exponent needs a digit of its own, so "1e" and "1e+" are refused.
        const size_t start = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        if (i == start)
            return false;
    }
    return i == text.size();
}

// A list of numbers as the criterion parser writes it: "(1,-2.5)".
bool isNumberList(const std::u16string& text)
{
    if (text.size() < 3 || text.front() != u'(' || text.back() != u')')
        return false;
    size_t start = 1;
    for (;;) {
        const size_t comma = text.find(u',', start);
        const size_t end = comma == std::u16string::npos ? text.size() - 1 : comma;
        // An empty item fails here, as after the comma in "(1,)", and so does a blank: in "(1, 2)"
        // the second item is " 2".
        if (!isNumberText(text.substr(start, end - start)))
            return false;
        if (comma == std::u16string::npos)
            return true;
        start = comma + 1;
    }
}

// The text of the select that the criteria refer to, with its columns.
class QueryText {
public:
    // Leaves sql_ empty when there is no statement or its translation gives nothing;
    // selectExpression then answers false and the writers fall back to column names. A VXSELECT is
    // translated because expressions are looked up in an SQL select list, but the output is still
    // written in the graphic form.
    QueryText(RFReportRecord* report, DBITransaction* block)
        : report_(report), table_(report->table), block_(block)
    {
        WCHAR* statement = rfTableStatementText(report->context, table_);
        if (!statement)
            return;
        graphic_ = crt::_wcsnicmp(statement, u"VXSELECT", 8) == 0;
        if (graphic_) {
            WCHAR* sql = nullptr;
            rfSelectToSQL(statement, report->context, nullptr, block, &sql);
            if (sql) {
                sql_ = sql;
                memFree(report->context, sql);
            }
        } else {
            sql_ = statement;
        }
        memFree(report->context, statement);
        for (size_t i = 1; i < sql_.size(); ++i)
            if (sql_[i] == u'\r' || sql_[i] == u'\n')
                sql_[i] = u' ';
    }
    ~QueryText() { memFree(report_->context, text_); }
    QueryText(const QueryText&) = delete;
    QueryText& operator=(const QueryText&) = delete;

    bool graphic() const { return graphic_; }
    bool empty() const { return length_ == 0; }
    void add(const std::u16string& text)
    {
        // A length that has not moved although there was text to add counts as a failure. The flag
        // stays set, so one lost piece makes take() answer null instead of a condition with a gap.
        const int32_t before = length_;
        if (rfBufAppendString(
                report_->context, nullptr, &text_, &capacity_, &length_, text.c_str()) == before &&
            !text.empty())
            failed_ = true;
    }
    // The answer, handed over to the caller; null when nothing was written
    // or memory ran out.
    WCHAR* take()
    {
        if (failed_ || length_ == 0)
            return nullptr;
        WCHAR* text = text_;
        // Keeps the destructor from freeing the text that now belongs to the caller.
        text_ = nullptr;
        return text;
    }
    // The graphic form closes its parentheses inside the last EXP2 string.
    void closeLiteral()
    {
        // Cuts the text at its last double quote and writes the parenthesis and the quote back, so
        // EXP2 = "5)" becomes EXP2 = "5))". This has to run before a LOGIC attribute is appended,
        // or the last quote would be that attribute's.
        const std::u16string_view text(text_ ? text_ : u"", static_cast<size_t>(length_));
        const size_t quote = text.rfind(u'"');
        if (quote != std::u16string_view::npos) {
            length_ = static_cast<int32_t>(quote);
            text_[length_] = 0;
        }
        add(u")\"");
    }

    // Whether the column takes part: its control exists and is visible.
    bool takesPart(int32_t column) const
    {
        // A control without a visibility expression counts as visible. Criteria of a hidden column
        // stay stored and are merely left out of the text.
        RFColumnDef* def = rfTableColumn(table_, column);
        auto* control = def ? static_cast<RFObjectRecord*>(def->controls) : nullptr;
        return control && (!control->visible || rfCellEvalBool(report_, control->visible));
    }
    // The column's expression at its position in the select list.
    bool selectExpression(int32_t column, std::u16string* out)
    {
        // Column n of the table is matched with item n of the select list. The item comes from the
        // block's context and is freed there once copied.
        WCHAR* item = sql_.empty() ? nullptr : sqlSelectListItem(block_, sql_.c_str(), column);
        if (!item)
            return false;
        *out = item;
        memFree(block_->context, item);
        return true;
    }
    // A column without a select expression: a computed column by its
    // database name, any other by its mapped dotted parts.
    std::u16string columnName(int32_t column)
    {
        const RFColumnDef* def = rfTableColumn(table_, column);
        const std::u16string name = def && def->dbName ? def->dbName : u"";
        if (def->computeText)
            return name;
        std::u16string text;
        size_t start = 0;
        for (int part = 0; part < 3; ++part) {
            // At most two points split the name: "s.t.c" is mapped as three parts, and a further
            // point would stay inside the third.
            const size_t dot = part < 2 ? name.find(u'.', start) : std::u16string::npos;
            text += rfQueryMapOrCopy(block_, name.substr(start, dot - start).c_str());
            if (dot == std::u16string::npos)
                break;
            text += u'.';
            start = dot + 1;
        }
        return text;
    }
    std::u16string databaseName(int32_t column) const
    {
        const RFColumnDef* def = rfTableColumn(table_, column);
        return def && def->dbName ? def->dbName : u"";
    }
    // The driver's literal of a date, time or datetime value, when the text
    // is one.
    bool dateLiteral(uint8_t type, const std::u16string& value, std::u16string* out);
    // The value with its single quotes doubled.
    std::u16string doubledQuotes(const std::u16string& value)
    {
        WCHAR* doubled = sqlDoubleQuotes(block_, value.c_str());
        std::u16string out = doubled ? doubled : u"";
        memFree(block_->context, doubled);
        return out;
    }
    std::u16string unquoteName(const std::u16string& name);

    RFReportRecord* report_;
    RFTableRecord* table_;
    DBITransaction* block_;

private:
    bool graphic_ = false;
    std::u16string sql_;
    WCHAR* text_ = nullptr;
    int32_t capacity_ = 0;
    int32_t length_ = 0;
    bool failed_ = false;
};

bool QueryText::dateLiteral(uint8_t type, const std::u16string& value, std::u16string* out)
{
    const int kind = type == RF_TYPE_DATE ? DT_KIND_DATE
        : type == RF_TYPE_TIME            ? DT_KIND_TIME
                                          : DT_KIND_DATETIME;
    ShDateTime when{};
    // The locale's forms are tried only when dtParse refuses the text. If both fail, the answer is
    // false and writeValue treats the value as ordinary text.
    if (dtParse(&when, value.c_str(), kind) != DT_OK &&
        dtParseWithLocale(&when, value.c_str(), kind, 1) != 0)
        return false;
    // Marks the half that the column type does not have, so that only the date or only the time is
    // converted.
    if (kind == DT_KIND_DATE)
        when.hour = DT_NO_TIME;
    else if (kind == DT_KIND_TIME)
        when.year = DT_NO_DATE;
    dbiDateTimeToSQL(block_, &when);
    const WCHAR* literal = dbiResultText(block_);
    block_->argument2 = 0;
    if (!literal || !*literal)
        return false;
    *out = literal;
    return true;
}

// A dotted name without the quotes of its parts; an expression unchanged.
std::u16string QueryText::unquoteName(const std::u16string& name)
{
    RFNameParts parts{};
    parts.position = name.c_str();
    sqlReadName(block_, &parts);
    if (parts.stop)
        return name;
    std::u16string text;
    // Two points mean that an owner stands before the table; with fewer points the owner is left
    // out.
    if (std::count(name.begin(), name.end(), u'.') == 2)
        text = std::u16string(parts.owner) + u".";
    if (parts.table[0])
        text += std::u16string(parts.table) + u".";
    return text + parts.column;
}

// The state of the criteria text while it is written.
struct Marks {
    // True until the first operator is written, which opens the parenthesis around the whole
    // condition.
    bool firstCriterion = true;
    // Starts true so that no joining word precedes the first criterion; a typed connector sets it
    // again, and the implied "and" or "or" is then left out.
    bool afterConnector = true;
    // Set again for each criteria row; the first operator of the row opens the row's parenthesis
    // and clears it.
    bool firstCellOfRow = true;
    // Set by an operator for the value that follows it.
    bool inList = false;
};

// Opens up to three parentheses: for the whole condition, the row and the comparison. writeValue
// closes the comparison, the start of a later row closes the row before it, and rfQueryWhereText
// closes the rest. A = 1 in one row and B = 2 in the next give (((A = 1)) or ((B = 2))), apart
// from blanks.
void writeOperator(QueryText& q, Marks& m, int32_t column, const RFQueryEntry& entry)
{
    std::u16string expression;
    const bool found = q.selectExpression(column, &expression);
    if (q.graphic()) {
        // LOGIC belongs to the clause of the criterion before, which was left open for it; the
        // word can be written only now that another criterion is known to follow. At a new row,
        // the old row's parenthesis must first go into the previous EXP2 string.
        if (!m.afterConnector) {
            if (m.firstCellOfRow) {
                if (!m.firstCriterion)
                    q.closeLiteral();
                q.add(u" LOGIC = \"or\") ");
            } else {
                q.add(u" LOGIC = \"and\") ");
            }
        }
        q.add(u" WHERE(EXP1 = \"");
        if (m.firstCriterion)
            q.add(u"(");
        if (m.firstCellOfRow)
            q.add(u"(");
        q.add(u"(" + rfQueryEscapeLiteral(found ? expression : q.databaseName(column)) + u"\" ");
    } else {
        if (!m.afterConnector) {
            if (m.firstCellOfRow && !m.firstCriterion)
                q.add(u") or ");
            else if (m.firstCellOfRow)
                q.add(u" or ");
            else
                q.add(u" and ");
        }
        if (m.firstCriterion)
            q.add(u"(");
        if (m.firstCellOfRow)
            q.add(u"(");
        q.add(u"(" + (found ? expression : q.columnName(column)));
    }
    // Cleared only here, after the openings above have read them.
    m.firstCriterion = m.firstCellOfRow = m.afterConnector = false;
    const std::u16string op = entry.text;
    q.add(q.graphic() ? u" OP = \"" + rfQueryEscapeLiteral(op) + u"\" " : u" " + op + u" ");
    std::u16string lower = op;
    for (WCHAR& c : lower)
        c = vx::asciiLower(c);
    m.inList = lower == u"in";
}

void writeConnector(QueryText& q, Marks& m, const RFQueryEntry& entry)
{
    // A connector that comes first in a later row stands in for the implied "or", so it closes the
    // previous row itself; writeOperator then sees afterConnector and does not close it twice.
    const bool closeRow = m.firstCellOfRow && !m.firstCriterion;
    m.afterConnector = true;
    const std::u16string word = entry.text;
    if (q.graphic()) {
        if (closeRow)
            q.closeLiteral();
        q.add(u" LOGIC = \"" + rfQueryEscapeLiteral(word) + u"\")");
    } else {
        q.add((closeRow ? u") " : u" ") + word + u" ");
    }
}

void writeValue(QueryText& q, const Marks& m, uint8_t type, const RFQueryEntry& entry)
{
    std::u16string value = entry.text;
    if (rfQueryNumericColumn(type)) {
        // Only numbers go into the text as they are.
        if (m.inList ? !isNumberList(value) : !isNumberText(value))
            value = m.inList ? u"(NULL)" : u"NULL";
        q.add(q.graphic() ? u" EXP2 = \"" + value + u")\" " : u" " + value + u")");
        return;
    }
    std::u16string literal;
    const bool dated = (type == RF_TYPE_DATETIME || type == RF_TYPE_DATE || type == RF_TYPE_TIME) &&
        q.dateLiteral(type, value, &literal);
    // A driver literal and " NULL " go in without quotes, which would turn them into character
    // strings. The blanks count in the comparison: a plain "NULL" in a text column is quoted like
    // other text.
    if (m.inList || dated || crt::_wcsicmp(value.c_str(), u" NULL ") == 0) {
        const std::u16string& raw = dated ? literal : value;
        q.add(q.graphic() ? u" EXP2 = \"" + rfQueryEscapeLiteral(raw) + u")\"" : raw + u")");
        return;
    }
    // Single quotes are doubled for SQL first, then the result is escaped for the EXP2 string
    // around it: it's becomes 'it''s' in both forms.
    if (q.graphic())
        q.add(u" EXP2 = \"'" + rfQueryEscapeLiteral(q.doubledQuotes(value)) + u"')\"");
    else
        q.add(u"'" + q.doubledQuotes(value) + u"')");
}

bool querySortOn(const RFReportRecord* report) { return (report->stateB & RF_B_QUERYSORT) != 0; }

}  // namespace

std::u16string rfQueryEscapeLiteral(const std::u16string& text)
{
    // The tilde is the escape sign and so must be escaped itself: a"b~c becomes a~"b~~c.
    std::u16string out;
    out.reserve(text.size());
    for (WCHAR c : text) {
        if (c == u'"' || c == u'~')
            out += u'~';
        out += c;
    }
    return out;
}

// Null when there is no query state, no transaction block or no criterion to write. Otherwise the
// text is in the report's context and the caller frees it.
WCHAR* rfQueryWhereText(RFReportRecord* report)
{
    RFTableRecord* table = report ? report->table : nullptr;
    const RFQueryState* state = rfQueryStateOf(table);
    auto* block = table ? static_cast<DBITransaction*>(table->transaction) : nullptr;
    if (!state || !block)
        return nullptr;
    QueryText q(report, block);
    Marks m;
    // With query sort on, cell 0 is the sort choice and the criteria are in cells 1 to 24;
    // otherwise they are in 0 to 23. Both ranges fit the 25 cells of a column.
    const int32_t first = querySortOn(report) ? 1 : 0;
    for (int32_t row = first; row < first + RF_QUERY_ROWS; ++row) {
        m.firstCellOfRow = true;
        // The loop indexes the columns of both the table and the state, so both slot counts limit
        // it.
        for (int32_t c = 1; c < table->columnSlots && c < state->columnSlots; ++c) {
            const RFQueryColumn* column = state->columns[c];
            const RFQueryCell* cell = column ? column->cells[row] : nullptr;
            // takesPart is asked last because it may evaluate an expression, which empty cells do
            // not need.
            if (!cell || cell->count == 0 || !q.takesPart(c))
                continue;
            for (int16_t i = 0; i < cell->count; ++i) {
                const RFQueryEntry& entry = cell->entries[i];
                if (entry.kind == RF_QUERY_OPERATOR)
                    writeOperator(q, m, c, entry);
                else if (entry.kind == RF_QUERY_CONNECTOR)
                    writeConnector(q, m, entry);
                else
                    writeValue(q, m, table->columns[c].type, entry);
            }
        }
    }
    if (q.empty())
        return nullptr;
    if (q.graphic()) {
        // The parentheses of the last row and of the whole condition are still open and belong
        // inside the last EXP2 string; the one added after them ends the WHERE clause.
        q.closeLiteral();
        q.closeLiteral();
        q.add(u")");
    } else {
        q.add(u"))");
    }
    return q.take();
}

WCHAR* rfQuerySortText(RFReportRecord* report)
{
    RFTableRecord* table = report ? report->table : nullptr;
    const RFQueryState* state = rfQueryStateOf(table);
    auto* block = table ? static_cast<DBITransaction*>(table->transaction) : nullptr;
    if (!state || !block || !querySortOn(report))
        return nullptr;
    QueryText q(report, block);
    const std::u16string ascending = rfMessage(RF_MSG_ASCENDING);
    const std::u16string notSorted = rfMessage(RF_MSG_NOT_SORTED);
    const bool byName = (report->stateB & RF_B_QUERYSORT_NAME) != 0;
    bool firstChoice = true;
    // The grid's column order waits for the grid column list; the columns
    // go in their own order.
    for (int32_t c = 1; c < table->columnSlots && c < state->columnSlots; ++c) {
        const RFQueryColumn* column = state->columns[c];
        const RFQueryCell* cell = column ? column->cells[0] : nullptr;
        if (!cell || !q.takesPart(c))
            continue;
        std::u16string expression;
        const bool found = q.selectExpression(c, &expression);
        for (int16_t i = 0; i < cell->count; ++i) {
            const RFQueryEntry& entry = cell->entries[i];
            if (entry.kind != RF_QUERY_VALUE || notSorted == entry.text)
                continue;
            // Choices are recognised by their exact message text; a value that is neither
            // "ascending" nor "not sorted" counts as descending.
            const bool up = ascending == entry.text;
            if (q.graphic()) {
                // By number, an ascending column 2 gives ORDER(NAME = "2" ASC =  yes).
                const std::u16string name = !byName ? number(c)
                    : found                         ? q.unquoteName(expression)
                                                    : q.databaseName(c);
                q.add(u" ORDER(NAME = \"" + rfQueryEscapeLiteral(name) + u"\" ASC =  ");
                q.add(up ? u"yes) " : u"no) ");
            } else {
                // The comma follows earlier choices and not the column number, so skipped columns
                // leave none behind. By number, 2 ascending and 3 descending give " 2 asc , 3 desc
                // ".
                if (!firstChoice)
                    q.add(u",");
                q.add(!byName ? u" " + number(c) + u" " : found ? expression : q.columnName(c));
                q.add(up ? u"asc " : u"desc ");
            }
            firstChoice = false;
        }
    }
    return q.take();
}

WCHAR* rfQueryMergeIntoSelect(RFReportRecord* report, const WCHAR* select)
{
    if (!report || !select)
        return nullptr;
    MemContext* memory = report->context;
    WCHAR* criteria = rfQueryWhereText(report);
    WCHAR* sort = rfQuerySortText(report);
    WCHAR* merged = nullptr;
    if (criteria)
        merged = rfSqlAddWhere(memory, select, criteria);
    // When adding the criteria failed, the order is not tried: the answer is then null and not a
    // select that is sorted but unfiltered.
    if (sort && (merged || !criteria)) {
        WCHAR* ordered = rfSqlAddOrder(memory, merged ? merged : select, sort);
        // The select with the criteria was only the input of the ordering and is freed even when
        // that failed, in which case the answer is null.
        if (merged)
            memFree(memory, merged);
        merged = ordered;
    }
    if (criteria)
        memFree(memory, criteria);
    if (sort)
        memFree(memory, sort);
    // Also null when there was neither a criterion nor a sort choice; `select` itself is not
    // handed back, so a text returned here is the caller's to free.
    return merged;
}
