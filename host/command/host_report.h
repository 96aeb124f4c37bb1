#pragma once
// A report the `reportflow` command works on: read from a file (a report
// file with its rows, a compiled image, or a source compiled), made ready
// without a window, and destroyed with its holder.  Every verb that takes a
// report FILE opens it here.

#include <ostream>
#include <string>
#include <vector>

#include "engine/files/report_file_loaders.h"

struct RFReportRecord;

class HostReport {
public:
    HostReport() = default;
    ~HostReport();
    HostReport(const HostReport&) = delete;
    HostReport& operator=(const HostReport&) = delete;

    // Where the report is shown once it is ready: without a window, or in
    // a report window, whose creation computes its aggregates, group breaks
    // and layout (the set-up leaves them to it).
    enum class Shown { Windowless, InWindow };

    // Reads FILE and makes the report ready: 0, 1 with the engine's error,
    // 2 when the file cannot be read.
    int load(
        const std::string& path, bool trusted, std::string* error, Shown shown = Shown::Windowless);
    // Compiles a source and makes the report ready: empty on success, else
    // the engine's error text.
    std::string compile(const std::u16string& source, bool trusted);

    std::string describe(const std::string& request);
    // Empty on success, else the error text.
    std::string modify(const std::string& statement, bool* failed);
    // Applies Modify statements in order; false after printing the first
    // failing statement with its error on `err`.
    bool modifyAll(const std::vector<std::string>& statements, std::ostream& err);

    RFReportRecord* record() const { return record_; }
    // Hands the report over (to a window that frees it with itself).
    RFReportRecord* release()
    {
        RFReportRecord* r = record_;
        record_ = nullptr;
        return r;
    }

private:
    void prepare(Shown shown = Shown::Windowless);

    RFReportRecord* record_ = nullptr;
};

// The object libraries of the command (`--library`), given to every report a
// verb makes ready as its library list; none leaves the report's own list.
void setHostLibraries(const std::vector<std::string>& libraries);

// Makes the report ready without a window, as every verb's report is: its
// message boxes are shown (the command prints them) unless the report asks
// for none.
void prepareForCommand(
    RFReportRecord* record, HostReport::Shown shown = HostReport::Shown::Windowless);

// Reads FILE, reporting a failure on `err` as the verbs do ("reportflow: "
// for a file that cannot be read, "FILE: " before the engine's error):
// answers 0, or the exit status.
int openHostReport(HostReport& report, const std::string& path, bool trusted, std::ostream& err,
    HostReport::Shown shown = HostReport::Shown::Windowless);

// The report in FILE: a report file (made ready, with its rows), else an
// image or a source compiled, without the set-up.  Null with the reason
// when it cannot be had; status 2 for a file that cannot be read.  A
// caller that makes the report ready again once it has it passes
// RFRowsRefresh::ByCaller, so that a report file's rows are not refreshed
// twice.
RFReportRecord* loadReportRecord(const std::string& path, bool trusted, std::string* error,
    int* status, RFRowsRefresh refresh = RFRowsRefresh::Now);

// A report source file as text: UTF-16 with a byte-order mark, else UTF-8
// (with or without its mark).  False when the file cannot be read or its
// bytes are not text of that encoding.
bool readReportSource(const std::string& path, std::u16string& text);

enum class ImageFile { None, Loaded, Failed };

// Reads FILE when it is a report file (a compound file or the portable
// storage format): Loaded and the report made ready with its rows (the
// refresh for them as asked), Failed and the reason, or None when the file
// is no report file.
ImageFile loadReportFile(const std::string& path, bool trusted, RFReportRecord** record,
    std::string* error, RFRowsRefresh refresh = RFRowsRefresh::Now);

// Reads FILE when it holds a compiled image: Loaded and the report (to be
// destroyed with rfDestroyReport), Failed and the reason, or None when the
// file is no image (or cannot be read).
ImageFile loadReportImage(
    const std::string& path, bool trusted, RFReportRecord** record, std::string* error);
