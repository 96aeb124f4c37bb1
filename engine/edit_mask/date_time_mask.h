#pragma once
// The date, time and datetime masks (kinds 3, 4 and 5): a row of fields
// (year, month or month name, day, day of the year, hour, minute, second,
// fraction, AM/PM designator) with literal separators, read from a mask text
// or from the locale's patterns ("[date]", "[time]"), and the conversions
// between a date-time value and the displayed text; the typing, deleting and
// spin steps work field by field on top of them.

#include <optional>
#include <vector>

#include "engine/edit_mask/mask_part.h"

enum class RFDateField : uint8_t {
    None,
    Year,
    Month,
    MonthName,
    Day,
    DayOfYear,
    Hour,
    Minute,
    Second,
    Fraction,
    AmPm,
};

// Results of the locale pattern conversion.
inline constexpr int RF_PATTERN_OK = 0;
inline constexpr int RF_PATTERN_TOO_LONG = 1;
inline constexpr int RF_PATTERN_ERROR = 7;

// Converts a locale date or time pattern ("d/M/yyyy", "h:mm:ss tt") into a
// mask text; RF_PATTERN_OK, RF_PATTERN_TOO_LONG or RF_PATTERN_ERROR.
int rfConvertLocalePattern(const std::u16string& pattern, std::u16string& out);

class RFDateTimeMask : public RFMaskPart {
public:
    RFDateTimeMask(RFEditMask& object, const WCHAR* mask, int kind);

    int OnChar(RFEditMask& object, WCHAR ch, LPARAM lParam) override;
    int OnDeleteKey(RFEditMask& object, WPARAM wParam, LPARAM lParam) override;
    int OnBackspaceKey(RFEditMask& object, WPARAM wParam, LPARAM lParam) override;
    int ClearSelection(RFEditMask& object, WPARAM ch, LPARAM lParam, int notify) override;
    void OnClick(RFEditMask& object, WPARAM wParam, LPARAM lParam) override;
    int StepsLeft(RFEditMask& object, int shift) override;
    int StepsRight(RFEditMask& object) override;
    std::u16string FormatValue(RFEditMask& object, const RFMaskValue& value) override;
    int SetFromText(RFEditMask& object, const WCHAR* text) override;
    int SetFromValue(RFEditMask& object, const RFMaskValue& value) override;
    std::u16string GetText(RFEditMask& object) override;
    RFMaskValue GetValue(RFEditMask& object) override;
    WCHAR MaskCharAt(const std::u16string& text, int position) const override;
    bool IsPlaceholder(WCHAR c) const override;
    bool Accepts(RFEditMask& object, WCHAR ch, WCHAR maskChar) override;
    int TakePaste(RFEditMask& object, const std::u16string& candidate) override;
    std::unique_ptr<RFMaskSpin> MakeSpin() const override;

    // Reads a mask of this part's kind; false when it is not valid.
    bool ParseMask(const std::u16string& text);
    // The value of a text read by the mask, or by the free date parser when
    // it does not fit; none when neither reads it.
    std::optional<ShDateTime> ParseDateText(const std::u16string& text) const;
    // One step of the field under the caret (a spin button, an arrow key or
    // the calendar's arrow keys), within the range text when one is given.
    void StepField(RFEditMask& object, bool up, const std::u16string& range, int32_t increment);
    // 1 when a is later than b for this kind.
    int Later(const ShDateTime& a, const ShDateTime& b) const;
    int Kind() const { return kind_; }

private:
    struct Cell {
        WCHAR ch;
        RFDateField field;
    };
    struct FieldPlace {
        int position = -1;
        int length = 0;
    };
    FieldPlace& Place(RFDateField field);
    const FieldPlace& Place(RFDateField field) const;
    bool IsInput(int position) const;
    RFDateField FieldAt(int position) const;
    int FieldStart(int position) const;
    int MaskLength() const { return static_cast<int>(cells_.size()); }
    bool TwoDigitYear() const { return Place(RFDateField::Year).length == 2; }
    bool BlankFrom(const std::u16string& text, int from) const;
    ShDateTime CurrentValue(const std::u16string& text) const;
    bool FieldRule(const std::u16string& text, int caret, WCHAR ch);
    void Show(RFEditMask& object, const std::u16string& text, bool margin);
    void SelectField(RFEditMask& object);
    bool EmptyForKind(const ShDateTime& value) const;

    int kind_;
    std::vector<Cell> cells_;
    std::u16string resolved_;  // the mask read, a keyword replaced by its pattern
    FieldPlace places_[static_cast<int>(RFDateField::AmPm) + 1];
    bool ampm_ = false;
    bool autoComplete_ = true;
    int typingTarget_ = 0;
    std::u16string typingText_;
    std::u16string snapshot_;  // the text a typed character is checked against
    bool extraStep_ = false;
};

// The empty value: no date and no time.
inline ShDateTime rfEmptyDateTime()
{
    ShDateTime value{};
    value.year = DT_NO_DATE;
    value.hour = DT_NO_TIME;
    return value;
}
