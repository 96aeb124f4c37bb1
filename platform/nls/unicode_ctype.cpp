/*
 * Creates the character locale on the first call and keeps it afterwards.
 */
#include "platform/nls/unicode_ctype.h"

namespace vx::nls {

locale_t unicodeCtype()
{
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return loc ? loc : LC_GLOBAL_LOCALE;
}

}  // namespace vx::nls
