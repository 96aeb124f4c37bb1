// The exports of the database layer: the procedure list, driver objects and
// the text of a scheduled event.

#include <cstring>

#include <gtest/gtest.h>

#include "engine/database/dbi_exports.h"
#include "recording_driver.h"
#include "runtime/containers/sh_list.h"

namespace {

class ProcedureList : public ::testing::Test {
protected:
    RecordingDriver driver;
    DBIProcEntry entries[3] = {};
    char16_t owner[6] = u"sales";
    char16_t self[3] = u"me";
    ShList* list = nullptr;

    void SetUp() override
    {
        const char16_t* names[3] = {u"p1", u"prc2", u"p3"};
        list = shListCreate(driver.context(), nullptr);
        for (int i = 0; i < 3; ++i) {
            // The length leaves out the terminator, so one more character is copied: "prc2" takes
            // five characters, ten bytes.
            std::memcpy(entries[i].name, names[i],
                (std::char_traits<char16_t>::length(names[i]) + 1) * sizeof(char16_t));
            // Only the middle entry belongs to someone other than the block's logId, so it alone
            // is listed with its owner in front.
            entries[i].owner = i == 1 ? owner : self;
            // The list holds the addresses of the fixture's entries, which must stay in place as
            // long as the list is used.
            shListAppend(list, &entries[i]);
        }
        driver.block()->logId = self;
        // The driver hands its list over as the request's integer result.
        driver.answer(DBI_REQ_PROCEDURE_LIST, {.result = reinterpret_cast<intptr_t>(list)});
    }
    // Runs before the members are destroyed, so the driver's context, in which the list was made,
    // still exists.
    void TearDown() override { shListFree(list); }
};

TEST_F(ProcedureList, NamesWhileTheyFitWithTheOwnersOfOthers)
{
    char16_t out[64];
    // "p1\r\n" and "sales.prc2\r\n" take 16 characters.
    EXPECT_EQ(DBI_PubProcList(driver.block(), out, 17), -9999);
    EXPECT_EQ(std::u16string(out), u"p1\r\nsales.prc2\r\n");
    // One character less leaves no room for the terminator after the second name. That name is
    // dropped whole instead of being cut, and the buffer still ends properly after the first.
    EXPECT_EQ(DBI_PubProcList(driver.block(), out, 16), -9999);
    EXPECT_EQ(std::u16string(out), u"p1\r\n");
    // All three names take 20 characters and a terminator, so 64 is enough and the answer changes
    // from -9999 to 0.
    EXPECT_EQ(DBI_PubProcList(driver.block(), out, 64), 0);
    EXPECT_EQ(std::u16string(out), u"p1\r\nsales.prc2\r\np3\r\n");
    EXPECT_EQ(DBI_PubProcList(driver.block(), out, 0), 0);
    EXPECT_EQ(DBI_PubProcList(nullptr, out, 64), 0);
    // Replaces the answer given in SetUp; the driver's error code comes back as the result.
    driver.answer(DBI_REQ_PROCEDURE_LIST, {.error = -4});
    EXPECT_EQ(DBI_PubProcList(driver.block(), out, 64), -4);
}

TEST(DriverObjects, NeedABlockAndAList)
{
    RecordingDriver driver;
    EXPECT_EQ(DBI_GetDriverObjects(nullptr, 1, nullptr), E_INVALIDARG);
    EXPECT_EQ(DBI_GetDriverObjects(driver.block(), 1, nullptr), E_INVALIDARG);
    ShList* list = shListCreate(driver.context(), nullptr);
    EXPECT_EQ(DBI_GetDriverObjects(driver.block(), 7, list), 0);
    // One recorded request after three calls: the refused ones sent nothing to the driver.
    EXPECT_EQ(driver.codes(), std::vector<int32_t>{DBI_REQ_DRIVER_OBJECTS});
    EXPECT_EQ(driver.block()->argument5, 7);
    shListFree(list);
}

TEST(EventText, SchedulesOnTheirOwnLines)
{
    RecordingDriver driver;
    DBIEventDefinition event;
    event.name = u"nightly";
    event.enable = u"Y";
    event.type = u"Connect";
    event.where = u"x > 1";
    event.location = u'R';
    event.handler = u"BEGIN END";
    DBISchedule schedule{};
    schedule.name = u"s1";
    // Bit n stands for day n + 1, so bits 0 and 14 come out as '1' and '15'.
    schedule.monthDays = (1u << 0) | (1u << 14);
    schedule.every = 2;
    schedule.unit[0] = u'H';
    schedule.unit[1] = u'H';
    schedule.startHour = 1;
    // With 255 as the end hour and -32767 as the start year, the expected text has neither an end
    // time nor a start date.
    schedule.endHour = 255;
    schedule.startYear = -32767;
    event.schedules.push_back(schedule);
    dbiEventDefinition(driver.block(), event);
    EXPECT_EQ(driver.codes(), std::vector<int32_t>{DBI_REQ_EVENT_DEFINITION});
    EXPECT_EQ(event.text,
        u"CREATE EVENT nightly\r\n   TYPE Connect\r\n   WHERE x > 1\r\n"
        u"SCHEDULE s1 \r\nSTART TIME '01:00:00' \r\nON ('1', '15') \r\nEVERY 2 HOURS \r\n"
        u"ENABLE \r\nAT Remote\r\nHANDLER\r\n   BEGIN END\r\n");
}

}  // namespace
