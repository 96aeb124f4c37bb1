/*
 * Writes a select's outer joins as FROM-clause text by walking the join records once, in list
 * order. Each record either adds a condition to the join before it, extends the open group, or
 * closes that group and starts another. The order of the records therefore matters: a table can
 * only be joined on to a group that is still open. sqlOuterJoinText wraps the builder for a
 * transaction block.
 */
#include "engine/database/outer_join_text.h"

#include <vector>

#include "engine/database/name_parts.h"
#include "engine/database/requests.h"
#include "engine/database/transaction.h"
#include "runtime/containers/sh_list.h"
#include "runtime/strings/context_strings.h"

namespace {

// A null text counts as empty, so a missing correlation name and an empty one compare equal.
std::u16string_view textOf(const char16_t* text) { return text ? text : u""; }

// A table with its correlation name.
struct TableRef {
    std::u16string_view table;
    std::u16string_view alias;
    bool operator==(const TableRef& other) const
    {
        return table == other.table && alias == other.alias;
    }
};

TableRef leftOf(const RFJoinRecord& r) { return {textOf(r.leftTable), textOf(r.leftAlias)}; }
TableRef rightOf(const RFJoinRecord& r) { return {textOf(r.rightTable), textOf(r.rightAlias)}; }

// The direction is found by comparing column texts: the join is a left one when the outer column
// is the left column, else a right one.
bool isLeftJoin(const RFJoinRecord& r) { return textOf(r.outerColumn) == textOf(r.leftColumn); }

}  // namespace

bool sqlOuterJoinBuild(const ShList* joins, const RFOuterJoinSyntax& syntax, bool leaveAsIs,
    std::u16string& text, std::u16string& message)
{
    text.clear();
    std::vector<const RFJoinRecord*> records;
    ShList* list = const_cast<ShList*>(joins);
    // Walking the list moves its current position, so the caller's position is saved and put back
    // even though the list is passed as const.
    ShListNode* saved = shListGetPosition(list);
    for (void* p = shListFirst(list); p; p = shListNext(list))
        records.push_back(static_cast<const RFJoinRecord*>(p));
    shListSetPosition(list, saved);
    // No joins is a success with an empty text.
    if (records.empty())
        return true;
    auto name = [&](const char16_t* n) {
        return dbiQuotedName(textOf(n), leaveAsIs, syntax.caseMode);
    };
    auto table = [&](const RFJoinRecord& r, bool left) {
        text += name(left ? r.leftTable : r.rightTable);
        const char16_t* alias = left ? r.leftAlias : r.rightAlias;
        if (alias && *alias) {
            text += u' ';
            text += name(alias);
        }
    };
    auto condition = [&](const RFJoinRecord& r) {
        text += name(r.leftColumn);
        text += u" = ";
        text += name(r.rightColumn);
    };
    auto openGroup = [&](const RFJoinRecord& r) {
        if (syntax.kind == 2)
            text += u"{oj ";
        table(r, true);
    };
    // Index of the first record of the open group; records before it belong to groups already
    // closed.
    size_t groupStart = 0;
    openGroup(*records[0]);
    for (size_t i = 0; i < records.size(); ++i) {
        const RFJoinRecord& r = *records[i];
        if (i > 0) {
            const RFJoinRecord& previous = *records[i - 1];
            // The same two tables in the same direction as the record just before are one join on
            // several columns, giving "ON a = b AND c = d". Only the neighbouring record is
            // compared, so such records must stand next to each other.
            if (isLeftJoin(r) == isLeftJoin(previous) && leftOf(r) == leftOf(previous) &&
                rightOf(r) == rightOf(previous)) {
                text += u" AND ";
                condition(r);
                continue;
            }
            bool continues = false;
            for (size_t k = 0; k < i; ++k) {
                const RFJoinRecord& earlier = *records[k];
                if (leftOf(r) == leftOf(earlier) || leftOf(r) == rightOf(earlier)) {
                    // The left table sits in a closed group and cannot be joined there any more.
                    // With joins a-b, c-d, a-e the second record sets groupStart to 1, and the
                    // third finds a at k = 0 and is refused. `text` then holds an unfinished
                    // clause, so callers must not use it after false.
                    if (k < groupStart) {
                        message = u"ERROR OJ Syntax: Table is referenced in separate outer joins.";
                        return false;
                    }
                    continues = true;
                }
                // The right table must be new to the whole text, not just to its group. Table and
                // correlation name are compared together, so "emp m" and "emp e" may both appear.
                if ((rightOf(r).table == leftOf(earlier).table &&
                        rightOf(r).alias == leftOf(earlier).alias) ||
                    (rightOf(r).table == rightOf(earlier).table &&
                        rightOf(r).alias == rightOf(earlier).alias)) {
                    message = u"ERROR OJ Syntax: Table is referenced twice without unique "
                              u"correlation name.";
                    return false;
                }
            }
            if (!continues) {
                if (syntax.kind == 2)
                    text += u'}';
                text += u", ";
                groupStart = i;
                openGroup(r);
            }
        }
        // Only the right table is written, as the left one is already in the group: a-b, b-c gives
        // "a LEFT OUTER JOIN b ON ... LEFT OUTER JOIN c ON ...".
        text += isLeftJoin(r) ? u" LEFT OUTER JOIN " : u" RIGHT OUTER JOIN ";
        table(r, false);
        text += u" ON ";
        condition(r);
    }
    if (syntax.kind == 2)
        text += u'}';
    return true;
}

int32_t sqlOuterJoinText(DBITransaction* block, const RFOuterJoinSyntax& syntax)
{
    std::u16string text;
    std::u16string message;
    // The statement word carries the list here and not a text, the way dbiOuterJoinText sends it.
    const auto* joins = reinterpret_cast<const ShList*>(block->statement);
    if (!sqlOuterJoinBuild(joins, syntax, block->noNameMapping != 0, text, message)) {
        // The report puts the result word back as it was, so a caller that zeroed it beforehand
        // reads no text.
        dbiReportToDriver(block, message.c_str());
        return 0;
    }
    block->result =
        reinterpret_cast<intptr_t>(osStrDup(block->context, text.c_str(), block->subPool));
    return 0;
}
