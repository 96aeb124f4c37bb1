// Where an XHTML page's resource files go, how the page names them, and how
// their numbers move from pass to pass of one report.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "web/xhtml/resource_locator.h"
#include "web/xhtml/resource_numbering.h"

namespace {

// Widens byte by byte, which is right for ASCII text only; a multi-byte character in a temporary
// path would become several wrong code units.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

class XhtmlResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep test runs side by side out of one another's
        // folder.
        root_ = std::filesystem::temp_directory_path() /
            ("xhtml_resources_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed process with the same id may have left this folder behind, and its files would
        // pass for this test's own.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::filesystem::path root_;
};

TEST_F(XhtmlResources, LocatedUnderADirectoryOrBesideAFile)
{
    const std::string dir = root_.string();
    // The publish path "page.htm" has to name a real file here, so that it stands for a file and
    // not for a directory still to be made.
    std::ofstream(root_ / "page.htm") << "x";
    struct Case {
        std::u16string base;
        std::u16string publish;
        std::u16string part;
        std::u16string url;
        std::u16string path;
    };
    const std::u16string d = wide(dir);
    for (const Case& c : {
             Case{u"", d, u"12.css", u"file://" + d + u"/webRF12.css", d + u"/webRF12.css"},
             Case{u"", d + u"/", u"12.css", u"file://" + d + u"/webRF12.css", d + u"/webRF12.css"},
             Case{u"http://host/res", d, u"_rows7.js", u"http://host/res/webRF_rows7.js",
                 d + u"/webRF_rows7.js"},
             Case{u"http://host/res/", d + u"/page.htm", u"_rows7.js",
                 u"http://host/res/page_rows7.js", d + u"/page_rows7.js"},
             Case{u"", d + u"/page.htm", u"_rows7.js", u"file://" + d + u"/page_rows7.js",
                 d + u"/page_rows7.js"},
             Case{u"http://host/", u"", u".css", u"http://host/webRF.css", u""},
             Case{u"", u"", u".css", u"webRF.css", u""},
         }) {
        SCOPED_TRACE(std::string(c.publish.begin(), c.publish.end()));
        const RFXhtmlResourceLocation at =
            rfXhtmlLocateResource(c.base, c.publish, u"webRF", c.part);
        EXPECT_EQ(at.url, c.url);
        EXPECT_EQ(at.path, c.path);
    }
}

TEST_F(XhtmlResources, MissingDirectoryIsMadeAndAFileInTheWayKeepsTheNameOut)
{
    // Two levels are missing, so making only the last directory would not be enough.
    const std::u16string made = wide((root_ / "a" / "b").string());
    const RFXhtmlResourceLocation at = rfXhtmlLocateResource(u"", made, u"rep", u"3.css");
    EXPECT_EQ(at.path, made + u"/rep3.css");
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "a" / "b"));

    std::ofstream(root_ / "blocker") << "x";
    const std::u16string blocked = wide((root_ / "blocker").string());
    // The second argument asks for a missing directory to be made; that cannot help where a plain
    // file already has the name.
    EXPECT_EQ(rfXhtmlCheckDirectory(blocked, true), RF_XHTML_NOT_DIRECTORY);
    EXPECT_EQ(
        rfXhtmlCheckDirectory(wide((root_ / "absent").string()), false), RF_XHTML_NOT_DIRECTORY);
    // With the argument false the check only reports, and must leave nothing behind on the disk.
    EXPECT_FALSE(std::filesystem::exists(root_ / "absent"));
    const RFXhtmlResourceLocation inWay = rfXhtmlLocateResource(u"", blocked, u"rep", u"3.css");
    // The location falls back to the publish path itself, without "rep3.css", and the address
    // follows it.
    EXPECT_EQ(inWay.path, blocked);
    EXPECT_EQ(inWay.url, u"file://" + blocked);
}

TEST(XhtmlClientId, FromTheClientObjectName)
{
    // The number passed in goes only into names that start with "webRF", where it replaces
    // whatever follows: "webRFsomething" and 42 give "webRF42". The control's object name keeps
    // its own "1_d1" and leaves the 9 out, and a name of neither form comes back unchanged.
    EXPECT_EQ(rfXhtmlClientId(u"objWebReportflowControl1_d1", 9), u"rf1_d1");
    EXPECT_EQ(rfXhtmlClientId(u"webRFsomething", 42), u"webRF42");
    EXPECT_EQ(rfXhtmlClientId(u"webRF", 0), u"webRF0");
    EXPECT_EQ(rfXhtmlClientId(u"orders", 42), u"orders");
}

// Kept at namespace scope so that the plain function below can count without captured state. A
// test that checks exact numbers must set it first.
int32_t g_next = 100;
int32_t nextNumber() { return g_next++; }

TEST(XhtmlNumbering, PassesNumberTheirFilesAndNameThePreviousOnes)
{
    g_next = 100;
    // One state goes through all three passes; the stale names of a pass come from what the pass
    // before left in it.
    RFXhtmlWebState state;
    RFXhtmlPassFacts facts;
    facts.pageSize = 10;
    facts.rowCount = 35;
    facts.xmlWeb = true;

    const RFXhtmlNumbering first = rfXhtmlNumberResources(state, facts, false, nextNumber);
    EXPECT_TRUE(first.firstRender);
    EXPECT_EQ(first.seq, 100);
    EXPECT_TRUE(first.staleNameParts.empty());
    EXPECT_FALSE(first.regenerateResources);

    facts.firstRowOnPage = 10;
    const RFXhtmlNumbering second = rfXhtmlNumberResources(state, facts, false, nextNumber);
    EXPECT_FALSE(second.firstRender);
    EXPECT_EQ(second.seq, 101);
    EXPECT_EQ(second.staleNameParts, (std::vector<std::u16string>{u"100.xml", u"_rows100.js"}));

    // Rows 30 to 34 are the last of the 35.
    facts.firstRowOnPage = 30;  // the last page, whose summary shows: the style files too
    facts.summaryHasControls = true;
    const RFXhtmlNumbering third = rfXhtmlNumberResources(state, facts, true, nextNumber);
    EXPECT_EQ(third.seq, 102);
    EXPECT_TRUE(third.regenerateResources);
    EXPECT_TRUE(third.freshResources);
    // The names still carry the number of the second pass, 101, although this pass has number 102;
    // the files of a pass are named as stale by the pass after it.
    EXPECT_EQ(third.staleNameParts,
        (std::vector<std::u16string>{
            u"101.xml", u"_rows101.js", u"101.css", u"2101.css", u"2101.xsl"}));
    // The state keeps the first pass's number and counts the passes after it: 100 + 2 is the third
    // pass's 102.
    EXPECT_EQ(state.resourceNumber, 100);
    EXPECT_EQ(state.resourceCount, 2);
}

TEST(XhtmlNumbering, RegenerationAndFreshness)
{
    struct Case {
        const char* what;
        RFXhtmlPassFacts facts;
        bool refresh;
        bool regenerate;
        bool fresh;
    };
    RFXhtmlPassFacts base;
    base.pageSize = 10;
    base.rowCount = 35;
    // Changes a copy, so that one case's change does not leak into the next.
    auto with = [&](auto change) {
        RFXhtmlPassFacts f = base;
        change(f);
        return f;
    };
    // The page's end, first row plus page size, is held against the row count. From row 25 it is
    // 25 + 10 = 35, which just meets the 35 rows: the resources are regenerated but not fresh.
    // From row 30 it is 40, past the rows, and both are set. The case of 10 rows and the case of 9
    // differ in the same way.
    for (const Case& c : {
             Case{"middle page", base, false, false, false},
             Case{"page size 0", with([](auto& f) { f.pageSize = 0; }), false, true, true},
             Case{"one page of rows", with([](auto& f) { f.rowCount = 10; }), false, true, false},
             Case{"fewer rows than a page", with([](auto& f) { f.rowCount = 9; }), false, true,
                 true},
             Case{"last page", with([](auto& f) { f.firstRowOnPage = 25; }), false, true, false},
             Case{"beyond the last", with([](auto& f) { f.firstRowOnPage = 30; }), false, true,
                 true},
             Case{"groups", with([](auto& f) { f.hasGroups = true; }), false, true, true},
             Case{"refresh asked", base, true, true, true},
             Case{"client-side XML", with([](auto& f) {
                      // Page size 0 and the refresh asked for would each regenerate on their own;
                      // paging on the client outranks both.
                      f.pagingMethod = RF_XHTML_PAGING_XML_CLIENT;
                      f.pageSize = 0;
                  }),
                 true, false, false},
         }) {
        SCOPED_TRACE(c.what);
        RFXhtmlWebState state;
        state.refreshResources = c.refresh;
        const RFXhtmlNumbering n = rfXhtmlNumberResources(state, c.facts, false, nextNumber);
        EXPECT_EQ(n.regenerateResources, c.regenerate);
        EXPECT_EQ(n.freshResources, c.fresh);
        // The request is used up by one pass, also by the client-side case that does not act on
        // it; otherwise the next pass would refresh again.
        EXPECT_FALSE(state.refreshResources);
    }
}

TEST(XhtmlNumbering, NoRowsMakeNoNumberAndPostedNumbersMustMatch)
{
    RFXhtmlWebState state;
    RFXhtmlPassFacts facts;
    facts.pageSize = 10;
    // The row count was left unset, so the pass takes no number and the state stays as it was.
    const RFXhtmlNumbering n = rfXhtmlNumberResources(state, facts, false, nextNumber);
    EXPECT_EQ(n.seq, 0);
    EXPECT_EQ(state.resourceNumber, 0);

    state.resourceNumber = 7;
    state.resourceCount = 3;
    // Number and count must both match; the right number with a count of 0 is refused as well.
    EXPECT_TRUE(rfXhtmlAcceptPostedNumbers(state, 7, 3));
    EXPECT_FALSE(rfXhtmlAcceptPostedNumbers(state, 8, 3));
    EXPECT_FALSE(rfXhtmlAcceptPostedNumbers(state, 7, 0));
}

TEST(XhtmlNumbering, CallbackPagingRefreshesWhenTheClientAskedForTheStylesheet)
{
    RFXhtmlWebState state;
    state.xslRequested = true;
    RFXhtmlPassFacts facts;
    facts.pagingMethod = RF_XHTML_PAGING_CALLBACK;
    facts.pageSize = 10;
    // These are the sizes of the "middle page" case, which regenerates nothing, so the
    // regeneration below comes from the client's request for the stylesheet.
    facts.rowCount = 35;
    facts.xmlWeb = true;
    const RFXhtmlNumbering n = rfXhtmlNumberResources(state, facts, false, nextNumber);
    EXPECT_TRUE(n.callbackRefresh);
    EXPECT_TRUE(n.regenerateResources);
}

}  // namespace
