/*
 * Distills a PostScript file into a PDF by running Ghostscript as a separate process. The shared
 * outside-program helpers find, run and check it from the description in kGhostscript, and each
 * step that fails ends the run with -1. The wait cursor and the deletion of the input hang on
 * local objects, so they are undone or done on every way out.
 */
#include "export/ghostscript.h"

#include <optional>
#include <vector>

#include <unistd.h>

#include "engine/base/wait_cursor.h"
#include "export/outside_program.h"
#include "export/temporary_file.h"
#include "platform/base/utf.h"

namespace {

constexpr const char* kMessagesPrefix = "rfegs";

const RFOutsideProgram kGhostscript = {u"Ghostscript", u"Ghostscript", RF_GS_DEFAULT_PROGRAM,
    u"GhostscriptTimeout", RF_GS_DEFAULT_TIMEOUT};

// Ghostscript reads "%" in an output file name as the place of a page
// number: a literal one is doubled.
std::u16string outputFileArgument(const std::u16string& pdf)
{
    std::u16string argument = u"-sOutputFile=";
    for (const char16_t c : pdf) {
        argument += c;
        // "a%d.pdf" becomes "a%%d.pdf", which Ghostscript writes as "a%d.pdf".
        if (c == u'%')
            argument += u'%';
    }
    return argument;
}

}  // namespace

int32_t rfFindGhostscript(std::u16string* program, std::u16string* error)
{
    return rfFindOutsideProgram(kGhostscript, program, error);
}

int32_t rfRunGhostscript(const std::u16string& postScript, const std::u16string& pdf, int32_t flags,
    std::u16string* error)
{
    constexpr int32_t kDone = 1;
    constexpr int32_t kFailed = -1;
    // Stays empty without the flag; otherwise the cursor object lasts until the function returns.
    std::optional<RFCursor> wait;
    if (flags & RF_GS_WAIT_CURSOR)
        wait.emplace(IDC_WAIT);
    // Deletes the input when the function returns, also when Ghostscript was not found or failed,
    // so a caller that sets the flag can't try again with the same file.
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
    // Without -dNOPAUSE and -dBATCH Ghostscript would wait for input between pages and after the
    // last one, until the time limit.
    const std::vector<std::u16string> args = {program, u"-q", u"-dNOPAUSE", u"-dBATCH", u"-dSAFER",
        u"-sDEVICE=pdfwrite", outputFileArgument(pdf), u"-f", postScript};
    const std::optional<DWORD> code =
        rfRunOutsideProgram(kGhostscript, program, args, messages, error);
    if (!code)
        return kFailed;
    if (!rfOutsideProgramMadePdf(kGhostscript, program, *code, messages, pdf, error))
        return kFailed;
    return kDone;
}
