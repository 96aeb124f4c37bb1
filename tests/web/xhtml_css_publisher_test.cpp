// The CSS publisher: the style-rule document as CSS lines in UTF-8, split
// into two files when large, and a failure that names its message.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/web/xhtml_dom_fixture.h"
#include "web/xhtml/css_publisher.h"

namespace {

// Builds small style-rule documents through the XML service, publishes them into a folder of the
// test's own and compares the bytes read back. SetUp makes the folder once the base fixture has
// loaded the service, and TearDown removes it before the service is released. rules() makes the
// input, path() the UTF-16 names that publish() takes, and read() fetches the result unchanged, so
// line ends and UTF-8 sequences count. The failure test gives publish() a place it cannot open,
// then a null document, and reads the reason from errorCode().
class XhtmlCssPublisher : public XhtmlDomFixture {
protected:
    void SetUp() override
    {
        XhtmlDomFixture::SetUp();
        // Process id and test name together keep test processes that run side by side out of each
        // other's folders.
        dir_ = std::filesystem::temp_directory_path() /
            ("xhtml_css_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an aborted run with the same process id could still hold a second file,
        // which the check for its absence would find.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir_);
        XhtmlDomFixture::TearDown();
    }
    // A rule document of `count` rules ".rN{color:VALUE;}".
    RFDomDocument rules(int count, std::u16string_view value, int selectors = 1)
    {
        RFDomDocument document = newDocument();
        RFDomNode root;
        EXPECT_EQ(
            document->Initialize(nullptr, u"Stylesheet", u"", nullptr, nullptr, root.out()), S_OK);
        for (int i = 0; i < count; ++i) {
            RFDomNode rule;
            rfDomAppendElement(document.get(), root.get(), u"rule", &rule);
            for (int s = 0; s < selectors; ++s) {
                // With two selectors, rule 1 is named ".r1" and ".r1s1"; the first selector
                // carries no suffix.
                const std::string name =
                    ".r" + std::to_string(i) + (s ? "s" + std::to_string(s) : "");
                rfDomAppendTextElement(document.get(), rule.get(), u"selector",
                    std::u16string(name.begin(), name.end()));
            }
            RFDomNode declarations;
            rfDomAppendElement(document.get(), rule.get(), u"declarations", &declarations);
            rfDomAppendTextElement(document.get(), declarations.get(), u"color", value);
        }
        return document;
    }
    std::string read(const std::filesystem::path& path)
    {
        // Binary mode keeps "\r\n" as two bytes on every platform.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::u16string path(const char* name) const
    {
        // Widens byte by byte, which gives the right name only for ASCII paths.
        const std::string p = (dir_ / name).string();
        return std::u16string(p.begin(), p.end());
    }
    std::filesystem::path dir_;
};

TEST_F(XhtmlCssPublisher, RulesBecomeLinesInUtf8)
{
    RFDomDocument document = rules(2, u"red", 2);
    // A rule without selectors writes nothing.
    RFDomNode root;
    ASSERT_EQ(document->GetDocumentElement(root.out()), S_OK);
    RFDomNode bare;
    rfDomAppendElement(document.get(), root.get(), u"rule", &bare);
    RFDomNode declarations;
    rfDomAppendElement(document.get(), bare.get(), u"declarations", &declarations);
    rfDomAppendTextElement(
        document.get(), declarations.get(), u"font", u"8pt \"Caf\u00e9 \u4e2d\"");
    // The same font declaration as in the bare rule, now with a selector, so only the selector
    // decides whether a line is written.
    RFDomNode named;
    rfDomAppendElement(document.get(), root.get(), u"rule", &named);
    rfDomAppendTextElement(document.get(), named.get(), u"selector", u".x");
    RFDomNode moreDeclarations;
    rfDomAppendElement(document.get(), named.get(), u"declarations", &moreDeclarations);
    rfDomAppendTextElement(
        document.get(), moreDeclarations.get(), u"font", u"8pt \"Caf\u00e9 \u4e2d\"");
    rfDomAppendTextElement(document.get(), moreDeclarations.get(), u"width", u"1px");

    RFCSSPublisher publisher;
    // Starts as true, so the check below proves that publish() sets it to false.
    bool split = true;
    ASSERT_EQ(publisher.publish(document.get(), path("a.css"), path("a2.css"), split), S_OK);
    EXPECT_FALSE(split);
    // U+00E9 becomes the two bytes C3 A9 and U+4E2D the three bytes E4 B8 AD.
    EXPECT_EQ(read(dir_ / "a.css"),
        ".r0,.r0s1{color:red;}\r\n.r1,.r1s1{color:red;}\r\n"
        ".x{font:8pt \"Caf\xc3\xa9 \xe4\xb8\xad\";width:1px;}\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "a2.css"));
}

TEST_F(XhtmlCssPublisher, LargeTextsSplitAfterTheFirstThird)
{
    struct Case {
        const char* what;
        int count;
        std::u16string value;
        bool split;
    };
    // The 9000 short rules make 214890 bytes. The single long rule has its only line end at the
    // very end, so no cut could leave anything for a second file.
    for (const Case& c : {Case{"no rules", 0, u"red", false}, Case{"small", 10, u"red", false},
             Case{"many short lines", 9000, u"#abcdef", true},
             Case{"one long line", 1, std::u16string(200000, u'x'), false}}) {
        SCOPED_TRACE(c.what);
        RFDomDocument document = rules(c.count, c.value);
        std::string whole;
        ASSERT_TRUE(RFCSSPublisher::format(document.get(), whole));
        RFCSSPublisher publisher;
        bool split = false;
        // Keeps a second file of an earlier case from being read as this one's.
        std::filesystem::remove(dir_ / "b2.css");
        ASSERT_EQ(publisher.publish(document.get(), path("b.css"), path("b2.css"), split), S_OK);
        EXPECT_EQ(split, c.split);
        const std::string first = read(dir_ / "b.css");
        if (!c.split) {
            EXPECT_EQ(first, whole);
            continue;
        }
        ASSERT_GT(whole.size(), RF_CSS_SPLIT_SIZE);
        const std::string second = read(dir_ / "b2.css");
        // The two files joined give the whole text, so the cut neither loses nor repeats a byte.
        EXPECT_EQ(first + second, whole);
        EXPECT_EQ(first.back(), '\n');
        EXPECT_GE(first.size(), whole.size() / 3);
        // The cut follows the first line end at or after a third of the text: for 214890 bytes the
        // search starts at 71630, and the line feed it finds must be the last byte of the first
        // file.
        EXPECT_EQ(first.find('\n', whole.size() / 3), first.size() - 1);
    }
}

TEST_F(XhtmlCssPublisher, UnwritablePlaceNamesTheOpenFailure)
{
    // A plain file stands where the path needs a folder, so opening fails whatever rights the test
    // runs with.
    std::ofstream(dir_ / "file") << "x";
    RFDomDocument document = rules(1, u"red");
    RFCSSPublisher publisher;
    bool split = false;
    const std::string blocked = (dir_ / "file" / "c.css").string();
    EXPECT_EQ(publisher.publish(document.get(), std::u16string(blocked.begin(), blocked.end()),
                  path("c2.css"), split),
        E_FAIL);
    EXPECT_EQ(publisher.errorCode(), RF_MSG_CSS_OPEN_FAILED);
    // The same publisher is used again, so the code of the later failure must replace the earlier
    // one.
    EXPECT_EQ(publisher.publish(nullptr, path("d.css"), path("d2.css"), split), E_FAIL);
    EXPECT_EQ(publisher.errorCode(), RF_MSG_CSS_DOM_FAILED);
}

}  // namespace
