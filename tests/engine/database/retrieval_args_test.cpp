// Retrieval arguments from texts: each converted by its type, list
// arguments split into items (quoted items kept whole, commas separating
// only while they are not the decimal separator).

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/table_record.h"
#include "engine/database/retrieval_args.h"
#include "engine/database/retrieve.h"
#include "platform/settings/profile.h"
#include "runtime/values/date_time.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

// Each test gets a report with five arguments, one for each kind of conversion under test, and
// profile settings of its own.
class RetrievalArgsTest : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The profile is redirected to a scratch file before anything is converted, so the
        // machine's own separators cannot change the results and a test can write others.
        setenv("VX_WININI", dir_.native("win.ini").c_str(), 1);
        // The order of the arguments gives the indexes used below: city 0, cities 1, rate 2, rates
        // 3, day 4.
        report = compile(u"release 11;\ntable(column=(type=long name=a dbname=\"a\") "
                         u"arguments=((\"city\", string), (\"cities\", stringlist), (\"rate\", "
                         u"number), (\"rates\", numberlist), (\"day\", date)))\n");
        ASSERT_NE(report, nullptr) << model_fixture::narrow(error);
    }
    void TearDown() override
    {
        // The variable belongs to the whole process and would otherwise still point later tests at
        // the scratch file.
        unsetenv("VX_WININI");
        ReportTest::TearDown();
    }
    static std::u16string textOf(const void* value)
    {
        return value ? static_cast<const WCHAR*>(value) : u"<none>";
    }
    // A missing number reads as -1, so no test here uses -1 as a real value.
    static double numberOf(const void* value)
    {
        return value ? *static_cast<const double*>(value) : -1;
    }

    ScratchDirectory dir_{"vx-retrieval-args"};
    RFReportRecord* report = nullptr;
};

TEST_F(RetrievalArgsTest, EachTextByItsArgumentsType)
{
    const WCHAR* texts[] = {
        u"New York", u"'New York', Boston", u"1,234.5", u"1 2,3", u"2024-02-29"};
    RFRetrieveArgList* list = rfRetrievalArgsFromTexts(report, texts, 5);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 5);
    EXPECT_EQ(textOf(list->args[0].value), u"New York") << "a single text is not split";
    // A list argument holds an array of pointers, one for each item, with their number in
    // elements; a single argument points straight at its value.
    ASSERT_EQ(list->args[1].elements, 2);
    auto** cities = static_cast<void**>(list->args[1].value);
    EXPECT_EQ(textOf(cities[0]), u"New York");
    EXPECT_EQ(textOf(cities[1]), u"Boston");
    EXPECT_DOUBLE_EQ(numberOf(list->args[2].value), 1234.5);
    // Blank and comma both separate in "1 2,3", which gives 1, 2 and 3.
    ASSERT_EQ(list->args[3].elements, 3);
    auto** rates = static_cast<void**>(list->args[3].value);
    EXPECT_DOUBLE_EQ(numberOf(rates[2]), 3);
    const auto* day = static_cast<const ShDateTime*>(list->args[4].value);
    ASSERT_NE(day, nullptr);
    // Years count from 1900, so 2024 is stored as 124.
    EXPECT_EQ(day->year, 124);
    EXPECT_EQ(day->day, 29);
    // The caller owns the list and frees it before the variable is used for another.
    tblFreeArgumentArray(report, list);

    // One text per argument, no more and no fewer.
    EXPECT_EQ(rfRetrievalArgsFromTexts(report, texts, 4), nullptr);
    // A text that is no value of the type gives no value.
    const WCHAR* bad[] = {u"", u"", u"many", u"x 2", u"someday"};
    list = rfRetrievalArgsFromTexts(report, bad, 5);
    // Texts that cannot be converted do not fail the call; each leaves its mark in its own
    // argument.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->args[2].value, nullptr);
    EXPECT_EQ(list->args[1].elements, 0);
    // A bad item keeps its place as a null pointer: in "x 2" the x is null at index 0 and the 2
    // stays at index 1.
    EXPECT_EQ(static_cast<void**>(list->args[3].value)[0], nullptr);
    EXPECT_DOUBLE_EQ(numberOf(static_cast<void**>(list->args[3].value)[1]), 2);
    EXPECT_EQ(list->args[4].value, nullptr);
    tblFreeArgumentArray(report, list);
}

TEST_F(RetrievalArgsTest, ACommaDecimalSeparatorKeepsCommasInItems)
{
    // The separators have to be written before the first conversion that depends on them.
    WriteProfileStringW(u"intl", u"sDecimal", u",");
    WriteProfileStringW(u"intl", u"sThousand", u".");
    // With the comma as decimal separator only the blank splits the text, so there are two items,
    // not four.
    EXPECT_EQ(rfArgumentItems(u"1,5 2,5"), (std::vector<std::u16string>{u"1,5", u"2,5"}));
    const WCHAR* texts[] = {u"x", u"", u"1.000,25", u"", u""};
    RFRetrieveArgList* list = rfRetrievalArgsFromTexts(report, texts, 5);
    ASSERT_NE(list, nullptr);
    // The period now groups thousands and is dropped, so "1.000,25" gives 1000.25.
    EXPECT_DOUBLE_EQ(numberOf(list->args[2].value), 1000.25);
    // A text passed on for one argument is read as a list.
    ASSERT_EQ(rfRetrievalArgFromText(report, list, 3, u"1,5 2,5"), 1);
    // Argument 3 was built from an empty text; the call replaced that with the items 1,5 and 2,5.
    ASSERT_EQ(list->args[3].elements, 2);
    EXPECT_DOUBLE_EQ(numberOf(static_cast<void**>(list->args[3].value)[0]), 1.5);
    EXPECT_DOUBLE_EQ(numberOf(static_cast<void**>(list->args[3].value)[1]), 2.5);
    // The last index is 4, so 5 is refused with 0.
    EXPECT_EQ(rfRetrievalArgFromText(report, list, 5, u"1"), 0);
    tblFreeArgumentArray(report, list);
}

TEST_F(RetrievalArgsTest, ItemsByQuotesBlanksAndCommas)
{
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> items;
    };
    // A run of separators yields no empty items, while a quoted empty text does yield one. Inside
    // quotes a comma or blank belongs to the item.
    const Case cases[] = {
        {u"", {}},
        {u"  ,, ", {}},
        {u"a,b c", {u"a", u"b", u"c"}},
        {u"'a, b' c", {u"a, b", u"c"}},
        {u"'open", {u"open"}},  // no closing quote: to the end
        {u"''", {u""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rfArgumentItems(c.text), c.items) << model_fixture::narrow(c.text);
}

}  // namespace
