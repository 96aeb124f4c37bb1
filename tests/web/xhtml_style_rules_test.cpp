// The style rules of an XHTML page: cells of the same look share one class
// rule, every element gets its position rule, and the declarations follow
// the cell's colours, font, borders and cursor.

#include "tests/web/xhtml_dom_fixture.h"
#include "web/xhtml/style_rules.h"

namespace {

class XhtmlStyleRules : public XhtmlDomFixture {
protected:
    RFXhtmlStyleSettings settings()
    {
        RFXhtmlStyleSettings s;
        // Class names made from a cell's id write this with a hyphen, as in "web-RF1A", while
        // class names passed in by the caller keep their underscores.
        s.clientId = u"web_RF";
        s.units = 1;  // pixels
        // A cell whose background equals this colour is written as transparent.
        s.reportBackground = 0xFFFFFF;
        return s;
    }
    static RFRenderCell cell(uint32_t id)
    {
        RFRenderCell c;
        // Fields not set below keep the values init gives them, and the expected declarations and
        // the style key depend on those too.
        c.init();
        c.id = id;
        c.font = u"8pt \"Arial\", sans-serif";
        // Colours hold blue in the high byte and red in the low one: 0x00FFFF is written as
        // "#ffff00", and 0x0000FF as "#ff0000".
        c.textColor = 0x000000;
        c.backgroundColor = 0x00FFFF;
        c.x = 10;
        c.y = 4;
        c.width = 50;
        c.height = 16;
        return c;
    }
    // The declarations of the rule a CSS text has for the selector.
    static std::string ruleOf(const std::string& css, const std::string& selector)
    {
        // The brace after the selector keeps ".c" from matching a longer name such as ".c1". It
        // also means that in a list of selectors only the last one can be looked up.
        const size_t at = css.find(selector + "{");
        if (at == std::string::npos)
            return {};
        // Skips the selector and its brace, so the result starts at the first declaration and
        // stops before the closing brace.
        const size_t open = at + selector.size() + 1;
        return css.substr(open, css.find('}', open) - open);
    }
};

TEST_F(XhtmlStyleRules, EqualLooksShareOneRule)
{
    RFXhtmlStyleRules rules(lib_, settings(), nullptr);
    ASSERT_EQ(rules.begin(), S_OK);
    RFDomDocument page = newDocument();
    RFDomNode root;
    ASSERT_EQ(page->Initialize(nullptr, u"div", u"", nullptr, nullptr, root.out()), S_OK);

    RFRenderCell first = cell(0x1A);
    RFRenderCell second = cell(0x2B);
    second.x = 80;
    // Starts as true, so that the false expected below must have been written by the call.
    bool present = true;
    ASSERT_EQ(rules.cellRule(u"div", first, u"", present), S_OK);
    EXPECT_FALSE(present);
    // The second cell differs only in id and position, so no rule is added and it takes the class
    // made from the first cell's id, 0x1A.
    ASSERT_EQ(rules.cellRule(u"div", second, u"", present), S_OK);
    EXPECT_TRUE(present);
    EXPECT_EQ(first.styleClass, u"web-RF1A");
    EXPECT_EQ(second.styleClass, u"web-RF1A");

    RFRenderCell third = cell(0x3C);
    RFRenderCell fourth = cell(0x4D);
    fourth.textColor = 0x0000FF;  // another look
    // A class given by the caller joins the shared rule as one more selector, while the fourth
    // cell's other text colour gives it a rule of its own.
    ASSERT_EQ(rules.cellRule(u"div", third, u"ctl_a", present), S_OK);
    ASSERT_EQ(rules.cellRule(u"div", fourth, u"ctl_b", present), S_OK);

    const std::string text = css(rules.document());
    EXPECT_NE(text.find(".web-RF1A,.ctl_a{"), std::string::npos) << text;
    EXPECT_EQ(ruleOf(text, ".ctl_b"),
        "background-color:#ffff00;width:100%;color:#ff0000;font:8pt \"Arial\", "
        "sans-serif;font-style:normal;"
        "font-weight:normal;text-decoration:none;text-align:left;");
}

TEST_F(XhtmlStyleRules, ElementsGetClassPositionTabIndexAndReadOnly)
{
    RFXhtmlStyleRules rules(lib_, settings(), nullptr);
    ASSERT_EQ(rules.begin(), S_OK);
    RFDomDocument page = newDocument();
    RFDomNode root;
    ASSERT_EQ(page->Initialize(nullptr, u"div", u"", nullptr, nullptr, root.out()), S_OK);
    RFRenderCell c = cell(7);
    c.tabIndex = 32766;
    c.readOnly = 1;
    // Turns the width of 100 into "100%"; left, top and height stay in pixels.
    c.widthInPercent = 1;
    c.width = 100;
    ASSERT_EQ(rules.styleElement(root.get(), c, u"web_RF_name_0", true), S_OK);
    EXPECT_EQ(rfDomAttribute(root.get(), u"class"), u"web_RF_name_0");
    // The tab index 32766 is written negated.
    EXPECT_EQ(rfDomAttribute(root.get(), u"tabindex"), u"-32766");
    EXPECT_EQ(rfDomAttribute(root.get(), u"readonly"), u"readonly");
    const std::string text = css(rules.document());
    EXPECT_NE(
        text.find(".web_RF_name_0{position:absolute;left:10px;top:4px;width:100%;height:16px;}"),
        std::string::npos)
        << text;
}

TEST_F(XhtmlStyleRules, DeclarationsByCellFields)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*change)(RFRenderCell&);
        bool netscape;
        std::string expected;  // "" when the text must be absent
        std::string absent;
    };
    // The unchanged cell gets "#ffff00" and "width:100%"; a transparent background drops that
    // width as well. The Netscape form splits the font at its first blank, "8pt" becoming the size
    // and the rest the family, so a font without a blank gets no size. A cursor number without a
    // known name writes no declaration.
    for (const Case& c : {
             Case{"background of the report", [](RFRenderCell& x) { x.backgroundColor = 0xFFFFFF; },
                 false, "background-color:transparent;", "width:100%"},
             Case{"transparent cell", [](RFRenderCell& x) { x.transparent = 1; }, false,
                 "background-color:transparent;", "#ffff00"},
             Case{"underline border",
                 [](RFRenderCell& x) {
                     // Three values mean top, both sides and bottom in CSS, so only the bottom
                     // edge is drawn.
                     x.borderStyle = 4;
                     x.borderWidth = 2;
                 },
                 false, "border-style:none none solid;border-width:2px;", ""},
             Case{"solid thin border",
                 [](RFRenderCell& x) {
                     // The keyword width is followed by a measured one; where a browser
                     // understands both, the later declaration counts.
                     x.borderStyle = 2;
                     x.borderKeyword = 1;
                 },
                 false, "border-style:solid;border-width:thin;border-width:0.01in;", ""},
             Case{"no border", [](RFRenderCell& x) { x.borderStyle = 0; }, false,
                 "border-style:none;", "border-width"},
             Case{"bold, italic, struck, right",
                 [](RFRenderCell& x) {
                     x.fontWeight = 700;
                     x.italic = 1;
                     x.underline = 1;
                     x.strikeThrough = 1;
                     x.alignment = 1;
                 },
                 false,
                 "font-style:italic;font-weight:bold;text-decoration:underline;"
                 "text-decoration:line-through;text-align:right;",
                 ""},
             Case{"netscape font", [](RFRenderCell&) {}, true,
                 "font-size:8pt;font-family:\"Arial\", sans-serif;", "font:"},
             Case{"netscape font without a blank", [](RFRenderCell& x) { x.font = u"8pt"; }, true,
                 "font-style:normal;", "font-size"},
             Case{"cursor pointer and hidden overflow",
                 [](RFRenderCell& x) {
                     x.cursor = 10;
                     x.overflow = 2;
                 },
                 false, "cursor:pointer;", ""},
             Case{"unknown cursor", [](RFRenderCell& x) { x.cursor = 25; }, false, "", "cursor"},
             Case{"dummy font", [](RFRenderCell& x) { x.font = u"DUMMY"; }, false,
                 "FONT-SIZE:0;LINE-HEIGHT:0;", ""},
         }) {
        SCOPED_TRACE(c.what);
        RFXhtmlStyleSettings s = settings();
        s.netscape = c.netscape;
        // A new rule set for each case, since the selector ".c" is used in all of them and must
        // lead to this case's rule.
        RFXhtmlStyleRules rules(lib_, s, nullptr);
        ASSERT_EQ(rules.begin(), S_OK);
        RFRenderCell x = cell(1);
        c.change(x);
        bool present = false;
        ASSERT_EQ(rules.cellRule(u"div", x, u"c", present), S_OK);
        const std::string declarations = ruleOf(css(rules.document()), ".c");
        if (!c.expected.empty()) {
            EXPECT_NE(declarations.find(c.expected), std::string::npos) << declarations;
        }
        // An empty text is found in any string, so without this test the cases that forbid nothing
        // would fail.
        if (!c.absent.empty()) {
            EXPECT_EQ(declarations.find(c.absent), std::string::npos) << declarations;
        }
    }
}

TEST_F(XhtmlStyleRules, GridRuleComesFirstOnceAlsoForNestedPages)
{
    RFXhtmlStyleSettings s = settings();
    s.gridLike = true;
    RFXhtmlStyleRules rules(lib_, s, nullptr);
    ASSERT_EQ(rules.begin(), S_OK);
    RFRenderCell x = cell(1);
    bool present = false;
    // The cell's rule is asked for before the grid selector is added, and yet the grid rule has to
    // lead the text.
    ASSERT_EQ(rules.cellRule(u"div", x, u"c", present), S_OK);
    ASSERT_EQ(rules.addGridSelector(u"web_RF_vr1_0"), S_OK);

    // A nested page borrows the outer page's store. Its begin must not put a second grid rule into
    // the style sheet the two share.
    RFXhtmlStyleRules nested(lib_, s, rules.store());
    EXPECT_TRUE(nested.borrowed());
    ASSERT_EQ(nested.begin(), S_OK);
    // The height written below is 120 - 1 = 119 pixels. It is set last, so it has to reach a rule
    // whose selector is already there.
    ASSERT_EQ(rules.verticalRuleHeight(120, 1, 0), S_OK);
    const std::string text = css(rules.document());
    // A reverse search limited to position 0 asks whether the text starts with the rule.
    EXPECT_EQ(text.rfind(".web_RF_vr1_0{background-color:transparent;border-style:groove;"
                         "border-width:1px;width:1px;height:119px;}\r\n",
                  0),
        0u)
        << text;
    // The search starts after the first line, which is the grid rule itself. A repeated rule would
    // hold "width:1px;" again, if only inside "border-width:1px;".
    EXPECT_EQ(text.find("width:1px;", text.find('\n')), std::string::npos) << text;
}

TEST_F(XhtmlStyleRules, StyleKeysTellLooksApart)
{
    RFXhtmlStyleRules rules(lib_, settings(), nullptr);
    const RFRenderCell base = cell(1);
    const std::u16string key = rules.styleKey(base);
    // The key is fixed in full because it decides which cells share a rule. The background stands
    // in it as eight hex digits, 0000FFFF.
    EXPECT_EQ(key,
        u"N"
        u"8pt \"Arial\", sans-serif"
        u"NNNO"
        u"0/343"
        u"0000"
        u"00000000"
        u"0000FFFF"
        u"FFFFFFFF"
        u"0");
    // The plus turns each lambda into a plain function pointer; lambdas have types of their own
    // and could not share one braced list.
    for (void (*change)(RFRenderCell&) :
        {+[](RFRenderCell& c) { c.italic = 1; }, +[](RFRenderCell& c) { c.borderStyle = 2; },
            +[](RFRenderCell& c) { c.cursor = 3; }, +[](RFRenderCell& c) { c.backgroundColor = 1; },
            +[](RFRenderCell& c) { c.fontWeight = 400; }}) {
        // The comparison goes by the fields and not by the CSS they lead to: weight 400 is what
        // CSS calls normal, which the base cell already writes, but it still has to change the
        // key.
        RFRenderCell other = base;
        change(other);
        EXPECT_NE(rules.styleKey(other), key);
    }
    RFRenderCell moved = base;
    // Position and id stay out of the key, or hardly any two cells could share a rule; the
    // position goes into the element's own rule.
    moved.x = 99;
    moved.id = 77;
    EXPECT_EQ(rules.styleKey(moved), key);
}

}  // namespace
