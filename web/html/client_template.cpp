/*
 * Looks up the client template in the module's resources and expands its named sections, with an
 * empty text in place of a missing template so the expander always has one to read.
 */
#include "web/html/client_template.h"

#include "resources/template_resources.h"
#include "runtime/template/template_expander.h"

namespace {

constexpr const char* kTemplateModule = "nprfe110";

}  // namespace

const WCHAR* rfClientTemplate()
{
    const vx::resources::TemplateResource* r =
        vx::resources::findTemplate(kTemplateModule, kRFClientTemplateId);
    return r ? r->text : u"";
}

void rfExpandClientSection(const WCHAR* section, ShStrBuf* out, SH_TEMPLATE_ARGS* args)
{
    SH_TEMPLATE_EXPANDER expander;
    expander.expandSection(rfClientTemplate(), section, out, args);
}
