/*
 * Builds one shared character locale on the first call and never frees it.
 */
#include "platform/base/unicode_locale.h"

locale_t unicodeLocale()
{
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    }();
    return loc;
}
