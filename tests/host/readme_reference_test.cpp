// The README's reference of the report source, checked against the engine:
// every clause it lists is a clause keyword and every clause keyword is
// listed, every attribute example in its tables compiles in its clause
// through `reportflow check`, the print settings are listed whole, the
// system colours are the engine's, and the first report it quotes is the
// example file.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/clause_keywords.h"
#include "engine/expr/colors.h"
#include "engine/model/report_attribute_table.h"
#include "host/command/reportflow_command.h"
#include "platform/base/utf.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A table row: the texts in backticks of its first cell, and whether it
// says the attribute is set by Modify only.
struct Row {
    std::vector<std::string> quoted;
    bool modifyOnly = false;
};
using Rows = std::vector<Row>;

// The tables of the README, each after its "<!-- reference: NAME -->" line.
std::map<std::string, Rows> referenceTables(const std::string& readme)
{
    std::map<std::string, Rows> tables;
    std::istringstream lines(readme);
    std::string line;
    std::string name;
    int rowsSeen = 0;
    const std::string marker = "<!-- reference: ";
    while (std::getline(lines, line)) {
        if (line.rfind(marker, 0) == 0) {
            name = line.substr(marker.size(), line.find(' ', marker.size()) - marker.size());
            tables[name];
            rowsSeen = 0;
            continue;
        }
        if (name.empty())
            continue;
        if (line.empty() || line[0] != '|') {
            if (rowsSeen > 0)
                name.clear();
            continue;
        }
        // The heading and the rule under it.
        if (++rowsSeen <= 2)
            continue;
        const std::string cell = line.substr(1, line.find('|', 1) - 1);
        std::vector<std::string> quoted;
        for (size_t open = cell.find('`'); open != std::string::npos;
             open = cell.find('`', open + 1)) {
            const size_t close = cell.find('`', open + 1);
            if (close == std::string::npos)
                break;
            quoted.push_back(cell.substr(open + 1, close - open - 1));
            open = close;
        }
        tables[name].push_back({quoted, line.find("(Modify only)") != std::string::npos});
    }
    return tables;
}

// The source around an attribute: "@" stands for it.
const std::map<std::string, std::vector<std::string>> kClauses = {
    {"reportflow", {"reportflow(@)"}},
    {"print", {"reportflow(@)"}},
    {"band", {"detail(@)", "header(@)"}},
    {"table", {"TABLE(@)"}},
    {"tablecolumn", {"TABLECOLUMN(@)"}},
    {"group", {"group(level=1 by=(\"region\") @)"}},
    {"control",
        {"text(band=detail x=\"1\" y=\"1\" width=\"10\" height=\"10\" text=\"x\" @)",
            "column(band=detail id=1 x=\"1\" y=\"1\" width=\"10\" height=\"10\" @)",
            "compute(band=detail x=\"1\" y=\"1\" width=\"10\" height=\"10\" expression=\"1\" @)"}},
    {"column", {"column(band=detail id=1 x=\"1\" y=\"1\" width=\"10\" height=\"10\" @)"}},
    {"report", {"report(band=detail x=\"1\" y=\"1\" width=\"10\" height=\"10\" @)"}},
    {"graph", {"graph(band=header x=\"1\" y=\"1\" width=\"10\" height=\"10\" @)"}},
    {"units", {"reportflow(units=@)"}},
    {"colours", {"reportflow(color=@)"}},
    {"alignment",
        {"text(band=detail x=\"1\" y=\"1\" width=\"10\" height=\"10\" text=\"x\" alignment=@)"}},
    {"borders",
        {"text(band=detail x=\"1\" y=\"1\" width=\"10\" height=\"10\" text=\"x\" border=@)"}},
};

// A report whose clause `clause` (with TABLE and TABLECOLUMN standing for
// the table and its first column) holds `attribute`; the table has the
// columns region and amount, which the sort and filter examples name.
std::string reportWith(const std::string& clause, const std::string& attribute)
{
    std::string table = "table(column=(type=char(20) name=region dbname=\"region\"@) "
                        "column=(type=number name=amount dbname=\"amount\")@)";
    std::string own = clause;
    const bool inTable = clause == "TABLE(@)" || clause == "TABLECOLUMN(@)";
    if (inTable) {
        const size_t first = table.find('@');
        table.replace(
            clause == "TABLE(@)" ? table.find('@', first + 1) : first, 1, " " + attribute);
        own.clear();
    } else {
        own.replace(own.find('@'), 1, attribute);
    }
    table.erase(std::remove(table.begin(), table.end(), '@'), table.end());
    return "release 11;\nreportflow(units=1)\nheader(height=20)\ndetail(height=20)\n" + table +
        "\n" + own + "\n";
}

class ReadmeReference : public model_fixture::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        tables = referenceTables(readFile(VX_SOURCE_DIR "/README.md"));
    }
    // `reportflow VERB` of a source (with `statement` after it): empty when
    // the verb succeeds, else what it printed.
    std::string run(
        const std::string& verb, const std::string& source, const std::string& statement = "")
    {
        scratch.write("reference.rfs", source);
        std::vector<std::string> args = {verb, scratch.native("reference.rfs")};
        if (!statement.empty())
            args.push_back(statement);
        std::ostringstream out, err;
        return reportflowCommand(args, out, err) == 0 ? std::string() : out.str() + err.str();
    }
    // `reportflow check` of a source.
    std::string check(const std::string& source) { return run("check", source); }
    // `reportflow modify` of a small report with the statement.
    std::string modify(const std::string& statement)
    {
        return run("modify", reportWith("detail(@)", "height=20"), statement);
    }
    // The keyword of each row's first text ("name=value" gives "name").
    std::set<std::string> keywords(const std::string& table)
    {
        std::set<std::string> names;
        for (const Row& row : tables[table])
            for (const std::string& text : row.quoted)
                names.insert(lower(text.substr(0, text.find('='))));
        return names;
    }
    ScratchDirectory scratch{"rfreadme"};
    std::map<std::string, Rows> tables;
};

TEST_F(ReadmeReference, ListsEveryClauseKeywordAndNoOther)
{
    std::set<std::string> engine;
    for (int32_t i = 0; i < kRFClauseKeywordCount; ++i)
        engine.insert(lower(utf16ToUtf8(kRFClauseKeywords[i].name)));
    EXPECT_EQ(keywords("clauses"), engine);
}

TEST_F(ReadmeReference, EveryAttributeExampleCompilesInItsClause)
{
    for (const auto& [table, clauses] : kClauses) {
        ASSERT_FALSE(tables[table].empty()) << "the README has no reference table " << table;
        for (const Row& row : tables[table]) {
            ASSERT_EQ(row.quoted.size(), 1u) << table << ": one example per row";
            const std::string& example = row.quoted[0];
            if (row.modifyOnly) {
                EXPECT_EQ(modify("reportflow." + example), "") << table << ": " << example;
                EXPECT_NE(check(reportWith(clauses[0], example)), "")
                    << table << ": " << example << " is no longer Modify only";
                continue;
            }
            for (const std::string& clause : clauses) {
                const std::string source = reportWith(clause, example);
                EXPECT_EQ(check(source), "") << table << ": " << example << " in\n" << source;
            }
        }
    }
    // The check refuses what the engine does not know.
    EXPECT_NE(check(reportWith("text(band=detail x=\"1\" y=\"1\" width=\"10\" height=\"10\" "
                               "text=\"x\" @)",
                  "fontt.weight=\"700\"")),
        "");
    EXPECT_NE(check(reportWith("TABLECOLUMN(@)", "dbnam=\"x\"")), "");
}

TEST_F(ReadmeReference, ListsEveryPrintSetting)
{
    std::set<std::string> engine;
    for (int32_t i = 0; i < kRFReportAttributeCount; ++i) {
        const std::string name = lower(utf16ToUtf8(kRFReportAttributes[i].name));
        if (name.rfind("print.", 0) == 0)
            engine.insert(name);
    }
    EXPECT_EQ(keywords("print"), engine);
}

TEST_F(ReadmeReference, SystemColoursAreTheEngines)
{
    const std::set<std::string> engine = {std::to_string(RF_COLOR_WINDOW),
        std::to_string(RF_COLOR_WINDOW_ALT), std::to_string(RF_COLOR_APPWORKSPACE),
        std::to_string(RF_COLOR_SYSTEM_INDEX), std::to_string(RF_COLOR_BUTTONFACE),
        std::to_string(RF_COLOR_WINDOWTEXT)};
    EXPECT_EQ(keywords("colours"), engine);
}

TEST_F(ReadmeReference, QuotesTheFirstReportAsTheExampleHasIt)
{
    const std::string readme = readFile(VX_SOURCE_DIR "/README.md");
    const std::string marker = "<!-- source: examples/first_report.rfs -->\n```\n";
    const size_t start = readme.find(marker);
    ASSERT_NE(start, std::string::npos);
    const size_t body = start + marker.size();
    const std::string quoted = readme.substr(body, readme.find("```", body) - body);
    EXPECT_EQ(quoted, readFile(VX_SOURCE_DIR "/examples/first_report.rfs"));
}

}  // namespace
