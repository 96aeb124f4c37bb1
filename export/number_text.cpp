/*
 * Formats a numeric value with the shared appender, then swaps the locale's decimal separator for
 * a point.
 */
#include "export/number_text.h"

#include <algorithm>

#include "export/delimited_text.h"
#include "export/save_as_file.h"
#include "runtime/locale/intl_settings.h"

std::u16string rfNumberText(const RFSaveAsFile* file, uint8_t kind, const void* value)
{
    std::u16string text;
    if (kind != RF_KIND_NUMBER && kind != RF_KIND_DECIMAL)
        return text;
    rfAppendValueText(&text, file, kind, value, RFQuoting::None, u"");
    // With a decimal comma, 12,5 becomes 12.5; with a point the text needs no change.
    const char16_t decimal = intlSettings().decimal;
    if (decimal != u'.')
        std::replace(text.begin(), text.end(), decimal, u'.');
    return text;
}
