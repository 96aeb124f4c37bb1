/*
 * Keeps the built-in printers in one table and answers from it both their names and the WIN.INI
 * values that stand for them.
 */
#include "platform/settings/default_printers.h"

#include "platform/nls/case_fold.h"

namespace vx::settings {
namespace {

struct DefaultPrinter {
    const char16_t* name;
    const char16_t* entry;  // the [devices] value: driver and port
};
// The port names the kind of file written.
constexpr DefaultPrinter kDefaultPrinters[] = {
    {u"PDF Writer", u"winspool,PDF:"},
    {kPostScriptPrinter, u"winspool,PS:"},
};
// Repeats the first table entry as "name,driver,port"; change the two together, or the default
// names a printer that is not listed.
constexpr const char16_t* kDefaultDevice = u"PDF Writer,winspool,PDF:";

}  // namespace

std::vector<std::u16string> defaultPrinterNames()
{
    std::vector<std::u16string> names;
    for (const DefaultPrinter& p : kDefaultPrinters)
        names.emplace_back(p.name);
    return names;
}

// sectionEmpty matters to [devices] alone: the built-in entries give way once that section has its
// own, while [windows] "device" is answered either way. Null section or key gives no value.
std::optional<std::u16string> defaultPrinterSetting(
    const char16_t* section, const char16_t* key, bool sectionEmpty)
{
    if (!section || !key)
        return std::nullopt;
    if (vx::nls::equalNoCase(section, u"devices") && sectionEmpty) {
        for (const DefaultPrinter& p : kDefaultPrinters)
            if (vx::nls::equalNoCase(key, p.name))
                return std::u16string(p.entry);
    }
    if (vx::nls::equalNoCase(section, u"windows") && vx::nls::equalNoCase(key, u"device"))
        return std::u16string(kDefaultDevice);
    return std::nullopt;
}

}  // namespace vx::settings
