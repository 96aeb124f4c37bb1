// A graph string set from an item of the report in a window, as the graph
// reads its hidden report: at most 511 units, into the request's 512-unit
// buffer with its terminator.

#include <string>

#include "graph/graph_string.h"
#include "runtime/memory/mem_context.h"
#include "tests/engine/window/report_window_fixture.h"

namespace {

// Writes texts of different lengths into a report item through rfSetItemString and reads each back
// into a graph string with bgrStrSetItemText. The report window comes from the base fixture, and
// the memory context made in SetUp backs the strings. The context goes before the base fixture is
// taken down.
class GraphItemText : public window_fixture::ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        context_ = memContextCreate(0);
    }
    void TearDown() override
    {
        memContextDestroy(context_);
        ReportWindowTest::TearDown();
    }
    MemContext* context_ = nullptr;
};

TEST_F(GraphItemText, LongItemsAreCutToTheBuffer)
{
    HWND w =
        open(u"release 11;\r\ntable(column=(type=char(900) name=t dbname=\"t\"))\r\n"
             u"data(\"x\",)\r\n"
             u"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"20\" name=c_t)\r\n");
    ASSERT_NE(w, nullptr);
    struct Case {
        size_t length;
        size_t kept;
    };
    // 511 units fit exactly. At 512 the last unit is lost, because the terminator needs the final
    // place in the buffer.
    for (const Case& c : {Case{10, 10}, Case{511, 511}, Case{512, 511}, Case{800, 511}}) {
        SCOPED_TRACE(c.length);
        const std::u16string item(c.length, u'q');
        ASSERT_GE(rfSetItemString(w, 1, 1, item.c_str()), 0);
        // Made anew for each length and gone at the end of the pass, well before TearDown destroys
        // its context.
        BGRString text({context_, nullptr});
        bgrStrSetItemText(&text, w, 1, 1);
        ASSERT_NE(text.text, nullptr);
        EXPECT_EQ(static_cast<size_t>(text.length), c.kept);
        EXPECT_EQ(std::u16string(text.text), item.substr(0, c.kept));
    }
    // A window of a class without a report behind it: the read must answer -5.
    HWND plain = CreateWindowExW(0, testWindowClass(u"VxNoReport"), u"", WS_POPUP, 0, 0, 10, 10,
        nullptr, nullptr, nullptr, nullptr);
    BGRString none({context_, nullptr});
    EXPECT_EQ(bgrStrSetItemText(&none, plain, 1, 1), -5);
    DestroyWindow(plain);
}

}  // namespace
