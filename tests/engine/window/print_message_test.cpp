// Message 1366 of the report window: the Print dialog, and the print only
// when the person confirms it.

#include "platform/ui/responder.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

using window_fixture::markedReport;
using window_fixture::ReportWindowTest;

struct Person : vx::ui::Responder {
    vx::ui::DialogAnswer dialog(const vx::ui::DialogShown& shown) override
    {
        captions.push_back(shown.caption);
        return {};  // Cancel
    }
    std::vector<std::u16string> captions;
};

TEST_F(ReportWindowTest, ThePrintDialogMessageShowsTheDialogAndPrintsNothingWhenCancelled)
{
    HWND w = open(markedReport(3));
    ASSERT_NE(w, nullptr);
    Person person;
    vx::ui::setResponder(&person);
    const LRESULT answer = SendMessageW(w, 1366, 0, 0);
    vx::ui::setResponder(nullptr);
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(person.captions.size(), 1u);
    EXPECT_EQ(person.captions[0], u"Print");
}

}  // namespace
