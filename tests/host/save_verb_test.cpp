#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/files/report_file.h"
#include "engine/files/storage_wrappers.h"
#include "host/command/reportflow_command.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

class SaveVerbTest : public model_fixture::ReportTest {
protected:
    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
    std::string answer(const std::string& file, const std::string& request)
    {
        EXPECT_EQ(run({"describe", file, request}), 0) << err.str();
        return out.str();
    }

    ScratchDirectory dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(SaveVerbTest, EveryExampleSavesWithItsRowsInBothContainers)
{
    int examples = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(VX_SOURCE_DIR "/examples")) {
        if (entry.path().extension() != ".rfs")
            continue;
        ++examples;
        const std::string file = entry.path().string();
        const std::string syntax = answer(file, "reportflow.syntax");
        const std::string rows = answer(file, "reportflow.syntax.data");
        for (const char* container : {"", "--compound"}) {
            SCOPED_TRACE(file + " " + container);
            std::vector<std::string> args{"save", file, "-o", dir.native("e.rfr")};
            if (*container)
                args.push_back(container);
            ASSERT_EQ(run(args), 0) << err.str();
            EXPECT_EQ(out.str().rfind(dir.native("e.rfr") + ": ", 0), 0u) << out.str();
            EXPECT_EQ(answer(dir.native("e.rfr"), "reportflow.syntax"), syntax);
            EXPECT_EQ(answer(dir.native("e.rfr"), "reportflow.syntax.data"), rows);
            // A report file saves again as the same report.
            ASSERT_EQ(run({"save", dir.native("e.rfr"), "-o", dir.native("again.rfr")}), 0);
            EXPECT_EQ(answer(dir.native("again.rfr"), "reportflow.syntax.data"), rows);
        }
    }
    EXPECT_GT(examples, 0);
}

TEST_F(SaveVerbTest, StatementsApplyBeforeTheSave)
{
    const std::string file = VX_SOURCE_DIR "/examples/sales_by_region.rfs";
    ASSERT_EQ(run({"save", file, "-m", "reportflow.color=7", "-o", dir.native("m.rfr")}), 0)
        << err.str();
    EXPECT_EQ(out.str(), dir.native("m.rfr") + ": 5 rows\n");
    EXPECT_EQ(answer(dir.native("m.rfr"), "reportflow.color"), "7\n");
    EXPECT_EQ(answer(dir.native("m.rfr"), "evaluate('sum(amount for all)', 1)"), "1065.65\n");
    EXPECT_EQ(run({"check", dir.native("m.rfr")}), 0);
    EXPECT_EQ(out.str(), dir.native("m.rfr") + ": ok\n");
}

TEST_F(SaveVerbTest, RefusalsWriteNothing)
{
    const std::string file = VX_SOURCE_DIR "/examples/sales_by_region.rfs";
    EXPECT_EQ(run({"save", file, "-o", dir.native("a.rfr"), "--ansi"}), 1);
    EXPECT_NE(err.str().find("Unicode form only"), std::string::npos) << err.str();
    EXPECT_FALSE(dir.exists("a.rfr"));
    EXPECT_EQ(run({"save", file}), 2);
    EXPECT_NE(err.str().find("usage: reportflow save FILE"), std::string::npos);
    EXPECT_EQ(run({"save", file, "-m", "reportflow.nosuch=1", "-o", dir.native("b.rfr")}), 1);
    EXPECT_FALSE(dir.exists("b.rfr"));
    EXPECT_EQ(run({"save", file, "-o", dir.native("no/such/c.rfr")}), 2);
    // A damaged report file is refused with a message.
    ASSERT_EQ(run({"save", file, "-o", dir.native("d.rfr")}), 0);
    std::string bytes = dir.read("d.rfr");
    const size_t data = bytes.find(std::string("DAT110", 6));
    ASSERT_NE(data, std::string::npos);
    bytes[data + 8] = 9;  // the column count
    dir.write("d.rfr", bytes);
    EXPECT_EQ(run({"check", dir.native("d.rfr")}), 1);
    EXPECT_NE(out.str().find("do not fit"), std::string::npos) << out.str();
}

// A report file whose compiled definition is missing is no report file,
// though its source is still there: check and describe refuse it.
TEST_F(SaveVerbTest, AFileWithoutItsCompiledDefinitionIsRefused)
{
    const std::string file = VX_SOURCE_DIR "/examples/sales_by_region.rfs";
    {
        const std::string saved = dir.native("e.rfr");
        ASSERT_EQ(run({"save", file, "-o", saved, "--compound"}), 0) << err.str();
        ASSERT_EQ(run({"check", saved}), 0) << out.str() << err.str();
        {
            const std::u16string path(saved.begin(), saved.end());
            RFStorage* root = nullptr;
            ASSERT_EQ(
                rfOpenWinStorage(path.c_str(), nullptr, RF_OPEN_WRITE, nullptr, 0, &root), S_OK);
            EXPECT_EQ(root->DestroyElement(u"object"), S_OK);
            EXPECT_EQ(root->Commit(0), S_OK);
            root->Release();
        }
        EXPECT_EQ(run({"check", saved}), 1);
        EXPECT_NE((out.str() + err.str()).find("no compiled definition"), std::string::npos)
            << out.str() << err.str();
        EXPECT_NE(run({"describe", saved, "reportflow.table.columns"}), 0);
    }
}

}  // namespace
