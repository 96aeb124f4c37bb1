#pragma once
// Locale information: the settings, names and date and time pictures of the
// locales the platform carries, English (United States, 1033) and German
// (Germany, 1031).  The user and system default locales are 1033 until a
// host or a test chooses another with vxSetUserDefaultLocale or
// vxSetSystemDefaultLocale.

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/types.h"

using LCTYPE = DWORD;
using CALID = DWORD;
using CALTYPE = DWORD;

inline constexpr LCID LOCALE_NEUTRAL = 0x0000;
inline constexpr LCID LOCALE_INVARIANT = 0x007F;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

inline constexpr LANGID LANG_ENGLISH = 0x09;
inline constexpr LANGID LANG_GERMAN = 0x07;
inline constexpr LANGID SUBLANG_DEFAULT = 0x01;
inline constexpr WORD SORT_DEFAULT = 0x0;
constexpr LANGID MAKELANGID(WORD primary, WORD sub)
{
    return static_cast<LANGID>((sub << 10) | primary);
}
constexpr WORD PRIMARYLANGID(LANGID lang) { return static_cast<WORD>(lang & 0x3FF); }
constexpr WORD SUBLANGID(LANGID lang) { return static_cast<WORD>(lang >> 10); }
constexpr LCID MAKELCID(LANGID lang, WORD sort) { return (static_cast<LCID>(sort) << 16) | lang; }
constexpr LANGID LANGIDFROMLCID(LCID lcid) { return static_cast<LANGID>(lcid & 0xFFFF); }

// GetLocaleInfoW flags and types.
inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
inline constexpr LCTYPE LOCALE_USE_CP_ACP = 0x40000000;
inline constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;

inline constexpr LCTYPE LOCALE_ILANGUAGE = 0x0001;
inline constexpr LCTYPE LOCALE_SLANGUAGE = 0x0002;
inline constexpr LCTYPE LOCALE_SABBREVLANGNAME = 0x0003;
inline constexpr LCTYPE LOCALE_SNATIVELANGNAME = 0x0004;
inline constexpr LCTYPE LOCALE_ICOUNTRY = 0x0005;
inline constexpr LCTYPE LOCALE_SCOUNTRY = 0x0006;
inline constexpr LCTYPE LOCALE_SABBREVCTRYNAME = 0x0007;
inline constexpr LCTYPE LOCALE_SNATIVECTRYNAME = 0x0008;
inline constexpr LCTYPE LOCALE_IDEFAULTLANGUAGE = 0x0009;
inline constexpr LCTYPE LOCALE_IDEFAULTCOUNTRY = 0x000A;
inline constexpr LCTYPE LOCALE_IDEFAULTCODEPAGE = 0x000B;
inline constexpr LCTYPE LOCALE_SLIST = 0x000C;
inline constexpr LCTYPE LOCALE_IMEASURE = 0x000D;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
inline constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
inline constexpr LCTYPE LOCALE_SGROUPING = 0x0010;
inline constexpr LCTYPE LOCALE_IDIGITS = 0x0011;
inline constexpr LCTYPE LOCALE_ILZERO = 0x0012;
inline constexpr LCTYPE LOCALE_SNATIVEDIGITS = 0x0013;
inline constexpr LCTYPE LOCALE_SCURRENCY = 0x0014;
inline constexpr LCTYPE LOCALE_SINTLSYMBOL = 0x0015;
inline constexpr LCTYPE LOCALE_SMONDECIMALSEP = 0x0016;
inline constexpr LCTYPE LOCALE_SMONTHOUSANDSEP = 0x0017;
inline constexpr LCTYPE LOCALE_SMONGROUPING = 0x0018;
inline constexpr LCTYPE LOCALE_ICURRDIGITS = 0x0019;
inline constexpr LCTYPE LOCALE_IINTLCURRDIGITS = 0x001A;
inline constexpr LCTYPE LOCALE_ICURRENCY = 0x001B;
inline constexpr LCTYPE LOCALE_INEGCURR = 0x001C;
inline constexpr LCTYPE LOCALE_SDATE = 0x001D;
inline constexpr LCTYPE LOCALE_STIME = 0x001E;
inline constexpr LCTYPE LOCALE_SSHORTDATE = 0x001F;
inline constexpr LCTYPE LOCALE_SLONGDATE = 0x0020;
inline constexpr LCTYPE LOCALE_IDATE = 0x0021;
inline constexpr LCTYPE LOCALE_ILDATE = 0x0022;
inline constexpr LCTYPE LOCALE_ITIME = 0x0023;
inline constexpr LCTYPE LOCALE_ICENTURY = 0x0024;
inline constexpr LCTYPE LOCALE_ITLZERO = 0x0025;
inline constexpr LCTYPE LOCALE_IDAYLZERO = 0x0026;
inline constexpr LCTYPE LOCALE_IMONLZERO = 0x0027;
inline constexpr LCTYPE LOCALE_S1159 = 0x0028;
inline constexpr LCTYPE LOCALE_S2359 = 0x0029;
inline constexpr LCTYPE LOCALE_SDAYNAME1 = 0x002A;  // Monday; 0x2B to 0x30 follow
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x0031;
inline constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x0038;  // January; 0x39 to 0x43 follow
inline constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x0044;
inline constexpr LCTYPE LOCALE_SPOSITIVESIGN = 0x0050;
inline constexpr LCTYPE LOCALE_SNEGATIVESIGN = 0x0051;
inline constexpr LCTYPE LOCALE_IPOSSIGNPOSN = 0x0052;
inline constexpr LCTYPE LOCALE_INEGSIGNPOSN = 0x0053;
inline constexpr LCTYPE LOCALE_IPOSSYMPRECEDES = 0x0054;
inline constexpr LCTYPE LOCALE_IPOSSEPBYSPACE = 0x0055;
inline constexpr LCTYPE LOCALE_INEGSYMPRECEDES = 0x0056;
inline constexpr LCTYPE LOCALE_INEGSEPBYSPACE = 0x0057;
inline constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x0059;
inline constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x005A;
inline constexpr LCTYPE LOCALE_SNAME = 0x005C;
inline constexpr LCTYPE LOCALE_SSHORTTIME = 0x0079;
inline constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;
inline constexpr LCTYPE LOCALE_SENGCOUNTRY = 0x1002;
inline constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
inline constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
inline constexpr LCTYPE LOCALE_ITIMEMARKPOSN = 0x1005;
inline constexpr LCTYPE LOCALE_SYEARMONTH = 0x1006;
inline constexpr LCTYPE LOCALE_SENGCURRNAME = 0x1007;
inline constexpr LCTYPE LOCALE_SNATIVECURRNAME = 0x1008;
inline constexpr LCTYPE LOCALE_ICALENDARTYPE = 0x1009;
inline constexpr LCTYPE LOCALE_IPAPERSIZE = 0x100A;
inline constexpr LCTYPE LOCALE_IOPTIONALCALENDAR = 0x100B;
inline constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C;
inline constexpr LCTYPE LOCALE_IFIRSTWEEKOFYEAR = 0x100D;
inline constexpr LCTYPE LOCALE_SMONTHNAME13 = 0x100E;
inline constexpr LCTYPE LOCALE_SABBREVMONTHNAME13 = 0x100F;
inline constexpr LCTYPE LOCALE_INEGNUMBER = 0x1010;
inline constexpr LCTYPE LOCALE_IDEFAULTMACCODEPAGE = 0x1011;

// Calendars and GetCalendarInfoW types.
inline constexpr CALID CAL_GREGORIAN = 1;
inline constexpr CALID CAL_GREGORIAN_US = 2;
inline constexpr CALID ENUM_ALL_CALENDARS = 0xFFFFFFFF;

inline constexpr CALTYPE CAL_NOUSEROVERRIDE = 0x80000000;
inline constexpr CALTYPE CAL_USE_CP_ACP = 0x40000000;
inline constexpr CALTYPE CAL_RETURN_NUMBER = 0x20000000;
inline constexpr CALTYPE CAL_ICALINTVALUE = 0x0001;
inline constexpr CALTYPE CAL_SCALNAME = 0x0002;
inline constexpr CALTYPE CAL_SSHORTDATE = 0x0005;
inline constexpr CALTYPE CAL_SLONGDATE = 0x0006;
inline constexpr CALTYPE CAL_SDAYNAME1 = 0x0007;  // Monday; 0x08 to 0x0D follow
inline constexpr CALTYPE CAL_SABBREVDAYNAME1 = 0x000E;
inline constexpr CALTYPE CAL_SMONTHNAME1 = 0x0015;  // January; up to CAL_SMONTHNAME13 0x21
inline constexpr CALTYPE CAL_SMONTHNAME13 = 0x0021;
inline constexpr CALTYPE CAL_SABBREVMONTHNAME1 = 0x0022;
inline constexpr CALTYPE CAL_SABBREVMONTHNAME13 = 0x002E;
inline constexpr CALTYPE CAL_SYEARMONTH = 0x002F;
inline constexpr CALTYPE CAL_ITWODIGITYEARMAX = 0x0030;
inline constexpr CALTYPE CAL_SSHORTESTDAYNAME1 = 0x0031;

// Enumeration flags.
inline constexpr DWORD DATE_SHORTDATE = 0x00000001;
inline constexpr DWORD DATE_LONGDATE = 0x00000002;
inline constexpr DWORD DATE_YEARMONTH = 0x00000008;
inline constexpr DWORD TIME_NOSECONDS = 0x00000002;

using CALINFO_ENUMPROCW = BOOL (*)(LPWSTR);
using TIMEFMT_ENUMPROCW = BOOL (*)(LPWSTR);
using DATEFMT_ENUMPROCW = BOOL (*)(LPWSTR);

// The text of `LCType` (plus its terminator) in the buffer; answers the
// characters written with the terminator, with cchData 0 the characters
// needed; 0 with the last error 87 (unknown locale), 1004 (unknown type) or
// 122 (buffer too small).  LOCALE_RETURN_NUMBER on a numeric type writes the
// value as a DWORD into the buffer and answers 2.
int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);
// The same for calendar values of the Gregorian calendar (1 or 2);
// CAL_RETURN_NUMBER puts a numeric value into *lpValue and answers 2.
int GetCalendarInfoW(
    LCID Locale, CALID Calendar, CALTYPE CalType, LPWSTR lpCalData, int cchData, LPDWORD lpValue);
// Hands every value (for CAL_SSHORTDATE, CAL_SLONGDATE and CAL_SYEARMONTH
// every picture the locale lists) to the callback until it answers FALSE.
BOOL EnumCalendarInfoW(
    CALINFO_ENUMPROCW lpCalInfoEnumProc, LCID Locale, CALID Calendar, CALTYPE CalType);
BOOL EnumTimeFormatsW(TIMEFMT_ENUMPROCW lpTimeFmtEnumProc, LCID Locale, DWORD dwFlags);
BOOL EnumDateFormatsW(DATEFMT_ENUMPROCW lpDateFmtEnumProc, LCID Locale, DWORD dwFlags);

LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();
LCID GetThreadLocale();

// Chooses the user (or system) default locale, 1033 or 1031; answers the
// previous one, or 0 (nothing changed) for a locale the platform lacks.
LCID vxSetUserDefaultLocale(LCID locale);
LCID vxSetSystemDefaultLocale(LCID locale);

namespace vx::nls {

// The user locale's value of a WIN.INI [intl] key ("sDecimal", "iDate",
// "sShortDate" ...; case-insensitive), or none for a key [intl] lacks.
std::optional<std::u16string> intlSetting(std::u16string_view key);

}  // namespace vx::nls
