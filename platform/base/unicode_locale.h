#pragma once
// The character tables that the platform's case mapping and character
// classes use: those of the C library's C.UTF-8 locale, which carries the
// Unicode tables whatever the process locale is.

#include <locale.h>

// The C.UTF-8 character locale (the "C" locale where it is missing).
locale_t unicodeLocale();
