#pragma once
// Hands SQL texts to the host's context services 5 and 3 in the character set
// the driver asks for.  Each forwarder answers 0 when the service's slot is
// empty (or holds a service of another kind), else the operation's answer;
// the multibyte copies live only for the call.

#include <cstdint>

#include "platform/base/types.h"

// Operation 3 of service 5 with the text in the system code page, or in
// UTF-8 when `utf8` is set.
VX_EXPORT int32_t dbiCtxSendText(const char16_t* text, int32_t value);
VX_EXPORT int32_t dbiCtxSendTextUtf8(const char16_t* text, int32_t value, int32_t utf8);
// Operation 4 of service 5, the texts in the system code page.
VX_EXPORT int32_t dbiCtxSendTexts(const char16_t* text1, const char16_t* text2,
    const char16_t* text3, const char16_t* text4, int32_t value);
// Operation 5 of service 5; the texts go in UTF-8 when the fourth names the
// driver "OCI_9U" or "ODBCU" (any case), else in the system code page.
VX_EXPORT int32_t dbiCtxSendStatement(int32_t value, const char16_t* text1, const char16_t* text2,
    const char16_t* text3, const char16_t* text4, int32_t value1, int32_t value2, int32_t value3);
// Operation 6 of service 5; UTF-8 only when the fourth text is "ODBCU".
VX_EXPORT int32_t dbiCtxSendStatement5(int32_t value, const char16_t* text1, const char16_t* text2,
    const char16_t* text3, const char16_t* text4, const char16_t* text5, int32_t value1,
    int32_t value2);
// Operation 7 of service 5; UTF-8 when the fourth text is "OCI_9U" or
// "ODBCU".
VX_EXPORT int32_t dbiCtxSendStatement4(int32_t value, const char16_t* text1, const char16_t* text2,
    const char16_t* text3, const char16_t* text4, int32_t value1, int32_t value2);
// Operation 3 of service 3 with the two texts joined by a blank.
VX_EXPORT int32_t dbiCtxConvertText(const char16_t* text, const char16_t* second);
