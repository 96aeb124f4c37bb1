/*
 * Parses name='expression' pairs separated by bars over a hand-made record, and checks how many
 * pairs remain when the text breaks off.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/base/report_record.h"
#include "engine/base/value_cell.h"
#include "engine/model/argument_list.h"

namespace {

TEST(ArgumentListTest, ReadsPairsUntilTheTextEndsOrBreaks)
{
    MemContext* mem = memContextCreate(0);
    RFReportRecord record{};
    record.context = mem;
    RFParseContext ctx;
    rfContextInit(&ctx, RFContextKind::Modify, mem, nullptr, nullptr, &record);

    int error = 0;
    RFArgumentList* list = rfParseArgumentList(&ctx, &error, u"a='1 + 2' | B=\"'x'\"", nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ(std::u16string(list->pairs[0].name), u"a");
    EXPECT_EQ(std::u16string(list->pairs[0].expression->source), u"1 + 2");
    EXPECT_EQ(std::u16string(list->pairs[1].name), u"B");

    struct Case {
        const char16_t* text;
        int16_t count;
    } broken[] = {{u"a='1' b='2'", 1}, {u"a=1", 0}, {u"='1'", 0}, {u"a='1' |", 1}};
    for (const Case& c : broken) {
        error = 0;
        // The previous list is passed in again, yet each count starts afresh: a='1' b='2' stops at
        // the missing bar with 1 pair, a=1 lacks quotes and leaves 0, and a trailing bar is an
        // error too.
        list = rfParseArgumentList(&ctx, &error, c.text, list);
        EXPECT_EQ(error, 1);
        EXPECT_EQ(list->count, c.count);
    }
    rfFreeArgumentList(&record, list);
    memContextDestroy(mem);
}

}  // namespace
