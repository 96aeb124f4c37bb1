#include "export/ghostscript.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/wait_cursor.h"
#include "export/temporary_file.h"
#include "platform/base/error_codes.h"
#include "platform/base/owned.h"
#include "platform/base/utf.h"
#include "platform/kernel/command_line.h"
#include "platform/kernel/file.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/process.h"
#include "platform/settings/profile.h"

namespace {

constexpr char16_t kSection[] = u"reportflow";
constexpr char16_t kProgramKey[] = u"Ghostscript";
constexpr char16_t kTimeoutKey[] = u"GhostscriptTimeout";
constexpr DWORD kSettingRoom = 1024;
constexpr DWORD kMillisecondsPerSecond = 1000;
// The longest time a setting may give a run: a day.
constexpr UINT kLongestTimeout = 24 * 3600;
// The wait for a killed run to be reaped.
constexpr DWORD kReapWait = 5000;
// The exit code a killed run is given.
constexpr UINT kKilledExitCode = 1;
// What of Ghostscript's messages goes into the reason of a failure.
constexpr size_t kMessageRoom = 300;
constexpr const char* kMessagesPrefix = "rfegs";

using OwnedHandle = vx::Owned<void, CloseHandle>;

std::u16string settingText(const char16_t* key, const char16_t* fallback)
{
    std::vector<WCHAR> buffer(kSettingRoom);
    const DWORD n = GetProfileStringW(kSection, key, fallback, buffer.data(), kSettingRoom);
    return std::u16string(buffer.data(), n);
}

DWORD timeoutMilliseconds()
{
    const UINT seconds = GetProfileIntW(kSection, kTimeoutKey, RF_GS_DEFAULT_TIMEOUT);
    const UINT bounded =
        seconds > 0 && seconds <= kLongestTimeout ? seconds : RF_GS_DEFAULT_TIMEOUT;
    return static_cast<DWORD>(bounded) * kMillisecondsPerSecond;
}

bool isProgram(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(path.c_str(), X_OK) == 0;
}

// Ghostscript reads "%" in an output file name as the place of a page
// number: a literal one is doubled.
std::u16string outputFileArgument(const std::u16string& pdf)
{
    std::u16string argument = u"-sOutputFile=";
    for (const char16_t c : pdf) {
        argument += c;
        if (c == u'%')
            argument += u'%';
    }
    return argument;
}

// The start of what Ghostscript printed, its lines joined by blanks; only
// the first bytes of the file are read, however much it holds.
std::u16string messagesOf(const RFTemporaryFile& file)
{
    std::ifstream in(file.path(), std::ios::binary);
    std::string bytes(kMessageRoom, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    std::string text;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty())
            continue;
        text += text.empty() ? "" : " ";
        text += line;
    }
    return utf8ToUtf16(text);
}

std::u16string number(unsigned long n) { return utf8ToUtf16(std::to_string(n)); }

// Runs the program on the argument vector with its output in `messages`;
// the exit code, or nothing with the reason in *error.
std::optional<DWORD> runBounded(const std::u16string& program,
    const std::vector<std::u16string>& args, const RFTemporaryFile& messages, std::u16string* error)
{
    std::optional<std::u16string> line = joinCommandLine(args);
    if (!line) {
        *error = u"the Ghostscript path " + program + u" holds a double quote";
        return std::nullopt;
    }
    const std::u16string messagesPath = messages.widePath();
    HANDLE out = CreateFileW(
        messagesPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        *error = u"the messages of Ghostscript have no file";
        return std::nullopt;
    }
    const OwnedHandle output(out);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), line->data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
            nullptr, nullptr, &startup, &info)) {
        *error = u"Ghostscript " + program + u" could not be started";
        return std::nullopt;
    }
    const OwnedHandle process(info.hProcess);
    const OwnedHandle thread(info.hThread);
    const DWORD timeout = timeoutMilliseconds();
    if (WaitForSingleObject(process, timeout) != WAIT_OBJECT_0) {
        TerminateProcess(process, kKilledExitCode);
        WaitForSingleObject(process, kReapWait);
        const DWORD seconds = timeout / kMillisecondsPerSecond;
        *error = u"Ghostscript " + program + u" did not end within " + number(seconds) +
            (seconds == 1 ? u" second" : u" seconds") + u" and was stopped";
        return std::nullopt;
    }
    DWORD code = STILL_ACTIVE;
    if (!GetExitCodeProcess(process, &code) || code == STILL_ACTIVE) {
        *error = u"the exit code of Ghostscript " + program + u" cannot be read";
        return std::nullopt;
    }
    return code;
}

}  // namespace

int32_t rfFindGhostscript(std::u16string* program, std::u16string* error)
{
    const std::u16string path = settingText(kProgramKey, RF_GS_DEFAULT_PROGRAM);
    if (path.empty() || path.front() != u'/') {
        *error = u"the Ghostscript setting \"" + path + u"\" is no absolute path";
        return E_FAIL;
    }
    if (!isProgram(utf16ToUtf8(path))) {
        *error = u"Ghostscript " + path + u" is missing or cannot be run";
        return E_FAIL;
    }
    *program = path;
    return 0;
}

int32_t rfRunGhostscript(const std::u16string& postScript, const std::u16string& pdf, int32_t flags,
    std::u16string* error)
{
    constexpr int32_t kDone = 1;
    constexpr int32_t kFailed = -1;
    std::optional<RFCursor> wait;
    if (flags & RF_GS_WAIT_CURSOR)
        wait.emplace(IDC_WAIT);
    struct DeleteInput {
        const std::u16string& file;
        bool wanted;
        ~DeleteInput()
        {
            if (wanted)
                ::unlink(utf16ToUtf8(file).c_str());
        }
    } deleteInput{postScript, (flags & RF_GS_DELETE_INPUT) != 0};

    std::u16string program;
    if (rfFindGhostscript(&program, error) < 0)
        return kFailed;
    const RFTemporaryFile messages(rfTemporaryFolder(), kMessagesPrefix);
    if (!messages.made()) {
        *error = u"no temporary file can be made for the messages of Ghostscript";
        return kFailed;
    }
    const std::vector<std::u16string> args = {program, u"-q", u"-dNOPAUSE", u"-dBATCH", u"-dSAFER",
        u"-sDEVICE=pdfwrite", outputFileArgument(pdf), u"-f", postScript};
    const std::optional<DWORD> code = runBounded(program, args, messages, error);
    if (!code)
        return kFailed;
    if (*code != 0) {
        const std::u16string said = messagesOf(messages);
        *error = u"Ghostscript " + program + u" ended with exit code " + number(*code) +
            (said.empty() ? u"" : u": " + said);
        return kFailed;
    }
    struct stat st { };
    if (::stat(utf16ToUtf8(pdf).c_str(), &st) != 0 || st.st_size == 0) {
        *error = u"Ghostscript " + program + u" wrote no PDF";
        return kFailed;
    }
    return kDone;
}
