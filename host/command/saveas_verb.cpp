// The saveas verb: the report's rows, after the Modify statements, saved
// through the save-as dispatcher in a save-as type; the dispatcher's result
// printed, and on failure the reason the export gives.  The clipboard type
// writes the clipboard's text to OUT.

#include <iterator>
#include <optional>

#include "engine/base/save_as_args.h"
#include "engine/model/report_object.h"
#include "host/command/host_report.h"
#include "host/command/verbs.h"
#include "platform/base/utf.h"
#include "platform/com/file_replace.h"
#include "platform/window/clipboard.h"

namespace {

// The save-as types by name, in code order from 1.
constexpr const char* kTypeNames[] = {"excel", "text", "csv", "sylk", "wks", "wk1", "dif", "dbase2",
    "dbase3", "sql", "clipboard", "rfr", "wmf", "htmltable", "excel5", "htmlpage", "xml", "xslfo",
    "pdf", "excel8", "emf"};
constexpr int32_t kTypeCount = static_cast<int32_t>(std::size(kTypeNames));

// A number is tried before the names, so "19" and "pdf" (index 18, plus 1) both give 19. A number
// outside 1 to 21 falls through to the names, matches none and gives nothing.
std::optional<int32_t> typeOf(const std::string& text)
{
    int32_t code = 0;
    if (verbNumber(text, 1, kTypeCount, &code))
        return code;
    for (int32_t i = 0; i < kTypeCount; ++i)
        if (text == kTypeNames[i])
            return i + 1;
    return std::nullopt;
}

std::optional<int32_t> encodingOf(const std::string& text)
{
    if (text == "ansi")
        return RF_ENCODING_ANSI;
    if (text == "utf8")
        return RF_ENCODING_UTF8;
    if (text == "utf16le")
        return RF_ENCODING_UTF16LE;
    if (text == "utf16be")
        return RF_ENCODING_UTF16BE;
    return std::nullopt;
}

// The clipboard's text into OUT, as UTF-8, whole or not at all; the
// clipboard is emptied, as the command ends with it.
int writeClipboard(const std::string& output, std::ostream& err)
{
    // The text is copied out before the clipboard is emptied below. A clipboard without text gives
    // an empty string, so OUT is then written as an empty file.
    const std::string text = utf16ToUtf8(vx::window::clipboardText().value_or(u""));
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    // The piece only points into `text`, which has to stay alive and unchanged until the replace
    // returns.
    const VxBytes piece{text.data(), text.size()};
    if (vxReplaceFile(output, ".reportflow", &piece, 1) != 0) {
        err << "reportflow: cannot write " << output << "\n";
        return 2;
    }
    return 0;
}

}  // namespace

int verbSaveAs(const VerbArgs& args, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& words = args.words;
    std::vector<std::string> statements;
    std::string output;
    std::optional<int32_t> type;
    int32_t encoding = RF_ENCODING_UTF16LE;
    bool header = false;
    // words[0] is the verb and words[1] the report, so options start at 2. An option without its
    // value, or a second -o or --type after a first has been taken, matches no branch and ends in
    // the usage message; a repeated --encoding replaces the earlier one.
    for (size_t i = 2; i < words.size(); ++i) {
        if (words[i] == "-o" && i + 1 < words.size() && output.empty())
            output = words[++i];
        else if (words[i] == "-m" && i + 1 < words.size())
            statements.push_back(words[++i]);
        else if (words[i] == "--type" && i + 1 < words.size() && !type) {
            type = typeOf(words[++i]);
            if (!type)
                return verbUsage(words[0], err);
        } else if (words[i] == "--encoding" && i + 1 < words.size()) {
            const std::optional<int32_t> chosen = encodingOf(words[++i]);
            if (!chosen)
                return verbUsage(words[0], err);
            encoding = *chosen;
        } else if (words[i] == "--header")
            header = true;
        else
            return verbUsage(words[0], err);
    }
    if (words.size() < 2 || output.empty() || !type)
        return verbUsage(words[0], err);
    const std::u16string path = utf8ToUtf16(output);
    // The limit is counted in UTF-16 units and leaves one for the terminating zero: copy() writes
    // none, so the zero comes from `request` being cleared at its declaration.
    if (path.size() >= static_cast<size_t>(RF_SAVE_AS_PATH)) {
        err << "reportflow: the path " << output << " is longer than " << RF_SAVE_AS_PATH - 1
            << " characters\n";
        return 2;
    }
    HostReport report;
    if (int status = openHostReport(report, words[1], args.trusted, err))
        return status;
    // The statements run in the order given and before the save, since the rows saved are those
    // they leave.
    if (!report.modifyAll(statements, err))
        return 1;
    RFSaveAsArgs request{};
    path.copy(request.path, path.size());
    // A negative type asks for the header: csv is 3, so csv with --header is sent as -3.
    request.type = header ? -*type : *type;
    request.encoding = encoding;
    // A negative result is a failure; otherwise it is the row count printed at the end.
    const int32_t result = report.record()->object->SaveAs(&request);
    if (result < 0) {
        if (const WCHAR* why = report.record()->object->ExportError())
            err << "reportflow: " << utf16ToUtf8(why) << "\n";
        out << output << ": save-as answered " << result << "; " << output << " is unchanged\n";
        return 1;
    }
    // This tests the type as chosen, not request.type, which --header turns from 11 into -11 for
    // the clipboard.
    if (*type == RF_SAVE_AS_CLIPBOARD)
        if (int status = writeClipboard(output, err))
            return status;
    out << output << ": " << result << (result == 1 ? " row\n" : " rows\n");
    return 0;
}
