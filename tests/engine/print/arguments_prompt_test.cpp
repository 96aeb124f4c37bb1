// The retrieval-arguments prompt driven through the platform's responder:
// the rows it shows, the refusal of an empty argument, the values of OK,
// cancel, stop and "NOUSERPROMPT" giving none, and the keys of the value
// fields with the mark of the row that has the focus.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/table_record.h"
#include "engine/database/retrieve.h"
#include "engine/print/arguments_prompt.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/dialog.h"
#include "platform/ui/responder.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "tests/engine/model/model_fixture.h"

namespace {

// Answers each round of the dialog with the next answer, and keeps what
// each round showed.
class Person : public vx::ui::Responder {
public:
    vx::ui::DialogAnswer dialog(const vx::ui::DialogShown& shown) override
    {
        seen.push_back(shown);
        if (look)
            look();
        if (answers.empty())
            return {};
        vx::ui::DialogAnswer next = answers.front();
        answers.erase(answers.begin());
        return next;
    }
    std::vector<vx::ui::DialogAnswer> answers;
    std::vector<vx::ui::DialogShown> seen;
    std::function<void()> look;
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

using Key = vx::ui::DialogAnswer::Value;

Key key(int id, int vk, bool shift = false, bool control = false)
{
    return Key{id, u"", vk, shift, control};
}

const vx::ui::ControlShown* focused(const vx::ui::DialogShown& shown)
{
    for (const vx::ui::ControlShown& c : shown.controls)
        if (c.focused)
            return &c;
    return nullptr;
}

TEST_F(ArgumentsPromptTest, EnterConfirmsFromAValueField)
{
    person.answers = {{{{114, u"Boston"}, {119, u"Salem"}, {124, u"1"}, key(124, VK_RETURN)}, 0}};
    RFRetrieveArgList* list = rfRetrievalArgsPrompt(report);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 3);
    tblFreeArgumentArray(report, list);
}

TEST_F(ArgumentsPromptTest, KeysMoveAndScrollTheRows)
{
    RFReportRecord* six = compileReady(
        u"release 11;\nreportflow(units=1)\ntable(column=(type=long name=a dbname=\"a\") "
        u"arguments=((\"a1\", string), (\"a2\", string), (\"a3\", string), (\"a4\", string), "
        u"(\"a5\", string), (\"a6\", string)))\n");
    ASSERT_NE(six, nullptr);
    // Each round: the row marks that show the indicator (its dark pixel).
    std::vector<std::vector<bool>> marks;
    person.look = [&marks] {
        std::vector<bool> shown;
        HWND dialog = GetParent(GetFocus());
        for (int row = 0; row < 4; ++row) {
            HWND mark = dialog ? GetDlgItem(dialog, 110 + row * 5) : nullptr;
            bool dark = false;
            if (mark) {
                UpdateWindow(mark);
                RECT client{};
                GetClientRect(mark, &client);
                HDC dc = GetDC(mark);
                dark = GetPixel(dc, 3, (client.bottom - 9) / 2 + 4) == RGB(0, 0, 0);
                ReleaseDC(mark, dc);
            }
            shown.push_back(dark);
        }
        marks.push_back(shown);
    };
    person.answers = {
        // Row 1 has the focus; Tab to row 2.
        {{key(0, VK_TAB)}, 0},
        // Down twice to row 4, Tab there scrolls one row (arguments 2 to 5).
        {{key(0, VK_DOWN), key(0, VK_DOWN), {129, u"five"}, key(0, VK_TAB)}, 0},
        // Tab scrolls to the last argument, then goes on to OK.
        {{key(0, VK_TAB), key(0, VK_TAB)}, 0},
        // Shift+Tab in row 1 scrolls up, Up again to the top; Up stays,
        // Shift+Tab goes on to Cancel.
        {{key(114, VK_TAB, true), key(0, VK_UP), key(0, VK_UP), key(0, VK_TAB, true)}, 0},
        // Ctrl+End: the last four rows.
        {{key(114, VK_END, false, true)}, 0},
        // Page Up: four rows back; Ctrl+Home and Page Down.
        {{key(114, VK_PRIOR)}, 0},
        {{key(114, VK_NEXT)}, 0},
        {{key(114, VK_HOME, false, true)}, 0},
        {{key(114, VK_ESCAPE)}, 0},
    };
    EXPECT_EQ(rfRetrievalArgsPrompt(six), nullptr) << "Escape cancels";
    ASSERT_EQ(person.seen.size(), 9u);
    struct Round {
        int focus;            // the control with the focus
        const char16_t* top;  // the number in the first row
        int mark;             // the row with the indicator, -1 none
    };
    const Round rounds[] = {
        {114, u"1", 0},
        {119, u"1", 1},
        {129, u"2", 3},
        {IDOK, u"3", -1},
        {IDCANCEL, u"1", -1},
        {114, u"3", 0},
        {114, u"1", 0},
        {114, u"3", 0},
        {114, u"1", 0},
    };
    for (size_t i = 0; i < std::size(rounds); ++i) {
        const vx::ui::DialogShown& shown = person.seen[i];
        ASSERT_NE(focused(shown), nullptr) << i;
        EXPECT_EQ(focused(shown)->id, rounds[i].focus) << i;
        EXPECT_EQ(control(shown, 111)->text, rounds[i].top) << i;
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(marks[i][static_cast<size_t>(row)], row == rounds[i].mark) << i << " " << row;
    }
    // Text typed in a row stays with its argument while the rows scroll.
    EXPECT_EQ(control(person.seen[2], 124)->text, u"five");
    EXPECT_EQ(control(person.seen[3], 119)->text, u"five");
}

}  // namespace
