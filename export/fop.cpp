/*
 * Turns an XSL-FO file into a PDF by running FOP as a separate process. kFop describes the program
 * to the shared helpers that find it, run it and judge its result; this code adds the arguments
 * and the file that collects its messages. rfRunFop does not look at the environment itself: a
 * caller passes on the answer of rfFopLogSuppressed as RF_FOP_QUIET.
 */
#include "export/fop.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "export/outside_program.h"
#include "export/temporary_file.h"
#include "platform/base/utf.h"
#include "platform/settings/profile.h"

namespace {

constexpr int32_t kDone = 1;
constexpr int32_t kFailed = -1;
constexpr const char* kMessagesPrefix = "rfefop";
constexpr DWORD kSettingRoom = 1024;
constexpr int kSuppressLog = 1;

const RFOutsideProgram kFop = {
    u"FOP", u"Fop", RF_FOP_DEFAULT_PROGRAM, u"FopTimeout", RF_FOP_DEFAULT_TIMEOUT};

// The lines of FOP's output that say what went wrong.
const std::vector<std::string> kErrorMarks = {"[ERROR]", "SEVERE", "Exception"};

// The configuration file the setting names; empty when none.
std::u16string configuration()
{
    std::vector<WCHAR> buffer(kSettingRoom);
    const DWORD n =
        GetProfileStringW(u"reportflow", u"FopConfiguration", u"", buffer.data(), kSettingRoom);
    return std::u16string(buffer.data(), n);
}

}  // namespace

int32_t rfFindFop(std::u16string* program, std::u16string* error)
{
    return rfFindOutsideProgram(kFop, program, error);
}

bool rfFopLogSuppressed()
{
    const char* value = std::getenv("VX_FOP_SUPPRESSLOG");
    // Only the leading number counts: "1" and "01" quiet the log, while "yes" reads as 0 and does
    // not.
    return value && std::atoi(value) == kSuppressLog;
}

int32_t rfRunFop(
    const std::u16string& fo, const std::u16string& pdf, int32_t options, std::u16string* error)
{
    std::u16string program;
    if (rfFindFop(&program, error) < 0)
        return kFailed;
    // Lives until the function returns, as the run and the check of its result both use it.
    const RFTemporaryFile messages(rfTemporaryFolder(), kMessagesPrefix);
    if (!messages.made()) {
        *error = u"no temporary file can be made for the messages of FOP";
        return kFailed;
    }
    std::vector<std::u16string> args = {program};
    if (options & RF_FOP_QUIET)
        args.push_back(u"-q");
    if (options & RF_FOP_WIDE_TEXT) {
        const std::u16string config = configuration();
        // Without a configured file the run goes ahead with FOP's own configuration.
        if (!config.empty()) {
            // A relative path would depend on the current folder, so it is refused before FOP
            // starts.
            if (config.front() != u'/') {
                *error = u"the FOP configuration setting \"" + config + u"\" is no absolute path";
                return kFailed;
            }
            args.insert(args.end(), {u"-c", config});
        }
    }
    args.insert(args.end(), {u"-fo", fo, u"-pdf", pdf});
    // No value means that the run gave no exit code; a value still has to be judged below.
    const std::optional<DWORD> code = rfRunOutsideProgram(kFop, program, args, messages, error);
    if (!code)
        return kFailed;
    if (!rfOutsideProgramMadePdf(kFop, program, *code, messages, pdf, error, kErrorMarks))
        return kFailed;
    return kDone;
}
