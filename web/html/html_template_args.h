#pragma once
// RFHTMLTemplateArgs: the answers with which the HTML and XHTML renderers
// expand sections of the client template.  Symbols ("#ifdef X", "#if X")
// come from the page's generation arguments and the auto-select flag;
// "$" letters from per-expansion values the renderer sets before each
// expansion (init resets them).  The texts are borrowed: the renderer keeps
// them alive until the expansion ends.

#include <cstdint>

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

private:
    const WCHAR* numberText(int32_t value);

    WCHAR numberText_[kNumberTextSize] = {};
    RFWebGenArgs* genArgs_;
};
