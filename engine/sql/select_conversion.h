#pragma once
// RFSelectConversion: the state of one conversion of a graphic select into
// SQL.  The converter writes every clause while it reads it, into one
// growable output shared with the nested conversions of UNION and NEST;
// only the FROM clause is held back and placed later, because a graphic
// select names its tables before its columns.  Nothing of a conversion
// outlives the call.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

struct DBITransaction;
struct MemContext;
struct MemSubPool;
struct RFJoinRecord;
struct RFLexer;
struct ShList;

// Characters (with the terminator) of a TABLE clause's name and alias.
inline constexpr int32_t RF_SELECT_TABLE_CHARS = 258;
inline constexpr int32_t RF_SELECT_ALIAS_CHARS = 129;
// The longest number of a VERSION clause.
inline constexpr int32_t RF_SELECT_VERSION_MAX = 257;

// The words of the SQL the converter writes: strings of the string table,
// written with their blanks as they stand there.
enum RFSqlWord : uint32_t {
    RF_SQL_DOT = 441,
    RF_SQL_SEPARATOR = 442,  // ", "
    RF_SQL_PAD = 443,        // nine blanks
    RF_SQL_GROUP_BY = 444,
    RF_SQL_ALL = 445,
    RF_SQL_ASC = 446,
    RF_SQL_WHERE = 447,
    RF_SQL_ORDER_BY = 448,
    RF_SQL_DESC = 449,
    RF_SQL_DISTINCT = 450,
    RF_SQL_UNION = 451,
    RF_SQL_SELECT = 452,
    RF_SQL_FROM = 453,
    RF_SQL_AND = 457,
    RF_SQL_HAVING = 459,
    RF_SQL_HOLDLOCK = 460,
    RF_SQL_LAST = RF_SQL_HOLDLOCK,
};

// One TABLE clause.
struct RFSelectTableEntry {
    std::u16string name;
    std::u16string alias;
    bool joined = false;  // named by an outer join of the join list
    bool holdlock = false;
};

// The gap reserved for the word OUTER before a table (outer-mark mode).
struct RFOuterMark {
    std::u16string table;  // the alias, or the name without one
    int32_t position;      // of the gap's third blank in the FROM text
};

// The output text, shared by a conversion and its nested ones.
struct RFSelectOutput {
    MemContext* context;
    MemSubPool* subPool;
    WCHAR* text = nullptr;
    int32_t length = 0;  // characters, without the terminator
    int32_t capacity = 0;
    int32_t capacityHint = 0;  // the first capacity when it is above 2000
    bool failed = false;
};

// The items of one clause, as read.
struct RFSelectItems {
    std::u16string name, alias, exp1, exp2, op, logic, left, right, outer1, outer2;
    bool hasName = false, hasExp1 = false, hasExp2 = false, hasOp = false, hasLogic = false;
    bool hasLeft = false, hasRight = false, hasOuter1 = false, hasOuter2 = false;
    int holdlock = 0, asc = 0, all = 0;  // truth values, 0 when absent

    void clear()
    {
        for (std::u16string* text :
            {&name, &alias, &exp1, &exp2, &op, &logic, &left, &right, &outer1, &outer2})
            text->clear();
        hasName = hasExp1 = hasExp2 = hasOp = hasLogic = false;
        hasLeft = hasRight = hasOuter1 = hasOuter2 = false;
        holdlock = asc = all = 0;
    }
};

class RFSelectConversion {
public:
    // The outermost conversion: asks the driver for its owner
    // qualification (request 239).
    RFSelectConversion(DBITransaction* block, RFLexer* lexer, RFSelectOutput* output);
    // A nested conversion (UNION, NEST): its own SELECT, FROM, WHERE, GROUP
    // BY and ORDER BY words, the parent's lexer, output and FROM-join mode.
    explicit RFSelectConversion(const RFSelectConversion& parent, bool nested);
    ~RFSelectConversion();
    RFSelectConversion(const RFSelectConversion&) = delete;
    RFSelectConversion& operator=(const RFSelectConversion&) = delete;

    // The statement: a select, then ORDER and UNION clauses until the end
    // (an ARG clause ends it); false on a syntax error.
    bool readStatement();
    // After a successful statement: the closing blanks.
    bool writeClosing();

private:
    // Reading (the grammar).
    bool readSelect();
    bool readSelectClauses();
    bool readItems(int16_t clause, RFSelectItems* items);
    bool readItemValue(int16_t clause, int16_t id, RFSelectItems* items);
    bool readVersion();
    bool readWhere();
    bool require(int16_t kind);

    // Output.
    bool append(const WCHAR* text, size_t n);
    bool append(const std::u16string& text) { return append(text.data(), text.size()); }
    bool appendWord(RFSqlWord id);
    bool appendBreak();
    bool appendPad() { return appendWord(RF_SQL_PAD); }
    bool appendSeparator() { return appendWord(RF_SQL_SEPARATOR) && appendBreak() && appendPad(); }
    bool appendBlanks(int32_t n);

    // Name forms.
    std::u16string mapped(const std::u16string& name);
    bool nameTest(const std::u16string& name);
    bool appendMapped(std::u16string_view part);
    bool appendTableName(std::u16string_view name);
    bool appendColumnName(std::u16string_view name);
    bool appendExpressionName(const std::u16string& name);
    std::u16string joinName(const std::u16string& name);
    std::u16string joinTable(const std::u16string& column);

    // Clauses.
    bool table(const RFSelectItems& items);
    bool column(const RFSelectItems& items, bool expression);
    bool group(const RFSelectItems& items);
    bool having(const RFSelectItems& items);
    bool join(const RFSelectItems& items);
    bool outerJoin(const RFSelectItems& items);
    bool order(const RFSelectItems& items);
    bool joinPrefix();
    bool closeCriteriaGroup();
    bool writeHeldFrom();
    bool writeFromJoins();
    bool markOuter(const std::u16string& column);
    void freeJoinList();

    DBITransaction* block_;
    RFLexer* lexer_;
    RFSelectOutput* output_;
    bool firstColumn_ = true;
    bool firstTable_ = true;
    bool firstGroup_ = true;
    bool firstHaving_ = true;
    bool firstOrder_ = true;
    bool firstWhere_ = true;
    bool groupItemWritten_ = false;
    bool groupAllWritten_ = false;
    bool fromJoinMode_ = false;
    bool outerMarkMode_ = false;
    bool firstFromJoin_ = true;
    bool joinPredicateWritten_ = false;
    bool criteriaGroupOpen_ = false;
    int32_t fromStart_ = 0;  // characters kept before the FROM text moves aside
    int32_t fromBase_ = 0;   // where the FROM text stands in the output
    bool holdingFrom_ = false;
    std::u16string heldFrom_;
    int32_t indent_ = 0;
    bool ownerQualification_ = false;
    std::vector<RFSelectTableEntry> tables_;
    std::vector<RFOuterMark> outerMarks_;
    ShList* joinList_ = nullptr;  // RFJoinRecord, FROM-join mode
    int32_t version_ = 0;
    int32_t depth_ = 0;  // of nested selects
    RFSelectItems items_;
};
