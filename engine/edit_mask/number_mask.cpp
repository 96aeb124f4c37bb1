/*
 * Keeps the text of an edit control equal to a formatted number while the user types, deletes,
 * pastes or spins. The constructor turns the mask text into a checked mask and a compiled format;
 * FormatValue goes from value to text, NumberText and Convert go back. An edit of integer digits
 * changes the raw text first and then calls Reformat, which writes the formatted number back and
 * returns the change in length that the caller uses to place the caret. Decimals are mostly
 * overwritten in place, so that the separator and the positions after it hold still.
 * ClearSelection leaves insertNext or overwriteNext behind, and OnChar uses them up for the
 * character that replaced the selection.
 */
#include "engine/edit_mask/number_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <string>

#include "engine/edit_mask/edit_mask.h"
#include "engine/edit_mask/mask_code_table.h"
#include "engine/edit_mask/mask_settings.h"
#include "runtime/format/format_compiler.h"
#include "runtime/format/value_formatter.h"
#include "runtime/locale/intl_settings.h"

namespace {

constexpr int kFormatRoom = 512;
constexpr int kTextRoom = 256;
constexpr int kCurrencyDigitsDefault = 7;
constexpr size_t kCurrencyCountMax = 38;
constexpr double kPercent = 0.01;
constexpr int kPercentScale = 100;
constexpr std::u16string_view kCurrencyKeyword = u"[currency";

bool isDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }
bool isSign(WCHAR c) { return c == u'-' || c == u'+'; }

// A non-ASCII character becomes '?', where strtod stops, so "12€" gives 12. The caller must
// already have turned the locale's separator into a point; text that does not start with a number
// gives 0.
double toDouble(const std::u16string& text)
{
    std::string ascii;
    for (char16_t c : text)
        ascii += static_cast<char>(c < 0x80 ? c : '?');
    return ascii.empty() ? 0 : std::strtod(ascii.c_str(), nullptr);
}

// A value that holds neither a double nor a decimal counts as 0, so a default RFMaskValue() can be
// passed to show an empty number.
double valueAsDouble(const RFMaskValue& value)
{
    if (const double* d = std::get_if<double>(&value))
        return *d;
    if (const ShDecimal* dec = std::get_if<ShDecimal>(&value)) {
        double out = 0;
        shDecToDouble(&out, dec);
        return out;
    }
    return 0;
}

ShDecimal valueAsDecimal(const RFMaskValue& value)
{
    ShDecimal out{};
    if (const ShDecimal* dec = std::get_if<ShDecimal>(&value))
        return *dec;
    if (const double* d = std::get_if<double>(&value))
        shDoubleToDec(&out, d);
    return out;
}

class RFNumberMaskSpin : public RFMaskSpin {
public:
    void SetSpinSettings(RFEditMask& object, int32_t step, const WCHAR* rangeText,
        const WCHAR* codeTableText) override
    {
        // The base call has to come before the split, which reads the range member and not
        // rangeText.
        RFMaskSpin::SetSpinSettings(object, step, rangeText, codeTableText);
        minimum = maximum = 0;
        const size_t tilde = range.find(u'~');
        auto read = [](const std::u16string& side) {
            std::u16string normal(side.size() + 1, u'\0');
            intlNormalizeNumber(normal.data(), side.c_str());
            return toDouble(normal.c_str());
        };
        // Without a "~" the whole text is the minimum, and the maximum stays 0, which Step takes
        // as no upper bound.
        minimum = read(range.substr(0, tilde));
        if (tilde != std::u16string::npos)
            maximum = read(range.substr(tilde + 1));
    }
    // Gives 0 when both values are nonzero and the first is larger, otherwise 1. A zero on either
    // side therefore counts as being in order: 10 and 5 give 0, while 10 and 0 give 1.
    int CompareValues(const RFMaskValue& a, const RFMaskValue& b) const override
    {
        const double x = valueAsDouble(a);
        const double y = valueAsDouble(b);
        return x != 0 && y != 0 && x > y ? 0 : 1;
    }
    // Computes the next value from the shown one and writes it back if the range allows it. With
    // the range "1~10" and step 1, up from 10 does nothing, up from 12 goes to 1 and down from 12
    // stops at 10. The jump to the other end happens just for a value that is already outside the
    // range.
    void Step(RFEditMask& object) override
    {
        // The cast relies on this spin belonging to a number mask, which is what MakeSpin provides
        // for.
        auto& part = static_cast<RFNumberMask&>(*object.part);
        if (part.codeTableFlag && part.codeTable) {
            rfStepCodeTable(object);
            return;
        }
        const std::u16string text = part.GetText(object);
        std::u16string normal(text.size() + 1, u'\0');
        intlNormalizeNumber(normal.data(), text.c_str());
        const double value = toDouble(normal.c_str());
        // GetText gives a percent mask's value as a fraction, so step and range are scaled to
        // match: a step of 1 moves 0.5 to 0.51, one whole percent.
        const double scale = part.Percent() ? kPercent : 1;
        const double low = minimum * scale;
        const double high = maximum * scale;
        const double by = increment * scale;
        // A maximum of 0 means no upper bound. The minimum still holds, so without a range a step
        // down stops at 0.
        const bool bounded = maximum != 0;
        bool apply = false;
        double next = value;
        if (downRequest) {
            if (value < low) {
                apply = bounded;
                next = high;
            } else {
                next = value - by;
                apply = next >= low;
                if (bounded && next > high)
                    next = high;
            }
        } else if (upRequest) {
            if (bounded && value > high) {
                apply = true;
                next = low;
            } else {
                next = value + by;
                apply = !bounded || next <= high;
                if (next < low)
                    next = low;
            }
        }
        object.EnableRedraw();
        if (!apply)
            return;
        if (object.kind == RF_MASK_DECIMAL) {
            ShDecimal dec{};
            shDoubleToDec(&dec, &next);
            part.SetFromValue(object, dec);
        } else {
            part.SetFromValue(object, next);
        }
        object.SetModified();
    }
};

}  // namespace

// Builds the mask from the locale's currency settings. The count in parentheses covers integer and
// decimal digits together: with the default 7 and two currency digits, five integer positions
// remain. A count no larger than the currency digits leaves just the fraction.
std::u16string RFNumberMask::CurrencyMask(const std::u16string& text)
{
    const RFMaskLocale& locale = emMaskLocale();
    int n = kCurrencyDigitsDefault;
    const size_t open = kCurrencyKeyword.size();
    if (open < text.size() && text[open] == u'(') {
        const size_t close = text.find(u')', open);
        const std::u16string count =
            close == std::u16string::npos ? u"" : text.substr(open + 1, close - open - 1);
        // A count is a number of digits a decimal holds; a larger one, like a
        // count text too long to read, gives the default mask.
        if (!count.empty() && count.size() <= kCurrencyCountMax &&
            count.find_first_not_of(u"0123456789") == std::u16string::npos) {
            const double digits = toDouble(count);
            if (digits <= kCurrencyCountMax)
                n = static_cast<int>(digits);
        }
    }
    const int d = locale.currencyDigits;
    std::u16string digits;
    // Monetary grouping 0 gives as many digit positions as grouping 3 does,
    // only without separators.
    if (n > d) {
        const int count = n - d;
        for (int i = 0; i < count; ++i) {
            // The separator goes in wherever a multiple of three positions is still to come. For
            // count 5 that is at i = 2, which gives "##,###".
            if (locale.monetaryGrouping == 3 && i > 0 && (count - i) % 3 == 0)
                digits += u',';
            digits += u'#';
        }
    }
    std::u16string fraction;
    if (d > 0)
        fraction = u"." + std::u16string(static_cast<size_t>(d), u'0');
    // A placement outside the known range puts the symbol in front.
    const bool known = locale.currencyPlacement >= RF_CURRENCY_BEFORE &&
        locale.currencyPlacement <= RF_CURRENCY_AFTER_SPACED;
    if (!known || rfCurrencyInFront(locale.currencyPlacement))
        return locale.currency + digits + fraction;
    return digits + fraction + locale.currency;
}

RFNumberMask::RFNumberMask(RFEditMask&, const WCHAR* maskText, int kind) : kind_(kind)
{
    std::u16string text = maskText ? std::u16string(maskText) : std::u16string();
    // Just the part before the first semicolon is used as the mask.
    const size_t semicolon = text.find(u';');
    if (semicolon != std::u16string::npos)
        text.resize(semicolon);
    if (text.size() >= kCurrencyKeyword.size() &&
        std::equal(kCurrencyKeyword.begin(), kCurrencyKeyword.end(), text.begin(),
            [](char16_t a, char16_t b) { return a == std::towlower(b); })) {
        text = CurrencyMask(text);
        currency_ = true;
    }
    percent_ = text.find(u'%') != std::u16string::npos;
    // Parse may already have set flags for the rejected text, so they are cleared before the
    // default mask is parsed in its place.
    if (!Parse(text)) {
        text = RF_NUMBER_MASK_DEFAULT;
        currency_ = percent_ = literals = false;
        Parse(text);
    }
    mask = text;
    Compile(text);
}

// Checks the mask and counts its positions. It refuses an empty mask, a comma before the first
// digit or after the point, a digit or second "%" after a "%", and quoting or escape characters.
// The counters are stored at the end, so a refused mask leaves them as they were.
bool RFNumberMask::Parse(const std::u16string& text)
{
    if (text.empty())
        return false;
    const std::u16string& cur = emMaskLocale().currency;
    bool digit = false;
    bool point = false;
    bool percent = false;
    bool literal = false;
    int decimals = 0;
    int integerChars = 0;
    size_t i = 0;
    while (i < text.size()) {
        // A mask that begins with the locale's symbol becomes a currency mask even without the
        // keyword. Once it is one, the symbol is skipped wherever it stands and counts neither as
        // a literal nor as an integer position.
        if (!cur.empty() && (currency_ || i == 0) && text.compare(i, cur.size(), cur) == 0) {
            if (i == 0)
                currency_ = true;
            i += cur.size();
            continue;
        }
        const WCHAR c = text[i];
        switch (c) {
        case u'#':
        case u'0':
            if (percent)
                return false;
            digit = true;
            if (point)
                ++decimals;
            break;
        case u',':
            if (!digit || point)
                return false;
            break;
        case u'.':
            point = true;
            break;
        case u'%':
            if (!digit || percent)
                return false;
            percent = true;
            break;
        case u'~':
        case u'"':
        case u'\'':
        case u'\\':
            return false;
        default:
            literal = true;
            break;
        }
        // Commas count too, since IntegerPartLength counts thousand separators in the text:
        // "#,###.00" gives 5, as does "1,234".
        if (!point && c != u'.')
            ++integerChars;
        ++i;
    }
    decimals_ = decimals;
    integerChars_ = integerChars;
    literals = literal;
    return true;
}

// The currency symbol is left out of the compiled format because FormatValue adds it to the
// finished text; keeping it here would show it twice.
void RFNumberMask::Compile(const std::u16string& text)
{
    const std::u16string& cur = emMaskLocale().currency;
    std::u16string display;
    for (size_t i = 0; i < text.size(); ++i) {
        if (currency_ && !cur.empty() && text.compare(i, cur.size(), cur) == 0) {
            i += cur.size() - 1;
            continue;
        }
        display += text[i];
    }
    format_.assign(kFormatRoom, 0);
    // A nonzero result means that the text did not compile, and the default format is used
    // instead.
    if (fmtCompileNumber(format_.data(), display.c_str(), kFormatRoom) != 0)
        fmtCompileNumber(format_.data(), RF_NUMBER_MASK_DEFAULT, kFormatRoom);
}

bool RFNumberMask::IsPlaceholder(WCHAR c) const { return c == u'#' || c == u'0'; }

bool RFNumberMask::Accepts(RFEditMask&, WCHAR ch, WCHAR)
{
    return std::iswdigit(ch) || ch == emMaskLocale().decimal || isSign(ch);
}

// Finds the mask character that governs a text position, or 0 where there is none or it is not a
// digit position, comma or point.
WCHAR RFNumberMask::MaskCharAt(const std::u16string& text, int position) const
{
    int index = position;
    // With "#,###.00" and the text "12.50", position 3 gives 8 - (5 - 3) = 6, a '0'. A mask with
    // literals is matched from the left instead.
    if (!literals) {
        // Matched from the right: digits line up whatever the integer part.
        index = MaskLength() - (static_cast<int>(text.size()) - position) - (percent_ ? 1 : 0);
    }
    if (index < 0 || index >= MaskLength())
        return 0;
    const WCHAR c = mask[static_cast<size_t>(index)];
    return c == u'#' || c == u'0' || c == u',' || c == u'.' ? c : 0;
}

std::u16string RFNumberMask::FormatValue(RFEditMask&, const RFMaskValue& value)
{
    WCHAR out[kTextRoom + 1] = {};
    if (kind_ == RF_MASK_DECIMAL) {
        const ShDecimal dec = valueAsDecimal(value);
        fmtFormatDecimal(out, kTextRoom, format_.data(), &dec, 0);
    } else {
        fmtFormatDouble(out, kTextRoom, format_.data(), valueAsDouble(value), 0);
    }
    std::u16string text = out;
    if (currency_) {
        const RFMaskLocale& locale = emMaskLocale();
        if (rfCurrencyInFront(locale.currencyPlacement))
            text = locale.currency + text;
        else
            text += locale.currency;
    }
    // The table is searched with the fully formatted text, currency symbol included, so its data
    // column has to be written in that form.
    if (codeTableFlag && codeTable)
        if (auto display = codeTable->DisplayForData(text))
            return *display;
    return text;
}

// Skips the currency symbol as a whole, so that a point or sign inside it is not taken for part of
// the number. With a symbol "$", "$-1,234.50" becomes "-1234.50".
std::u16string RFNumberMask::NumberText(const std::u16string& text, bool english) const
{
    const RFMaskLocale& locale = emMaskLocale();
    std::u16string out;
    bool digits = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (currency_ && !locale.currency.empty() &&
            text.compare(i, locale.currency.size(), locale.currency) == 0) {
            i += locale.currency.size() - 1;
            continue;
        }
        const WCHAR c = text[i];
        if (c == locale.decimal) {
            out += english ? u'.' : c;
        } else if (isSign(c)) {
            // A sign after the first digit is dropped: "1-2" reads as "12".
            if (!digits)
                out += c;
        } else if (isDigit(c)) {
            out += c;
            digits = true;
        }
    }
    return out;
}

// A percent mask shows hundred times its value, so "12.5" converts to 0.125.
RFMaskValue RFNumberMask::Convert(const std::u16string& numberText) const
{
    if (kind_ == RF_MASK_DECIMAL) {
        ShDecimal dec{};
        // The decimal is rounded to the mask's decimals before the percent division, so the
        // division adds two places to what the mask shows. Text that cannot be converted counts as
        // zero.
        if (!shAsciiToDecRnd(&dec, numberText.c_str(), static_cast<int16_t>(decimals_)))
            dec = ShDecimal{};
        if (percent_) {
            ShDecimal hundred{};
            shIntToDec(&hundred, kPercentScale);
            ShDecimal scaled{};
            shDivDec(&scaled, &dec, &hundred);
            dec = scaled;
        }
        return dec;
    }
    const double value = toDouble(numberText);
    return percent_ ? value * kPercent : value;
}

// The home position is the leftmost place for the caret: the sign or the first digit, past a
// currency symbol in front.
int RFNumberMask::HomeOf(const std::u16string& text) const
{
    const WCHAR decimal = emMaskLocale().decimal;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isDigit(text[i]) || isSign(text[i])) {
            // With no integer digit, as in ".50", home is before the separator, so that integer
            // digits can still be typed there.
            if (decimals_ > 0 && i > 0 && text[i - 1] == decimal)
                return static_cast<int>(i - 1);
            return static_cast<int>(i);
        }
    }
    return 0;
}

int RFNumberMask::IntegerPartLength(const std::u16string& text) const
{
    const RFMaskLocale& locale = emMaskLocale();
    int count = 0;
    for (WCHAR c : text) {
        if (c == locale.decimal)
            break;
        if (isDigit(c) || c == locale.thousand)
            ++count;
    }
    return count;
}

// Rebuilds the text from its own number after a raw edit and renews object.home. The result is the
// new length minus the length before formatting: "1234.00" becomes "1,234.00" and gives 1. The
// caret is put back at its old index, so callers have to add the change themselves.
int RFNumberMask::Reformat(RFEditMask& object)
{
    const std::u16string text = object.ReadText();
    const std::u16string number = NumberText(text, true);
    const bool negative = !number.empty() && number[0] == u'-';
    const RFMaskValue value = Convert(number);
    std::u16string out = FormatValue(object, value);
    // Formatting can lose the minus of a zero, yet the user may have typed it ahead of the digits.
    // It is put back, behind a currency symbol that stands in front.
    if (negative && out.find(u'-') == std::u16string::npos) {
        const RFMaskLocale& locale = emMaskLocale();
        const bool front = currency_ && rfCurrencyInFront(locale.currencyPlacement);
        out.insert(front ? locale.currency.size() : 0, 1, u'-');
    }
    int start = 0;
    int end = 0;
    object.GetSelection(start, end);
    object.WriteText(out);
    object.home = HomeOf(out);
    object.SetSelection(start, start);
    // For doubles a zero value reports no change, whatever happened to the length; the decimal
    // kind reports the real difference.
    if (kind_ == RF_MASK_NUMBER && valueAsDouble(value) == 0)
        return 0;
    return static_cast<int>(out.size()) - static_cast<int>(text.size());
}

// Home must be set from the new text before CaretHome uses it.
void RFNumberMask::Show(RFEditMask& object, const std::u16string& text, bool margin)
{
    if (margin)
        object.ApplyButtonMargin();
    object.WriteText(text);
    object.home = HomeOf(text);
    object.CaretHome();
}

// Null or empty text counts as "0". Text that fails the number check also shows zero, and the
// returned 0 tells the caller so.
int RFNumberMask::SetFromText(RFEditMask& object, const WCHAR* text)
{
    const std::u16string given = text && *text ? std::u16string(text) : std::u16string(u"0");
    const std::u16string number = NumberText(given, false);
    const int parsed = intlCheckNumberText(number.c_str());
    std::u16string normal(number.size() + 1, u'\0');
    intlNormalizeNumber(normal.data(), number.c_str());
    // The check runs on the text with the locale's separator, while Convert needs the normalized
    // one with a point.
    const RFMaskValue value = Convert(parsed ? std::u16string(normal.c_str()) : u"0");
    Show(object, FormatValue(object, value), true);
    return parsed;
}

int RFNumberMask::SetFromValue(RFEditMask& object, const RFMaskValue& value)
{
    Show(object, FormatValue(object, value), false);
    return 1;
}

// Returns the number without grouping or currency, with the locale's separator. An empty control
// gives "0", but text without a digit, such as a lone sign, gives an empty string.
std::u16string RFNumberMask::GetText(RFEditMask& object)
{
    const std::u16string text = object.ReadText();
    if (text.empty())
        return u"0";
    // The lookup comes first because a display text from the table need not contain a number at
    // all.
    if (codeTableFlag && codeTable)
        if (auto data = codeTable->DataForDisplay(text))
            return *data;
    std::u16string number = NumberText(text, false);
    // A percent text is returned as its value and not as its digits: "50%" gives 0.5 in general
    // format.
    if (percent_) {
        const double value = valueAsDouble(Convert(NumberText(text, true)));
        WCHAR general[kFormatRoom] = {};
        fmtCompileNumber(general, u"[GENERAL]", kFormatRoom);
        WCHAR out[kTextRoom + 1] = {};
        fmtFormatDouble(out, kTextRoom, general, value, 0);
        number = out;
    }
    if (number.find_first_of(u"0123456789") == std::u16string::npos)
        return u"";
    return number;
}

RFMaskValue RFNumberMask::GetValue(RFEditMask& object)
{
    return Convert(NumberText(object.ReadText(), true));
}

// Handles one typed character: a selection is cleared first, then a sign, the separator or a digit
// takes its own path. The result is 1 even after a beep, so a refused character counts as handled.
int RFNumberMask::OnChar(RFEditMask& object, WCHAR ch, LPARAM lParam)
{
    const RFMaskLocale& locale = emMaskLocale();
    if (!Accepts(object, ch, 0)) {
        emBeep();
        return 1;
    }
    RFMaskTextState state(object);
    const bool cleared = state.HasSelection();
    if (cleared) {
        if (!ClearSelection(object, ch, lParam, 0)) {
            emBeep();
            return 1;
        }
        // ClearSelection has rewritten the text and moved the caret, so the captured state is out
        // of date.
        state.Capture();
    }
    // The hints count just for the character that cleared the selection, and overwriting wins over
    // inserting. Both are reset at once so that they cannot affect a later key.
    const bool overwriteNext = cleared && object.overwriteNext;
    const bool insertNext = cleared && object.insertNext && !overwriteNext;
    object.insertNext = object.overwriteNext = false;
    const int sep = static_cast<int>(state.text.find(locale.decimal));
    const bool hasSep = sep >= 0;
    const int lastDecimal = hasSep ? sep + decimals_ : -1;
    const bool digit = isDigit(ch);
    // In "12.34" the separator is at 2 and the last decimal at 4, so a digit is still taken at
    // caret 4, where it overwrites the 4, and refused at caret 5.
    if (digit) {
        const bool limit = decimals_ > 0 && hasSep
            ? state.caret > lastDecimal
            : state.caret >= MaskLength() - (percent_ ? 1 : 0);
        if (limit) {
            emBeep();
            return 1;
        }
    }
    if (isSign(ch)) {
        if (state.caret != object.home || literals) {
            emBeep();
            return 1;
        }
        // A sign that is already there is replaced, so "-" and "+" switch it and do not pile up.
        if (state.caret < state.length && isSign(state.text[static_cast<size_t>(state.caret)]))
            state.ReplaceAtCaret(std::u16string(1, ch));
        else
            state.Type(ch);
        Reformat(object);
        state.Capture();
        // After a minus, home is the sign itself, so the caret goes one further to stand before
        // the first digit.
        state.MoveTo(std::min(state.length, object.home + (ch == u'-' ? 1 : 0)));
        object.SetModified();
        return 1;
    }
    if (ch == locale.decimal) {
        if (decimals_ == 0 || !hasSep) {
            emBeep();
            return 1;
        }
        // The integer digits between caret and separator are dropped: a separator typed after the
        // 2 of "1234.00" leaves "12.00".
        if (state.caret < sep) {
            object.SetSelection(state.caret, sep);
            object.ReplaceSelection(std::u16string());
            Reformat(object);
        }
        state.Capture();
        state.MoveToDecimal(locale.decimal, true);
        object.SetModified();
        return 1;
    }
    // A digit.
    const int before = state.caret;
    bool insert = true;
    int at = state.caret;
    // Decides between inserting and overwriting. Decimals are overwritten. Integer digits are
    // inserted until the integer part or the whole text is full. Right before the separator of a
    // full integer part the digit moves on to the first decimal: with "#,###.00" and "1,234.56", a
    // digit typed at 5 replaces the 5 at position 6.
    const bool full = state.length >= MaskLength();
    const bool integerFull = IntegerPartLength(state.text) >= integerChars_;
    if (hasSep && state.caret > sep) {
        insert = false;
    } else if (hasSep && state.caret == sep) {
        if (integerFull) {
            at = sep + 1;
            insert = false;
        }
    } else {
        insert = !full && !(hasSep && integerFull);
    }
    if (overwriteNext)
        insert = false;
    else if (insertNext)
        insert = true;
    const bool fraction = hasSep && at > sep;
    // Whether this digit fills the last place of the mask, judged before the edit because the text
    // length changes below.
    const bool lastPosition = fraction ? at == lastDecimal : full && at + 1 >= state.length;
    int base = at;
    int change = 0;
    if (insert) {
        state.Type(ch);
        change = Reformat(object);
        // Typing 4 after "123" in "123.00" makes "1,234.00" with a change of 1. The caret goes
        // from 3 to 4, in front of the new digit, and StepsRight then carries it past.
        base = before;
    } else {
        state.MoveTo(at);
        if (state.caret >= state.length) {
            emBeep();
            return 1;
        }
        state.ReplaceAtCaret(std::u16string(1, ch));
        // Only an insertion lets a shrinking text move the caret back.
        change = fraction ? 0 : std::max(0, Reformat(object));
    }
    state.Capture();
    // When a leading 0 is dropped again by the format, a step to the right would cross the
    // separator, so the caret stays in front of it.
    const bool vanished = insert && ch == u'0' && before == 0 && decimals_ > 0 && change < 0;
    state.MoveTo(std::clamp(base + change, 0, state.length));
    if (lastPosition && object.autoskip)
        object.NotifyNextField();
    else if (!vanished)
        state.MoveRight(StepsRight(object));
    object.SetModified();
    return 1;
}

// Deletes the character after the caret. The separator and fixed decimals keep their places, while
// integer digits are removed and the number is formatted again.
int RFNumberMask::OnDeleteKey(RFEditMask& object, WPARAM wParam, LPARAM lParam)
{
    const RFMaskLocale& locale = emMaskLocale();
    RFMaskTextState state(object);
    if (ClearSelectedForKey(object, wParam, lParam))
        return 1;
    const int sep = static_cast<int>(state.text.find(locale.decimal));
    if ((state.length >= MaskLength() && state.caret >= state.length) ||
        (sep >= 0 && state.caret >= sep + 1 + decimals_)) {
        emBeep();
        return 1;
    }
    if (state.caret >= state.length)
        return 1;
    const WCHAR c = state.text[static_cast<size_t>(state.caret)];
    if (state.caret == object.home && isSign(c)) {
        state.DeleteAtCaret();
        Reformat(object);
        return 1;
    }
    // The separator cannot be deleted. The first decimal becomes 0 in its place: Delete before the
    // point of "1.25" gives "1.05".
    if (c == locale.decimal) {
        state.MoveRight(1);
        if (state.caret < state.length)
            state.ReplaceAtCaret(std::u16string(1, u'0'));
        state.MoveTo(sep + 1);
        return 1;
    }
    if (c == locale.thousand) {
        if (literals) {
            state.MoveRight(1);
            return 1;
        }
        // Deleting just the comma would bring it back on formatting, so the digit behind it goes
        // too: "1,234" becomes "134".
        object.SetSelection(state.caret, std::min(state.length, state.caret + 2));
        object.ReplaceSelection(std::u16string());
    } else if (sep >= 0 && state.caret > sep) {
        // A decimal under '0' is set to 0 because the mask requires that place; one under '#' is
        // removed. Neither case formats the text again.
        const WCHAR m = MaskCharAt(state.text, state.caret);
        if (m == u'0')
            state.ReplaceAtCaret(std::u16string(1, u'0'));
        else
            state.DeleteAtCaret();
        state.MoveTo(state.caret - (m == u'0' ? 1 : 0));
        return 1;
    } else {
        state.DeleteAtCaret();
    }
    const int caret = state.caret;
    const int change = Reformat(object);
    state.Capture();
    // The caret follows the change unless that would take it before home. Deleting the 1 of
    // "1,234" at caret 0 gives "234" and a change of -1, so the caret stays at 0.
    const int to = change > 0 || caret + change >= object.home ? caret + change : caret;
    state.MoveTo(std::clamp(to, 0, state.length));
    return 1;
}

// Mirrors OnDeleteKey for the character before the caret.
int RFNumberMask::OnBackspaceKey(RFEditMask& object, WPARAM wParam, LPARAM lParam)
{
    const RFMaskLocale& locale = emMaskLocale();
    RFMaskTextState state(object);
    if (ClearSelectedForKey(object, wParam, lParam))
        return 1;
    // Stops at home, which protects a currency symbol in front. Past this test the caret is at
    // least 1, so the character before it exists.
    if (state.caret <= object.home && !(state.caret == 1 && isSign(state.text[0])))
        return 1;
    const WCHAR c = state.text[static_cast<size_t>(state.caret - 1)];
    if (state.caret == 1 && isSign(c)) {
        state.DeleteBefore();
        Reformat(object);
        return 1;
    }
    // Steps over the separator and runs again, so Backspace after the point of "12.50" removes the
    // 2.
    if (c == locale.decimal) {
        state.MoveTo(state.caret - 1);
        if (state.caret <= object.home)
            return 1;
        return OnBackspaceKey(object, wParam, lParam);
    }
    const int sep = static_cast<int>(state.text.find(locale.decimal));
    if (sep >= 0 && state.caret - 1 > sep) {
        const WCHAR m = MaskCharAt(state.text, state.caret - 1);
        if (m == u'0')
            state.ReplaceBefore(u'0');
        else
            state.DeleteBefore();
        if (m != u'0')
            return 1;
        // Once the first decimal is 0, the caret jumps before the separator, and the next
        // Backspace reaches the integer digits directly.
        if (state.caret == sep + 1)
            state.MoveTo(sep);
        return 1;
    }
    int remove = 1;
    // As with Delete, the comma goes together with a digit, here the one before it: "1,234" with
    // the caret behind the comma becomes "234".
    if (c == locale.thousand)
        remove = 2;
    object.SetSelection(std::max(0, state.caret - remove), state.caret);
    object.ReplaceSelection(std::u16string());
    state.Capture();
    const int caret = state.caret;
    const int change = Reformat(object);
    state.Capture();
    // Backspace at the end of "1,234" leaves "1,23", which formats to "123". The caret goes from 4
    // to 3 with the change of -1.
    const int to = caret + change >= object.home ? caret + change : caret;
    state.MoveTo(std::clamp(to, 0, state.length));
    return 1;
}

// Empties the selection, for a typed character when `notify` is 0 and otherwise without one. It
// returns 0, with nothing changed, when the typed character cannot be part of a number.
int RFNumberMask::ClearSelection(RFEditMask& object, WPARAM ch, LPARAM, int notify)
{
    const RFMaskLocale& locale = emMaskLocale();
    RFMaskTextState state(object);
    const bool whole = state.start == 0 && state.end >= state.length;
    const WCHAR typed = static_cast<WCHAR>(ch);
    if (notify) {
        if (whole) {
            SetFromValue(object, RFMaskValue());
            object.NotifyChange();
            object.CaretHome();
            object.EnableRedraw();
            return 1;
        }
    } else if (!isDigit(typed) && !isSign(typed) && typed != locale.decimal) {
        return 0;
    }
    // With everything selected, or a sign typed over a selection that starts at home, the whole
    // number is reset to zero, including digits outside the selection. The hints then tell OnChar
    // how the new character goes in.
    if (!notify && (whole || (isSign(typed) && state.start == object.home))) {
        SetFromValue(object, RFMaskValue());
        if (!notify)
            object.NotifyChange();
        state.Capture();
        if (isSign(typed)) {
            object.CaretHome();
            object.overwriteNext = whole;
            object.insertNext = !whole;
        } else if (typed == locale.decimal) {
            state.MoveToDecimal(locale.decimal, true);
            object.overwriteNext = true;
        } else if (decimals_ > 0) {
            state.MoveToDecimal(locale.decimal, false);
            object.insertNext = true;
        } else {
            object.CaretHome();
            // Without decimals the caret is in front of the shown zero. Inserting 5 there would
            // make "50", so the digit replaces the zero.
            object.overwriteNext = !percent_;
        }
        return 1;
    }
    const int sep = static_cast<int>(state.text.find(locale.decimal));
    // Selected decimals become zeros, so their number stays the same: "34" selected in "12.34"
    // leaves "12.00".
    if (sep >= 0 && state.start > sep) {
        const int start = state.start;
        object.ReplaceSelection(std::u16string(static_cast<size_t>(state.end - state.start), u'0'));
        object.SetSelection(start, start);
        return 1;
    }
    if (sep >= 0 && state.end > sep + 1) {
        std::u16string text = state.text;
        // For a selection across the separator the decimals are zeroed before the integer digits
        // are erased, since erasing shifts the positions. Selecting "2.3" in "12.34" gives "12.04"
        // and then "1.04".
        for (int p = sep + 1; p < state.end; ++p)
            text[static_cast<size_t>(p)] = u'0';
        text.erase(static_cast<size_t>(state.start), static_cast<size_t>(sep - state.start));
        object.WriteText(text);
        Reformat(object);
        state.Capture();
        state.MoveToDecimal(locale.decimal, false);
        return 1;
    }
    // The start is saved because Capture replaces the state's selection.
    const int start = state.start;
    object.ReplaceSelection(std::u16string());
    const int change = Reformat(object);
    state.Capture();
    state.MoveTo(std::clamp(std::max(start + change, object.home), 0, state.length));
    return 1;
}

// Tells how far the caret moves left. At home it stays, and with autoskip the previous field is
// notified.
int RFNumberMask::StepsLeft(RFEditMask& object, int)
{
    const RFMaskLocale& locale = emMaskLocale();
    RFMaskTextState state(object);
    if (state.caret <= object.home) {
        if (object.autoskip)
            object.NotifyPreviousField();
        return 0;
    }
    const WCHAR before = state.text[static_cast<size_t>(state.caret - 1)];
    // A comma is passed together with the digit before it: from behind the comma of "1,234" the
    // caret goes to 0.
    if (before == locale.thousand)
        return 2;
    return 1;
}

int RFNumberMask::StepsRight(RFEditMask& object)
{
    const RFMaskLocale& locale = emMaskLocale();
    RFMaskTextState state(object);
    // At the end the caret stays; the next field is notified just when the text fills the mask and
    // autoskip is on.
    if (state.caret >= state.length) {
        if (state.length >= MaskLength() && object.autoskip)
            object.NotifyNextField();
        return 0;
    }
    if (state.text[static_cast<size_t>(state.caret)] == locale.decimal)
        return 1;
    // The caret goes past the comma as well, so it lands before the next digit: from 0 to 2 in
    // "1,234".
    if (state.caret + 1 < state.length &&
        state.text[static_cast<size_t>(state.caret + 1)] == locale.thousand)
        return 2;
    return 1;
}

// Refuses the paste with 0 and leaves the text alone unless the candidate contains a valid number
// and fits the mask.
int RFNumberMask::TakePaste(RFEditMask& object, const std::u16string& candidate)
{
    const std::u16string number = NumberText(candidate, false);
    // A leading sign has no place in the mask and gets one extra: "-1,234.50" has 9 characters and
    // fits "#,###.00" with its 8.
    const int room = MaskLength() + (!candidate.empty() && isSign(candidate[0]) ? 1 : 0);
    if (number.empty() || !intlCheckNumberText(number.c_str()) ||
        static_cast<int>(candidate.size()) > room)
        return 0;
    SetFromText(object, number.c_str());
    return 1;
}

std::unique_ptr<RFMaskSpin> RFNumberMask::MakeSpin() const
{
    return std::make_unique<RFNumberMaskSpin>();
}
