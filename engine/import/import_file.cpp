// Choosing the importer, and the file dialog that asks for the file.

#include "engine/import/import_file.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/base/messages.h"
#include "engine/base/report_record.h"
#include "engine/base/wait_cursor.h"
#include "engine/import/import_data_dbf.h"
#include "engine/import/import_data_txt.h"
#include "engine/import/import_data_xml.h"
#include "engine/import/import_dialog.h"
#include "platform/base/ascii_case.h"
#include "platform/window/window.h"
#include "runtime/memory/mem_context.h"
#include "runtime/os/files/file_dialog.h"

namespace {

constexpr uint32_t kMsgDialogTitle = 14161;
constexpr uint32_t kMsgDialogFilter = 14164;
// Counted in characters with the terminating NUL, so the longest path the dialog can hand back is
// 255 characters.
constexpr DWORD kFileBuffer = 256;
constexpr uint16_t kFormatFlags = RF_IMPORT_TAB | RF_IMPORT_DBF | RF_IMPORT_XML | RF_IMPORT_CSV;

// The start of the file name in a path ("/" and "\" separate).
size_t nameStart(const std::u16string& path)
{
    // For "in/rows.txt" the last separator is at 2 and the name starts at 3; a path without
    // separators is all name and starts at 0.
    const size_t last = path.find_last_of(u"/\\");
    return last == std::u16string::npos ? 0 : last + 1;
}

// The format flag of a file's extension, 0 for another or none.
uint16_t formatOfExtension(const std::u16string& path)
{
    const size_t dot = path.rfind(u'.');
    // A dot before the name belongs to a folder: in "data.v1/rows" the dot is at 4 and the name
    // starts at 8, so the file has no extension.
    if (dot == std::u16string::npos || dot < nameStart(path))
        return 0;
    std::u16string extension = path.substr(dot);
    // Lowering the copy lets ".TXT" match as ".txt" does, while the path itself keeps its case.
    for (char16_t& c : extension)
        c = vx::asciiLower(c);
    if (extension == u".txt")
        return RF_IMPORT_TAB;
    if (extension == u".dbf")
        return RF_IMPORT_DBF;
    if (extension == u".xml")
        return RF_IMPORT_XML;
    if (extension == u".csv")
        return RF_IMPORT_CSV;
    return 0;
}

// The reverse of formatOfExtension for a single flag; whatever is not tab, dBASE or XML falls to
// ".csv", so the caller must have settled the format before.
const char16_t* extensionOf(uint16_t format)
{
    switch (format) {
    case RF_IMPORT_TAB:
        return u".txt";
    case RF_IMPORT_DBF:
        return u".dbf";
    case RF_IMPORT_XML:
        return u".xml";
    default:
        return u".csv";
    }
}

// The first format flag of the request, in the order tab, XML, dBASE, CSV.
uint16_t firstFormat(uint16_t flags)
{
    // The order decides when several flags are set: XML with CSV gives XML, and tab wins over all
    // others.
    for (uint16_t f : {RF_IMPORT_TAB, RF_IMPORT_XML, RF_IMPORT_DBF, RF_IMPORT_CSV}) {
        if (flags & f)
            return f;
    }
    return 0;
}

// Runs one importer with a memory pool of its own and answers the importer's result, or
// RF_IMPORT_BAD_ARGUMENTS when no importer suits the format and source.
int32_t runImport(RFReportRecord* report, const RFImportArgs& args, uint16_t format)
{
    // Only the source flags are kept, so the dBASE test below is an exact match: a file alone
    // passes, but a file together with the clipboard or text makes no importer.
    const uint16_t sources = args.flags & (RF_IMPORT_CLIPBOARD | RF_IMPORT_TEXT | RF_IMPORT_FILE);
    MemSubPool* pool = memSubPoolCreate(report->context);
    if (pool)
        memSubPoolSetName(report->context, pool, u"rfImport");
    std::unique_ptr<RFImportData> importer;
    if (format == RF_IMPORT_TAB || format == RF_IMPORT_CSV)
        importer.reset(new RFImportDataTXT(report, report->context, pool, args));
    else if (format == RF_IMPORT_DBF && sources == RF_IMPORT_FILE)
        importer.reset(new RFImportDataDBF(report, report->context, pool, args));
    else if (format == RF_IMPORT_XML)
        importer.reset(new RFImportDataXML(report, report->context, pool, args));
    const int32_t result = importer ? importer->Run() : RF_IMPORT_BAD_ARGUMENTS;
    // The importer was given the pool, so it must be destroyed before the pool is.
    importer.reset();
    if (pool)
        memSubPoolDestroy(report->context, pool);
    return result;
}

}  // namespace

int32_t rfImportFile(RFReportRecord* report, const RFImportArgs* request)
{
    if (!report || !report->table)
        return RF_IMPORT_BAD_ARGUMENTS;
    // Remembers a request made by the dialog, which is freed here at the end; a request passed in
    // stays the caller's.
    RFImportArgs* asked = nullptr;
    if (!request) {
        asked = rfImportFileDialog(report);
        if (!asked)
            return 0;
        request = asked;
    }
    RFCursor wait(IDC_WAIT);
    // Flags and source are changed below, so the work is done on a copy and the caller's request
    // stays as it was.
    RFImportArgs args = *request;
    std::u16string name = args.source ? args.source : u"";
    const uint16_t given = firstFormat(args.flags);
    uint16_t format = given;
    int32_t result = 0;
    // The extension decides only when no format flag is set; with CSV set, "rows.txt" is still
    // read as CSV.
    if (!format && (args.flags & RF_IMPORT_BY_EXTENSION)) {
        format = formatOfExtension(name);
        if (!format)
            result = RF_IMPORT_BAD_EXTENSION;
    } else if (!format) {
        format = RF_IMPORT_TAB;
    }
    if (args.flags & RF_IMPORT_BY_EXTENSION)
        args.flags |= RF_IMPORT_FILE;
    // Only a format the request names gives its extension to a bare name.
    if (result == 0 && given && (args.flags & RF_IMPORT_FILE) &&
        name.find(u'.', nameStart(name)) == std::u16string::npos) {
        // "rows" with the XML flag becomes "rows.xml", while "rows.dat" stays as it is. The source
        // then points into name, which therefore has to live until the import has run.
        name += extensionOf(format);
        args.source = name.c_str();
    }
    // The importers see the one format chosen.
    args.flags = static_cast<uint16_t>((args.flags & ~kFormatFlags) | format);
    // A bad extension skips the import but still goes on to free the dialog's request.
    if (result == 0)
        result = runImport(report, args, format);
    // Freed only after the run, because args.source may still point to the path stored inside this
    // block.
    if (asked)
        memFree(report->context, asked);
    return result;
}

RFImportArgs* rfImportFileDialog(RFReportRecord* report)
{
    if (!report)
        return nullptr;
    std::u16string filter = rfMessage(kMsgDialogFilter);
    // The message separates its filter parts with tabs, but the dialog expects each part to end in
    // NUL.
    for (char16_t& c : filter) {
        if (c == u'\t')
            c = 0;
    }
    // The list must end in two NULs: this one closes the last part, and the string's own
    // terminator closes the list.
    filter.push_back(0);
    const std::u16string title = rfMessage(kMsgDialogTitle);
    WCHAR file[kFileBuffer] = {};
    WCHAR fileTitle[kFileBuffer] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    // The top-level window is the owner, so the whole frame is disabled while the dialog is open,
    // not just the report's child window.
    ofn.hwndOwner = report->window ? GetAncestor(report->window, GA_ROOT) : nullptr;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kFileBuffer;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = kFileBuffer;
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_EXTENSIONDIFFERENT | OFN_ENABLEHOOK;
    if (report->helpFile && *report->helpFile)
        ofn.Flags |= OFN_SHOWHELP;
    // A name typed without an extension is taken as a tab-separated file.
    ofn.lpstrDefExt = u"txt";
    // The hook receives this structure as the lParam of WM_INITDIALOG and takes the report from
    // here.
    ofn.lCustData = reinterpret_cast<LPARAM>(report);
    ofn.lpfnHook = RF_ImportDlgProc;
    if (!osGetOpenFileName(&ofn))
        return nullptr;
    const size_t length = std::char_traits<char16_t>::length(file);
    // The request and its path share one block, so a single memFree releases both. For "a.txt"
    // that is the structure plus six characters, NUL included.
    const size_t bytes = sizeof(RFImportArgs) + (length + 1) * sizeof(WCHAR);
    auto* request = static_cast<RFImportArgs*>(memAlloc(report->context, bytes, nullptr));
    if (!request)
        return nullptr;
    auto* name = reinterpret_cast<WCHAR*>(request + 1);
    std::memcpy(name, file, (length + 1) * sizeof(WCHAR));
    *request = RFImportArgs{name, RF_IMPORT_BY_EXTENSION, 1, 0, 1, 0, 1};
    return request;
}
