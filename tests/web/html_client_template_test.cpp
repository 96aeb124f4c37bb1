// The client template and its arguments: the symbols the generation
// arguments answer (a prefix test without case), the "$" letters and their
// reset, the resource's catalogue of sections, and the client object model
// of the sections run by node over a page stand-in: rows, items, the posted
// context with its escapes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/report_record.h"
#include "platform/base/utf.h"
#include "tests/support/run_program.h"
#include "web/html/client_template.h"
#include "web/html/html_template_args.h"
#include "web/html/web_gen_args.h"

namespace {

// Binds one zeroed report record, its generation arguments and the template arguments read through
// them. A test sets fields of gen and args directly, then asks isDefined, expandText or section
// what they yield, so each result depends on the state left by the lines before it.
class ClientTemplate : public ::testing::Test {
protected:
    // The constructor hands on addresses, so report, gen and args must stay declared in this
    // order: members are initialised in declaration order, whatever the order written here.
    ClientTemplate() : gen(&report), args(&gen) { }

    // Expands a literal piece of template text, without the resource, so a test can check letters
    // and conditionals on their own.
    std::u16string expandText(const char16_t* text)
    {
        SH_TEMPLATE_EXPANDER expander;
        ShStrBuf out{};
        expander.expandText(text, &out, &args);
        // Copies the text before the buffer is freed; a null buffer counts as the empty string, as
        // happens when nothing was written.
        std::u16string s = out.buffer ? std::u16string(out.buffer, out.length) : u"";
        shStrBufFree(&out);
        return s;
    }
    // Expands one named section of the resource under the present state of args. A name that is
    // not found comes back as an empty string, which the catalogue test relies on.
    std::u16string section(const char16_t* name)
    {
        ShStrBuf out{};
        rfExpandClientSection(name, &out, &args);
        std::u16string s = out.buffer ? std::u16string(out.buffer, out.length) : u"";
        shStrBufFree(&out);
        return s;
    }

    RFReportRecord report{};
    RFWebGenArgs gen;
    RFHTMLTemplateArgs args;
};

// Each row flips one flag and asks the same symbol with it on and off. "ClientValidation x" is
// still answered, since the symbol begins the text, but "INPUT" is not: the text may run on past
// the symbol and may not stop short of it.
TEST_F(ClientTemplate, SymbolsFollowTheGenerationArgumentsByPrefixWithoutCase)
{
    struct Case {
        const char16_t* text;
        // A pointer to member lets the table name the flag to flip. The same symbol may appear
        // with two flags: CLIENTCALLBACK is on by clientCallbackable or by xmlWeb, and each row
        // needs the other flag off for its whenOff answer.
        bool RFWebGenArgs::*flag;  // null: the auto-select flag
        bool whenOn;
        bool whenOff;
    };
    const Case cases[] = {
        {u"INPUTFORM", &RFWebGenArgs::inputForm, true, false},
        {u"ClientValidation x", &RFWebGenArgs::clientValidation, true, false},
        {u"CLIENTSCRIPTABLE", &RFWebGenArgs::clientScriptable, true, false},
        {u"NOTJAVASCRIPT40", &RFWebGenArgs::javaScript40, false, true},
        {u"4GLWEB", &RFWebGenArgs::fourGLWeb, true, false},
        {u"NOT4GLWEB", &RFWebGenArgs::fourGLWeb, false, true},
        {u"NOTXMLWEB$R", &RFWebGenArgs::xmlWeb, false, true},
        {u"DynamicEventHook", &RFWebGenArgs::dynamicEventHook, true, false},
        {u"CLIENTCALLBACK", &RFWebGenArgs::clientCallbackable, true, false},
        {u"CLIENTCALLBACK", &RFWebGenArgs::xmlWeb, true, false},
        {u"AUTOSELECT", nullptr, true, false},
        {u"NOSUCHSYMBOL", &RFWebGenArgs::inputForm, false, false},
        {u"INPUT", &RFWebGenArgs::inputForm, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.text));
        // The auto-select flag lives in args and not in gen, so no RFWebGenArgs member can name it
        // and null stands for it.
        bool& flag = c.flag ? gen.*c.flag : args.autoSelect;
        // The rows share one gen, so the flag goes back to its starting value at the end of the
        // round; otherwise a later row would start from what this one left.
        const bool saved = flag;
        flag = true;
        // Comparing with 0 first makes any non-zero answer count as true against the bool of the
        // table.
        EXPECT_EQ(args.isDefined(c.text) != 0, c.whenOn);
        flag = false;
        EXPECT_EQ(args.isDefined(c.text) != 0, c.whenOff);
        flag = saved;
    }
    // Client events on a page that is and is not XML web.
    gen.clientEvents = true;
    gen.xmlWeb = true;
    EXPECT_TRUE(args.isDefined(u"XMLEVENTS"));
    EXPECT_FALSE(args.isDefined(u"NOTXMLEVENTS"));
    // xmlWeb is still on here, so this shows that XML web alone does not define XMLEVENTS; client
    // events must be on as well.
    gen.clientEvents = false;
    EXPECT_FALSE(args.isDefined(u"XMLEVENTS"));
}

TEST_F(ClientTemplate, LettersAnswerTheirValuesAndInitResetsThem)
{
    gen.objectName = u"dw_1";
    gen.masterObjectName = u"dw_master";
    // Row 7, column 3 and id 12 come back as $R, $C and $I, and the null name as "no_name" from
    // $G. The fields below are set after this call because init clears them.
    args.init(7, 3, nullptr, 12);
    args.numbers[2] = 42;
    args.flags[1] = true;
    args.action = u"Update";
    args.string = u"s";
    // $2 reads numbers[2], while $6 reads flags[1], so the flag digits are offset by five. $3 was
    // not set and shows the -1 that init leaves. In the last case the symbol test matches the
    // start of "NOTXMLWEB$R", the rest of the text up to #eif is the body, and the full stop after
    // it is printed either way.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"$R/$C/$I", u"7/3/12"},
        {u"$G", u"no_name"},
        {u"$N $M", u"dw_1 dw_master"},
        {u"$2 $3", u"42 -1"},
        {u"$5 $6 $9", u"false true false"},
        {u"[$A][$B][$D][$E][$S][$X]", u"[Update][][][][s][]"},
        {u"$$ $#", u"$ #"},
        {u"#if NOTXMLWEB$R#eif.", u"7."},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(expandText(text), expected) << utf16ToUtf8(text);

    // With XML web on, the same inline text loses its body and keeps the full stop. The block form
    // drops its directive lines whole, line ends included, so "a" and "c" end up on neighbouring
    // lines.
    gen.xmlWeb = true;
    EXPECT_EQ(expandText(u"#if NOTXMLWEB$R#eif."), u".");
    EXPECT_EQ(expandText(u"a\r\n#ifdef UNKNOWNSYMBOL\r\nb\r\n#endif\r\nc"), u"a\r\nc");

    // A second init replaces the name and empties the action: $A, "Update" before, now prints
    // nothing.
    args.init(0, 1, u"col_a", 0);
    EXPECT_EQ(expandText(u"$G $3 $7 [$A]"), u"col_a -1 false []");

    // Names become script identifiers: nothing in them writes script.
    const std::pair<const char16_t*, const char16_t*> names[] = {
        {u"a\"); alert(1); //", u"a____alert_1_____"},
        {u"9lives", u"_9lives"},
        {u"d\u00e9j\u00e0 vu", u"d_j__vu"},
        {u"ok_name2", u"ok_name2"},
    };
    // Each character outside letters, digits and underscore turns into one underscore, so the
    // quote, bracket, semicolon and space after "a" give four. A leading digit is kept behind an
    // added underscore. The name is set both as object name and as init's name, to check $N and $G
    // alike.
    for (const auto& [name, identifier] : names) {
        gen.objectName = name;
        args.init(0, 1, name, 0);
        EXPECT_EQ(expandText(u"$N|$G"), std::u16string(identifier) + u"|" + identifier)
            << utf16ToUtf8(name);
    }
}

// Asks for each section by its full name, so one renamed or lost in the resource shows up here by
// name.
TEST_F(ClientTemplate, ResourceHoldsTheWholeCatalogueOfSections)
{
    const char16_t* const names[] = {u"ControlCreation", u"ControlState", u"ControlInfo",
        u"RowFocusIndicator", u"ControlCompletion", u"FormFieldAssign", u"NestedFormFieldAssign",
        u"NSLayerFormCtrl", u"AssignContext", u"ShareData", u"QueryModeOn", u"QuerySortOn",
        u"CellControlId", u"RowCreation", u"ClientSideRowCreation", u"ColumnCreation",
        u"RowInfoCreation", u"RowInfoCreationWithKey", u"InputEvents", u"InputEventsEdit",
        u"InputEventsWithAcceptText", u"InputEventsDDRFText", u"InputEventsDDRF",
        u"InputEventsRadio", u"InputEventsCheckbox", u"InputEventsCalendar", u"TextEvents",
        u"TextEventsSort", u"AnchorEvents", u"ImgEvents", u"ComputeEvents", u"RegionEvents",
        u"ButtonEvents", u"ImageButtonEvents", u"CSPagingButtonEvents", u"ReadOnlyRadioEvents",
        u"ReadOnlyCheckboxEvents", u"DoubleClickedEvent", u"RButtonDownEvent", u"DependentCompute",
        u"DependentColumn", u"DefineColumnGob", u"ColumnClassDisplayAndDataValues",
        u"CodeTableFunctions", u"RF_ShowCodeTableDisplayValue", u"DefineComputeGob",
        u"ExprFunction", u"DatetimeManagement", u"RF_FormatDate", u"NumberManagement",
        u"RF_FormatNumber", u"StringManagement", u"RF_FormatString", u"RF_LeftTrim",
        u"RF_RightTrim", u"RF_DaysAfter", u"RF_SecondsAfter", u"RF_Fact", u"RF_LogTen", u"RF_Sign",
        u"RF_Truncate", u"RF_Between", u"RF_BetweenByFunc", u"RF_In", u"RF_InByFunc",
        u"RF_ConvertLike", u"RF_Fill", u"RF_Mid", u"RF_Replace", u"RF_Right", u"RF_Space",
        u"RF_WordCap", u"RF_DatetimeToDate", u"RF_DatetimeToTime", u"RF_RelativeDate",
        u"RF_RelativeTime", u"RF_DatetimeCompare", u"RF_DateCompare", u"RF_TimeCompare",
        u"RF_DayNumber", u"RF_DayName", u"IntlDateFormats", u"IntlNumberFormats",
        u"DropDownRFFrame", u"TransformMSXML40", u"TransformInlineMSXML40", u"TransformMSXML25",
        u"TransformMozilla", u"TransformInlineMozilla", u"CommonClassHeader", u"CommonClass"};
    // Guards the list above against a dropped entry. It does not count the resource's sections, so
    // a section added there needs its name added here and this number raised.
    EXPECT_EQ(std::size(names), 91u);
    gen.objectName = u"w";
    for (const char16_t* name : names)
        EXPECT_FALSE(section(name).empty()) << utf16ToUtf8(name);
    // Names are whole: a prefix of a name finds nothing.
    EXPECT_TRUE(section(u"RowInfo").empty());
    EXPECT_TRUE(section(u"NoSuchSection").empty());

    // Symbols shape sections: the scriptable state only when scriptable.
    args.init(-1, -1, nullptr, 0);
    // clientScriptable is still off at this point, so the row count must be absent; the next lines
    // turn it on and expand the same section again.
    EXPECT_EQ(section(u"ControlState").find(u"w.rowCount"), std::u16string::npos);
    gen.clientScriptable = true;
    EXPECT_NE(section(u"ControlState").find(u"w.rowCount = -1;"), std::u16string::npos);
    // The string becomes the function's name and the body its statements, as translated
    // expressions are given to this section.
    args.string = u"f_x";
    args.body = u"    result = 1;";
    const std::u16string function = section(u"ExprFunction");
    EXPECT_NE(function.find(u"function f_x(exprCtx)"), std::u16string::npos);
    EXPECT_NE(function.find(u"result = 1;"), std::u16string::npos);
    // The resource's text ends in CR LF lines.
    const std::u16string text = rfClientTemplate();
    // The first line feed must sit one place after the start of the first CR LF, so no bare line
    // feed comes before it. Later line ends are not looked at.
    EXPECT_EQ(text.find(u'\n'), text.find(u"\r\n") + 1);
}

// The client object model run by node: the sections a page carries, then
// checks that print one line each.
TEST_F(ClientTemplate, ClientObjectAnswersRowsAndPostsAnEscapedContext)
{
    gen.objectName = u"w";
    // Node has no page, so these globals stand in for the browser's: no forms, and no element
    // found for any id.
    std::u16string script = u"var document = { forms: {}, layers: undefined, getElementById: "
                            u"function () { return null; } }; var window = {};\r\n";
    // The class and its helper functions go in first and ControlCreation last, since the
    // statements added further down work on the object w.
    for (const char16_t* name : {u"CommonClass", u"DatetimeManagement", u"NumberManagement",
             u"RF_FormatNumber", u"StringManagement", u"RF_FormatString", u"RF_FormatDate",
             u"RF_ConvertLike", u"RF_RightTrim", u"RF_Mid", u"RF_WordCap", u"ControlCreation"})
        script += section(name);
    args.init(-1, -1, nullptr, 0);
    // This text reappears unchanged at the head of GetFullContext's answer, before the row
    // actions.
    args.action = u"(w 0)(xsl 1 1 5 )";
    script += section(u"AssignContext");
    // Clears the action before the next section; each section below gets its own init for the same
    // reason.
    args.init(-1, -1, nullptr, 0);
    args.numbers[4] = 1;
    args.display = u"RF_PAGING_POSTBACK";
    script += section(u"ControlState");
    args.init(-1, -1, nullptr, 0);
    args.numbers[0] = 0;
    args.numbers[1] = 2;
    script += section(u"ControlCompletion");
    // Two rows: a string with quotes, a tilde and a line end; a date.
    script += u"w.addColumn(1, 'name', RF_StringParse, RF_IsString, null, null, null, null);\r\n"
              u"w.addColumn(2, 'when', RF_DateParse, RF_IsDate, null, null, null, null);\r\n"
              u"w.addRow(\"((1 0 '1'))\", 0, \"Ann\", new RF_DateClass(126, 11, 19));\r\n"
              u"w.addRow(\"((1 0 '2'))\", 0, \"Bob\", null);\r\n"
              u"w.addRowInfo(w.rows[0].key(), 11);\r\n"
              u"w.addRowInfo(w.rows[1].key(), 12);\r\n"
              u"w.SetItem(2, 'name', 'it\\'s \"~\\n');\r\n"
              u"w.SelectRow(1, true);\r\n"
              u"console.log([w.RowCount(), w.GetItem(1, 'name'), w.GetItem(1, 2).toString(),\r\n"
              u"  w.GetItemStatus(2, 0), w.ModifiedCount(), w.GetNextModified(0)].join('|'));\r\n"
              u"console.log(w.GetFullContext());\r\n"
              u"console.log([RF_FormatNumber('" +
        std::u16string(u"#,##0.00") + u"', 1234.5), RF_FormatNumber('0.0" +
        u"#', -0.5), RF_FormatNumber('" + u"#,##0.00;(" +
        u"#,##0.00)', 3),\r\n"
        u"  RF_FormatNumber('" +
        u"#,##0.00;(" +
        u"#,##0.00)', -3), RF_FormatDate('yyyy-mm-dd', new RF_DateClass(126, 11, 19)),\r\n"
        u"  RF_FormatString('(@@@)', 'abc'), RF_ConvertLike('a%_c', null).test('abxc'),\r\n"
        u"  RF_RightTrim('x  ') + '.', RF_Mid('hello', 2, 3), RF_WordCap('big red'),\r\n"
        u"  RF_IsNumber('12.5'), RF_IsDate('2026-02-30'), RF_DateParse('2024-02-29') != "
        u"null].join('|'));\r\n";
    // The process id in the name keeps test processes running at once from overwriting each
    // other's script.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
        ("client_template_" + std::to_string(::getpid()) + ".js");
    std::ofstream(file, std::ios::binary) << utf16ToUtf8(script);
    std::string output;
    const int rc = runProgram({"node", file.string()}, &output);
    // Removed before the assertion, which would leave the test on failure and the file behind.
    std::filesystem::remove(file);
    ASSERT_EQ(rc, 0) << output;
    // Year 126 counts from 1900 and month 11 from zero, giving 2026-12-19. Row 2 of the calls is
    // row 1 in the context, named by its key '2', with a tilde put before the quotes and the
    // tilde, and the line end written ~n. The selected row carries the 11 given to addRowInfo. On
    // the last line -3 takes the format's second part, 'a%_c' matches "abxc" with b for % and x
    // for _, Mid counts from 1, and 30 February is no date while 29 February 2024 is.
    EXPECT_EQ(output,
        "2|Ann|2026-12-19|1|1|2\n"
        "(w 0)(xsl 1 1 5 )((ModifyRow 1 ((1 0 '2')) ((1 0 'it~'s ~\"~~~n')))"
        "(SelectRow ((1 0 '1')) 0 11 1))\n"
        "1,234.50|-0.5|3.00|(3.00)|2026-12-19|(abc)|true|x.|ell|Big Red|true|false|true\n");
}

}  // namespace
