#pragma once
// A report of typed columns and a few rows (nulls among them) whose
// expressions the translator tests compile, translate and evaluate.

#include <string>
#include <vector>

#include "engine/base/value_cell.h"
#include "engine/expr/expr_tree.h"
#include "engine/model/value_cells.h"
#include "tests/web/web_fixture.h"
#include "web/html/expr_translator.h"

namespace js_translate {

// Columns 1 to 6: n number, s char(20), d date, dt datetime, t time,
// amount decimal; one computed field "twice" (n * 2).
inline constexpr char16_t kReport[] =
    u"release 11;\r\n"
    u"reportflow(units=1)\r\n"
    u"header(height=0)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    u"table(column=(type=number name=n dbname=\"n\")\r\n"
    u" column=(type=char(20) name=s dbname=\"s\")\r\n"
    u" column=(type=date name=d dbname=\"d\")\r\n"
    u" column=(type=datetime name=dt dbname=\"dt\")\r\n"
    u" column=(type=time name=t dbname=\"t\")\r\n"
    u" column=(type=decimal(2) name=amount dbname=\"amount\"))\r\n"
    u"column(band=detail id=1 x=\"0\" y=\"0\" width=\"60\" height=\"16\")\r\n"
    u"column(band=detail id=2 x=\"70\" y=\"0\" width=\"100\" height=\"16\")\r\n"
    u"compute(band=detail name=twice x=\"180\" y=\"0\" width=\"60\" height=\"16\" "
    u"expression=\"n * 2\")\r\n"
    u"data(4, \"Lamp shade\", 2024-03-05, 2024-03-05 10:20:30:000000, 10:20:30, 12.50,\r\n"
    u" -2.5, \"  ab~\"c\", 2023-12-31, 2023-12-31 23:59:59:000000, 23:59:59, -1.25,\r\n"
    u" null, null, null, null, null, null,\r\n"
    u" 0, \"\", 2000-02-29, 2000-02-29 00:00:00:000000, 00:00:00, 0)\r\n";

inline constexpr int kRows = 4;

class TranslateTest : public web_fixture::WebReportTest {
protected:
    void SetUp() override
    {
        report = ready(kReport);
        ASSERT_NE(report, nullptr);
    }
    void TearDown() override
    {
        for (RFValueCell* cell : cells_)
            rfExprFree(report->context, cell);
        WebReportTest::TearDown();
    }

    // The expression compiled as an attribute of the kind (any type: the
    // whole text is the expression), freed with the test.
    RFValueCell* compile(const std::u16string& text, int16_t kind = RF_KIND_ANY)
    {
        RFValueCell* cell = rfCompileText(report, text.c_str(), kind);
        EXPECT_NE(cell, nullptr) << utf16ToUtf8(text);
        if (cell)
            cells_.push_back(cell);
        return cell;
    }

    // The translation as UTF-8, or "<failed>".
    static std::string answer(const char16_t* text)
    {
        return text ? utf16ToUtf8(text) : std::string("<failed>");
    }

    RFReportRecord* report = nullptr;

private:
    std::vector<RFValueCell*> cells_;
};

}  // namespace js_translate
