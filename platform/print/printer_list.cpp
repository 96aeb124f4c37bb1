/*
 * Reads the key names of WIN.INI [devices] anew for each question, falls back to the built-in
 * printers when there are none, and compares names without regard to case.
 */
#include "platform/print/printer_list.h"

#include <algorithm>

#include "platform/nls/case_fold.h"
#include "platform/settings/default_printers.h"
#include "platform/settings/profile.h"

namespace vx::print {

std::vector<std::u16string> printerNames()
{
    std::vector<WCHAR> keys(4096);
    for (;;) {
        DWORD n = GetProfileStringW(
            u"devices", nullptr, u"", keys.data(), static_cast<DWORD>(keys.size()));
        // A cut key list answers the buffer size less two, so only a smaller count proves that
        // every key fitted: 4094 of 4096 doubles the buffer and reads again.
        if (n + 2 < keys.size())
            break;
        keys.resize(keys.size() * 2);
    }
    std::vector<std::u16string> names;
    for (const WCHAR* k = keys.data(); *k; k += std::char_traits<char16_t>::length(k) + 1)
        names.emplace_back(k);
    if (names.empty())
        names = vx::settings::defaultPrinterNames();
    return names;
}

bool isListedPrinter(const std::u16string& name)
{
    std::vector<std::u16string> names = printerNames();
    return std::any_of(names.begin(), names.end(),
        [&](const std::u16string& n) { return vx::nls::equalNoCase(n, name); });
}

}  // namespace vx::print
