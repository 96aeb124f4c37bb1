// XSL-FO from the command line: every example saved with `saveas --type
// xslfo` is well-formed to xmllint, Apache FOP (the real formatter) turns
// it into a PDF without an error, and pdftotext finds in that PDF the words
// that `reportflow print` prints (rows, page headers and footers); and
// `saveas --type pdf` with the report's PDF method set to XSL-FO makes the
// PDF through FOP, leaving the old file as it was when FOP fails.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "host/command/reportflow_command.h"
#include "platform/base/utf.h"
#include "platform/settings/profile.h"
#include "tests/support/pdf_oracle.h"
#include "tests/support/print_settings.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

const char* const kExamples[] = {"first_report", "sales_by_region", "orders", "controls", "editing",
    "pictures", "address_labels", "settings_only"};

// What print shows that the XSL-FO document leaves out by design: the
// caption of a group box, and the data values "S" and "M" of a drop-down
// list, whose display texts ("Small", "Medium") the document shows.
const std::set<std::string> kLeftOut = {"Box", "S", "M"};
// The XSL-FO document draws no graphs: the print they are compared with
// hides them.
const std::map<std::string, std::string> kGraphsHidden = {{"controls", "g_qty.visible=0"}};

// Runs a program with its standard output and error in `log`: its exit
// status, -1 when it could not run.
int runLogged(std::vector<std::string> arguments, const std::string& log)
{
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The words of a text: runs of letters and digits.
std::set<std::string> words(const std::string& text)
{
    std::set<std::string> found;
    std::string word;
    for (const char c : text + " ") {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += c;
        } else if (!word.empty()) {
            found.insert(word);
            word.clear();
        }
    }
    return found;
}

class XslFoSaveAs : public ::testing::Test {
protected:
    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return reportflowCommand(args, out, err);
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir.native(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every page's text of a PDF.
    static std::string pdfText(const std::string& pdf)
    {
        std::string text;
        for (int p = 1; p <= pdf_oracle::pageCount(pdf); ++p)
            text += pdf_oracle::pageText(pdf, p);
        return text;
    }

    PrintSettings dir{"vx-xslfo-saveas"};
    std::ostringstream out, err;
};

TEST_F(XslFoSaveAs, EveryExampleFormatsWithFopAsItPrints)
{
    for (const char* name : kExamples) {
        SCOPED_TRACE(name);
        const std::string report = std::string(VX_SOURCE_DIR "/examples/") + name + ".rfs";
        const std::string fo = dir.native(std::string(name) + ".fo");
        ASSERT_EQ(run({"saveas", report, "-o", fo, "--type", "xslfo"}), 0) << err.str();
        EXPECT_EQ(out.str().rfind(fo + ": ", 0), 0u) << out.str();
        std::string lint;
        EXPECT_EQ(runProgram({"/usr/bin/xmllint", "--noout", fo}, &lint), 0) << lint;
        // FOP, started in the examples' folder where their pictures lie.
        const std::string pdf = dir.native(std::string(name) + "-fop.pdf");
        const std::string log = dir.native(std::string(name) + "-fop.log");
        const fs::path here = fs::current_path();
        fs::current_path(VX_SOURCE_DIR "/examples");
        const int status = runLogged({"/usr/bin/fop", "-fo", fo, "-pdf", pdf}, log);
        fs::current_path(here);
        const std::string said = read(std::string(name) + "-fop.log");
        ASSERT_EQ(status, 0) << said;
        EXPECT_EQ(said.find("[ERROR]"), std::string::npos) << said;
        EXPECT_EQ(said.find("SEVERE"), std::string::npos) << said;
        // What print shows, FOP's PDF shows too.
        const std::string printed = dir.native(std::string(name) + "-print.pdf");
        std::vector<std::string> print = {"print", report, "-o", printed};
        if (const auto hidden = kGraphsHidden.find(name); hidden != kGraphsHidden.end())
            print.insert(print.end(), {"-m", hidden->second});
        ASSERT_EQ(run(print), 0) << err.str();
        const std::set<std::string> formatted = words(pdfText(pdf));
        for (const std::string& word : words(pdfText(printed)))
            EXPECT_TRUE(formatted.count(word) || kLeftOut.count(word)) << word << " is not in\n"
                                                                       << pdfText(pdf);
    }
}

TEST_F(XslFoSaveAs, PdfThroughFop)
{
    const std::string report = VX_SOURCE_DIR "/examples/sales_by_region.rfs";
    const std::string pdf = dir.native("sales.pdf");
    std::ofstream(pdf) << "old";
    ASSERT_EQ(run({"saveas", report, "-o", pdf, "--type", "pdf", "-m",
                  "reportflow.export.pdf.method=xslfop!"}),
        0)
        << err.str() << out.str();
    EXPECT_EQ(read("sales.pdf").substr(0, 5), "%PDF-");
    const std::string text = pdfText(pdf);
    for (const char* part : {"North", "West", "1,065.65"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    // Pages cut at ten inches, each with its number and the page count in
    // the footer.
    std::string rows = "release 11;\nreportflow(units=2)\nheader(height=400)\n"
                       "detail(height=250)\nfooter(height=300)\n"
                       "table(column=(type=char(20) name=label dbname=\"label\"))\n"
                       "text(band=header x=\"100\" y=\"100\" width=\"3000\" height=\"200\" "
                       "text=\"Numbered rows\")\n"
                       "column(band=detail id=1 x=\"100\" y=\"20\" width=\"3000\" height=\"200\")\n"
                       "text(band=footer x=\"100\" y=\"50\" width=\"600\" height=\"200\" "
                       "text=\"Page\")\n"
                       "compute(band=footer expression=\"page()\" x=\"700\" y=\"50\" "
                       "width=\"400\" height=\"200\")\n"
                       "text(band=footer x=\"1100\" y=\"50\" width=\"400\" height=\"200\" "
                       "text=\"of\")\n"
                       "compute(band=footer expression=\"pagecount()\" x=\"1500\" y=\"50\" "
                       "width=\"400\" height=\"200\")\n"
                       "data(";
    for (int i = 1; i <= 100; ++i)
        rows += "\"row " + std::to_string(i) + "\"" + (i < 100 ? ", " : ")\n");
    std::ofstream(dir.native("rows.rfs")) << rows;
    const std::string numbered = dir.native("rows.pdf");
    ASSERT_EQ(run({"saveas", dir.native("rows.rfs"), "-o", numbered, "--type", "pdf", "-m",
                  "reportflow.export.pdf.method=xslfop!"}),
        0)
        << err.str();
    const int pages = pdf_oracle::pageCount(numbered);
    EXPECT_EQ(pages, 3);
    for (int p = 1; p <= pages; ++p) {
        // The page's words with single blanks between them.
        std::string page;
        for (const char c : pdf_oracle::pageText(numbered, p)) {
            if (!std::isspace(static_cast<unsigned char>(c)))
                page += c;
            else if (!page.empty() && page.back() != ' ')
                page += ' ';
        }
        EXPECT_NE(page.find("Numbered rows"), std::string::npos) << page;
        const std::string footer = "Page " + std::to_string(p) + " of " + std::to_string(pages);
        EXPECT_NE(page.find(footer), std::string::npos) << footer << " in\n" << page;
    }
    EXPECT_NE(pdfText(numbered).find("row 100"), std::string::npos);
    // A FOP that fails: the reason from its messages, the old PDF kept.
    const std::string fop = dir.native("fop");
    std::ofstream(fop) << "#!/bin/sh\necho '[warning] starting'\n"
                          "echo '[ERROR] FOP - the document is broken' >&2\nexit 1\n";
    fs::permissions(fop, fs::perms::owner_all);
    WriteProfileStringW(u"reportflow", u"Fop", utf8ToUtf16(fop).c_str());
    EXPECT_EQ(run({"saveas", report, "-o", pdf, "--type", "pdf", "-m",
                  "reportflow.export.pdf.method=xslfop!"}),
        1);
    EXPECT_NE(err.str().find("ended with exit code 1: [ERROR] FOP - the document is broken"),
        std::string::npos)
        << err.str();
    EXPECT_EQ(read("sales.pdf").substr(0, 5), "%PDF-");
    WriteProfileStringW(u"reportflow", u"Fop", nullptr);
}

}  // namespace
