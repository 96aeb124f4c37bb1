// Compiler of date-time display formats: up to three sections of day,
// month, year, hour, minute, second and fraction letters, AM/PM forms,
// colours, locale pictures and literal text.

#include <string_view>

#include "platform/base/ascii_case.h"
#include "runtime/format/format_compiler_support.h"

using namespace vx::format;

namespace {

enum DateKeyword { KEY_CURRENT = 1, KEY_SHORTDATE, KEY_LONGDATE, KEY_TIME };

// GENERAL and SHORTDATE share a key, so both insert the short date picture. The lookup in
// bracket() passes the entry count as a literal 5, which must change with this table.
const FmtKeyword kDateKeywords[] = {
    {u"CURRENT", KEY_CURRENT},
    {u"GENERAL", KEY_SHORTDATE},
    {u"LONGDATE", KEY_LONGDATE},
    {u"SHORTDATE", KEY_SHORTDATE},
    {u"TIME", KEY_TIME},
};

// Translates the format in one pass from left to right, writing units to sink_ as it goes. Most
// elements can be written at once; the exception is the hour, whose clock may be settled by an
// AM/PM form further on, so ampm() goes back and changes units already written. Errors leave
// through fail(), and the code after such a call counts on it not returning.
class DateTimeCompiler {
public:
    DateTimeCompiler(WCHAR* out, const WCHAR* format, int capacity, int pictureDepth)
        : sink_{out, capacity}, text_(format), depth_(pictureDepth)
    {
    }

    void run()
    {
        if (text_.empty())
            fail(FMT_ERR_END);
        startSection();
        // Remembers whether the last element was a section separator: "yyyy;" is refused because
        // nothing follows the semicolon. A quoted or escaped semicolon does not count, since its
        // element starts with the quote or backslash.
        bool afterSemicolon = false;
        while (i_ < text_.size()) {
            afterSemicolon = text_[i_] == u';';
            element();
        }
        if (afterSemicolon)
            fail(FMT_ERR_END);
        sink_.put(FMT_DT_END);
        sink_.put(0);
    }

private:
    void startSection() { vx::format::startSection(sink_, sections_, 3, FMT_SECTION_VALUE); }

    // Counts without moving i_ and ignores case, so "Dd" is a run of 2. Callers already stand on
    // the letter, so the result is at least 1.
    size_t runLength(WCHAR letter) const
    {
        size_t n = 0;
        while (i_ + n < text_.size() && vx::asciiLower(text_[i_ + n]) == letter)
            ++n;
        return n;
    }

    // A run of "m" is minutes after an hour (with no AM/PM element since),
    // or when the character three places after it is "s".
    bool minutesAhead() const
    {
        if (hourSinceMinutes_)
            return true;
        // The distance is fixed at three, whatever the length of the run: in both "mm:ss" and
        // "m:ss" the character at index 3 is "s", so the run is minutes.
        return i_ + 3 < text_.size() && vx::asciiLower(text_[i_ + 3]) == u's';
    }

    void element()
    {
        const WCHAR c = text_[i_];
        const WCHAR letter = vx::asciiLower(c);
        switch (letter) {
        case u'd': {
            const size_t n = runLength(letter);
            if (n > 4)
                fail(FMT_ERR_DAY);
            // Relies on the four day opcodes being consecutive: "ddd" gives 5 + 3 - 1 = 7,
            // FMT_DT_DAY_ABBR. The month opcodes below are used the same way, "mmmm" giving 4,
            // FMT_DT_MONTH_NAME.
            sink_.put(static_cast<WCHAR>(FMT_DT_DAY + n - 1));
            i_ += n;
            return;
        }
        case u'm': {
            const size_t n = runLength(letter);
            if (minutesAhead()) {
                if (n > 2)
                    fail(FMT_ERR_MINUTES);
                sink_.put(n == 1 ? FMT_DT_MINUTE : FMT_DT_MINUTE2);
                // One hour claims one run of minutes; a later "m" run is a month again unless the
                // look-ahead finds an "s".
                hourSinceMinutes_ = false;
            } else {
                if (n > 4)
                    fail(FMT_ERR_MONTH);
                sink_.put(static_cast<WCHAR>(FMT_DT_MONTH + n - 1));
            }
            i_ += n;
            return;
        }
        case u'y': {
            const size_t n = runLength(letter);
            if (n != 2 && n != 4)
                fail(FMT_ERR_YEAR);
            sink_.put(n == 2 ? FMT_DT_YEAR2 : FMT_DT_YEAR4);
            i_ += n;
            return;
        }
        case u'h': {
            const size_t n = runLength(letter);
            if (n > 2)
                fail(FMT_ERR_HOUR);
            // Hours after an AM/PM form get the 12-hour opcode at once; those before it are
            // changed by ampm(). A semicolon does not clear ampmSeen_, so the choice carries into
            // later sections.
            if (ampmSeen_)
                sink_.put(n == 1 ? FMT_DT_HOUR12 : FMT_DT_HOUR12_2);
            else
                sink_.put(n == 1 ? FMT_DT_HOUR24 : FMT_DT_HOUR24_2);
            hourSinceMinutes_ = true;
            i_ += n;
            return;
        }
        case u's': {
            const size_t n = runLength(letter);
            if (n > 2)
                fail(FMT_ERR_SECONDS);
            sink_.put(n == 1 ? FMT_DT_SECOND : FMT_DT_SECOND2);
            i_ += n;
            return;
        }
        case u'f': {
            const size_t n = runLength(letter);
            if (n > 6)
                fail(FMT_ERR_FRACTION);
            sink_.put(FMT_DT_FRACTION);
            // The digit count, 1 to 6, is a parameter with the same values as some opcodes, so
            // whoever walks the units must skip it.
            sink_.put(static_cast<WCHAR>(n));
            i_ += n;
            return;
        }
        case u'a':
            // An unquoted "a" can only begin an AM/PM form; anything else fails. As literal text
            // it has to be quoted or escaped.
            ampm();
            return;
        default:
            break;
        }
        switch (c) {
        case u'\'':
            quotedLiteral(sink_, text_, i_, u'\'', true);
            return;
        case u'"':
            quotedLiteral(sink_, text_, i_, u'"', false);
            return;
        case u'\\':
            escapedLiteral(sink_, text_, i_);
            return;
        case u'[':
            bracket();
            return;
        case u';':
            // The end unit of the current section must come before the next section's marker.
            ++i_;
            sink_.put(FMT_DT_END);
            startSection();
            return;
        default:
            sink_.put(c);
            ++i_;
            return;
        }
    }

    void ampm()
    {
        const std::u16string_view rest = std::u16string_view(text_).substr(i_);
        static const struct {
            std::u16string_view text;
            WCHAR unit;
        } forms[] = {
            {u"AM/PM", FMT_DT_AMPM},
            {u"am/pm", FMT_DT_AMPM_LOWER},
            {u"A/P", FMT_DT_AP},
            {u"a/p", FMT_DT_AP_LOWER},
        };
        for (const auto& form : forms) {
            // The comparison is exact in case, as case selects the opcode: "AM/PM" and "am/pm" are
            // accepted, "Am/Pm" is an error.
            if (rest.starts_with(form.text)) {
                sink_.put(form.unit);
                i_ += form.text.size();
                ampmSeen_ = true;
                hourSinceMinutes_ = false;
                // Every hour written so far is on the 12-hour clock.
                for (int p = 0; p < sink_.pos; ++p) {
                    // Changed in place: in "h:mm AM/PM" the hour was written as 11 and becomes 13,
                    // FMT_DT_HOUR12. The scan starts at the first unit, so earlier sections change
                    // as well.
                    WCHAR& unit = sink_.out[p];
                    if (unit == FMT_DT_HOUR24)
                        unit = FMT_DT_HOUR12;
                    else if (unit == FMT_DT_HOUR24_2)
                        unit = FMT_DT_HOUR12_2;
                    else if (unit == FMT_DT_FRACTION)
                        ++p;
                }
                return;
            }
        }
        fail(FMT_ERR_AMPM);
    }

    void bracket()
    {
        const Bracket b = readBracket(text_, i_);
        // Colours are tried first; only other contents are looked up as keywords.
        if (writeColor(sink_, b, FMT_DT_COLOR, FMT_DT_COLOR_END))
            return;
        const int32_t key = fmtKeywordLookup(kDateKeywords, 5, b.content.c_str());
        if (key == KEY_CURRENT) {
            sink_.put(FMT_DT_CURRENT);
            return;
        }
        // CURRENT has been handled above because it needs no picture and works at any depth. The
        // other keywords insert a picture, and the depth limit stops a picture that names another
        // from nesting without end.
        if (key < 0 || depth_ <= 0)
            fail(FMT_ERR_KEYWORD);
        WCHAR body[100];
        int written = 0;
        const int rc = key == KEY_TIME
            ? profileTimePicture(body, 100, &written, depth_ - 1)
            : profileDatePicture(body, 100,
                  key == KEY_LONGDATE ? FMT_PICTURE_LONGDATE : FMT_PICTURE_SHORTDATE, &written,
                  depth_ - 1);
        if (rc != FMT_OK)
            fail(rc);
        // These units bypass element(), so an hour inside the picture does not turn a following
        // "m" run into minutes. A later AM/PM form still changes the copied hours, since it scans
        // everything in the sink.
        for (int k = 0; k < written; ++k)
            sink_.put(body[k]);
    }

    UnitSink sink_;
    std::u16string text_;
    int depth_;
    // Index of the next unread character. Every element has to move it forward, or the loop in
    // run() would not end.
    size_t i_ = 0;
    int sections_ = 0;
    bool ampmSeen_ = false;
    bool hourSinceMinutes_ = false;
};

}  // namespace

namespace vx::format {

int compileDateTime(WCHAR* out, const WCHAR* format, int capacity, int pictureDepth)
{
    if (out == nullptr || format == nullptr)
        return FMT_ERR_END;
    // run() returns nothing; the result code comes from runCompiler.
    return runCompiler([&] { DateTimeCompiler(out, format, capacity, pictureDepth).run(); });
}

}  // namespace vx::format

int fmtCompileDateTime(WCHAR* out, const WCHAR* format, int capacity)
{
    // Depth 1 allows the caller's format to insert a locale picture, which is then handled with
    // depth 0.
    return compileDateTime(out, format, capacity, 1);
}
