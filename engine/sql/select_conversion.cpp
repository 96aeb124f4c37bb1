// The SQL that the graphic select's clauses become: output, name forms and
// the clause writers.

#include "engine/sql/select_conversion.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/base/messages.h"
#include "engine/database/requests.h"
#include "engine/database/transaction.h"
#include "engine/sql/select_requests.h"
#include "engine/sql/sql_names.h"
#include "platform/base/ascii_case.h"
#include "platform/base/wide_string.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

// The SQL words are strings of the string table, loaded once.

const std::u16string& sqlWord(RFSqlWord id)
{
    // The lambda runs at the first call, so the string table has to be ready by then. The array
    // holds each id from RF_SQL_DOT to RF_SQL_LAST, 460 - 441 + 1 = 20 words, and RF_SQL_AND (457)
    // stands at index 16.
    static const auto words = [] {
        std::array<std::u16string, RF_SQL_LAST - RF_SQL_DOT + 1> all;
        for (uint32_t i = RF_SQL_DOT; i <= RF_SQL_LAST; ++i)
            all[i - RF_SQL_DOT] = rfMessage(i);
        return all;
    }();
    return words[id - RF_SQL_DOT];
}

// Characters of the buffer a mapped name is written into.
constexpr int32_t kMappedChars = 1024;

// The output grows by at least this many characters.
constexpr int32_t kGrowth = 1000;
constexpr int32_t kFirstCapacity = 2000;

bool isBlankChar(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool equalNoCase(const std::u16string& a, const std::u16string& b)
{
    return a.size() == b.size() && crt::_wcsicmp(a.c_str(), b.c_str()) == 0;
}

// The copy goes into the output's context, the one freeJoinList frees it from.
WCHAR* copyIn(RFSelectOutput* output, const std::u16string& text)
{
    return osStrDup(output->context, text.c_str(), output->subPool);
}

// The table part of a join column: before its second dot when it has two,
// else before its first.
std::u16string joinTablePart(const std::u16string& column)
{
    // "o.t.c" gives "o.t" and "t.c" gives "t"; a name without a dot comes back whole.
    const size_t first = column.find(u'.');
    if (first == std::u16string::npos)
        return column;
    const size_t second = column.find(u'.', first + 1);
    return column.substr(0, second == std::u16string::npos ? first : second);
}

}  // namespace

RFSelectConversion::RFSelectConversion(
    DBITransaction* block, RFLexer* lexer, RFSelectOutput* output)
    : block_(block), lexer_(lexer), output_(output)
{
    // Only the low 16 bits of the answer decide; anything but 0 there turns the qualification on.
    ownerQualification_ =
        static_cast<int16_t>(dbiAsk(block, DBI_REQ_OWNER_QUALIFICATION) & 0xFFFF) != 0;
}

// The delegation asks the driver again. The indent, the version and the outer-mark mode start at
// their defaults here, not at the parent's values.
RFSelectConversion::RFSelectConversion(const RFSelectConversion& parent, bool)
    : RFSelectConversion(parent.block_, parent.lexer_, parent.output_)
{
    fromJoinMode_ = parent.fromJoinMode_;
    depth_ = parent.depth_ + 1;
}

// Frees joins that were recorded but not written, as when a clause fails before writeHeldFrom.
RFSelectConversion::~RFSelectConversion() { freeJoinList(); }

// Each record owns its eight texts, so they go before it, and the list itself goes last. The
// predicate is not among them: a listed record is zeroed and does not get one. Nulling joinList_
// keeps the destructor from freeing the list again and tells writeHeldFrom that no joins are
// waiting.
void RFSelectConversion::freeJoinList()
{
    for (void* data = shListFirst(joinList_); data; data = shListNext(joinList_)) {
        auto* r = static_cast<RFJoinRecord*>(data);
        WCHAR* texts[] = {r->leftColumn, r->rightColumn, r->op, r->outerColumn, r->leftTable,
            r->rightTable, r->leftAlias, r->rightAlias};
        for (WCHAR* text : texts)
            memFree(output_->context, text);
        memFree(output_->context, r);
    }
    shListFree(joinList_);
    joinList_ = nullptr;
}

// Output.

bool RFSelectConversion::append(const WCHAR* text, size_t n)
{
    RFSelectOutput& out = *output_;
    // A failure sticks: the output is shared, so after one failed append neither the parent nor a
    // nested conversion writes any more.
    if (out.failed)
        return false;
    // Stopping at a quarter of INT32_MAX leaves room in 32 bits for the sums below, the growth by
    // half included.
    if (n > static_cast<size_t>(INT32_MAX / 4) ||
        out.length > INT32_MAX / 4 - static_cast<int32_t>(n)) {
        out.failed = true;
        return false;
    }
    const int32_t needed = static_cast<int32_t>(n);
    // The extra 1 is the terminator's place. A first text of 10 characters without a hint gets a
    // capacity of 2000 + 10 = 2010; when that is full, 50 more characters raise it by max(50,
    // 1000, 1005) to 3015.
    if (out.length + 1 + needed >= out.capacity) {
        // The buffer grows by half its size at least, so that a long select
        // is not copied over and over.
        const int32_t capacity = out.capacity
            ? out.capacity + std::max({needed, kGrowth, out.capacity / 2})
            : std::max(kFirstCapacity, out.capacityHint) + needed;
        auto* grown = static_cast<WCHAR*>(memRealloc(
            out.context, out.text, static_cast<size_t>(capacity) * sizeof(WCHAR), out.subPool));
        if (!grown) {
            out.failed = true;
            return false;
        }
        out.text = grown;
        out.capacity = capacity;
    }
    std::memcpy(out.text + out.length, text, n * sizeof(WCHAR));
    out.length += needed;
    out.text[out.length] = 0;
    return true;
}

bool RFSelectConversion::appendWord(RFSqlWord id) { return append(sqlWord(id)); }

// 150 blanks go out as 64, 64 and 22; a count of 0 or less writes nothing and succeeds.
bool RFSelectConversion::appendBlanks(int32_t n)
{
    static const std::u16string kBlanks(64, u' ');
    for (; n > 0; n -= 64)
        if (!append(kBlanks.data(), static_cast<size_t>(std::min(n, 64))))
            return false;
    return true;
}

// The 1 keeps the words on both sides apart even when the indent is 0; no line end is written.
bool RFSelectConversion::appendBreak() { return appendBlanks(1 + indent_); }

// Name forms.

std::u16string RFSelectConversion::mapped(const std::u16string& name)
{
    return rfQueryMapOrCopy(block_, name.c_str());
}

// The driver's name test of each of the first three dotted parts in turn.
bool RFSelectConversion::nameTest(const std::u16string& name)
{
    // The test gets the rest of the name from each part on, not the part alone: for "a.b.c" it
    // sees "a.b.c", "b.c" and "c", and the first that passes ends the loop.
    size_t start = 0;
    for (int part = 0; part < 3; ++part) {
        if (rfSqlNameTest(block_, name.c_str() + start, false))
            return true;
        const size_t dot = name.find(u'.', start);
        if (dot == std::u16string::npos)
            return false;
        start = dot + 1;
    }
    return false;
}

// The driver's mapping of a name part written at the end of the output.
bool RFSelectConversion::appendMapped(std::u16string_view part)
{
    WCHAR name[256];
    std::u16string longName;
    const WCHAR* text = name;
    // The driver call takes a terminated text, which a string_view does not promise. A part of up
    // to 255 characters is copied to the stack, a longer one into a string.
    if (part.size() < std::size(name)) {
        part.copy(name, part.size());
        name[part.size()] = 0;
    } else {
        longName = part;
        text = longName.c_str();
    }
    WCHAR mapped[kMappedChars];
    dbiMapName(block_, text, mapped, kMappedChars);
    // An empty mapping leaves the part as the select has it.
    return mapped[0] ? append(mapped, crt::wcslen(mapped)) : append(part.data(), part.size());
}

// Splits at the first dot only, so that "a.b.c" is mapped as "a" and "b.c". A name without a dot
// gets the owner name in front when ownerQualification_ is set. The trailing blank keeps an alias
// or the next word apart.
bool RFSelectConversion::appendTableName(std::u16string_view name)
{
    const size_t first = name.find(u'.');
    if (first != std::u16string_view::npos)
        return appendMapped(name.substr(0, first)) && appendWord(RF_SQL_DOT) &&
            appendMapped(name.substr(first + 1)) && append(u" ", 1);
    if (ownerQualification_ && !(appendMapped(sqlOwnerName(block_)) && appendWord(RF_SQL_DOT)))
        return false;
    return appendMapped(name) && append(u" ", 1);
}

// With two dots the first part is written only when ownerQualification_ is off: "o.t.c" keeps all
// three parts then, and becomes "t.c" when it is on. Whatever follows the second dot is mapped as
// one part.
bool RFSelectConversion::appendColumnName(std::u16string_view name)
{
    const size_t first = name.find(u'.');
    if (first == std::u16string_view::npos)
        return appendMapped(name) && append(u" ", 1);
    const size_t second = name.find(u'.', first + 1);
    if (second == std::u16string_view::npos)
        return appendMapped(name.substr(0, first)) && appendWord(RF_SQL_DOT) &&
            appendMapped(name.substr(first + 1)) && append(u" ", 1);
    if (!ownerQualification_ && !(appendMapped(name.substr(0, first)) && appendWord(RF_SQL_DOT)))
        return false;
    return appendMapped(name.substr(first + 1, second - first - 1)) && appendWord(RF_SQL_DOT) &&
        appendMapped(name.substr(second + 1)) && append(u" ", 1);
}

// A name that passes the driver's test goes out as it stands, unmapped and without the trailing
// blank that appendColumnName adds.
bool RFSelectConversion::appendExpressionName(const std::u16string& name)
{
    return nameTest(name) ? append(name) : appendColumnName(name);
}

// Returns the name instead of writing it, since a predicate is put together first or handed to the
// driver. Unlike appendColumnName it keeps the first of three parts whatever the owner
// qualification, and it adds no blank.
std::u16string RFSelectConversion::joinName(const std::u16string& name)
{
    if (nameTest(name))
        return name;
    const std::u16string& dot = sqlWord(RF_SQL_DOT);
    std::u16string text;
    size_t start = 0;
    for (int part = 0; part < 2; ++part) {
        const size_t next = name.find(u'.', start);
        if (next == std::u16string::npos)
            break;
        text += mapped(name.substr(start, next - start)) + dot;
        start = next + 1;
    }
    return text + mapped(name.substr(start));
}

// Each part is mapped by itself: column "o.t.c" gives the mapped "o", the dot word and the mapped
// "t".
std::u16string RFSelectConversion::joinTable(const std::u16string& column)
{
    const std::u16string part = joinTablePart(column);
    const size_t dot = part.find(u'.');
    if (dot == std::u16string::npos)
        return mapped(part);
    return mapped(part.substr(0, dot)) + sqlWord(RF_SQL_DOT) + mapped(part.substr(dot + 1));
}

// Clauses.

bool RFSelectConversion::table(const RFSelectItems& items)
{
    // The limits count the terminator, so a name may have 257 characters and an alias 128.
    if (!items.hasName || items.name.size() >= RF_SELECT_TABLE_CHARS ||
        items.alias.size() >= RF_SELECT_ALIAS_CHARS)
        return false;
    if (firstTable_) {
        firstTable_ = false;
        // One past the length leaves the first blank of the break outside the FROM text; column()
        // cuts the output back to this point when it moves that text aside.
        fromStart_ = output_->length + 1;
        fromBase_ = fromStart_;
        if (!appendBreak() || !appendWord(RF_SQL_FROM))
            return false;
    } else if (!appendSeparator()) {
        return false;
    }
    if (outerMarkMode_) {
        // OUTER goes over the gap from its third blank; the eighth blank
        // keeps it apart from the table name.
        const int32_t thirdBlank = output_->length + 2;
        if (!appendBlanks(8))
            return false;
        // The position counts from the start of the FROM text, so it still holds after
        // writeHeldFrom has put that text elsewhere. With the FROM text at 101 and the gap at 120,
        // the third blank is 122 and the position 21; at a new base of 300 the word takes 321 to
        // 325.
        outerMarks_.push_back(
            RFOuterMark{items.alias.empty() ? items.name : items.alias, thirdBlank - fromStart_});
    }
    if (!appendTableName(items.name))
        return false;
    if (!items.alias.empty() && !(appendMapped(items.alias) && append(u" ", 1)))
        return false;
    if (items.holdlock && !appendWord(RF_SQL_HOLDLOCK))
        return false;
    // The names are kept as read, unmapped: outerJoin looks them up, and writeHeldFrom may have to
    // write them again.
    tables_.push_back(RFSelectTableEntry{items.name, items.alias, false, items.holdlock != 0});
    return true;
}

bool RFSelectConversion::column(const RFSelectItems& items, bool expression)
{
    if (!items.hasName)
        return false;
    if (firstColumn_) {
        firstColumn_ = false;
        // The FROM text written so far waits until the columns are written.
        if (!firstTable_ && fromStart_ <= output_->length) {
            // The copy is taken before the length drops, because the columns then overwrite the
            // same place. With no TABLE clause before the first column nothing is held.
            heldFrom_.assign(output_->text + fromStart_, output_->text + output_->length);
            holdingFrom_ = true;
            output_->length = fromStart_;
            output_->text[output_->length] = 0;
        }
    } else if (!appendSeparator()) {
        return false;
    }
    return expression ? appendExpressionName(items.name) : appendColumnName(items.name);
}

bool RFSelectConversion::closeCriteriaGroup()
{
    // Both group and having call this; the flag drops at the first call, so that the bracket is
    // closed once.
    if (!criteriaGroupOpen_)
        return true;
    criteriaGroupOpen_ = false;
    return append(u")", 1);
}

bool RFSelectConversion::group(const RFSelectItems& items)
{
    if (!items.all && !items.hasName)
        return false;
    if (!closeCriteriaGroup())
        return false;
    if (firstGroup_) {
        firstGroup_ = false;
        if (!appendBreak() || !appendWord(RF_SQL_GROUP_BY))
            return false;
    }
    // ALL is followed by blanks, not by a separator, and groupAllWritten_ keeps the next item from
    // putting one before itself. ALL, a, b is thus written with a single separator, between a and
    // b.
    if (items.all) {
        groupAllWritten_ = true;
        return appendWord(RF_SQL_ALL) && appendBreak() && appendPad();
    }
    if (groupItemWritten_ && !groupAllWritten_ && !appendSeparator())
        return false;
    groupItemWritten_ = true;
    groupAllWritten_ = false;
    return appendExpressionName(items.name);
}

bool RFSelectConversion::having(const RFSelectItems& items)
{
    if (!items.hasExp1 || !items.hasOp || !items.hasExp2)
        return false;
    if (!closeCriteriaGroup())
        return false;
    if (firstHaving_) {
        firstHaving_ = false;
        if (!appendBreak() || !appendWord(RF_SQL_HAVING))
            return false;
    }
    // A first expression that opens with a bracket, leading blanks aside, brings its own, so none
    // is added on either side. Otherwise sum(x), > and 5 become "( sum(x) > 5 ) ".
    size_t lead = 0;
    while (lead < items.exp1.size() && isBlankChar(items.exp1[lead]))
        ++lead;
    const bool open = lead >= items.exp1.size() || items.exp1[lead] != u'(';
    if (open && !append(u"( ", 2))
        return false;
    if (!append(items.exp1 + u" " + items.op + u" "))
        return false;
    // A second expression whose first six characters are "select", in any letter case, is a nested
    // select and gets brackets of its own.
    const bool select =
        items.exp2.size() >= 6 && crt::_wcsnicmp(items.exp2.c_str(), u"select", 6) == 0;
    if (!append(select ? u"( " + items.exp2 + u" ) " : items.exp2 + u" "))
        return false;
    if (open && !append(u") ", 2))
        return false;
    // The logic word is what links this predicate to the next one; no AND is supplied here when it
    // is absent.
    return !items.hasLogic || (append(items.logic) && appendBreak() && appendPad());
}

bool RFSelectConversion::order(const RFSelectItems& items)
{
    if (!items.hasName)
        return false;
    if (firstOrder_) {
        firstOrder_ = false;
        if (!appendBreak() || !appendWord(RF_SQL_ORDER_BY))
            return false;
    } else if (!appendSeparator()) {
        return false;
    }
    // asc is 0 when the clause does not give it, and the word written is then the descending one.
    return appendExpressionName(items.name) && appendPad() &&
        appendWord(items.asc ? RF_SQL_ASC : RF_SQL_DESC);
}

// "   WHERE " before the first predicate, else "and" and the pad.
bool RFSelectConversion::joinPrefix()
{
    if (firstWhere_) {
        firstWhere_ = false;
        return appendWord(RF_SQL_WHERE);
    }
    return appendWord(RF_SQL_AND) && appendBreak() && appendPad();
}

bool RFSelectConversion::join(const RFSelectItems& items)
{
    if (!items.hasLeft || !items.hasRight || !items.hasOp)
        return false;
    if (items.hasOuter1 || items.hasOuter2)
        return outerJoin(items);
    // The held FROM text has to go out before the first predicate, since WHERE follows it; later
    // calls find nothing held.
    if (!writeHeldFrom() || !joinPrefix())
        return false;
    joinPredicateWritten_ = true;
    // With names that the mapping leaves alone, e.dept, = and d.id become "( e.dept = d.id ) ".
    return append(
        u"( " + joinName(items.left) + u" " + items.op + u" " + joinName(items.right) + u" ) ");
}

// Writes OUTER into the gap before the table that the column names.
bool RFSelectConversion::markOuter(const std::u16string& column)
{
    // The last dot splits off the column, so "o.t.c" looks for "o.t" and "e.c" for "e". A column
    // without a dot, or one whose table has no gap, is no error.
    const size_t dot = column.rfind(u'.');
    if (dot == std::u16string::npos)
        return true;
    const std::u16string part = column.substr(0, dot);
    for (const RFOuterMark& mark : outerMarks_) {
        if (!equalNoCase(mark.table, part))
            continue;
        const int32_t at = fromBase_ + mark.position;
        if (at < 0 || at + 5 > output_->length || output_->text[at] != u' ')
            return false;
        std::memcpy(output_->text + at, u"OUTER", 5 * sizeof(WCHAR));
        return true;
    }
    return true;
}

bool RFSelectConversion::outerJoin(const RFSelectItems& items)
{
    const std::u16string left = joinName(items.left);
    const std::u16string right = joinName(items.right);
    const std::u16string outer = joinName(items.hasOuter1 ? items.outer1 : items.outer2);
    std::u16string leftTable;
    std::u16string rightTable;
    std::u16string leftPart;
    std::u16string rightPart;
    if (fromJoinMode_) {
        // The joins of this mode are described to the driver by their tables, so both columns must
        // name theirs.
        if (items.left.find(u'.') == std::u16string::npos ||
            items.right.find(u'.') == std::u16string::npos)
            return false;
        leftTable = joinTable(items.left);
        rightTable = joinTable(items.right);
        leftPart = joinTablePart(items.left);
        rightPart = joinTablePart(items.right);
    }
    std::u16string leftAlias;
    std::u16string rightAlias;
    // In FROM-join mode a column's alias is resolved to its table here: for table emp with alias
    // e, "e.dept" as the left column gives leftAlias "e" and leftTable "emp", which replaces the
    // text from joinTable. The joined flag keeps writeHeldFrom from listing the table a second
    // time.
    for (RFSelectTableEntry& entry : tables_) {
        if (equalNoCase(entry.alias, leftPart)) {
            leftAlias = entry.alias;
            leftTable = entry.name;
            entry.joined = true;
        } else if (equalNoCase(entry.alias, rightPart)) {
            rightAlias = entry.alias;
            rightTable = entry.name;
            entry.joined = true;
        }
        if (equalNoCase(entry.name, leftPart) || equalNoCase(entry.name, rightPart))
            entry.joined = true;
    }
    if (outerMarkMode_ && !fromJoinMode_ && !markOuter(items.hasOuter1 ? items.right : items.left))
        return false;

    if (fromJoinMode_) {
        // The outer joins become the driver's FROM text; the FROM text must
        // still be held for that.
        if (!holdingFrom_)
            return false;
        // The first outer join drops the held table list. The driver's text takes its place, and
        // writeHeldFrom adds the tables outside the joins from tables_.
        if (firstFromJoin_) {
            firstFromJoin_ = false;
            heldFrom_ = u" FROM ";
            joinList_ = shListCreate(output_->context, output_->subPool);
            if (!joinList_)
                return false;
        }
        auto* record = static_cast<RFJoinRecord*>(
            memAlloc(output_->context, sizeof(RFJoinRecord), output_->subPool));
        if (!record)
            return false;
        std::memset(record, 0, sizeof(RFJoinRecord));
        // These are copies because the strings end with this call, while the record waits in the
        // list until writeFromJoins.
        record->leftColumn = copyIn(output_, left);
        record->rightColumn = copyIn(output_, right);
        record->op = copyIn(output_, items.op);
        record->outerColumn = copyIn(output_, outer);
        record->leftTable = copyIn(output_, leftTable);
        record->rightTable = copyIn(output_, rightTable);
        record->leftAlias = copyIn(output_, leftAlias);
        record->rightAlias = copyIn(output_, rightAlias);
        record->version = version_;
        if (!shListAppend(joinList_, record)) {
            memFree(output_->context, record);
            return false;
        }
        return true;
    }

    // WHERE mode: the driver writes the predicate.
    const size_t bytes = (items.op.size() + items.right.size() + items.left.size()) * 6 + 200;
    // The size is an estimate from the texts as read: an operator of 1 character and columns of 7
    // and 8 give 16 * 6 + 200 = 296 bytes, or 148 characters.
    std::vector<WCHAR> predicate(bytes / sizeof(WCHAR), 0);
    std::u16string op = items.op;
    RFJoinRecord record{};
    // This record only borrows the local strings, so it must not go into joinList_, where
    // freeJoinList would free them.
    record.leftColumn = const_cast<WCHAR*>(left.c_str());
    record.rightColumn = const_cast<WCHAR*>(right.c_str());
    record.op = op.data();
    record.outerColumn = const_cast<WCHAR*>(outer.c_str());
    record.predicate = predicate.data();
    record.predicateBytes = static_cast<int32_t>(predicate.size() * sizeof(WCHAR));
    record.leftTable = leftTable.data();
    record.rightTable = rightTable.data();
    record.leftAlias = leftAlias.data();
    record.rightAlias = rightAlias.data();
    record.version = version_;
    WCHAR* text = nullptr;
    dbiOuterJoinText(block_, &record, &text);
    // A returned text is not used in this mode, as the predicate comes back through the record's
    // buffer. It is freed from the block's context, not the output's.
    memFree(block_->context, text);
    // Gives the wcslen below an end inside the buffer even when the buffer was filled to its last
    // character.
    predicate.back() = 0;
    if (!writeHeldFrom() || !joinPrefix())
        return false;
    joinPredicateWritten_ = true;
    return append(u"( ", 2) && append(predicate.data(), crt::wcslen(predicate.data())) &&
        append(u") ", 2);
}

// The outer joins of FROM-join mode as the driver writes them, after " FROM ".
bool RFSelectConversion::writeFromJoins()
{
    WCHAR* text = nullptr;
    dbiOuterJoinText(block_, joinList_, &text);
    if (text) {
        heldFrom_ += text;
        memFree(block_->context, text);
    }
    // The records are done with once the driver has turned them into text; joinList_ is null from
    // here on.
    freeJoinList();
    return true;
}

bool RFSelectConversion::writeHeldFrom()
{
    if (!holdingFrom_)
        return true;
    // Cleared first, so that the text goes out once although join and outerJoin call this before
    // each predicate they write.
    holdingFrom_ = false;
    fromBase_ = output_->length;
    // Noted now, because writeFromJoins frees the list and leaves joinList_ null.
    const bool joins = joinList_ != nullptr;
    if (joins && !writeFromJoins())
        return false;
    if (!append(heldFrom_) || !append(u" ", 1))
        return false;
    heldFrom_.clear();
    if (!joins)
        return true;
    // Tables that no outer join names follow the driver's text, each after a separator. They are
    // mapped and written anew, since the text first written for them was dropped at the first
    // outer join.
    for (const RFSelectTableEntry& entry : tables_) {
        if (entry.joined)
            continue;
        if (!appendSeparator() || !appendTableName(entry.name))
            return false;
        if (!entry.alias.empty() && !(appendMapped(entry.alias) && append(u" ", 1)))
            return false;
        if (entry.holdlock && !appendWord(RF_SQL_HOLDLOCK))
            return false;
    }
    return true;
}

// The blanks go through append, so this is false too when an earlier write to the shared output
// failed.
bool RFSelectConversion::writeClosing() { return appendBlanks(2 + indent_); }
