// The locale date and time parser: a picture ("dd.MM.yyyy", "h:mm:ss tt")
// is read element by element and matched against the text.

#include "runtime/locale/locale_date_parser.h"

#include <mutex>
#include <string_view>

#include "platform/base/ascii_case.h"
#include "platform/kernel/time.h"
#include "platform/nls/locale_info.h"
#include "runtime/values/date_time.h"

namespace {

// Reads a date, a time or both from text by trying the pictures of a locale one after another.
// dtParseWithLocale and dtParseWithLocaleId load a LocaleDateFormats and hand it to trySet, which
// goes through matchAny and matchPicture for the date part and then for the time part.
// matchPicture splits the picture into elements with readPicture, and a PictureMatcher walks
// elements and text together, collecting Fields. The fields become a Moment, and trySet stores it
// in the caller's ShDateTime only once the whole attempt has succeeded, so a failed locale leaves
// the value untouched for the next one.
constexpr size_t kMaxPictures = 15;
constexpr size_t kMaxPictureLength = 511;

// ---- loading ----------------------------------------------------------

std::u16string localeText(LCID locale, LCTYPE type)
{
    // A call that fails, also because the text does not fit the buffer, returns 0 and gives an
    // empty string. An empty picture never matches, and an empty name or designator is passed
    // over.
    WCHAR buffer[512];
    const int n = GetLocaleInfoW(locale, type, buffer, 512);
    return n > 0 ? std::u16string(buffer) : std::u16string();
}

std::u16string calendarText(LCID locale, DWORD calendar, CALTYPE type)
{
    WCHAR buffer[512];
    const int n = GetCalendarInfoW(locale, calendar, type, buffer, 512, nullptr);
    return n > 0 ? std::u16string(buffer) : std::u16string();
}

// Reads the parts that dtLocaleFormatsRefresh renews: the three main pictures and the two-digit
// year limit. The names and the enumerated picture lists are not touched here.
void readPictures(LocaleDateFormats& set)
{
    set.shortDatePicture = localeText(set.locale, LOCALE_SSHORTDATE);
    set.longDatePicture = localeText(set.locale, LOCALE_SLONGDATE);
    set.timePicture = localeText(set.locale, LOCALE_STIMEFORMAT);
    DWORD limit = 0;
    // CAL_RETURN_NUMBER makes the call write a number to limit, hence the null buffer of size 0.
    // If the call fails, twoDigitYearMax keeps its previous value.
    if (GetCalendarInfoW(set.locale, set.calendar, CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER,
            nullptr, 0, &limit) != 0)
        set.twoDigitYearMax = static_cast<int32_t>(limit);
}

// The enumeration callbacks get no context of their own: they collect into
// this buffer, guarded for the three enumerations of one load.
std::mutex g_enumerationLock;
// Holds the pictures of one enumeration at a time; dtLocaleFormatsLoad empties it before and after
// each.
std::vector<std::u16string> g_enumerated;

// Returning FALSE ends the enumeration, so the 16th picture and those after it are dropped. A
// picture longer than 511 units is cut, not skipped.
BOOL collectPicture(LPWSTR picture)
{
    if (g_enumerated.size() >= kMaxPictures)
        return FALSE;
    std::u16string text(picture);
    if (text.size() > kMaxPictureLength)
        text.resize(kMaxPictureLength);
    g_enumerated.push_back(std::move(text));
    return TRUE;
}

// ---- matching one picture ---------------------------------------------

enum ElementKind {
    YEAR,
    MONTH,
    DAY,
    HOUR12,
    HOUR24,
    MINUTE,
    SECOND,
    DESIGNATOR,
    BLANK,
    SEPARATOR,
    LITERAL
};

// One step of a picture. "dd.MM.yyyy" becomes DAY with count 2, SEPARATOR ".", MONTH with count 2,
// SEPARATOR "." and YEAR with count 4. separator is filled only for SEPARATOR and literal only for
// LITERAL.
struct Element {
    ElementKind kind;
    int count = 0;  // letters in the run
    WCHAR separator = 0;
    std::u16string literal;
};

bool isBlank(WCHAR c) { return c == u' ' || c == u'\t'; }

bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// The elements of a picture; false when it holds anything else.
bool readPicture(std::u16string_view picture, std::vector<Element>& elements)
{
    for (size_t i = 0; i < picture.size();) {
        const WCHAR c = picture[i];
        Element e{};
        // Moves i past the run of the letter c and returns its length. Case is ignored only for
        // the year, day and second letters; "M" and "m", like "H" and "h", mean different elements
        // and must not merge.
        auto run = [&](bool anyCase) {
            size_t n = 0;
            while (i + n < picture.size() &&
                (picture[i + n] == c ||
                    (anyCase && vx::asciiLower(picture[i + n]) == vx::asciiLower(c))))
                ++n;
            i += n;
            return static_cast<int>(n);
        };
        switch (c) {
        case u'y':
        case u'Y':
            e.kind = YEAR;
            e.count = run(true);
            break;
        case u'M':
            e.kind = MONTH;
            e.count = run(false);
            break;
        case u'd':
        case u'D':
            e.kind = DAY;
            e.count = run(true);
            break;
        case u'h':
            e.kind = HOUR12;
            e.count = run(false);
            break;
        case u'H':
            e.kind = HOUR24;
            e.count = run(false);
            break;
        case u'm':
            e.kind = MINUTE;
            e.count = run(false);
            break;
        case u's':
        case u'S':
            e.kind = SECOND;
            e.count = run(true);
            break;
        case u't':
            e.kind = DESIGNATOR;
            e.count = run(false);
            break;
        // Each blank becomes an element of its own, while a run of letters becomes one.
        case u' ':
        case u'\t':
            e.kind = BLANK;
            ++i;
            break;
        case u'-':
        case u'.':
        case u'/':
        case u':':
        case u';':
        // An unquoted capital "T" is a separator, as in "yyyy-MM-ddTHH:mm:ss"; the small "t"
        // stands for the AM/PM designator.
        case u'T':
        case u'\\':
            e.kind = SEPARATOR;
            e.separator = c;
            ++i;
            break;
        // Quoted text is taken up to the closing quote, and a doubled quote inside it stands for
        // one: 'o''clock' gives the literal o'clock. If the closing quote is absent, the picture
        // is refused.
        case u'\'':
            e.kind = LITERAL;
            for (++i;; ++i) {
                if (i >= picture.size())
                    return false;
                if (picture[i] == u'\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
                        e.literal += u'\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                e.literal += picture[i];
            }
            break;
        // An unquoted character without a meaning here makes the picture unusable, and matchAny
        // goes on to the next one.
        default:
            return false;
        }
        elements.push_back(std::move(e));
    }
    return true;
}

// The numbers read so far; -1 marks one that the picture has not supplied. 0 cannot serve as that
// mark because it is a valid hour, minute and second.
struct Fields {
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
    int designator = 0;  // 1 AM, 2 PM
    bool hour24 = false;

    bool completeDate() const { return year >= 0 && month >= 0 && day >= 0; }
    bool completeTime() const { return hour >= 0 && minute >= 0 && second >= 0; }
    // A picture that read only names of days, literals or a designator has no number and counts as
    // a failure in match.
    bool any() const
    {
        return year >= 0 || month >= 0 || day >= 0 || hour >= 0 || minute >= 0 || second >= 0;
    }
};

struct Moment {
    int year, month, day, hour, minute, second;
};

// Walks one picture over the text from a given position. pos_ only moves forward and never passes
// the end of the text, which keeps the subtractions text_.size() - pos_ from wrapping. The matcher
// holds a reference to the set and a view of the text, so both must outlive it. A new one is made
// for each picture, because a failed match leaves pos_ and the fields half changed.
class PictureMatcher {
public:
    PictureMatcher(const LocaleDateFormats& set, std::u16string_view text, size_t pos)
        : set_(set), text_(text), pos_(pos)
    {
    }

    // Matches the elements; false when the picture fails.
    bool match(const std::vector<Element>& elements)
    {
        bool afterSeparator = false;
        for (const Element& e : elements) {
            // Set by a blank of the picture that found the text used up; nothing but the end of
            // the picture may follow. With "h:mm:ss tt" the text "1:02:03" fails at the designator
            // for this reason.
            if (atEnd_)
                return false;
            const bool wasSeparator = afterSeparator;
            afterSeparator = false;
            switch (e.kind) {
            case BLANK:
                // A blank of the picture takes any number of blanks in the text. It may be absent
                // right after a separator, so "d. M. yyyy" also reads "5.3.2024", or once a full
                // date or time has been read.
                if (pos_ >= text_.size()) {
                    atEnd_ = true;
                } else if (isBlank(text_[pos_])) {
                    skipBlanks();
                } else if (!wasSeparator && !complete()) {
                    return false;
                }
                break;
            case SEPARATOR:
                skipBlanks();
                // A missing separator is forgiven only when a date or time is already complete:
                // "yyyy.MM.dd." accepts "2024.03.05" without the last dot.
                if (pos_ < text_.size() && text_[pos_] == e.separator)
                    ++pos_;
                else if (!complete())
                    return false;
                afterSeparator = true;
                break;
            case LITERAL:
                if (!literal(e.literal))
                    return false;
                break;
            default:
                skipBlanks();
                if (!field(e))
                    return false;
                break;
            }
        }
        // Done after the loop because the designator may stand before the hour in the picture.
        // "3:05:00 PM" turns hour 3 into 15, while 12 PM stays 12; an hour read by a 24-hour
        // element is left alone.
        if (f_.designator != 0 && !f_.hour24 && f_.designator == 2 && f_.hour >= 1 && f_.hour <= 11)
            f_.hour += 12;
        return f_.any();
    }

    const Fields& fields() const { return f_; }
    size_t position() const { return pos_; }

private:
    // Tells match when missing blanks and separators may be overlooked, since by then the picture
    // has supplied a full date or a full time.
    bool complete() const { return f_.completeDate() || f_.completeTime(); }

    void skipBlanks()
    {
        while (pos_ < text_.size() && isBlank(text_[pos_]))
            ++pos_;
    }

    int digitsAhead() const
    {
        int n = 0;
        while (pos_ + n < text_.size() && isDigit(text_[pos_ + n]))
            ++n;
        return n;
    }

    // The caller must have made sure with digitsAhead that count digits are there; neither take
    // nor peek tests the end of the text.
    int take(int count)
    {
        int value = 0;
        for (int k = 0; k < count; ++k)
            value = value * 10 + (text_[pos_++] - u'0');
        return value;
    }

    int peek(int count) const
    {
        int value = 0;
        for (int k = 0; k < count; ++k)
            value = value * 10 + (text_[pos_ + k] - u'0');
        return value;
    }

    // One or two digits: two when two are present and `fits` their value.
    template <typename Fits>
    int oneOrTwo(Fits fits)
    {
        const int ahead = digitsAhead();
        if (ahead == 0)
            return -1;
        // For a month, "12" is taken whole, but "25" does not fit the limit of 13: only the 2 is
        // taken and the 5 is left for the next element.
        if (ahead >= 2 && fits(peek(2)))
            return take(2);
        return take(1);
    }

    // The two digits are consumed even when the value is out of range; the -1 then makes the
    // caller give up the picture, so the position no longer matters. A third digit is left in
    // place.
    int exactlyTwo(int low, int high)
    {
        if (digitsAhead() < 2)
            return -1;
        const int v = take(2);
        return v >= low && v <= high ? v : -1;
    }

    // The position (1-based) of the first name the text begins with.
    int name(const std::u16string* names, int count)
    {
        for (int k = 0; k < count; ++k) {
            const std::u16string& n = names[k];
            if (n.empty() || text_.size() - pos_ < n.size())
                continue;
            bool same = true;
            for (size_t c = 0; c < n.size() && same; ++c)
                same = vx::asciiLower(text_[pos_ + c]) == vx::asciiLower(n[c]);
            if (same) {
                pos_ += n.size();
                return k + 1;
            }
        }
        return -1;
    }

    // Reads one number, name or designator at pos_, where match has already skipped the blanks,
    // and stores it in f_. False makes the whole picture fail.
    bool field(const Element& e)
    {
        switch (e.kind) {
        case YEAR: {
            // A single "y" is never matched; three or more letters ask for four digits. The run of
            // digits must have exactly the wanted length, so "yy" does not take the first half of
            // "2024".
            if (e.count == 1)
                return false;
            const int want = e.count == 2 ? 2 : 4;
            if (digitsAhead() != want)
                return false;
            int year = take(want);
            if (want == 2) {
                // Picks the latest century that keeps the year within twoDigitYearMax. With a
                // limit of 2029, 24 becomes 2024, while 30 would be 2030 and therefore becomes
                // 1930.
                const int limit = set_.twoDigitYearMax;
                int century = limit / 100;
                if (year + century * 100 > limit)
                    --century;
                year += century * 100;
            }
            if (year < 1 || year > 9999)
                return false;
            f_.year = year;
            return true;
        }
        // Month 13 is let through here since the tables have room for 13 names. A two-digit "00"
        // passes exactlyTwo but is refused by the check that follows.
        case MONTH: {
            int month;
            if (e.count >= 3)
                month = name(e.count == 3 ? set_.abbrevMonthNames : set_.monthNames, 13);
            else if (e.count == 2)
                month = exactlyTwo(0, 13);
            else
                month = oneOrTwo([](int v) { return v <= 13; });
            if (month < 1 || month > 13)
                return false;
            f_.month = month;
            return true;
        }
        case DAY: {
            // The name of a day has to be present in the text but is not stored or compared with
            // the date.
            if (e.count >= 3)
                return name(e.count == 3 ? set_.abbrevDayNames : set_.dayNames, 7) > 0;
            const int day =
                e.count == 2 ? exactlyTwo(0, 31) : oneOrTwo([](int v) { return v < 32; });
            if (day < 1 || day > 31)
                return false;
            f_.day = day;
            return true;
        }
        case HOUR12: {
            int hour;
            if (e.count >= 2) {
                hour = exactlyTwo(1, 12);
            } else {
                const int ahead = digitsAhead();
                // Only 10, 11 and 12 are taken as two digits; otherwise one digit is read. For
                // "13:05" this takes the 1, and the picture "h:mm" then fails at the 3. A 0 is
                // accepted only as the last character of the text.
                if (ahead >= 2 && peek(2) >= 10 && peek(2) <= 12)
                    hour = take(2);
                else if (ahead >= 1 && (text_[pos_] != u'0' || pos_ + 1 == text_.size()))
                    hour = take(1);
                else
                    hour = -1;
            }
            if (hour < 0 || hour > 23)
                return false;
            f_.hour = hour;
            f_.hour24 = false;
            return true;
        }
        case HOUR24: {
            int hour;
            if (e.count >= 2) {
                hour = exactlyTwo(0, 23);
            } else {
                const int ahead = digitsAhead();
                // Unlike the other one-letter numbers, two digits are taken without falling back
                // to one: "24" fails instead of being read as 2.
                if (ahead >= 2) {
                    hour = take(2);
                    if (hour > 23)
                        return false;
                } else {
                    hour = ahead == 1 ? take(1) : -1;
                }
            }
            if (hour < 0 || hour > 23)
                return false;
            f_.hour = hour;
            f_.hour24 = true;
            return true;
        }
        case MINUTE:
        case SECOND: {
            const int v = e.count >= 2 ? exactlyTwo(0, 59) : oneOrTwo([](int x) { return x < 60; });
            if (v < 0 || v > 59)
                return false;
            (e.kind == MINUTE ? f_.minute : f_.second) = v;
            return true;
        }
        // The length of the run does not matter: "t" also needs the full designator text. A locale
        // without designators fails here, because an empty one matches nothing.
        case DESIGNATOR: {
            auto begins = [&](const std::u16string& d) {
                if (d.empty() || text_.size() - pos_ < d.size())
                    return false;
                for (size_t c = 0; c < d.size(); ++c)
                    if (vx::asciiLower(text_[pos_ + c]) != vx::asciiLower(d[c]))
                        return false;
                pos_ += d.size();
                return true;
            };
            if (begins(set_.amDesignator))
                f_.designator = 1;
            else if (begins(set_.pmDesignator))
                f_.designator = 2;
            else
                return false;
            return true;
        }
        default:
            return false;
        }
    }

    // Compares the first word of the literal exactly, case included. With the picture "d' de
    // 'MMMM" and the text "5 de mayo", the literal asks for a blank, matches "de" and then needs
    // another blank after it, which it leaves for the next element to skip.
    bool literal(std::u16string_view lit)
    {
        if (lit.empty())
            return true;
        if (isBlank(lit[0])) {
            if (pos_ >= text_.size() || !isBlank(text_[pos_]))
                return false;
            while (!lit.empty() && isBlank(lit[0]))
                lit.remove_prefix(1);
        }
        skipBlanks();
        size_t cut = 1;
        while (cut < lit.size() && !isBlank(lit[cut]))
            ++cut;
        if (text_.size() - pos_ < cut || text_.compare(pos_, cut, lit.substr(0, cut)) != 0)
            return false;
        pos_ += cut;
        if (cut < lit.size() && (pos_ >= text_.size() || !isBlank(text_[pos_])))
            return false;
        return true;
    }

    const LocaleDateFormats& set_;
    std::u16string_view text_;
    size_t pos_;
    bool atEnd_ = false;
    Fields f_;
};

bool onlyBlanks(std::u16string_view rest, bool lineEnds)
{
    for (WCHAR c : rest)
        if (!isBlank(c) && !(lineEnds && (c == u'\r' || c == u'\n')))
            return false;
    return true;
}

// Supplies the local date and time from which matchPicture fills the fields a partial picture
// leaves open.
Moment now()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

// Matches one picture of the date part or of the time part.
bool matchPicture(const LocaleDateFormats& set, const std::u16string& picture,
    std::u16string_view text, size_t start, bool datePart, bool whole, Moment& result, size_t& end)
{
    // An empty picture fails for partial matches too, since match then finds no number.
    if (picture.empty() && whole)
        return false;
    std::vector<Element> elements;
    if (!readPicture(picture, elements))
        return false;
    PictureMatcher m(set, text, start);
    if (!m.match(elements))
        return false;
    const Fields& f = m.fields();
    Moment t = now();
    // A whole match needs the complete part it was asked for, date or time. A partial match lays
    // the fields it found over the current moment and accepts either a complete date or a complete
    // time. datePart matters only for a whole match.
    if (whole) {
        if (datePart && !f.completeDate())
            return false;
        if (!datePart && !f.completeTime())
            return false;
        if (datePart) {
            t = {f.year, f.month, f.day, 0, 0, 0};
            if (f.completeTime()) {
                t.hour = f.hour;
                t.minute = f.minute;
                t.second = f.second;
            }
        } else {
            t.hour = f.hour;
            t.minute = f.minute;
            t.second = f.second;
        }
    } else {
        if (f.year >= 1 && f.year <= 9998)
            t.year = f.year;
        if (f.month >= 1 && f.month <= 13)
            t.month = f.month;
        if (f.day >= 1 && f.day <= 31)
            t.day = f.day;
        if (f.hour >= 0 && f.hour <= 23)
            t.hour = f.hour;
        if (f.minute >= 0 && f.minute <= 59)
            t.minute = f.minute;
        if (f.second >= 0 && f.second <= 59)
            t.second = f.second;
    }
    // Refuses pictures such as "MMMM yyyy", which give neither a full date nor a full time; for
    // whole matches the checks above have already settled this.
    if (!f.completeDate() && !f.completeTime())
        return false;
    // match itself does not ask that the text be used up, so text left over is refused here.
    if (whole && !onlyBlanks(text.substr(m.position()), false))
        return false;
    // result and end are written only after a success, so matchAny can try the next picture with
    // the same variables.
    result = t;
    end = m.position();
    return true;
}

// Tries the main picture, then every listed picture that differs from it.
bool matchAny(const LocaleDateFormats& set, const std::u16string& main,
    const std::vector<std::u16string>& listed, std::u16string_view text, size_t start,
    bool datePart, bool whole, Moment& result, size_t& end)
{
    if (matchPicture(set, main, text, start, datePart, whole, result, end))
        return true;
    // The listed pictures usually contain the main one as well; the comparison avoids trying it a
    // second time.
    for (const std::u16string& picture : listed)
        if (picture != main &&
            matchPicture(set, picture, text, start, datePart, whole, result, end))
            return true;
    return false;
}

bool trySet(
    const LocaleDateFormats& set, ShDateTime* value, std::u16string_view text, int kind, bool whole)
{
    Moment date{1900, 1, 1, 0, 0, 0};
    Moment time{1900, 1, 1, 0, 0, 0};
    size_t pos = 0;
    if (kind == DT_LOCALE_DATETIME || kind == DT_LOCALE_DATE) {
        // For a combined value the time follows the date, so the date need not reach the end of
        // the text; the whole rule is then applied to the time part.
        const bool dateWhole = kind == DT_LOCALE_DATETIME ? false : whole;
        // Short pictures come before long ones, and the first that matches fixes pos. If the time
        // then fails, no other date picture is tried.
        if (!matchAny(set, set.shortDatePicture, set.shortDatePictures, text, 0, true, dateWhole,
                date, pos) &&
            !matchAny(set, set.longDatePicture, set.longDatePictures, text, 0, true, dateWhole,
                date, pos))
            return false;
    }
    if (kind == DT_LOCALE_DATETIME || kind == DT_LOCALE_TIME) {
        size_t end = 0;
        // Starts where the date ended: "05.03.2024 14:05:09" with "dd.MM.yyyy" leaves pos at 10,
        // and the blank there is skipped by the first time element.
        if (!matchAny(set, set.timePicture, set.timePictures, text, pos, false, whole, time, end)) {
            if (kind == DT_LOCALE_TIME)
                return false;
            // A date without a time keeps the time 00:00:00.
            if (whole && !onlyBlanks(text.substr(pos), true))
                return false;
            time = {1900, 1, 1, 0, 0, 0};
        }
    }
    // A time alone is placed on 1 January 1900, and a date alone gets 00:00:00 even when its
    // picture also read a time.
    Moment r = kind == DT_LOCALE_TIME ? Moment{1900, 1, 1, time.hour, time.minute, time.second}
        : kind == DT_LOCALE_DATE
        ? Moment{date.year, date.month, date.day, 0, 0, 0}
        : Moment{date.year, date.month, date.day, time.hour, time.minute, time.second};
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(r.year);
    st.wMonth = static_cast<WORD>(r.month);
    st.wDay = static_cast<WORD>(r.day);
    st.wHour = static_cast<WORD>(r.hour);
    st.wMinute = static_cast<WORD>(r.minute);
    st.wSecond = static_cast<WORD>(r.second);
    FILETIME ft;
    // Used only as a check of the calendar: the conversion fails for a date that does not exist,
    // such as 31 February or month 13. ft itself is not needed.
    if (!SystemTimeToFileTime(&st, &ft))
        return false;
    // ShDateTime counts years from 1900 and months from 0, so 5 March 2024 is stored as year 124,
    // month 2, day 5.
    value->year = static_cast<int16_t>(r.year - 1900);
    value->month = static_cast<uint8_t>(r.month - 1);
    value->day = static_cast<uint8_t>(r.day);
    value->hour = static_cast<uint8_t>(r.hour);
    value->minute = static_cast<uint8_t>(r.minute);
    value->second = static_cast<uint8_t>(r.second);
    return true;
}

// Kept between calls of dtParseWithLocale, so that names and picture lists are loaded again only
// when the user or system locale changes.
LocaleDateFormats g_userSet;
LocaleDateFormats g_systemSet;

}  // namespace

void dtLocaleFormatsFree(LocaleDateFormats* set)
{
    if (set == nullptr)
        return;
    *set = LocaleDateFormats{};
}

// Answers 1 in every case; a locale call that fails only leaves its text empty. set must not be
// null. A set already loaded for the same locale and calendar is kept as it is, and any other
// content is discarded first.
int dtLocaleFormatsLoad(LocaleDateFormats* set, LCID locale, DWORD calendar)
{
    if (set->loaded && set->locale == locale && set->calendar == calendar)
        return 1;
    dtLocaleFormatsFree(set);
    set->locale = locale;
    set->calendar = calendar;
    readPictures(*set);
    set->amDesignator = localeText(locale, LOCALE_S1159);
    set->pmDesignator = localeText(locale, LOCALE_S2359);
    // The name constants are consecutive, so adding k steps through the days and, below, through
    // the 13 months. A calendar with 12 months may leave the 13th name empty.
    for (DWORD k = 0; k < 7; ++k) {
        set->dayNames[k] = calendarText(locale, calendar, CAL_SDAYNAME1 + k);
        set->abbrevDayNames[k] = calendarText(locale, calendar, CAL_SABBREVDAYNAME1 + k);
    }
    for (DWORD k = 0; k < 13; ++k) {
        set->monthNames[k] = calendarText(locale, calendar, CAL_SMONTHNAME1 + k);
        set->abbrevMonthNames[k] = calendarText(locale, calendar, CAL_SABBREVMONTHNAME1 + k);
    }
    {
        // Held over all three enumerations because they share g_enumerated.
        std::lock_guard<std::mutex> lock(g_enumerationLock);
        auto enumerate = [](auto call, std::vector<std::u16string>& into) {
            g_enumerated.clear();
            call();
            into = std::move(g_enumerated);
            // A vector that has been moved from has no guaranteed content, so it is emptied
            // explicitly.
            g_enumerated.clear();
        };
        enumerate([&] { EnumCalendarInfoW(collectPicture, locale, calendar, CAL_SLONGDATE); },
            set->longDatePictures);
        enumerate([&] { EnumCalendarInfoW(collectPicture, locale, calendar, CAL_SSHORTDATE); },
            set->shortDatePictures);
        enumerate([&] { EnumTimeFormatsW(collectPicture, locale, 0); }, set->timePictures);
    }
    // Set last, after all the texts are in place, since it is what lets the next load return
    // early.
    set->loaded = true;
    return 1;
}

// dtLocaleFormatsLoad returns early while the locale stays the same, so this is what picks up
// pictures the user has changed in the meantime. It acts only on a loaded set of the user's
// current default locale.
void dtLocaleFormatsRefresh(LocaleDateFormats* set)
{
    if (set != nullptr && set->loaded && GetUserDefaultLCID() == set->locale)
        readPictures(*set);
}

// Answers 0 on success and 6 on failure, also for null arguments. Only whole equal to 1 asks that
// the entire text be used; other values allow a partial match.
int dtParseWithLocale(ShDateTime* value, const WCHAR* text, int kind, int whole)
{
    if (value == nullptr || text == nullptr)
        return 6;
    const std::u16string_view t(text);
    const LCID user = GetUserDefaultLCID();
    dtLocaleFormatsLoad(&g_userSet, user, CAL_GREGORIAN);
    dtLocaleFormatsRefresh(&g_userSet);
    if (trySet(g_userSet, value, t, kind, whole == 1))
        return 0;
    const LCID system = GetSystemDefaultLCID();
    // The system locale is a second attempt, made only when it differs from the user's, as the
    // same pictures would fail again.
    if (system != user) {
        dtLocaleFormatsLoad(&g_systemSet, system, CAL_GREGORIAN);
        if (trySet(g_systemSet, value, t, kind, whole == 1))
            return 0;
    }
    return 6;
}

int dtParseWithLocaleId(
    ShDateTime* value, const WCHAR* text, int kind, LCID locale, DWORD calendar, int whole)
{
    if (value == nullptr || text == nullptr)
        return 6;
    // A local set is loaded from scratch on each call, so the shared sets are neither used nor
    // changed. There is no second attempt with another locale.
    LocaleDateFormats set;
    dtLocaleFormatsLoad(&set, locale, calendar);
    const bool ok = trySet(set, value, text, kind, whole == 1);
    dtLocaleFormatsFree(&set);
    return ok ? 0 : 6;
}
