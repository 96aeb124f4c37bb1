// Compound files against an independent reader and writer: Python's olefile
// reads the files written here, and a compound file that a small script
// writes without any compound-file library loads here.

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/files/report_file_fixture.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace report_file_fixture;

constexpr const char* kPython = "/usr/bin/python3";
// The macro must expand to a string literal, since it is joined to "/files/" at compile time. The
// trailing slash lets script names be appended directly.
const std::string kScripts = VX_TEST_DATA_DIR "/files/";

// The standard output of a command, and whether it ended with status 0.
bool run(const std::string& command, std::string* out)
{
    // The command goes through the shell, which is what makes the quotes and the redirection in
    // haveOlefile work.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[4096];
    size_t n = 0;
    // A pipe may deliver its data in pieces, so reading goes on until fread returns 0.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out->append(buffer, n);
    // Closing waits for the command to end and yields its status. The output collected so far
    // stays in out even when the command failed.
    return pclose(pipe) == 0;
}

// Tries the import in a child process: the status is nonzero both when the module is absent and
// when the interpreter cannot be started. The error text is discarded, so a skipped test leaves no
// noise.
bool haveOlefile()
{
    std::string ignored;
    return run(std::string(kPython) + " -c 'import olefile' 2>/dev/null", &ignored);
}

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // The bytes are taken as unsigned because a negative char would index before the table: 0xE9
    // gives digits 14 and 9, "e9".
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// The streams a report file holds (with "/" between storage and stream).
const char* const kStreams[] = {"FSInfo", "RSM", "data", "data_deleted", "data_filtered", "object",
    "original_data", "original_data_deleted", "original_data_filtered", "rfstg/rflookup", "source"};
// Only rfstg holds a stream from the list above; the other storages are compared by name alone.
const char* const kStorages[] = {
    "neststg", "nestdata_deleted", "nestdata_filtered", "olestg", "rfstg"};

// A stream of a tree by its path.
std::string streamAt(IStorage* root, const std::string& path)
{
    // Each call handles one step of the path: "rfstg/rflookup" opens rfstg and calls itself with
    // "rflookup".
    const size_t slash = path.find('/');
    if (slash == std::string::npos)
        return get(root, utf8ToUtf16(path).c_str());
    Ref<IStorage> sub;
    if (root->OpenStorage(utf8ToUtf16(path.substr(0, slash)).c_str(), nullptr, RF_OPEN_ELEMENT,
            nullptr, 0, sub.out()) != S_OK)
        return "<missing>";
    return streamAt(sub.p, path.substr(slash + 1));
}

TEST(Olefile, ReadsTheTreeAndBytesOfACompoundReportFile)
{
    if (!haveOlefile())
        GTEST_SKIP() << "python3-olefile is not installed (scripts/setup installs it)";
    ScratchDirectory dir;
    Report report(compileReady());
    spreadRows(report.r);
    const std::u16string path = dir.wide("r.rfr");
    ASSERT_EQ(
        rfSaveReportFile(report.r, path.c_str(), RFFileContainer::Compound, RFTextForm::Unicode),
        2);
    std::string listing;
    ASSERT_TRUE(run(
        std::string(kPython) + " " + kScripts + "ole_tree.py " + dir.native("r.rfr"), &listing));
    std::map<std::string, std::string> streams;
    std::map<std::string, bool> storages;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        // A line holds a kind, a name and the bytes in hex. For an empty stream the third word
        // stays empty, which equals hex of no bytes.
        std::istringstream words(line);
        std::string kind, name, bytes;
        words >> kind >> name >> bytes;
        if (kind == "storage")
            storages[name] = true;
        else
            streams[name] = bytes;
    }
    // The same file is opened with the engine's own reader, so the comparison sets one reader
    // against the other.
    IStorage* tree = nullptr;
    ASSERT_EQ(rfOpenStorage(path.c_str(), nullptr, RF_OPEN_FILE, nullptr, 0, &tree), S_OK);
    // Equal counts together with the presence check for each name prove that the file holds no
    // further streams.
    EXPECT_EQ(streams.size(), std::size(kStreams));
    for (const char* stream : kStreams) {
        ASSERT_TRUE(streams.count(stream)) << stream;
        EXPECT_EQ(streams[stream], hex(streamAt(tree, stream))) << stream;
    }
    EXPECT_EQ(storages.size(), std::size(kStorages));
    for (const char* storage : kStorages)
        EXPECT_TRUE(storages.count(storage)) << storage;
    tree->Release();
}

TEST(Olefile, CompoundFileWrittenWithoutALibraryLoads)
{
    ScratchDirectory dir;
    Report report(compileReady());
    spreadRows(report.r);
    // The elements of a report file, as files and folders for the script.
    Ref<IStorage> tree;
    tree.p = saveToMemory(report.r, false);
    std::filesystem::create_directories(dir.native("in/rfstg"));
    // The folders are made for all storages, since those without a stream would otherwise not
    // reach the script.
    for (const char* storage : kStorages)
        std::filesystem::create_directories(dir.native(std::string("in/") + storage));
    for (const char* stream : kStreams) {
        const std::string bytes = streamAt(tree.p, stream);
        ASSERT_NE(bytes, "<missing>") << stream;
        dir.write(std::string("in/") + stream, bytes);
    }
    // A stream large enough for the regular sectors as well.
    ASSERT_GT(dir.read("in/data").size(), 4096u);
    std::string ignored;
    ASSERT_TRUE(run(std::string(kPython) + " " + kScripts + "write_cfb.py " + dir.native("in") +
            " " + dir.native("r.rfr"),
        &ignored));
    const std::u16string path = dir.wide("r.rfr");
    // The file must be recognised as a compound file before loading it means anything.
    EXPECT_EQ(StgIsStorageFile(path.c_str()), S_OK);
    std::u16string error;
    Report back(rfLoadReportFile(path.c_str(), nullptr, true, &error));
    ASSERT_NE(back.r, nullptr) << utf16ToUtf8(error);
    // The definition is loaded first and prepared without a window; the rows then come from the
    // same file in a separate call.
    RFWindowlessSetup setup{back.r, nullptr};
    rfPrepareWindowless(&setup);
    ASSERT_EQ(rfLoadRowsFromFile(back.r, path.c_str()), RF_FILE_OK);
    expectSameRows(report.r, back.r, false);
}

}  // namespace
