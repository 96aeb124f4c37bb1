// Functions that read the state of the report: row numbers, page numbers
// and row heights from a hand-set output state, the crosstab functions,
// retrieval-argument references and computed fields by name.

#include "engine/base/band_record.h"
#include "engine/base/group_break_record.h"
#include "engine/base/output_state.h"
#include "engine/controls/compute_gob.h"
#include "engine/expr/host_calls.h"
#include "engine/grouping/aggregate_results.h"
#include "engine/grouping/crosstab_functions.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "platform/settings/profile.h"
#include "runtime/containers/sh_hash_table.h"
#include "tests/engine/expr/eval_table_fixture.h"
#include "tests/engine/model/bare_report_object.h"

namespace {

class EvalReportInfo : public EvalTableFixture {
protected:
    RFOutputState out{};
    RFBandRecord detail{};
    RFBandRecord summary{};
    RFGroupRecord group{};

    void SetUp() override
    {
        EvalTableFixture::SetUp();
        report.detail = &detail;
        detail.height = 72;
    }
    // Rows with the given y positions (pixels) and recorded pages.
    void rows(std::initializer_list<std::pair<int32_t, int32_t>> placements)
    {
        int32_t i = 0;
        for (auto [y, page] : placements) {
            primary->SetItemAt(i, 1, value(static_cast<double>(i)));
            RFLayoutEntry* e = entry(i++);
            e->y = y;
            e->page = page;
        }
    }
    RFLayoutEntry* entry(int32_t row) { return primary->Row(row)->trailer->layouts[0]; }
    N fn(int16_t kind) { return node<RFExprRowOffset>(kind); }
    long double at(int16_t kind, int32_t row)
    {
        context.row = row;
        return number(fn(kind));
    }
};

TEST_F(EvalReportInfo, ReportWithoutRows)
{
    EXPECT_EQ(number(fn(190)), 0);
    EXPECT_TRUE(rfIsNullNumber(number(fn(270))));
    EXPECT_TRUE(rfIsNullNumber(number(fn(208))));
    for (int16_t kind : {168, 169, 276, 243, 244})
        EXPECT_EQ(number(fn(kind)), 1) << kind;
}

TEST_F(EvalReportInfo, RowNumbers)
{
    rows({{0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}});
    EXPECT_EQ(at(RFK_GETROW, 4), 5);
    EXPECT_EQ(at(270, 4), 1);  // without a window the first row is current
    report.output = &out;
    report.focus.row = 2;
    EXPECT_EQ(at(RFK_GETROW, 4), 5);
    EXPECT_EQ(at(270, 4), 3);
    // Without a current row the first row counts as current; a row the
    // buffer does not hold is none.
    report.focus.row = RF_NO_ROW;
    EXPECT_EQ(at(270, 4), 1);
    report.focus.row = 5;
    EXPECT_TRUE(rfIsNullNumber(at(270, 0)));
}

TEST_F(EvalReportInfo, ScreenPages)
{
    // Rows every 40 pixels, pages of 100: rows 0-2 on page 1, 3-4 on page 2.
    rows({{0, 0}, {40, 0}, {80, 0}, {120, 0}, {160, 0}});
    report.output = &out;
    out.pageHeight = 100;
    EXPECT_EQ(at(168, 0), 1);
    EXPECT_EQ(at(168, 3), 2);
    EXPECT_EQ(at(169, 0), 2);
    EXPECT_EQ(at(168, 9), 1);  // outside the buffer

    // Recorded pages win over positions; page() never passes pageCount().
    entry(1)->page = 7;
    EXPECT_EQ(at(169, 1), 2);
    EXPECT_EQ(at(168, 1), 2);
    entry(4)->page = 7;
    EXPECT_EQ(at(168, 1), 7);

    // With a summary band the count comes from the report's whole height.
    entry(4)->page = 0;
    report.summary = &summary;
    out.totalHeight = 450;
    EXPECT_EQ(at(169, 0), 5);

    // Every page function is 1 while saving as plain text.
    out.modes = RF_OUT_TEXT_SAVE;
    for (int16_t kind : {168, 169, 276, 243, 244})
        EXPECT_EQ(at(kind, 4), 1) << kind;

    // Web generation counts rows per page.
    out.modes = RF_OUT_WEB;
    out.webRowsPerPage = 2;
    EXPECT_EQ(at(168, 4), 3);
    EXPECT_EQ(at(169, 0), 3);

    out.modes = RF_OUT_ROW_PER_PAGE;
    report.focus.row = 3;
    EXPECT_EQ(at(168, 0), 4);
    EXPECT_EQ(at(169, 0), 5);
}

TEST_F(EvalReportInfo, PagesRestartWithTheFirstGroup)
{
    // Two sections: rows 0-1 on absolute pages 1-2, rows 2-4 on absolute
    // pages 3-5, numbered again from 1 where row 2 opens the group.
    rows({{0, 1}, {100, 2}, {200, 3}, {300, 4}, {400, 5}});
    const int32_t inSection[] = {1, 2, 1, 2, 3};
    for (int32_t i = 0; i < 5; ++i)
        entry(i)->pageInGroup = inSection[i];
    report.groups = &group;
    group.resetPageCount = 1;
    RFGroupBreakRecord opened{};
    opened.beginning = &group;
    entry(2)->groupBreak = &opened;
    report.output = &out;
    out.pageHeight = 100;
    EXPECT_EQ(at(169, 0), 2);  // the first section ends with row 1, its page 2
    EXPECT_EQ(at(169, 3), 3);  // no later break: the last row ends the section
    EXPECT_EQ(at(168, 3), 2);
    EXPECT_EQ(at(276, 3), 4);  // page 2 of the section that starts on page 3
    EXPECT_EQ(at(276, 1), 2);  // first section: walks back to row 0, page 1
    // A break that opens another group starts no section.
    RFGroupRecord inner{};
    opened.beginning = &inner;
    EXPECT_EQ(at(169, 0), 3);
}

TEST_F(EvalReportInfo, PrintedPages)
{
    rows({{0, 1}, {100, 2}, {200, 3}});
    report.output = &out;
    report.stateA |= RF_A_PRINTING;
    out.pageHeight = 100;
    EXPECT_EQ(at(168, 2), 1);  // no page table yet
    out.modes = RF_OUT_PAGE_TABLE;
    out.printFirstPage = 1;
    out.printLastPage = 4;
    EXPECT_EQ(at(169, 0), 5);
    EXPECT_EQ(at(168, 2), 4);  // first page 1, row offset 3 - 1, plus 1
    detail.autosize = 1;
    out.printYOffset = 250;
    EXPECT_EQ(at(168, 2), 4);  // offset from the print position: 2
    out.rowsAcross = 2;
    EXPECT_EQ(at(168, 2), 2);
    EXPECT_EQ(at(169, 0), 3);

    // Pages across: the report's width over the printable view.
    out.rowsAcross = 0;
    report.designWidth = 3072;  // 7 inches, 672 pixels
    out.viewWidth = 300;
    out.printAcrossPage = 1;
    EXPECT_EQ(at(244, 0), 3);
    EXPECT_EQ(at(243, 0), 2);
    report.stateA = RF_A_PRINT_PREVIEW;
    report.hScrollPosition[0] = 650;
    EXPECT_EQ(at(243, 0), 3);
}

TEST_F(EvalReportInfo, RowHeight)
{
    rows({{0, 0}, {40, 0}});
    EXPECT_EQ(at(208, 0), 72);  // a detail band of fixed height
    entry(0)->flag = RF_LAYOUT_FIXED_HEIGHT;
    entry(0)->ownHeight = 200;
    EXPECT_EQ(at(208, 0), 200);
    detail.autosize = 1;
    entry(1)->height = 48;  // half an inch at 96 dots per inch
    EXPECT_EQ(at(208, 1), 192);
    report.output = &out;
    out.zoomBase = -200;  // laid out at 200 percent of 100
    EXPECT_EQ(at(208, 1), 96);
    out.modes = RF_OUT_LAYOUT;
    EXPECT_EQ(at(208, 1), 0);
    out.modes = RF_OUT_PRINTER_LAYOUT;
    out.zoomBase = 0;
    out.printerDpiY = 192;
    EXPECT_EQ(at(208, 1), 96);
    EXPECT_TRUE(rfIsNullNumber(at(208, 2)));
}

// A crosstab's report object: columns 1 (number), 5 (unsigned long) and 6
// (real) hold value 1 with the headers "a", "b" and "a"; column 4 (decimal)
// holds value 1 with header "a".
class CrosstabStandIn : public RFReportflow {
public:
    using RFReportflow::RFReportflow;
    bool CrosstabValueColumn(int32_t column, int16_t n) override
    {
        return n == 1 && column != 2 && column != 3;
    }
    bool CrosstabHeaderMatches(int32_t column, int16_t m, const WCHAR* text) override
    {
        return m == 1 && std::u16string(column == 5 ? u"b" : u"a") == text;
    }
};

TEST_F(EvalReportInfo, CrosstabFunctions)
{
    auto one = [&](int16_t kind, int16_t n = 1) {
        auto* c = node<RFExprCrosstab1>(kind);
        c->n = n;
        return c;
    };
    auto three = [&](int16_t kind, const char16_t* text) {
        auto* c = node<RFExprCrosstab3>(kind);
        c->n = 1;
        c->m = 1;
        c->text = rfExprDupText(memory, nullptr, text);
        return c;
    };
    ShDecimal d1, d2;
    shAsciiToDec(&d1, u"1.25");
    shAsciiToDec(&d2, u"2");
    primary->SetItemAt(0, 1, value(2.0));
    primary->SetItemAt(0, 4, value(d1));
    primary->SetItemAt(0, 5, value(uint32_t{6}));
    primary->SetItemAt(0, 6, value(1.0f));
    primary->SetItemAt(1, 2, textItem(u"x"));  // row 2 has no value items
    primary->SetItemAt(2, 4, value(d2));

    // Not a crosstab: no column is a value column.
    EXPECT_EQ(number(one(191)), 0);
    EXPECT_TRUE(rfIsNullNumber(number(one(192))));
    {
        BareReportObject<> plain(report);
        EXPECT_EQ(number(one(191)), 0);
    }

    BareReportObject<CrosstabStandIn> crosstab(report);
    // The number forms read the decimal column too.
    EXPECT_EQ(number(one(191)), 10.25);
    EXPECT_EQ(number(one(193)), 4);
    EXPECT_EQ(number(one(192)), 10.25 / 4);
    EXPECT_EQ(number(one(194)), 1);
    EXPECT_EQ(number(one(198)), 6);
    EXPECT_EQ(number(one(191, 2)), 0);
    EXPECT_EQ(number(three(228, u"a")), 4.25);
    EXPECT_EQ(number(three(235, u"b")), 6);
    EXPECT_EQ(decimalText(one(313)), u"1.25");
    EXPECT_EQ(decimalText(three(330, u"b")), u"<null>");

    context.row = 1;
    EXPECT_EQ(number(one(191)), 0);
    EXPECT_EQ(number(one(193)), 0);
    EXPECT_TRUE(rfIsNullNumber(number(one(192))));
    EXPECT_TRUE(rfIsNullNumber(number(one(198))));
    EXPECT_EQ(decimalText(one(313)), u"0");
    EXPECT_EQ(decimalText(one(314)), u"<null>");

    context.row = 2;
    EXPECT_EQ(decimalText(one(314)), u"2");
    context.row = 3;
    EXPECT_TRUE(rfIsNullNumber(number(one(191))));
    EXPECT_EQ(decimalText(one(313)), u"<null>");
}

// A value handed to the host, as text: "none", or by its host type.
std::string hostValueText(int16_t type, const void* v)
{
    if (!v)
        return "none";
    switch (type) {
    case RF_HOSTVALUE_NUMBER:
        return std::to_string(*static_cast<const double*>(v));
    case RF_HOSTVALUE_STRING:
        return narrow(static_cast<const char16_t*>(v));
    case RF_HOSTVALUE_BOOLEAN:
        return std::to_string(*static_cast<const int32_t*>(v));
    case RF_HOSTVALUE_DECIMAL: {
        double d = 0;
        shDecToDouble(&d, static_cast<const ShDecimal*>(v));
        return std::to_string(d);
    }
    default: {
        auto* moment = static_cast<const ShDateTime*>(v);
        return std::to_string(moment->day) + "/" + std::to_string(moment->hour);
    }
    }
}

// What the host's function-call callback received, as text.
std::string g_hostCall;

int32_t recordHostCall(intptr_t name, intptr_t count, void* types, void* values, intptr_t, intptr_t)
{
    g_hostCall = narrow(reinterpret_cast<const char16_t*>(name)) + "(";
    for (intptr_t i = 0; i < count; ++i) {
        const int16_t type = static_cast<const int16_t*>(types)[i];
        g_hostCall += (i ? " " : "") + std::to_string(type) + ":" +
            hostValueText(type, static_cast<void* const*>(values)[i]);
    }
    g_hostCall += ")";
    return 42;
}

TEST_F(EvalReportInfo, HostFunctionCallsHandTheHostTypedArguments)
{
    auto call = [&](std::initializer_list<N> args) {
        auto* n = rfExprNewNodeWithTail<RFExprHostCall>(
            memory, nullptr, RFK_HOST_NUMBER, args.size(), sizeof(N));
        n->name = rfExprDupText(memory, nullptr, u"fee");
        n->count = static_cast<uint16_t>(args.size());
        n->args = rfExprTail<N>(n);
        int i = 0;
        for (N a : args)
            n->args[i++] = a;
        return n;
    };
    N unbound = node<RFExprAggregateResult>(RFK_AGGR_RESULT);
    N full = call({num(2.5), str(u"ab"), bin(3, num(1), num(1)), date(2024, 2, 3), time(10, 0, 0),
        dec(u"1.5"), nullNum(), nullStr(), unbound});
    // Without a report object there is no host to ask; the evaluators give
    // the call no value.
    EXPECT_EQ(rfCallHostFunction(full, &context), 0);
    EXPECT_TRUE(rfIsNullNumber(number(full)));

    BareReportObject<> object(report);
    EXPECT_EQ(rfCallHostFunction(full, &context), 0);  // no callback
    report.hostCallbackB = reinterpret_cast<void*>(recordHostCall);
    EXPECT_EQ(rfCallHostFunction(full, &context), 42);
    EXPECT_EQ(
        g_hostCall, "fee(4:2.500000 6:ab 7:1 14:3/255 13:1/10 5:1.500000 6:none 6:none 6:none)");
    EXPECT_EQ(rfCallHostFunction(call({}), &context), 42);
    EXPECT_EQ(g_hostCall, "fee()");
    EXPECT_EQ(rfCallHostFunction(num(1), &context), 0);  // no host call
}

TEST_F(EvalReportInfo, RetrievalArguments)
{
    const void* words[] = {u"a", u"it's"};
    double amounts[] = {1.5, 20};
    const void* numbers[] = {&amounts[0], nullptr, &amounts[1]};
    ShDateTime day;
    dtSet(&day, 2024, 3, 1, 10, 20, 30, 0);
    const void* days[] = {&day, nullptr};
    ShDecimal price;
    shAsciiToDec(&price, u"9.99");
    RFRetrieveArg args[] = {
        {nullptr, RF_TYPE_CHAR, 1, words, 2},
        {nullptr, RF_TYPE_NUMBER, 1, numbers, 3},
        {nullptr, RF_TYPE_DATETIME, 1, days, 2},
        {nullptr, RF_TYPE_CHAR, 0, const_cast<char16_t*>(u"single"), 0},
        {nullptr, RF_TYPE_NUMBER, 0, &amounts[1], 0},
        {nullptr, RF_TYPE_DATE, 0, &day, 0},
        {nullptr, RF_TYPE_DECIMAL, 0, &price, 0},
        {nullptr, RF_TYPE_NUMBER, 0, nullptr, 0},
    };
    RFRetrieveArgList list{8, args};
    table.arguments = &list;
    auto ref = [&](int16_t kind, int16_t index) {
        auto* r = node<RFExprArgRef>(kind);
        r->index = index;
        return r;
    };
    EXPECT_EQ(text(ref(RFK_ARG_REF_STRING, 0)), u"'a' 'it''s'");
    EXPECT_EQ(text(ref(RFK_ARG_REF_STRING, 1)), u"1.5  20");
    EXPECT_EQ(text(ref(RFK_ARG_REF_STRING, 2)), u"'03-01-2024 10:20:30' '01-00-1900 00:00:00'");
    EXPECT_EQ(text(ref(RFK_ARG_REF_STRING, 3)), u"single");
    EXPECT_EQ(text(ref(RFK_ARG_REF_STRING, 4)), u"<null>");
    EXPECT_EQ(number(ref(RFK_ARG_REF_NUMBER, 4)), 20);
    EXPECT_EQ(dt(ref(RFK_ARG_REF_DATE, 5)).day, 1);
    EXPECT_EQ(decimalText(ref(RFK_ARG_REF_DECIMAL, 6)), u"9.99");
    // Another type, no value or an index past the list: null.
    EXPECT_TRUE(rfIsNullNumber(number(ref(RFK_ARG_REF_NUMBER, 6))));
    EXPECT_TRUE(rfIsNullNumber(number(ref(RFK_ARG_REF_NUMBER, 7))));
    EXPECT_TRUE(rfIsNullNumber(number(ref(RFK_ARG_REF_NUMBER, 8))));
    EXPECT_EQ(dt(ref(RFK_ARG_REF_TIME, 0)).hour, DT_NO_TIME);
    EXPECT_EQ(decimalText(ref(RFK_ARG_REF_DECIMAL, 4)), u"<null>");
}

TEST_F(EvalReportInfo, ComputedFieldsByName)
{
    auto ref = [&](int16_t kind, const char16_t* name) {
        auto* r = node<RFExprValueRef>(kind);
        r->name = rfExprDupText(memory, nullptr, name);
        return r;
    };
    auto field = [&](RFComputeRecord& record, N expression) {
        record.head.type = RF_GOB_COMPUTE;
        auto* cell = node<RFValueCell>(RFK_CELL_ANY);
        cell->expression = expression;
        record.expression = cell;
    };
    RFComputeRecord total{}, label{}, loop{};
    field(total, bin(RFK_ADD, num(1), num(2)));
    field(label, str(u"sum"));
    // A field whose expression names itself.
    field(loop, bin(RFK_ADD, ref(RFK_VALUE_REF_NUMBER, u"loop"), num(1)));
    RFObjectRecord other{};
    other.type = RF_GOB_COMPUTE + 1;

    EXPECT_TRUE(rfIsNullNumber(number(ref(RFK_VALUE_REF_NUMBER, u"total"))));  // no names yet
    RFNamedObject entries[] = {{const_cast<char16_t*>(u"total"), &total.head, nullptr},
        {const_cast<char16_t*>(u"label"), &label.head, nullptr},
        {const_cast<char16_t*>(u"loop"), &loop.head, nullptr},
        {const_cast<char16_t*>(u"text"), &other, nullptr}};
    report.nameTable = shHashCreate(
        53, [](void* data, void*) -> void* { return static_cast<RFNamedObject*>(data)->name; }, 1,
        0, memory, nullptr);
    for (RFNamedObject& e : entries)
        shHashInsert(report.nameTable, &e);

    EXPECT_EQ(number(ref(RFK_VALUE_REF_NUMBER, u"total")), 3);
    EXPECT_EQ(text(ref(RFK_VALUE_REF_STRING, u"label")), u"sum");
    EXPECT_TRUE(rfIsNullNumber(number(ref(RFK_VALUE_REF_NUMBER, u"loop"))));
    EXPECT_TRUE(rfIsNullNumber(number(ref(RFK_VALUE_REF_NUMBER, u"text"))));
    EXPECT_TRUE(rfIsNullNumber(number(ref(RFK_VALUE_REF_NUMBER, u"none"))));
    EXPECT_EQ(decimalText(ref(RFK_VALUE_REF_DECIMAL, u"none")), u"<null>");
    shHashFree(report.nameTable);
}

}  // namespace
