/*
 * Runs the modal editor for a report expression and judges the typed text by compiling it.
 * rfRunExprDialog hands one parameter block to the dialog procedure, which keeps it as a window
 * property that each WM_COMMAND looks up again. List double-clicks and operator buttons end in
 * insert, while Verify and OK both read the field and pass it to check. OK stores the accepted
 * text in the block and closes the dialog; the runner then gives that text to the caller and frees
 * the block.
 */
#include "engine/window/expression_dialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/messages.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/function_list.h"
#include "engine/expr/report_expressions.h"
#include "engine/pictures/window_placement.h"
#include "engine/window/report_window.h"
#include "engine/window/window_utilities.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/window/controls.h"
#include "platform/window/cursor.h"
#include "platform/window/input.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int kExprDialog = 18;
constexpr int kText = 110;
constexpr int kVerify = 111;
constexpr int kColumns = 112;
constexpr int kFunctions = 113;
// The operator ids must stay consecutive and in the order of kOperators, because onCommand indexes
// the table with id - kFirstOperator: button 116 gives entry 2, the opening parenthesis.
constexpr int kFirstOperator = 114;
constexpr int kLastOperator = 119;
constexpr int kHelp = 122;
constexpr uint32_t kMsgExpressionOk = 14165;
constexpr uint32_t kMsgEmptyExpression = 14166;
constexpr const WCHAR* kParamProperty = u"CMPDILOG";
// What buttons 114 to 119 insert.
constexpr const WCHAR* kOperators[] = {u" + ", u" - ", u" ( ", u" * ", u" / ", u" ) "};

// Allocated for the whole modal run, so the window property may hold a bare pointer to it.
struct ExprDialogParam {
    RFReportRecord* report;
    RFTableRecord* table;
    const WCHAR* caption;
    WCHAR* expression;  // the text in; a new text in the report's memory out
    int32_t flags;
    int32_t kind;
};

// Null until WM_INITDIALOG has set the property and again after OK or Cancel removed it; commands
// arriving then are ignored.
ExprDialogParam* paramOf(HWND dialog)
{
    return static_cast<ExprDialogParam*>(GetPropW(dialog, kParamProperty));
}

std::u16string textOf(HWND control)
{
    // The reported length can exceed what is copied, so the string is sized by it first and then
    // cut to GetWindowTextW's count. The + 1 there makes room for the terminator, which lands on
    // the string's own.
    std::u16string text(static_cast<size_t>(std::max(GetWindowTextLengthW(control), 0)), u'\0');
    if (!text.empty())
        text.resize(static_cast<size_t>(
            GetWindowTextW(control, text.data(), static_cast<int>(text.size()) + 1)));
    return text;
}

std::u16string listText(HWND list, LRESULT index)
{
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0)
        return {};
    // LB_GETTEXTLEN leaves out the terminator but LB_GETTEXT writes one, hence the extra unit,
    // which the resize below removes.
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const LRESULT copied = SendMessageW(
        list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

// The argument part of an inserted text, as [begin, end) within it: after
// "#" up to a blank or comma, else between "(" and ")"; empty when none.
std::pair<size_t, size_t> argumentOf(const std::u16string& text)
{
    // " #3 " gives [2, 3), the digit alone, and "abs( x )" gives [4, 7). "now()" gives [4, 4),
    // which counts as no argument.
    const size_t hash = text.find(u'#');
    if (hash != std::u16string::npos) {
        const size_t end = text.find_first_of(u" ,", hash + 1);
        return {hash + 1, end == std::u16string::npos ? text.size() : end};
    }
    const size_t open = text.find(u'(');
    // Without "(" close becomes npos too. An opening parenthesis with no partner, as in the
    // operator " ( ", also ends at the empty range.
    const size_t close = open == std::u16string::npos ? open : text.find(u')', open + 1);
    if (close != std::u16string::npos)
        return {open + 1, close};
    return {0, 0};
}

// Replaces the selection of the expression field with `text`; an argument
// part of it is selected and scrolled into view.  The field keeps the focus.
void insert(HWND dialog, const std::u16string& text)
{
    HWND field = GetDlgItem(dialog, kText);
    DWORD start = 0;
    // The start must be read before the replacement, which moves the caret behind the new text.
    // With start 10 and " #3 " inserted, the selection becomes 12 to 13, so typing replaces the
    // number.
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    const auto [from, to] = argumentOf(text);
    if (to > from) {
        SendMessageW(field, EM_SETSEL, start + from, static_cast<LPARAM>(start + to));
        SendMessageW(field, EM_SCROLLCARET, 0, 0);
    }
    SetFocus(field);
}

void showMessage(HWND dialog, const ExprDialogParam* p, uint32_t id)
{
    const std::u16string text = rfMessage(id);
    const WCHAR* title = p->report->messageTitle ? p->report->messageTitle : u"Reportflow";
    MessageBoxW(dialog, text.c_str(), title, MB_OK | MB_ICONINFORMATION);
}

// Whether the field's expression is acceptable: it compiles (the compiler's
// message is shown when it does not), or it is empty and empty expressions
// are allowed.  Verifying also says so when it is.
bool check(HWND dialog, ExprDialogParam* p, const std::u16string& text, bool verifying)
{
    if (text.empty()) {
        if (p->flags & RF_EXPR_DIALOG_ALLOW_EMPTY)
            return true;
        showMessage(dialog, p, kMsgEmptyExpression);
        return false;
    }
    const int16_t kind = p->kind == RF_EXPR_DIALOG_BOOLEAN ? RF_KIND_BOOLEAN : RF_KIND_ANY;
    RFValueCell* cell = rfExprCompileOrWarn(p->report, text.c_str(), kind, 1);
    if (!cell)
        return false;
    // Only the verdict matters: the compiled cell is released at once, and it is the text that the
    // dialog passes on.
    rfExprFree(p->report->context, cell);
    if (verifying)
        showMessage(dialog, p, kMsgExpressionOk);
    return true;
}

void fillColumns(HWND list, RFTableRecord* table)
{
    if (!table)
        return;
    // Columns count from 1 and columnSlots is an exclusive bound. Empty slots and unnamed,
    // computed, dropped or blob columns are not offered.
    for (int32_t n = 1; n < table->columnSlots; ++n) {
        const RFColumnDef* c = rfTableColumn(table, n);
        if (!c || !c->name || c->computeText || (c->flags & RF_COL_DROPPED) ||
            c->type == RF_TYPE_BLOB)
            continue;
        // Inserting at -1 appends without sorting, even in a list box with the sort style, so the
        // names keep the table's order.
        SendMessageW(
            list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c->name));
    }
}

bool isLetter(WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

void onCommand(HWND dialog, ExprDialogParam* p, int id, WORD code)
{
    if (id >= kFirstOperator && id <= kLastOperator) {
        insert(dialog, kOperators[id - kFirstOperator]);
        return;
    }
    switch (id) {
    case kColumns:
    case kFunctions: {
        if (code != LBN_DBLCLK)
            return;
        HWND list = GetDlgItem(dialog, id);
        const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
        if (index < 0)
            return;
        const std::u16string name = listText(list, index);
        // Function text goes in as listed, so that insert can select an argument it carries; a
        // column name gets blanks to keep it apart from its neighbours.
        if (id == kFunctions) {
            insert(dialog, name);
        } else if (!name.empty() && isLetter(name[0])) {
            insert(dialog, u" " + name + u" ");
        } else {
            char number[24];
            std::snprintf(number, sizeof number, " #%ld ", static_cast<long>(index) + 1);
            insert(dialog, std::u16string(number, number + std::char_traits<char>::length(number)));
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        }
        return;
    }
    case kVerify:
        check(dialog, p, textOf(GetDlgItem(dialog, kText)), true);
        return;
    case IDOK: {
        const std::u16string text = textOf(GetDlgItem(dialog, kText));
        if (!check(dialog, p, text, false)) {
            MessageBeep(0);
            return;
        }
        // The local text ends with this case, so the result needs its own copy. If that fails, the
        // dialog stays open with the field unchanged.
        WCHAR* result = rfReportText(p->report, text);
        if (!result) {
            MessageBeep(0);
            return;
        }
        p->expression = result;
        // The property is dropped while the window still exists; the block it points to is freed
        // soon after the modal call returns.
        RemovePropW(dialog, kParamProperty);
        EndDialog(dialog, IDOK);
        return;
    }
    case kHelp:
        rfShowHelp(p->report, nullptr);
        return;
    case IDCANCEL:
        RemovePropW(dialog, kParamProperty);
        EndDialog(dialog, 0);
        return;
    default:
        return;
    }
}

}  // namespace

INT_PTR rfModifyExprDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* p = reinterpret_cast<ExprDialogParam*>(lParam);
        if (!p)
            return FALSE;
        SetPropW(dialog, kParamProperty, p);
        SetDlgItemTextW(dialog, kText, p->expression ? p->expression : u"");
        if (p->caption)
            SetWindowTextW(dialog, p->caption);
        fillColumns(GetDlgItem(dialog, kColumns), p->table);
        rfExprFunctionList(nullptr, GetDlgItem(dialog, kFunctions), 0, nullptr, nullptr);
        osCenterWindow(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (ExprDialogParam* p = paramOf(dialog))
            onCommand(dialog, p, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        // For the colour messages a dialog procedure returns the brush itself as its result. A
        // system colour brush belongs to the system and must not be deleted.
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    default:
        return FALSE;
    }
}

INT_PTR rfRunExprDialog(RFReportRecord* report, HWND parent, const WCHAR* caption,
    WCHAR** expression, int32_t flags, int32_t kind)
{
    if (!report || !expression || (report->stateB & RF_B_NO_MESSAGE_BOXES))
        return 0;
    auto* p =
        static_cast<ExprDialogParam*>(memAlloc(report->context, sizeof(ExprDialogParam), nullptr));
    if (!p)
        return -1;
    RFTableRecord* table = report->table;
    // A crosstab report offers the columns of its source report's table when it has a source.
    if (report->processing == RF_PROCESSING_CROSSTAB && report->crosstabSource)
        table = report->crosstabSource->table;
    *p = ExprDialogParam{report, table, caption, *expression, flags, kind};
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const INT_PTR result = DialogBoxParamW(rfWindowModule(), MAKEINTRESOURCEW(kExprDialog), parent,
        rfModifyExprDlgProc, reinterpret_cast<LPARAM>(p));
    SetCursor(previous);
    // IDOK is the one positive result; Cancel and a failed creation leave the caller's pointer
    // alone. The text pointer must be read before the block is freed.
    if (result > 0)
        *expression = p->expression;
    memFree(report->context, p);
    return result;
}
