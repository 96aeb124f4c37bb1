// The expression dialog driven through the platform's responder: what it
// lists, the operator buttons, Verify with its messages, OK that only ends
// on an expression that compiles, Cancel, and no dialog for a report that
// shows no message boxes.

#include <string>
#include <vector>

#include "engine/api/control_results.h"
#include "platform/display/system_metrics.h"
#include "platform/ui/dialog.h"
#include "platform/ui/responder.h"
#include "runtime/memory/mem_context.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::ReportWindowTest;

// Answers the dialog's rounds in turn (then cancels) and keeps what it saw.
class Person : public vx::ui::Responder {
public:
    // The snapshot is stored before the answer goes out, so seen[i] shows the dialog as it stood
    // before rounds[i] was applied. The effect of an answer is therefore found one entry later.
    vx::ui::DialogAnswer dialog(const vx::ui::DialogShown& shown) override
    {
        seen.push_back(shown);
        return next < rounds.size() ? rounds[next++] : vx::ui::DialogAnswer{};
    }
    // Returns 0, which is no button's id, so a test can tell which boxes appeared but cannot steer
    // the dialog through them.
    int messageBox(const vx::ui::MessageBoxShown& shown) override
    {
        boxes.push_back(shown.text);
        return 0;
    }
    std::vector<vx::ui::DialogAnswer> rounds;
    // Index of the next round to answer. It only moves forward, so a test that runs a second
    // dialog replaces the whole Person rather than just refilling rounds.
    size_t next = 0;
    std::vector<vx::ui::DialogShown> seen;
    std::vector<std::u16string> boxes;
};

// The result points into `shown` and is null for an id the dialog did not have. For an entry of
// `seen` it holds only until another round is recorded, since the vector may then move its
// elements.
const vx::ui::ControlShown* control(const vx::ui::DialogShown& shown, int id)
{
    for (const vx::ui::ControlShown& c : shown.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

class ExpressionDialogTest : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        // The responder is held by address. The person is a member of the fixture, so it outlives
        // each dialog a test opens, and TearDown unhooks it before it is destroyed.
        vx::ui::setResponder(&person);
        // The third column is computed, so that a test can check that it is left out of the
        // dialog's column list.
        w = open(u"release 11;\r\nreportflow(units=1 processing=0)\r\ndetail(height=20)\r\n"
                 u"table(column=(type=long name=amount dbname=\"amount\") "
                 u"column=(type=char(10) name=city dbname=\"city\") "
                 u"column=(type=long name=twice dbname=\"twice\" compute=\"amount * 2\"))\r\n");
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override
    {
        vx::ui::setResponder(nullptr);
        ReportWindowTest::TearDown();
    }
    // Puts the text into control 110, the expression field, and then presses the button. pressed()
    // changes no control, so the text of the round before stays in the field.
    static vx::ui::DialogAnswer typed(const char16_t* text, int button)
    {
        return vx::ui::DialogAnswer{{{110, text}}, button};
    }
    static vx::ui::DialogAnswer pressed(int button) { return vx::ui::DialogAnswer{{}, button}; }
    // Copies the text before freeing it. A pointer other than `start` was allocated from the
    // report's context and is the caller's to free, while `start` is a member array that must
    // never reach memFree. The window has to be alive still, because the context is found through
    // it.
    std::u16string take(WCHAR* text)
    {
        std::u16string out = text ? text : u"<null>";
        if (text && text != start)
            memFree(rfReportOfWindow(w)->context, text);
        return out;
    }

    Person person;
    HWND w = nullptr;
    // Used for its address as much as for its text: a pointer still equal to `start` shows that
    // the dialog put nothing in its place.
    WCHAR start[16] = u"amount";
};

TEST_F(ExpressionDialogTest, OkTakesAnExpressionThatCompiles)
{
    person.rounds = {typed(u"amount + 1", IDOK)};
    WCHAR* text = start;
    // The pointer is passed by address because OK replaces it with a new text. The call answers 0
    // for OK and -9 for a cancelled dialog.
    EXPECT_EQ(rfExprDialog(w, parent, nullptr, &text, 0), 0);
    EXPECT_EQ(take(text), u"amount + 1");
    ASSERT_EQ(person.seen.size(), 1u);
    const vx::ui::DialogShown& shown = person.seen[0];
    EXPECT_EQ(shown.templateId, 18u);
    ASSERT_NE(control(shown, 110), nullptr);
    EXPECT_EQ(control(shown, 110)->text, u"amount") << "the text it starts with";
    // Columns, without the computed one; the function templates.
    EXPECT_EQ(control(shown, 112)->items, (std::vector<std::u16string>{u"amount", u"city"}));
    EXPECT_GT(control(shown, 113)->items.size(), 100u);
}

TEST_F(ExpressionDialogTest, OkOnABadExpressionBeepsAndStays)
{
    person.rounds = {typed(u"amount +", IDOK), pressed(IDCANCEL)};
    // The counter is not reset between tests, so the beep is checked as a difference.
    const unsigned beeps = vx::display::beepCount();
    WCHAR* text = start;
    EXPECT_EQ(rfExprDialog(w, parent, nullptr, &text, 0), -9);
    EXPECT_EQ(text, start) << "a cancelled dialog leaves the text";
    EXPECT_EQ(person.seen.size(), 2u) << "the dialog stayed for a second round";
    EXPECT_EQ(person.boxes.size(), 1u) << "the compiler's message";
    EXPECT_EQ(vx::display::beepCount(), beeps + 1);
}

TEST_F(ExpressionDialogTest, VerifyAndTheOperatorButtons)
{
    // Button 111 verifies, first an empty text and then "amount". Button 114 then appends " + "
    // and 117 appends " * ", giving "amount + " and then "amount +  * ". The two blanks in the
    // middle are the end of one operator and the start of the next.
    person.rounds = {
        typed(u"", 111), typed(u"amount", 111), pressed(114), pressed(117), pressed(IDCANCEL)};
    WCHAR* text = nullptr;
    EXPECT_EQ(rfExprDialog(w, parent, nullptr, &text, 0), -9);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(person.boxes,
        (std::vector<std::u16string>{u"NULL expression is not valid.", u"Expression is OK."}));
    // An assertion rather than an expectation, because the lines below index up to seen[4].
    ASSERT_EQ(person.seen.size(), 5u);
    EXPECT_EQ(control(person.seen[0], 110)->text, u"") << "no text to start with";
    EXPECT_EQ(control(person.seen[3], 110)->text, u"amount + ");
    EXPECT_EQ(control(person.seen[4], 110)->text, u"amount +  * ");
}

TEST_F(ExpressionDialogTest, EmptyAndBooleanExpressions)
{
    // An empty expression is taken only where allowed.
    person.rounds = {typed(u"", IDOK)};
    WCHAR* text = start;
    // The last argument, 1 here, lets an empty expression through. The same round with 0 further
    // down brings up a message instead and keeps the dialog open until it is cancelled.
    EXPECT_EQ(rfExprDialog(w, parent, nullptr, &text, 1), 0);
    EXPECT_EQ(take(text), u"");
    // Clears the rounds, the index and everything recorded, so that the counts and boxes of the
    // next dialog start from nothing.
    person = Person{};
    vx::ui::setResponder(&person);
    person.rounds = {typed(u"", IDOK), pressed(IDCANCEL)};
    text = start;
    EXPECT_EQ(rfExprDialog(w, parent, nullptr, &text, 0), -9);
    EXPECT_EQ(person.boxes, (std::vector<std::u16string>{u"NULL expression is not valid."}));
    // The boolean form takes a condition.
    person = Person{};
    vx::ui::setResponder(&person);
    person.rounds = {typed(u"amount > 3", IDOK)};
    text = start;
    EXPECT_EQ(rfExprDialogBoolean(w, parent, nullptr, &text, 0), 0);
    EXPECT_EQ(take(text), u"amount > 3");
}

TEST_F(ExpressionDialogTest, NoDialogWithoutMessageBoxesOrReport)
{
    rfReportOfWindow(w)->stateB |= RF_B_NO_MESSAGE_BOXES;
    WCHAR* text = start;
    // With the flag set the caller gets the same -9 as for a cancelled dialog, so the result alone
    // does not tell the two apart; the empty `seen` does.
    EXPECT_EQ(rfExprDialog(w, parent, nullptr, &text, 0), -9);
    EXPECT_TRUE(person.seen.empty());
    // The parent window has no report, which is answered differently from a cancel. The null text
    // pointer below gets that answer too, although the report still has its no-message-boxes flag,
    // so the flag does not hide a bad argument.
    EXPECT_EQ(rfExprDialog(parent, parent, nullptr, &text, 0), RF_CTL_UNUSABLE);
    EXPECT_EQ(rfExprDialog(w, parent, nullptr, nullptr, 0), RF_CTL_UNUSABLE);
    EXPECT_EQ(text, start);
}

TEST_F(ExpressionDialogTest, HelpOpensTheReportsHelp)
{
    WCHAR* error = rfModifyWindow(w, u"reportflow.help.file='calc.hlp' reportflow.help.command=0");
    EXPECT_EQ(error, nullptr);
    // Emptied after the setup, so that a Help entry found later can only come from button 122.
    vx::ui::clearShownLog();
    person.rounds = {pressed(122), pressed(IDCANCEL)};
    WCHAR* text = start;
    EXPECT_EQ(rfExprDialog(w, parent, nullptr, &text, 0), -9);
    bool opened = false;
    for (const vx::ui::Shown& s : vx::ui::shownLog())
        opened = opened || (s.kind == vx::ui::Shown::Kind::Help && s.help.file == u"calc.hlp");
    EXPECT_TRUE(opened);
}

}  // namespace
