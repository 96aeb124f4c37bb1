#pragma once
// The browser a page is generated for, read from its user agent text:
// MSIE, Netscape or Opera and the major version.  Every read stays inside
// the text, however it ends.

#include <cstdint>
#include <string_view>

enum class RFBrowserKind { None, MSIE, Netscape, Opera };

struct RFBrowser {
    RFBrowserKind kind = RFBrowserKind::None;
    int32_t version = 0;
};

RFBrowser rfParseUserAgent(std::u16string_view agent);
