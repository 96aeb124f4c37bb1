#pragma once
// A compiled report over a select of three columns (a number, a string and
// a date) with two data rows, the services of engine/sql installed and a
// transaction block with the test driver behind it.

#include <string>
#include <vector>

#include "engine/data/accept_text.h"
#include "engine/data/item_access.h"
#include "engine/data/item_text.h"
#include "engine/data/row_buffer.h"
#include "engine/sql/query_state.h"
#include "engine/sql/sql_services.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/engine/sql/test_driver.h"

namespace sql_test {

inline std::u16string reportSource(const std::u16string& select, const std::u16string& columnFlags)
{
    return u"release 11;\r\n"
           u"detail(height=20)\r\n"
           u"table(column=(type=number name=id dbname=\"emp.id\")\r\n"
           u" column=(type=char(30) name=name dbname=\"emp.name\")\r\n"
           u" column=(type=date name=born dbname=\"emp.born\")\r\n"
           u" retrieve=\"" +
        select +
        u"\")\r\n"
        u"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"50\" name=id " +
        columnFlags +
        u")\r\n"
        u"column(band=detail id=2 x=\"60\" y=\"0\" height=\"16\" width=\"90\" name=name)\r\n"
        u"column(band=detail id=3 x=\"160\" y=\"0\" height=\"16\" width=\"90\" name=born)\r\n"
        u"data(1, \"Ann\", 2001-02-03, 2, \"Bob\", 2002-03-04)\r\n";
}

class QueryFixture : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        model_fixture::ReportTest::SetUp();
        rfRegisterSqlServices();
        memory = memContextCreate(0);
        block.context = memory;
        block.callback = dispatch;
        g_driver = &driver;
    }
    void TearDown() override
    {
        for (RFReportRecord* r : reports)
            if (r->table)
                r->table->transaction = nullptr;
        model_fixture::ReportTest::TearDown();
        g_driver = nullptr;
        memContextDestroy(memory);
    }

    RFReportRecord* open(
        const std::u16string& select = u"select emp.id, emp.name, emp.born from emp",
        const std::u16string& columnFlags = u"")
    {
        RFReportRecord* r = compileReady(reportSource(select, columnFlags));
        if (r)
            r->table->transaction = &block;
        return r;
    }

    // Types a criterion into a cell as the edit field would (rows from 0).
    static int32_t type(RFReportRecord* r, int32_t row, int32_t column, const std::u16string& text)
    {
        RFItemEditState state{column, row, text.c_str(), true, RFItemEdit{}};
        return rfAcceptText(r, state, nullptr);
    }
    // The entries of a cell, as "kind:text" joined by blanks ("implied"
    // operators with a star); "-" for no cell.
    static std::string cell(RFReportRecord* r, int32_t row, int32_t column)
    {
        const RFQueryColumn* c = rfQueryColumnOf(rfQueryStateOf(r->table), column);
        const RFQueryCell* cell = c ? c->cells[row] : nullptr;
        if (!cell)
            return "-";
        std::string out;
        for (int16_t i = 0; i < cell->count; ++i) {
            const RFQueryEntry& e = cell->entries[i];
            out += std::string(out.empty() ? "" : " ") +
                (e.kind == RF_QUERY_OPERATOR           ? "op"
                        : e.kind == RF_QUERY_CONNECTOR ? "and"
                                                       : "v") +
                (e.implied ? "*" : "") + ":" + narrow(e.text);
        }
        return out;
    }
    // An item's text; in query mode the criterion as typed.
    static std::string item(RFReportRecord* r, int32_t row, int32_t column)
    {
        int32_t isNull = 0;
        tblIsItemNull(r, 0, row + 1, column, false, &isNull);
        if (isNull)
            return "null";
        WCHAR* text = rfGetItemIsoText(r, row, column);
        std::string out = narrow(text ? text : u"");
        memFree(r->context, text);
        return out;
    }
    static int32_t rows(RFReportRecord* r) { return r->table->primary->Count(); }
    static bool inQueryMode(RFReportRecord* r) { return (r->stateA & RF_A_QUERYMODE) != 0; }

    MemContext* memory = nullptr;
    DBITransaction block{};
    TestDriver driver;
};

}  // namespace sql_test
