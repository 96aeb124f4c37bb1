#pragma once
// RFHTMLTemplateArgs: the answers with which the HTML and XHTML renderers
// expand sections of the client template.  Symbols ("#ifdef X", "#if X")
// come from the page's generation arguments and the auto-select flag;
// "$" letters from per-expansion values the renderer sets before each
// expansion (init resets them).  The texts are borrowed: the renderer keeps
// them alive until the expansion ends.  The names that become script names
// ($N, $M and $G) are answered as script identifiers: any character but a
// letter, digit or "_" as "_", and "_" before a leading digit, so that no
// name from a report's definition writes script of its own.

#include <cstdint>
#include <string>

#include "platform/base/types.h"
#include "runtime/template/template_expander.h"

class RFWebGenArgs;

class RFHTMLTemplateArgs : public SH_TEMPLATE_ARGS {
public:
    static constexpr int kNumbers = 5;
    static constexpr int kFlags = 5;
    static constexpr int kNumberTextSize = 64;

    explicit RFHTMLTemplateArgs(RFWebGenArgs* genArgs);
    virtual ~RFHTMLTemplateArgs() = default;

    // Sets row, column, control name (null gives "no_name") and index, and
    // resets the rest: texts none, auto-select off, numbers -1, flags false.
    void init(int32_t row, int32_t column, const WCHAR* controlName, int32_t index);
    void setGenArgs(RFWebGenArgs* genArgs) { genArgs_ = genArgs; }
    RFWebGenArgs* genArgs() const { return genArgs_; }

    int isDefined(const WCHAR* symbol) override;
    // The text of "$" and the letter, or null for nothing.
    const WCHAR* letterValue(WCHAR letter);
    const WCHAR* valueOf(WCHAR letter) override { return letterValue(letter); }

    int32_t row = -1;
    int32_t column = -1;
    const WCHAR* action = nullptr;
    const WCHAR* controlName = nullptr;
    const WCHAR* body = nullptr;
    const WCHAR* display = nullptr;
    const WCHAR* edit = nullptr;
    bool autoSelect = false;
    int32_t numbers[kNumbers] = {-1, -1, -1, -1, -1};
    bool flags[kFlags] = {};
    const WCHAR* string = nullptr;
    int32_t index = 0;

    // A text as a script identifier (see above).
    static std::u16string scriptName(const WCHAR* text);

private:
    const WCHAR* numberText(int32_t value);
    const WCHAR* nameText(const WCHAR* text);

    WCHAR numberText_[kNumberTextSize] = {};
    std::u16string nameText_;
    RFWebGenArgs* genArgs_;
};
