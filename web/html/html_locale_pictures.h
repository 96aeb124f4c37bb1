#pragma once
// The locale's pictures that a web report page gives its client: the short
// and long date pictures, the time picture, the currency pictures and the
// decimal and thousands separators, read from the WIN.INI section "intl"
// each time a page script is written (missing values take the defaults).

#include <string>

struct RFHTMLLocalePictures {
    std::u16string shortDate;         // "m/d/yy"
    std::u16string longDate;          // "mmmm d, yyyy"
    std::u16string time;              // "hh:mm:ss" with the time separator
    std::u16string currency;          // by iCurrency: "$#,##0.00" ...
    std::u16string negativeCurrency;  // by iNegCurr: "($#,##0.00)" ...
    std::u16string decimal;           // "."
    std::u16string thousand;          // ","
};

RFHTMLLocalePictures rfHtmlLocalePictures();
