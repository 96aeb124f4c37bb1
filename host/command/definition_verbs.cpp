// The verbs over a report's definition: check (the compile, then what the
// set-up would take without a word), syntax, describe, modify.

#include "host/command/host_database.h"
#include "host/command/host_report.h"
#include "host/command/report_check.h"
#include "host/command/verbs.h"
#include "web/html/html_graph_image.h"

// Status 0 means that every report passed, 1 that at least one had a finding. words[0] is the verb
// itself, so the paths start at index 1.
int verbCheck(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& words = args.words;
    if (words.size() < 2)
        return verbUsage(words[0], err);
    int status = 0;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& path = words[i];
        // A new report for each path, so nothing loaded for one carries into the next.
        HostReport report;
        std::string error;
        const int loaded = report.load(path, args.trusted, &error);
        // Status 2 ends the whole run and leaves the later paths unchecked. Any other failed load
        // counts as a finding: it goes to out with its path, and the loop goes on.
        if (loaded == 2) {
            err << "reportflow: " << error << "\n";
            return 2;
        }
        if (loaded != 0) {
            out << path << ": " << error << "\n";
            status = 1;
            continue;
        }
        // What the set-up takes without a word: each failure on its line.
        const std::vector<std::string> failures = checkReport(report.record());
        for (const std::string& failure : failures)
            out << path << ": " << failure << "\n";
        if (failures.empty())
            out << path << ": ok\n";
        else
            status = 1;
    }
    return status;
}

int verbSyntax(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    if (args.words.size() != 2)
        return verbUsage(args.words[0], err);
    HostReport report;
    if (int status = openHostReport(report, args.words[1], args.trusted, err))
        return status;
    out << report.describe("reportflow.syntax");
    return 0;
}

// words[1] is the report, and the scan starts after it. Options and the request may come in any
// order, but a second word that is no option is a usage error.
int verbDescribe(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& words = args.words;
    std::vector<std::string> statements;
    std::string request;
    std::string dbms;
    std::string database;
    std::vector<std::string> connect;
    std::string images;
    bool haveRequest = false;
    for (size_t i = 2; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool option = word == "-m" || word == "--dbms" || word == "--database" ||
            word == "--connect" || word == "--images";
        // Checked before any branch steps i forward, so words[++i] stays in range. The value is
        // taken as it stands: in "-m --dbms", "--dbms" is the statement.
        if (option && i + 1 >= words.size())
            return verbUsage(words[0], err);
        if (word == "-m") {
            statements.push_back(words[++i]);
        } else if (word == "--dbms") {
            dbms = words[++i];
        } else if (word == "--database") {
            database = words[++i];
        } else if (word == "--connect") {
            connect.push_back(words[++i]);
        } else if (word == "--images") {
            images = words[++i];
        } else if (!haveRequest) {
            request = word;
            haveRequest = true;
        } else {
            return verbUsage(words[0], err);
        }
    }
    // A database or connect word means nothing without a dbms, so it is refused here. The size
    // test also guards words[1] below.
    if (words.size() < 2 || !haveRequest ||
        (dbms.empty() && !(database.empty() && connect.empty())))
        return verbUsage(words[0], err);
    HostReport report;
    if (int status = openHostReport(report, words[1], args.trusted, err))
        return status;
    // With a database the report has a transaction block: a graphic select
    // is answered as the SQL of its driver.
    HostDatabase db;
    // db is declared after report and is therefore destroyed first, while the report it was
    // attached to is still alive.
    if (!dbms.empty()) {
        if (std::string error = db.open(dbms, database, connect); !error.empty()) {
            err << "reportflow: " << error << "\n";
            return 1;
        }
        db.attach(report.record());
    }
    // Runs after the attach and before the describe, so the answer shows the changed report.
    if (!report.modifyAll(statements, err))
        return 1;
    // The pictures of an HTML page's graphs go into the folder given.
    struct ImageFolder {
        // The folder is a setting outside the report. The destructor clears it on every way out,
        // so it cannot reach a later describe.
        explicit ImageFolder(const std::string& folder) { rfSetHTMLImageFolder(folder); }
        ~ImageFolder() { rfSetHTMLImageFolder({}); }
    } imageFolder(images);
    out << report.describe(request) << "\n";
    return 0;
}

int verbModify(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& words = args.words;
    std::vector<std::string> statements;
    std::string output;
    for (size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "-o") {
            // The output path may be given once. Statements may stand on both sides of it and keep
            // their order.
            if (++i >= words.size() || !output.empty())
                return verbUsage(words[0], err);
            output = words[i];
        } else {
            statements.push_back(words[i]);
        }
    }
    if (words.size() < 2 || statements.empty())
        return verbUsage(words[0], err);
    HostReport report;
    if (int status = openHostReport(report, words[1], args.trusted, err))
        return status;
    // A failed statement returns before anything is printed or written.
    if (!report.modifyAll(statements, err))
        return 1;
    if (output.empty()) {
        out << report.describe("reportflow.syntax");
        return 0;
    }
    return writeReportOutput(report, output, err);
}
