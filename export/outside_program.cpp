/*
 * Finds, runs and judges a helper program in the order a caller needs: rfFindOutsideProgram turns
 * a setting into a checked path, rfRunOutsideProgram starts it and waits a bounded time, and
 * rfOutsideProgramMadePdf decides from the exit code and the PDF's size. The run and the later
 * check share the messages file: the child's output and error streams go into it, and
 * rfOutsideProgramMessages reads it back to explain a failure.
 */
#include "export/outside_program.h"

#include <algorithm>
#include <fstream>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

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
// Counted in characters with the closing zero; a longer setting comes back cut.
constexpr DWORD kSettingRoom = 1024;
constexpr DWORD kMillisecondsPerSecond = 1000;
// The longest time a setting may give a run: a day.
constexpr UINT kLongestTimeout = 24 * 3600;
// The wait for a killed run to be reaped.
constexpr DWORD kReapWait = 5000;
// The exit code a killed run is given.
constexpr UINT kKilledExitCode = 1;
// What of the messages goes into the reason of a failure, and how much of
// the file is searched for the lines asked for.
constexpr size_t kMessageRoom = 300;
// Marked lines may follow much other output, so more is read than will be shown.
constexpr size_t kSearchRoom = 64 * 1024;

using OwnedHandle = vx::Owned<void, CloseHandle>;

std::u16string settingText(const char16_t* key, const char16_t* fallback)
{
    std::vector<WCHAR> buffer(kSettingRoom);
    const DWORD n = GetProfileStringW(kSection, key, fallback, buffer.data(), kSettingRoom);
    return std::u16string(buffer.data(), n);
}

DWORD timeoutMilliseconds(const RFOutsideProgram& program)
{
    const UINT seconds = GetProfileIntW(kSection, program.timeoutKey, program.defaultTimeout);
    // Zero and anything above 86400 give the program's default, not the nearest bound: 90000
    // seconds is not cut to a day.
    const UINT bounded =
        seconds > 0 && seconds <= kLongestTimeout ? seconds : program.defaultTimeout;
    // A setting gives at most 86400 * 1000 = 86400000 milliseconds, which fits a DWORD.
    return static_cast<DWORD>(bounded) * kMillisecondsPerSecond;
}

bool isProgram(const std::string& path)
{
    struct stat st { };
    // Folders can carry the execute permission too, so access() alone would let one through.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(path.c_str(), X_OK) == 0;
}

std::string trimmed(std::string line)
{
    // Lines are split at the newline only, so the carriage return of a two-character line end is
    // still here. Leading blanks stay.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

}  // namespace

std::u16string rfNumberText(unsigned long n) { return utf8ToUtf16(std::to_string(n)); }

int32_t rfFindOutsideProgram(
    const RFOutsideProgram& program, std::u16string* path, std::u16string* error)
{
    const std::u16string setting = settingText(program.programKey, program.defaultPath);
    // The empty test comes first because front() needs at least one character.
    if (setting.empty() || setting.front() != u'/') {
        *error = u"the " + std::u16string(program.name) + u" setting \"" + setting +
            u"\" is no absolute path";
        return E_FAIL;
    }
    if (!isProgram(utf16ToUtf8(setting))) {
        *error = std::u16string(program.name) + u" " + setting + u" is missing or cannot be run";
        return E_FAIL;
    }
    *path = setting;
    return 0;
}

std::optional<DWORD> rfRunOutsideProgram(const RFOutsideProgram& program,
    const std::u16string& path, const std::vector<std::u16string>& args,
    const RFTemporaryFile& messages, std::u16string* error)
{
    const std::u16string name = program.name;
    std::optional<std::u16string> line = joinCommandLine(args);
    if (!line) {
        *error = u"the " + name + u" path " + path + u" holds a double quote";
        return std::nullopt;
    }
    const std::u16string messagesPath = messages.widePath();
    HANDLE out = CreateFileW(
        messagesPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        *error = u"the messages of " + name + u" have no file";
        return std::nullopt;
    }
    // Owned from here on, so each return below closes it.
    const OwnedHandle output(out);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION info{};
    // The path is given as the application name, so no search takes place. The command line has to
    // be writable, hence data() on the local string.
    if (!CreateProcessW(path.c_str(), line->data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
            nullptr, nullptr, &startup, &info)) {
        *error = name + u" " + path + u" could not be started";
        return std::nullopt;
    }
    // Both handles belong to the caller after a successful start; the thread's is kept only to be
    // closed.
    const OwnedHandle process(info.hProcess);
    const OwnedHandle thread(info.hThread);
    const DWORD timeout = timeoutMilliseconds(program);
    // A wait that fails is handled like one that runs out: the run is killed.
    if (WaitForSingleObject(process, timeout) != WAIT_OBJECT_0) {
        TerminateProcess(process, kKilledExitCode);
        // Termination may finish after the call returns, so the end is awaited for a short time;
        // the result of this wait does not change the answer.
        WaitForSingleObject(process, kReapWait);
        const DWORD seconds = timeout / kMillisecondsPerSecond;
        *error = name + u" " + path + u" did not end within " + rfNumberText(seconds) +
            (seconds == 1 ? u" second" : u" seconds") + u" and was stopped";
        return std::nullopt;
    }
    DWORD code = STILL_ACTIVE;
    // The process has ended by now, so STILL_ACTIVE is no usable result and counts as unreadable.
    if (!GetExitCodeProcess(process, &code) || code == STILL_ACTIVE) {
        *error = u"the exit code of " + name + u" " + path + u" cannot be read";
        return std::nullopt;
    }
    return code;
}

std::u16string rfOutsideProgramMessages(
    const RFTemporaryFile& messages, const std::vector<std::string>& marks)
{
    std::ifstream in(messages.path(), std::ios::binary);
    std::string bytes(marks.empty() ? kMessageRoom : kSearchRoom, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // An unopened or empty file gives a count of 0, so no lines and in the end an empty text.
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = trimmed(bytes.substr(at, end - at));
        // For a last line without a newline, end is the size, so this goes one past it and the
        // loop stops.
        at = end + 1;
        if (!line.empty())
            lines.push_back(std::move(line));
    }
    const auto marked = [&](const std::string& line) {
        return std::any_of(marks.begin(), marks.end(),
            [&](const std::string& mark) { return line.find(mark) != std::string::npos; });
    };
    // Without marks this is false, and the loop below keeps each line.
    const bool anyMarked = std::any_of(lines.begin(), lines.end(), marked);
    std::string text;
    for (const std::string& line : lines) {
        if (anyMarked && !marked(line))
            continue;
        text += text.empty() ? "" : " ";
        text += line;
        // Tested after the line is added, so the text can overshoot: 290 bytes, a blank and a
        // 40-byte line make 331, which the cut below brings to 300.
        if (text.size() >= kMessageRoom)
            break;
    }
    if (text.size() > kMessageRoom) {
        // Cut at a character's start.
        size_t cut = kMessageRoom;
        // UTF-8 continuation bytes have the top bits 10. With a two-byte character at 299 and 300,
        // the cut moves from 300 to 299 and drops it whole.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return utf8ToUtf16(text);
}

bool rfOutsideProgramMadePdf(const RFOutsideProgram& program, const std::u16string& path,
    DWORD code, const RFTemporaryFile& messages, const std::u16string& pdf, std::u16string* error,
    const std::vector<std::string>& marks)
{
    const std::u16string name = std::u16string(program.name) + u" " + path;
    if (code != 0) {
        const std::u16string said = rfOutsideProgramMessages(messages, marks);
        *error = name + u" ended with exit code " + rfNumberText(code) +
            (said.empty() ? u"" : u": " + said);
        return false;
    }
    struct stat st { };
    // Exit code 0 is not enough: a file made empty beforehand still exists when the program wrote
    // nothing, so its size is tested too.
    if (::stat(utf16ToUtf8(pdf).c_str(), &st) != 0 || st.st_size == 0) {
        *error = name + u" wrote no PDF";
        return false;
    }
    return true;
}
