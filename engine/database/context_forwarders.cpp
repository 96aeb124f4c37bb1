/*
 * Passes texts to operations of two context services, converting them to a multibyte character set
 * for service 5 and joining them as UTF-16 for service 3. The service is looked up afresh on each
 * call, so nothing is kept between calls. The statement forwarders choose the character set from
 * the driver name in their fourth text, once per call, so the texts of one call share it.
 */
#include "engine/database/context_forwarders.h"

#include <optional>
#include <string>

#include "engine/database/dbi_exports.h"
#include "platform/base/wide_string.h"
#include "runtime/context/context_service.h"

namespace {

// A multibyte copy of a text for the length of one call; null stays null.
class Copy {
public:
    // The optional keeps null apart from empty: a null text gives a null pointer, an empty one a
    // pointer to "".
    Copy(const char16_t* text, bool utf8)
    {
        if (text)
            text_ = utf8 ? dbiWideToUtf8(text) : dbiWideToMultibyte(text);
    }
    // The pointer lasts as long as the Copy. The forwarders make it a temporary in the argument
    // list, which lives until the service call has returned, so a service that wants the text
    // later must copy it.
    const char* get() const { return text_ ? text_->c_str() : nullptr; }

private:
    std::optional<std::string> text_;
};

template <typename Service>
Service* service(int32_t number)
{
    // The cast gives null for a service of another class as well as for an empty slot.
    return dynamic_cast<Service*>(VX_GetContextService(number));
}

// A null driver name matches nothing, which leaves the system code page.
bool names(const char16_t* text, const char16_t* name)
{
    return text && !crt::_wcsicmp(text, name);
}

}  // namespace

int32_t dbiCtxSendText(const char16_t* text, int32_t value)
{
    return dbiCtxSendTextUtf8(text, value, 0);
}

int32_t dbiCtxSendTextUtf8(const char16_t* text, int32_t value, int32_t utf8)
{
    auto* s = service<ContextService5>(5);
    return s ? s->operation3(Copy(text, utf8 != 0).get(), value) : 0;
}

int32_t dbiCtxSendTexts(const char16_t* text1, const char16_t* text2, const char16_t* text3,
    const char16_t* text4, int32_t value)
{
    auto* s = service<ContextService5>(5);
    if (!s)
        return 0;
    return s->operation4(Copy(text1, false).get(), Copy(text2, false).get(),
        Copy(text3, false).get(), Copy(text4, false).get(), value);
}

int32_t dbiCtxSendStatement(int32_t value, const char16_t* text1, const char16_t* text2,
    const char16_t* text3, const char16_t* text4, int32_t value1, int32_t value2, int32_t value3)
{
    auto* s = service<ContextService5>(5);
    if (!s)
        return 0;
    const bool utf8 = names(text4, u"OCI_9U") || names(text4, u"ODBCU");
    return s->operation5(value, Copy(text1, utf8).get(), Copy(text2, utf8).get(),
        Copy(text3, utf8).get(), Copy(text4, utf8).get(), value1, value2, value3);
}

int32_t dbiCtxSendStatement5(int32_t value, const char16_t* text1, const char16_t* text2,
    const char16_t* text3, const char16_t* text4, const char16_t* text5, int32_t value1,
    int32_t value2)
{
    auto* s = service<ContextService5>(5);
    if (!s)
        return 0;
    const bool utf8 = names(text4, u"ODBCU");
    return s->operation6(value, Copy(text1, utf8).get(), Copy(text2, utf8).get(),
        Copy(text3, utf8).get(), Copy(text4, utf8).get(), Copy(text5, utf8).get(), value1, value2);
}

int32_t dbiCtxSendStatement4(int32_t value, const char16_t* text1, const char16_t* text2,
    const char16_t* text3, const char16_t* text4, int32_t value1, int32_t value2)
{
    auto* s = service<ContextService5>(5);
    if (!s)
        return 0;
    const bool utf8 = names(text4, u"OCI_9U") || names(text4, u"ODBCU");
    return s->operation7(value, Copy(text1, utf8).get(), Copy(text2, utf8).get(),
        Copy(text3, utf8).get(), Copy(text4, utf8).get(), value1, value2);
}

int32_t dbiCtxConvertText(const char16_t* text, const char16_t* second)
{
    auto* s = service<ContextService3>(3);
    if (!s)
        return 0;
    // A null text counts as empty but the blank stays, so "a" and null give "a ".
    std::u16string joined = text ? text : u"";
    joined += u' ';
    joined += second ? second : u"";
    return s->operation3(joined.c_str());
}
