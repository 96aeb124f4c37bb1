// The locale pictures that date-time formats expand ([SHORTDATE],
// [LONGDATE], [TIME]) and the currency pictures of number formats.

#include "platform/settings/profile.h"
#include "platform/settings/registry.h"
#include "runtime/format/format_compiler_support.h"
#include "runtime/locale/intl_settings.h"

using namespace vx::format;

namespace {

// Turns the user's locale settings into format pictures. intlProfileValue supplies a setting as
// text; the date and time functions build a picture from it, and copyPictureBody compiles that and
// strips the section marks, so that the body fits inside a section being compiled. The currency
// functions instead append uncompiled number format text, which the number compiler reads as if it
// had been typed. pictureDepth is handed through to compileDateTime, and the fmtProfile entry
// points start it at 0.
struct PictureDefault {
    const WCHAR* name;
    const WCHAR* value;
};

const PictureDefault kDefaults[] = {
    {u"sShortDate", u"m/d/yy"},
    {u"sDate", u"/"},
    {u"sLongDate", u"mmmm d, yyyy"},
    {u"sTime", u":"},
};

const WCHAR* defaultOf(const WCHAR* name)
{
    for (const PictureDefault& d : kDefaults)
        if (std::u16string_view(d.name) == name)
            return d.value;
    return u"";
}

// The value of `name` under the user's international settings, or an empty
// text when the key or the value is missing.  The key is opened for reading
// only: compiling a format never creates it nor writes the user's settings.
std::u16string registryValue(const WCHAR* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", 0, KEY_READ, &key) != 0)
        return {};
    WCHAR buffer[100] = {};
    DWORD type = 0;
    // One unit less than the buffer: the zeroed last unit then ends the text even if the stored
    // value has no terminator of its own.
    DWORD bytes = sizeof(buffer) - sizeof(WCHAR);
    std::u16string value;
    // A value too long for the buffer makes the query fail and counts as missing, as does one of
    // another type than REG_SZ.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) == 0 &&
        type == REG_SZ)
        value.assign(buffer, std::char_traits<char16_t>::length(buffer));
    RegCloseKey(key);
    return value;
}

// Compiles `picture` and copies its body (every unit but the value marker
// and the section end) to out.
int copyPictureBody(
    const std::u16string& picture, WCHAR* out, int capacity, int* written, int pictureDepth)
{
    WCHAR compiled[99];
    const int rc = compileDateTime(compiled, picture.c_str(), 99, pictureDepth);
    if (rc != FMT_OK)
        return rc;
    int n = 0;
    for (const WCHAR* p = compiled; *p != 0; ++p) {
        // The body goes into a section that already has its own marker and end, so a second pair
        // would break it up.
        if (*p == FMT_SECTION_VALUE || *p == FMT_DT_END)
            continue;
        if (n >= capacity)
            return FMT_ERR_TOO_LARGE;
        out[n++] = *p;
    }
    if (written)
        *written = n;
    return FMT_OK;
}

std::u16string quoted(std::u16string_view text)
{
    std::u16string q(1, u'\'');
    q += text;
    q += u'\'';
    return q;
}

std::u16string currencyDigits()
{
    // Two currency digits give "#,##0.00", none gives "#,##0".
    std::u16string d = u"#,##0";
    const int32_t digits = intlSettings().currencyDigits;
    if (digits > 0) {
        d += u'.';
        d.append(static_cast<size_t>(std::min<int32_t>(digits, 30)), u'0');
    }
    return d;
}

}  // namespace

std::u16string intlProfileValue(const WCHAR* name)
{
    std::u16string value = registryValue(name);
    // An empty registry value counts as missing and falls through to the profile.
    if (!value.empty())
        return value;
    WCHAR buffer[100];
    GetProfileStringW(u"intl", name, defaultOf(name), buffer, 100);
    return buffer;
}

namespace vx::format {

int profileDatePicture(WCHAR* out, int capacity, int which, int* written, int pictureDepth)
{
    std::u16string picture;
    if (which == FMT_PICTURE_LONGDATE) {
        picture = intlProfileValue(u"sLongDate");
    } else {
        picture = intlProfileValue(u"sShortDate");
        if (picture.size() > 99)
            picture.resize(99);
        if (intlProfileValue(u"sDate") == u"'") {
            // A quote as date separator: the quotes after the first character
            // stand for quote characters inside quoted text.
            std::u16string doubled = picture.substr(0, 1);
            // m'd'yy becomes m''''d''''yy; the first character is taken as it is.
            for (size_t k = 1; k < picture.size(); ++k)
                doubled +=
                    picture[k] == u'\'' ? std::u16string(u"''''") : std::u16string(1, picture[k]);
            picture = doubled;
        }
    }
    return copyPictureBody(picture, out, capacity, written, pictureDepth);
}

int profileTimePicture(WCHAR* out, int capacity, int* written, int pictureDepth)
{
    const std::u16string separator = intlProfileValue(u"sTime");
    // Quoting keeps the separator from being read as a picture unit: ":" gives hh':'mm':'ss. A
    // quote would close its own quoting, so it is written as a doubled quote within quotes.
    const std::u16string quotedSeparator = separator == u"'" ? u"''''" : quoted(separator);
    const std::u16string picture = u"hh" + quotedSeparator + u"mm" + quotedSeparator + u"ss";
    return copyPictureBody(picture, out, capacity, written, pictureDepth);
}

}  // namespace vx::format

int fmtProfileDatePicture(WCHAR* out, int capacity, int which, int* written)
{
    return profileDatePicture(out, capacity, which, written, 0);
}

int fmtProfileTimePicture(WCHAR* out, int capacity, int* written)
{
    return profileTimePicture(out, capacity, written, 0);
}

void fmtPositiveCurrencyPicture(std::u16string& text)
{
    const IntlSettings& intl = intlSettings();
    const std::u16string symbol = quoted(intl.currency);
    const std::u16string d = currencyDigits();
    // With "$" and two digits, placement 1 gives #,##0.00'$' and 2 gives '$' #,##0.00; the
    // default, '$'#,##0.00, also takes unknown values.
    switch (intl.currencyPlacement) {
    case 1:
        text += d + symbol;
        break;
    case 2:
        text += symbol + u" " + d;
        break;
    case 3:
        text += d + u" " + symbol;
        break;
    default:
        text += symbol + d;
        break;
    }
}

void fmtNegativeCurrencyPicture(std::u16string& text)
{
    const IntlSettings& intl = intlSettings();
    const std::u16string sym = intl.currency;
    const std::u16string symbol = quoted(sym);
    const std::u16string d = currencyDigits();
    // Minus signs are quoted, so plainSectionAhead skips them in whichever section they land. With
    // "$" and two digits, 1 gives '-$'#,##0.00, 4 gives (#,##0.00'$') and 5 gives '-'#,##0.00'$'.
    switch (intl.negativeCurrency) {
    case 1:
        text += quoted(u"-" + sym) + d;
        break;
    case 2:
        text += quoted(sym + u"-") + d;
        break;
    case 3:
        text += symbol + d + u"'-'";
        break;
    case 4:
        text += u"(" + d + symbol + u")";
        break;
    case 5:
        text += u"'-'" + d + symbol;
        break;
    case 6:
        text += d + quoted(u"-" + sym);
        break;
    case 7:
        text += d + quoted(sym + u"-");
        break;
    default:
        text += u"(" + symbol + d + u")";
        break;
    }
}
