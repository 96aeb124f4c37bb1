#pragma once
// A report source fixture for the definition frame's tests.  Until the table
// section's own parser is registered, a stand-in reads a "table(...)" clause
// (skipping its balanced contents) and gives the record a table section, so
// that sources compile; with the real parser present the sources go to it.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/api/engine_registration.h"
#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/model/definition_classes.h"
#include "engine/model/report_object.h"
#include "runtime/memory/mem_context.h"

namespace model_fixture {

// Every report source of the examples and of the tests' data, in order.
inline std::vector<std::filesystem::path> reportSources()
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const char* root : {VX_SOURCE_DIR "/examples", VX_TEST_DATA_DIR}) {
        if (!fs::exists(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file() && entry.path().extension() == ".rfs")
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline int standInTable(RFParseContext* ctx, int32_t)
{
    int depth = 0;
    for (;;) {
        int16_t kind = rfLexPeekKind(ctx->lexer);
        if (kind == TK_END || kind == TK_ERROR)
            return 1;
        if (kind == TK_RPAREN && depth == 0)
            break;
        depth += kind == TK_LPAREN ? 1 : kind == TK_RPAREN ? -1 : 0;
        rfLexSkipToken(ctx->lexer, -1);
    }
    ctx->record->table = static_cast<RFTableRecord*>(memAlloc(ctx->record->context, 16, nullptr));
    return 0;
}

inline void standInTableWriter(RFReportflow*, RFParseContext* ctx)
{
    rfContextAppend(ctx, u"table()\r\n");
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rfRegisterDefinitionClasses();
        if (!rfClauseParserOf(RF_CLAUSE_TABLE)) {
            rfRegisterClauseParser(RF_CLAUSE_TABLE, standInTable);
            rfRegisterSyntaxWriter(RF_WRITE_TABLE, standInTableWriter);
            standIn = true;
        }
    }
    void TearDown() override
    {
        for (RFReportRecord* r : reports)
            rfDestroyReport(r);
        if (standIn) {
            rfRegisterClauseParser(RF_CLAUSE_TABLE, nullptr);
            rfRegisterSyntaxWriter(RF_WRITE_TABLE, nullptr);
        }
    }

    // Compiles a source; on failure `error` holds the text.
    RFReportRecord* compile(const std::u16string& source)
    {
        WCHAR buffer[256] = {};
        RFReportRecord* r = rfCompile(source.c_str(), buffer, nullptr, RF_COMPILE_TRUSTED);
        error = buffer;
        if (r)
            reports.push_back(r);
        return r;
    }

    // Compiles a source and makes the report ready without a window (rows
    // of a "data(" clause reach the primary buffer); null on failure.
    RFReportRecord* compileReady(const std::u16string& source)
    {
        RFReportRecord* r = compile(source);
        EXPECT_NE(r, nullptr) << std::string(error.begin(), error.end());
        if (!r)
            return nullptr;
        RFWindowlessSetup setup{r, nullptr};
        rfPrepareWindowless(&setup);
        return r;
    }

    static std::u16string describe(RFReportRecord* r, const std::u16string& request)
    {
        WCHAR* text = Get_Describe(r, request.c_str());
        std::u16string answer = text ? text : u"<null>";
        if (text)
            memFree(r->context, text);
        return answer;
    }

    // Empty on success, else the error text.
    static std::u16string modify(RFReportRecord* r, const std::u16string& request)
    {
        WCHAR* text = rfModify(r->object, request.c_str());
        std::u16string answer = text ? text : u"";
        if (text)
            memFree(r->context, text);
        return answer;
    }

    std::u16string error;
    std::vector<RFReportRecord*> reports;
    bool standIn = false;
};

inline std::string narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// The smallest source that compiles.
inline const char16_t* kMinimal =
    u"release 11;\r\ntable(column=(type=char(10) name=a dbname=\"a\"))\r\n";

}  // namespace model_fixture
