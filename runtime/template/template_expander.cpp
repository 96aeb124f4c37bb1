/*
 * Walks a template once from left to right, copying characters into the string builder and acting
 * on the "$" and "#" marks it meets. Expanding a section only locates its heading, then hands the
 * text after the name to the same walk, which ends at "#es" or the terminator. Symbols and
 * arguments are looked up through the caller's args object. The public expander owns an
 * implementation object and forwards to it; no expansion state is kept between calls.
 */
#include "runtime/template/template_expander.h"

#include <new>

#include "platform/base/ascii_case.h"

namespace {

bool isSymbolChar(WCHAR c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
        c == u'_';
}

bool isLetterOrDigit(WCHAR c) { return isSymbolChar(c) && c != u'_'; }

bool startsWith(const WCHAR* text, const char16_t* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (*text != *prefix)
            return false;
    return true;
}

// `n` characters on, stopping at the terminator.
const WCHAR* advance(const WCHAR* p, int n)
{
    for (; n > 0 && *p; --n)
        ++p;
    return p;
}

const WCHAR* skipSymbol(const WCHAR* p)
{
    while (isSymbolChar(*p))
        ++p;
    return p;
}

// Past the end of the current line, its line break (CR LF, CR or LF) included.
const WCHAR* skipLine(const WCHAR* p)
{
    while (*p && *p != u'\r' && *p != u'\n')
        ++p;
    // Two separate tests take CR LF as one break and also accept either character alone.
    if (*p == u'\r')
        ++p;
    if (*p == u'\n')
        ++p;
    return p;
}

// Just after the next `marker`, or the end of the text when there is none.
const WCHAR* skipPast(const WCHAR* p, const char16_t* marker, size_t markerLength)
{
    // Nesting is not counted: the first marker found ends the skipped text. The length passed must
    // be that of the marker.
    for (; *p; ++p)
        if (startsWith(p, marker))
            return p + markerLength;
    return p;
}

class ShTemplateExpanderImpl final : public SH_TEMPLATE_EXPANDER_IFC {
public:
    void expandText(const WCHAR* text, ShStrBuf* builder, SH_TEMPLATE_ARGS* args) override;
    void expandSection(const WCHAR* templateText, const WCHAR* section, ShStrBuf* builder,
        SH_TEMPLATE_ARGS* args) override;
};

class NoArgs final : public SH_TEMPLATE_ARGS { };

void ShTemplateExpanderImpl::expandText(
    const WCHAR* text, ShStrBuf* builder, SH_TEMPLATE_ARGS* args)
{
    if (!text || !builder)
        return;
    // Lives for this call only, and spares the code below any null test on args.
    NoArgs noArgs;
    if (!args)
        args = &noArgs;

    const WCHAR* p = text;
    while (*p) {
        WCHAR c = *p;
        if (c == u'\r' || c == u'\n') {
            shStrBufAppendChar(builder, u'\r');
            shStrBufAppendChar(builder, u'\n');
            // CR LF in the template counts as one break; stepping by one there would write two.
            p += (c == u'\r' && p[1] == u'\n') ? 2 : 1;
        } else if (c == u'$') {
            WCHAR next = p[1];
            // A "$" at the very end is dropped. Leaving here also keeps the step of two below from
            // passing the terminator.
            if (!next)
                return;
            if (next == u'$' || next == u'#') {
                shStrBufAppendChar(builder, next);
            } else if (const WCHAR* value = args->valueOf(next)) {
                // The value is copied as it is: marks inside it are not expanded, because the walk
                // moves along the template only.
                shStrBufAppend(builder, value);
            }
            p += 2;
        } else if (c == u'#') {
            // This ends the expansion even when it stands inside a condition that is being copied.
            if (startsWith(p + 1, u"es"))
                return;
            if (startsWith(p + 1, u"ei")) {
                p = advance(p, 4);
            } else if (startsWith(p + 1, u"en") || p[1] == u's') {
                // Lines with "#endif" or another section's heading produce no output, so a section
                // without "#es" runs on into the next one.
                p = skipLine(p);
            } else if (startsWith(p + 1, u"ifd")) {
                // "#ifdef" and one character, then the symbol.
                const WCHAR* symbol = advance(p, 7);
                // When defined, only the directive's own line is dropped and the body is then
                // walked as usual. When undefined, everything through the line holding "#endif" is
                // dropped.
                p = args->isDefined(symbol) ? symbol : skipPast(symbol, u"#endif", 6);
                p = skipLine(p);
            } else if (startsWith(p + 1, u"if")) {
                const WCHAR* symbol = advance(p, 4);
                // The blank after the symbol belongs to the text: "a#if X b#eif c" gives "a b c"
                // when X is defined and "a c" when it is not.
                p = args->isDefined(symbol) ? skipSymbol(symbol) : skipPast(symbol, u"#eif", 4);
            } else {
                // A "#" that begins no directive is written as it stands.
                shStrBufAppendChar(builder, c);
                ++p;
            }
        } else {
            shStrBufAppendChar(builder, c);
            ++p;
        }
    }
}

void ShTemplateExpanderImpl::expandSection(
    const WCHAR* templateText, const WCHAR* section, ShStrBuf* builder, SH_TEMPLATE_ARGS* args)
{
    if (!templateText || !section || !builder)
        return;
    for (const WCHAR* p = templateText; *p; ++p) {
        // The test of p[2] ensures that p + 3 is not beyond the terminator. Whichever character
        // stands there separates the mark from the name.
        if (p[0] != u'#' || p[1] != u's' || !p[2])
            continue;
        const WCHAR* name = p + 3;
        size_t i = 0;
        while (section[i] && name[i] && vx::asciiLower(name[i]) == vx::asciiLower(section[i]))
            ++i;
        // The whole section name must match and no letter or digit may follow, so "Main" does not
        // select "#s MainLoop".
        if (section[i] || isLetterOrDigit(name[i]))
            continue;
        // The walk starts right after the name, so the heading's own line break is written too.
        expandText(skipSymbol(name), builder, args);
        return;
    }
}

}  // namespace

int SH_TEMPLATE_ARGS::isDefined(const WCHAR*) { return 0; }

const WCHAR* SH_TEMPLATE_ARGS::valueOf(WCHAR) { return nullptr; }

SH_TEMPLATE_EXPANDER_IFC* shTemplateExpanderCreate()
{
    return new (std::nothrow) ShTemplateExpanderImpl();
}

void shTemplateExpanderDestroy(SH_TEMPLATE_EXPANDER_IFC* expander) { delete expander; }

SH_TEMPLATE_EXPANDER::SH_TEMPLATE_EXPANDER() : impl_(shTemplateExpanderCreate()) { }

SH_TEMPLATE_EXPANDER::~SH_TEMPLATE_EXPANDER() { shTemplateExpanderDestroy(impl_); }

void SH_TEMPLATE_EXPANDER::expandText(const WCHAR* text, ShStrBuf* builder, SH_TEMPLATE_ARGS* args)
{
    // The implementation is null when its allocation failed; expansion then writes nothing.
    if (impl_)
        impl_->expandText(text, builder, args);
}

void SH_TEMPLATE_EXPANDER::expandSection(
    const WCHAR* templateText, const WCHAR* section, ShStrBuf* builder, SH_TEMPLATE_ARGS* args)
{
    if (impl_)
        impl_->expandSection(templateText, section, builder, args);
}
