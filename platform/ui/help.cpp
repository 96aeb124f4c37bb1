/*
 * Turns a help request into an entry in the log of shown things, refusing a missing file name or
 * an unhandled command before anything is recorded.
 */
#include "platform/ui/help.h"

#include <string>

#include "platform/ui/responder.h"

BOOL WinHelpW(HWND owner, LPCWSTR file, UINT command, ULONG_PTR data)
{
    (void)owner;
    if (!file || !*file)
        return FALSE;
    vx::ui::HelpShown help{file, command, {}};
    switch (command) {
    case HELP_CONTEXT: {
        const std::string number = std::to_string(static_cast<unsigned long>(data));
        help.topic.assign(number.begin(), number.end());
        break;
    }
    case HELP_KEY:
        // A null key leaves the topic empty, and the request is still recorded.
        if (const auto* key = reinterpret_cast<LPCWSTR>(data))
            help.topic = key;
        break;
    case HELP_CONTENTS:
    case HELP_QUIT:
        break;
    default:
        return FALSE;
    }
    vx::ui::Shown shown{vx::ui::Shown::Kind::Help};
    shown.help = std::move(help);
    vx::ui::record(std::move(shown));
    return TRUE;
}
