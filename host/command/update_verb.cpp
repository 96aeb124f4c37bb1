// The verb update: changes items of a report's rows and writes the changes
// into a database through its driver.

#include <cstdlib>

#include "engine/api/current_cell.h"
#include "engine/base/host_events.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/data/accept_text.h"
#include "engine/data/row_buffer.h"
#include "engine/database/update.h"
#include "engine/model/report_object.h"
#include "host/command/host_database.h"
#include "host/command/host_report.h"
#include "host/command/verbs.h"
#include "platform/base/utf.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

// Prints the database events on a stream (all of them when `every` is set,
// else the database errors alone).
class PrintedEvents : public RFHostEvents {
public:
    // Keeps a reference to the stream, so the stream must outlive this object; verbUpdate passes
    // its own err.
    PrintedEvents(std::ostream& err, bool every) : err_(err), every_(every) { }
    int32_t Send(int32_t, int32_t, int32_t) override { return 0; }
    int32_t SendDatabase(int32_t event, RFDatabaseEventArgs& args) override
    {
        // Indexed by args.second of a preview event, where 1 to 4 name the statement: 3 prints
        // "delete", while 0 or 5 falls outside the guard below and prints "statement".
        static const char* const kKinds[] = {"", "select", "insert", "delete", "update"};
        // Without --events the errors still reach the stream. They answer 1 here as in the switch
        // below, so the choice of output does not change what the sender gets back.
        if (!every_) {
            if (event == RF_EVENT_DB_ERROR) {
                err_ << "reportflow: database error " << args.first << ": "
                     << utf16ToUtf8(args.message) << "\n";
                return 1;
            }
            return 0;
        }
        switch (event) {
        case RF_EVENT_SQL_PREVIEW:
            err_ << "event " << event << " "
                 << (args.second >= 1 && args.second <= 4 ? kKinds[args.second] : "statement")
                 << " buffer " << args.buffer << " row " << args.row << ": "
                 << utf16ToUtf8(args.sql) << "\n";
            break;
        case RF_EVENT_DB_ERROR:
            err_ << "event " << event << " code " << args.first << ": " << utf16ToUtf8(args.message)
                 << "\n";
            // The error is shown here; no message box.
            return 1;
        case RF_EVENT_UPDATE_END:
            err_ << "event " << event << " inserted " << args.first << " updated " << args.second
                 << " deleted " << args.third << "\n";
            break;
        default:
            err_ << "event " << event << "\n";
            break;
        }
        return 0;
    }

private:
    std::ostream& err_;
    bool every_;
};

// The column numbered or named so, or 0.
int32_t columnOf(const RFTableRecord* table, const std::string& word)
{
    // A word that strtol reads to its end is a column number, and one with anything left over is a
    // name: "12" is column 12, "12a" is looked up among the names. A number out of range answers 0
    // without a search by name.
    char* end = nullptr;
    const long number = std::strtol(word.c_str(), &end, 10);
    if (end && *end == 0 && !word.empty())
        return number >= 1 && number < table->columnSlots ? static_cast<int32_t>(number) : 0;
    const std::u16string name = utf8ToUtf16(word);
    // Slot 0 is no column: columns run from 1 to columnSlots - 1, which lets 0 mean "not found".
    // Columns without a name are passed over, and the first match wins.
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        const WCHAR* own = table->columns[n].name;
        if (own && name == own)
            return n;
    }
    return 0;
}

// One --set as it was typed, with its row counted from 1. The column stays text because it can be
// resolved only once the report is open and its table is there.
struct Change {
    int32_t row;
    std::string column;
    std::string value;
};

}  // namespace

int verbUpdate(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& w = args.words;
    std::string file;
    std::string dbms;
    std::string database;
    std::vector<std::string> connect;
    std::vector<Change> changes;
    bool events = false;
    // Word 0 is the verb itself. An option that lacks its operands fails its own test, then fails
    // the file test because of its dash, and so ends at the usage line. A repeated --dbms or
    // --database replaces the earlier one, while --connect and --set add up in order.
    for (size_t i = 1; i < w.size(); ++i) {
        const std::string& a = w[i];
        if (a == "--dbms" && i + 1 < w.size()) {
            dbms = w[++i];
        } else if (a == "--database" && i + 1 < w.size()) {
            database = w[++i];
        } else if (a == "--connect" && i + 1 < w.size()) {
            connect.push_back(w[++i]);
        } else if (a == "--set" && i + 3 < w.size()) {
            // atoi gives 0 for a word that is no number, and the check for rows below 1 refuses it
            // later. The value is taken as it stands, even with a leading dash.
            changes.push_back({std::atoi(w[i + 1].c_str()), w[i + 2], w[i + 3]});
            i += 3;
        } else if (a == "--events") {
            events = true;
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            file = a;
        } else {
            return verbUsage(w[0], err);
        }
    }
    if (file.empty() || dbms.empty())
        return verbUsage(w[0], err);
    HostReport report;
    if (int status = openHostReport(report, file, args.trusted, err))
        return status;
    RFReportRecord* record = report.record();
    HostDatabase db;
    if (std::string error = db.open(dbms, database, connect); !error.empty()) {
        err << "reportflow: " << error << "\n";
        return 1;
    }
    db.attach(record);
    PrintedEvents printed(err, events);
    record->object->SetHostEvents(&printed);
    record->stateB |= RF_B_NO_MESSAGE_BOXES;
    // The changes are applied in the order given, so a later one for the same item has the last
    // word. One that fails leaves the verb before tblUpdate is called, and nothing is written to
    // the database.
    for (const Change& change : changes) {
        const int32_t column = columnOf(record->table, change.column);
        RFDataBuffer* rows = record->table->primary;
        if (!column || !rows || change.row < 1 || change.row > rows->Count()) {
            err << "reportflow: no item at row " << change.row << " column " << change.column
                << "\n";
            return 2;
        }
        const std::u16string text = utf8ToUtf16(change.value);
        // The edit state counts rows from 0, so row 1 of the command is 0 here. It points into
        // text, which therefore has to live until rfAcceptText has returned.
        RFItemEditState state{column, change.row - 1, text.c_str(), true, {nullptr, 0, true}};
        if (rfAcceptText(record, state, nullptr) != 1) {
            err << "reportflow: \"" << change.value << "\" is no value of column " << change.column
                << "\n";
            return 1;
        }
    }
    // A report file keeps its rows' values, not their statuses: its rows
    // may carry nothing to write.
    const bool unchanged = rfCtlModifiedCount(record) == 0 && rfCtlDeletedCount(record) == 0;
    // The counts above are taken before this call, so they describe the rows as tblUpdate got
    // them.
    const int32_t result = tblUpdate(record, false, true);
    // The work is committed only when tblUpdate answers 0; another result rolls it back. A commit
    // that fails ends the verb with 1 before a result is printed.
    if (result == 0) {
        if (std::string error = db.commit(); !error.empty()) {
            err << "reportflow: " << error << "\n";
            return 1;
        }
    } else {
        db.rollback();
    }
    // The handler is a local of this function, so the report's object lets go of it before it is
    // gone.
    record->object->SetHostEvents(nullptr);
    if (events) {
        if (const std::string counts = db.cacheStatistics(); !counts.empty())
            err << "statement cache: " << counts << "\n";
    }
    out << result << "\n";
    if (result == 0 && unchanged)
        out << "nothing was changed: no row of the report carries a change\n";
    // The engine's result goes to out as a number, while the exit status knows only 0 and 1.
    return result == 0 ? 0 : 1;
}
