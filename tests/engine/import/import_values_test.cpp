// Values read straight from plain field texts are the values the full
// conversion of typed-in text builds; texts in other forms, and a locale
// whose separators change what a plain number means, take the full way.

#include <cstring>
#include <string>

#include "runtime/locale/intl_settings.h"
#include "runtime/values/date_time.h"
#include "tests/engine/import/import_fixture.h"
#include "tests/support/locale_settings.h"

namespace {

class ImportValues : public import_fixture::ImportTest {
protected:
    // A one-column table of the type; with a validation that always holds,
    // every value goes the full way.
    RFReportRecord* oneColumn(const std::u16string& type, bool fullWay)
    {
        const std::u16string source = u"release 11;\r\ntable(column=(type=" + type +
            u" name=a dbname=\"a\"" + (fullWay ? u" validation=\"1 = 1\"" : u"") + u"))\r\n";
        return compile(source.c_str());
    }

    // The outcome of importing the text into the column: the result code
    // and the item's bytes ("-" for none).
    std::string outcome(const std::u16string& type, const std::u16string& text, bool fullWay)
    {
        RFReportRecord* r = oneColumn(type, fullWay);
        if (!r)
            return "no report";
        std::string out = std::to_string(importText(r, text.c_str(), RF_IMPORT_CSV)) + ":";
        const void* value =
            r->table->primary->Count() > 0 ? r->table->primary->GetItem(0, 1) : nullptr;
        if (!value)
            return out + "-";
        const uint8_t kind = r->table->columns[1].type;
        if (kind == RF_TYPE_CHAR)
            return out + utf16ToUtf8(static_cast<const WCHAR*>(value));
        if (kind == RF_TYPE_DATE || kind == RF_TYPE_DATETIME || kind == RF_TYPE_TIME) {
            const auto* m = static_cast<const ShDateTime*>(value);
            return out + std::to_string(m->year) + "/" + std::to_string(m->month) + "/" +
                std::to_string(m->day) + " " + std::to_string(m->hour) + ":" +
                std::to_string(m->minute) + ":" + std::to_string(m->second) + "." +
                std::to_string(m->microseconds);
        }
        const size_t size = kind == RF_TYPE_NUMBER ? sizeof(double)
            : kind == RF_TYPE_DECIMAL              ? 16
                                                   : sizeof(int32_t);
        std::string bytes(size, '\0');
        std::memcpy(bytes.data(), value, size);
        for (char byte : bytes)
            out += std::to_string(static_cast<uint8_t>(byte)) + ",";
        return out;
    }
};

struct Case {
    const char16_t* type;
    const char16_t* text;
};

const Case kCases[] = {
    {u"number", u"0"},
    {u"number", u"-0"},
    {u"number", u"123.125"},
    {u"number", u"-0.1"},
    {u"number", u"007"},
    {u"number", u"0.30000000000000004441"},
    {u"number", u"123456789012345678901234567890"},
    {u"number", u"1.5e3"},
    {u"number", u".5"},
    {u"number", u"5."},
    {u"number", u"1,234.5"},
    {u"number", u"+3"},
    {u"number", u" 3"},
    {u"number", u"abc"},
    {u"decimal(2)", u"99999.25"},
    {u"decimal(2)", u"-0.125"},
    {u"decimal(2)", u"1.005"},
    {u"decimal(2)", u"12345678901234567890.5"},
    {u"decimal(0)", u"2.5"},
    {u"long", u"-7"},
    {u"long", u"12.9"},
    {u"long", u"-12.9"},
    {u"long", u"2147483646"},
    {u"long", u"2147483647"},
    {u"long", u"-2147483648"},
    {u"long", u"2147483648"},
    {u"long", u"99999999999"},
    {u"long", u"00000000000000000001"},
    {u"date", u"2001-02-03"},
    {u"date", u"2001-02-30"},
    {u"date", u"12/31/2004"},
    {u"date", u"2001-02-03 10:20:30"},
    {u"datetime", u"2001-02-03 10:20:30"},
    {u"datetime", u"2001-02-03 10:20:30.123456"},
    {u"datetime", u"2001-02-03"},
    {u"datetime", u"2001-13-03 10:20:30"},
    {u"time", u"10:20:30"},
    {u"char(8)", u"seven c"},
    {u"char(8)", u"eight ch"},
};

TEST_F(ImportValues, PlainTextsReadAsTheFullConversionReadsThem)
{
    for (const Case& c : kCases) {
        const std::string what = utf16ToUtf8(c.type) + " " + utf16ToUtf8(c.text);
        const std::string direct = outcome(c.type, c.text, false);
        EXPECT_EQ(direct, outcome(c.type, c.text, true)) << what;
        EXPECT_EQ(direct.rfind("1:", 0) == 0 || direct.rfind("-4:", 0) == 0, true) << what;
    }
    // A few values spelled out, so that both ways agreeing is not both
    // being wrong.
    RFReportRecord* r = compile(import_fixture::kFourColumns);
    ASSERT_EQ(importText(r, u"x,-12.5,2001-02-03,-12.9", RF_IMPORT_CSV), 1);
    EXPECT_EQ(*static_cast<const double*>(r->table->primary->GetItem(0, 2)), -12.5);
    EXPECT_EQ(*static_cast<const int32_t*>(r->table->primary->GetItem(0, 4)), -12);
    EXPECT_EQ(item(r, 1, 3), "2/3/2001");
}

TEST_F(ImportValues, ALocaleWithOtherSeparatorsAndDateOrderReadsItsOwnWay)
{
    {
        ScopedLocaleSettings locale({{u"sDecimal", u","}, {u"sThousand", u"."}, {u"iDate", u"1"}});
        // "." separates thousands here: a plain-looking number means another
        // value, which only the full conversion knows.
        for (const char16_t* text : {u"1.5", u"-2.000", u"1,5", u"7"}) {
            const std::string direct = outcome(u"number", text, false);
            EXPECT_EQ(direct, outcome(u"number", text, true)) << utf16ToUtf8(text);
        }
        RFReportRecord* r = oneColumn(u"number", false);
        ASSERT_EQ(importText(r, u"1.5", RF_IMPORT_TAB), 1);
        EXPECT_EQ(*static_cast<const double*>(r->table->primary->GetItem(0, 1)), 15.0);
        // Dates are read day first.
        for (const char16_t* text : {u"3/2/2001", u"2001-02-03", u"13/12/2001 10:20"}) {
            const std::string direct = outcome(u"datetime", text, false);
            EXPECT_EQ(direct, outcome(u"datetime", text, true)) << utf16ToUtf8(text);
        }
        EXPECT_EQ(outcome(u"date", u"3/2/2001", false), "1:101/1/3 255:0:0.0");
    }
    EXPECT_EQ(intlSettings().decimal, u'.');
}

}  // namespace
