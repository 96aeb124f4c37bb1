// The edit verb: a report's item edited in place.  The report is shown in
// a report window under a host window, the asked item is made current, the
// Modify statements are applied to the report shown, and the keys are typed through the window's
// input as a user types them (the focus window gets each key down, its character and its key up);
// then the edit field's text as it was before the last key and every item whose value changed are
// printed.

#include <optional>
#include <string>
#include <vector>

#include "engine/base/column_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/window_messages.h"
#include "engine/data/item_access.h"
#include "engine/data/item_text.h"
#include "engine/data/table_rows.h"
#include "engine/model/report_object.h"
#include "engine/window/report_window.h"
#include "engine/window/window_hooks.h"
#include "host/command/edit_keys.h"
#include "host/command/event_printer.h"
#include "host/command/host_report.h"
#include "host/command/verbs.h"
#include "platform/base/utf.h"
#include "platform/gdi/gdi.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int32_t kWindowWidth = 640;
constexpr int32_t kWindowHeight = 480;

// Every item of the primary buffer as text, "null!" for a null item.
using Items = std::vector<std::vector<std::string>>;
Items snapshot(RFReportRecord* r)
{
    Items items;
    const int32_t columns = r->table ? r->table->columnSlots - 1 : 0;
    for (int32_t row = 0; row < rfRowCount(r); ++row) {
        std::vector<std::string>& line = items.emplace_back();
        for (int32_t column = 1; column <= columns; ++column) {
            int32_t isNull = 0;
            tblIsItemNull(r, 0, row + 1, column, false, &isNull);
            WCHAR* text = isNull ? nullptr : rfGetItemIsoText(r, row, column);
            line.push_back(
                isNull ? std::string("null!") : utf16ToUtf8(std::u16string(text ? text : u"")));
            if (text)
                memFree(r->context, text);
        }
    }
    return items;
}

// The column a --column word names: its number, or its name.
int32_t columnOf(RFReportRecord* r, const std::string& word)
{
    const int32_t columns = r->table ? r->table->columnSlots - 1 : 0;
    int32_t n = 0;
    if (verbNumber(word, 1, INT32_MAX, &n))
        return n <= columns ? n : 0;
    const std::u16string name = utf8ToUtf16(word);
    for (int32_t c = 1; c <= columns; ++c)
        if (const RFColumnDef* def = rfTableColumn(r->table, c);
            def && def->name && name == def->name)
            return c;
    return 0;
}

// The column control of the detail band in the tab order for a column.
bool takesFocus(RFReportRecord* r, int32_t column)
{
    const RFTableRecord* t = r->table;
    for (int32_t i = 1; t && t->tabOrder && i <= t->tabEntries; ++i)
        if (RFObjectRecord* o = t->tabOrder[i]; o && o->band == r->detail &&
            rfColumnRecord(o)->id == column && rfColumnRecord(o)->tabOrder != RF_NO_TAB_STOP)
            return true;
    return false;
}

std::string fieldText(RFReportRecord* r)
{
    RFEditService* edit = r->object ? r->object->EditService() : nullptr;
    HWND field = edit ? edit->Field() : nullptr;
    if (!field || !IsWindow(field))
        return "";
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(field)) + 1, u'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
    return utf16ToUtf8(text);
}

// The report window's events come to its parent, which hands them to the
// event printer.
LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && lParam) {
        EventPrinter::Deliver(reinterpret_cast<HWND>(lParam), static_cast<uintptr_t>(wParam));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The host window of the report window; it goes with what it holds.
class EditHost {
public:
    EditHost()
    {
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = hostProc;
            wc.lpszClassName = u"ReportflowEditHost";
            return RegisterClassW(&wc) != 0;
        }();
        if (registered)
            window_ =
                CreateWindowExW(0, u"ReportflowEditHost", u"reportflow", WS_POPUP | WS_VISIBLE, 0,
                    0, kWindowWidth, kWindowHeight, nullptr, nullptr, nullptr, nullptr);
    }
    ~EditHost()
    {
        if (window_)
            DestroyWindow(window_);
    }
    EditHost(const EditHost&) = delete;
    EditHost& operator=(const EditHost&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_ = nullptr;
};

}  // namespace

int verbEdit(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& w = args.words;
    std::string file, output, png, column, keys;
    bool haveKeys = false;
    std::vector<std::string> statements;
    int32_t row = 1;
    bool events = false;
    EventPrinter host;
    for (size_t i = 1; i < w.size(); ++i) {
        const std::string& a = w[i];
        const bool more = i + 1 < w.size();
        if (a == "-m" && more) {
            statements.push_back(w[++i]);
        } else if (a == "-o" && more && output.empty()) {
            output = w[++i];
        } else if (a == "--png" && more && png.empty()) {
            png = w[++i];
        } else if (a == "--row" && more && verbNumber(w[i + 1], 1, INT32_MAX, &row)) {
            ++i;
        } else if (a == "--column" && more && column.empty()) {
            column = w[++i];
        } else if (a == "--keys" && more && !haveKeys) {
            keys = w[++i];
            haveKeys = true;
        } else if (a == "--events") {
            events = true;
        } else if (a == "--answer" && more) {
            const std::string& pair = w[++i];
            const size_t eq = pair.find('=');
            int32_t event = 0, code = 0;
            if (eq == std::string::npos || !verbNumber(pair.substr(0, eq), 0, INT32_MAX, &event) ||
                !verbNumber(pair.substr(eq + 1), INT32_MIN, INT32_MAX, &code))
                return verbUsage(w[0], err);
            host.answers[event] = code;
        } else if (file.empty() && !a.empty() && a[0] != '-') {
            file = a;
        } else {
            return verbUsage(w[0], err);
        }
    }
    if (file.empty() || !haveKeys)
        return verbUsage(w[0], err);
    std::string error;
    const std::optional<std::vector<EditKey>> strokes = parseEditKeys(keys, &error);
    if (!strokes) {
        err << "reportflow: --keys: " << error << "\n";
        return 2;
    }
    HostReport report;
    if (int status = openHostReport(report, file, args.trusted, err, HostReport::Shown::InWindow))
        return status;
    RFReportRecord* record = report.record();
    if (row > rfRowCount(record)) {
        err << "reportflow: --row " << row << ": the report has " << rfRowCount(record)
            << " rows\n";
        return 2;
    }
    const int32_t id = column.empty() ? 0 : columnOf(record, column);
    if (!column.empty() && (id == 0 || !takesFocus(record, id))) {
        err << "reportflow: --column " << column << ": no column of the report takes the focus "
            << "there\n";
        return 2;
    }
    EditHost parent;
    HWND window = parent.get()
        ? rfCreateWindow(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, kWindowWidth,
              kWindowHeight, parent.get(), nullptr, nullptr, record)
        : nullptr;
    if (!window) {
        err << "reportflow: the report window cannot be made\n";
        return 1;
    }
    host.record = record;
    host.err = events ? &err : nullptr;
    host.errors = &err;
    host.Install();
    SetFocus(window);
    dispatchWaitingMessages();
    rfWindowMoveTo(record, row - 1, id);
    dispatchWaitingMessages();
    // The statements change the report shown, with its field over the
    // current item.
    if (!report.modifyAll(statements, err)) {
        host.Remove();
        report.release();
        DestroyWindow(window);
        return 1;
    }
    dispatchWaitingMessages();
    const Items before = snapshot(record);
    std::string shown = fieldText(record);
    for (size_t k = 0; k < strokes->size(); ++k) {
        if (k + 1 == strokes->size())
            shown = fieldText(record);
        typeEditKey((*strokes)[k], window);
    }
    out << shown << "\n";
    // What the field still holds goes into its item, as a host takes it
    // before it uses the rows.
    SendMessageW(window, RF_MSG_ACCEPT_TEXT, 0, 0);
    dispatchWaitingMessages();
    const Items after = snapshot(record);
    for (size_t r = 0; r < after.size() && r < before.size(); ++r)
        for (size_t c = 0; c < after[r].size(); ++c)
            if (after[r][c] != before[r][c])
                out << r + 1 << "\t" << c + 1 << "\t" << after[r][c] << "\n";
    int status = 0;
    if (!png.empty()) {
        UpdateWindow(window);
        if (!WriteWindowPng(parent.get(), png.c_str())) {
            err << "reportflow: " << png << ": the picture cannot be written\n";
            status = 1;
        }
    }
    host.Remove();
    if (int written = writeReportOutput(report, output, err))
        status = written;
    // The window takes the report with it.
    report.release();
    DestroyWindow(window);
    return status;
}
