#pragma once
// The number mask (kind 2, doubles) and decimal mask (kind 6, decimals): the
// text is a formatted number that is read back, formatted again and written
// after every change, the caret following the change in length.

#include <vector>

#include "engine/edit_mask/mask_part.h"

// The mask a number mask falls back to.
inline constexpr const WCHAR* RF_NUMBER_MASK_DEFAULT = u"#,###.00";

class RFNumberMask : public RFMaskPart {
public:
    RFNumberMask(RFEditMask& object, const WCHAR* mask, int kind);

    int OnChar(RFEditMask& object, WCHAR ch, LPARAM lParam) override;
    int OnDeleteKey(RFEditMask& object, WPARAM wParam, LPARAM lParam) override;
    int OnBackspaceKey(RFEditMask& object, WPARAM wParam, LPARAM lParam) override;
    int ClearSelection(RFEditMask& object, WPARAM ch, LPARAM lParam, int notify) override;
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

    // The number in a text: the sign before the first digit, the digits and
    // the decimal separator ("." when `english`), nothing else.
    std::u16string NumberText(const std::u16string& text, bool english) const;
    // The value of a number text ("." as separator).
    RFMaskValue Convert(const std::u16string& numberText) const;
    int Decimals() const { return decimals_; }
    bool Percent() const { return percent_; }

    // The built mask of "[currency(n)]".
    static std::u16string CurrencyMask(const std::u16string& text);

private:
    bool Parse(const std::u16string& text);
    void Compile(const std::u16string& text);
    int Reformat(RFEditMask& object);
    int HomeOf(const std::u16string& text) const;
    void Show(RFEditMask& object, const std::u16string& text, bool margin);
    int MaskLength() const { return static_cast<int>(mask.size()); }
    int IntegerPartLength(const std::u16string& text) const;

    int kind_;
    int decimals_ = 0;
    int integerChars_ = 0;
    bool percent_ = false;
    bool currency_ = false;
    std::vector<WCHAR> format_;
};
