// The save dialog of a save-as request: the system's save-file dialog with
// the list of save-as types, answered by the responder.

#include <cstring>
#include <iterator>
#include <string>

#include "engine/base/report_record.h"
#include "engine/base/save_as_args.h"
#include "engine/base/wait_cursor.h"
#include "export/save_as_file.h"
#include "export/save_as_request.h"
#include "platform/window/input.h"
#include "platform/window/window.h"
#include "runtime/os/files/file_dialog.h"

namespace {

struct SaveAsChoice {
    const char16_t* name;
    const char16_t* pattern;
    int32_t type;
    int32_t options;
};

// The full list, filter index 1 upward.
constexpr SaveAsChoice kFullList[] = {
    {u"CSV", u"*.csv", RF_SAVE_AS_CSV, 0},
    {u"CSV with headers", u"*.csv", RF_SAVE_AS_CSV, RF_SAVE_HEADER},
    {u"Dbase 2", u"*.dbf", RF_SAVE_AS_DBASE2, 0},
    {u"Dbase 3", u"*.dbf", RF_SAVE_AS_DBASE3, 0},
    {u"DIF", u"*.dif", RF_SAVE_AS_DIF, 0},
    {u"Enhanced Metafile", u"*.emf", RF_SAVE_AS_EMF, 0},
    {u"Excel", u"*.xls", RF_SAVE_AS_EXCEL, 0},
    {u"Excel with headers", u"*.xls", RF_SAVE_AS_EXCEL, RF_SAVE_HEADER},
    {u"Excel5", u"*.xls", RF_SAVE_AS_EXCEL5, RF_SAVE_OWN_OUTPUT},
    {u"Excel5 with headers", u"*.xls", RF_SAVE_AS_EXCEL5, RF_SAVE_HEADER | RF_SAVE_OWN_OUTPUT},
    {u"Excel8 (97 / 2000 / XP / 2003)", u"*.xls", RF_SAVE_AS_EXCEL8, RF_SAVE_OWN_OUTPUT},
    {u"Excel8 (97 / 2000 / XP / 2003) with headers", u"*.xls", RF_SAVE_AS_EXCEL8,
        RF_SAVE_HEADER | RF_SAVE_OWN_OUTPUT},
    {u"HTML Table", u"*.html;*.htm", RF_SAVE_AS_HTML_TABLE, 0},
    {u"PDF", u"*.pdf", RF_SAVE_AS_PDF, 0},
    {u"Brevanext Report", u"*.rfr", RF_SAVE_AS_REPORT_FILE, 0},
    {u"SQL", u"*.sql", RF_SAVE_AS_SQL, 0},
    {u"SYLK", u"*.xls", RF_SAVE_AS_SYLK, 0},
    {u"SYLK with headers", u"*.xls", RF_SAVE_AS_SYLK, RF_SAVE_HEADER},
    {u"Text", u"*.txt", RF_SAVE_AS_TEXT, 0},
    {u"Text with headers", u"*.txt", RF_SAVE_AS_TEXT, RF_SAVE_HEADER},
    {u"WKS", u"*.wks", RF_SAVE_AS_WKS, 0},
    {u"WKS with headers", u"*.wks", RF_SAVE_AS_WKS, RF_SAVE_HEADER},
    {u"WK1", u"*.wk1", RF_SAVE_AS_WK1, 0},
    {u"WK1 with headers", u"*.wk1", RF_SAVE_AS_WK1, RF_SAVE_HEADER},
    {u"Windows Metafile", u"*.wmf", RF_SAVE_AS_WMF, 0},
    {u"XML", u"*.xml", RF_SAVE_AS_XML, 0},
    {u"XSL-FO", u"*.fo", RF_SAVE_AS_XSLFO, 0},
};
constexpr DWORD kFullCount = static_cast<DWORD>(std::size(kFullList));
// "Text with headers": what an index outside the list chooses.
constexpr DWORD kTextWithHeaders = 20;

// The short list: the full-list index of each entry.
constexpr DWORD kShortList[] = {1, 2, 6, 11, 12, 13, 14, 15, 16, 19, 20, 26};

// The full-list entry a request's type preselects.
DWORD preselected(int32_t type, bool header)
{
    const DWORD h = header ? 1 : 0;
    switch (type) {
    case RF_SAVE_AS_EXCEL:
        return 7 + h;
    case RF_SAVE_AS_TEXT:
        return 19 + h;
    case RF_SAVE_AS_CSV:
        return 1 + h;
    case RF_SAVE_AS_SYLK:
        return 17 + h;
    case RF_SAVE_AS_WKS:
        return 21 + h;
    case RF_SAVE_AS_WK1:
        return 23 + h;
    case RF_SAVE_AS_DIF:
        return 5;
    case RF_SAVE_AS_DBASE2:
        return 3;
    case RF_SAVE_AS_DBASE3:
        return 4;
    case RF_SAVE_AS_SQL:
        return 16;
    case RF_SAVE_AS_REPORT_FILE:
        return 15;
    case RF_SAVE_AS_WMF:
        return 25;
    case RF_SAVE_AS_HTML_TABLE:
        return 13;
    case RF_SAVE_AS_EXCEL5:
        return 9 + h;
    case RF_SAVE_AS_XML:
        return 26;
    case RF_SAVE_AS_XSLFO:
        return 27;
    case RF_SAVE_AS_PDF:
        return 14;
    case RF_SAVE_AS_EXCEL8:
        return 11 + h;
    case RF_SAVE_AS_EMF:
        return 6;
    default:
        return kTextWithHeaders;
    }
}

std::u16string filterText(bool shortList)
{
    std::u16string text;
    auto add = [&text](const SaveAsChoice& choice) {
        text.append(choice.name).push_back(0);
        text.append(choice.pattern).push_back(0);
    };
    if (shortList)
        for (DWORD index : kShortList)
            add(kFullList[index - 1]);
    else
        for (const SaveAsChoice& choice : kFullList)
            add(choice);
    text.push_back(0);
    return text;
}

// The top-level window above the report's window.
HWND ownerOf(const RFReportRecord* report)
{
    HWND window = report->window;
    while (window && GetParent(window))
        window = GetParent(window);
    return window;
}

}  // namespace

int32_t RFSaveAsRequest::askUser()
{
    const std::u16string filter = filterText(shortList_);
    std::u16string directory(path_);
    size_t cut = directory.find_last_of(u'\\');
    if (cut == std::u16string::npos)
        cut = directory.find_last_of(u'/');
    if (cut != std::u16string::npos)
        directory.resize(cut);
    WCHAR file[RF_SAVE_AS_PATH_ROOM] = {};
    std::memcpy(file, path_, sizeof file - sizeof(WCHAR));
    DWORD index = preselected(type_, options_ & RF_SAVE_HEADER);
    if (shortList_)
        for (DWORD i = 0; i < std::size(kShortList); ++i)
            if (kShortList[i] == index)
                index = i + 1;

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = report_ ? ownerOf(report_) : nullptr;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = index;
    ofn.lpstrFile = file;
    ofn.nMaxFile = RF_SAVE_AS_PATH_ROOM;
    ofn.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;

    HWND focus = GetFocus();
    BOOL chosen = FALSE;
    {
        RFCursor wait(IDC_WAIT);
        HWND disabled = ofn.hwndOwner;
        if (disabled)
            EnableWindow(disabled, FALSE);
        chosen = osGetSaveFileName(&ofn);
        if (disabled)
            EnableWindow(disabled, TRUE);
    }
    if (focus)
        SetFocus(focus);
    if (!chosen)
        return 0;
    DWORD full = ofn.nFilterIndex;
    if (shortList_)
        full = full >= 1 && full <= std::size(kShortList) ? kShortList[full - 1] : 0;
    if (full < 1 || full > kFullCount)
        full = kTextWithHeaders;
    const SaveAsChoice& choice = kFullList[full - 1];
    choose(file, choice.type, choice.options, encoding_);
    return 1;
}
