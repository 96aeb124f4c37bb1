// A user's XHTML export template merged into the XHTML page through
// Describe of "reportflow.data.xhtml": extra and emptied attributes, input
// types the template changes, inline styles that override the control's
// style rule, and templates that are not used: not well-formed ones, and
// ones whose entities would reach outside the template.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/loaders/loader_directory.h"
#include "tests/web/web_fixture.h"

namespace {

std::string readFile(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string, so a missing file shows up only when
    // its text is searched.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Right for ASCII only, as one byte becomes one code unit.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The report's source quotes the template: its double quotes escaped.
std::u16string quoted(const std::u16string& text)
{
    // The attribute name="x" becomes name=~"x~". Only quotes are escaped; a tilde in the template
    // goes through as it is.
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'"')
            out += u'~';
        out += c;
    }
    return out;
}

class XhtmlTemplate : public web_fixture::WebReportTest {
protected:
    void SetUp() override
    {
        // Set before the test body runs, so that the directory is known when the first page is
        // described.
        shSetLoaderDirectory(utf8ToUtf16(VX_XML_LIBRARY_DIR).c_str());
        dir_ = std::filesystem::temp_directory_path() /
            ("xhtml_template_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        // The base class tears down first, and the folder its reports publish into goes last.
        WebReportTest::TearDown();
        std::filesystem::remove_all(dir_);
    }

    // An input form of an edit field, a check box, a drop-down list and a
    // total, with the template named by the export block.
    std::string page(const std::u16string& xhtml)
    {
        // The same folder that styleSheet() searches, passed to the report as the publish path of
        // its style sheet.
        const std::u16string d = wide(dir_.string());
        // The template called "other" comes first and must be passed over, since useTemplate names
        // "mine". The two rows are Ann, paid, size M, 3 and Bob, not paid, size S, 4, so the total
        // shows 3 + 4 = 7, the text by which the tests find it.
        RFReportRecord* r = ready(
            u"release 11;\r\n"
            u"reportflow(units=1)\r\n"
            u"header(height=0)\r\ndetail(height=24)\r\nsummary(height=20)\r\nfooter(height=0)\r\n"
            u"table(column=(type=char(20) name=who dbname=\"who\")\r\n"
            u" column=(type=char(1) name=paid dbname=\"paid\")\r\n"
            u" column=(type=char(1) name=size dbname=\"size\" values=\"Small\tS/Medium\tM/\")\r\n"
            u" column=(type=number name=amount dbname=\"amount\"))\r\n"
            u"column(band=detail id=1 x=\"4\" y=\"2\" width=\"120\" height=\"20\" tabsequence=10 "
            u"edit.limit=12)\r\n"
            u"column(band=detail id=2 x=\"130\" y=\"2\" width=\"60\" height=\"20\" tabsequence=20 "
            u"checkbox.text=\"paid\" checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
            u"column(band=detail id=3 x=\"200\" y=\"2\" width=\"80\" height=\"20\" tabsequence=30 "
            u"ddlb.allowedit=no)\r\n"
            u"compute(band=summary name=total x=\"200\" y=\"2\" width=\"90\" height=\"16\" "
            u"alignment=\"1\" expression=\"sum(amount for all)\")\r\n"
            u"htmlgen(generateJavaScript=\"yes\")\r\n"
            u"cssgen(publishPath=\"" +
            d +
            u"\")\r\n"
            u"export.xhtml(useTemplate=\"mine\" template=(name=\"other\" xhtml=\"<p/>\") "
            u"template=(name=\"mine\" xhtml=\"" +
            quoted(xhtml) +
            u"\"))\r\n"
            u"data(\"Ann\", \"Y\", \"M\", 3, \"Bob\", \"N\", \"S\", 4,)\r\n");
        // A fatal assertion returns without a value and cannot stand in a function that returns a
        // string, so a missing record is noted here and gives an empty page.
        EXPECT_NE(r, nullptr);
        return r ? describe(r, u"reportflow.data.xhtml") : std::string();
    }

    std::string styleSheet() const
    {
        // Takes the first style sheet met, in no fixed order; callers that make several pages must
        // empty the folder in between.
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            if (entry.path().extension() == ".css")
                return readFile(entry.path());
        }
        return {};
    }

    std::filesystem::path dir_;
};

}  // namespace

TEST_F(XhtmlTemplate, TemplateElementsChangeTheWrittenControls)
{
    struct Case {
        const char* what;
        std::u16string xhtml;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The edit limit of 12 gives the field a maxlength, which the empty attribute of the first
    // template removes. When the drop-down list becomes a text field it must show the codes "M"
    // and "S" of the two rows, with no list or option left. The template of the total finds its
    // control by id instead of name, one level further down.
    const Case cases[] = {
        {"an extra attribute is added and an empty one takes the written one away",
            u"<form name=\"x_dataForm\"><input name=\"who\" onfocus=\"hello()\" maxlength=\"\"/>"
            u"</form>",
            {"onfocus=\"hello()\"", "value=\"Ann\"", "value=\"Bob\""}, {"maxlength="}},
        {"a text field becomes a password field and is not merged further",
            u"<div><input name=\"who\" type=\"password\" size=\"5\"/></div>",
            {"type=\"password\" name=\"webRF", "size=\"5\""}, {"type=\"text\""}},
        {"a list becomes a text field holding the selected value",
            u"<div><input name=\"size\" type=\"text\" onchange=\"c()\"/></div>",
            {"type=\"text\" onchange=\"c()\" name=\"webRF", "value=\"M\"", "value=\"S\""},
            {"<select", "<option"}},
        {"a check box becomes a radio button of its value and keeps the row's state",
            u"<div><input name=\"paid\" type=\"radio\" value=\"Y\" title=\"t\"/></div>",
            {"type=\"radio\"", "title=\"t\""}, {"type=\"checkbox\""}},
        {"an element without a type adds its attributes and the walk goes on below",
            u"<div><div id=\"total\" onclick=\"sum()\"/></div>", {"onclick=\"sum()\"", ">7<"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is not emptied between these cases, as only the returned page is looked at
        // and not the style sheet.
        const std::string p = page(c.xhtml);
        for (const std::string& text : c.present)
            EXPECT_NE(p.find(text), std::string::npos) << text << "\n" << p;
        for (const std::string& text : c.absent)
            EXPECT_EQ(p.find(text), std::string::npos) << text << "\n" << p;
    }
    // The radio button of the checked row is checked, the other not.
    const std::string radios =
        page(u"<div><input name=\"paid\" type=\"radio\" value=\"Y\" title=\"t\"/></div>");
    const size_t checked = radios.find("checked=\"checked\"");
    // Needed beside the next line, because two searches that find nothing would be equal too.
    EXPECT_NE(checked, std::string::npos) << radios;
    // The first and the last match are the same one, so exactly one button is checked: Ann's "Y"
    // equals the button's value, Bob's "N" does not.
    EXPECT_EQ(checked, radios.rfind("checked=\"checked\"")) << radios;
}

TEST_F(XhtmlTemplate, InlineStyleOverridesTheControlsRule)
{
    struct Case {
        const char* what;
        std::u16string style;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The control's own rule starts with a normal font style and weight. In the third case "bogus"
    // has no colon, so the colour before it is taken but the bold weight after it is not, and the
    // rule keeps "font-weight:normal".
    const Case cases[] = {
        {"values replace the rule's", u"color:red;font-weight:bold",
            {"color:red;", "font-weight:bold;"}, {"font-weight:normal"}},
        {"an empty value suppresses the declaration", u"font-style:", {"font-weight:normal;"},
            {"font-style"}},
        {"a declaration without a colon ends the list", u"color:red;bogus;font-weight:bold",
            {"color:red;", "font-weight:normal;"}, {"font-weight:bold"}},
        {"a declaration the rule lacks is added", u"letter-spacing:2px", {"letter-spacing:2px;"},
            {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that styleSheet() cannot pick up the sheet of an earlier one.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // A class only: the control keeps its rule, which the style changes.
        const std::string p =
            page(u"<div><span class=\"total\" style=\"" + c.style + u"\"/></div>");
        const std::string css = styleSheet();
        // The total's rule: the one its class selects.
        const size_t shown = p.find(">7<");
        ASSERT_NE(shown, std::string::npos) << p;
        // Searching backwards from the text gives the nearest class attribute before it, which is
        // that of the element around the total.
        const size_t at = p.rfind("class=\"", shown);
        ASSERT_NE(at, std::string::npos) << p;
        // The 7 is the length of class=" and so skips to the value, which ends at the next quote.
        const std::string cls = p.substr(at + 7, p.find('"', at + 7) - at - 7);
        // Searched without a brace, since the class may be followed by further selectors that
        // share the rule.
        const size_t rule = css.find("." + cls);
        ASSERT_NE(rule, std::string::npos) << cls << "\n" << css;
        // Cut at the closing brace; otherwise declarations of later rules would count as the
        // total's.
        const std::string body = css.substr(rule, css.find('}', rule) - rule);
        for (const std::string& text : c.present)
            EXPECT_NE(body.find(text), std::string::npos) << text << "\n" << body;
        for (const std::string& text : c.absent)
            EXPECT_EQ(body.find(text), std::string::npos) << text << "\n" << body;
    }
}

TEST_F(XhtmlTemplate, TemplatesThatDoNotParseOrReachOutsideAreNotUsed)
{
    const std::filesystem::path secret = dir_ / "secret.txt";
    // The file must exist with a text found nowhere else: an entity that did get loaded would then
    // show in the page, and could not go unnoticed as an empty one.
    std::ofstream(secret) << "SECRET-MARKER";
    const std::u16string url = u"file://" + wide(secret.string());
    // The first template leaves its input element open and so is not well-formed XML. The others
    // name the file by an entity used in an attribute, by an entity used in the content, and as
    // the document's external DTD.
    const std::u16string cases[] = {
        u"<div><input name=\"who\" onfocus=\"hello()\"></div>",
        u"<!DOCTYPE div [<!ENTITY x SYSTEM \"" + url +
            u"\">]><div><input name=\"who\" onfocus=\"&x;\"/></div>",
        u"<!DOCTYPE div [<!ENTITY x SYSTEM \"" + url +
            u"\">]><div><input name=\"who\" onfocus=\"hello()\"/>&x;</div>",
        u"<!DOCTYPE div SYSTEM \"" + url + u"\"><div><input name=\"who\" title=\"&x;\"/></div>",
    };
    for (const std::u16string& xhtml : cases) {
        SCOPED_TRACE(utf16ToUtf8(xhtml));
        const std::string p = page(xhtml);
        // The page must still be written with the row's value; an empty page would pass the check
        // for the marker without proving anything.
        EXPECT_NE(p.find("value=\"Ann\""), std::string::npos) << p;
        EXPECT_EQ(p.find("SECRET-MARKER"), std::string::npos) << p;
    }
}
