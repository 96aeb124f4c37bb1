// The retrieval-arguments prompt driven through the platform's responder:
// the rows it shows, the refusal of an empty argument, the values of OK, and
// cancel, stop and "NOUSERPROMPT" giving none.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/table_record.h"
#include "engine/database/retrieve.h"
#include "engine/print/arguments_prompt.h"
#include "platform/ui/dialog.h"
#include "platform/ui/responder.h"
#include "tests/engine/model/model_fixture.h"

namespace {

// Answers each round of the dialog with the next answer, and keeps what
// each round showed.
class Person : public vx::ui::Responder {
public:
    vx::ui::DialogAnswer dialog(const vx::ui::DialogShown& shown) override
    {
        seen.push_back(shown);
        if (answers.empty())
            return {};
        vx::ui::DialogAnswer next = answers.front();
        answers.erase(answers.begin());
        return next;
    }
    std::vector<vx::ui::DialogAnswer> answers;
    std::vector<vx::ui::DialogShown> seen;
};

const vx::ui::ControlShown* control(const vx::ui::DialogShown& shown, int id)
{
    for (const vx::ui::ControlShown& c : shown.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

class ArgumentsPromptTest : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        vx::ui::setResponder(&person);
        vx::ui::clearShownLog();
        report = compileReady(u"release 11;\nreportflow(units=1)\ntable(column=(type=long name=a "
                              u"dbname=\"a\") arguments=((\"city\", string), (\"cities\", "
                              u"stringlist), (\"rate\", number)))\n");
        ASSERT_NE(report, nullptr);
    }
    void TearDown() override
    {
        vx::ui::setResponder(nullptr);
        ReportTest::TearDown();
    }
    Person person;
    RFReportRecord* report = nullptr;
};

TEST_F(ArgumentsPromptTest, EveryArgumentNeedsAValue)
{
    person.answers = {
        {{{114, u"Boston"}}, IDOK}, {{{119, u"'New York', Boston"}, {124, u"2.5"}}, IDOK}};
    RFRetrieveArgList* list = rfRetrievalArgsPrompt(report);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(person.seen.size(), 2u) << "the dialog stayed open after the first OK";
    const vx::ui::DialogShown& first = person.seen.front();
    EXPECT_EQ(first.templateId, 9u);
    EXPECT_EQ(control(first, 111)->text, u"1");
    EXPECT_EQ(control(first, 112)->text, u"city");
    EXPECT_EQ(control(first, 113)->text, u"String");
    EXPECT_EQ(control(first, 118)->text, u"String Array");
    EXPECT_EQ(control(first, 123)->text, u"Number");
    EXPECT_FALSE(control(first, 129)->visible) << "three arguments, three rows";
    EXPECT_FALSE(control(first, 130)->visible) << "no scroll bar for four or fewer";
    EXPECT_FALSE(control(first, 131)->visible) << "no help file, no Help";
    EXPECT_EQ(control(person.seen[1], 114)->text, u"Boston") << "typed text is kept";

    bool told = false;
    for (const vx::ui::Shown& s : vx::ui::shownLog())
        told = told ||
            (s.kind == vx::ui::Shown::Kind::MessageBox &&
                s.box.text == u"Please supply argument 'cities' with a value." &&
                s.box.caption == u"Reportflow Error");
    EXPECT_TRUE(told);

    ASSERT_EQ(list->count, 3);
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(list->args[0].value)), u"Boston");
    ASSERT_EQ(list->args[1].elements, 2);
    EXPECT_EQ(std::u16string(static_cast<WCHAR**>(list->args[1].value)[0]), u"New York");
    EXPECT_DOUBLE_EQ(*static_cast<const double*>(list->args[2].value), 2.5);
    tblFreeArgumentArray(report, list);
}

TEST_F(ArgumentsPromptTest, CancelStopAndNoUserPromptGiveNone)
{
    person.answers = {{{{114, u"x"}}, IDCANCEL}};
    EXPECT_EQ(rfRetrievalArgsPrompt(report), nullptr);
    person.answers = {{{}, 133}};
    EXPECT_EQ(rfRetrievalArgsPrompt(report), nullptr);
    person.seen.clear();
    ASSERT_EQ(modify(report, u"reportflow.nouserprompt=yes"), u"");
    EXPECT_EQ(rfRetrievalArgsPrompt(report), nullptr);
    EXPECT_TRUE(person.seen.empty()) << "nothing is shown";
}

}  // namespace
