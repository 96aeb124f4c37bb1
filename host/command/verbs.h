#pragma once
// The verbs of the `reportflow` command, one file each; the command's table
// in reportflow_command.cpp names them with their usage lines.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/files/report_file_loaders.h"

class HostReport;
struct RFReportRecord;

struct VerbArgs {
    // The verb and its words, options of the whole command taken out.
    std::vector<std::string> words;
    // False under `--untrusted`: reports are compiled as reports from a page.
    bool trusted = true;
};

// Prints the verb's usage line on `err` and answers 2.
int verbUsage(const std::string& verb, std::ostream& err);
// Reads a whole decimal number within [low, high] into `value`.
bool verbNumber(const std::string& text, int32_t low, int32_t high, int32_t* value);

int verbCheck(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbSyntax(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbDescribe(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbModify(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbImage(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbRender(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbPrint(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbLibrary(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbSave(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbSaveAs(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbUpdate(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbImport(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbCall(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbEdit(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbPage(const VerbArgs& args, std::ostream& out, std::ostream& err);
int verbServe(const VerbArgs& args, std::ostream& out, std::ostream& err);

// Writes the report with its rows as a report file at `output` (the save
// verb, and writeReportOutput for an OUT ending in ".rfr"): 0 with the
// number of rows, else the exit status after the reason on `err`.
int writeReportFile(RFReportRecord* report, const std::string& output, RFFileContainer container,
    RFTextForm form, int32_t* rows, std::ostream& err);
// The -o OUT of the modify, call and import verbs: an OUT ending in ".rfr"
// (any case) gets a report file with the rows, any other the report's
// source with its rows as a "data(" clause; nothing without an OUT.  The
// source replaces OUT whole or not at all.  0, else the exit status after
// the reason on `err`.
int writeReportOutput(HostReport& report, const std::string& output, std::ostream& err);
