#pragma once
// The names of the printers: those WIN.INI [devices] lists, or the
// platform's own while it lists none.

#include <string>
#include <vector>

namespace vx::print {

// In the file's order.
std::vector<std::u16string> printerNames();
// Whether a printer of that name (in any case) is listed.
bool isListedPrinter(const std::u16string& name);

}  // namespace vx::print
