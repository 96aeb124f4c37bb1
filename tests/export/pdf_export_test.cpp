// The PDF export through the report window's save-as message: the report
// printed as PostScript and distilled by Ghostscript (the real one, read
// back with poppler's tools, and small stand-in programs that record what
// they were given, fail, write nothing or hang); the old target and the
// temporary folder as they were after every failure; and the XSL-FO
// method, which runs FOP (small stand-ins that record what they were
// given, fail, write nothing or hang) on the report's XSL-FO document.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/base/report_window_link.h"
#include "engine/base/save_as_args.h"
#include "engine/base/window_messages.h"
#include "engine/model/report_object.h"
#include "export/export_registration.h"
#include "platform/base/utf.h"
#include "platform/settings/profile.h"
#include "tests/engine/window/report_window_fixture.h"
#include "tests/support/pdf_oracle.h"
#include "tests/support/print_settings.h"
#include "tests/support/save_as_files.h"

namespace {

using namespace window_fixture;
namespace fs = std::filesystem;

// Three rows under a header. The %BLOCK% mark stands on a line of its own, where a test puts the
// export settings it needs; salesReport has to replace it before the source is opened.
const char16_t* const kSales =
    u"release 11;\r\n"
    u"reportflow(units=1 print.documentname=\"Sales\")\r\n"
    u"header(height=28)\r\ndetail(height=20)\r\n"
    u"table(column=(type=char(20) name=region dbname=\"region\") "
    u"column=(type=number name=amount dbname=\"amount\"))\r\n"
    u"text(band=header name=t x=\"10\" y=\"6\" width=\"180\" height=\"16\" text=\"Regional "
    u"sales\")\r\n"
    u"column(band=detail id=1 x=\"10\" y=\"2\" width=\"120\" height=\"16\")\r\n"
    u"column(band=detail id=2 x=\"140\" y=\"2\" width=\"90\" height=\"16\" format=\"0.00\")\r\n"
    u"%BLOCK%"
    u"data(\"North\", 120.5, \"South\", 80.25, \"West\", 99.9)\r\n";

std::u16string salesReport(const std::u16string& block = u"")
{
    std::u16string source = kSales;
    // The 7 is the length of the mark. An empty block simply removes it, and a block brings its
    // own line end. Should the mark disappear from kSales, find answers npos and replace throws
    // out_of_range.
    source.replace(source.find(u"%BLOCK%"), 7, block);
    return source;
}

// Every test works in its own folders: TMPDIR points at tmp, targets go to out and the scripts to
// programs. Listing tmp and out after a save therefore shows whatever the export left behind.
class PdfExport : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        rfRegisterExport();
        // Copied into a string before setenv runs, since the pointer from getenv may not outlive a
        // change of the variable. Unset and empty are stored alike, and both are restored as
        // unset.
        const char* tmp = std::getenv("TMPDIR");
        oldTmp = tmp ? tmp : "";
        fs::create_directories(settings.native("tmp"));
        fs::create_directories(settings.native("out"));
        fs::create_directories(settings.native("programs"));
        setenv("TMPDIR", settings.native("tmp").c_str(), 1);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so without this the tests that follow
        // would inherit the folder of this one.
        if (oldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", oldTmp.c_str(), 1);
        ReportWindowTest::TearDown();
    }
    // The Ghostscript program the export runs, and its time.
    static void useGhostscript(const std::string& program, int seconds = 0)
    {
        // Zero seconds passes a null value, which deletes the timeout entry, so a limit set for an
        // earlier case does not carry over to the next one.
        WriteProfileStringW(u"reportflow", u"Ghostscript", utf8ToUtf16(program).c_str());
        WriteProfileStringW(u"reportflow", u"GhostscriptTimeout",
            seconds ? utf8ToUtf16(std::to_string(seconds)).c_str() : nullptr);
    }
    // A shell script standing in for Ghostscript.
    std::string program(const std::string& name, const std::string& body, bool runnable = true)
    {
        // The file is written first and its mode set afterwards. With runnable false it exists but
        // has no execute bit, which is a different failure from a missing program.
        const std::string path = settings.native("programs/" + name);
        write("programs/" + name, "#!/bin/sh\n" + body);
        chmod(path.c_str(), runnable ? 0755 : 0644);
        return path;
    }
    // Records its arguments (args.txt) and the first bytes of its input,
    // the last argument (head.txt), and writes a small PDF where it is told.
    std::string recorder()
    {
        // The first loop ends with the last argument in $last; the second finds the output option
        // and strips its prefix to get the path. printf turns %% into one percent sign, so the
        // file holds %PDF-1.4. Each run overwrites args.txt and head.txt, so they describe the
        // latest run only.
        return program("record",
            "printf '%s\\n' \"$@\" > '" + settings.native("args.txt") +
                "'\n"
                "for a; do last=$a; done\n"
                "head -c 4 \"$last\" > '" +
                settings.native("head.txt") +
                "'\n"
                "for a; do case $a in -sOutputFile=*) printf '%%PDF-1.4' > "
                "\"${a#-sOutputFile=}\";; esac; done\n");
    }
    std::vector<std::string> recordedArguments() const
    {
        // One argument per line, in the order given. If no program ran, the file is missing, reads
        // as empty and gives an empty list, so callers check the size before they index.
        std::vector<std::string> given;
        std::string line;
        std::istringstream in(read("args.txt"));
        while (std::getline(in, line))
            given.push_back(line);
        return given;
    }
    int32_t save(HWND w, const std::string& path)
    {
        // The request is a local, which is enough because SendMessageW returns only when the save
        // has ended.
        const RFSaveAsArgs args = saveAsRequest(path, RF_SAVE_AS_PDF, RF_ENCODING_UTF16LE);
        return static_cast<int32_t>(
            SendMessageW(w, RF_MSG_SAVE_AS, 0, reinterpret_cast<LPARAM>(&args)));
    }
    static std::string exportError(HWND w)
    {
        // A null reason becomes an empty string, so comparing with "" means that no error is
        // recorded.
        const WCHAR* why = rfFromWindow(w)->object->ExportError();
        return why ? utf16ToUtf8(why) : std::string();
    }

    void write(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream is closed at the end of the statement. That matters for scripts,
        // because a program file still open for writing cannot be started.
        std::ofstream(settings.native(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const
    {
        // A missing file reads as an empty string, so a check against "old" fails both when the
        // target was changed and when it was deleted.
        std::ifstream in(settings.native(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::u16string wide(const std::string& name) const
    {
        return utf8ToUtf16(settings.native(name));
    }

    PrintSettings settings{"vx-pdf-export"};
    std::string oldTmp;
};

TEST_F(PdfExport, GhostscriptDistillsThePrintedReport)
{
    EXPECT_NE(rfPdfExportEntry(), nullptr);
    useGhostscript("/usr/bin/gs");
    HWND w = open(salesReport());
    ASSERT_NE(w, nullptr);
    const std::string pdf = settings.native("out/sales.pdf");
    // An old target is put in place first, so a successful save also has to replace it.
    write("out/sales.pdf", "old");
    ASSERT_EQ(save(w, pdf), 1) << exportError(w);
    EXPECT_EQ(exportError(w), "");
    EXPECT_EQ(read("out/sales.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(pdf_oracle::pageCount(pdf), 1);
    const std::string text = pdf_oracle::pageText(pdf, 1);
    // Each search starts where the last part was found, so the parts must appear in reading order.
    // The amount 120.5 is expected as 120.50, through the column's format 0.00.
    size_t at = 0;
    for (const char* part : {"Regional sales", "North", "120.50", "South", "80.25", "West"}) {
        const size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " in\n" << text;
        at = found;
    }
    // Neither the PostScript nor Ghostscript's messages stay behind.
    EXPECT_TRUE(folderEntries(settings.native("tmp")).empty());
    EXPECT_EQ(folderEntries(settings.native("out")), std::vector<std::string>{"sales.pdf"});
    // A "%" in the folder is no page number to Ghostscript.
    fs::create_directories(settings.native("per%dcent"));
    ASSERT_EQ(save(w, settings.native("per%dcent/s.pdf")), 1) << exportError(w);
    EXPECT_EQ(folderEntries(settings.native("per%dcent")), std::vector<std::string>{"s.pdf"});
    EXPECT_EQ(pdf_oracle::pageCount(settings.native("per%dcent/s.pdf")), 1);
}

TEST_F(PdfExport, GhostscriptGetsTheArgumentsAndThePrintersPostScript)
{
    useGhostscript(recorder());
    struct Case {
        const char16_t* block;
        const char* input;  // what the report printed
    } cases[] = {
        // The platform's PostScript printer.
        {u"", "%!PS"},
        {u"export.pdf(method=0)\r\n", "%!PS"},
        // The report's own printer, the platform's default, writes PDF.
        {u"export.pdf(method=0 distill.customPostScript=\"1\")\r\n", "%PDF"},
    };
    // Each case needs a window of its own, since the block is part of the report source. The first
    // four bytes of the input tell whether PostScript or PDF was printed.
    for (const Case& c : cases) {
        HWND w = open(salesReport(c.block));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(save(w, settings.native("out/r.pdf")), 1) << exportError(w);
        EXPECT_EQ(read("head.txt"), c.input) << utf16ToUtf8(c.block);
        // The script wrote to the path it was given, which is checked below to be another file
        // than the target, so finding its bytes here shows that the export moved the result into
        // place.
        EXPECT_EQ(read("out/r.pdf"), "%PDF-1.4");
        DestroyWindow(w);
    }
    // Read after the loop, so these are the arguments of the last case. The eight are five fixed
    // options, the output file, -f and the printed input.
    const std::vector<std::string> given = recordedArguments();
    ASSERT_EQ(given.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(given.begin(), given.begin() + 5),
        (std::vector<std::string>{"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite"}));
    // A file of the export's own beside the target, never the target.
    const std::string output = "-sOutputFile=" + settings.native("out/");
    EXPECT_EQ(given[5].substr(0, output.size()), output);
    EXPECT_NE(given[5], "-sOutputFile=" + settings.native("out/r.pdf"));
    EXPECT_EQ(given[6], "-f");
    EXPECT_EQ(given[7].substr(0, settings.native("tmp/rfe").size()), settings.native("tmp/rfe"));
    EXPECT_TRUE(folderEntries(settings.native("tmp")).empty());
}

TEST_F(PdfExport, AReportFromAPagePrintsItsPostScriptOnlyInTheOutputFolder)
{
    useGhostscript(recorder());
    HWND w = open(salesReport());
    ASSERT_NE(w, nullptr);
    // Cleared on the open window's record, so the flag is the only difference from a plain save.
    // The printed input then lies in the printed folder instead of tmp.
    rfFromWindow(w)->trusted = 0;
    EXPECT_EQ(save(w, settings.native("out/r.pdf")), 1) << exportError(w);
    const std::vector<std::string> given = recordedArguments();
    ASSERT_FALSE(given.empty());
    // The input is the last argument; it has the same rfe name prefix as in the temporary folder.
    EXPECT_EQ(given.back().substr(0, settings.native("printed/rfe").size()),
        settings.native("printed/rfe"));
    EXPECT_EQ(read("head.txt"), "%!PS");
    // The input is removed here too, although the folder is not the temporary one.
    EXPECT_TRUE(folderEntries(settings.native("printed")).empty());
    EXPECT_TRUE(folderEntries(settings.native("tmp")).empty());
}

TEST_F(PdfExport, FailuresLeaveTheTargetAndNoTemporaryFiles)
{
    // The reason is only a part of the expected message. The cases are a program that does not
    // exist, a relative name, a file without execute permission, an exit code with text on the
    // error output, a success without a file, and a run past its limit. The last script uses exec,
    // so the sleep takes the place of the shell and stopping the program leaves no child running.
    struct Case {
        std::string program;
        int seconds;
        std::string reason;
    } cases[] = {
        {settings.native("programs/none"), 0, "is missing or cannot be run"},
        {"gs", 0, "is no absolute path"},
        {program("plain", "exit 0\n", false), 0, "is missing or cannot be run"},
        {program("fails", "echo 'Error: /undefined in x' >&2\nexit 3\n"), 0,
            "ended with exit code 3: Error: /undefined in x"},
        {program("silent", "exit 0\n"), 0, "wrote no PDF"},
        {program("hangs", "exec sleep 30\n"), 1, "did not end within 1 second and was stopped"},
    };
    // One window serves all cases, so each failed save also has to replace the reason that the one
    // before it recorded.
    HWND w = open(salesReport());
    ASSERT_NE(w, nullptr);
    write("out/keep.pdf", "old");
    for (const Case& c : cases) {
        useGhostscript(c.program, c.seconds);
        EXPECT_EQ(save(w, settings.native("out/keep.pdf")), RF_SAVE_AS_FAILED) << c.program;
        EXPECT_NE(exportError(w).find(c.reason), std::string::npos)
            << c.program << ": " << exportError(w);
        EXPECT_EQ(read("out/keep.pdf"), "old") << c.program;
        // Only the old target is left: an output file begun beside it must be gone as well.
        EXPECT_EQ(folderEntries(settings.native("out")), std::vector<std::string>{"keep.pdf"});
        EXPECT_TRUE(folderEntries(settings.native("tmp")).empty()) << c.program;
    }
    // A folder that does not exist: nothing is printed or started.
    useGhostscript("/usr/bin/gs");
    EXPECT_EQ(save(w, settings.native("none/r.pdf")), RF_SAVE_AS_FAILED);
    EXPECT_NE(exportError(w).find("no new file can be made"), std::string::npos) << exportError(w);
    EXPECT_TRUE(folderEntries(settings.native("tmp")).empty());
    // Printers that write no PostScript: none is installed for the save.
    WriteProfileStringW(u"devices", u"Only PDF", u"winspool,PDF:");
    EXPECT_EQ(save(w, settings.native("out/keep.pdf")), RF_SAVE_AS_FAILED);
    EXPECT_EQ(exportError(w), "no PostScript printer is installed");
    EXPECT_EQ(read("out/keep.pdf"), "old");
    EXPECT_TRUE(folderEntries(settings.native("tmp")).empty());
}

TEST_F(PdfExport, TheXslFoMethodRunsFopOnTheReportsFormattingDocument)
{
    // Records its arguments and the first bytes of the -fo file, and
    // writes a small PDF where -pdf says.
    const std::string fop = program("fop",
        "printf '%s\\n' \"$@\" > '" + settings.native("args.txt") +
            "'\n"
            "while [ $# -gt 0 ]; do case $1 in -fo) head -c 4 \"$2\" > '" +
            settings.native("head.txt") +
            "'; shift;; -pdf) printf '%%PDF-1.4' > \"$2\"; shift;; esac; shift; done\n");
    // Of the three states tried, unset, "1" and "2", only "1" adds -q to the command.
    struct Case {
        const char* suppress;  // VX_FOP_SUPPRESSLOG
        bool quiet;
    } cases[] = {{nullptr, false}, {"1", true}, {"2", false}};
    HWND w = open(salesReport(u"export.pdf(method=1)\r\n"));
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        if (c.suppress)
            setenv("VX_FOP_SUPPRESSLOG", c.suppress, 1);
        else
            unsetenv("VX_FOP_SUPPRESSLOG");
        WriteProfileStringW(u"reportflow", u"Fop", utf8ToUtf16(fop).c_str());
        write("out/r.pdf", "old");
        // The XSL-FO method answers 3, the number of rows in kSales, where the Ghostscript method
        // answers 1 for the same data.
        EXPECT_EQ(save(w, settings.native("out/r.pdf")), 3) << exportError(w);
        EXPECT_EQ(read("out/r.pdf"), "%PDF-1.4");
        // The document in UTF-16 little endian, without a byte-order mark.
        EXPECT_EQ(read("head.txt"), std::string("<\0?\0", 4));
        std::vector<std::string> given = recordedArguments();
        ASSERT_EQ(given.size(), c.quiet ? 5u : 4u);
        if (c.quiet) {
            EXPECT_EQ(given.front(), "-q");
        }
        // Keeps the last four arguments, so the indexes below hold with and without -q. The size
        // check above makes sure that there are four.
        given.erase(given.begin(), given.end() - 4);
        EXPECT_EQ(given[0], "-fo");
        EXPECT_EQ(
            given[1].substr(0, settings.native("tmp/rfe").size()), settings.native("tmp/rfe"));
        EXPECT_EQ(given[2], "-pdf");
        EXPECT_EQ(given[3].substr(0, settings.native("out/").size()), settings.native("out/"));
        EXPECT_NE(given[3], settings.native("out/r.pdf"));
        EXPECT_TRUE(folderEntries(settings.native("tmp")).empty());
        EXPECT_EQ(folderEntries(settings.native("out")), std::vector<std::string>{"r.pdf"});
    }
    // TearDown restores only TMPDIR, so this variable has to be removed by the test itself.
    unsetenv("VX_FOP_SUPPRESSLOG");
    // A document with text that code page 1252 cannot show is formatted
    // with the configured fonts; a western one is not.
    WriteProfileStringW(u"reportflow", u"Fop", utf8ToUtf16(fop).c_str());
    WriteProfileStringW(u"reportflow", u"FopConfiguration", u"/etc/fop/fop.xconf");
    // The window from the loop holds only western text, so although a configuration is now set,
    // the arguments still begin with -fo and not with -c.
    EXPECT_EQ(save(w, settings.native("out/r.pdf")), 3) << exportError(w);
    EXPECT_EQ(recordedArguments().front(), "-fo");
    std::u16string wide = salesReport(u"export.pdf(method=1 xslfop.print=\"1\")\r\n");
    // Replaces the five letters of North with three Cyrillic ones, none of which code page 1252
    // contains.
    wide.replace(wide.find(u"North"), 5, u"\u041c\u0438\u0440");
    HWND cyrillic = open(wide);
    ASSERT_NE(cyrillic, nullptr);
    EXPECT_EQ(save(cyrillic, settings.native("out/r.pdf")), 3) << exportError(cyrillic);
    const std::vector<std::string> given = recordedArguments();
    ASSERT_GE(given.size(), 2u);
    EXPECT_EQ(given[0], "-c");
    EXPECT_EQ(given[1], "/etc/fop/fop.xconf");
    // xslfop.print: the report printed as well, by the default printer
    // into the output folder.
    EXPECT_EQ(folderEntries(settings.native("printed")).size(), 1u);
    EXPECT_TRUE(folderEntries(settings.native("tmp")).empty());
    // A null value deletes an entry, so neither setting stays in the profile after the test.
    WriteProfileStringW(u"reportflow", u"Fop", nullptr);
    WriteProfileStringW(u"reportflow", u"FopConfiguration", nullptr);
}

TEST_F(PdfExport, FopFailuresLeaveTheTargetAndNoTemporaryFiles)
{
    // The same kinds of failure as for Ghostscript, with the messages of the FOP setting. The
    // script that fails also prints a warning on its standard output; the expected reason has the
    // error line directly after the exit code, without that warning in between.
    struct Case {
        std::string program;
        int seconds;
        std::string reason;
    } cases[] = {
        {settings.native("programs/none"), 0,
            "FOP " + settings.native("programs/none") + " is missing or cannot be run"},
        {"fop", 0, "the FOP setting \"fop\" is no absolute path"},
        {program("fails",
             "echo '[warning] /usr/bin/fop: JVM flavor not understood'\n"
             "echo '[ERROR] FOP - Exception <fo:page-count is not a valid child>' >&2\nexit 1\n"),
            0,
            "ended with exit code 1: [ERROR] FOP - Exception <fo:page-count is not a valid child>"},
        {program("silent", "exit 0\n"), 0, "wrote no PDF"},
        {program("hangs", "exec sleep 30\n"), 1, "did not end within 1 second and was stopped"},
    };
    HWND w = open(salesReport(u"export.pdf(method=1)\r\n"));
    ASSERT_NE(w, nullptr);
    write("out/keep.pdf", "old");
    for (const Case& c : cases) {
        WriteProfileStringW(u"reportflow", u"Fop", utf8ToUtf16(c.program).c_str());
        // A case without seconds deletes the entry, so only the hanging script runs with the limit
        // of one second.
        WriteProfileStringW(u"reportflow", u"FopTimeout",
            c.seconds ? utf8ToUtf16(std::to_string(c.seconds)).c_str() : nullptr);
        EXPECT_EQ(save(w, settings.native("out/keep.pdf")), RF_SAVE_AS_FAILED) << c.program;
        EXPECT_NE(exportError(w).find(c.reason), std::string::npos)
            << c.program << ": " << exportError(w);
        // Checked after every case and never written again, so a single failure that touched the
        // target would show in all the cases after it.
        EXPECT_EQ(read("out/keep.pdf"), "old") << c.program;
        EXPECT_EQ(folderEntries(settings.native("out")), std::vector<std::string>{"keep.pdf"});
        EXPECT_TRUE(folderEntries(settings.native("tmp")).empty()) << c.program;
    }
    WriteProfileStringW(u"reportflow", u"Fop", nullptr);
    WriteProfileStringW(u"reportflow", u"FopTimeout", nullptr);
}

}  // namespace
