// The FROM text of outer joins.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/database/outer_join_text.h"
#include "engine/database/transaction.h"
#include "recording_driver.h"
#include "runtime/containers/sh_list.h"
#include "runtime/memory/mem_context.h"

namespace {

// One join as a test writes it. The leftOuter flag decides which of the two columns is also given
// as the outer one, and an alias may be null or empty when the table has none.
struct Join {
    const char16_t* left;
    const char16_t* right;
    bool leftOuter;
    const char16_t* leftTable;
    const char16_t* rightTable;
    const char16_t* leftAlias;
    const char16_t* rightAlias;
};

class OuterJoins : public ::testing::Test {
protected:
    RecordingDriver driver;
    std::vector<RFJoinRecord> records;
    ShList* list = nullptr;

    void TearDown() override { shListFree(list); }
    const ShList* joins(std::initializer_list<Join> given)
    {
        records.clear();
        for (const Join& j : given) {
            RFJoinRecord r{};
            r.leftColumn = const_cast<char16_t*>(j.left);
            r.rightColumn = const_cast<char16_t*>(j.right);
            r.outerColumn = const_cast<char16_t*>(j.leftOuter ? j.left : j.right);
            r.leftTable = const_cast<char16_t*>(j.leftTable);
            r.rightTable = const_cast<char16_t*>(j.rightTable);
            r.leftAlias = const_cast<char16_t*>(j.leftAlias);
            r.rightAlias = const_cast<char16_t*>(j.rightAlias);
            records.push_back(r);
        }
        // Frees the list of the previous call, so a list answered earlier must not be used after
        // the next call. On the first call there is none and null is passed.
        shListFree(list);
        list = shListCreate(driver.context(), nullptr);
        // A second loop, because the list keeps the addresses of the vector's elements: appending
        // while the vector still grows would leave it with addresses of records that have moved.
        for (RFJoinRecord& r : records)
            shListAppend(list, &r);
        return list;
    }
    // Turns a refusal into a text of its own, so one comparison covers both the outcome and the
    // wording.
    std::u16string build(const ShList* given, int32_t kind, bool leaveAsIs = true)
    {
        std::u16string text;
        std::u16string message;
        if (!sqlOuterJoinBuild(given, {kind, 0}, leaveAsIs, text, message))
            return u"refused: " + message;
        return text;
    }
};

// The outer column chooses the keyword: the left one gives LEFT, the right one RIGHT, as for b.z =
// c.z below. Joins that share no table with the group before them, such as p and q, open new
// braces after a comma.
TEST_F(OuterJoins, GroupsConditionsAndTheEscapeSyntax)
{
    EXPECT_EQ(build(joins({{u"e.dept", u"d.id", true, u"emp", u"dept", u"e", u"d"}}), 2),
        u"{oj emp e LEFT OUTER JOIN dept d ON e.dept = d.id}");
    // A second condition between the same tables; a join that goes on from
    // the right table; a group of its own.
    EXPECT_EQ(build(joins({{u"a.x", u"b.x", true, u"a", u"b", nullptr, nullptr},
                        {u"a.y", u"b.y", true, u"a", u"b", nullptr, nullptr},
                        {u"b.z", u"c.z", false, u"b", u"c", nullptr, nullptr},
                        {u"p.k", u"q.k", true, u"p", u"q", u"", u""}}),
                  2),
        u"{oj a LEFT OUTER JOIN b ON a.x = b.x AND a.y = b.y RIGHT OUTER JOIN c ON b.z = c.z}, "
        u"{oj p LEFT OUTER JOIN q ON p.k = q.k}");
    // Kind 1 writes the join without the braces of kind 2, and without leaveAsIs each part of a
    // name is quoted separately.
    EXPECT_EQ(build(joins({{u"a.x", u"b.x", true, u"a", u"b", nullptr, nullptr}}), 1, false),
        u"\"a\" LEFT OUTER JOIN \"b\" ON \"a\".\"x\" = \"b\".\"x\"");
}

TEST_F(OuterJoins, TablesReferencedTwiceAreRefused)
{
    // The second join opens a group of its own, so the third, coming back to a, would need that
    // table in two groups.
    EXPECT_EQ(build(joins({{u"a.x", u"b.x", true, u"a", u"b", nullptr, nullptr},
                        {u"p.k", u"q.k", true, u"p", u"q", nullptr, nullptr},
                        {u"a.y", u"r.y", true, u"a", u"r", nullptr, nullptr}}),
                  2),
        u"refused: ERROR OJ Syntax: Table is referenced in separate outer joins.");
    // Here b is the right table of both joins. Joining c to it would name b a second time, with no
    // alias to tell the two apart.
    EXPECT_EQ(build(joins({{u"a.x", u"b.x", true, u"a", u"b", nullptr, nullptr},
                        {u"c.y", u"b.y", true, u"c", u"b", nullptr, nullptr}}),
                  2),
        u"refused: ERROR OJ Syntax: Table is referenced twice without unique correlation name.");

    // Through the block: the driver is told, no text is left.
    std::u16string told;
    driver.answer(DBI_REQ_MESSAGE, {.action = [&](DBITransaction* b) {
        told = reinterpret_cast<const char16_t*>(b->argument2);
    }});
    DBITransaction* block = driver.block();
    // The statement field carries the address of the join list here. The list still holds the two
    // joins refused by the last build.
    block->statement = reinterpret_cast<const char16_t*>(list);
    block->result = 0;
    sqlOuterJoinText(block, {2, 0});
    EXPECT_EQ(block->result, 0);
    EXPECT_EQ(told, u"ERROR OJ Syntax: Table is referenced twice without unique correlation name.");
    block->statement = reinterpret_cast<const char16_t*>(
        joins({{u"a.x", u"b.x", true, u"a", u"b", nullptr, nullptr}}));
    // With the switch set the names come out unquoted, as they do with leaveAsIs.
    block->noNameMapping = 1;
    sqlOuterJoinText(block, {2, 0});
    auto* text = reinterpret_cast<char16_t*>(block->result);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"{oj a LEFT OUTER JOIN b ON a.x = b.x}");
    // The text is allocated in the block's context and belongs to the caller, who frees it there.
    memFree(block->context, text);
}

}  // namespace
