// The graph calls of the verb call: a graph made through the graph
// engine's functions alone, drawn into a PNG, a PDF and an enhanced
// metafile, and its data written out and read back.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/command/reportflow_command.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/png_picture.h"
#include "tests/support/print_settings.h"
#include "tests/support/scratch_directory.h"

namespace {

const char kReport[] = "release 11;\n"
                       "table(column=(type=long name=id dbname=\"id\"))\n";

class GraphCalls : public model_fixture::ReportTest {
protected:
    ScratchDirectory scratch;
    std::ostringstream out;
    std::ostringstream err;

    int run(std::vector<std::string> calls)
    {
        out.str("");
        err.str("");
        const std::string report = scratch.native("host.rfs");
        scratch.write("host.rfs", kReport);
        calls.insert(calls.begin(), {"call", report});
        return reportflowCommand(calls, out, err);
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);)
            result.push_back(l);
        return result;
    }
    // A column graph of two series over three quarters.
    static std::vector<std::string> sales()
    {
        return {"bgrCreate(400, 300)", "bgrSetTitle('Sales')", "bgrAddSeries('East', 0)",
            "bgrAddSeries('West', 0)", "bgrSetDataPoint(1, 0, 20, 'Q1')",
            "bgrSetDataPoint(1, 0, 45, 'Q2')", "bgrSetDataPoint(1, 0, 80, 'Q3')",
            "bgrSetDataPoint(2, 0, 35, 'Q1')", "bgrSetDataPoint(2, 0, 10, 'Q2')",
            "bgrSetDataPoint(2, 0, 60, 'Q3')", "bgrSetAxisMajorGridLine(2, 0)"};
    }
    static uint32_t bigEndian(const std::string& bytes, size_t at)
    {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
        return v;
    }
    static uint32_t littleEndian(const std::string& bytes, size_t at)
    {
        uint32_t v = 0;
        for (size_t i = 4; i-- > 0;)
            v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
        return v;
    }
};

TEST_F(GraphCalls, AGraphDrawsIntoAPngAPdfAndAMetafile)
{
    PrintSettings settings("graph-print");
    std::vector<std::string> calls = sales();
    calls.push_back("bgrPaint('" + scratch.native("sales.png") + "')");
    calls.push_back("bgrPrint('" + scratch.native("sales.pdf") + "')");
    calls.push_back("bgrDrawMetafile('" + scratch.native("sales.emf") + "')");
    calls.push_back("bgrGetSeriesCount()");
    ASSERT_EQ(run(calls), 0) << err.str() << out.str();
    const std::vector<std::string> results = lines();
    ASSERT_EQ(results.size(), calls.size());
    EXPECT_EQ(results.back(), "2");

    const std::string png = scratch.read("sales.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(bigEndian(png, 16), 400u);
    EXPECT_EQ(bigEndian(png, 20), 300u);
    EXPECT_EQ(scratch.read("sales.pdf").substr(0, 5), "%PDF-");
    const std::string emf = scratch.read("sales.emf");
    ASSERT_GT(emf.size(), 44u);
    EXPECT_EQ(littleEndian(emf, 0), 1u);  // the header record
    EXPECT_EQ(emf.substr(40, 4), " EMF");
}

// No string table of the system holds a default title, so a new graph has
// none (it once took another module's message of the same number).
TEST_F(GraphCalls, ANewGraphHasNoTitle)
{
    ASSERT_EQ(run({"bgrCreate(200, 100)", "bgrGetTitle()", "bgrSetTitle('Q')", "bgrGetTitle()"}), 0)
        << err.str();
    const std::vector<std::string> r = lines();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[1], "");
    EXPECT_EQ(r[3], "Q");
}

TEST_F(GraphCalls, ExportedDataReadsBack)
{
    const std::string file = scratch.native("sales.txt");
    std::vector<std::string> calls = sales();
    calls.insert(calls.end(),
        {"bgrSetDataPointNull(2, 2)", "bgrExportData('" + file + "', 2, 0)", "bgrClearData(0)",
            "bgrGetSeriesCount()", "bgrImportData(4, '" + file + "')", "bgrGetSeriesCount()",
            "bgrGetSeriesTotal(1)", "bgrGetSeriesTotal(2)", "bgrGetDataPointText(2, 3, 0)"});
    ASSERT_EQ(run(calls), 0) << err.str() << out.str();
    const std::vector<std::string> r = lines();
    const std::vector<std::string> tail(r.end() - 9, r.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"0", "1", "0", "0", "5", "2", "145", "95", "Q3"}));
    // One record per point that is not null.
    const std::string text = scratch.read("sales.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
}

TEST_F(GraphCalls, AnExportWithoutANameGoesOnlyToTheClipboard)
{
    // The file hook asks no one: without a name only the clipboard type
    // writes; the others fail and write nothing.
    EXPECT_EQ(run({"bgrCreate(300, 200)", "bgrImportData(2, 'East~tQ1~t120')",
                  "bgrExportData('', 15, 0)", "bgrExportData('', 2, 0)"}),
        1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"0", "1", "1", "-1"}));
}

TEST_F(GraphCalls, ImportsTakeTheFormatOfTheirFlagsOrExtension)
{
    scratch.write("DATA.CSV", "East,Q1,5\r\nWest,Q1,7\r\nEast,Q2,9\r\n");
    scratch.write("noextension", "East\tQ1\t5\r\n");
    ASSERT_EQ(
        run({"bgrCreate(300, 200)", "bgrImportData(4, '" + scratch.native("noextension") + "')",
            "bgrGetSeriesCount()", "bgrImportData(16, 'x')",
            "bgrImportData(4, '" + scratch.native("DATA.CSV") + "')", "bgrGetSeriesCount()",
            "bgrGetDataPointText(2, 1, 2)", "bgrGetSeriesTotal(1)",
            // A value that is no number stops the import; what came
            // before stays.
            "bgrImportData(2, 'North~tQ1~t4~r~nSouth~tQ2~tmany~r~nWest~tQ3~t1')",
            "bgrGetSeriesCount()", "bgrFindSeries('North')", "bgrGetSeriesTotal(2)"}),
        1)
        << err.str();
    // The series stay sorted by name: East, North, South, West.
    EXPECT_EQ(lines(),
        (std::vector<std::string>{
            "0", "-8", "0", "-3", "3", "2", "West", "14", "-2", "4", "2", "4"}));
}

// Every kind of graph draws its data through the calls: the PNG shows the
// first series in its colour, and a click inside that colour reports the
// series and, for elements of one data point, the point.
TEST_F(GraphCalls, EveryKindDrawsItsDataAndAnswersHitTests)
{
    constexpr uint32_t kRed = 0xFF0000;  // the first series' colour as the PNG holds it
    struct Kind {
        int type;
        const char* name;
        int part;  // 1 the series, 2 a data point, 0 either
    };
    // Pie slices take the colour of their point's number in every ring: red
    // is the first point's.
    const Kind kinds[] = {{0, "area", 0}, {1, "bar", 2}, {4, "stacked bar", 2}, {6, "column", 2},
        {9, "stacked column", 2}, {8, "solid column", 2}, {11, "line", 0}, {12, "pie", 2},
        {13, "scatter", 0}, {7, "3D column", 2}, {2, "3D bar", 2}, {16, "3D line", 0},
        {14, "3D pie", 2}, {15, "3D area", 0}};
    const int kPie = 12;
    const int kPie3D = 14;
    const int kLine = 11;
    const int kScatter = 13;
    for (const Kind& k : kinds) {
        std::vector<std::string> calls = {"bgrCreate(400, 300)",
            "bgrSetGraphType(" + std::to_string(k.type) + ")", "bgrSetLegend(0)",
            "bgrAddSeries('East', 0)", "bgrAddSeries('West', 0)"};
        for (int i = 1; i <= 3; ++i) {
            const std::string q = "'Q" + std::to_string(i) + "'";
            if (k.type == kScatter) {
                calls.push_back("bgrInsertDataPointXY(1, 0, " + std::to_string(i * 10) + ", " +
                    std::to_string(i * 25) + ", 2)");
                calls.push_back("bgrInsertDataPointXY(2, 0, " + std::to_string(i * 10) + ", " +
                    std::to_string(90 - i * 20) + ", 2)");
            } else if (k.type != kLine || i < 3) {
                // A line of two points: one segment, clicked anywhere near
                // it (a longer one only inside its closed outline).
                calls.push_back("bgrSetDataPoint(1, 0, " + std::to_string(i * 25) + ", " + q + ")");
            }
            if (k.type != kScatter)
                calls.push_back(
                    "bgrSetDataPoint(2, 0, " + std::to_string(90 - i * 20) + ", " + q + ")");
        }
        // Scatter points joined by lines in the series' colour.
        if (k.type == kScatter)
            calls.push_back("bgrSetSeriesLineStyle(1, 0)");
        const std::string png = scratch.native(std::to_string(k.type) + ".png");
        calls.push_back("bgrPaint('" + png + "')");
        ASSERT_EQ(run(calls), 0) << k.name << err.str() << out.str();
        PngPicture picture(png);
        ASSERT_TRUE(picture.ok()) << k.name;
        // A red pixel with red all round it, else any red pixel.
        int hx = -1;
        int hy = -1;
        bool interior = false;
        for (int y = 1; y + 1 < picture.height() && !interior; ++y) {
            for (int x = 1; x + 1 < picture.width() && !interior; ++x) {
                if (picture.pixel(x, y) != kRed)
                    continue;
                bool all = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        all = all && picture.pixel(x + dx, y + dy) == kRed;
                if (all || hx < 0) {
                    hx = x;
                    hy = y;
                    interior = all;
                }
            }
        }
        ASSERT_GE(hx, 0) << k.name << ": no pixel of the first series";
        calls.push_back("bgrHitTest(" + std::to_string(hx) + ", " + std::to_string(hy) + ")");
        ASSERT_EQ(run(calls), 0) << k.name << err.str() << out.str();
        std::istringstream answer(lines().back());
        int result = -1;
        int part = -1;
        int series = -1;
        int point = -1;
        answer >> result >> part >> series >> point;
        EXPECT_EQ(result, 0) << k.name;
        if (k.part != 0) {
            EXPECT_EQ(part, k.part) << k.name;
        } else {
            EXPECT_TRUE(part == 1 || part == 2) << k.name << " " << part;
        }
        if (k.type == kPie || k.type == kPie3D) {
            EXPECT_EQ(point, 1) << k.name;
        } else {
            EXPECT_EQ(series, 1) << k.name << " at " << hx << "," << hy;
        }
        if (part == 2) {
            EXPECT_GE(point, 1) << k.name;
        }
    }
}

TEST_F(GraphCalls, GraphCallsNeedAGraphFirst)
{
    EXPECT_EQ(run({"bgrSetGraphType(7)", "bgrCreate(200, 100)", "bgrSetGraphType(7)",
                  "bgrSetGraphType(7)", "bgrGetGraphType()", "bgrCreateCopy()", "bgrGetGraphType()",
                  "bgrDestroy()", "bgrGetGraphType()"}),
        1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"-5", "0", "0", "1", "7", "0", "7", "0", "-5"}));
    EXPECT_EQ(run({"bgrSetGraphType('columns')"}), 2);
    EXPECT_NE(err.str().find("bgrSetGraphType takes (a whole number)"), std::string::npos)
        << err.str();
}

}  // namespace
