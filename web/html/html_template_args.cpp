// The template arguments of the web renderers; see the header.

#include "web/html/html_template_args.h"

#include <cstdio>

#include "platform/base/ascii_case.h"
#include "web/html/web_gen_args.h"

namespace {

// Answers what a template expansion asks: whether a conditional symbol holds, and what text stands
// for a "$" letter. isDefined matches the symbol against a fixed table and reads the answer from
// the page's generation arguments, or from the auto-select flag kept in the object itself.
// letterValue maps digits to the numbers and flags and letters to texts, positions and names.
// Before an expansion init clears the per-expansion values, and the caller then sets the ones it
// needs. Number texts share one buffer and script names another, so a returned pointer holds only
// until the next answer of the same kind.
constexpr const WCHAR* kNoName = u"no_name";
constexpr const WCHAR* kTrue = u"true";
constexpr const WCHAR* kFalse = u"false";

enum class Symbol {
    InputForm,
    ClientValidation,
    ClientEvents,
    ClientScriptable,
    ClientFormatting,
    ClientComputedFields,
    AutoSelect,
    JavaScript40,
    NotJavaScript40,
    FourGLWeb,
    NotFourGLWeb,
    XmlWeb,
    NotXmlWeb,
    XmlEvents,
    NotXmlEvents,
    ShareDataRendering,
    QueryModeRendering,
    RowFocusIndicator,
    DynamicEventHook,
    ClientCallback,
};

struct SymbolEntry {
    const char16_t* name;
    Symbol symbol;
};

// Tested in this order, each as a prefix of the template's text.
constexpr SymbolEntry kSymbols[] = {
    {u"INPUTFORM", Symbol::InputForm},
    {u"CLIENTVALIDATION", Symbol::ClientValidation},
    {u"CLIENTEVENTS", Symbol::ClientEvents},
    {u"CLIENTSCRIPTABLE", Symbol::ClientScriptable},
    {u"CLIENTFORMATTING", Symbol::ClientFormatting},
    {u"CLIENTCOMPUTEDFIELDS", Symbol::ClientComputedFields},
    {u"AUTOSELECT", Symbol::AutoSelect},
    {u"JAVASCRIPT40", Symbol::JavaScript40},
    {u"NOTJAVASCRIPT40", Symbol::NotJavaScript40},
    {u"4GLWEB", Symbol::FourGLWeb},
    {u"NOT4GLWEB", Symbol::NotFourGLWeb},
    {u"XMLWEB", Symbol::XmlWeb},
    {u"NOTXMLWEB", Symbol::NotXmlWeb},
    {u"XMLEVENTS", Symbol::XmlEvents},
    {u"NOTXMLEVENTS", Symbol::NotXmlEvents},
    {u"SHAREDATARENDERING", Symbol::ShareDataRendering},
    {u"QUERYMODERENDERING", Symbol::QueryModeRendering},
    {u"ROWFOCUSINDICATOR", Symbol::RowFocusIndicator},
    {u"DYNAMICEVENTHOOK", Symbol::DynamicEventHook},
    {u"CLIENTCALLBACK", Symbol::ClientCallback},
};

// The prefix must be in upper case, since only the text is folded. A text shorter than the prefix
// fails at its terminator, so nothing is read past its end.
bool hasPrefix(const WCHAR* text, const char16_t* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (!*text || vx::asciiUpper(*text) != *prefix)
            return false;
    return true;
}

}  // namespace

RFHTMLTemplateArgs::RFHTMLTemplateArgs(RFWebGenArgs* genArgs)
    : controlName(kNoName), genArgs_(genArgs)
{
}

// Leaves genArgs_ alone, so the page's arguments outlast the reset. Values meant for one expansion
// must be set after this call, or they are lost.
void RFHTMLTemplateArgs::init(int32_t r, int32_t c, const WCHAR* name, int32_t i)
{
    row = r;
    column = c;
    controlName = name ? name : kNoName;
    index = i;
    action = body = display = edit = string = nullptr;
    autoSelect = false;
    for (int32_t& n : numbers)
        n = -1;
    for (bool& f : flags)
        f = false;
}

int RFHTMLTemplateArgs::isDefined(const WCHAR* symbol)
{
    if (!symbol)
        return 0;
    const SymbolEntry* found = nullptr;
    // No name in the table is a prefix of another, so one entry at most can match. A new name that
    // begins with an existing one must stand before it, or the shorter one would take its place.
    // Text after the name is ignored: "xmlweb rest" matches XMLWEB.
    for (const SymbolEntry& entry : kSymbols) {
        if (hasPrefix(symbol, entry.name)) {
            found = &entry;
            break;
        }
    }
    if (!found)
        return 0;
    // Answered before the check of genArgs_, because the flag lives in this object and needs no
    // page arguments.
    if (found->symbol == Symbol::AutoSelect)
        return autoSelect;
    // Without arguments the negated symbols are undefined too: neither XMLWEB nor NOTXMLWEB holds.
    if (!genArgs_)
        return 0;
    const RFWebGenArgs& a = *genArgs_;
    switch (found->symbol) {
    case Symbol::InputForm:
        return a.inputForm;
    case Symbol::ClientValidation:
        return a.clientValidation;
    case Symbol::ClientEvents:
        return a.clientEvents;
    case Symbol::ClientScriptable:
        return a.clientScriptable;
    case Symbol::ClientFormatting:
        return a.clientFormatting;
    case Symbol::ClientComputedFields:
        return a.clientComputedFields;
    case Symbol::JavaScript40:
        return a.javaScript40;
    case Symbol::NotJavaScript40:
        return !a.javaScript40;
    case Symbol::FourGLWeb:
        return a.fourGLWeb;
    case Symbol::NotFourGLWeb:
        return !a.fourGLWeb;
    case Symbol::XmlWeb:
        return a.xmlWeb;
    case Symbol::NotXmlWeb:
        return !a.xmlWeb;
    case Symbol::XmlEvents:
        return a.clientEvents && a.xmlWeb;
    case Symbol::NotXmlEvents:
        return a.clientEvents && !a.xmlWeb;
    case Symbol::ShareDataRendering:
        return a.shareDataRendering;
    case Symbol::QueryModeRendering:
        return a.queryModeRendering;
    case Symbol::RowFocusIndicator:
        return a.rowFocusIndicator;
    case Symbol::DynamicEventHook:
        return a.dynamicEventHook;
    case Symbol::ClientCallback:
        return a.clientCallbackable || a.xmlWeb;
    case Symbol::AutoSelect:
        break;
    }
    return 0;
}

const WCHAR* RFHTMLTemplateArgs::numberText(int32_t value)
{
    char digits[kNumberTextSize];
    const int n = std::snprintf(digits, sizeof digits, "%d", value);
    int i = 0;
    // Digits and the minus sign are ASCII, so widening each char is enough. The bound leaves room
    // for the terminator.
    for (; i < n && i < kNumberTextSize - 1; ++i)
        numberText_[i] = static_cast<WCHAR>(digits[i]);
    numberText_[i] = 0;
    return numberText_;
}

std::u16string RFHTMLTemplateArgs::scriptName(const WCHAR* text)
{
    std::u16string name;
    for (const WCHAR* p = text; p && *p; ++p) {
        const bool letter = (*p >= u'a' && *p <= u'z') || (*p >= u'A' && *p <= u'Z');
        const bool digit = *p >= u'0' && *p <= u'9';
        // Only a digit in first place gets the extra "_": "1st name" becomes "_1st_name". A null
        // text gives an empty name.
        if (digit && name.empty())
            name += u'_';
        name += letter || digit ? *p : u'_';
    }
    return name;
}

const WCHAR* RFHTMLTemplateArgs::nameText(const WCHAR* text)
{
    // The member keeps the text alive after the return; the next $G, $M or $N replaces it.
    nameText_ = scriptName(text);
    return nameText_.c_str();
}

const WCHAR* RFHTMLTemplateArgs::letterValue(WCHAR letter)
{
    // The ten digits split in two: "$0" to "$4" are numbers[0] to numbers[4], "$5" to "$9" are
    // flags[0] to flags[4]. So "$7" reads flags[2].
    if (letter >= u'0' && letter < u'0' + kNumbers)
        return numberText(numbers[letter - u'0']);
    if (letter >= u'0' + kNumbers && letter < u'0' + kNumbers + kFlags)
        return flags[letter - u'0' - kNumbers] ? kTrue : kFalse;
    switch (letter) {
    case u'A':
        return action;
    case u'B':
        return body;
    case u'D':
        return display;
    case u'E':
        return edit;
    case u'S':
        return string;
    case u'C':
        return numberText(column);
    case u'G':
        return nameText(controlName);
    case u'I':
        return numberText(index);
    case u'M':
        return genArgs_ ? nameText(genArgs_->masterObjectName.c_str()) : nullptr;
    case u'N':
        return genArgs_ ? nameText(genArgs_->objectName.c_str()) : nullptr;
    case u'R':
        return numberText(row);
    default:
        return nullptr;
    }
}
