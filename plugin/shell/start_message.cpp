/*
 * Builds a message from two strings of the module's resources and shows it in a task-modal box.
 * npShowMessage gets its text from npMessageText, which uses the module handle and first string
 * number kept by np_module.
 */
#include "plugin/shell/start_message.h"

#include "platform/base/utf.h"
#include "platform/resources/load_string.h"
#include "platform/ui/message_box.h"
#include "plugin/shell/np_module.h"

namespace {

constexpr size_t kMessageLength = 255;

std::u16string loadString(UINT id)
{
    WCHAR buffer[kMessageLength + 1] = {};
    const int n = LoadStringW(npModule(), id, buffer, static_cast<int>(std::size(buffer)));
    return std::u16string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace

std::u16string npMessageText(unsigned specific, std::initializer_list<std::string> arguments)
{
    const UINT first = npLibrary().firstString;
    std::u16string text = loadString(first);
    // With a first string of 1001, specific string 2 is resource 1003.
    const std::u16string pattern = loadString(first + specific);
    auto argument = arguments.begin();
    // An inserted argument can carry the text past 255 characters before this test runs again,
    // hence the cut after the loop.
    for (size_t i = 0; i < pattern.size() && text.size() < kMessageLength; ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's') {
            // A "%s" with no argument left is dropped.
            if (argument != arguments.end())
                text += utf8ToUtf16(*argument++);
            ++i;
        } else {
            text += pattern[i];
        }
    }
    if (text.size() > kMessageLength)
        text.resize(kMessageLength);
    return text;
}

void npShowMessage(HWND owner, unsigned specific, std::initializer_list<std::string> arguments)
{
    const std::u16string text = npMessageText(specific, arguments);
    MessageBoxW(owner, text.c_str(), NP_MESSAGE_CAPTION, MB_OK | MB_TASKMODAL);
}
