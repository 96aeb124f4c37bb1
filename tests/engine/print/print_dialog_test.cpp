// The Print dialog driven through the platform's responder: what it shows,
// the statements its answers make (typed texts kept as texts), and the
// report's "modified" state left as it was.

#include <string>

#include <gtest/gtest.h>

#include "engine/print/print_dialog.h"
#include "platform/ui/dialog.h"
#include "platform/ui/responder.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/print_settings.h"

namespace {

using model_fixture::ReportTest;

// Runs rfPrintDialog without a user: the responder returns a prepared answer and keeps what was
// shown, and the tests then read the outcome from the report's properties. Answers must be set
// before the call, and they stay in force until replaced, since showing a dialog does not use them
// up. The fixture's report starts with four copies, while the dialog opens with one, so the copy
// count tells whether an answer was applied.
class Person : public vx::ui::Responder {
public:
    vx::ui::DialogAnswer dialog(const vx::ui::DialogShown& shown) override
    {
        seen = shown;
        return answer;
    }
    vx::ui::FileDialogAnswer fileDialog(const vx::ui::FileDialogShown& shown) override
    {
        file = shown;
        return fileAnswer;
    }
    vx::ui::DialogAnswer answer;
    vx::ui::FileDialogAnswer fileAnswer;
    vx::ui::DialogShown seen;
    vx::ui::FileDialogShown file;
};

// Gives null for an id the dialog does not have. The pointer leads into the given record, so it is
// good only until the next dialog overwrites person.seen.
const vx::ui::ControlShown* control(const vx::ui::DialogShown& shown, int id)
{
    for (const vx::ui::ControlShown& c : shown.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

class PrintDialogTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        vx::ui::setResponder(&person);
        report = compileReady(u"release 11;\r\nreportflow(units=1 print.copies=4)\r\n"
                              u"table(column=(type=long name=a dbname=\"a\"))\r\n");
        ASSERT_NE(report, nullptr);
    }
    void TearDown() override
    {
        // The responder is a member of this fixture, so it is unregistered before the fixture is
        // destroyed and the registered pointer goes stale.
        vx::ui::setResponder(nullptr);
        ReportTest::TearDown();
    }

    Person person;
    RFReportRecord* report = nullptr;
    PrintSettings dir_{"vx-print-dialog"};
};

TEST_F(PrintDialogTest, OkWithoutChangesKeepsTheModifiedState)
{
    // Values unlike those the dialog opens with, so the checks below can tell that OK wrote the
    // dialog's own: range '4' becomes empty and collate goes from no to yes.
    modify(report, u"reportflow.print.page.range='4' reportflow.print.collate=no");
    // Cleared in a later call, so that the edits above cannot leave the state set before the
    // dialog runs.
    modify(report, u"reportflow.syntax.modified=no");
    person.answer.button = IDOK;
    EXPECT_EQ(rfPrintDialog(report, nullptr), IDOK);
    EXPECT_EQ(person.seen.templateId, 3502u);
    EXPECT_EQ(person.seen.caption, u"Print");
    ASSERT_NE(control(person.seen, 3110), nullptr);
    EXPECT_EQ(control(person.seen, 3110)->text, u"PDF Writer");
    // The field shows 1 although the report asks for 4 copies: the dialog does not start from the
    // report's count.
    EXPECT_EQ(control(person.seen, 3111)->text, u"1");
    EXPECT_EQ(control(person.seen, 3112)->checked, 1);
    EXPECT_EQ(control(person.seen, 3120)->checked, 1);
    // The order matters: the position of the chosen entry is what ends up in rangeinclude, 0 for
    // the first and 2 for "Odd Pages".
    EXPECT_EQ(control(person.seen, 3116)->items,
        (std::vector<std::u16string>{u"All Pages in Range", u"Even Pages", u"Odd Pages"}));
    // Without print preview there is no current page.
    EXPECT_NE(control(person.seen, 3113)->style & WS_DISABLED, 0u);

    EXPECT_EQ(describe(report, u"reportflow.print.copies"), u"1");
    EXPECT_EQ(describe(report, u"reportflow.print.collate"), u"yes");
    EXPECT_EQ(describe(report, u"reportflow.print.page.range"), u"");
    EXPECT_EQ(describe(report, u"reportflow.print.page.rangeinclude"), u"0");
    EXPECT_EQ(describe(report, u"reportflow.syntax.modified"), u"no");
}

TEST_F(PrintDialogTest, TypedPagesAndChoices)
{
    // Check boxes are answered with "0" or "1" and the list with the text of its entry. Typing
    // pages is enough for them to be used; no other control is answered to select a range.
    person.answer = {{{3115, u"1-3,7"}, {3111, u"2"}, {3120, u"0"}, {3116, u"Odd Pages"}}, IDOK};
    EXPECT_EQ(rfPrintDialog(report, nullptr), IDOK);
    EXPECT_EQ(describe(report, u"reportflow.print.page.range"), u"1-3,7");
    EXPECT_EQ(describe(report, u"reportflow.print.copies"), u"2");
    EXPECT_EQ(describe(report, u"reportflow.print.collate"), u"no");
    EXPECT_EQ(describe(report, u"reportflow.print.page.rangeinclude"), u"2");

    // Copies that are no number count as 1.
    person.answer = {{{3111, u"many"}}, IDOK};
    // The previous round left 2 copies, so the 1 read below was written by this one.
    EXPECT_EQ(rfPrintDialog(report, nullptr), IDOK);
    EXPECT_EQ(describe(report, u"reportflow.print.copies"), u"1");
}

TEST_F(PrintDialogTest, QuotesInTypedTextsStayInThem)
{
    // A quote cannot end the page range and start statements of its own.
    const std::u16string typed = u"1' reportflow.print.copies='9' reportflow.color='255";
    // The typed text holds an odd number of single quotes. Pasted unescaped into a modify
    // statement, the first would close the value, and the rest would be read as settings for
    // copies and color.
    person.answer = {{{3115, typed}}, IDOK};
    EXPECT_EQ(rfPrintDialog(report, nullptr), IDOK);
    EXPECT_EQ(describe(report, u"reportflow.print.page.range"), typed);
    EXPECT_EQ(describe(report, u"reportflow.print.copies"), u"1");
    EXPECT_NE(describe(report, u"reportflow.color"), u"255");

    // At most 199 characters of the page field are taken.
    person.answer = {{{3115, std::u16string(300, u'1')}}, IDOK};
    // Of the 300 characters typed, the first 199 reach the report and the rest are dropped without
    // refusing the dialog.
    EXPECT_EQ(rfPrintDialog(report, nullptr), IDOK);
    EXPECT_EQ(describe(report, u"reportflow.print.page.range"), std::u16string(199, u'1'));

    // The chosen file's name likewise.
    const std::u16string path = u"/tmp/o'brien~x\".prn";
    // Ticking 3119 makes OK go on to the file prompt, which fileAnswer then answers. The path
    // holds a single quote, a tilde and a double quote, and has to come back with all three.
    person.answer = {{{3119, u"1"}}, IDOK};
    person.fileAnswer.paths = {path};
    EXPECT_EQ(rfPrintDialog(report, nullptr), IDOK);
    EXPECT_EQ(person.file.title, u"Print to File");
    ASSERT_EQ(person.file.filter.size(), 1u);
    EXPECT_EQ(person.file.filter[0].second, u"*.prn");
    // Checked first because building a string from a null pointer is undefined.
    ASSERT_NE(report->printFileName, nullptr);
    EXPECT_EQ(std::u16string(report->printFileName), path);
}

TEST_F(PrintDialogTest, CancelledAtAnyStageChangesNothingToPrint)
{
    person.answer = {{{3115, u"5"}}, IDCANCEL};
    EXPECT_EQ(rfPrintDialog(report, nullptr), 0);
    // Still the fixture's 4; an accepted dialog would have written 1.
    EXPECT_EQ(describe(report, u"reportflow.print.copies"), u"4");
    // The file prompt cancelled: the dialog answers 0.
    person.answer = {{{3119, u"1"}}, IDOK};
    // An empty list of paths stands for a cancelled file prompt. It turns the whole result into 0
    // even though the Print dialog itself was answered with IDOK.
    person.fileAnswer.paths.clear();
    EXPECT_EQ(rfPrintDialog(report, nullptr), 0);
    EXPECT_EQ(rfPrintAfterDialog(report, nullptr, 0, nullptr), 0);
}

}  // namespace
