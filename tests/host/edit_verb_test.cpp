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

class EditVerb : public model_fixture::ReportTest {
protected:
    ScratchDirectory scratch;
    std::ostringstream out;
    std::ostringstream err;

    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        const std::string path = scratch.native("items.rfs");
        std::ofstream(path) << kReport;
        args.insert(args.begin(), {"edit", path});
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
        {"--row", "1"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(out.str(), "");
    }
}

TEST(EditKeys, ReadsNamesModifiersAndBraces)
{
    std::string error;
    auto keys = parseEditKeys("a{Ctrl+Shift+Z}{F4}{{", &error);
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->size(), 4u);
    EXPECT_EQ((*keys)[0].vk, 'A');
    EXPECT_FALSE((*keys)[0].shift);
    EXPECT_TRUE((*keys)[1].ctrl && (*keys)[1].shift && (*keys)[1].vk == 'Z');
    EXPECT_EQ((*keys)[3].ch, u'{');
}

}  // namespace
