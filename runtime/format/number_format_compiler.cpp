// Compiler of number display formats: up to five sections of digit groups,
// decimal point, percent, exponent, colours, keywords and literal text, or
// text pictures such as "###-##-####".

#include "platform/base/wide_string.h"
#include "runtime/format/format_compiler_support.h"
#include "runtime/locale/intl_settings.h"

using namespace vx::format;

namespace {

// Compiles a number format into opcodes and literals in one pass over text_. NumberCompiler::run
// opens a section and hands each step to character() or, once the section is a text picture, to
// pictureCharacter(); a semicolon closes the section and opens the next. A section can turn from
// plain to picture, by the look-ahead at its start or midway, but not back. Kind and count are
// patched into units already written, so the methods depend on the positions startSection
// recorded. An error unwinds through fail() and comes back as runCompiler's result.
const FmtKeyword kNumberKeywords[] = {
    {u"CURRENCY", 1},
    {u"ENGLISH", 2},
    {u"GENERAL", 3},
};

bool isDigitChar(WCHAR c) { return c == u'#' || c == u'0'; }

class NumberCompiler {
public:
    NumberCompiler(WCHAR* out, const WCHAR* format, int capacity)
        : sink_{out, capacity}, intl_(intlSettings())
    {
        text_.assign(format);
        // Text beyond 1000 characters is ignored; the cut comes before currency pictures are
        // inserted, so these may take text_ past it.
        if (text_.size() > 1000)
            text_.resize(1000);
        currency_ = intl_.currency;
    }

    void run()
    {
        if (text_.empty())
            fail(FMT_ERR_END);
        // As the whole format it stands for two sections, positive and negative; inside a longer
        // format insertCurrencyPicture expands it for its own section only.
        if (crt::_wcsicmp(text_.c_str(), u"[currency]") == 0) {
            text_.clear();
            fmtPositiveCurrencyPicture(text_);
            text_ += u';';
            fmtNegativeCurrencyPicture(text_);
        }
        country_ = intlProfileInt(u"iCountry", 1);
        startSection();
        bool afterSemicolon = false;
        while (i_ < text_.size()) {
            // Stays true only if the last step began at a semicolon, so "0;" fails while an
            // escaped semicolon at the end passes.
            afterSemicolon = text_[i_] == u';';
            if (picture_)
                pictureCharacter();
            else
                character();
        }
        if (afterSemicolon)
            fail(FMT_ERR_END);
        finishSection();
        sink_.put(0);
    }

private:
    // Writes the section's marker, kind and count, the latter two as placeholders patched through
    // kindPos_ and countPos_. The look-ahead comes last, as toPicture relies on the positions and
    // flags set before it.
    void startSection()
    {
        vx::format::startSection(sink_, sections_, 5, FMT_SECTION_POSITIVE);
        kindPos_ = sink_.pos;
        sink_.put(FMT_NUM_KIND_PLAIN);
        countPos_ = sink_.pos;
        sink_.put(1);
        bodyPos_ = sink_.pos;
        point_ = false;
        integerGroup_ = false;
        exponent_ = false;
        picture_ = false;
        lastCount_ = 1;
        positions_ = 0;
        if (!plainSectionAhead())
            toPicture();
    }

    void finishSection()
    {
        // Counts are stored one higher, since a unit of 0 would end the compiled text. "#,##0.00"
        // stores 3, from its last digit group; "###-##-####" has 9 positions and stores 10.
        sink_.out[countPos_] = static_cast<WCHAR>(picture_ ? 1 + positions_ : lastCount_);
        sink_.put(FMT_NUM_END);
    }

    WCHAR kind() const { return sink_.out[kindPos_]; }
    void setKind(WCHAR k) { sink_.out[kindPos_] = k; }

    // Length of the currency symbol (or "$") at text position j, else 0.
    size_t currencyAt(size_t j) const
    {
        if (!currency_.empty() && text_.compare(j, currency_.size(), currency_) == 0)
            return currency_.size();
        return text_[j] == u'$' ? 1 : 0;
    }

    // Whether the section ahead holds only what a plain, percent or
    // scientific section may hold; otherwise it is a text picture.
    bool plainSectionAhead() const
    {
        size_t end = text_.find(u';', i_);
        if (end == std::u16string::npos)
            end = text_.size();
        bool quote = false, bracket = false;
        // Quoted, bracketed and escaped characters are passed over unjudged, since a plain section
        // may hold them.
        for (size_t j = i_; j < end; ++j) {
            const WCHAR c = text_[j];
            if (quote) {
                quote = c != u'\'';
                continue;
            }
            if (bracket) {
                bracket = c != u']';
                continue;
            }
            if (c == u'\'') {
                quote = true;
            } else if (c == u'[') {
                bracket = true;
            } else if (c == u'\\') {
                ++j;
            } else if (isDigitChar(c) || c == u'%' || c == u'.' || c == u' ' || c == u'(' ||
                c == u')' || c == u'+' || c == u':') {
            } else if (c == u',' && j + 1 < end && isDigitChar(text_[j + 1])) {
            } else if ((c == u'E' || c == u'e') && j + 2 < end &&
                (text_[j + 1] == u'+' || text_[j + 1] == u'-') && isDigitChar(text_[j + 2])) {
                ++j;
            } else if (size_t n = currencyAt(j); n > 0) {
                j += n - 1;
            } else if (c == u'-' && sections_ == 2) {
            } else {
                return false;
            }
        }
        return true;
    }

    // Turns the section into a text picture: plain integer groups already
    // written become digit runs; anything else written is refused.
    void toPicture()
    {
        for (int p = bodyPos_; p < sink_.pos;) {
            const WCHAR unit = sink_.out[p];
            // Units from 32 up are literal characters, lower ones are opcodes.
            if (unit >= 32) {
                ++p;
                continue;
            }
            if (unit != FMT_NUM_INT)
                fail(FMT_ERR_BAD_CHAR);
            sink_.out[p] = FMT_NUM_PICTURE_RUN;
            // Both parameters are stored one higher, hence the 2: "##0" is kept as 2 and 3 and
            // adds 3 positions.
            positions_ += sink_.out[p + 1] + sink_.out[p + 2] - 2;
            p += 3;
        }
        setKind(FMT_NUM_KIND_TEXT);
        picture_ = true;
    }

    void pictureCharacter()
    {
        const WCHAR c = text_[i_++];
        switch (c) {
        case u'#':
        case u'0':
            // Each # or 0 becomes a run of its own, stored as digitGroup stores a single 0.
            sink_.put(FMT_NUM_PICTURE_RUN);
            sink_.put(2);
            sink_.put(1);
            ++positions_;
            break;
        case u',':
            // Without a separator nothing is written, because a 0 would end the compiled text.
            if (intl_.thousand != 0)
                sink_.put(intl_.thousand);
            break;
        case u'.':
            sink_.put(FMT_NUM_POINT);
            break;
        case u'\\':
            --i_;
            escapedLiteral(sink_, text_, i_);
            break;
        case u';':
            finishSection();
            startSection();
            break;
        default:
            sink_.put(c);
            break;
        }
    }

    // Takes one element of a plain section and moves i_ past it. When the section turns into a
    // picture, i_ stays, and run() gives the same character to pictureCharacter.
    void character()
    {
        const WCHAR c = text_[i_];
        switch (c) {
        case u'#':
        case u'0':
            digitGroup();
            return;
        case u'.':
            if (point_)
                fail(FMT_ERR_PERIODS);
            point_ = true;
            sink_.put(FMT_NUM_POINT);
            ++i_;
            return;
        case u'%':
            // A section has one kind, so a second % or one after an exponent is refused.
            if (kind() != FMT_NUM_KIND_PLAIN)
                fail(FMT_ERR_BAD_CHAR);
            setKind(FMT_NUM_KIND_PERCENT);
            sink_.put(u'%');
            ++i_;
            return;
        case u'E':
        case u'e':
            if (i_ + 2 < text_.size() && (text_[i_ + 1] == u'+' || text_[i_ + 1] == u'-') &&
                isDigitChar(text_[i_ + 2])) {
                exponentSign();
                return;
            }
            break;
        case u'[':
            bracket();
            return;
        case u'\'':
            quotedLiteral(sink_, text_, i_, u'\'', false);
            return;
        case u'\\':
            escapedLiteral(sink_, text_, i_);
            return;
        case u';':
            ++i_;
            finishSection();
            startSection();
            return;
        case u' ':
        case u'(':
        case u')':
        case u'+':
        case u':':
            sink_.put(c);
            ++i_;
            return;
        default:
            break;
        }
        if (size_t n = currencyAt(i_); n > 0) {
            for (size_t k = 0; k < n; ++k)
                sink_.put(text_[i_ + k]);
            i_ += n;
        } else if (country_ == 1 && c != u'-') {
            // Under country code 1 any other character makes the section a text picture; elsewhere
            // it is copied as a literal, as "-" is under each code.
            toPicture();
        } else {
            sink_.put(c);
            ++i_;
        }
    }

    void digitGroup()
    {
        WCHAR opcode;
        // The exponent is tested first, because point_ stays set once the mantissa had a point.
        if (exponent_) {
            opcode = FMT_NUM_EXP_DIGITS;
        } else if (point_) {
            opcode = FMT_NUM_FRACTION;
        } else if (integerGroup_) {
            // A second integer group, as in "0 0", makes a text picture; i_ still stands on the
            // group, which pictureCharacter then reads.
            toPicture();
            return;
        } else {
            opcode = FMT_NUM_INT;
            integerGroup_ = true;
        }
        int zeros = 0, hashes = 0;
        for (; i_ < text_.size(); ++i_) {
            const WCHAR c = text_[i_];
            if (c == u'0')
                ++zeros;
            else if (c == u'#')
                ++hashes;
            else if (c == u',' && opcode == FMT_NUM_INT && i_ + 1 < text_.size() &&
                isDigitChar(text_[i_ + 1]))
                grouped_ = true;
            else
                break;
        }
        if (opcode == FMT_NUM_INT && grouped_)
            opcode = FMT_NUM_INT_GROUPED;
        grouped_ = false;
        sink_.put(opcode);
        // "#,##0" has one 0 and three #, stored as 2 and 4; the added 1 keeps either from being
        // the terminator.
        sink_.put(static_cast<WCHAR>(zeros + 1));
        sink_.put(static_cast<WCHAR>(hashes + 1));
        lastCount_ = zeros + hashes + 1;
    }

    void exponentSign()
    {
        if (kind() != FMT_NUM_KIND_PLAIN)
            fail(FMT_ERR_BAD_CHAR);
        setKind(FMT_NUM_KIND_SCIENTIFIC);
        sink_.put(text_[i_]);
        sink_.put(text_[i_ + 1] == u'+' ? FMT_NUM_EXP_SIGN : FMT_NUM_EXP_NEG);
        i_ += 2;
        // The digits so far turn out to be a mantissa, so their opcodes are renamed: "0.00E+00"
        // has its FMT_NUM_INT and FMT_NUM_FRACTION changed.
        for (int p = bodyPos_; p < sink_.pos;) {
            WCHAR& unit = sink_.out[p];
            if (unit == FMT_NUM_INT_GROUPED)
                unit = FMT_NUM_MANT_GROUPED;
            else if (unit == FMT_NUM_INT)
                unit = FMT_NUM_MANT;
            else if (unit == FMT_NUM_FRACTION)
                unit = FMT_NUM_MANT_FRACTION;
            // Parameters are stepped over, since a small count could be taken for an opcode.
            p += unit < 32 ? 1 + fmtNumberParameterCount(unit) : 1;
        }
        exponent_ = true;
    }

    void bracket()
    {
        const Bracket b = readBracket(text_, i_);
        if (writeColor(sink_, b, FMT_NUM_COLOR, FMT_NUM_COLOR_END))
            return;
        switch (fmtKeywordLookup(kNumberKeywords, 3, b.content.c_str())) {
        case 1:
            insertCurrencyPicture();
            return;
        case 2:
            sink_.put(FMT_NUM_ENGLISH);
            return;
        case 3:
            sink_.put(FMT_NUM_GENERAL);
            return;
        default:
            fail(FMT_ERR_KEYWORD);
        }
    }

    // "[CURRENCY]": the positive picture in the first and third section, the
    // negative one in the second, inserted right after the "]" and compiled
    // as if written there.
    void insertCurrencyPicture()
    {
        std::u16string picture;
        if (sections_ == 1 || sections_ == 3)
            fmtPositiveCurrencyPicture(picture);
        else if (sections_ == 2)
            fmtNegativeCurrencyPicture(picture);
        else
            fail(FMT_ERR_KEYWORD);
        // i_ is already past the "]", so run() reads the inserted text next.
        text_.insert(i_, picture);
    }

    UnitSink sink_;
    const IntlSettings& intl_;
    std::u16string text_;
    std::u16string currency_;
    size_t i_ = 0;
    int country_ = 1;
    int sections_ = 0;
    // Indices into sink_.out for the current section; bodyPos_ is the first unit after the marker,
    // kind and count.
    int kindPos_ = 0, countPos_ = 0, bodyPos_ = 0;
    bool point_ = false, integerGroup_ = false, exponent_ = false, picture_ = false;
    bool grouped_ = false;
    int lastCount_ = 1;
    // A plain count, unlike lastCount_, which already includes the added 1.
    int positions_ = 0;
};

}  // namespace

int fmtCompileNumber(WCHAR* out, const WCHAR* format, int capacity)
{
    if (out == nullptr || format == nullptr)
        return FMT_ERR_END;
    return runCompiler([&] { NumberCompiler(out, format, capacity).run(); });
}
