/*
 * Tests the path record: creating one from a name, changing its extension and attaching data to
 * it. Each test runs with the scratch directory as current directory, so a bare name such as
 * "report.lib" resolves to a file written there. The records come from the fixture's memory
 * context and are freed before TearDown destroys it.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "runtime/memory/mem_context.h"
#include "runtime/os/paths/path_record.h"
#include "tests/support/scratch_directory.h"

namespace {

class PathRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx = memContextCreate(0);
        before = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    void TearDown() override
    {
        // Step back out before the context and, after it, the dir member are destroyed.
        std::filesystem::current_path(before);
        memContextDestroy(ctx);
    }
    MemContext* ctx = nullptr;
    ScratchDirectory dir;
    std::filesystem::path before;
};

}  // namespace

TEST_F(PathRecordTest, NamesFoundAndNotFound)
{
    dir.write("report.lib", "");
    dir.write("archive.data", "");
    // A found name gets its full path; one not found keeps its text as given but is still split
    // and usable. The extension is filled for three letters, as in "lib", yet stays empty for
    // "data" and for a name ending in a dot.
    struct Case {
        const WCHAR* name;
        std::u16string full;
        const WCHAR* file;
        const WCHAR* extension;
        int32_t resolved;
    } cases[] = {
        {u"report.lib", dir.wide("report.lib"), u"report.lib", u"lib", 1},
        {u".\\report.lib", dir.wide("report.lib"), u"report.lib", u"lib", 1},
        {u"archive.data", dir.wide("archive.data"), u"archive.data", u"", 1},
        {u"missing/none.pbl", u"missing/none.pbl", u"none.pbl", u"pbl", 0},
        {u"ends.", u"ends.", u"ends.", u"", 0},
    };
    for (const Case& c : cases) {
        ShPathObj* r = shPathObjCreate(ctx, nullptr, c.name);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(std::u16string(r->fullPath), c.full);
        EXPECT_EQ(std::u16string(r->fileName), c.file);
        EXPECT_EQ(std::u16string(r->extension), c.extension);
        EXPECT_EQ(r->resolved, c.resolved);
        EXPECT_EQ(r->usable, 1);
        EXPECT_EQ(shPathObjFree(r), 1);
    }
    // A null name still yields a record to be freed, only marked unusable; so does the name of 300
    // characters below.
    ShPathObj* empty = shPathObjCreate(ctx, nullptr, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->usable, 0);
    EXPECT_EQ(empty->fullPath[0], 0);
    shPathObjFree(empty);
    const std::u16string tooLong(300, u'x');
    ShPathObj* big = shPathObjCreate(ctx, nullptr, tooLong.c_str());
    EXPECT_EQ(big->usable, 0);
    shPathObjFree(big);
}

TEST_F(PathRecordTest, ExtensionsAndData)
{
    dir.write("report.lib", "");
    ShPathObj* r = shPathObjCreate(ctx, nullptr, u"report.lib");
    // A change of extension has to update the full path, the file name and the extension together.
    EXPECT_EQ(shPathObjSetExtension(r, u"bak"), 1);
    EXPECT_EQ(std::u16string(r->fullPath), dir.wide("report.bak"));
    EXPECT_EQ(std::u16string(r->fileName), u"report.bak");
    EXPECT_EQ(std::u16string(r->extension), u"bak");
    EXPECT_EQ(shPathObjStripExtension(r), 1);
    EXPECT_EQ(std::u16string(r->fullPath), dir.wide("report"));
    EXPECT_EQ(std::u16string(r->fileName), u"report");
    // Nothing is left to strip, which answers 0.
    EXPECT_EQ(shPathObjStripExtension(r), 0);

    EXPECT_EQ(shPathObjGetData(r), nullptr);
    EXPECT_EQ(shPathObjSetData(r, nullptr, 4), 0);
    // The size is in bytes: four UTF-16 units without the terminator. shPathObjDataString hands
    // back a terminated string that the caller frees in the same context.
    EXPECT_EQ(shPathObjSetData(r, u"data", 8), 1);
    WCHAR* text = shPathObjDataString(r);
    EXPECT_EQ(std::u16string(text), u"data");
    memFree(ctx, text);
    shPathObjFree(r);

    ShPathObj* unresolved = shPathObjCreate(ctx, nullptr, u"absent.lib");
    // The extension can't be changed on a record whose name was not found.
    EXPECT_EQ(shPathObjSetExtension(unresolved, u"bak"), 0);
    shPathObjFree(unresolved);
}
