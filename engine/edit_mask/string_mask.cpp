/*
 * Edits text through a mask of input and literal positions. ParseMask turns the mask into one cell
 * per text position, and the cells and the literals flag steer the rest: FormatValue lays a value
 * over the cells, InputCharacters takes it back out, and OnChar tests typed characters with
 * MaskCharAt and Accepts. With literals the text keeps the full mask length, so deleting writes
 * blanks; without them the text grows and shrinks. The key handlers work on an RFMaskTextState
 * taken from the control, which must be captured again once another call has changed the text.
 */
#include "engine/edit_mask/string_mask.h"

#include <algorithm>
#include <cwctype>

#include "engine/edit_mask/edit_mask.h"
#include "engine/edit_mask/mask_code_table.h"
#include "engine/edit_mask/mask_settings.h"
#include "platform/base/wide_string.h"

namespace {

constexpr WCHAR kEscape = u'~';
constexpr WCHAR kBlank = u' ';

bool isDigit(WCHAR c) { return std::iswdigit(c) != 0; }
// Letters are recognised by case, so a character that the C locale classes as neither lower nor
// upper is refused, as in scripts without case.
bool isLetterOrDigit(WCHAR c) { return std::iswdigit(c) || std::iswlower(c) || std::iswupper(c); }

class RFStringMaskSpin : public RFMaskSpin {
public:
    int CompareValues(const RFMaskValue&, const RFMaskValue&) const override { return 0; }
    void Step(RFEditMask& object) override
    {
        // Only a code table gives the spin an order of values to step through; CompareValues
        // likewise reports all values as equal.
        if (object.part->codeTableFlag && object.part->codeTable)
            rfStepCodeTable(object);
        object.SetModified();
        object.EnableRedraw();
    }
};

}  // namespace

RFStringMask::RFStringMask(RFEditMask&, const WCHAR* maskText)
{
    std::u16string text = maskText ? std::u16string(maskText) : std::u16string();
    // The cut can split an escape pair: when the 255th character is left as a lone "~", ParseMask
    // refuses the text and the fallback mask is used.
    if (text.size() > RF_STRING_MASK_MAX)
        text.resize(RF_STRING_MASK_MAX);
    if (!ParseMask(text)) {
        text.assign(RF_STRING_MASK_MAX, u'X');
        ParseMask(text);
    }
    mask = text;
}

int RFStringMask::ParseMask(const std::u16string& text)
{
    if (text.empty())
        return 0;
    // Cells are collected aside and stored only once the whole mask has parsed, so a failure
    // leaves the earlier cells and the literals flag untouched. The mask "~A0-" has four
    // characters but gives three cells: literal A, input 0, literal -.
    std::vector<Cell> cells;
    bool literal = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kEscape) {
            if (i + 1 >= text.size())
                return 0;
            cells.push_back({text[++i], false});
            literal = true;
        } else {
            const bool input = IsPlaceholder(text[i]);
            cells.push_back({text[i], input});
            literal = literal || !input;
        }
    }
    cells_ = std::move(cells);
    literals = literal;
    return 1;
}

bool RFStringMask::IsInput(int position) const
{
    return position >= 0 && position < MaskLength() && cells_[static_cast<size_t>(position)].input;
}

// Accepts refuses whatever a literal position answers here: 0, or a character that is no
// placeholder and falls to its default case.
WCHAR RFStringMask::MaskCharAt(const std::u16string&, int position) const
{
    if (position < 0 || position >= MaskLength())
        return 0;
    const Cell& cell = cells_[static_cast<size_t>(position)];
    // An escaped literal answers no mask character.
    if (!cell.input && IsPlaceholder(cell.ch))
        return 0;
    return cell.ch;
}

bool RFStringMask::IsPlaceholder(WCHAR c) const
{
    switch (c) {
    case u'!':
    case u'#':
    case u'0':
    case u'A':
    case u'X':
    case u'^':
    case u'a':
    case u'x':
        return true;
    default:
        return false;
    }
}

bool RFStringMask::Accepts(RFEditMask&, WCHAR ch, WCHAR maskChar)
{
    switch (maskChar) {
    case u'!':
    case u'^':
    case u'X':
    case u'x':
        return true;
    case u'#':
    case u'0':
        return isDigit(ch);
    case u'A':
    case u'a':
        return isLetterOrDigit(ch);
    default:
        return false;
    }
}

std::u16string RFStringMask::InputCharacters(const std::u16string& text) const
{
    if (!literals)
        return text;
    std::u16string out;
    // Text and cells are matched by position: with the mask "00-00", "12-34" gives "1234". Text
    // past the last cell is dropped.
    for (size_t i = 0; i < text.size() && i < cells_.size(); ++i)
        if (cells_[i].input)
            out += text[i];
    return out;
}

std::u16string RFStringMask::FormatValue(RFEditMask&, const RFMaskValue& value)
{
    const std::u16string* text = std::get_if<std::u16string>(&value);
    const std::u16string empty;
    const std::u16string& v = text ? *text : empty;
    if (cells_.empty())
        return v;
    if (codeTableFlag && codeTable)
        return codeTable->DisplayForData(v).value_or(std::u16string());
    const bool blank = literals && v.find_first_not_of(kBlank) == std::u16string::npos;
    const RFMaskLocale& locale = emMaskLocale();
    std::u16string out;
    size_t next = 0;
    for (const Cell& cell : cells_) {
        if (!cell.input) {
            out += cell.ch;
            continue;
        }
        // With literals, missing characters become blanks so that positions stay aligned: "123"
        // under "00-00" gives "12-3 ". Without literals the text simply ends with the value.
        if (blank || next >= v.size()) {
            if (!literals)
                break;
            out += kBlank;
            continue;
        }
        const WCHAR c = v[next++];
        switch (cell.ch) {
        case u'!':
            out += CharUpperW(static_cast<WCHAR>(c));
            break;
        case u'^':
            out += CharLowerW(static_cast<WCHAR>(c));
            break;
        case u'#':
        case u'0':
            // Formatting is wider than typing: the locale's separators and blanks are kept here,
            // while Accepts takes digits only. Any other character turns blank, so "x5" under "00"
            // shows " 5".
            out += isDigit(c) || c == locale.decimal || c == locale.thousand || c == kBlank
                ? c
                : kBlank;
            break;
        case u'A':
        case u'a':
            // Without literals a refused character is left out but still uses up its cell, so "-5"
            // under "AA" shows "5".
            if (isLetterOrDigit(c))
                out += c;
            else if (literals)
                out += kBlank;
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

void RFStringMask::Show(RFEditMask& object, const std::u16string& text, bool margin)
{
    if (margin)
        object.ApplyButtonMargin();
    object.WriteText(text);
    int home = 0;
    // The home position is the first input position, 1 for "(000)", or 0 when there is none.
    // OnBackspaceKey and StepsLeft use it as their left limit.
    while (home < MaskLength() && !IsInput(home))
        ++home;
    object.home = home < MaskLength() ? home : 0;
    object.CaretHome();
}

int RFStringMask::SetFromText(RFEditMask& object, const WCHAR* text)
{
    Show(object, FormatValue(object, text ? RFMaskValue(std::u16string(text)) : RFMaskValue()),
        true);
    return 1;
}

int RFStringMask::SetFromValue(RFEditMask& object, const RFMaskValue& value)
{
    Show(object, FormatValue(object, value), false);
    return 1;
}

std::u16string RFStringMask::GetText(RFEditMask& object) { return object.ReadText(); }

RFMaskValue RFStringMask::GetValue(RFEditMask& object)
{
    const std::u16string text = object.ReadText();
    if (codeTableFlag && codeTable)
        return codeTable->DataForDisplay(text).value_or(std::u16string());
    // Blanks at input positions stay in the value: "12-3 " under "00-00" gives "123 ".
    return InputCharacters(text);
}

int RFStringMask::OnChar(RFEditMask& object, WCHAR ch, LPARAM lParam)
{
    if (cells_.empty())
        return 0;
    RFMaskTextState state(object);
    if (state.length >= MaskLength() && state.caret == state.length && !state.HasSelection()) {
        emBeep();
        return 1;
    }
    // This is worked out before the caret or the text changes. With the mask "00" and the caret at
    // 1, no input position follows, so the sum reaches 2 and the character counts as the last.
    const bool last = state.caret + StepsRight(object) >= MaskLength();
    bool insert = false;
    if (state.HasSelection()) {
        // A result of 0 means the selection was deleted and the text closed up, so the character
        // has to be inserted. After a reset to the template it overwrites a position instead.
        // Either way the text changed outside this state, hence the new capture.
        insert = ClearSelection(object, ch, lParam, 0) == 0;
        state.Capture();
    }
    WCHAR c = MaskCharAt(state.text, state.caret);
    if (!Accepts(object, ch, c)) {
        if (!literals) {
            emBeep();
            return 1;
        }
        // On a literal the character is tried at the next input position: typing 3 at caret 2 of
        // "00-00" puts it at 3.
        if (!IsInput(state.caret)) {
            state.MoveRight(StepsRight(object));
            c = MaskCharAt(state.text, state.caret);
            if (!IsInput(state.caret) || !Accepts(object, ch, c)) {
                emBeep();
                return 1;
            }
        } else {
            // A character refused at an input position may name a literal further on: "-" typed at
            // caret 1 of "00-00" moves the caret to 3. The beep sounds in both cases, as no
            // character is entered.
            for (int p = state.caret; p < MaskLength(); ++p) {
                const Cell& cell = cells_[static_cast<size_t>(p)];
                if (!cell.input && cell.ch == ch) {
                    state.MoveTo(p + 1);
                    break;
                }
            }
            emBeep();
            return 1;
        }
    }
    WCHAR put = ch;
    if (c == u'!')
        put = CharUpperW(static_cast<WCHAR>(ch));
    else if (c == u'^')
        put = CharLowerW(static_cast<WCHAR>(ch));
    if (insert || state.caret >= state.length)
        state.Type(put);
    else
        state.ReplaceAtCaret(std::u16string(1, put));
    if (last && object.autoskip)
        object.NotifyNextField();
    // StepsRight counts from the control's caret, so the caret first goes back onto the typed
    // character. After position 1 of "00-00" it goes from 2 back to 1, then two steps to 3, past
    // the literal.
    if (literals) {
        state.MoveTo(state.caret - 1);
        state.MoveRight(StepsRight(object));
        if (state.HasSelection())
            object.SetSelection(state.end, state.end);
    }
    return 1;
}

int RFStringMask::OnDeleteKey(RFEditMask& object, WPARAM wParam, LPARAM lParam)
{
    if (cells_.empty())
        return 0;
    RFMaskTextState state(object);
    if (ClearSelectedForKey(object, wParam, lParam))
        return 1;
    if ((state.length >= MaskLength() && state.caret == state.length) ||
        state.caret >= MaskLength())
        return 1;
    // A literal cannot be deleted; the key only steps over it.
    if (!IsInput(state.caret)) {
        state.MoveRight(1);
    } else if (literals) {
        state.ReplaceAtCaret(std::u16string(1, kBlank));
        state.MoveTo(state.caret - 1);
        state.MoveRight(StepsRight(object));
    } else {
        state.DeleteAtCaret();
    }
    return 1;
}

int RFStringMask::OnBackspaceKey(RFEditMask& object, WPARAM wParam, LPARAM lParam)
{
    if (cells_.empty())
        return 0;
    RFMaskTextState state(object);
    if (ClearSelectedForKey(object, wParam, lParam))
        return 1;
    // Nothing left of the home position can be reached, which protects leading literals.
    if (state.caret <= object.home || state.caret - 1 >= MaskLength())
        return 1;
    if (!IsInput(state.caret - 1)) {
        state.MoveTo(state.caret - 1);
    } else if (literals) {
        state.ReplaceBefore(kBlank);
        state.MoveRight(1);
        state.MoveTo(state.caret - StepsLeft(object, 1));
    } else {
        state.DeleteBefore();
    }
    return 1;
}

int RFStringMask::ClearSelection(RFEditMask& object, WPARAM, LPARAM, int)
{
    if (ClearToTemplate(object))
        return 1;
    // Without literals the template is empty: the selection goes.
    RFMaskTextState(object).DeleteSelection();
    return 0;
}

int RFStringMask::StepsRight(RFEditMask& object)
{
    RFMaskTextState state(object);
    // Besides counting, this can notify the next field when the caret is at the end of a full text
    // and autoskip is on.
    if (state.length >= MaskLength() && state.caret == state.length) {
        if (!object.autoskip)
            return 0;
        object.NotifyNextField();
    }
    const int after = state.CharsAfter();
    for (int i = 1; i <= after; ++i)
        if (IsInput(state.caret + i))
            return i;
    return after + 1;
}

int RFStringMask::StepsLeft(RFEditMask& object, int shift)
{
    RFMaskTextState state(object);
    if (state.caret == object.home) {
        if (!object.autoskip)
            return 0;
        object.NotifyPreviousField();
    }
    // Counts back to the nearest input position; a shift looks one position further left, so the
    // caret ends just behind that position. In "00-00", caret 4 with a shift tests 2, then 1, and
    // gives 2 steps; caret 3 without one tests the same positions.
    int sum = 1;
    for (int i = 1; i <= state.caret; ++i) {
        if (IsInput(state.caret - i - (shift ? 1 : 0)))
            break;
        ++sum;
    }
    return sum;
}

int RFStringMask::TakePaste(RFEditMask& object, const std::u16string& candidate)
{
    std::u16string text = candidate;
    const bool exceed = emMaskLocale().allowExceedMaskSize;
    // A closing line break is dropped only when the text is too long: "12\r\n" fits the mask "00"
    // after that, "123" is refused.
    if (!exceed && static_cast<int>(text.size()) > MaskLength()) {
        if (text.size() >= 2 && text.ends_with(u"\r\n"))
            text.resize(text.size() - 2);
        if (static_cast<int>(text.size()) > MaskLength())
            return 0;
    }
    if (!rfMaskPasteable(text.substr(0, static_cast<size_t>(MaskLength()))))
        return 0;
    // The candidate is read as display text, so its literals are taken out before FormatValue puts
    // the mask's own back.
    SetFromValue(object, InputCharacters(text));
    return 1;
}

std::unique_ptr<RFMaskSpin> RFStringMask::MakeSpin() const
{
    return std::make_unique<RFStringMaskSpin>();
}
