#pragma once
// The template expander: copies a named section of a text template, or any
// piece of text, into a string builder.  The text holds inline conditions
// ("#if X ... #eif"), conditional lines ("#ifdef X" ... "#endif"), caller
// arguments ("$" and a letter) and the escapes "$$" and "$#"; line breaks are
// written as CR LF.  The caller answers symbols and arguments through an
// SH_TEMPLATE_ARGS object.

#include "platform/base/types.h"
#include "runtime/strings/str_buf.h"

// The caller's answers.  The base answers "not defined" and "nothing".
class SH_TEMPLATE_ARGS {
public:
    // Nonzero when the symbol that begins at `symbol` (a position inside the
    // template text; the name runs over letters, digits and "_") is defined.
    virtual int isDefined(const WCHAR* symbol);
    // The text to insert for "$" and `letter`, or null for nothing.
    virtual const WCHAR* valueOf(WCHAR letter);

protected:
    ~SH_TEMPLATE_ARGS() = default;
};

class SH_TEMPLATE_EXPANDER_IFC {
public:
    virtual ~SH_TEMPLATE_EXPANDER_IFC() = default;
    // Expands `text` from its start to its end or "#es".  Nothing happens
    // for a null text or builder; null args answer like the base.
    virtual void expandText(const WCHAR* text, ShStrBuf* builder, SH_TEMPLATE_ARGS* args) = 0;
    // Finds the section "#s name" of `templateText` (name compared without
    // case) and expands it; nothing happens when it is missing.
    virtual void expandSection(const WCHAR* templateText, const WCHAR* section, ShStrBuf* builder,
        SH_TEMPLATE_ARGS* args) = 0;
};

// The owner object the generators create: holds an implementation and
// forwards to it.
class SH_TEMPLATE_EXPANDER : public SH_TEMPLATE_EXPANDER_IFC {
public:
    SH_TEMPLATE_EXPANDER();
    ~SH_TEMPLATE_EXPANDER() override;
    SH_TEMPLATE_EXPANDER(const SH_TEMPLATE_EXPANDER&) = delete;
    SH_TEMPLATE_EXPANDER& operator=(const SH_TEMPLATE_EXPANDER&) = delete;

    void expandText(const WCHAR* text, ShStrBuf* builder, SH_TEMPLATE_ARGS* args) override;
    void expandSection(const WCHAR* templateText, const WCHAR* section, ShStrBuf* builder,
        SH_TEMPLATE_ARGS* args) override;

private:
    SH_TEMPLATE_EXPANDER_IFC* impl_;
};

// A new expander implementation, or null when memory runs out.
SH_TEMPLATE_EXPANDER_IFC* shTemplateExpanderCreate();
// Destroys it; null is ignored.
void shTemplateExpanderDestroy(SH_TEMPLATE_EXPANDER_IFC* expander);
