#include "host/command/reportflow_command.h"

#include "host/command/verbs.h"

namespace {

struct Verb {
    const char* name;
    const char* usage;
    int (*run)(const VerbArgs& args, std::ostream& out, std::ostream& err);
};

const Verb kVerbs[] = {
    {"check", "check FILE...", verbCheck},
    {"syntax", "syntax FILE", verbSyntax},
    {"describe",
        "describe FILE [-m STMT]... [--dbms NAME [--database TEXT] [--connect KEY=VALUE]...] REQ",
        verbDescribe},
    {"modify", "modify FILE STMT... [-o OUT]", verbModify},
    {"image", "image FILE -o OUT [--other-order]", verbImage},
    {"render",
        "render FILE -o OUT.png [--width W --height H] [--row N | --preview [--page N]] [-m "
        "STMT]...",
        verbRender},
    {"print", "print FILE -o OUT.pdf [--printer NAME] [--pages RANGE] [--copies N] [-m STMT]...",
        verbPrint},
    {"library", "library LIBRARY list | get ENTRY -o OUT | put ENTRY FILE | delete ENTRY | compact",
        verbLibrary},
    {"save", "save FILE [-m STMT]... -o OUT.rfr [--compound] [--ansi]", verbSave},
    {"update",
        "update FILE --dbms NAME --database TEXT [--connect KEY=VALUE]... "
        "[--set ROW COLUMN VALUE]... [--events]",
        verbUpdate},
    {"import", "import FILE DATA [-o OUT|OUT.rfr] [--type txt|csv|dbf|xml]", verbImport},
    {"page", "page PAGE.html -o SHOT.png [--width W --height H] [--log]", verbPage},
    {"call",
        "call FILE [-m STMT]... [-o OUT|OUT.rfr] [--events] [--answer EVENT=CODE]... "
        "[--stop-on-error] "
        "CALL...",
        verbCall},
};

int usage(std::ostream& err)
{
    err << "usage: reportflow [--untrusted] ";
    const char* separator = "";
    for (const Verb& verb : kVerbs) {
        err << separator << verb.usage;
        separator = " | ";
    }
    err << "\n";
    return 2;
}

}  // namespace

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
    return usage(err);
}

int reportflowCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    VerbArgs verbArgs;
    for (const std::string& a : args) {
        if (a == "--untrusted")
            verbArgs.trusted = false;
        else
            verbArgs.words.push_back(a);
    }
    if (verbArgs.words.empty())
        return usage(err);
    for (const Verb& verb : kVerbs)
        if (verbArgs.words[0] == verb.name)
            return verb.run(verbArgs, out, err);
    return usage(err);
}
