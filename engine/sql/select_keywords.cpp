/*
 * Binds the words of the select syntax to the small ids on which the grammar branches. The entry
 * arrays are private; table() pairs each with its length, and other code sees just the resulting
 * kRF tables and calls search on them. The ids must agree with the enums of the header, while the
 * position of an entry follows its spelling, so the two orders often differ.
 */
#include "engine/sql/select_keywords.h"

#include <iterator>

namespace {

constexpr RFKeywordEntry kStatementClauses[] = {{u"ARG", 0, 0}, {u"ORDER", 1, 0}, {u"UNION", 2, 0}};
constexpr RFKeywordEntry kSelectWords[] = {{u"VXSELECT", 0, 0}};
// A new clause goes in at its alphabetical place and takes its id from RFSelectClause; this is why
// VERSION, 8, stands before WHERE, 7.
constexpr RFKeywordEntry kSelectClauses[] = {
    {u"COLUMN", 0, 0},
    {u"COMPUTE", 1, 0},
    {u"DISTINCT", 2, 0},
    {u"GROUP", 3, 0},
    {u"HAVING", 4, 0},
    {u"JOIN", 5, 0},
    {u"TABLE", 6, 0},
    {u"VERSION", 8, 0},
    {u"WHERE", 7, 0},
};
constexpr RFKeywordEntry kNameItems[] = {{u"NAME", 0, 0}};
constexpr RFKeywordEntry kGroupItems[] = {{u"ALL", 0, 0}, {u"NAME", 1, 0}};
constexpr RFKeywordEntry kHavingItems[] = {
    {u"EXP1", 0, 0}, {u"EXP2", 1, 0}, {u"LOGIC", 2, 0}, {u"OP", 3, 0}};
constexpr RFKeywordEntry kJoinItems[] = {
    {u"LEFT", 0, 0}, {u"OP", 2, 0}, {u"OUTER1", 3, 0}, {u"OUTER2", 4, 0}, {u"RIGHT", 1, 0}};
constexpr RFKeywordEntry kOrderItems[] = {{u"ASC", 1, 0}, {u"NAME", 0, 0}};
constexpr RFKeywordEntry kTableItems[] = {{u"ALIAS", 1, 0}, {u"HOLDLOCK", 2, 0}, {u"NAME", 0, 0}};
constexpr RFKeywordEntry kArgItems[] = {{u"NAME", 0, 0}, {u"TYPE", 1, 0}};
constexpr RFKeywordEntry kWhereItems[] = {
    {u"EXP1", 0, 0}, {u"EXP2", 1, 0}, {u"LOGIC", 3, 0}, {u"NEST", 4, 0}, {u"OP", 2, 0}};
// A list type has the id of its single type plus 6: date is 0 and datelist 6, time is 5 and
// timelist 11.
constexpr RFKeywordEntry kArgumentTypes[] = {
    {u"date", 0, 0},
    {u"datelist", 6, 0},
    {u"datetime", 1, 0},
    {u"datetimelist", 7, 0},
    {u"decimal", 3, 0},
    {u"decimallist", 9, 0},
    {u"number", 2, 0},
    {u"numberlist", 8, 0},
    {u"string", 4, 0},
    {u"stringlist", 10, 0},
    {u"time", 5, 0},
    {u"timelist", 11, 0},
};

// The length is deduced from the array, so adding an entry needs no count to be changed.
template <size_t N>
constexpr RFKeywordTable table(const RFKeywordEntry (&entries)[N])
{
    return RFKeywordTable{entries, static_cast<int32_t>(N)};
}

}  // namespace

const RFKeywordTable kRFStatementClauses = table(kStatementClauses);
const RFKeywordTable kRFSelectWords = table(kSelectWords);
const RFKeywordTable kRFSelectClauses = table(kSelectClauses);
const RFKeywordTable kRFNameItems = table(kNameItems);
const RFKeywordTable kRFGroupItems = table(kGroupItems);
const RFKeywordTable kRFHavingItems = table(kHavingItems);
const RFKeywordTable kRFJoinItems = table(kJoinItems);
const RFKeywordTable kRFOrderItems = table(kOrderItems);
const RFKeywordTable kRFTableItems = table(kTableItems);
const RFKeywordTable kRFArgItems = table(kArgItems);
const RFKeywordTable kRFWhereItems = table(kWhereItems);
const RFKeywordTable kRFTruthValues = table(kRFTruthWords);
const RFKeywordTable kRFArgumentTypes = table(kArgumentTypes);
