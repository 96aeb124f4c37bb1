/*
 * Turns the command's words into a run of one verb and its exit status. reportflowCommand takes
 * out the options common to all verbs, sets the library list, and looks the first remaining word
 * up in a table; the verb then gets the remaining words with its own name still in front. The same
 * table feeds the usage and help texts, so these cannot drift from what is dispatched. verbNumber
 * and verbUsage are the helpers that verbs call back for checking numbers and refusing their
 * arguments.
 */
#include "host/command/reportflow_command.h"

#include "export/export_registration.h"
#include "host/command/command_responder.h"
#include "host/command/host_report.h"
#include "host/command/verbs.h"

namespace {

// The run function gets the verb's name as words[0], so its own arguments start at index 1; what
// it returns becomes the exit status.
struct Verb {
    const char* name;
    const char* usage;
    const char* summary;  // what the verb does, for --help
    int (*run)(const VerbArgs& args, std::ostream& out, std::ostream& err);
};

// A new entry is enough to have a verb dispatched and listed. The order here is the order of the
// help, and names must differ because the first match is the one run.
const Verb kVerbs[] = {
    {"check", "check FILE...",
        "compiles each report and checks its expressions, formats, sort and filter", verbCheck},
    {"syntax", "syntax FILE", "prints the report's source as the engine writes it", verbSyntax},
    {"describe",
        "describe FILE [-m STMT]... [--dbms NAME [--database TEXT] [--connect KEY=VALUE]...] "
        "[--images DIR] REQ",
        "answers a Describe request, after the Modify statements", verbDescribe},
    {"modify", "modify FILE STMT... [-o OUT]",
        "applies Modify statements; prints or writes (-o) the source with its rows", verbModify},
    {"image", "image FILE -o OUT [--other-order]",
        "writes the compiled image of the report and reads it back", verbImage},
    {"render",
        "render FILE -o OUT.png [--width W --height H] [--row N | --preview [--page N]] [-m "
        "STMT]...",
        "draws the report (a row, or a print preview page) into a PNG picture", verbRender},
    {"print", "print FILE -o OUT.pdf [--printer NAME] [--pages RANGE] [--copies N] [-m STMT]...",
        "prints the report to a PDF file", verbPrint},
    {"library", "library LIBRARY list | get ENTRY -o OUT | put ENTRY FILE | delete ENTRY | compact",
        "lists, reads, stores, deletes and compacts entries of an object library", verbLibrary},
    {"save", "save FILE [-m STMT]... -o OUT.rfr [--compound] [--ansi]",
        "writes the report with its rows as a report file", verbSave},
    {"saveas",
        "saveas FILE -o OUT --type T [--header] [--encoding ansi|utf8|utf16le|utf16be] [-m "
        "STMT]...",
        "saves the rows in a save-as type (its code 1 to 21 or its name: excel text csv sylk wks "
        "wk1 dif dbase2 dbase3 sql clipboard rfr wmf htmltable excel5 htmlpage xml xslfo pdf "
        "excel8 emf)",
        verbSaveAs},
    {"update",
        "update FILE --dbms NAME --database TEXT [--connect KEY=VALUE]... "
        "[--set ROW COLUMN VALUE]... [--events]",
        "changes items and writes the changes into a database", verbUpdate},
    {"import",
        "import FILE DATA [-o OUT|OUT.rfr] [--type txt|csv|dbf|xml] [--encoding "
        "ansi|utf8|utf16le|utf16be]",
        "imports rows from a text, CSV, dBASE or XML file; writes the report (-o) when it succeeds",
        verbImport},
    {"page", "page PAGE.html -o SHOT.png [--width W --height H] [--log]",
        "shows an HTML page with its report plug-ins and writes its picture", verbPage},
    {"serve",
        "serve FILE --port N [--xhtml] [--once N] [--dbms NAME --database TEXT [--connect "
        "KEY=VALUE]...]",
        "serves the report's web page on 127.0.0.1 and answers the actions it posts", verbServe},
    {"call",
        "call FILE [-m STMT]... [-o OUT|OUT.rfr] [--events] [--answer EVENT=CODE]... "
        "[--stop-on-error] "
        "CALL...",
        "runs calls of the control interface on the report", verbCall},
    {"edit",
        "edit FILE [-m STMT]... [--row R] [--column C] --keys KEYS [-o OUT|OUT.rfr] "
        "[--png OUT.png] [--events] [--answer EVENT=CODE]...",
        "types keys into the edit field of an item; prints the field's text before the last key "
        "and the items that changed",
        verbEdit},
};

// Always answers 2, so a caller can return the call directly. The separator is empty before the
// first verb and " | " after it, which leaves no stray bar at either end.
int usage(std::ostream& err)
{
    err << "usage: reportflow [--untrusted] [--library LIB]... ";
    const char* separator = "";
    for (const Verb& verb : kVerbs) {
        err << separator << verb.usage;
        separator = " | ";
    }
    err << "\n";
    return 2;
}

// `reportflow --help`: every verb's usage and what it does.
int help(std::ostream& out)
{
    // Help that was asked for goes to the output stream with status 0, unlike usage, which goes to
    // the error stream with 2.
    out << "usage: reportflow [--untrusted] [--library LIB]... VERB ...\n"
           "  --untrusted  compiles the reports as reports from a page\n"
           "  --library LIB  an object library of the reports' library list, which their\n"
           "               nested reports are read from (repeatable)\n"
           "  VERB --help  the usage of one verb\n"
           "FILE is a report source, a compiled image, a report file or LIBRARY(ENTRY).\n"
           "Exit status: 0 success, 1 a failed compile or request, 2 a usage error or an "
           "unreadable file.\n\n";
    for (const Verb& verb : kVerbs)
        out << "  reportflow " << verb.usage << "\n      " << verb.summary << "\n";
    return 0;
}

bool asksHelp(const std::string& word) { return word == "--help" || word == "-h"; }

}  // namespace

// Both bounds are allowed, and *value changes only on success, so a caller's default survives a
// refusal. Reading into long long lets "3000000000" be compared with the upper bound and refused
// instead of wrapping in 32 bits. "800px" fails because only 3 of its 5 characters are used; an
// empty text throws and gives false.
bool verbNumber(const std::string& text, int32_t low, int32_t high, int32_t* value)
{
    try {
        size_t used = 0;
        const long long v = std::stoll(text, &used);
        if (used != text.size() || v < low || v > high)
            return false;
        *value = static_cast<int32_t>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int verbUsage(const std::string& verb, std::ostream& err)
{
    for (const Verb& v : kVerbs)
        if (verb == v.name) {
            err << "usage: reportflow " << v.usage << "\n";
            return 2;
        }
    // A name that is not in the table gets the usage of the whole command, also with status 2.
    return usage(err);
}

int reportflowCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    rfRegisterExport();
    VerbArgs verbArgs;
    std::vector<std::string> libraries;
    // The common options are recognised at any position, even after the verb, and are not passed
    // on: "render A --untrusted -o B" reaches the verb as "render A -o B". The word after
    // --library is taken whatever it looks like.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--untrusted") {
            verbArgs.trusted = false;
        } else if (a == "--library") {
            if (i + 1 >= args.size())
                return usage(err);
            libraries.push_back(args[++i]);
        } else {
            verbArgs.words.push_back(a);
        }
    }
    // This must come before the verb runs, since the verb is what opens the reports. It is called
    // with an empty list too when no --library was given.
    setHostLibraries(libraries);
    if (verbArgs.words.empty())
        return usage(err);
    if (asksHelp(verbArgs.words[0]))
        return help(out);
    for (const Verb& verb : kVerbs) {
        if (verbArgs.words[0] != verb.name)
            continue;
        // A help word anywhere after the verb wins, even in the place of an option's value, and
        // the verb is then not run: "render A -o -h" prints only the usage.
        for (size_t i = 1; i < verbArgs.words.size(); ++i)
            if (asksHelp(verbArgs.words[i])) {
                out << "usage: reportflow " << verb.usage << "\n  " << verb.summary << "\n";
                return 0;
            }
        // The page's browser prints the boxes of its plug-ins itself, each
        // with its element.
        if (verb.run == verbPage)
            return verb.run(verbArgs, out, err);
        // The responder needs a name to live until the verb has returned; an unnamed temporary
        // would be destroyed at the end of its own statement, before the run.
        const CommandResponder boxes(err);
        return verb.run(verbArgs, out, err);
    }
    return usage(err);
}
