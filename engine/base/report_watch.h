#pragma once
// The watches that learn of a report destroyed while it was in use: a host
// may destroy a report while it handles one of its events.  A watch lives
// for the time of an event or an operation; a trapped watch stands for a
// caller that catches RFReportGone (the report window's procedure, the
// control interface's frame).

#include <cstdint>

struct RFReportRecord;

// Watches a report for the time of an event or an operation: Alive()
// turns false when the report is destroyed meanwhile.  A trapped watch
// stands for an operation that catches RFReportGone.
class RFReportWatch {
public:
    RFReportWatch(const RFReportRecord* record, bool trapped)
        : record_(record), trapped_(trapped), outer_(innermost_)
    {
        innermost_ = this;
    }
    ~RFReportWatch() { innermost_ = outer_; }
    RFReportWatch(const RFReportWatch&) = delete;
    RFReportWatch& operator=(const RFReportWatch&) = delete;

    bool Alive() const { return alive_; }
    const RFReportRecord* Record() const { return record_; }
    // Whether an operation under way on this thread traps for the report.
    static bool Trapped(const RFReportRecord* record);
    // Marks every watch of the report dead.
    static void ReportDestroyed(const RFReportRecord* record);

private:
    const RFReportRecord* record_;
    bool trapped_;
    bool alive_ = true;
    RFReportWatch* outer_;
    // The thread's watches, the innermost first.
    static inline thread_local RFReportWatch* innermost_ = nullptr;
};

// Thrown when a report died during an event that a caller with a trap had
// sent; that caller answers as its frame says and reads nothing of the
// report.
struct RFReportGone {
    int32_t event;
};

// 1 while the watched report lives, 0 once it was destroyed: the watch
// learns of the destruction, so nothing of the freed record is read to
// find out (a windowed report dies with its window).
inline int32_t rfCheckReport(const RFReportWatch& watch) { return watch.Alive() ? 1 : 0; }
// After a call-out to the host or a dialog: 1 when the watched report
// lives.  When it died, an operation under way that traps for it is
// unwound (RFReportGone with `code`); without one the answer is -1.
int32_t rfCheckReportOrJump(const RFReportWatch& watch, int32_t code);
