// The edit verb: keys typed into a report window's edit field, the field's
// text before the last key and the items that changed, the host's events
// and answers, the report written afterwards, and the refusals of a row,
// column or key that is not there.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/command/edit_keys.h"
#include "host/command/reportflow_command.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

const char kReport[] =
    "release 11;\n"
    "reportflow(units=1)\n"
    "detail(height=26)\n"
    "table(column=(type=char(20) name=name dbname=\"name\")\n"
    " column=(type=number name=qty dbname=\"qty\" validation=\"number(gettext()) >= 0\")\n"
    " column=(type=char(1) name=paid dbname=\"paid\")\n"
    " column=(type=char(1) name=size dbname=\"size\" values=\"Small\tS/Medium\tM/Large\tL/\"))\n"
    "column(band=detail id=1 x=\"4\" y=\"3\" width=\"120\" height=\"20\" tabsequence=10 "
    "edit.case=upper)\n"
    "column(band=detail id=2 x=\"130\" y=\"3\" width=\"60\" height=\"20\" tabsequence=20)\n"
    "column(band=detail id=3 x=\"196\" y=\"3\" width=\"60\" height=\"20\" tabsequence=30 "
    "checkbox.text=\"paid\" checkbox.on=\"Y\" checkbox.off=\"N\")\n"
    "column(band=detail id=4 x=\"262\" y=\"3\" width=\"100\" height=\"20\" tabsequence=40 "
    "ddlb.allowedit=yes)\n"
    "data(\"LAMP\", 3, \"Y\", \"S\", \"CHAIR\", 5, \"N\", \"M\",)\n";

// Edit-mask columns of each kind of mask, and a drop-down report whose
// child report "sizes" lies in the same object library.
const char kLines[] =
    "release 11;\n"
    "reportflow(units=1)\n"
    "detail(height=26)\n"
    "table(column=(type=char(1) name=size dbname=\"size\")\n"
    " column=(type=date name=due dbname=\"due\")\n"
    " column=(type=number name=amount dbname=\"amount\")\n"
    " column=(type=char(10) name=phone dbname=\"phone\"))\n"
    "column(band=detail id=1 x=\"4\" y=\"3\" width=\"110\" height=\"20\" tabsequence=10 "
    "ddrf.name=sizes ddrf.displaycolumn=label ddrf.datacolumn=code ddrf.allowedit=yes)\n"
    "column(band=detail id=2 x=\"120\" y=\"3\" width=\"90\" height=\"20\" tabsequence=20 "
    "editmask.mask=\"mm/dd/yyyy\")\n"
    "column(band=detail id=3 x=\"216\" y=\"3\" width=\"90\" height=\"20\" tabsequence=30 "
    "editmask.mask=\"#,##0.00\")\n"
    "column(band=detail id=4 x=\"312\" y=\"3\" width=\"120\" height=\"20\" tabsequence=40 "
    "editmask.mask=\"(###) ###-####\")\n"
    "data(\"S\", 2024-03-01, 1234.5, \"5551234567\", \"L\", 2024-12-24, 7, \"\",)\n";

const char kSizes[] =
    "release 11;\n"
    "reportflow(units=1)\n"
    "detail(height=20)\n"
    "table(column=(type=char(1) name=code dbname=\"code\")\n"
    " column=(type=char(20) name=label dbname=\"label\"))\n"
    "column(band=detail id=2 x=\"2\" y=\"2\" width=\"96\" height=\"16\")\n"
    "data(\"S\", \"Small\", \"M\", \"Medium\", \"L\", \"Large\", \"X\", \"Extra large\",)\n";

class EditVerb : public model_fixture::ReportTest {
protected:
    ScratchDirectory scratch;
    std::ostringstream out;
    std::ostringstream err;

    int run(std::vector<std::string> args, const char* source = kReport)
    {
        out.str("");
        err.str("");
        const std::string path = scratch.native("items.rfs");
        std::ofstream(path) << source;
        args.insert(args.begin(), {"edit", path});
        return reportflowCommand(args, out, err);
    }

    // The order lines and their sizes put into one library; the lines'
    // entry is what the verb opens.
    std::string linesInLibrary()
    {
        const std::string library = scratch.native("lines.rfl");
        const std::string lines = scratch.native("lines.rfs");
        const std::string sizes = scratch.native("sizes.rfs");
        std::ofstream(lines) << kLines;
        std::ofstream(sizes) << kSizes;
        for (const auto& [entry, file] : {std::pair{"sizes", sizes}, std::pair{"lines", lines}}) {
            std::ostringstream ignored;
            EXPECT_EQ(reportflowCommand({"library", library, "put", entry, file}, ignored, err), 0)
                << err.str();
        }
        return library + "(lines)";
    }

    int runLines(std::vector<std::string> args)
    {
        const std::string entry = linesInLibrary();
        out.str("");
        err.str("");
        args.insert(args.begin(), {"edit", entry});
        return reportflowCommand(args, out, err);
    }
};

TEST_F(EditVerb, TypesIntoTheFieldsOfEachEditStyle)
{
    struct Case {
        std::vector<std::string> args;
        std::string printed;
    };
    const Case cases[] = {
        {{"--keys", "desk{Tab}12{Enter}"}, "12\n1\t1\tDESK\n1\t2\t12\n"},
        {{"--row", "2", "--column", "paid", "--keys", "{Space}{Tab}{Down}{Tab}"},
            "Large\n2\t3\tY\n2\t4\tL\n"},
        {{"--column", "size", "--keys", "{F4}{Down}{Down}{Enter}"}, "Large\n1\t4\tL\n"},
        {{"--column", "size", "--keys", "me{Tab}"}, "me\n1\t4\tM\n"},
        {{"--column", "2", "--keys", "99{Esc}{Tab}"}, "3\n"},
        {{"--keys", "{{x}}{Tab}"}, "{X}\n1\t1\t{X}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run(c.args), 0) << err.str();
        EXPECT_EQ(out.str(), c.printed);
    }
}

TEST_F(EditVerb, PrintsTheEventsAndTakesTheAnswers)
{
    // A refused row change keeps the first row: the qty typed is taken, the
    // row stays, and the field shows the item again.
    EXPECT_EQ(
        run({"--column", "qty", "--keys", "7{Down}{Tab}", "--events", "--answer", "2050=1"}), 0);
    EXPECT_EQ(out.str(), "7\n1\t2\t7\n");
    EXPECT_NE(err.str().find("event 256\t1\tqty\t7\t2\n"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("event 2050\t1\t2\n"), std::string::npos) << err.str();
    // A negative qty breaks the validation rule: rejected, the focus stays.
    EXPECT_EQ(run({"--column", "qty", "--keys", "-4{Tab}", "--events", "--answer", "512=1"}), 0);
    EXPECT_EQ(out.str(), "-4\n");
    EXPECT_NE(err.str().find("event 512\t1\tqty\t-4"), std::string::npos) << err.str();
}

// A check box and radio buttons of three columns (Small, Medium, Large at
// x 100, 140 and 180), each of the two rows 26 pixels high.
const char kChoices[] =
    "release 11;\n"
    "reportflow(units=1)\n"
    "detail(height=26)\n"
    "table(column=(type=char(1) name=paid dbname=\"paid\")\n"
    " column=(type=char(1) name=size dbname=\"size\" values=\"Small\tS/Medium\tM/Large\tL/\"))\n"
    "column(band=detail id=1 x=\"4\" y=\"3\" width=\"90\" height=\"20\" tabsequence=10 "
    "checkbox.text=\"paid\" checkbox.on=\"Y\" checkbox.off=\"N\")\n"
    "column(band=detail id=2 x=\"100\" y=\"3\" width=\"120\" height=\"20\" tabsequence=20 "
    "radiobuttons.columns=3)\n"
    "data(\"Y\", \"S\", \"N\", \"M\",)\n";

// A click on a check box or a radio button makes its item current and
// changes it; a click beside the items leaves the current item as it is.
TEST_F(EditVerb, ClicksChangeCheckBoxesAndRadioButtons)
{
    struct Case {
        std::string keys;
        std::string printed;
    };
    const Case cases[] = {
        {"{Click 20,13}", "\n1\t1\tN\n"},
        {"{Click 20,39}{Click 20,39}{Space}", "\n2\t1\tY\n"},
        {"{Click 190,13}", "\n1\t2\tL\n"},
        {"{Click 105,39}{Tab}", "\n2\t2\tS\n"},
        {"{Click 300,39}{Space}", "\n1\t1\tN\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(run({"--keys", c.keys}, kChoices), 0) << err.str();
        EXPECT_EQ(out.str(), c.printed);
    }
}

// A click on another item gives its field the focus, so typing goes into
// it; a click inside the field places the caret there and reaches the host
// as the report's own click.
TEST_F(EditVerb, ClicksMoveTheFieldAndReachTheReport)
{
    EXPECT_EQ(run({"--keys", "{Click 150,13}7{Tab}"}), 0) << err.str();
    EXPECT_EQ(out.str(), "7\n1\t2\t7\n");
    EXPECT_EQ(run({"--keys", "{Click 150,39}{Click 150,39}7{Tab}"}), 0) << err.str();
    EXPECT_EQ(out.str(), "57\n2\t2\t57\n");
    EXPECT_EQ(run({"--events", "--keys", "{Click 50,13}x{Tab}"}), 0) << err.str();
    EXPECT_EQ(out.str(), "LAMPX\n1\t1\tLAMPX\n");
    const std::string events = err.str();
    const size_t down = events.find("event 1281\n");
    EXPECT_NE(down, std::string::npos) << events;
    EXPECT_NE(events.find("event 2313\n", down), std::string::npos) << events;
}

// A Modify of the current column's edit style makes its field again, so
// the keys typed afterwards follow the new style.
TEST_F(EditVerb, ModifiesTheReportWhileItsFieldIsShown)
{
    EXPECT_EQ(run({"-m", "name.edit.case=lower", "--keys", "DeSk{Tab}"}), 0) << err.str();
    EXPECT_EQ(out.str(), "desk\n1\t1\tdesk\n");
    EXPECT_EQ(run({"-m", "name.edit.limit=2", "--keys", "desk{Tab}"}), 0) << err.str();
    EXPECT_EQ(out.str(), "DE\n1\t1\tDE\n");
    EXPECT_EQ(run({"-m", "name.nosuch=1", "--keys", "x"}), 1);
    EXPECT_EQ(out.str(), "");
}

TEST_F(EditVerb, WritesTheReportAfterTheKeys)
{
    const std::string saved = scratch.native("after.rfs");
    EXPECT_EQ(run({"--keys", "desk{Tab}", "-o", saved}), 0) << err.str();
    std::ifstream in(saved);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("\"DESK\""), std::string::npos) << text;
}

TEST_F(EditVerb, RefusesWhatIsNotThere)
{
    const std::vector<std::string> refused[] = {
        {"--row", "3", "--keys", "x"},
        {"--column", "9", "--keys", "x"},
        {"--column", "nosuch", "--keys", "x"},
        {"--keys", "{Nope}"},
        {"--keys", "{Tab"},
        {"--keys", "a}b"},
        {"--keys", "{Click 3}"},
        {"--keys", "{Click 3,-4}"},
        {"--keys", "{Click 99999,1}"},
        {"--keys", "{MouseDown 3}"},
        {"--keys", "{MouseMove}"},
        {"--keys", "{MouseUpp 3,4}"},
        {"--row", "1"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(out.str(), "");
    }
}

// Drags in the window through the mouse keys: a grid's heading dragged by
// its right edge widens its column, by its middle moves it, and the report
// written afterwards keeps what the drags did.
TEST_F(EditVerb, DragsAGridsHeadings)
{
    const char kGrid[] =
        "release 11;\n"
        "reportflow(units=1 processing=1)\n"
        "header(height=24)\n"
        "detail(height=20)\n"
        "table(column=(type=char(20) name=item dbname=\"item\")\n"
        " column=(type=number name=qty dbname=\"qty\"))\n"
        "text(band=header name=item_t x=\"2\" y=\"4\" width=\"150\" height=\"16\" text=\"Item\")\n"
        "text(band=header name=qty_t x=\"154\" y=\"4\" width=\"60\" height=\"16\" text=\"Qty\")\n"
        "column(band=detail id=1 name=item x=\"2\" y=\"2\" width=\"150\" height=\"16\")\n"
        "column(band=detail id=2 name=qty x=\"154\" y=\"2\" width=\"60\" height=\"16\")\n"
        "data(\"Lamp\", 4,)\n";
    struct Case {
        std::string keys;
        std::string answers;  // the column order, then x and width of item and qty
    };
    const Case cases[] = {
        {"{MouseDown 152,10}{MouseMove 170,10}{MouseMove 182,10}{MouseUp 182,10}",
            "1\t2\n2\n180\n184\n60\n"},
        {"{MouseDown 184,10}{MouseMove 40,10}{MouseUp 40,10}", "2\t1\n64\n150\n2\n60\n"},
        // A move without the button held drags nothing.
        {"{MouseMove 184,10}{MouseMove 40,10}{MouseUp 40,10}", "1\t2\n2\n150\n154\n60\n"},
    };
    // The source written, and a report file with its rows.
    for (const char* name : {"dragged.rfs", "dragged.rfr"}) {
        const std::string written = scratch.native(name);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.keys);
            ASSERT_EQ(run({"--keys", c.keys, "-o", written}, kGrid), 0) << err.str();
            std::ostringstream answers;
            const std::vector<std::string> request = {"describe", written,
                "reportflow.table.gridcolumns item.x item.width qty.x qty.width"};
            ASSERT_EQ(reportflowCommand(request, answers, err), 0) << err.str();
            EXPECT_EQ(answers.str(), c.answers);
        }
    }
}

// Each mask shows the item's value in its own form and gives the item a
// value of its column's type: a date, a number, a string without the
// mask's literals.
TEST_F(EditVerb, TypesThroughTheColumnsEditMasks)
{
    struct Case {
        std::vector<std::string> args;
        std::string printed;
    };
    const Case cases[] = {
        {{"--column", "due", "--keys", "04152025{Tab}"}, "04/15/2025\n1\t2\t2025-04-15\n"},
        {{"--column", "amount", "--keys", "{Tab}"}, "1,234.50\n"},
        {{"--column", "amount", "--keys", "88{Tab}"}, "8,834.50\n1\t3\t8834.5\n"},
        {{"--column", "phone", "--keys", "{Home}999{Tab}"}, "(999) 123-4567\n1\t4\t9991234567\n"},
        {{"--row", "2", "--column", "phone", "--keys", "8005551212{Tab}"},
            "(800) 555-1212\n2\t4\t8005551212\n"},
        {{"--row", "2", "--column", "due", "--keys", "11{Esc}{Tab}"}, "12/24/2024\n"},
        // A click on the calendar button's place of a column not yet
        // current opens the calendar; Right and Enter pick the next day.
        {{"-m", "due.editmask.ddcalendar=yes", "--keys", "{Click 205,13}{Right}{Enter}{Tab}"},
            "03/02/2024\n1\t2\t2024-03-02\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run(c.args, kLines), 0) << err.str();
        EXPECT_EQ(out.str(), c.printed);
    }
}

TEST_F(EditVerb, ChoosesFromTheDropDownReport)
{
    struct Case {
        std::vector<std::string> args;
        std::string printed;
    };
    const Case cases[] = {
        {{"--keys", "{Tab}"}, "Small\n"},
        {{"--keys", "{F4}{Down}{Down}{Enter}"}, "Large\n1\t1\tL\n"},
        {{"--keys", "Medium{Tab}"}, "Medium\n1\t1\tM\n"},
        // Typing makes the first row that begins with the text current; the
        // arrow steps on from there.
        {{"--keys", "la{Down}{Tab}"}, "Extra large\n1\t1\tX\n"},
        {{"--row", "2", "--keys", "{Up}{Tab}"}, "Medium\n2\t1\tM\n"},
        // Esc puts the item's row back as the child's current row.
        {{"--keys", "{Down}{Esc}{Tab}"}, "Small\n"},
        {{"--keys", "{F4}{Down}{Esc}{Down}{Tab}"}, "Medium\n1\t1\tM\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(runLines(c.args), 0) << err.str();
        EXPECT_EQ(out.str(), c.printed);
    }
}

// A report read from a plain file finds its drop-down report's child in
// the libraries of the command's --library list.
TEST_F(EditVerb, FindsTheDropDownChildInTheLibraryList)
{
    const std::string library = scratch.native("sizes.rfl");
    const std::string sizes = scratch.native("sizes.rfs");
    const std::string lines = scratch.native("lines.rfs");
    std::ofstream(sizes) << kSizes;
    std::ofstream(lines) << kLines;
    std::ostringstream ignored;
    ASSERT_EQ(reportflowCommand({"library", library, "put", "sizes", sizes}, ignored, err), 0)
        << err.str();
    const std::vector<std::string> keys = {"--keys", "{F4}{Down}{Down}{Enter}"};
    std::vector<std::string> args = {"--library", library, "edit", lines};
    args.insert(args.end(), keys.begin(), keys.end());
    EXPECT_EQ(reportflowCommand(args, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "Large\n1\t1\tL\n");
    // Without the list the column has no child to choose from.
    out.str("");
    args = {"edit", lines};
    args.insert(args.end(), keys.begin(), keys.end());
    EXPECT_EQ(reportflowCommand(args, out, err), 0) << err.str();
    EXPECT_EQ(out.str().find("Large"), std::string::npos);
}

// A report that query mode takes: its rows come from a select.  The paid
// column's criteria are typed past its check box.
const char kQuery[] =
    "release 11;\n"
    "reportflow(units=1)\n"
    "detail(height=26)\n"
    "table(column=(type=char(20) name=name dbname=\"items.name\")\n"
    " column=(type=number name=qty dbname=\"items.qty\")\n"
    " column=(type=char(1) name=paid dbname=\"items.paid\")\n"
    " retrieve=\"select items.name, items.qty, items.paid from items\")\n"
    "column(band=detail id=1 x=\"4\" y=\"3\" width=\"120\" height=\"20\" tabsequence=10)\n"
    "column(band=detail id=2 x=\"130\" y=\"3\" width=\"60\" height=\"20\" tabsequence=20)\n"
    "column(band=detail id=3 x=\"196\" y=\"3\" width=\"60\" height=\"20\" tabsequence=30 "
    "checkbox.text=\"paid\" checkbox.on=\"Y\" checkbox.off=\"N\" criteria.override_edit=yes)\n"
    "data(\"LAMP\", 3, \"Y\", \"CHAIR\", 5, \"N\",)\n";

// In query mode the keys type criteria, which the verb prints as the
// criteria rows' items.  A column that overrides its edit style takes its
// criteria through the query edit field; the sort row chooses its order
// through the sort static and its list; the field goes back to the
// column's own when query mode is left.
TEST_F(EditVerb, TypesCriteriaInQueryMode)
{
    struct Case {
        std::vector<std::string> args;
        std::string printed;
    };
    const Case cases[] = {
        {{"-m", "reportflow.querymode=yes", "--keys", ">2{Tab}{Tab}= Y{Tab}"},
            "= Y\n1\t1\t>2\n1\t3\t= Y\n"},
        // Without the override a check box takes no typing.
        {{"-m", "reportflow.querymode=yes", "-m", "paid.criteria.override_edit=no", "--keys",
             "{Tab}{Tab}Y{Tab}"},
            "\n"},
        {{"-m", "reportflow.querysort=yes", "-m", "reportflow.querymode=yes", "--keys",
             "{F4}{Up}{Enter}"},
            "Descending\n1\t1\tDescending\n"},
        // Query sort switched on and off in query mode: the first row takes
        // the sort static, then its own field again.
        {{"-m", "reportflow.querymode=yes", "-m", "reportflow.querysort=yes", "--keys",
             "{F4}{Up}{Enter}"},
            "Descending\n1\t1\tDescending\n"},
        {{"-m", "reportflow.querysort=yes", "-m", "reportflow.querymode=yes", "-m",
             "reportflow.querysort=no", "--keys", ">2{Tab}"},
            ">2\n1\t1\t>2\n"},
        {{"-m", "reportflow.querymode=yes", "-m", "reportflow.querymode=no", "--column", "paid",
             "--keys", "{Tab}{Tab}{Space}{Tab}"},
            "\n1\t3\tN\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run(c.args, kQuery), 0) << err.str();
        EXPECT_EQ(out.str(), c.printed);
    }
}

TEST(EditKeys, ReadsNamesModifiersAndBraces)
{
    std::string error;
    auto keys = parseEditKeys("a{Ctrl+Shift+Z}{F4}{{{Click 12,340}", &error);
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->size(), 5u);
    EXPECT_TRUE((*keys)[4].click && (*keys)[4].x == 12 && (*keys)[4].y == 340);
    EXPECT_EQ((*keys)[0].vk, 'A');
    EXPECT_FALSE((*keys)[0].shift);
    EXPECT_TRUE((*keys)[1].ctrl && (*keys)[1].shift && (*keys)[1].vk == 'Z');
    EXPECT_EQ((*keys)[3].ch, u'{');
}

}  // namespace
