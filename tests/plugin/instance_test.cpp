// Plug-in instances: the EMBED parameters (read with bounds and checked),
// the downloads they ask for, the start condition, and the teardown that
// gives back every block of the browser's memory.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/base/utf.h"
#include "platform/ui/responder.h"
#include "plugin/shell/embed_parameters.h"
#include "plugin/shell/np_instance.h"
#include "tests/plugin/plugin_under_test.h"

namespace {

using vx::test::PluginUnderTest;
using vx::test::RecordingBrowser;

// One instance of a plug-in made from name/value pairs (a null value
// stands for an attribute written without one).
struct Embed {
    // Goes through a browser's steps in order: hand over the browser's table, fetch the plug-in's
    // functions, then create the instance. The names and values become two parallel arrays that
    // point at the caller's strings without copying them.
    Embed(PluginUnderTest& plugin, RecordingBrowser& browser,
        std::vector<std::pair<const char*, const char*>> pairs)
    {
        plugin.initialize(&browser.table);
        funcs.size = sizeof funcs;
        plugin.getEntryPoints(&funcs);
        for (auto& [n, v] : pairs) {
            names.push_back(const_cast<char*>(n));
            values.push_back(const_cast<char*>(v));
        }
        // From here on the log holds only what this instance reports.
        vx::ui::clearShownLog();
        result = funcs.newp(const_cast<char*>("application/vnd.veltraxsuite11"), &npp, NP_EMBED,
            static_cast<int16_t>(names.size()), names.data(), values.data(), nullptr);
    }
    // A refused creation leaves no record, and a test may already have destroyed the instance; in
    // both cases pdata is null and destroy is not called.
    ~Embed()
    {
        if (npp.pdata)
            funcs.destroy(&npp, nullptr);
    }
    // Valid only while pdata is set, that is after a successful creation and before destroy.
    VXNPInstance& record() { return *static_cast<VXNPInstance*>(npp.pdata); }

    NPPluginFuncs funcs{};
    NPP_t npp{};
    std::vector<char*> names, values;
    // Starts as something other than success, so a result that was not written cannot pass.
    NPError result = -1;
};

// Text of the newest message box as UTF-8, or an empty string if none was shown.
std::string lastMessage()
{
    const auto& log = vx::ui::shownLog();
    return log.empty() ? std::string() : utf16ToUtf8(log.back().box.text);
}

// The opening that the load errors below share; tests append the specific reason and compare the
// complete text.
const std::string kFirstLine =
    "Error loading VeltraxSuite Plug-in!\n\nMake sure the runtime has been installed properly.\n\n";

TEST(PluginInstance, ParametersFillTheRecord)
{
    PluginUnderTest plugin("npvxa110");
    RecordingBrowser browser;
    {
        // The inner block ends the instance before the browser's blocks are counted. Names match
        // in any case, and the second LIBRARY has an empty value, so it asks for no download.
        Embed embed(plugin, browser,
            {{"LIBRARY", "a.vxy"}, {"library2", "b.vxy"}, {"OBJECT", "a"}, {"WINDOW", "w_main"},
                {"COMMANDPARM", "-x"}, {"APPLICATION", "app"}, {"WIDTH", "120px"},
                {"HEIGHT", "50%"}, {"MACHINECODE", "yes"}, {"LIBRARY", ""}, {"color", "red"}});
        ASSERT_EQ(embed.result, NPERR_NO_ERROR);
        VXNPInstance& r = embed.record();
        EXPECT_EQ(browser.requests, (std::vector<std::string>{"a.vxy", "b.vxy"}));
        // Two libraries and the instance's own stream.
        EXPECT_EQ(r.awaitedCount, 3);
        // OBJECT and WINDOW fill the same field. WINDOW comes later here, so w_main replaces a.
        EXPECT_STREQ(r.objectName, "w_main");
        EXPECT_EQ(r.windowGiven, 1);
        EXPECT_STREQ(r.commandLine, "-x");
        EXPECT_STREQ(r.applicationName, "app");
        EXPECT_EQ(r.width, 120);
        EXPECT_EQ(r.height, 0);  // a percentage waits for the browser's size
        EXPECT_EQ(r.reportMode, 0);
        EXPECT_EQ(r.wideStrings, 1);
        // Skipped pairs count too: each pair keeps the position it had in the page, so color is
        // still at index 10.
        ASSERT_EQ(r.embedCount, 11);
        EXPECT_STREQ(r.embedNames[10], "color");
        EXPECT_STREQ(r.embedValues[10], "red");
        EXPECT_EQ(r.embedNames[9], nullptr);  // the pair with an empty value is skipped
        EXPECT_EQ(embed.funcs.writeready(&embed.npp, nullptr), NP_WRITE_READY);
        EXPECT_EQ(embed.funcs.writeready(nullptr, nullptr), NPERR_INVALID_INSTANCE_ERROR);
    }
    EXPECT_EQ(browser.blocks, 0);
}

TEST(PluginInstance, ReportModeByParameterOrType)
{
    PluginUnderTest plugin("npvxa110");
    RecordingBrowser browser;
    // The instance is created with the suite's own content type, so report mode can come only from
    // the pair under test. The type is compared without regard to case.
    for (auto pair :
        std::vector<std::pair<const char*, const char*>>{{"TYPE", "Application/ReportFlow11"},
            {"type", "application/reportflow"}, {"REPORTFLOW", "d_orders"}}) {
        Embed embed(plugin, browser, {pair});
        ASSERT_EQ(embed.result, NPERR_NO_ERROR);
        EXPECT_EQ(embed.record().reportMode, 1) << pair.first << "=" << pair.second;
    }
    EXPECT_EQ(browser.blocks, 0);
}

TEST(PluginInstance, SizesAreReadAsTheirLeadingDigits)
{
    PluginUnderTest plugin("npvxa110");
    RecordingBrowser browser;
    // A leading blank and plus sign are accepted, a minus sign or a word gives 0, and a number too
    // large to hold is cut to NP_MAX_EMBED_SIZE instead of wrapping round.
    struct Case {
        const char* value;
        int32_t size;
    } cases[] = {{"120px", 120}, {" +80", 80}, {"wide", 0}, {"-5", 0}, {"-5%", 0}, {"50%", 0},
        {"99999999999", NP_MAX_EMBED_SIZE}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // HEIGHT has no value at all, which must read as 0 just like an empty one.
        Embed embed(plugin, browser, {{"OBJECT", "w"}, {"WIDTH", c.value}, {"HEIGHT", nullptr}});
        ASSERT_EQ(embed.result, NPERR_NO_ERROR);
        EXPECT_EQ(embed.record().width, c.size);
        EXPECT_EQ(embed.record().height, 0);
        EXPECT_TRUE(vx::ui::shownLog().empty());
    }
    {
        // A "%" leaves the size an earlier parameter gave.
        Embed embed(plugin, browser, {{"WIDTH", "70"}, {"WIDTH", "50%"}});
        EXPECT_EQ(embed.record().width, 70);
    }
    EXPECT_EQ(browser.blocks, 0);
}

TEST(PluginInstance, OverlongParametersAreRefused)
{
    PluginUnderTest plugin("npvxa110");
    RecordingBrowser browser;
    // Far above the limit of 4096. It is used once as a value and once as a name, as both are
    // checked.
    const std::string huge(100000, 'x');
    for (auto pair : std::vector<std::pair<const char*, const char*>>{
             {"COMMANDPARM", huge.c_str()}, {huge.c_str(), "1"}}) {
        // OBJECT comes first, so the refusal happens after a parameter was accepted; the final
        // count shows that nothing stays allocated.
        Embed embed(plugin, browser, {{"OBJECT", "w"}, pair});
        EXPECT_EQ(embed.result, NPERR_INVALID_PARAM);
        EXPECT_EQ(embed.npp.pdata, nullptr);
        EXPECT_NE(lastMessage().find("is longer than 4096 characters."), std::string::npos);
        EXPECT_EQ(utf16ToUtf8(vx::ui::shownLog().back().box.caption),
            "VeltraxSuite 11.0.0.3521  Netscape Plugin");
    }
    EXPECT_TRUE(browser.requests.empty());
    EXPECT_EQ(browser.blocks, 0);
}

TEST(PluginInstance, ALibraryTheBrowserWillNotFetchIsReportedAndTheInstanceGoesOn)
{
    PluginUnderTest plugin("npvxs110");
    RecordingBrowser browser;
    // Makes the browser refuse the fetch. That is reported to the user, but creation still
    // succeeds.
    browser.fetchResult = NPERR_INVALID_URL;
    {
        Embed embed(plugin, browser, {{"LIBRARY", "../secret.vxy"}, {"OBJECT", "w"}});
        EXPECT_EQ(embed.result, NPERR_NO_ERROR);
        ASSERT_NE(embed.npp.pdata, nullptr);
        EXPECT_EQ(lastMessage(),
            kFirstLine + "The library \"../secret.vxy\" that the page names could not be fetched.");
        // The instance waits only for its own stream.
        EXPECT_EQ(embed.record().awaitedCount, 1);
        EXPECT_STREQ(embed.record().objectName, "w");
    }
    EXPECT_EQ(browser.blocks, 0);
}

TEST(PluginInstance, StartWaitsForFilesAndWindow)
{
    PluginUnderTest plugin("npvxa110");
    RecordingBrowser browser;
    // Report mode asked of a plug-in without it: no start routine.
    Embed embed(plugin, browser,
        {{"LIBRARY", "a.rfr"}, {"LIBRARY", "b.rfr"}, {"TYPE", "application/reportflow"}});
    ASSERT_EQ(embed.result, NPERR_NO_ERROR);
    NPStream stream{};
    uint16_t type = 0;
    // The plug-in answers through type that it wants the finished file on disk, which the browser
    // then hands over with asfile.
    ASSERT_EQ(embed.funcs.newstream(&embed.npp, nullptr, &stream, 0, &type), NPERR_NO_ERROR);
    EXPECT_EQ(type, NP_ASFILE);
    embed.funcs.asfile(&embed.npp, &stream, "/tmp/a.rfr");
    EXPECT_EQ(embed.record().awaitedCount, 2);
    EXPECT_TRUE(vx::ui::shownLog().empty());  // the second file is awaited
    // The same stream object serves for both files, since the path comes from the last argument.
    // With this file both are there, the start is tried, and the missing start routine is
    // reported.
    embed.funcs.asfile(&embed.npp, &stream, "/tmp/b.rfr");
    EXPECT_EQ(embed.record().fileCount, 2);
    EXPECT_STREQ(embed.record().files[1], "/tmp/b.rfr");
    EXPECT_EQ(lastMessage(), kFirstLine + "One or more required routines were not found.");
    // Destroyed by hand so that the blocks can be counted while embed is still in scope. destroy
    // sets pdata to null, which keeps the destructor from doing it twice.
    embed.funcs.destroy(&embed.npp, nullptr);
    EXPECT_EQ(embed.npp.pdata, nullptr);
    EXPECT_EQ(browser.blocks, 0);
}

// The run time is taken from the plug-in's own directory only: a copy of the
// plug-in without one beside it reports the run time missing, a copy with
// one beside it loads it.
TEST(PluginInstance, TheRunTimeIsLoadedFromThePluginsOwnDirectory)
{
    namespace fs = std::filesystem;
    // The process number keeps test runs at the same time out of each other's directory.
    const fs::path root = fs::path(::testing::TempDir()) / ("runtime_" + std::to_string(getpid()));
    const fs::path alone = root / "alone", beside = root / "beside";
    fs::create_directories(alone);
    fs::create_directories(beside);
    const fs::path build(VX_PLUGIN_DIR);
    // Copies are needed because the build directory holds the run time next to the plug-in, so the
    // plug-in could not be tested there without it.
    fs::copy_file(build / "libnpvxa110.so", alone / "libnpvxa110.so");
    fs::copy_file(build / "libnpvxa110.so", beside / "libnpvxa110.so");
    fs::copy_file(build / "libvxvm110.so", beside / "libvxvm110.so");
    const std::string missing = kFirstLine + "The VeltraxSuite runtime DLLs could not be loaded.";
    struct Case {
        fs::path directory;
        bool found;
    };
    for (const Case& c : {Case{alone, false}, Case{beside, true}}) {
        SCOPED_TRACE(c.directory.string());
        // Declared before embed and so destroyed after it: the destructor of Embed still calls
        // into this library.
        PluginUnderTest plugin("npvxa110", c.directory.string());
        ASSERT_NE(plugin.module, nullptr);
        RecordingBrowser browser;
        Embed embed(plugin, browser, {{"LIBRARY", "app.vxy"}});
        ASSERT_EQ(embed.result, NPERR_NO_ERROR);
        NPStream stream{};
        uint16_t type = 0;
        ASSERT_EQ(embed.funcs.newstream(&embed.npp, nullptr, &stream, 0, &type), NPERR_NO_ERROR);
        embed.funcs.asfile(&embed.npp, &stream, "/tmp/app.vxy");
        // Only the text about the missing run time is ruled out when the run time is found; a
        // later step may still report something else.
        EXPECT_EQ(lastMessage() == missing, !c.found) << lastMessage();
        EXPECT_EQ(embed.record().runtimeLibrary != nullptr, c.found);
    }
    fs::remove_all(root);
}

// Two kinds of absence give two errors: a null instance is NPERR_INVALID_INSTANCE_ERROR, an
// instance without a record is NPERR_GENERIC_ERROR.
TEST(PluginInstance, CallbacksRefuseMissingInstanceAndRecord)
{
    PluginUnderTest plugin("npvxs110");
    RecordingBrowser browser;
    NPPluginFuncs funcs{};
    funcs.size = sizeof funcs;
    plugin.initialize(&browser.table);
    plugin.getEntryPoints(&funcs);
    NPP_t empty{};
    NPStream stream{};
    EXPECT_EQ(funcs.newp(nullptr, nullptr, NP_EMBED, 0, nullptr, nullptr, nullptr),
        NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(funcs.setwindow(nullptr, nullptr), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(funcs.setwindow(&empty, nullptr), NPERR_GENERIC_ERROR);
    EXPECT_EQ(funcs.writeready(&empty, &stream), NPERR_GENERIC_ERROR);
    EXPECT_EQ(funcs.write(&empty, &stream, 0, 4, nullptr), NPERR_GENERIC_ERROR);
    EXPECT_EQ(funcs.destroystream(&empty, &stream, NPRES_DONE), NPERR_GENERIC_ERROR);
    // Unlike the other callbacks, destroy takes an instance without a record as already finished
    // and reports success.
    EXPECT_EQ(funcs.destroy(&empty, nullptr), NPERR_NO_ERROR);
    funcs.asfile(&empty, &stream, "/tmp/x");  // nothing happens
}

}  // namespace
