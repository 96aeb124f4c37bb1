#pragma once
// The platform's own printers, one writing PDF files and one PostScript
// files: WIN.INI answers for them while it names no printers of its own.

#include <optional>
#include <string>
#include <vector>

namespace vx::settings {

// The platform's own PostScript printer, which the PDF distill prints on.
inline constexpr char16_t kPostScriptPrinter[] = u"PostScript Writer";

// The names of the platform's own printers, the PDF one first.
std::vector<std::u16string> defaultPrinterNames();

// WIN.INI's answer for [devices] (while the file's section is empty) and
// [windows] "device" (while the file has none): the platform's own printers.
std::optional<std::u16string> defaultPrinterSetting(
    const char16_t* section, const char16_t* key, bool sectionEmpty);

}  // namespace vx::settings
