/*
 * Drives the reportflow command in process and checks that saved report files keep the definition
 * and rows of their source. Each test saves into a scratch directory, then reads the result back
 * with describe or check, so exit status, printed text and file content are tested together. Two
 * tests go below the command: they open a compound file through the storage interfaces, change it
 * and release it before the command sees it again. The output streams are shared by all runs of a
 * test and hold only the latest run's text.
 */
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
    // Both streams are emptied first, so a test must look at out and err before its next run or
    // answer call.
    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
    // A failed describe is recorded but does not stop the test; the caller then gets whatever was
    // printed.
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
        // The expected texts are copied before any save, because every later run clears the stream
        // they came from.
        const std::string syntax = answer(file, "reportflow.syntax");
        const std::string rows = answer(file, "reportflow.syntax.data");
        // The second save below never asks for a container, so the --compound pass also covers
        // reading a compound file and saving it without that option.
        for (const char* container : {"", "--compound"}) {
            SCOPED_TRACE(file + " " + container);
            std::vector<std::string> args{"save", file, "-o", dir.native("e.rfr")};
            if (*container)
                args.push_back(container);
            ASSERT_EQ(run(args), 0) << err.str();
            // rfind with start position 0 can match only at the beginning, which makes this a
            // prefix test.
            EXPECT_EQ(out.str().rfind(dir.native("e.rfr") + ": ", 0), 0u) << out.str();
            EXPECT_EQ(answer(dir.native("e.rfr"), "reportflow.syntax"), syntax);
            EXPECT_EQ(answer(dir.native("e.rfr"), "reportflow.syntax.data"), rows);
            // A report file saves again as the same report.
            ASSERT_EQ(run({"save", dir.native("e.rfr"), "-o", dir.native("again.rfr")}), 0);
            EXPECT_EQ(answer(dir.native("again.rfr"), "reportflow.syntax.data"), rows);
        }
    }
    // Without this, a directory with no .rfs files would let the test pass with nothing checked.
    EXPECT_GT(examples, 0);
}

TEST_F(SaveVerbTest, StatementsApplyBeforeTheSave)
{
    const std::string file = VX_SOURCE_DIR "/examples/sales_by_region.rfs";
    ASSERT_EQ(run({"save", file, "-m", "reportflow.color=7", "-o", dir.native("m.rfr")}), 0)
        << err.str();
    // This has to come before the answer calls, which replace the save's output.
    EXPECT_EQ(out.str(), dir.native("m.rfr") + ": 5 rows\n");
    EXPECT_EQ(answer(dir.native("m.rfr"), "reportflow.color"), "7\n");
    EXPECT_EQ(answer(dir.native("m.rfr"), "evaluate('sum(amount for all)', 1)"), "1065.65\n");
    EXPECT_EQ(run({"check", dir.native("m.rfr")}), 0);
    EXPECT_EQ(out.str(), dir.native("m.rfr") + ": ok\n");
}

TEST_F(SaveVerbTest, RefusalsWriteNothing)
{
    const std::string file = VX_SOURCE_DIR "/examples/sales_by_region.rfs";
    // Status 1 marks a refused option or statement here; the missing -o and the output path in an
    // uncreated directory give 2.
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
    // The offset counts from the start of the six-byte marker, so the changed byte is the third
    // one after it. The file keeps its length.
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
            // Widens byte by byte, which gives the right name only for an ASCII path.
            const std::u16string path(saved.begin(), saved.end());
            RFStorage* root = nullptr;
            ASSERT_EQ(
                rfOpenWinStorage(path.c_str(), nullptr, RF_OPEN_WRITE, nullptr, 0, &root), S_OK);
            EXPECT_EQ(root->DestroyElement(u"object"), S_OK);
            // The removal is committed and the root released before check opens the same file.
            EXPECT_EQ(root->Commit(0), S_OK);
            root->Release();
        }
        EXPECT_EQ(run({"check", saved}), 1);
        // The two streams are joined because the test does not care which one carries the message.
        EXPECT_NE((out.str() + err.str()).find("no compiled definition"), std::string::npos)
            << out.str() << err.str();
        EXPECT_NE(run({"describe", saved, "reportflow.table.columns"}), 0);
    }
}

// The primary rows' stream of a report file may carry the table's typed
// value list after the rows (header byte 7 set): a load keeps it and the
// next save writes it again as it was.
TEST_F(SaveVerbTest, TheTypedValueListTravelsWithThePrimaryRows)
{
    const std::string file = VX_SOURCE_DIR "/examples/sales_by_region.rfs";
    const std::string first = dir.native("first.rfr");
    ASSERT_EQ(run({"save", file, "-o", first, "--compound"}), 0) << err.str();
    // Two entries: the number 2.5 and a string without a value.
    const std::string list = std::string("\x02\x00", 2) + std::string("\x02\xff\xff", 3) +
        std::string("\x08\x00\x00\x00", 4) + std::string("\x00\x00\x00\x00\x00\x00\x04\x40", 8) +
        std::string("\x01\x00\x00", 3) + std::string("\xff\xff\xff\xff", 4);
    // With replace null, reads the whole data stream into bytes; otherwise overwrites the stream
    // with replace and leaves bytes untouched, so that may be null. An ASSERT in here leaves only
    // the lambda, not the test.
    auto dataOf = [](const std::string& path, std::string* bytes, const std::string* replace) {
        const std::u16string name(path.begin(), path.end());
        RFStorage* root = nullptr;
        ASSERT_EQ(rfOpenWinStorage(name.c_str(), nullptr, replace ? RF_OPEN_WRITE : RF_OPEN_FILE,
                      nullptr, 0, &root),
            S_OK);
        RFStream* stream = nullptr;
        ASSERT_EQ(root->OpenStream(
                      u"data", nullptr, replace ? RF_OPEN_WRITE : RF_OPEN_ELEMENT, 0, &stream),
            S_OK);
        if (replace) {
            ULARGE_INTEGER size{};
            size.QuadPart = replace->size();
            // Write alone would not shorten the stream. The cut list is 3 bytes shorter than the
            // full one written before it, so the old last 3 bytes would stay and make the list
            // whole again.
            EXPECT_EQ(stream->SetSize(size), S_OK);
            ULONG written = 0;
            EXPECT_EQ(stream->Write(replace->data(), static_cast<ULONG>(replace->size()), &written),
                S_OK);
        } else {
            char chunk[4096];
            ULONG got = 0;
            bytes->clear();
            // A chunk may be partly filled, so only the count read is appended; a count of zero or
            // a failed read ends the loop.
            while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &got)) && got > 0)
                bytes->append(chunk, got);
        }
        stream->Release();
        if (replace) {
            EXPECT_EQ(root->Commit(0), S_OK);
        }
        root->Release();
    };
    std::string data;
    dataOf(first, &data, nullptr);
    // Guards the access to header byte 7 below.
    ASSERT_GT(data.size(), 12u);
    EXPECT_EQ(data[7], 0);
    // The flag and the appended list belong together: data keeps the flag set for the cut version
    // further down too.
    data[7] = 1;
    const std::string listed = data + list;
    dataOf(first, nullptr, &listed);
    ASSERT_EQ(run({"check", first}), 0) << out.str() << err.str();

    const std::string second = dir.native("second.rfr");
    ASSERT_EQ(run({"save", first, "-o", second, "--compound"}), 0) << err.str();
    std::string again;
    dataOf(second, &again, nullptr);
    ASSERT_GT(again.size(), list.size());
    EXPECT_EQ(again[7], 1);
    // Only the tail is compared, since the list follows the rows.
    EXPECT_EQ(again.substr(again.size() - list.size()), list);
    // A list cut short is refused.
    const std::string cut = data + list.substr(0, list.size() - 3);
    dataOf(first, nullptr, &cut);
    EXPECT_EQ(run({"check", first}), 1);
}

}  // namespace
