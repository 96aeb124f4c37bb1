/*
 * Checks how INI-style profile files are read and written: matching of names, quotes, numbers,
 * name lists, line ends, encodings and the place of files given without a path. The fixture writes
 * a sample file, and get() reads from the path held in file_. Writes are mostly checked against
 * the full bytes of the file, because lines that were not addressed must survive unchanged. The
 * [intl] defaults come from the process-wide user locale, so the test that switches it has to put
 * it back.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/nls/locale_info.h"
#include "platform/settings/profile.h"
#include "tests/platform/settings/temp_settings.h"

namespace {

class Profile : public TempSettings {
protected:
    void SetUp() override
    {
        // The base runs first because the sample below is written through its helpers.
        TempSettings::SetUp();
        // The sample has one line for each special case: blanks around name and value, matched and
        // unmatched quotes, a line without "=", a key repeated in another case and blanks inside
        // brackets. A change here also changes the full text expected in
        // WritesKeepOtherLinesAndDelete.
        writeFile("app.ini",
            "; comment line\n"
            "[Main]\n"
            "  Name  =  Report One  \n"
            "Quoted=\"  spaced  \"\n"
            "Single='x'\n"
            "Half=\"open\n"
            "Count=42abc\n"
            "Neg=-7\n"
            "Hex=0x1F\n"
            "Empty=\n"
            "Bare\n"
            "Dup=first\n"
            "dup=second\n"
            "\n"
            "[ Other ]\n"
            "k=v\n");
        file_ = widePath("app.ini");
    }

    // The buffer starts filled with '#', so the check at index n fails if the call wrote no
    // terminator there. The size must be at least 1 for that terminator to fit.
    std::u16string get(
        const char16_t* app, const char16_t* key, const char16_t* def = u"dflt", DWORD size = 100)
    {
        std::vector<char16_t> buffer(size + 1, u'#');
        DWORD n = GetPrivateProfileStringW(app, key, def, buffer.data(), size, file_.c_str());
        EXPECT_EQ(buffer[n], 0);
        return std::u16string(buffer.data(), n);
    }

    std::u16string file_;
};

TEST_F(Profile, ReadsValuesWithThePlatformsRules)
{
    // An empty value and a line without "=" differ: the first gives an empty string, the second
    // the default.
    const struct {
        const char16_t* app;
        const char16_t* key;
        const char16_t* expected;
    } cases[] = {
        {u"main", u"NAME", u"Report One"},    // names without case, trimmed
        {u"Main", u"Quoted", u"  spaced  "},  // matching quotes stripped
        {u"Main", u"Single", u"x"},
        {u"Main", u"Half", u"\"open"},  // an unmatched quote stays
        {u"Main", u"Empty", u""},
        {u"Main", u"Bare", u"dflt"},  // a line without "=" has no value
        {u"Main", u"Dup", u"first"},  // the first of duplicates wins
        {u"other", u"k", u"v"},       // blanks inside the brackets
        {u"Main", u"missing", u"dflt"},
        {u"Nowhere", u"k", u"dflt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(get(c.app, c.key), c.expected)
            << std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key));
}

TEST_F(Profile, DefaultIsTrimmedAndMissingFileGivesIt)
{
    // Trailing blanks are cut from the default as well, and a null default counts as an empty one.
    EXPECT_EQ(get(u"Main", u"missing", u"abc   "), u"abc");
    EXPECT_EQ(get(u"Main", u"missing", nullptr), u"");
    // file_ belongs to this test's own fixture object, so changing it does not reach other tests.
    file_ = widePath("absent.ini");
    EXPECT_EQ(get(u"Main", u"Name"), u"dflt");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Profile, TruncatesValueToSizeMinusOne)
{
    EXPECT_EQ(get(u"Main", u"Name", u"", 5), u"Repo");
    // The smallest sizes: 1 holds just the terminator and 0 not even that, and both answer 0.
    char16_t one[1] = {u'#'};
    EXPECT_EQ(GetPrivateProfileStringW(u"Main", u"Name", u"", one, 1, file_.c_str()), 0u);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(GetPrivateProfileStringW(u"Main", u"Name", u"", one, 0, file_.c_str()), 0u);
}

TEST_F(Profile, EnumeratesSectionAndKeyNamesAsDoubleZeroLists)
{
    char16_t buffer[200];
    DWORD n = GetPrivateProfileStringW(nullptr, nullptr, u"x", buffer, 200, file_.c_str());
    // The answer leaves out the last NUL: "Main", "Other" and a NUL after each make 11, so n + 1
    // covers all 12. The expected string needs its explicit length because it would otherwise end
    // at the first NUL.
    EXPECT_EQ(std::u16string(buffer, n + 1), std::u16string(u"Main\0Other\0\0", 12));

    n = GetPrivateProfileStringW(u"other", nullptr, nullptr, buffer, 200, file_.c_str());
    EXPECT_EQ(std::u16string(buffer, n + 1), std::u16string(u"k\0\0", 3));

    // Cut lists end with two NULs and answer size - 2.
    n = GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, 8, file_.c_str());
    // Of the 8 units two are kept for the closing NULs, so "Main", its NUL and the "O" of "Other"
    // remain, and a name may be cut in the middle.
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::u16string(buffer, 8), std::u16string(u"Main\0O\0\0", 8));

    // An empty list is two NULs and answers 0.
    n = GetPrivateProfileStringW(u"Nowhere", nullptr, nullptr, buffer, 10, file_.c_str());
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 0);
}

TEST_F(Profile, ReadsSectionLines)
{
    char16_t buffer[200];
    // A section answers whole "key=value" lines in the same kind of list.
    DWORD n = GetPrivateProfileSectionW(u"OTHER", buffer, 200, file_.c_str());
    EXPECT_EQ(std::u16string(buffer, n + 1), std::u16string(u"k=v\0\0", 5));
    n = GetPrivateProfileSectionW(u"Main", buffer, 8, file_.c_str());
    EXPECT_EQ(n, 6u);
}

TEST_F(Profile, ReadsLeadingDigitsAsInteger)
{
    // Reading stops at the first character that is not a digit, so "42abc" gives 42.
    EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"Count", 5, file_.c_str()), 42u);
    // The answer is unsigned, so -7 comes back wrapped around and needs the cast.
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntW(u"Main", u"Neg", 5, file_.c_str())), -7);
    EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"Hex", 5, file_.c_str()), 31u);
    // Text without leading digits gives 0, while an empty or missing value gives the caller's
    // default.
    EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"Name", 5, file_.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"Empty", 5, file_.c_str()), 5u);
    EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"missing", 5, file_.c_str()), 5u);
}

TEST_F(Profile, WritesKeepOtherLinesAndDelete)
{
    // These writes replace a key, add a key, add a section, delete a key, delete a section and
    // delete a key that is absent. A null value deletes the key, a null key the whole section, and
    // deleting what is absent still succeeds.
    ASSERT_TRUE(WritePrivateProfileStringW(u"MAIN", u"count", u"7", file_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"NewKey", u"new", file_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Added", u"a", u"1", file_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"Neg", nullptr, file_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Other", nullptr, nullptr, file_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"absent", nullptr, file_.c_str()));

    // The replaced line keeps the file's spelling "Count" although the call said "count". The new
    // key goes in before the blank line that ends the section, not after it.
    EXPECT_EQ(readFile("app.ini"),
        "; comment line\n"
        "[Main]\n"
        "  Name  =  Report One  \n"
        "Quoted=\"  spaced  \"\n"
        "Single='x'\n"
        "Half=\"open\n"
        "Count=7\n"
        "Hex=0x1F\n"
        "Empty=\n"
        "Bare\n"
        "Dup=first\n"
        "dup=second\n"
        "NewKey=new\n"
        "\n"
        "[Added]\n"
        "a=1\n");
    EXPECT_EQ(get(u"Main", u"Count"), u"7");
    EXPECT_EQ(get(u"Main", u"NewKey"), u"new");
    EXPECT_EQ(get(u"Added", u"A"), u"1");
    EXPECT_EQ(get(u"Main", u"Neg"), u"dflt");
    EXPECT_EQ(get(u"Other", u"k"), u"dflt");
}

TEST_F(Profile, WritesInPlaceAndAppends)
{
    writeFile("w.ini", "[A]\r\nx = 1\r\n\r\n[B]\r\ny=2\r\n");
    std::u16string w = widePath("w.ini");
    ASSERT_TRUE(WritePrivateProfileStringW(u"a", u"X", u"10", w.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"z", u"3", w.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"C", u"k", u"v", w.c_str()));
    // The replaced line loses the blanks around its "=", and new lines take over the CR LF of the
    // file.
    EXPECT_EQ(readFile("w.ini"), "[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nk=v\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"B", nullptr, nullptr, w.c_str()));
    // The blank line above [B] belongs to [A], so it stays when [B] is deleted.
    EXPECT_EQ(readFile("w.ini"), "[A]\r\nx=10\r\nz=3\r\n\r\n[C]\r\nk=v\r\n");

    // A rewrite changes only the value written: every other line keeps its
    // own end, a missing last one included.
    struct Case {
        // The texts are the whole file before and after x=5 is written to [A]. An unfinished last
        // line stays unfinished when its own value is replaced, but if a new key has to follow, as
        // after "y=1", it is given a line end first.
        const char* before;
        const char* after;
    } cases[] = {
        {"[A]\nx=1\n; note\r\r\ny=2\r\n", "[A]\nx=5\n; note\r\r\ny=2\r\n"},
        {"[A]\r\nx=1\n\n[B]\r\n", "[A]\r\nx=5\n\n[B]\r\n"},
        {"[A]\nx=1", "[A]\nx=5"},
        {"[A]\r\ny=1", "[A]\r\ny=1\r\nx=5\r\n"},
        // The CR that ends a last line without a line end stays its text.
        {"[A]\ny=\r", "[A]\ny=\r\r\nx=5\n"},
    };
    for (const Case& c : cases) {
        // Replacing the file in each round keeps the cases independent of each other.
        writeFile("w.ini", c.before);
        ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"x", u"5", w.c_str()));
        EXPECT_EQ(readFile("w.ini"), c.after) << c.before;
    }
}

TEST_F(Profile, BareFileNameLivesInTheConfigurationDirectory)
{
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"vxfnt110.ini"));
    // A file made by the write gets plain LF line ends.
    EXPECT_EQ(readFile("reportflow/vxfnt110.ini"), "[S]\nk=v\n");
    char16_t buffer[10];
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"", buffer, 10, u"vxfnt110.ini"), 1u);
    // A path with backslashes is a path.
    std::u16string back = widePath("dir") + u"\\x.ini";
    // Made by hand, because a write to a full path does not create a missing directory.
    std::filesystem::create_directories(path("dir"));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", back.c_str()));
    EXPECT_EQ(readFile("dir/x.ini"), "[S]\nk=v\n");
}

TEST_F(Profile, WinIniWithoutItsVariableLivesInTheConfigurationDirectory)
{
    // An empty VX_WININI names no file, as an unset one; the missing
    // directory is made on the first write.
    for (bool unset : {true, false}) {
        // Removed in both rounds, so that each has to show the directory being made again.
        std::filesystem::remove_all(path("reportflow"));
        // The last argument of setenv replaces a value that is already set.
        unset ? unsetenv("VX_WININI") : setenv("VX_WININI", "", 1);
        ASSERT_TRUE(WriteProfileStringW(u"S", u"k", u"v"));
        EXPECT_EQ(readFile("reportflow/win.ini"), "[S]\nk=v\n");
    }
}

TEST_F(Profile, WriteFailsWhereTheDirectoryIsMissing)
{
    std::u16string bad = widePath("no/such/dir/x.ini");
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", bad.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Without a section name there is nowhere to write, so this fails although the file exists.
    EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"k", u"v", file_.c_str()));
}

TEST_F(Profile, KeepsTheFileEncoding)
{
    // The bytes contain NULs, so the length is given: 2 for the mark FF FE and 16 for eight UTF-16
    // units, low byte first.
    writeFile("u16.ini", std::string("\xFF\xFE[\0A\0]\0\n\0k\0=\0\xE9\0\n\0", 18));
    std::u16string f = widePath("u16.ini");
    char16_t buffer[10];
    ASSERT_EQ(GetPrivateProfileStringW(u"A", u"k", u"", buffer, 10, f.c_str()), 1u);
    EXPECT_EQ(buffer[0], 0xE9);
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"k", u"\u20AC", f.c_str()));
    // U+20AC is stored as AC 20. One unit replaces another, so the length stays 18.
    EXPECT_EQ(readFile("u16.ini"), std::string("\xFF\xFE[\0A\0]\0\n\0k\0=\0\xAC\x20\n\0", 18));

    // Without a mark the bytes are code page text: E9 reads as U+00E9, and U+00FC is written as
    // the single byte FC, not as UTF-8.
    writeFile("ansi.ini", "[A]\nk=\xE9\n");
    f = widePath("ansi.ini");
    ASSERT_EQ(GetPrivateProfileStringW(u"A", u"k", u"", buffer, 10, f.c_str()), 1u);
    EXPECT_EQ(buffer[0], 0xE9);
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"j", u"\u00FC", f.c_str()));
    EXPECT_EQ(readFile("ansi.ini"), "[A]\nk=\xE9\nj=\xFC\n");

    // A UTF-8 mark before code page text that begins FF FE: the mark stays,
    // so the file never reads as UTF-16.
    writeFile("mark.ini", "\xEF\xBB\xBF\xFF\xFE\n[A]\nk=\xE9\n");
    f = widePath("mark.ini");
    ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"j", u"\u00FC", f.c_str()));
    // Despite the UTF-8 mark the text is still handled by the code page, with E9 kept and U+00FC
    // written as FC.
    EXPECT_EQ(readFile("mark.ini"), "\xEF\xBB\xBF\xFF\xFE\n[A]\nk=\xE9\nj=\xFC\n");
    ASSERT_EQ(GetPrivateProfileStringW(u"A", u"k", u"", buffer, 10, f.c_str()), 1u);
    EXPECT_EQ(buffer[0], 0xE9);
}

TEST_F(Profile, WinIniAndItsIntlDefaultsFollowTheUserLocale)
{
    char16_t buffer[40];
    ASSERT_TRUE(WriteProfileStringW(u"Reportflow", u"InitPath", u"/opt/rf"));
    EXPECT_EQ(readFile("win.ini"), "[Reportflow]\nInitPath=/opt/rf\n");
    EXPECT_EQ(GetProfileStringW(u"reportflow", u"initpath", u"", buffer, 40), 7u);
    // The private-file call reaches the same file when it is given the bare name WIN.INI, whatever
    // its case. The answer 7 is the length of "/opt/rf".
    EXPECT_EQ(
        GetPrivateProfileStringW(u"Reportflow", u"InitPath", u"", buffer, 40, u"WIN.INI"), 7u);

    // The file has no [intl] section yet, so these values come from the user locale and must
    // change with it.
    const struct {
        const char16_t* key;
        const char16_t* english;
        const char16_t* german;
    } cases[] = {
        {u"sDecimal", u".", u","},
        {u"sThousand", u",", u"."},
        {u"sShortDate", u"M/d/yyyy", u"dd.MM.yyyy"},
        {u"sTimeFormat", u"h:mm:ss tt", u"HH:mm:ss"},
        {u"iDate", u"0", u"1"},
        {u"sCurrency", u"$", u"\u20AC"},
        {u"sGrouping", u"3;0", u"3;0"},
        {u"iNegCurr", u"0", u"8"},
    };
    for (LCID locale : {0x0409u, 0x0407u}) {
        vxSetUserDefaultLocale(locale);
        for (const auto& c : cases) {
            GetProfileStringW(u"intl", c.key, u"?", buffer, 40);
            EXPECT_EQ(std::u16string(buffer), locale == 0x0409 ? c.english : c.german);
        }
    }
    // The German round ran last, so its locale still applies: "3;0" reads as 3 up to the
    // semicolon, and the country is 49.
    EXPECT_EQ(GetProfileIntW(u"intl", u"sGrouping", 9), 3u);
    EXPECT_EQ(GetProfileIntW(u"intl", u"iCountry", 9), 49u);
    // The locale outlasts this test, so it is put back here.
    vxSetUserDefaultLocale(0x0409);

    // What WIN.INI holds wins; keys [intl] lacks get the default.
    ASSERT_TRUE(WriteProfileStringW(u"intl", u"sDecimal", u";"));
    GetProfileStringW(u"intl", u"sDecimal", u"?", buffer, 40);
    EXPECT_EQ(std::u16string(buffer), u";");
    // A key that neither the file nor the locale defaults know falls through to the caller's
    // default.
    GetProfileStringW(u"intl", u"sNoSuchKey", u"def", buffer, 40);
    EXPECT_EQ(std::u16string(buffer), u"def");
    // Private files have no such defaults.
    GetPrivateProfileStringW(u"intl", u"sThousand", u"def", buffer, 40, file_.c_str());
    EXPECT_EQ(std::u16string(buffer), u"def");
}

}  // namespace
