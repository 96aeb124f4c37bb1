// The verb serve: the report's web page over HTTP on 127.0.0.1.  GET "/"
// answers the page (the HTML generator's, or the XHTML generator's with
// --xhtml), GET of a resource file beside it answers the file (serve_files.h),
// and a POST to "/" of the page's "NAME_action" and "NAME_context" fields
// runs the web action on the report (web/context/web_action.h) and answers
// the new page, or an error page when the action or its context was
// refused.  One report, one request at a time on this thread; SIGINT and
// SIGTERM stop it, and so does --once N after N requests.

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/api/handle_functions.h"
#include "engine/base/report_record.h"
#include "host/command/host_database.h"
#include "host/command/host_report.h"
#include "host/command/serve_files.h"
#include "host/command/serve_http.h"
#include "host/command/serve_window.h"
#include "host/command/verbs.h"
#include "platform/base/utf.h"
#include "web/context/client_name.h"
#include "web/context/served_page.h"
#include "web/context/web_action.h"
#include "web/context/web_context_replay.h"
#include "web/html/html_escape.h"

namespace {

// Limits each wait in the serving loop, so that g_stop is looked at again even when no request
// comes.
constexpr int kPollMilliseconds = 100;
constexpr const char* kSelfLink = "reportflow.htmlgen.selfLink='/'";
constexpr int32_t kPortMost = 65535;
constexpr int kStatusOk = 200;
constexpr int kStatusBadRequest = 400;
constexpr int kStatusNotFound = 404;
constexpr int kStatusNotAllowed = 405;
constexpr int kStatusConflict = 409;

// Written by a signal handler and read by the serving loop, which is why it has this type and does
// nothing but hold a flag.
volatile std::sig_atomic_t g_stop = 0;

void stopServing(int) { g_stop = 1; }

// SIGINT and SIGTERM stop the server while it runs; the handlers before
// come back after.
class StopSignals {
public:
    StopSignals()
    {
        // Cleared before the handlers go in, so a signal that arrives right after they are
        // installed is not lost.
        g_stop = 0;
        struct sigaction action { };
        // The flags stay zero, without SA_RESTART, so a signal can interrupt a blocking wait
        // instead of having it resumed.
        action.sa_handler = stopServing;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &interrupt_);
        sigaction(SIGTERM, &action, &terminate_);
    }
    ~StopSignals()
    {
        sigaction(SIGINT, &interrupt_, nullptr);
        sigaction(SIGTERM, &terminate_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction interrupt_ { };
    struct sigaction terminate_ { };
};

// Expects a negative result of the web action. The reasons are fixed text and the code is a
// number, so nothing here needs escaping.
std::string errorPage(int32_t result)
{
    const char* reason = result == RF_WEB_STALE_CONTEXT
        ? "the page it came from is not the page the server showed last"
        : result == RF_WEB_NO_ROW ? "a row it names is not there"
        : result == RF_WEB_BAD_CONTEXT
        ? "its context names columns, rows or values the report does not have"
        : "the report refused it";
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Action refused</title>"
           "</head><body><h1>The posted action was refused</h1><p>Code " +
        std::to_string(result) + ": " + reason +
        ". Nothing was changed.</p><p><a href=\"/\">Show the report again</a></p></body></html>\n";
}

// Text for markup, with its entity escapes.
std::string markupText(const std::string& text)
{
    std::u16string escaped;
    rfHtmlEscape(escaped, utf8ToUtf16(text));
    return utf16ToUtf8(escaped);
}

// The text goes into the markup as it is, and into the log note too. The callers pass fixed
// sentences; text from a request or a file name would have to go through markupText first.
ServeAnswer plainAnswer(int status, const std::string& text)
{
    ServeAnswer answer;
    answer.status = status;
    answer.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + text +
        "</title></head><body><p>" + text + "</p></body></html>\n";
    answer.note = text;
    return answer;
}

// What the server knows while it runs.
struct Served {
    // Borrowed, like the window: both belong to verbServe and must outlive this object.
    HostReport* report;
    HWND window;
    bool xhtml;
    // The working directory at start; resource paths are looked up under it.
    std::string folder;
    // The prefix of the posted field names: a client name "w1" makes `post` look for "w1_action"
    // and "w1_context".
    std::string clientName;
    std::string title;  // the report file's name, as markup text
    // The state of the page shown last, against which a posted action is run. pageAnswer replaces
    // it on each rendering, a plain GET included.
    RFServedPage page;

    ServeAnswer pageAnswer(std::string note)
    {
        ServeAnswer answer;
        if (xhtml) {
            // The generator answers the page's part; the document around it
            // is the host page's.
            answer.contentType = "application/xhtml+xml; charset=utf-8";
            answer.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>" +
                title + "</title></head><body>" + report->describe("reportflow.data.xhtml") +
                "</body></html>\n";
        } else {
            answer.body = report->describe("reportflow.data.html");
        }
        // Read after the rendering above, so that it matches the page just produced; taken
        // earlier, it could describe the page before.
        page = rfServedPageOf(report->record());
        // The log names the page by its generation number, which its
        // context carries back.
        if (!note.empty())
            note += " ";
        // A GET logs "page 3", while a post whose note is "pagenext 0" logs "pagenext 0 page 3".
        answer.note = note + "page " + std::to_string(page.generation);
        return answer;
    }

    ServeAnswer post(const ServeRequest& request)
    {
        if (!request.formRead)
            return plainAnswer(kStatusBadRequest, "The request holds no form.");
        // A field that was not posted reads as empty text, so a form lacking both still reaches
        // the web action, which decides on it.
        const auto field = [&](const char* suffix) {
            const auto at = request.fields.find(clientName + suffix);
            return at == request.fields.end() ? std::string() : at->second;
        };
        std::u16string action;
        std::u16string context;
        if (!utf8ToUtf16(field("_action"), action, true) ||
            !utf8ToUtf16(field("_context"), context, true))
            return plainAnswer(kStatusBadRequest, "The form is not UTF-8 text.");
        const int32_t result = rfWebActionOnPage(window, action.c_str(), context.c_str(), &page);
        const std::string note = utf16ToUtf8(action) + " " + std::to_string(result);
        // Negative codes are refusals and get the error page without a new rendering; zero and
        // above get the page as the action left it.
        if (result < 0) {
            ServeAnswer answer;
            // A stale context gets 409, since the form was sent from a page no longer current; the
            // other refusals get 400.
            answer.status = result == RF_WEB_STALE_CONTEXT ? kStatusConflict : kStatusBadRequest;
            answer.body = errorPage(result);
            answer.note = note;
            return answer;
        }
        return pageAnswer(note);
    }

    ServeAnswer handle(const ServeRequest& request)
    {
        if (request.path == "/") {
            // HEAD is handled like GET, so it renders the page and updates `page` too; the library
            // leaves the body out when it sends the answer.
            if (request.method == "GET" || request.method == "HEAD")
                return pageAnswer("");
            if (request.method == "POST")
                return post(request);
            return plainAnswer(kStatusNotAllowed, "Method not allowed.");
        }
        if (request.method != "GET" && request.method != "HEAD")
            return plainAnswer(kStatusNotAllowed, "Method not allowed.");
        // An unknown kind, a refused path and a missing file all come back empty and give the same
        // 404.
        std::optional<ServedFile> file = servedFile(folder, request.path);
        if (!file)
            return plainAnswer(kStatusNotFound, "Not found.");
        ServeAnswer answer;
        answer.status = kStatusOk;
        answer.contentType = file->contentType;
        answer.body = std::move(file->bytes);
        answer.note = "file";
        return answer;
    }
};

}  // namespace

int verbServe(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& w = args.words;
    std::string file;
    // -1 means no --port was given. The option is required, and 0 cannot serve as the mark because
    // it asks for a free port.
    int32_t port = -1;
    // 0 means no limit, which is why --once accepts numbers from 1 only.
    int32_t once = 0;
    bool xhtml = false;
    std::string dbms;
    std::string database;
    std::vector<std::string> connect;
    // Starts at 1 because the report file may stand anywhere among the options. The first word
    // without a leading dash is the file; a second one gets the usage message.
    for (size_t i = 1; i < w.size(); ++i) {
        const std::string& a = w[i];
        if (a == "--port" && i + 1 < w.size()) {
            if (!verbNumber(w[++i], 0, kPortMost, &port))
                return verbUsage(w[0], err);
        } else if (a == "--once" && i + 1 < w.size()) {
            if (!verbNumber(w[++i], 1, INT32_MAX, &once))
                return verbUsage(w[0], err);
        } else if (a == "--xhtml") {
            xhtml = true;
        } else if (a == "--dbms" && i + 1 < w.size()) {
            dbms = w[++i];
        } else if (a == "--database" && i + 1 < w.size()) {
            database = w[++i];
        } else if (a == "--connect" && i + 1 < w.size()) {
            connect.push_back(w[++i]);
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            file = a;
        } else {
            return verbUsage(w[0], err);
        }
    }
    // --database and --connect only add to --dbms, so either without it is a usage error.
    if (file.empty() || port < 0 || (dbms.empty() && (!database.empty() || !connect.empty())))
        return verbUsage(w[0], err);
    // The order of the objects from here on matters, as they are destroyed in reverse: the signal
    // handlers are restored, the server stops, the window goes, and the database and the report it
    // is attached to come last.
    HostReport report;
    if (int status = openHostReport(report, file, args.trusted, err))
        return status;
    RFReportRecord* record = report.record();
    HostDatabase db;
    if (!dbms.empty()) {
        if (std::string error = db.open(dbms, database, connect); !error.empty()) {
            err << "reportflow: " << error << "\n";
            return 1;
        }
        db.attach(record);
    }
    // A message box would wait for a user on the one thread that answers requests.
    record->stateB |= RF_B_NO_MESSAGE_BOXES;
    // The page posts to its own address.
    bool refused = false;
    // `refused` decides, not whether the returned text is empty.
    if (std::string error = report.modify(kSelfLink, &refused); refused) {
        err << "reportflow: " << error << "\n";
        return 1;
    }
    ServeWindow window(record);
    // Looks the record up through the window, as the web actions will, so a window that does not
    // lead to the report is found before serving starts.
    if (!window.get() || !rfReportRecordOf(window.get())) {
        err << "reportflow: the report cannot be served\n";
        return 1;
    }
    // With an error code current_path does not throw; on failure the folder is empty, realpath
    // fails on it, and resource requests get 404 while the page still works.
    std::error_code failed;
    Served served{&report, window.get(), xhtml, std::filesystem::current_path(failed).string(),
        utf16ToUtf8(rfWebClientName(record)),
        markupText(std::filesystem::path(file).filename().string()), {}};
    // The page's state (first row, page size, generation) before the first
    // request.
    served.page = rfServedPageOf(record);
    // Both lambdas hold references, so `served` and `out` must outlive the server.
    ServeHttp http([&](const ServeRequest& request) { return served.handle(request); },
        [&](const ServeRequest& request, const ServeAnswer& answer) {
            out << request.method << " " << request.path << " " << answer.status;
            if (!answer.note.empty())
                out << " " << answer.note;
            // Flushed for each request, so that a reader of the output sees the line at once.
            out << std::endl;
        });
    const StopSignals signals;
    // The cast loses nothing, as the option was held to 0 through 65535.
    if (std::string error = http.start(static_cast<uint16_t>(port)); !error.empty()) {
        err << "reportflow: " << error << "\n";
        return 1;
    }
    // Prints the port in use, which with --port 0 is known only after start().
    out << "serving " << file << " at http://127.0.0.1:" << http.port() << "/" << std::endl;
    // Each answered request counts, refusals and resource files too: with --once 2, a page and its
    // style sheet end the loop.
    while (!g_stop && (once == 0 || http.finished() < once))
        http.runFor(kPollMilliseconds);
    out << "stopped after " << http.finished() << " requests" << std::endl;
    return 0;
}
