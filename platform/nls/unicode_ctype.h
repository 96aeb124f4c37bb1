#pragma once
// The character tables that the platform's case mapping and character
// classes use: those of the C.UTF-8 locale, which carries the Unicode tables
// whatever the process locale is.

#include <locale.h>

namespace vx::nls {

// The C.UTF-8 character locale (the global locale where it is missing).
locale_t unicodeCtype();

}  // namespace vx::nls
