#pragma once
// The string mask: a row of input positions ("!" upper case, "^" lower case,
// "#" and "0" digits, "A" and "a" letters or digits, "X" and "x" anything)
// and literal positions ("~" escapes one character), filled position by
// position; the value is the text without the literals.

#include <vector>

#include "engine/edit_mask/mask_part.h"

// The mask a string mask falls back to: 255 positions taking anything.
inline constexpr int RF_STRING_MASK_MAX = 255;

class RFStringMask : public RFMaskPart {
public:
    RFStringMask(RFEditMask& object, const WCHAR* mask);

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

    // Checks a mask: 0 for a null or empty one or one ending in a lone "~".
    int ParseMask(const std::u16string& maskText);
    // The characters of a text at input positions, in order.
    std::u16string InputCharacters(const std::u16string& text) const;

private:
    struct Cell {
        WCHAR ch;
        bool input;
    };
    bool IsInput(int position) const;
    int MaskLength() const { return static_cast<int>(cells_.size()); }
    void Show(RFEditMask& object, const std::u16string& text, bool margin);

    std::vector<Cell> cells_;
};
