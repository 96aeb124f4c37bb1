#pragma once
// The separators, currency settings, designators and behaviour switches the
// edit masks keep for themselves: read when their window classes are
// registered and again on WM_WININICHANGE.

#include <cstdint>
#include <string>

#include "platform/base/types.h"

inline constexpr int RF_MASK_DESIGNATOR_MAX = 4;

// Where the currency text stands ("iCurrency").
enum RFCurrencyPlacement : int32_t {
    RF_CURRENCY_BEFORE = 0,         // "$1"
    RF_CURRENCY_AFTER = 1,          // "1$"
    RF_CURRENCY_BEFORE_SPACED = 2,  // "$ 1"
    RF_CURRENCY_AFTER_SPACED = 3,   // "1 $"
};

struct RFMaskLocale {
    WCHAR decimal = u'.';
    WCHAR thousand = u',';
    int32_t currencyPlacement = RF_CURRENCY_BEFORE;
    std::u16string currency = u"$";
    int32_t grouping = 3;          // 3 or 0
    int32_t monetaryGrouping = 3;  // 3 or 0
    int32_t currencyDigits = 2;
    int32_t negativeCurrency = 0;
    std::u16string am = u"AM";
    std::u16string pm = u"PM";
    bool autoCompleteDates = true;
    bool allowExceedMaskSize = false;
};

// The settings last read (the defaults before the first read).
const RFMaskLocale& emMaskLocale();

// Reads the settings from WIN.INI [intl] and the product ini's
// [Edit Mask Behaviors].
void emLoadIntlSettings();

// Whether the placement puts the currency text in front of the number.
inline bool rfCurrencyInFront(int32_t placement)
{
    return placement != RF_CURRENCY_AFTER && placement != RF_CURRENCY_AFTER_SPACED;
}
