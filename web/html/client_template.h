#pragma once
// The client template: the "TEMPLATE" resource 400 of the report plug-in,
// whose named sections hold the client object model and the repeated
// script snippets of generated pages, expanded through the template
// expander with RFHTMLTemplateArgs.

#include "platform/base/types.h"
#include "runtime/strings/str_buf.h"

class SH_TEMPLATE_ARGS;

inline constexpr unsigned kRFClientTemplateId = 400;

// The template's text (terminated), or an empty text when the module holds
// none.
const WCHAR* rfClientTemplate();

// Expands one section of the client template onto `out`; a section the
// template lacks writes nothing.
void rfExpandClientSection(const WCHAR* section, ShStrBuf* out, SH_TEMPLATE_ARGS* args);
