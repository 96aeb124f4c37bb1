#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "runtime/template/template_expander.h"

namespace {

// Answers from a set of defined symbols and a table of letter values.
class TableArgs final : public SH_TEMPLATE_ARGS {
public:
    std::set<std::u16string> defined;
    std::map<char16_t, std::u16string> values;

    int isDefined(const WCHAR* symbol) override
    {
        std::u16string name;
        while ((*symbol >= u'a' && *symbol <= u'z') || (*symbol >= u'A' && *symbol <= u'Z') ||
            (*symbol >= u'0' && *symbol <= u'9') || *symbol == u'_')
            name += *symbol++;
        return defined.count(name) ? 1 : 0;
    }
    const WCHAR* valueOf(WCHAR letter) override
    {
        auto it = values.find(letter);
        return it == values.end() ? nullptr : it->second.c_str();
    }
};

class TemplateExpanderTest : public ::testing::Test {
protected:
    SH_TEMPLATE_EXPANDER expander;
    ShStrBuf out{};
    TableArgs args;

    void TearDown() override { shStrBufFree(&out); }

    std::u16string text(const char16_t* input)
    {
        shStrBufFree(&out);
        expander.expandText(input, &out, &args);
        return out.buffer ? std::u16string(out.buffer, out.length) : std::u16string();
    }
    std::u16string section(const char16_t* input, const char16_t* name)
    {
        shStrBufFree(&out);
        expander.expandSection(input, name, &out, &args);
        return out.buffer ? std::u16string(out.buffer, out.length) : std::u16string();
    }
};

TEST_F(TemplateExpanderTest, InlineConditions)
{
    args.values[u'N'] = u"42";
    EXPECT_EQ(text(u"a#if X-b#eifc"), u"ac");
    args.defined.insert(u"X");
    EXPECT_EQ(text(u"a#if X-b#eifc"), u"a-bc");
    EXPECT_EQ(text(u"#if X $N#eif"), u" 42");
    // The symbol runs over letters and digits: Xb is asked, not X.
    EXPECT_EQ(text(u"#if Xb#eif!"), u"!");
    // A false condition without its "#eif" drops the rest of the text.
    EXPECT_EQ(text(u"a#if Y-b"), u"a");
}

TEST_F(TemplateExpanderTest, BlockConditionsWriteCrLf)
{
    const char16_t* input = u"#ifdef X\nline\n#endif\nnext\n";
    EXPECT_EQ(text(input), u"next\r\n");
    args.defined.insert(u"X");
    EXPECT_EQ(text(input), u"line\r\nnext\r\n");
    // Conditions do not nest: a false block ends at the first "#endif".
    args.defined.clear();
    EXPECT_EQ(text(u"#ifdef A\n#ifdef B\nx\n#endif\ny\n#endif\nz"), u"y\r\nz");
}

TEST_F(TemplateExpanderTest, EscapesArgumentsAndLineBreaks)
{
    EXPECT_EQ(text(u"$$10 $#1"), u"$10 #1");
    EXPECT_EQ(text(u"[$Q]"), u"[]");
    args.values[u'Q'] = u"q";
    EXPECT_EQ(text(u"[$Q]"), u"[q]");
    EXPECT_EQ(text(u"a\rb\nc\r\nd"), u"a\r\nb\r\nc\r\nd");
    // A "$" as the last character ends the expansion.
    EXPECT_EQ(text(u"ab$"), u"ab");
    EXPECT_EQ(text(u"a#es b"), u"a");
    // Null args answer like the base: nothing defined, no values.
    shStrBufFree(&out);
    expander.expandText(u"#if X a#eif$Qb", &out, nullptr);
    EXPECT_EQ(std::u16string(out.buffer, out.length), u"b");
}

TEST_F(TemplateExpanderTest, Sections)
{
    const char16_t* input = u"#s Intro\nhello\n#es\n#s ControlInfo\nx\n#es // ControlInfo\n";
    EXPECT_EQ(section(input, u"ControlInfo"), u"\r\nx\r\n");
    EXPECT_EQ(section(input, u"controlinfo"), u"\r\nx\r\n");
    EXPECT_EQ(section(input, u"Control"), u"");
    EXPECT_EQ(section(input, u"Missing"), u"");
    EXPECT_EQ(section(input, u"Intro"), u"\r\nhello\r\n");
}

TEST_F(TemplateExpanderTest, NullArgumentsDoNothing)
{
    expander.expandText(nullptr, &out, &args);
    expander.expandText(u"x", nullptr, &args);
    expander.expandSection(nullptr, u"a", &out, &args);
    expander.expandSection(u"#s a\nx", nullptr, &out, &args);
    EXPECT_EQ(out.buffer, nullptr);
    shTemplateExpanderDestroy(nullptr);
}

}  // namespace
