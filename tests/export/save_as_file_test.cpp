// The output file of a save: the base name of its path, no file of its own
// when the writer opens its output itself, and a file that only replaces
// its target when the save completes.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "export/save_as_file.h"
#include "runtime/memory/mem_context.h"
#include "tests/support/scratch_directory.h"

namespace {

class SaveAsFile : public ::testing::Test {
protected:
    void SetUp() override { memory = memContextCreate(0); }
    void TearDown() override { memContextDestroy(memory); }
    size_t files() const
    {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
            ++n;
        return n;
    }

    MemContext* memory = nullptr;
    ScratchDirectory dir;
};

TEST_F(SaveAsFile, TheBaseNameIsTheFileNameUpToItsFirstDot)
{
    struct Case {
        const char16_t* path;
        const char16_t* base;
    } cases[] = {
        {u"rows.2024.csv", u"rows"},
        {u"data", u"data"},
        // The directory's dots play no part.
        {u"out.d/rows", u"rows"},
        {u"out.d\\rows.csv", u"rows"},
        {u"c:name.txt", u"name"},
    };
    for (const Case& c : cases) {
        RFSaveAsFile* file =
            rfSaveAsFileCreate(memory, nullptr, c.path, 0, 1, RF_SAVE_OWN_OUTPUT, 8);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(std::u16string(file->baseName), c.base);
        rfSaveAsFileFree(file);
    }
    EXPECT_EQ(files(), 0u);
}

TEST_F(SaveAsFile, TheTargetIsReplacedOnlyWhenTheSaveCompletes)
{
    dir.write("t.txt", "old");
    for (bool complete : {false, true}) {
        RFSaveAsFile* file = rfSaveAsTextFileCreate(
            memory, nullptr, dir.wide("t.txt").c_str(), 0, 1, RF_SAVE_TEXT_TARGET, 8);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->kind, RFSaveAsFileKind::Text);
        // The text goes to a file of its own beside the target.
        EXPECT_EQ(files(), 2u);
        EXPECT_EQ(osTextFileWrite(&file->file, u"new", 6, 4), 6u);
        EXPECT_TRUE(osTextFileClose(&file->file, 1, 4));
        file->file.file = INVALID_HANDLE_VALUE;
        file->failed = !complete;
        EXPECT_EQ(rfSaveAsFileFinish(file), complete ? 1 : 0);
        rfSaveAsFileFree(file);
        EXPECT_EQ(dir.read("t.txt"), complete ? "\xEF\xBB\xBFnew" : "old");
        EXPECT_EQ(files(), 1u);
    }
    // A file freed before it was finished is removed.
    RFSaveAsFile* file = rfSaveAsFileCreate(memory, nullptr, dir.wide("t.txt").c_str(), 0, 1, 0, 8);
    ASSERT_NE(file, nullptr);
    osBufFileClose(&file->file, 1);
    file->file.file = INVALID_HANDLE_VALUE;
    rfSaveAsFileFree(file);
    EXPECT_EQ(files(), 1u);
    EXPECT_EQ(rfSaveAsTextFileCreate(memory, nullptr, dir.wide("none/t.txt").c_str(), 0, 1, 0, 8),
        nullptr);
}

}  // namespace
