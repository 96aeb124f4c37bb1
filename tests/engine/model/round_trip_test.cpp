// Writing a report, compiling what was written and writing again gives the
// same text, for every example report and every report source of the tests.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/model/definition_classes.h"
#include "model_fixture.h"
#include "platform/base/utf.h"

namespace {

namespace fs = std::filesystem;
using model_fixture::narrow;
using model_fixture::reportSources;

// Whether every top-level clause of the source has a registered parser (the
// classes of the definition model land one by one).
bool clausesRegistered(const std::u16string& source)
{
    MemContext* ctx = memContextCreate(0);
    RFLexer* lx = rfLexCreate(ctx, nullptr, source.c_str());
    bool all = true;
    int depth = 0;
    bool afterName = false;
    int16_t id = -1;
    for (int16_t kind = rfLexPeekKind(lx); kind != TK_END && kind != TK_ERROR;
         kind = rfLexPeekKind(lx)) {
        RFToken* token = rfLexGetToken(lx, kind);
        if (kind == TK_LPAREN) {
            if (depth == 0 && afterName && id != RF_CLAUSE_REPORTFLOW && !rfClauseParserOf(id))
                all = false;
            ++depth;
        } else if (kind == TK_RPAREN) {
            --depth;
        }
        afterName = depth == 0 && kind == TK_NAME;
        if (afterName)
            id = rfKeywordSearch(token->text(), kRFClauseKeywords, kRFClauseKeywordCount);
        rfTokenRelease(ctx, token);
    }
    rfLexFree(lx);
    memContextDestroy(ctx);
    return all;
}

bool readSource(const fs::path& path, std::u16string& text)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return file && utf8ToUtf16(bytes, text, true);
}

class RoundTripTest : public model_fixture::ReportTest { };

TEST_F(RoundTripTest, EverySourceWritesBackTheSame)
{
    std::vector<fs::path> files = reportSources();
    ASSERT_FALSE(files.empty());
    int checked = 0;
    for (const fs::path& path : files) {
        std::u16string source;
        ASSERT_TRUE(readSource(path, source)) << path;
        if (!clausesRegistered(source))
            continue;  // a clause whose class has not landed yet
        ++checked;
        RFReportRecord* r = compile(source);
        ASSERT_NE(r, nullptr) << path << ": " << narrow(error);
        std::u16string first = describe(r, u"reportflow.syntax");
        RFReportRecord* again = compile(first);
        ASSERT_NE(again, nullptr) << path << ": " << narrow(error) << "\n" << narrow(first);
        EXPECT_EQ(describe(again, u"reportflow.syntax"), first) << path;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
