/*
 * Starts and stops the services that the library's code shares, and shows modal boxes. shInit
 * passes on the instance handle before it reads settings or loads the image list and font; shTerm
 * and shNotSupportedBox later obtain the module through shInstance(), so shInit has to come first.
 */
#include "runtime/startup/shared_services.h"

#include <iterator>
#include <string>

#include "platform/display/system_metrics.h"
#include "platform/resources/load_string.h"
#include "platform/ui/message_box.h"
#include "runtime/fonts/sh_font.h"
#include "runtime/imagelist/image_list.h"
#include "runtime/locale/intl_settings.h"
#include "runtime/module/module_instance.h"
#include "runtime/module/shell.h"

namespace {

constexpr int kMajorRelease = 11;
constexpr int kMinorRelease = 0;

}  // namespace

int shInit(HINSTANCE instance)
{
    shSetInstance(instance);
    intlReadSettings();
    shImageListLoad(shNewShell());
    shInitDefaultFont();
    return 1;
}

void shTerm(int)
{
    UnregisterClassW(u"SHIMAGEBROWSER80", shInstance());
    shImageListFree();
}

INT_PTR shDialogBox(HINSTANCE instance, UINT templateId, HWND owner, DLGPROC proc, LPARAM param)
{
    // Returns only when the dialog has ended, with the value given to EndDialog, or -1 when it
    // could not be created.
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), owner, proc, param);
}

void shNotSupportedBox(HWND window)
{
    // Both buffers start zeroed, so a string that cannot be loaded shows as empty text.
    WCHAR text[128] = {};
    WCHAR format[64] = {};
    LoadStringW(shInstance(), 408, text, 128);
    LoadStringW(shInstance(), 407, format, 64);
    // "Release %d.%d" with the release numbers in turn.
    const int numbers[] = {kMajorRelease, kMinorRelease};
    size_t used = 0;
    std::u16string caption;
    for (const WCHAR* p = format; *p; ++p) {
        // Looking at p[1] stays in range, since p[0] is not the terminator. The first "%d" becomes
        // 11 and the second 0; a third would be copied as it stands.
        if (p[0] == u'%' && p[1] == u'd' && used < std::size(numbers)) {
            for (char c : std::to_string(numbers[used++]))
                caption += static_cast<char16_t>(c);
            ++p;
        } else {
            caption += *p;
        }
    }
    MessageBeep(MB_ICONHAND);
    MessageBoxW(window, text, caption.c_str(), MB_OK | MB_ICONSTOP);
}
